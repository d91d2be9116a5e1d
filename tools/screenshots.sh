#!/usr/bin/env bash
# Writes the README's pictures (see usage).
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/screenshots.sh [QUARN_SIM]
Writes the README's pictures: every scene script under docs/screenshots, at
600x800 and 1072x1448, in English and Russian, as
docs/screenshots/SCENE-WxH-LANG.png (the panel; with @IMAGE@ in the scene
also SCENE-WxH-LANG-image.png, the app's image). A scene's "# sizes: ..."
and "# languages: ..." lines narrow its runs. Each run starts from empty
settings. Without QUARN_SIM (or $QUARN_SIM) it builds quarn-sim with the
bench preset.
USAGE
}
case ${1:-} in
    -h | --help) usage; exit 0 ;;
    -*) echo "screenshots: unknown option '$1'" >&2; usage | sed -n 1p >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
    echo "screenshots: one QUARN_SIM at most" >&2; usage | sed -n 1p >&2; exit 2
fi
sim=${1:-${QUARN_SIM:-}}
if [ -n "$sim" ] && [ ! -x "$sim" ]; then
    echo "screenshots: $sim is not a program" >&2
    exit 2
fi
[ -z "$sim" ] || sim=$(cd "$(dirname "$sim")" && pwd)/$(basename "$sim")
cd "$(dirname "$0")/.."

if [ -z "$sim" ]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target quarn-sim >/dev/null
    sim=build/bench/host/sim/quarn-sim
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

out=docs/screenshots
for scene in "$out"/*.sim; do
    name=$(basename "$scene" .sim)
    sizes=$(sed -n 's/^# sizes: *//p' "$scene")
    langs=$(sed -n 's/^# languages: *//p' "$scene")
    for size in ${sizes:-600x800 1072x1448}; do
        for lang in ${langs:-en ru}; do
            png="$out/$name-$size-$lang.png"
            image="$out/$name-$size-$lang-image.png"
            root="$work/$name-$size-$lang"
            mkdir -p "$root"
            {
                echo "screen ${size%x*} ${size#*x}"
                echo "language $lang"
                sed -e "s|@PNG@|$png|" -e "s|@IMAGE@|$image|" "$scene"
            } >"$root/script.sim"
            "$sim" --check-panel --root "$root" "$root/script.sim" >"$root/log.jsonl"
            echo "$png"
            if grep -q '@IMAGE@' "$scene"; then echo "$image"; fi
        done
    done
done
