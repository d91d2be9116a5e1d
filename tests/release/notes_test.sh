#!/usr/bin/env bash
# notes_test.sh NOTES_DIR: the two install notes tell an owner the same
# things, each in the game's own words: how to open a terminal and check the
# download on each system, where to copy and what to make if missing, how
# to leave, remove and report, with the names the game's menu and dialogs
# show, and where the project and its issues page are (filled in by the
# build). The zip's README gives the same two places in both languages.
set -uo pipefail
export LC_ALL=C.UTF-8
dir=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }
need() {  # need NOTE TEXT...: each TEXT is in NOTE
    local note=$1
    shift
    for text in "$@"; do
        grep -qF -- "$text" "$dir/$note" || fail "$note does not say '$text'"
    done
}
never() {  # never NOTE TEXT...: no TEXT is in NOTE, in any case
    local note=$1
    shift
    for text in "$@"; do
        ! grep -qiF -- "$text" "$dir/$note" || fail "$note says '$text'"
    done
}
own_line() {  # own_line NOTE PLACEHOLDER...: each on an indented line of its own
    local note=$1
    shift
    for p in "$@"; do
        grep -qxF -- "  $p" "$dir/$note" || fail "$note has no line '  $p'"
    done
}
both=("sha256sum -c SHA256SUMS" "shasum -a 256 -c SHA256SUMS"
      "certutil -hashfile quarn-@VERSION@-reader.zip SHA256" "Get-FileHash quarn-@VERSION@-reader.zip"
      "applications/quarn.app" "system/config/quarn.cfg" "/mnt/ext1/system/config/quarn.cfg")
need install-en.txt "${both[@]}" "Key test" "Quit game" "Quit the game?" "long press of OK" \
    "SD card" "make a new folder named applications" "firmware version" \
    "File Explorer" "type cmd" "Terminal" "Open in Terminal" "OK chooses Yes"
need install-ru.txt "${both[@]}" "Тест клавиш" "Выход из игры" "Выйти из игры?" "OK (удерживать)" \
    "OK на цифре" "панель кнопок" "Menu (долгое нажатие)" "SD-карт" "USB-кабелем" \
    "создайте папку" "версию прошивки" "флаг" "Сенсорное управление не поддерживается" \
    "пикселей" "OK выбирает «Да»" "Проводник" "введите cmd" "Терминал" "Открыть в терминале"
own_line install-en.txt @HOME_EN@ @ISSUES_EN@
own_line install-ru.txt @HOME_RU@ @ISSUES_RU@
own_line README.txt @HOME_EN@ @ISSUES_EN@ @HOME_RU@ @ISSUES_RU@

# Leaving a quarn that still answers and one that does not are two cases:
# "quarn hangs: Back leaves it" says both at once.
never install-en.txt "quarn hangs" "never starts by itself"
never install-ru.txt "quarn завис" "не запустится"
# A native reader's corrections: the game's words (its menu, About and hint
# line), the device not "the book", and plain words for an owner.
never install-ru.txt флажок флажк "на числе" "над полем" "долгое нажатие OK" "отвечает «Да»" \
    механическ имитац "Касаний" "кабелем USB" "карта SD" "карте SD" "карту SD" " точек" \
    "нарисован неправильно" репозитор
# «книга» alone is the printed kind: the reader is «электронная книга».
bare=$(tr '\n' ' ' <"$dir/install-ru.txt" | grep -oiE '[[:alpha:]-]+[[:space:]]+книг[[:alpha:]]*' |
    grep -viE '^электронн' | head -3 | tr '\n' ';')
[ -z "$bare" ] || fail "install-ru.txt says «книга» for the reader: $bare"

# The same sections, in the same order.
sections() { grep -cE '^[[:upper:][:space:]-]+$' "$dir/$1"; }
[ "$(sections install-en.txt)" = "$(sections install-ru.txt)" ] ||
    fail "the notes have $(sections install-en.txt) and $(sections install-ru.txt) sections"
[ "$failed" -eq 0 ] && echo "install notes: the same content in English and Russian"
exit "$failed"
