#!/usr/bin/env bash
# quarn's command line, and what it says where no display can be reached.
set -u
quarn=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# expect STATUS STDOUT-PATTERN STDERR-PATTERN -- command...
expect() {
    local status=$1 out_pat=$2 err_pat=$3
    shift 4
    timeout 20 "$@" >"$tmp/out" 2>"$tmp/err"
    local rc=$?
    if [ "$rc" -ne "$status" ]; then
        fail "$* exited $rc, not $status"; sed 's/^/  | /' "$tmp/err"
    fi
    [ -z "$out_pat" ] || grep -Eq -- "$out_pat" "$tmp/out" || fail "$*: stdout lacks '$out_pat'"
    [ -z "$err_pat" ] || grep -Eq -- "$err_pat" "$tmp/err" || fail "$*: stderr lacks '$err_pat'"
}

expect 0 '--screen WxH' '' -- "$quarn" --help
expect 0 '1404x1872' '' -- "$quarn" --help
expect 2 '' "unknown option '--fullscreen'" -- "$quarn" --fullscreen
expect 2 '' 'quarn --help' -- "$quarn" --screen 5x5
expect 2 '' '--lang' -- "$quarn" --lang fr

# No display at all, and a display that does not answer: a plain message
# that names quarn-sim, a failure status, and no hang.
expect 3 '' 'no display' -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    "$quarn" --root "$tmp/root"
expect 3 '' 'quarn-sim' -- env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    "$quarn" --root "$tmp/root"
expect 3 '' 'no display' -- env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:64999 \
    "$quarn" --root "$tmp/root"
# The virtual display hint names this very program (it is not on the PATH)
# with the options it was given.
expect 3 '' "xvfb-run -a .*'$(realpath "$quarn")' '--root' '$tmp/root' '--lang' 'ru'\$" -- \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$quarn" --root "$tmp/root" --lang ru
# The data folder: one that cannot be made stops the window, naming --root;
# one that cannot be written is said at start (the window would still
# play); a screen too small to draw everything whole is warned of by name.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
expect 1 '' 'cannot make the data folder /proc/self/.local/share/quarn \(the default one\).*--root DIR chooses another' -- \
    "${nodisplay[@]}" HOME=/proc/self XDG_DATA_HOME= "$quarn"
expect 1 '' "cannot make the data folder /proc/self/none: .*--root DIR chooses another" -- \
    "${nodisplay[@]}" "$quarn" --root /proc/self/none
expect 3 '' '^quarn: the data folder /proc/self cannot be written \(.*\): no setting or record will be kept; --root DIR chooses another$' -- \
    "${nodisplay[@]}" "$quarn" --root /proc/self
[ "$(grep -c 'cannot be written' "$tmp/err")" -eq 1 ] || fail "the unwritable folder is not said once"
expect 3 '' '^quarn: warning: a 300x400 screen is smaller than 394x526' -- \
    "${nodisplay[@]}" "$quarn" --root "$tmp/root" --screen 300x400
[ "$(grep -c 'warning' "$tmp/err")" -eq 1 ] || fail "the small screen is not warned of once"
expect 3 '' '' -- "${nodisplay[@]}" "$quarn" --root "$tmp/root" --screen 600x800
! grep -q 'warning\|cannot be written' "$tmp/err" || fail "600x800 in a writable folder: $(cat "$tmp/err")"

# A folder named with control bytes is said with them escaped, whole, and
# the command offered to paste quotes them so that a shell gives them back;
# other languages' letters are shown as they are.
expect 1 '' 'cannot make the data folder /proc/self/\\x1b\[31mnone: ' -- \
    "${nodisplay[@]}" "$quarn" --root $'/proc/self/\e[31mnone'
! LC_ALL=C grep -q $'\e' "$tmp/err" || fail "a raw escape byte on stderr: $(od -c "$tmp/err" | head -3)"
pat="--root [\$]'$tmp/r[\\]x07oot'"
expect 3 '' "$pat" -- "${nodisplay[@]}" "$quarn" --root "$tmp/r"$'\a'oot
! LC_ALL=C grep -q $'\a' "$tmp/err" || fail "a raw bell byte on stderr: $(od -c "$tmp/err" | head -3)"
expect 1 '' 'cannot make the data folder /proc/self/папка: ' -- \
    "${nodisplay[@]}" "$quarn" --root /proc/self/папка

# A full disk takes an empty file but no byte: as far as quarn is concerned,
# a file size limit of 0 is one. Said as for an unwritable folder (stderr
# through a pipe, which the limit does not touch).
mkdir -p "$tmp/full"
(ulimit -f 0; exec "${nodisplay[@]}" "$quarn" --root "$tmp/full") 2>&1 >/dev/null | cat >"$tmp/err"
grep -Eq "^quarn: the data folder $tmp/full cannot be written \(File too large\): no setting or record will be kept" \
    "$tmp/err" || fail "a full disk is not said: $(cat "$tmp/err")"

# A data folder another quarn holds (its lock taken here as that copy
# would): this one says so, keeps nothing, and leaves the folder's records.
mkdir -p "$tmp/held/system/config"
printf 'won0=5\n' >"$tmp/held/system/config/quarn.cfg"
expect 3 '' "^quarn: quarn already runs on the data folder $tmp/held: this one keeps no setting or record; --root DIR chooses another\$" -- \
    flock "$tmp/held/system/config/.quarn.lock" "${nodisplay[@]}" "$quarn" --root "$tmp/held"
[ "$(cat "$tmp/held/system/config/quarn.cfg")" = won0=5 ] || fail "the held folder's records changed"
expect 3 '' '' -- "${nodisplay[@]}" "$quarn" --root "$tmp/held"
! grep -q 'already runs' "$tmp/err" || fail "a folder nobody holds is said to be held"

# Where the lock goes, something that is no plain file: this copy cannot be
# sure it is alone on the settings file, so it keeps nothing and says why.
for lock in "$tmp/odd/.quarn.lock" "$tmp/odd/system/config/.quarn.lock"; do
for kind in folder link dangling; do
    rm -rf "$tmp/odd"
    mkdir -p "$tmp/odd/system/config"
    case $kind in
        folder) mkdir "$lock" ;;
        link) : >"$tmp/odd/elsewhere" && ln -s "$tmp/odd/elsewhere" "$lock" ;;
        dangling) ln -s "$tmp/odd/nothing" "$lock" ;;
    esac
    expect 3 '' "^quarn: cannot make sure that no other quarn runs on the data folder $tmp/odd \\(.*\\.quarn\\.lock: .*\\): this one keeps no setting or record; --root DIR chooses another\$" -- \
        "${nodisplay[@]}" "$quarn" --root "$tmp/odd"
done
done

# A settings file the game will not read (no regular file, over 1 MiB) is
# said: nothing of this session would be kept.
for kind in folder fifo big; do
    rm -rf "$tmp/refused"
    mkdir -p "$tmp/refused/system/config"
    cfg=$tmp/refused/system/config/quarn.cfg
    case $kind in
        folder) mkdir "$cfg"; reason='not a regular file' ;;
        fifo) mkfifo "$cfg"; reason='not a regular file' ;;
        big) head -c 1048577 /dev/zero | tr '\0' '#' >"$cfg"; reason='longer than 1048576 bytes' ;;
    esac
    expect 3 '' "^quarn: the settings file $cfg could not be read \\($reason\\): no setting or record will be kept; --root DIR chooses another\$" -- \
        "${nodisplay[@]}" "$quarn" --root "$tmp/refused"
    [ "$(grep -c '^quarn: ' "$tmp/err")" -eq 2 ] || fail "$kind: not said alone: $(cat "$tmp/err")"
done
# A read-only settings file is said as an unwritable one is, also to root.
mkdir -p "$tmp/ro/system/config"
printf 'won0=5\n' >"$tmp/ro/system/config/quarn.cfg"
chmod 0444 "$tmp/ro/system/config/quarn.cfg"
expect 3 '' "^quarn: the data folder $tmp/ro cannot be written \\($tmp/ro/system/config/quarn.cfg: Permission denied\\): no setting or record will be kept" -- \
    "${nodisplay[@]}" "$quarn" --root "$tmp/ro"

# What --lang can and cannot do is said where it is offered.
expect 0 'no language saved' '' -- "$quarn" --help

exit $failed
