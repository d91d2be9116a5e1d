#!/usr/bin/env bash
# Checks that a reader binary loads on old and new firmware (see usage).
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/check-reader-binary.sh [FILE]     (default build/reader/quarn.app)
Checks that a reader binary loads on old and new firmware: 32-bit ARM
soft-float EABI with no VFP or NEON attributes, a SysV hash table (DT_HASH),
no glibc symbol version newer than GLIBC_2.4, a stack that is not
executable, no text relocations, NEEDED exactly libinkview.so and libc.so.6,
and no unversioned import other than the InkView operations
(cmake/inkview_operations.cmake). Prints what it found; each broken rule
gives a "FAIL:" line and exit 1; exit 2 when FILE is not there.
USAGE
}
case ${1:-} in
    -h | --help) usage; exit 0 ;;
    -*) echo "check-reader-binary: unknown option '$1'" >&2; usage | sed -n 1p >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
    echo "check-reader-binary: one FILE at most" >&2; usage | sed -n 1p >&2; exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
file=${1:-"$repo/build/reader/quarn.app"}
[ -f "$file" ] || { echo "check-reader-binary: no file $file" >&2; exit 2; }

readelf=arm-linux-gnueabi-readelf
command -v "$readelf" >/dev/null || readelf=readelf
floor=GLIBC_2.4
failed=0
fail() { echo "FAIL: $*"; failed=1; }
words() { paste -sd' ' -; }

header=$("$readelf" -hW "$file" 2>/dev/null) || {
    echo "FAIL: $file is not an ELF file"
    exit 1
}
field() { sed -n "s/^ *$1: *//p" <<<"$header"; }
class=$(field Class) machine=$(field Machine) flags=$(field Flags)
dynamic=$("$readelf" -dW "$file")
segments=$("$readelf" -lW "$file")
symbols=$("$readelf" --dyn-syms -W "$file")
versions=$("$readelf" -VW "$file")
sections=$("$readelf" -SW "$file")

echo "file:         $file"
size=$(stat -c %s "$file")
echo "size:         $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1024 }') KiB)"
grep -q ' \.symtab ' <<<"$sections" && stripped=no || stripped=yes
echo "stripped:     $stripped"
attributes=$("$readelf" -A "$file" 2>/dev/null || true)
cpu=$(sed -n 's/^ *Tag_CPU_arch: *//p' <<<"$attributes")
echo "architecture: $class $machine${cpu:+ $cpu}, ${flags#*, }"
if [ "$class" != ELF32 ] || [ "$machine" != ARM ] ||
    ! grep -q 'Version5 EABI' <<<"$flags" || ! grep -q 'soft-float' <<<"$flags"; then
    fail "not a 32-bit ARM soft-float EABI binary"
fi

# Old cores have no floating-point unit: a file built for one (VFP, NEON)
# dies on them with an illegal instruction, whatever its header's flags say.
fpu=$(grep -E '^ *Tag_(FP_arch|VFP_arch|Advanced_SIMD_arch|ABI_VFP_args|ABI_HardFP_use|MVE_arch):' \
    <<<"$attributes" | sed -E 's/^ *Tag_//; s/: */ /' | words || true)
echo "fpu:          ${fpu:-none (software floating point)}"
[ -z "$fpu" ] || fail "asks for a floating-point unit (VFP/NEON attributes): $fpu"

# glibc 2.4's loader reads only the SysV hash table; with DT_GNU_HASH alone
# it dies (SIGFPE) before main.
hashes=$(grep -oE '\((GNU_)?HASH\)' <<<"$dynamic" | sed 's/(GNU_HASH)/GNU/; s/(HASH)/SysV/' |
    sort | words || true)
echo "hash tables:  ${hashes:-none}"
grep -qw SysV <<<"$hashes" || fail "no SysV hash table (DT_HASH), which old loaders need"

needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | sort | words)
echo "needed:       ${needed:-none}"
[ "$needed" = "libc.so.6 libinkview.so" ] ||
    fail "needs ${needed:-nothing}; only libinkview.so and libc.so.6 are allowed"

# Every version the binary asks of any library, highest glibc first.
wanted=$(sed -n 's/.*Name: \([^ ]*\).*/\1/p' <<<"$versions" | sort -uV)
glibc=$(grep '^GLIBC_[0-9]' <<<"$wanted" | sort -V | tail -n 1 || true)
echo "glibc floor:  ${glibc:-none} (the highest version it asks for)"
if [ -n "$glibc" ] && [ "$(printf '%s\n%s\n' "$glibc" "$floor" | sort -V | tail -n 1)" != "$floor" ]; then
    fail "needs $glibc (newer than $floor):" \
        $(grep -o '[^ ]*@'"$glibc"'\b' <<<"$symbols" | sort -u)
fi
others=$(grep -v '^GLIBC_[0-9]' <<<"$wanted" || true)
[ -z "$others" ] || fail "needs other symbol versions: $(words <<<"$others")"

stack=$(awk '$1 == "GNU_STACK" { print $7 }' <<<"$segments")
echo "stack:        ${stack:-no GNU_STACK (executable)}"
[ "$stack" = RW ] || fail "the stack must be RW, not ${stack:-executable by default}"

if grep -qE '\(TEXTREL\)|FLAGS.*TEXTREL' <<<"$dynamic"; then
    echo "text relocs:  yes"
    fail "has text relocations"
else
    echo "text relocs:  none"
fi

# Undefined dynamic symbols: versioned ones come from the C library; the
# rest must be InkView's.
imports=$(awk '$7 == "UND" && $8 != "" { print $8 }' <<<"$symbols" | sort -u)
operations=$(cmake -P "$repo/cmake/inkview_operations.cmake")
inkview=$(grep -v '@' <<<"$imports" | grep -Fxf <(echo "$operations") || true)
unknown=$(grep -v '@' <<<"$imports" | grep -vFxf <(echo "$operations") || true)
libc=$(grep '@' <<<"$imports" || true)
echo "inkview:      $(grep -c . <<<"$inkview" || true) imports: $(words <<<"$inkview")"
echo "versioned:    $(grep -c . <<<"$libc" || true) imports: $(words <<<"$libc")"
[ -z "$unknown" ] || fail "imports without a version that InkView does not offer: $(words <<<"$unknown")"

if [ "$failed" -ne 0 ]; then
    echo "check-reader-binary: $file would not load on every reader"
    exit 1
fi
echo "check-reader-binary: ok"
