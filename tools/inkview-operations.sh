#!/usr/bin/env bash
# Prints the InkView operations that src/platform/ declares, one a line:
# the names of the functions its headers declare in InkView's own style
# (capitalised, as FillArea). The reader build makes its link-only
# libinkview.so from this list and the binary check allows just these.
#   tools/inkview-operations.sh [PLATFORM_DIR]   (default src/platform)
set -euo pipefail
dir=${1:-"$(dirname "$0")/../src/platform"}
sed -nE '/^[[:space:]]*(typedef|#|\/\/)/d
         s/^[A-Za-z_][A-Za-z0-9_ *]*[ *]([A-Z][A-Za-z0-9]*)\(.*/\1/p' "$dir"/*.h | sort -u
