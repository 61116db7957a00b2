#!/usr/bin/env bash
# Fuzzes every routine that reads outside input: builds the targets of fuzz/ with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, then runs each for a fixed time,
# two at a time, from its seeds in fuzz/corpus/TARGET and what earlier runs here found.
#
#   tools/fuzz.sh                    every target, 30 s each
#   tools/fuzz.sh TARGET [SECONDS]   one target
#   tools/fuzz.sh --list             the targets' names, one a line
#
# A crash, a sanitizer report, a failed check or an input that runs too long fails the run; the
# input is kept in build-fuzz/crashes/TARGET/ and the command that replays it is printed. Once the
# fault is mended, keep the input as fuzz/corpus/TARGET/regress-NAME: every run replays those
# first, each once, before it fuzzes.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH=30
JOBS="${FUZZ_JOBS:-2}"

# Every .cpp file of fuzz/ is one target, named after it (fuzz/CMakeLists.txt builds them so).
mapfile -t all_targets < <(find "$ROOT/fuzz" -maxdepth 1 -name '*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)

usage() {
  echo "usage: tools/fuzz.sh [--list | TARGET [SECONDS]]" >&2
  exit 2
}

targets=("${all_targets[@]}")
case "${1:-}" in
--list)
  printf '%s\n' "${all_targets[@]}"
  exit 0
  ;;
-*) usage ;;
"") ;;
*)
  [ $# -le 2 ] || usage
  printf '%s\n' "${all_targets[@]}" | grep -qx -- "$1" || {
    echo "no fuzz target named $1; tools/fuzz.sh --list names them" >&2
    exit 2
  }
  targets=("$1")
  if [ $# -eq 2 ]; then
    [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage
    SECONDS_EACH="$2"
  fi
  ;;
esac

# clang and its libFuzzer, with what the program's own build needs.
source "$ROOT/tools/install-packages.sh"
install_missing cmake make clang libclang-rt-14-dev qt6-base-dev libqscintilla2-qt6-dev fonts-liberation2 \
  fonts-liberation

# fuzz/CMakeLists.txt sets the optimisation; no build type adds its own.
CC=clang CXX=clang++ cmake -S "$ROOT/fuzz" -B "$BUILD" -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$BUILD" -j"$(nproc)" >/dev/null

# The targets make their own private configuration and runtime folders; these are for Qt's
# start before them. On a memory file system when there is one: the settings target writes its
# file for every input.
work_base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && work_base=/dev/shm
WORK="$(mktemp -d "$work_base/dravina-fuzz.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
mkdir -m 700 "$WORK/config" "$WORK/runtime"
export TMPDIR="$WORK" XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen
# Every report ends the run and leaves the input behind. Only fontconfig's and D-Bus's process-wide
# caches are taken for granted (tests/lsan.supp).
export ASAN_OPTIONS="abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
# Qt says which fonts lack OpenType tables once for every new text; that is not news.
export QT_LOGGING_RULES="qt.qpa.fonts.warning=false;qt.text.font.*=false"

# Runs one target; its log goes to $BUILD/logs/TARGET.log. Where Qt's widgets or its settings
# cache new entries for new text, a leak scan would follow nearly every input and slow the run
# tenfold: there, leaks are left to tools/test-sanitizers.sh.
run_target() {
  local target="$1" options=()
  local corpus="$BUILD/corpus/$target" crashes="$BUILD/crashes/$target" log="$BUILD/logs/$target.log"
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  case "$target" in
  line_info | settings_file) options+=(-detect_leaks=0) ;;
  esac
  [ -f "$ROOT/fuzz/$target.dict" ] && options+=("-dict=$ROOT/fuzz/$target.dict")
  local status=0
  local regress=()
  mapfile -t regress < <(find "$ROOT/fuzz/corpus/$target" -maxdepth 1 -name 'regress-*' | sort)
  if [ ${#regress[@]} -gt 0 ]; then
    timeout --kill-after=10 120 "$BUILD/fuzz/$target" -timeout=10 -rss_limit_mb=2560 "${options[@]}" \
      "${regress[@]}" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      {
        echo "---- $target failed (status $status) on an input it had failed on before:"
        tail -n 60 "$log"
      } >&2
      return 1
    fi
  fi
  # New inputs go to the first folder, the build's; the seeds are only read.
  timeout --kill-after=10 $((SECONDS_EACH + 120)) "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" \
    -timeout=10 -max_len=2048 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$crashes/" \
    "${options[@]}" "$corpus" "$ROOT/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  local runs rate cov
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)"
  if [ "$status" -eq 0 ]; then
    printf '%-14s ok      %9s runs  %6s/s  cov %s  (%d regression inputs)\n' "$target" "${runs:-?}" "${rate:-?}" \
      "${cov:-?}" "${#regress[@]}"
    return 0
  fi
  {
    echo "---- $target failed (status $status); the end of $log:"
    tail -n 60 "$log"
    local input
    input="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)"
    if [ -n "$input" ]; then
      echo "---- reproducer: $input"
      echo "---- replay it:  $BUILD/fuzz/$target $input"
    elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "---- $target did not end in time: the input it was running is not known"
    fi
  } >&2
  return 1
}

if [ ${#targets[@]} -eq 1 ]; then
  echo "Fuzzing ${targets[0]} for ${SECONDS_EACH} s"
else
  echo "Fuzzing ${#targets[@]} targets for ${SECONDS_EACH} s each, $JOBS at a time"
fi
failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: FAILED" >&2
  exit 1
fi
echo "fuzz: ok"
