#!/usr/bin/env bash
# Instructions per action of a fixed game, split between the app (src/) and
# the stand-in's raster, next to the pixels that the drawing wrote.
#
# The game (bench/instr_game.cpp) is always the same boards and inputs. It
# runs once under callgrind; callgrind_annotate's inclusive cost of each entry
# point then splits the run:
#   app, all    = the procedures the stand-in calls in the app (event_handler,
#                 the two timer procedures, the menu and quit-dialog handlers)
#   stand-in    = every InkView operation src/ calls, grouped below
#   app, src/   = app, all - stand-in (src/'s own code and the C library
#                 functions it calls: snprintf, memset)
# The same game runs once more natively with the drawing calls counted
# (quarn-instr-pixels): the pixels written are the least work of any raster.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/instructions.sh [--games N] [--difficulty D] [--screen WxH]
Runs a fixed game (N games, default 4, of difficulty D, default 1, on a
WxH screen, default 600x800) once under callgrind and once natively, and
prints its instructions per action, split between the app (src/) and the
stand-in, next to the pixels its drawing wrote. Needs valgrind.
USAGE
}
bad() {
    echo "instructions: $*" >&2
    usage | sed -n 1p >&2
    exit 2
}
args=()
while [ $# -gt 0 ]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --games | --difficulty | --screen)
            [ $# -ge 2 ] || bad "$1 needs a value"
            case $1 in
                --screen) [[ $2 =~ ^[1-9][0-9]{2,3}x[1-9][0-9]{2,3}$ ]] || bad "--screen must be WxH, as 600x800, not '$2'" ;;
                *) [[ $2 =~ ^[0-9]{1,4}$ ]] || bad "$1 must be a whole number, not '$2'" ;;
            esac
            args+=("$1" "$2")
            shift
            ;;
        *) bad "unknown argument '$1'" ;;
    esac
    shift
done
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libbenchmark-dev valgrind

build=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target quarn-instr-game quarn-instr-pixels >/dev/null

out=$build/callgrind.instructions.out
"$build/bench/quarn-instr-pixels" "${args[@]}" >"$build/instructions.pixels" ||
    bad "the game refused ${args[*]} (games 1 to 1000, a difficulty of the table, 100 to 4096 pixels a side)"
valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$build/bench/quarn-instr-game" "${args[@]}" >/dev/null 2>"$build/callgrind.instructions.log"
callgrind_annotate --inclusive=yes --threshold=100 "$out" >"$out.txt"

awk '
BEGIN {
    split("event_handler(int, int, int)|play_clock_tick()|long_press_timer()|menu_handler(int)|quit_dialog_handler(int)", a, "|")
    for (i in a) group[a[i]] = "app"
    split("ClearScreen FillArea DrawRect DrawLine", a, " ");       for (i in a) group[a[i]] = "shapes"
    split("SetFont DrawTextRect", a, " ");                         for (i in a) group[a[i]] = "text"
    split("PartialUpdate PartialUpdateBW FullUpdateHQ", a, " ");   for (i in a) group[a[i]] = "panel"
    split("OpenFont CloseFont EnumFonts", a, " ");                 for (i in a) group[a[i]] = "fonts"
    split("Message Dialog OpenMenu SetHardTimer ClearTimer OpenConfig ReadInt ReadString WriteInt SaveConfig CloseConfig GetGlobalConfig ScreenWidth ScreenHeight GetOrientation SetOrientation CloseApp platform_now", a, " ")
    for (i in a) group[a[i]] = "services"
}
FNR == NR { px[$1] = $2; if ($3 == "won") px["won"] = $4; next }
/PROGRAM TOTALS/ { v = $1; gsub(",", "", v); total = v; next }
/^ *[0-9,]+ \(/ {
    v = $1; gsub(",", "", v)
    line = $0
    sub(/^ *[0-9,]+ \( *[0-9.]+%\) +/, "", line)   # count and share
    sub(/ \[[^]]*\]$/, "", line)                     # [object]
    fn = line; sub(/^[^:]*:/, "", fn)                # file:
    if (fn in group && !(fn in seen)) { seen[fn] = 1; cost[group[fn]] += v }
}
function per(a, b) { return b > 0 ? a / b : 0 }
END {
    acts = px["actions"]
    drawn = px["shape_pixels"] + px["text_pixels"]
    standin = cost["shapes"] + cost["text"] + cost["panel"] + cost["fonts"] + cost["services"]
    own = cost["app"] - standin
    printf "fixed game: %d %s games at %s, %d actions (%d won); %d instructions in all\n\n", \
        px["games"], px["difficulty"], px["screen"], acts, px["won"], total
    printf "| part | instructions | per action | per pixel |\n|---|---:|---:|---:|\n"
    printf "| app, src/ own code | %d | %.0f | |\n", own, per(own, acts)
    printf "| stand-in raster: shapes (FillArea, DrawRect, DrawLine, ClearScreen) | %d | %.0f | %.1f per shape pixel |\n", \
        cost["shapes"], per(cost["shapes"], acts), per(cost["shapes"], px["shape_pixels"])
    printf "| stand-in raster: text (SetFont, DrawTextRect) | %d | %.0f | %.1f per text pixel |\n", \
        cost["text"], per(cost["text"], acts), per(cost["text"], px["text_pixels"])
    printf "| stand-in panel updates (PartialUpdate, PartialUpdateBW, FullUpdateHQ) | %d | %.0f | %.1f per pushed pixel |\n", \
        cost["panel"], per(cost["panel"], acts), per(cost["panel"], px["pushed_pixels"])
    printf "| stand-in fonts (OpenFont, CloseFont, EnumFonts) | %d | %.0f | |\n", cost["fonts"], per(cost["fonts"], acts)
    printf "| stand-in overlays, timers, config, clock | %d | %.0f | |\n", cost["services"], per(cost["services"], acts)
    printf "| driver and stand-in event loop (the rest) | %d | %.0f | |\n", total - cost["app"], per(total - cost["app"], acts)
    printf "\n| pixels | per action |\n|---|---:|\n"
    printf "| written by shapes | %.0f |\n| changed by text | %.0f |\n| drawn in all (least work of any raster) | %.0f |\n| pushed to the panel | %.0f |\n", \
        per(px["shape_pixels"], acts), per(px["text_pixels"], acts), per(drawn, acts), per(px["pushed_pixels"], acts)
    printf "\napp, src/ own code: %.2f instructions per pixel drawn; stand-in raster (shapes + text): %.2f\n", \
        per(own, drawn), per(cost["shapes"] + cost["text"], drawn)
}' "$build/instructions.pixels" "$out.txt"
echo
echo "callgrind profile: $out (annotated: $out.txt)"
