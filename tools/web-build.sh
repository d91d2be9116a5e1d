#!/usr/bin/env bash
# Builds quarn for a web browser with Debian's emscripten: src/ and the
# stand-in into a static page in build/web (index.html, page/*.js, quarn.js,
# quarn.wasm, quarn-sim's runner and the fonts it fetches), with the CMake
# preset "web". Serve it with tools/web-serve.sh.
set -euo pipefail

usage() {
    cat <<'USAGE'
usage: tools/web-build.sh
  Builds the page into build/web (CMake preset "web", in build/web-cmake).
USAGE
}

. "$(dirname "$0")/deps.sh"
quarn_no_arguments web-build "$@"

cd "$(dirname "$0")/.."
quarn_need_packages "${QUARN_WEB_BUILD_PACKAGES[@]}"
# The preset sets NODE_PATH, without which Debian's emscripten does not run
# on the system's node.
cmake --preset web >/dev/null
cmake --build --preset web
echo "web-build: the page is in build/web (tools/web-serve.sh serves it)"
