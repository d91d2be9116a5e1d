#!/usr/bin/env bash
# quarn-sim's command line: --help lists every option and script command,
# --screen takes the window's screen names, and a screen too small to draw
# everything whole is warned of on stderr, once, naming the smallest whole
# size, while standard output stays as it was.
#   sim_cli_test.sh [EMULATOR...] QUARN_SIM
set -u
sim=("$@")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# run STDIN ARGS...: quarn-sim with the text as its script on stdin.
run() {
    local script=$1
    shift
    printf '%b' "$script" | "${sim[@]}" "$@" >"$tmp/out" 2>"$tmp/err"
    rc=$?
}

for h in --help -h; do
    run '' "$h"
    [ "$rc" -eq 0 ] || fail "$h exited $rc"
    [ ! -s "$tmp/err" ] || fail "$h wrote on stderr: $(cat "$tmp/err")"
    grep -q '^Usage: quarn-sim ' "$tmp/out" || fail "$h: no usage line"
done
for option in '--root DIR' '--screen WxH|NAME' '--panel changed|strict' --check-panel --no-fonts \
    --help 'small    600x800' 'medium   758x1024' 'hd      1072x1448' 'large   1404x1872'; do
    grep -qF -- "$option" "$tmp/out" || fail "--help does not list '$option'"
done
# Every script command with its arguments, as host/sim/README.md gives them.
for command in 'screen W H' 'clock SECONDS' 'language TEXT' start 'press K' 'release K' \
    'repeat K' 'tap K' 'hold K MS' 'wait MS' 'menu ID|cancel' 'dialog 1|2|cancel' dismiss \
    'orientation N' show 'png FILE' 'png-image FILE' state exit kill; do
    grep -qE "^  $command( |\$)" "$tmp/out" || fail "--help does not list the command '$command'"
done

run '' --fly
[ "$rc" -eq 2 ] || fail "--fly exited $rc, not 2"
grep -q "^quarn-sim: unknown option '--fly'" "$tmp/err" || fail "--fly: $(cat "$tmp/err")"
grep -q "Try 'quarn-sim --help'" "$tmp/err" || fail "--fly does not point to --help"

# The window's screen names, in any case.
for row in small:600:800 medium:758:1024 hd:1072:1448 HD:1072:1448 large:1404:1872; do
    IFS=: read -r name w h <<<"$row"
    run 'start\nstate\nexit\n' --screen "$name" -
    [ "$rc" -eq 0 ] || fail "--screen $name exited $rc: $(cat "$tmp/err")"
    grep -q "\"screen_w\":$w,\"screen_h\":$h," "$tmp/out" || fail "--screen $name is not ${w}x$h"
done
run '' --screen huge -
[ "$rc" -eq 2 ] && grep -q "bad --screen 'huge'.*small, medium, hd, large" "$tmp/err" ||
    fail "--screen huge: exit $rc, $(cat "$tmp/err")"

# Sizes are decimal: no other base, on the command line or in a script.
for size in 600x0x10 0x258x800 600x+800 600x-8; do
    run 'start\nexit\n' --screen "$size" -
    [ "$rc" -eq 2 ] && grep -q "bad --screen '$size'" "$tmp/err" ||
        fail "--screen $size: exit $rc, $(cat "$tmp/err")"
done
run 'screen 0x258 800\nstart\nexit\n' -
[ "$rc" -eq 2 ] && grep -q "line 1: screen: bad width '0x258'" "$tmp/err" ||
    fail "screen 0x258 800: exit $rc, $(cat "$tmp/err")"
run 'screen 0600 0800\nstart\nstate\nexit\n' -
[ "$rc" -eq 0 ] && grep -q '"screen_w":600,"screen_h":800,' "$tmp/out" ||
    fail "screen 0600 0800: exit $rc, $(cat "$tmp/err")"

# What a person typed comes back escaped: no control byte reaches the terminal.
for arg in $'--\e[31m' $'--screen=\e]0;x\a' $'--panel=\r\e[2J'; do
    run '' "$arg" -
    [ "$rc" -eq 2 ] || fail "$(printf %q "$arg") exited $rc"
    ! LC_ALL=C grep -q '[^[:print:]]' "$tmp/err" ||
        fail "$(printf %q "$arg"): a raw byte on stderr: $(od -c "$tmp/err" | head -3)"
    grep -q '\\x1b' "$tmp/err" || fail "$(printf %q "$arg"): not shown as \\x1b: $(cat "$tmp/err")"
done

# Too small: a warning naming the smallest whole size, once for two starts;
# the JSON lines are those of the same run without any warning.
warned() { grep -c "^quarn-sim: warning: a $1 screen is smaller than 394x526" "$tmp/err"; }
game='start\ntap ok\nstate\nexit\nstart\nstate\nexit\n'
for size in 393x526 394x525 525x393 300x300; do
    run "$game" --screen "$size" -
    [ "$rc" -eq 0 ] || fail "--screen $size exited $rc"
    [ "$(warned "$size")" -eq 1 ] || fail "--screen $size: not warned once: $(cat "$tmp/err")"
    [ "$(grep -c . "$tmp/err")" -eq 1 ] || fail "--screen $size: more on stderr: $(cat "$tmp/err")"
    ! grep -q warning "$tmp/out" || fail "--screen $size: the warning reached stdout"
done
cp "$tmp/out" "$tmp/small.out"
run "screen 300 300\n$game" -
cmp -s "$tmp/out" "$tmp/small.out" || fail "a warned run prints other lines than --screen 300x300"
[ "$(warned 300x300)" -eq 1 ] || fail "the script's screen 300 300 is not warned of"
for size in 394x526 526x394 600x800 1404x1872; do
    run "$game" --screen "$size" -
    [ ! -s "$tmp/err" ] || fail "--screen $size is warned of: $(cat "$tmp/err")"
done

# Standard input that cannot be read is no empty script: exit 2, said as
# for a script named on the command line.
"${sim[@]}" - </ >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 2 ] && grep -q '^quarn-sim: line 1: cannot read the script: Is a directory$' "$tmp/err" ||
    fail "a folder as standard input: exit $rc, $(cat "$tmp/err")"
"${sim[@]}" - <&- >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 2 ] && grep -q '^quarn-sim: cannot read the script from standard input: Bad file descriptor$' "$tmp/err" ||
    fail "a closed standard input: exit $rc, $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "a closed standard input printed: $(cat "$tmp/out")"

# Two runs on one data folder: the second is refused (exit 4) while the first
# runs, and the first's records are what is left. The first holds its script
# open on a FIFO; its first line on stdout says it runs.
mkdir -p "$tmp/one/system/config"
printf 'played0=5\nwon0=3\n' >"$tmp/one/system/config/quarn.cfg"
mkfifo "$tmp/script.fifo" "$tmp/out.fifo"
"${sim[@]}" --root "$tmp/one" "$tmp/script.fifo" >"$tmp/out.fifo" 2>"$tmp/first.err" &
first=$!
exec 4<"$tmp/out.fifo" 3>"$tmp/script.fifo"
printf 'start\nstate\n' >&3
IFS= read -r line <&4 || fail "the first run printed nothing"
printf 'start\nexit\n' | "${sim[@]}" --root "$tmp/one" - >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 4 ] && grep -q "^quarn-sim: another quarn already runs on the data folder '$tmp/one'" "$tmp/err" ||
    fail "a second run on the folder: exit $rc, $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "the refused run printed: $(head -c 200 "$tmp/out")"
[ "$(cat "$tmp/one/system/config/quarn.cfg")" = "$(printf 'played0=5\nwon0=3')" ] ||
    fail "the refused run changed the records"
printf 'exit\n' >&3
exec 3>&-
cat <&4 >/dev/null
exec 4<&-
wait "$first" || fail "the first run exited $?: $(cat "$tmp/first.err")"
grep -q '^won0=3$' "$tmp/one/system/config/quarn.cfg" && grep -q '^best0=0$' "$tmp/one/system/config/quarn.cfg" ||
    fail "the first run's save is not the file: $(cat "$tmp/one/system/config/quarn.cfg")"
# Once it has ended the folder is free again.
printf 'start\nexit\n' | "${sim[@]}" --root "$tmp/one" - >/dev/null 2>"$tmp/err" ||
    fail "the folder is still held after the first run: $(cat "$tmp/err")"

# Where the lock would go, something that is no plain file (a folder, links):
# no copy can be sure it is alone on the settings file, so none plays. Two
# at once each exit 4 (one may meet the other's lock on the data folder
# first) and the records stay.
game='start\ntap ok\nhold ok 600\nexit\n'
for place in . system/config; do
for kind in folder link dangling; do
    rm -rf "$tmp/odd"
    mkdir -p "$tmp/odd/system/config"
    printf 'played0=10\nwon0=3\nbest0=42\n' >"$tmp/odd/system/config/quarn.cfg"
    lock=$tmp/odd/$place/.quarn.lock
    case $kind in
        folder) mkdir "$lock" ;;
        link) : >"$tmp/odd/elsewhere" && ln -s "$tmp/odd/elsewhere" "$lock" ;;
        dangling) ln -s "$tmp/odd/nothing" "$lock" ;;
    esac
    printf '%b' "$game" | "${sim[@]}" --root "$tmp/odd" - >"$tmp/out.1" 2>"$tmp/err.1" &
    printf '%b' "$game" | "${sim[@]}" --root "$tmp/odd" - >"$tmp/out.2" 2>"$tmp/err.2"
    rc2=$?
    wait $!
    rc1=$?
    for n in 1 2; do
        rc=rc$n
        [ "${!rc}" -eq 4 ] &&
            grep -qE "^quarn-sim: (cannot make sure that no other quarn runs|another quarn already runs) on the data folder '$tmp/odd'" "$tmp/err.$n" ||
            fail "$place/.quarn.lock as a $kind, copy $n: exit ${!rc}, $(cat "$tmp/err.$n")"
        [ ! -s "$tmp/out.$n" ] || fail "$place/.quarn.lock as a $kind, copy $n printed: $(head -c 200 "$tmp/out.$n")"
    done
    [ "$(cat "$tmp/odd/system/config/quarn.cfg")" = "$(printf 'played0=10\nwon0=3\nbest0=42')" ] ||
        fail "$place/.quarn.lock as a $kind: the records changed: $(cat "$tmp/odd/system/config/quarn.cfg")"
done
done

# Two roots whose config folder is one folder through a link: one settings
# file, so the second is refused while the first runs.
mkdir -p "$tmp/two/system"
ln -s "$tmp/one/system/config" "$tmp/two/system/config"
"${sim[@]}" --root "$tmp/one" "$tmp/script.fifo" >"$tmp/out.fifo" 2>"$tmp/first.err" &
first=$!
exec 4<"$tmp/out.fifo" 3>"$tmp/script.fifo"
printf 'start\nstate\n' >&3
IFS= read -r line <&4 || fail "the first run printed nothing"
printf 'start\nexit\n' | "${sim[@]}" --root "$tmp/two" - >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 4 ] && grep -q "^quarn-sim: another quarn already runs on the data folder '$tmp/two'" "$tmp/err" ||
    fail "a root whose config folder links to a held one: exit $rc, $(cat "$tmp/err")"
printf 'exit\n' >&3
exec 3>&-
cat <&4 >/dev/null
exec 4<&-
wait "$first" || fail "the first run exited $?: $(cat "$tmp/first.err")"

# Standard output that takes nothing (a full device, a closed descriptor):
# exit 5 with the reason, also for --help; never a success.
for target in /dev/full closed; do
    for args in - --help; do
        if [ "$target" = closed ]; then
            printf 'start\nstate\nexit\n' | "${sim[@]}" "$args" >&- 2>"$tmp/err"
        else
            printf 'start\nstate\nexit\n' | "${sim[@]}" "$args" >"$target" 2>"$tmp/err"
        fi
        rc=$?
        reason='No space left on device'
        [ "$target" = closed ] && reason='Bad file descriptor'
        [ "$rc" -eq 5 ] && grep -q "^quarn-sim: cannot write standard output: $reason\$" "$tmp/err" ||
            fail "standard output $target, $args: exit $rc, $(cat "$tmp/err")"
    done
done
# A script error keeps its own status, and the output's failure is said too.
printf 'start\nfly\n' | "${sim[@]}" - >/dev/full 2>"$tmp/err"
rc=$?
[ "$rc" -eq 2 ] && grep -q 'cannot write standard output' "$tmp/err" ||
    fail "a bad line with a full standard output: exit $rc, $(cat "$tmp/err")"

[ "$failed" -eq 0 ] && echo "quarn-sim's command line: all checks passed"
exit "$failed"
