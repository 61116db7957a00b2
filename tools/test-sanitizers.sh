#!/usr/bin/env bash
# Builds Dravina Files with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs
# the whole test suite headless with leak detection on. Only the process-wide caches of fontconfig
# and D-Bus are suppressed (tests/lsan.supp; none inside Qt); every other leak, bad access or
# undefined behaviour fails its test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SAN_BUILD="${SANITIZER_BUILD_DIR:-$ROOT/build-asan}"
SAN_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer"

configure() {
  cmake -S "$ROOT" -B "$SAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVINA_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=$SAN_FLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$SAN_FLAGS" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$SAN_FLAGS" >/dev/null
}

# setup.sh installs the missing packages, then configures and builds in BUILD_DIR. Configured
# first here, its configure keeps the sanitizer cache; where cmake itself is missing, the flags
# reach its first configure through CXXFLAGS and LDFLAGS.
if command -v cmake >/dev/null; then
  configure
fi
export CXXFLAGS="$SAN_FLAGS" LDFLAGS="$SAN_FLAGS"
BUILD_DIR="$SAN_BUILD"
source "$ROOT/tools/setup.sh"
configure
cmake --build "$SAN_BUILD" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$SAN_BUILD" --output-on-failure -j2
