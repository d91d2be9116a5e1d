#!/usr/bin/env bash
# Serves the page that tools/web-build.sh wrote (build/web) on this machine
# only (127.0.0.1) and prints its address. Ctrl-C stops it.
# Only the folder's own files: no listings, no link out of it, and only to
# requests for 127.0.0.1 or localhost (a page elsewhere that rebinds its name
# to 127.0.0.1 gets nothing); a connection that does not finish its request
# in time is closed.
set -euo pipefail

usage() {
    cat <<'USAGE'
usage: tools/web-serve.sh [--dir DIR] [--timeout SECONDS] [PORT]
  Serves build/web (or DIR) at http://127.0.0.1:PORT/ (PORT 1024-65535,
  default 8080), to requests for 127.0.0.1 or localhost only. The files of
  DIR alone: no folder listings, no links out of it. A connection that sends
  no whole request within SECONDS (1-3600, default 10) is closed.
USAGE
}

port=
dir=build/web
timeout=10
while [ $# -gt 0 ]; do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --dir)
            [ $# -ge 2 ] && [ -n "$2" ] || { echo "web-serve: --dir needs a folder" >&2; exit 2; }
            dir=$2; shift 2 ;;
        --dir=?*) dir=${1#--dir=}; shift ;;
        --timeout)
            [ $# -ge 2 ] || { echo "web-serve: --timeout needs a number of seconds" >&2; exit 2; }
            timeout=$2; shift 2 ;;
        --timeout=*) timeout=${1#--timeout=}; shift ;;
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
if ! [[ "$timeout" =~ ^[0-9]{1,4}$ ]] || [ "$((10#$timeout))" -lt 1 ] || [ "$((10#$timeout))" -gt 3600 ]; then
    echo "web-serve: --timeout '$timeout' is not a number of seconds from 1 to 3600" >&2
    exit 2
fi
timeout=$((10#$timeout))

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
exec python3 - "$port" "$dir" "$timeout" <<'PY'
import functools
import http.server
import os
import socket
import sys
import threading

port, folder, timeout = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
real_folder = os.path.realpath(folder)
hosts = {"127.0.0.1", "localhost", f"127.0.0.1:{port}", f"localhost:{port}"}


class Handler(http.server.SimpleHTTPRequestHandler):
    # Each read waits this long at most; the whole request line and headers
    # too (below), so that bytes sent one at a time hold nothing for long.
    timeout = timeout

    def handle_one_request(self):
        def cut():
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

        self.head_timer = threading.Timer(timeout, cut)
        self.head_timer.daemon = True
        self.head_timer.start()
        try:
            super().handle_one_request()
        finally:
            self.head_timer.cancel()

    def parse_request(self):
        ok = super().parse_request()
        self.head_timer.cancel()
        if not ok:
            return False
        # A browser always names the host it asked for; a page elsewhere
        # that got its name to lead here names its own.
        host = self.headers.get("Host")
        if host is not None and host.strip().lower() not in hosts:
            self.send_error(403, "This server answers only for 127.0.0.1 and localhost")
            return False
        return True

    def send_head(self):
        # A path no file can have (a NUL byte in it, say) is a bad request.
        try:
            path = self.translate_path(self.path)
            # What a folder's address serves is its index file.
            names = [path] + [os.path.join(path, i) for i in ("index.html", "index.htm")
                              if os.path.isdir(path)]
            for name in names:
                real = os.path.realpath(name)
                if os.path.lexists(name) and real != real_folder and \
                        not real.startswith(real_folder + os.sep):
                    self.send_error(404, "File not found")
                    return None
            return super().send_head()
        except (ValueError, OSError):
            self.send_error(400, "Bad request")
            return None

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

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
