#!/usr/bin/env bash
# Writes, or checks, the tables of docs/performance.md that do not depend on
# the machine: each is what its command prints (see usage).
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/perf-doc.sh [--check]
Runs the commands behind the machine-independent tables of
docs/performance.md and writes their output into the doc, between the
lines <!-- from: COMMAND --> and <!-- end -->:
  bash tools/instructions.sh                       instructions per action
  build/bench/bench/quarn-eink-traffic --games 25  e-ink traffic
  bash tools/memory.sh                             records, sizes, heap check
  arm-linux-gnueabi-size build/reader/quarn.app    the reader's file
  wc -c build/web/...                              the page's files (when
                                                   build/web exists)
Builds build/bench and the reader's quarn.app first. With --check it
writes nothing and fails (exit 1), showing the difference, when the doc
differs from what the commands print; instruction counts may differ by 3 %
(glibc picks its string functions by the processor).
USAGE
}
check=0
case ${1:-} in
    -h | --help) usage; exit 0 ;;
    --check) check=1 ;;
    "") ;;
    *) echo "perf-doc: unknown argument '$1'" >&2; usage | sed -n 1p >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "perf-doc: one argument at most" >&2; usage | sed -n 1p >&2; exit 2; }

cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libbenchmark-dev valgrind binutils python3 \
    g++-arm-linux-gnueabi binutils-arm-linux-gnueabi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
log=$out/build.log
quiet() {  # quiet COMMAND...: its output only when it fails
    "$@" >"$log" 2>&1 || { echo "perf-doc: '$*' failed:" >&2; tail -n 40 "$log" >&2; exit 1; }
}
# A folder already configured is left to its build step, which configures
# again when a CMake file changed.
for preset in bench reader; do
    [ -f "build/$preset/build.ninja" ] || quiet cmake --preset "$preset"
done
quiet cmake --build --preset bench --target quarn-eink-traffic
quiet cmake --build --preset reader --target quarn_app

# One file per block, named by the block's command as the doc writes it.
run() {  # run FILE COMMAND...
    local file=$1
    shift
    "$@" >"$out/$file" 2>"$log" || { echo "perf-doc: '$*' failed:" >&2; tail -n 40 "$log" >&2; exit 1; }
}
run instructions bash tools/instructions.sh
run traffic build/bench/bench/quarn-eink-traffic --games 25
run memory bash tools/memory.sh
run reader arm-linux-gnueabi-size build/reader/quarn.app
page=(build/web/index.html build/web/page/*.js build/web/quarn.js build/web/quarn.wasm)
if [ -f build/web/quarn.wasm ]; then
    run page wc -c "${page[@]}"
    run page-more wc -c build/web/quarn-sim.js build/web/quarn-sim.wasm build/web/fonts/*.ttf
fi

python3 - "$check" "$out" docs/performance.md <<'PY'
import difflib, re, sys

check, out, doc_path = sys.argv[1] == "1", sys.argv[2], sys.argv[3]
blocks = {
    "bash tools/instructions.sh": ("instructions", 0.03),
    "build/bench/bench/quarn-eink-traffic --games 25": ("traffic", 0),
    "bash tools/memory.sh": ("memory", 0),
    "arm-linux-gnueabi-size build/reader/quarn.app": ("reader", 0),
    "wc -c build/web/index.html build/web/page/*.js build/web/quarn.js build/web/quarn.wasm": ("page", 0),
    "wc -c build/web/quarn-sim.js build/web/quarn-sim.wasm build/web/fonts/*.ttf": ("page-more", 0),
}


def markdown(text):
    """A command's output as Markdown: its tables kept, '== title' lines
    bold, and its other lines as they are, broken where it broke them."""
    lines = []
    for line in text.rstrip("\n").split("\n"):
        kind = "table" if line.startswith("|") else "blank" if line == "" else "text"
        last = lines[-1] if lines else ""
        if kind == "blank":
            if last != "":
                lines.append("")
            continue
        if line.startswith("== "):
            if last != "":
                lines.append("")
            lines += ["**" + line[3:] + "**", ""]
            continue
        # A table and the text around it need an empty line between them.
        if last != "" and (kind == "table") != last.startswith("|"):
            lines.append("")
        elif kind == "text" and last != "" and not last.startswith("**"):
            lines[-1] += "\\"
        lines.append(line)
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def code(text):
    return ["```"] + text.rstrip("\n").split("\n") + ["```"]


number = re.compile(r"-?\d+(?:\.\d+)?")


def close(want, have, tolerance):
    """The same lines, numbers within the tolerance."""
    if len(want) != len(have):
        return False
    for a, b in zip(want, have):
        if number.sub("#", a) != number.sub("#", b):
            return False
        for x, y in zip(number.findall(a), number.findall(b)):
            fx, fy = float(x), float(y)
            step = 10 ** -len(x.split(".")[1]) if "." in x else 1
            if abs(fx - fy) > max(tolerance * abs(fy), step):
                return False
    return True


doc = open(doc_path, encoding="utf-8").read().split("\n")
start = re.compile(r"^<!-- from: `(.*)` -->$")
result, stale, seen, i = [], [], set(), 0
while i < len(doc):
    m = start.match(doc[i])
    result.append(doc[i])
    i += 1
    if not m:
        continue
    command = m.group(1)
    if command not in blocks:
        sys.exit(f"perf-doc: {doc_path}: no command '{command}' is known")
    j = i
    while j < len(doc) and doc[j] != "<!-- end -->":
        j += 1
    if j == len(doc):
        sys.exit(f"perf-doc: {doc_path}: the block of '{command}' has no <!-- end -->")
    name, tolerance = blocks[command]
    seen.add(command)
    try:
        text = open(f"{out}/{name}", encoding="utf-8").read()
    except FileNotFoundError:
        # The page's files only when the web build exists.
        result += doc[i:j]
        i = j
        continue
    fresh = code(text) if command.startswith(("wc ", "arm-")) else markdown(text)
    old = doc[i:j]
    # Within the tolerance the doc stays as it is, so that writing it again
    # does not churn.
    if old != fresh and not (tolerance and close(old, fresh, tolerance)):
        stale.append(command)
        sys.stdout.writelines(difflib.unified_diff(
            [l + "\n" for l in old], [l + "\n" for l in fresh],
            f"{doc_path}: {command}", f"what it prints now"))
        result += old if check else fresh
    else:
        result += old
    i = j
missing = [c for c in blocks if c not in seen]
if missing:
    sys.exit(f"perf-doc: {doc_path} has no block for: {', '.join(missing)}")
if check:
    if stale:
        print(f"perf-doc: {doc_path} is stale; bash tools/perf-doc.sh writes it again")
        sys.exit(1)
    print(f"perf-doc: {doc_path} holds what its commands print")
else:
    open(doc_path, "w", encoding="utf-8").write("\n".join(result))
    print(f"perf-doc: {doc_path}: {len(stale)} blocks written again")
PY
