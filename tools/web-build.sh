#!/usr/bin/env bash
# Builds quarn for a web browser with Debian's emscripten: src/ and the
# stand-in into a static page in build/web (index.html, page.js, quarn.js,
# quarn.wasm and the fonts it fetches). Serve it with tools/web-serve.sh.
set -euo pipefail

usage() {
    cat <<'USAGE'
usage: tools/web-build.sh [--out DIR]
  Builds the page into build/web (CMake preset "web", in build/web-cmake).
  --out DIR   write the page to DIR instead, building in DIR-cmake
USAGE
}

out=
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --out)
            [ $# -ge 2 ] && [ -n "$2" ] || { echo "web-build: --out needs a folder" >&2; exit 2; }
            out=$2; shift 2 ;;
        --out=?*) out=${1#--out=}; shift ;;
        *) echo "web-build: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
    esac
done

# A folder given is taken from where the command was run.
if [ -n "$out" ]; then
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
fi
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_WEB_BUILD_PACKAGES[@]}"

# Debian's emscripten runs on the system's node, which finds the packaged
# modules it needs only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
if [ -z "$out" ]; then
    cmake --preset web >/dev/null
    cmake --build --preset web -j "${QUARN_JOBS:-6}"
    out=build/web
else
    cmake --preset web -B "$out-cmake" -DQUARN_WEB_SITE="$out" >/dev/null
    cmake --build "$out-cmake" -j "${QUARN_JOBS:-6}"
fi
echo "web-build: the page is in $out (tools/web-serve.sh serves build/web)"
