#!/usr/bin/env bash
# quarn in a real window on a virtual X display: keys typed with xdotool,
# the panel looked at through quarn's own F12 screenshots, the window's
# pixels read back from the X server, and the settings file after quitting.
# The panel must equal quarn-sim's for the same keys.
#
#   window_test.sh QUARN DESKTOP_PROBE QUARN_SIM
set -u
quarn=$(realpath "$1")
probe=$(realpath "$2")
sim=$(realpath "$3")

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (Debian package xvfb); no window to test"
    exit 77
fi
if ! command -v xdotool >/dev/null 2>&1; then
    echo "FAIL: xdotool is not installed (Debian package xdotool)"
    exit 1
fi

tmp=$(mktemp -d)
xvfb_pid=
quarn_pid=
cleanup() {
    [ -n "$quarn_pid" ] && kill "$quarn_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
die() {
    echo "FAIL: $*"
    if [ -n "${run:-}" ]; then
        echo "--- quarn's output"; tail -n 40 "$run/out.log"
        echo "--- quarn's errors"; tail -n 20 "$run/err.log"
    fi
    exit 1
}

# A display of its own: Xvfb picks a free number and writes it to fd 3.
# Only holders of a fresh cookie may connect: one Xauthority entry for any
# display (family wild, no address, no number), MIT-MAGIC-COOKIE-1.
export XAUTHORITY=$tmp/Xauthority
(umask 077
 { printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020'
   head -c 16 /dev/urandom; } >"$XAUTHORITY")
# -noreset: by default Xvfb resets when its last client leaves, and a quarn
# started in that moment finds no display.
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; die "Xvfb did not start"; }
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
echo "display $DISPLAY"

# The window's X error handler: an event sent to a window that is gone, as
# SDL's wake-up of its own wait does, is let go (at quit on a busy machine
# it ended the window with status 1); any other X error still ends it.
"$probe" x-error wakeup >"$tmp/x-error.out" 2>&1 && grep -qx 'went on' "$tmp/x-error.out" ||
    fail "an event sent to a window that is gone ended the program: $(cat "$tmp/x-error.out")"
"$probe" x-error other >"$tmp/x-error.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] && grep -q 'BadWindow' "$tmp/x-error.out" && ! grep -q 'went on' "$tmp/x-error.out" ||
    fail "another X error did not end the program (exit $rc): $(cat "$tmp/x-error.out")"

x() { timeout 10 xdotool "$@"; }

# start NAME OPTIONS...: quarn with a fresh root in $tmp/NAME, tracing.
start() {
    run=$tmp/$1
    shift
    mkdir -p "$run"
    [ ! -e "$run/root" ] || die "root is not fresh"
    # Screenshots go to the pictures folder; never the tester's own.
    (cd "$run" && XDG_PICTURES_DIR="$run/pictures" exec "$quarn" --root "$run/root" --lang en \
        --scale 1 --trace "$@" >"$run/out.log" 2>"$run/err.log") &
    quarn_pid=$!
    wid=
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --pid "$quarn_pid" 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        kill -0 "$quarn_pid" 2>/dev/null || die "quarn ended before its window showed"
        sleep 0.1
    done
    [ -n "$wid" ] || die "no window within 10 s"
    x windowfocus --sync "$wid" || die "cannot focus the window"
    shots=0
}

# shot NAME: F12, then wait for quarn to report the PNG on stderr; copies it
# to $run/NAME.png.
shot() {
    local want=$((shots + 1)) n path
    x key F12 || die "xdotool key F12"
    for _ in $(seq 100); do
        n=$(grep -c '^quarn: screenshot ' "$run/err.log")
        [ "$n" -ge "$want" ] && break
        sleep 0.1
    done
    [ "$n" -ge "$want" ] || die "no screenshot within 10 s"
    shots=$want
    path=$(grep '^quarn: screenshot ' "$run/err.log" | sed -n "${want}p" | cut -d' ' -f3-)
    [ -f "$path" ] || die "screenshot $path is not there"
    case "$path" in "$run/pictures"/*) ;; *) fail "screenshot $path is not in the pictures folder" ;; esac
    cp "$path" "$run/$1.png"
}

# on_screen: the whole window lies on the 1280x1024 display.
on_screen() {
    local g pos size
    for _ in $(seq 150); do
        g=$(x getwindowgeometry "$wid")
        pos=$(echo "$g" | sed -n 's/.*Position: \(-\?[0-9]*\),\(-\?[0-9]*\).*/\1 \2/p')
        size=$(echo "$g" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
        set -- $pos $size
        [ $# -eq 4 ] && [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le 1280 ] &&
            [ $(($2 + $4)) -le 1024 ] && return 0
        sleep 0.1
    done
    fail "$1: the window runs off the screen: $(echo "$g" | tr '\n' ' ')"
}

# changed A B RECTS...: how many pixels differ, and how many outside RECTS.
changed() { "$probe" diff "$run/$1.png" "$run/$2.png" "${@:3}"; }

# expect_change A B RECTS...: something changed from A to B, only inside RECTS.
expect_change() {
    local r
    r=$(changed "$@") || { fail "$1 -> $2: $r"; return; }
    set -- $r
    [ "$2" -gt 0 ] || fail "nothing changed on the panel ($r)"
    [ "$4" -eq 0 ] || fail "the panel changed outside where it should ($r)"
}

# same A REF: the window's panel equals quarn-sim's.
same() {
    local r
    r=$("$probe" diff "$run/$1.png" "$2")
    [ "${r%% *}" = changed ] && [ "$(echo "$r" | cut -d' ' -f2)" = 0 ] ||
        fail "$1 differs from quarn-sim's panel for the same keys ($r)"
}

# window_shows A: the window's own pixels are the panel (after any flash).
window_shows() {
    local r
    for _ in $(seq 150); do
        r=$("$probe" window "$wid" "$run/$1.png") && return
        sleep 0.1
    done
    fail "the window does not show the panel $1: $r"
}

# quits: quarn ends by itself with status 0 and leaves the settings file.
quits() {
    local rc=
    for _ in $(seq 150); do
        kill -0 "$quarn_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$quarn_pid" 2>/dev/null && die "quarn still runs 15 s after $1"
    wait "$quarn_pid"
    rc=$?
    quarn_pid=
    [ "$rc" -eq 0 ] || fail "quarn exited with $rc after $1: $(tail -n 5 "$run/err.log")"
    grep -q '^difficulty=' "$run/root/system/config/quarn.cfg" 2>/dev/null ||
        fail "no settings file root/system/config/quarn.cfg after $1"
}

# said_closed ERR: the window said on stderr (file ERR) that the game closed.
said_closed() {
    for _ in $(seq 150); do
        grep -q '^quarn: the game has closed: ' "$1" && return 0
        sleep 0.1
    done
    return 1
}

# closes WHAT BEFORE [scaled]: the game has closed and saved its settings,
# but the window stays and says so, on stderr and over the panel (which
# changed from the shot BEFORE; at scale 1 the window shows it too); Escape
# then leaves it with status 0.
closes() {
    said_closed "$run/err.log" || die "the window does not say the game closed after $1"
    kill -0 "$quarn_pid" 2>/dev/null || die "the window went away after $1"
    grep -q '^difficulty=' "$run/root/system/config/quarn.cfg" 2>/dev/null ||
        fail "no settings file root/system/config/quarn.cfg once the game closed after $1"
    shot "closed-$2"
    local r
    r=$(changed "$2" "closed-$2")
    [ "$(echo "$r" | cut -d' ' -f2)" -gt 0 ] || fail "nothing over the panel after $1 ($r)"
    [ "${3:-}" = scaled ] || window_shows "closed-$2"
    x key Escape
    quits "$1, then Escape"
}

at_of() { sed 's/.*"at":\([0-9]*\).*/\1/'; }

# ---- reference panels from quarn-sim: no mine is placed before the first
# opening, so these are the same whatever the mines will be.
mkdir -p "$tmp/sim"
printf '%s\n' 'language en' start "png $tmp/sim/0.png" 'tap right' "png $tmp/sim/1.png" \
    'hold ok 800' "png $tmp/sim/2.png" state |
    "$sim" --root "$tmp/sim/root" --screen 600x800 - >"$tmp/sim/out.log" ||
    die "quarn-sim failed: $(cat "$tmp/sim/out.log")"
state=$(grep '"event":"state"' "$tmp/sim/out.log")
num() { echo "$state" | grep -o "\"$1\":[0-9]*" | head -n 1 | cut -d: -f2; }
cell=$(num cell_size)
bx=$(num board_x)
by=$(num board_y)
bw=$(num board_w)
bh=$(num board_h)
hh=$(num header_h)
cx=$(echo "$state" | sed 's/.*"cursor":\[\([0-9]*\),\([0-9]*\)\].*/\1/')
cy=$(echo "$state" | sed 's/.*"cursor":\[\([0-9]*\),\([0-9]*\)\].*/\2/')
[ -n "$cell" ] && [ -n "$cx" ] || die "no layout in quarn-sim's state: $state"
cell_rect() { echo "$((bx + $1 * cell)) $((by + $2 * cell)) $cell $cell"; }
# centre_of SHOT X Y: the grey at the centre of cell (X, Y) on the panel.
centre_of() { "$probe" pixel "$run/$1.png" $((bx + $2 * cell + cell / 2)) $((by + $3 * cell + cell / 2)); }
header="0 0 600 $hh"
board="$bx $by $bw $bh"

# ---- a game: move, flag with a long press, open, menu -> quit ------------
start play
grep -q '^quarn: language English, from --lang$' "$run/err.log" ||
    fail "no word of the language taken: $(cat "$run/err.log")"
# The first minute: the keys, and what the e-ink panel does that looks like
# a fault on a PC, with the options that turn it off.
grep -q '^quarn: keys: arrows move, Return .* open (held: flag), M .* menu, Escape .* quit; a click opens' \
    "$run/err.log" || fail "the start lines name no keys: $(cat "$run/err.log")"
grep '^quarn: the panel shows as a reader' "$run/err.log" | grep 'ghosts' | grep -e '--panel image' |
    grep 'black blink' | grep -q -e '--no-flash' ||
    fail "no line on the panel's ghosts and flashes: $(cat "$run/err.log")"
shot start
same start "$tmp/sim/0.png"
window_shows start

x key Right
shot moved
# The cursor left one cell for the next: those two cells and nothing else.
expect_change start moved $(cell_rect $((cx - 1)) "$cy") $(cell_rect "$cx" "$cy")
same moved "$tmp/sim/1.png"
# The fast update drove only what changed: the cell left behind is still
# light grey inside, closed to the eye, as on a reader.
g=$(centre_of moved $((cx - 1)) "$cy")
[ "$g" = 176 ] || fail "the cell the cursor left is $g inside, not closed grey 176"

# Held until the window has seen a repeat, which comes after the flag: a
# busy machine may hand the press to the window late, so a hold of a fixed
# time could end before the window's 550 ms.
x keydown Return
for _ in $(seq 300); do
    grep -q '"event":"key","op":"repeat","code":10,' "$run/out.log" && break
    sleep 0.1
done
x keyup Return
grep -q '"event":"key","op":"repeat","code":10,' "$run/out.log" || die "OK held 30 s gave no repeat"
shot flagged
# The flag on the cursor cell and the mine counter in the header.
expect_change moved flagged $(cell_rect "$cx" "$cy") $header
same flagged "$tmp/sim/2.png"
window_shows flagged

# The hold went as on a reader: the 550 ms timer flagged before the first
# repeat, which came 600 ms after the press, then one every 150 ms.
hold=$(awk '/"op":"press","code":10,/ {on = 1} on {print} on && /"op":"release","code":10,/ {exit}' \
    "$run/out.log")
pressed=$(echo "$hold" | grep '"op":"press"' | at_of)
repeats=$(echo "$hold" | grep '"op":"repeat"' | at_of | tr '\n' ' ')
[ -n "$pressed" ] || die "no press of OK in the trace"
echo "$hold" | grep -q "\"event\":\"update\".*\"at\":$((pressed + 550))}" ||
    fail "the long press did not flag at 550 ms: $(echo "$hold" | tr '\n' ' ')"
set -- $repeats
[ $# -ge 1 ] || fail "a key held 800 ms gave no repeat"
[ "${1:-}" = "$((pressed + 600))" ] || fail "first repeat at ${1:-none}, pressed at $pressed"
prev=${1:-0}
shift
for r in "$@"; do
    [ "$r" = "$((prev + 150))" ] || fail "repeats not 150 ms apart: $repeats"
    prev=$r
done

x key Right Return
shot opened
expect_change flagged opened $board $header
window_shows opened
# A first opening that clears the board announces the win; close that first.
if grep -q '"event":"message"' "$run/out.log"; then x key Escape; fi

x key m
for _ in $(seq 50); do
    grep -q '"event":"menu"' "$run/out.log" && break
    sleep 0.1
done
grep -q '"event":"menu"' "$run/out.log" || die "Menu did not open the menu"
# --trace prints quarn-sim's own lines, each with the time it happened.
printf '%s\n' 'language en' start 'tap menu' | "$sim" --root "$tmp/sim/menu-root" - |
    grep '"event":"menu"' >"$tmp/sim/menu.line" || die "quarn-sim opened no menu"
grep '"event":"menu"' "$run/out.log" | sed 's/,"at":[0-9]*}$/}/' | cmp -s - "$tmp/sim/menu.line" ||
    fail "the traced menu line is not quarn-sim's: $(grep '"event":"menu"' "$run/out.log")"
shot menu
r=$(changed opened menu)
[ "$(echo "$r" | cut -d' ' -f2)" -gt 0 ] || fail "the menu is not on the panel"
window_shows menu
# Down to "Quit game", the last of the menu's ten commands after "New game".
x key --delay 20 Down Down Down Down Down Down Down Down Down Down Return
closes "menu -> Quit game" menu
grep -q '"event":"close"' "$run/out.log" || fail "no close event in the trace"

# ---- once the game has saved its language, --lang says nothing more ------
played=$run/root
again=$tmp/again
mkdir -p "$again"
(cd "$again" && exec "$quarn" --root "$played" --lang ru --scale 1 \
    >"$again/out.log" 2>"$again/err.log") &
quarn_pid=$!
for _ in $(seq 100); do
    grep -q '^quarn: language' "$again/err.log" && break
    sleep 0.1
done
grep -q "^quarn: language English, saved by the game in $played/system/config/quarn.cfg" \
    "$again/err.log" || fail "a saved language is not named as the reason: $(cat "$again/err.log")"
kill "$quarn_pid"
wait "$quarn_pid"
quarn_pid=

# ---- turning the reader, then Back on a fresh board quits; strict panel ----
start turn --panel strict
shot portrait
x key Right
shot right
expect_change portrait right $(cell_rect $((cx - 1)) "$cy") $(cell_rect "$cx" "$cy")
# Every pixel of the update thresholded: the cell left behind turns white.
g=$(centre_of right $((cx - 1)) "$cy")
[ "$g" = 255 ] || fail "--panel strict: the cell the cursor left is $g inside, not white"
x key F5
shot landscape
[ "$("$probe" size "$run/landscape.png")" = "800 600" ] ||
    fail "F5 did not turn the panel to 800x600: $("$probe" size "$run/landscape.png")"
x getwindowgeometry "$wid" | grep -q 'Geometry: 800x600' ||
    fail "the window did not turn: $(x getwindowgeometry "$wid")"
window_shows landscape
x key F5
shot portrait2
[ "$("$probe" size "$run/portrait2.png")" = "600 800" ] || fail "F5 did not turn back"
window_shows portrait2
x key Escape
closes "Back on a fresh board" portrait2

# ---- a tall reader turned keeps the window on the screen ----------------
start fit --screen hd --scale fit
on_screen "portrait"
x key F5
shot turned
[ "$("$probe" size "$run/turned.png")" = "1448 1072" ] || fail "F5 did not turn the hd panel"
on_screen "after F5"
x key Escape
closes "Back after turning" turned scaled

# ---- what the window cannot do it says on stderr, once ------------------
# A data folder that takes no file, a pictures folder that is a file, and a
# scale the display has no room for.
mkdir -p "$tmp/cannot"
: >"$tmp/cannot/pictures"
start cannot --root /proc/self --screen hd --scale 2
err=$run/err.log
[ "$(grep -c '^quarn: the data folder /proc/self cannot be written .*--root DIR chooses another$' "$err")" -eq 1 ] ||
    fail "the unwritable data folder is not said once: $(cat "$err")"
[ "$(grep -c '^quarn: --scale 2 does not fit the display (1280x[0-9]* usable): the window is scaled 0\.[0-9]*$' "$err")" -eq 1 ] ||
    fail "the reduced scale is not said once: $(cat "$err")"
x key F12
for _ in $(seq 50); do
    grep -q 'could not write a screenshot' "$err" && break
    sleep 0.1
done
grep -q "^quarn: could not write a screenshot in $run/pictures: .*; nor in /proc/self: ." "$err" ||
    fail "F12 gives no reason for each folder: $(cat "$err")"
# Keys are taken in order: once a second F12 has answered, both turns are done.
x key F5
x key F5
x key F12
for _ in $(seq 150); do
    [ "$(grep -c 'could not write a screenshot' "$err")" -ge 2 ] && break
    sleep 0.1
done
[ "$(grep -c 'could not write a screenshot' "$err")" -ge 2 ] || die "F12 after two turns said nothing"
[ "$(grep -c 'does not fit the display' "$err")" -eq 1 ] || fail "turning repeats the scale note: $(cat "$err")"
x key Escape
said_closed "$err" || die "the window does not say the game closed after Back"
x key Escape
for _ in $(seq 150); do
    kill -0 "$quarn_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$quarn_pid" 2>/dev/null && die "quarn still runs 15 s after Back"
wait "$quarn_pid"
rc=$?
[ "$rc" -eq 0 ] || fail "quarn without a data folder to write exited $rc: $(tail -n 5 "$err")"
quarn_pid=
grep -q '^quarn: the settings and records were not saved: cannot make the folders of /proc/self/system/config/quarn.cfg: ' "$err" ||
    fail "the failed save at exit is not said: $(cat "$err")"

# ---- closing the window saves the settings too; a named screen ------------
start close --screen medium --no-flash
shot medium
[ "$("$probe" size "$run/medium.png")" = "758 1024" ] ||
    fail "--screen medium is not 758x1024: $("$probe" size "$run/medium.png")"
window_shows medium
"$probe" close "$wid" || fail "cannot ask the window to close"
quits "closing the window"

# ---- a second window on the same data folder keeps nothing ---------------
# The first holds the folder; the second says so, plays, and at its quit
# writes no settings file; the first's quit then does.
start pair
first_wid=$wid
first_pid=$quarn_pid
second=$tmp/pair-second
mkdir -p "$second"
(cd "$second" && exec "$quarn" --root "$run/root" --lang en --scale 1 \
    >"$second/out.log" 2>"$second/err.log") &
second_pid=$!
second_wid=
for _ in $(seq 100); do
    second_wid=$(xdotool search --onlyvisible --pid "$second_pid" 2>/dev/null | head -n 1)
    [ -n "$second_wid" ] && break
    kill -0 "$second_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$second_wid" ] || die "the second window did not show: $(cat "$second/err.log")"
grep -q "^quarn: quarn already runs on the data folder $run/root: this one keeps no setting or record" \
    "$second/err.log" || fail "the second window does not say the folder is held: $(cat "$second/err.log")"
x windowfocus --sync "$second_wid" || die "cannot focus the second window"
x key Escape
said_closed "$second/err.log" || die "the second window does not say the game closed"
x key Escape
for _ in $(seq 150); do
    kill -0 "$second_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$second_pid" 2>/dev/null && die "the second window still runs 15 s after Back"
wait "$second_pid"
rc=$?
[ "$rc" -eq 0 ] || fail "the second window exited $rc: $(tail -n 5 "$second/err.log")"
[ ! -e "$run/root/system/config/quarn.cfg" ] || fail "the second window saved over the first one's folder"
! grep -q 'were not saved' "$second/err.log" || fail "the second window's save is said as a failure"
wid=$first_wid
quarn_pid=$first_pid
x windowfocus --sync "$wid" || die "cannot focus the first window again"
shot before-back
x key Escape
closes "Back in the first of two windows" before-back
[ ! -e "$run/root/.quarn.lock" ] && [ ! -e "$run/root/system/config/.quarn.lock" ] ||
    fail "a lock file is left in the data folder"

# ---- a held arrow moves as far as quarn-sim's hold of the same length ------
start held --panel image --no-flash
# Neither ghosts nor flashes on this panel: nothing to explain.
! grep -q '^quarn: the panel shows as a reader' "$run/err.log" ||
    fail "the image panel without flashes is explained: $(cat "$run/err.log")"
title=$(x getwindowname "$wid")
[ "$title" = "quarn: arrows move, Return open (held: flag), M menu, Escape quit" ] ||
    fail "the window's title names no keys: '$title'"
# Held until the window has seen a repeat: a busy machine may hand the press
# to the window late, so a hold of a fixed time could end before it repeats.
x keydown Right
for _ in $(seq 300); do
    grep -q '"op":"repeat","code":20,' "$run/out.log" && break
    sleep 0.1
done
x keyup Right
for _ in $(seq 50); do
    grep -q '"op":"release","code":20,' "$run/out.log" && break
    sleep 0.1
done
pressed=$(grep '"op":"press","code":20,' "$run/out.log" | head -n 1 | at_of)
released=$(grep '"op":"release","code":20,' "$run/out.log" | head -n 1 | at_of)
repeats=$(grep -c '"op":"repeat","code":20,' "$run/out.log")
[ -n "$pressed" ] && [ -n "$released" ] || die "no press and release of Right in the trace"
[ "$repeats" -ge 1 ] || fail "Right held $((released - pressed)) ms gave no repeat"
# From the centre of the 9 x 9 board: the press and each repeat move one
# cell, as far as the edge.
moved=$((repeats + 1 > 4 ? 4 : repeats + 1))
printf '%s\n' 'language en' start "hold right $((released - pressed))" state |
    "$sim" --root "$tmp/sim/held-root" - >"$tmp/sim/held.log" || die "quarn-sim failed"
grep -q "\"cursor\":\[$((4 + moved)),4\]" "$tmp/sim/held.log" ||
    fail "the window moved $moved cells in $((released - pressed)) ms, quarn-sim: $(grep -o '"cursor":[^]]*]' "$tmp/sim/held.log")"
x key Escape
said_closed "$run/err.log" || die "the window does not say the game closed after Escape"
x key Escape
quits "Escape on a fresh board, then Escape"

[ "$failed" -eq 0 ] && echo "desktop window: all checks passed"
exit "$failed"
