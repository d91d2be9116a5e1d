#!/usr/bin/env bash
# The system (src/) must never allocate or throw: its static libraries may
# not reference the allocator, operator new/delete or the exception runtime,
# and the game model may not read the clock.
#   tools/check-no-alloc.sh [BUILD_DIR]
# With no BUILD_DIR it configures its own debug build in build/no-alloc (the
# unoptimised code keeps every call the source makes). NM picks another nm,
# e.g. NM=arm-linux-gnueabi-nm for a cross build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/no-alloc}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DQUARN_TESTS=OFF -DQUARN_SDL=OFF -DQUARN_BENCH=OFF >/dev/null
fi
targets=(quarn_game)
if cmake --build "$build" --target help | grep -q '^quarn_system:'; then
    targets+=(quarn_system)
fi
cmake --build "$build" --target "${targets[@]}" >/dev/null

nm_tool=${NM:-nm}
forbidden='^(malloc|calloc|realloc|free|aligned_alloc|posix_memalign|memalign|valloc|strdup|strndup|operator new|operator delete|__cxa_throw|__cxa_allocate_exception|__cxa_begin_catch|__cxa_rethrow|__gxx_personality_v0|_Unwind_Resume)\b'
status=0

check() {  # library, extra pattern
    local lib=$1 extra=${2:-}
    if [ ! -f "$lib" ]; then
        echo "check-no-alloc: $lib not built" >&2
        status=1
        return
    fi
    local pattern=$forbidden
    [ -n "$extra" ] && pattern="$pattern|$extra"
    # Undefined symbols only: what the library asks of the outside world.
    local hits
    hits=$("$nm_tool" -C --undefined-only "$lib" | sed -n 's/^ *U //p' | grep -E "$pattern" | sort -u || true)
    if [ -n "$hits" ]; then
        echo "check-no-alloc: $lib references:" >&2
        echo "$hits" | sed 's/^/  /' >&2
        status=1
    else
        echo "check-no-alloc: $lib clean"
    fi
}

lib_of() { find "$build" -name "lib$1.a" -print -quit; }
check "$(lib_of quarn_game)" '^(time|clock|gettimeofday|clock_gettime)\b'
if [ ${#targets[@]} -gt 1 ]; then
    check "$(lib_of quarn_system)"
else
    echo "check-no-alloc: quarn_system has no sources yet; skipped"
fi
exit $status
