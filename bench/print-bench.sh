#!/usr/bin/env bash
# Builds and runs the print benchmark, with GNU enscript beside it (installed here when missing:
# the program itself never needs it).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/install-packages.sh"
install_missing enscript
BUILD="${BUILD_DIR:-$ROOT/build}"
cmake --build "$BUILD" --target bench_print -j2
"$BUILD/bench/bench_print" "$@"
