#!/usr/bin/env bash
# tools/web-serve.sh says in one line what goes wrong: a port another
# program holds, a request no file can answer (a NUL in its path); no
# traceback, and the server goes on serving.
#   web_serve_test.sh WEB_SERVE_SH
set -u
serve=$1
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
echo '<canvas id="panel"></canvas>' >"$tmp/index.html"

# A port of the system's choosing, held open by a listener of our own.
python3 -c '
import signal, socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
signal.pause()
' >"$tmp/port" 2>/dev/null </dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(cat "$tmp/port")
[ -n "$port" ] || { echo "FAIL: no port to hold"; exit 1; }

bash "$serve" --dir "$tmp" "$port" >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -ne 0 ] || fail "a taken port: exit 0"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "a taken port: not one line: $(cat "$tmp/err")"
grep -q "^web-serve: cannot serve on 127.0.0.1:$port: " "$tmp/err" ||
    fail "a taken port: $(cat "$tmp/err")"
! grep -q 'http://' "$tmp/out" || fail "a taken port: an address to open was given: $(cat "$tmp/out")"
kill "${pids[0]}" 2>/dev/null
wait "${pids[0]}" 2>/dev/null
pids=()

# The same port, free now: a NUL in a path is a bad request, and the page
# is still served after it.
bash "$serve" --dir "$tmp" "$port" >"$tmp/out" 2>"$tmp/err" &
pids+=($!)
for _ in $(seq 100); do grep -q 'http://' "$tmp/out" && break; sleep 0.1; done
grep -q "^quarn: open http://127.0.0.1:$port/" "$tmp/out" || fail "not served: $(cat "$tmp/err")"
python3 - "$port" >"$tmp/answers" <<'PY' || fail "requests: $(cat "$tmp/answers")"
import socket, sys
port = int(sys.argv[1])
for req in (b"GET /a\x00b HTTP/1.0\r\n\r\n", b"GET /%00 HTTP/1.0\r\n\r\n", b"GET / HTTP/1.0\r\n\r\n"):
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(req)
        answer = b""
        while chunk := s.recv(4096):
            answer += chunk
    print(answer.split(b"\r\n")[0].decode(), "panel" if b'id="panel"' in answer else "")
PY
expected=$'HTTP/1.0 400 Bad request \nHTTP/1.0 400 Bad request \nHTTP/1.0 200 OK panel'
[ "$(cat "$tmp/answers")" = "$expected" ] || fail "answers: $(cat "$tmp/answers")"
! grep -q Traceback "$tmp/err" || fail "a traceback: $(cat "$tmp/err")"

[ "$failed" -eq 0 ] && echo "web-serve: all checks passed"
exit "$failed"
