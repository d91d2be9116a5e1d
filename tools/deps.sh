# Sourced by the play and test commands: makes sure Debian packages exist,
# and answers for the commands that take no argument.
# As root it installs what is missing with apt-get; otherwise it prints the
# one command to run and stops.

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case ${1:-} in
        -h | --help | "")
            echo "usage: . tools/deps.sh   (sourced by the other tools; runs nothing itself)"
            echo "Defines quarn_need_packages PACKAGE..., quarn_no_arguments and the package lists."
            exit 0
            ;;
        *)
            echo "deps: unknown argument '$1'" >&2
            echo "usage: . tools/deps.sh   (sourced by the other tools; runs nothing itself)" >&2
            exit 2
            ;;
    esac
fi

# For the commands that take no argument, after their usage function: --help
# prints the usage, any other word is refused with exit 2.
quarn_no_arguments() {
    local name=$1
    shift
    case ${1:-} in
        -h | --help) usage; exit 0 ;;
        "") ;;
        *) echo "$name: unknown argument '$1'" >&2; usage | sed -n 1p >&2; exit 2 ;;
    esac
}

quarn_need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        # Node.js from NodeSource brings its own npm (its nodejs package
        # provides it), which Debian's npm package would conflict with.
        if [ "$p" = npm ] &&
            dpkg-query -W -f='${Provides}' nodejs 2>/dev/null | grep -qE '(^|, )npm( |,|$)'; then
            continue
        fi
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "quarn: installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || return 1
        apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
    else
        echo "quarn: missing Debian packages. Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

# What every build needs: compiler, CMake, and the stand-in's header-only
# stb (fonts and PNG) with the font files it draws with.
QUARN_BUILD_PACKAGES=(cmake ninja-build g++ libstb-dev fonts-liberation2 fonts-dejavu-core)

# What the page for a web browser needs to build (tools/web-build.sh) and
# what its tests in a headless browser need (ctest label "web").
# pyftsubset, which cuts the fonts, is the fonttools package's program;
# acorn, which cuts the comments out of the page's scripts, node-acorn's.
QUARN_WEB_BUILD_PACKAGES=(cmake ninja-build emscripten nodejs node-acorn libstb-dev fonts-liberation2
                          fonttools fonts-dejavu-core)
QUARN_WEB_TEST_PACKAGES=("${QUARN_WEB_BUILD_PACKAGES[@]}" chromium python3 npm)

# What tools/release.sh needs beyond the reader build: the commit's date and
# the zip (its tests clone the repository with git and unpack the zip).
QUARN_RELEASE_PACKAGES=(zip unzip git)

# Everything tools/test.sh checks, asked for at once so that a user who is
# not root gets one apt-get line: tests and benchmarks, the window test, the
# end-to-end runner, the ARM cross build, the fuzzers, the web page and its
# browser tests, the release zip built from clones; make for the build with
# CMake's default generator.
QUARN_TEST_PACKAGES=("${QUARN_BUILD_PACKAGES[@]}" make libgtest-dev libgmock-dev googletest
                     libbenchmark-dev libsdl2-dev xvfb xdotool python3 valgrind
                     g++-arm-linux-gnueabi binutils-arm-linux-gnueabi qemu-user clang libclang-rt-14-dev
                     "${QUARN_WEB_TEST_PACKAGES[@]}"
                     "${QUARN_RELEASE_PACKAGES[@]}")
