#!/usr/bin/env bash
# Serves the page that tools/web-build.sh wrote (build/web) on this machine
# only (127.0.0.1) and prints its address. Ctrl-C stops it.
set -euo pipefail

usage() {
    cat <<'USAGE'
usage: tools/web-serve.sh [--dir DIR] [PORT]
  Serves build/web (or DIR) at http://127.0.0.1:PORT/ (PORT 1024-65535,
  default 8080).
USAGE
}

port=
dir=build/web
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --dir)
            [ $# -ge 2 ] && [ -n "$2" ] || { echo "web-serve: --dir needs a folder" >&2; exit 2; }
            dir=$2; shift 2 ;;
        --dir=?*) dir=${1#--dir=}; shift ;;
        -*) echo "web-serve: unknown option '$1'" >&2; usage >&2; exit 2 ;;
        *)
            [ -z "$port" ] || { echo "web-serve: one PORT at most" >&2; usage >&2; exit 2; }
            port=$1; shift ;;
    esac
done
port=${port:-8080}
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$port))" -lt 1024 ] || [ "$((10#$port))" -gt 65535 ]; then
    echo "web-serve: PORT '$port' is not a number from 1024 to 65535" >&2
    exit 2
fi
port=$((10#$port))

# A folder given is taken from where the command was run.
case "$dir" in
    /*) ;;
    *) [ "$dir" = build/web ] || dir=$PWD/$dir ;;
esac
cd "$(dirname "$0")/.."
if [ ! -f "$dir/index.html" ]; then
    echo "web-serve: $dir has no page yet: run tools/web-build.sh first" >&2
    exit 1
fi
command -v python3 >/dev/null || { echo "web-serve: needs python3 (Debian: python3)" >&2; exit 1; }
# Python's own file server, saying in one line what goes wrong (a port
# already taken, a request it cannot serve) instead of a traceback.
exec python3 - "$port" "$dir" <<'PY'
import functools
import http.server
import sys

port, folder = int(sys.argv[1]), sys.argv[2]


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        # A path no file can have (a NUL byte in it, say) is a bad request.
        try:
            return super().send_head()
        except (ValueError, OSError):
            self.send_error(400, "Bad request")
            return None


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        print(f"web-serve: a request from {client_address[0]} failed: {sys.exc_info()[1]!r}",
              file=sys.stderr)


try:
    server = Server(("127.0.0.1", port), functools.partial(Handler, directory=folder))
except OSError as e:
    print(f"web-serve: cannot serve on 127.0.0.1:{port}: {e.strerror or e}", file=sys.stderr)
    sys.exit(1)
print(f"quarn: open http://127.0.0.1:{port}/ (Ctrl-C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
