#!/usr/bin/env bash
# Writes the README's pictures: every scene script under docs/screenshots,
# at 600x800 and 1072x1448, in English and Russian, as
# docs/screenshots/SCENE-WxH-LANG.png (the panel; with @IMAGE@ in the scene
# also SCENE-WxH-LANG-image.png, the app's image). A scene's "# sizes: ..."
# and "# languages: ..." lines narrow its runs. Each run starts from empty
# settings.
#   tools/screenshots.sh [QUARN_SIM]
# Without QUARN_SIM it builds quarn-sim in build/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."

sim=${1:-${QUARN_SIM:-}}
if [ -z "$sim" ]; then
    build=build/screenshots
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DQUARN_TESTS=OFF -DQUARN_SDL=OFF -DQUARN_BENCH=OFF >/dev/null
    fi
    cmake --build "$build" --target quarn-sim >/dev/null
    sim=$build/host/sim/quarn-sim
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
