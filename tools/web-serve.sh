#!/usr/bin/env bash
# Serves the page that tools/web-build.sh wrote (build/web) on this machine
# only (127.0.0.1) and prints its address. Ctrl-C stops it.
set -euo pipefail

usage() {
    cat <<'USAGE'
usage: tools/web-serve.sh [PORT]
  Serves build/web at http://127.0.0.1:PORT/ (PORT 1024-65535, default 8080).
USAGE
}

port=8080
case $# in
    0) ;;
    1)
        case "$1" in
            -h | --help) usage; exit 0 ;;
        esac
        port=$1 ;;
    *) echo "web-serve: one PORT at most" >&2; usage >&2; exit 2 ;;
esac
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$port))" -lt 1024 ] || [ "$((10#$port))" -gt 65535 ]; then
    echo "web-serve: PORT '$port' is not a number from 1024 to 65535" >&2
    exit 2
fi
port=$((10#$port))

cd "$(dirname "$0")/.."
if [ ! -f build/web/index.html ]; then
    echo "web-serve: build/web has no page yet: run tools/web-build.sh first" >&2
    exit 1
fi
command -v python3 >/dev/null || { echo "web-serve: needs python3 (Debian: python3)" >&2; exit 1; }
echo "quarn: open http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
