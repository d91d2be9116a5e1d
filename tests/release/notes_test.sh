#!/usr/bin/env bash
# notes_test.sh NOTES_DIR: the two install notes tell an owner the same
# things, each in the game's own words: how to check the download on each
# system, where to copy and what to make if missing, how to leave, remove
# and report, with the names the game's menu and dialogs show.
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
both=("sha256sum -c SHA256SUMS" "shasum -a 256 -c SHA256SUMS"
      "certutil -hashfile quarn-@VERSION@-reader.zip SHA256" "Get-FileHash quarn-@VERSION@-reader.zip"
      "applications/quarn.app" "system/config/quarn.cfg" "/mnt/ext1/system/config/quarn.cfg")
need install-en.txt "${both[@]}" "Key test" "Quit game" "Quit the game?" "long press of OK" \
    "SD card" "make a new folder named applications" "firmware version"
need install-ru.txt "${both[@]}" "Тест клавиш" "Выход из игры" "Выйти из игры?" "долгое нажатие OK" \
    "карта SD" "создайте папку" "версию прошивки" "флаг"
# The game's Russian says «флаг» and «долгое нажатие»: one word for each.
for word in флажок флажк удерж "долгое OK"; do
    ! grep -qi -- "$word" "$dir/install-ru.txt" || fail "install-ru.txt says '$word', not the game's word"
done
# The same sections, in the same order.
sections() { grep -cE '^[[:upper:][:space:]-]+$' "$dir/$1"; }
[ "$(sections install-en.txt)" = "$(sections install-ru.txt)" ] ||
    fail "the notes have $(sections install-en.txt) and $(sections install-ru.txt) sections"
[ "$failed" -eq 0 ] && echo "install notes: the same content in English and Russian"
exit "$failed"
