#!/usr/bin/env bash
# Where the program's fixed start goes, step by step, on an empty folder under Xvfb: a private copy
# of the sources (the work tree's, or with --head the last commit's) gets a mark after each step of
# main() and of the window's constructor (startup_marks.py), is built beside it, and is started
# 15 times alternating with the bare Qt window. Each step: the median of its end since the start,
# of its own length, and the RSS at its end. Then what the program loads that the bare window does
# not, and the dynamic loader's own figures.
# Usage: bench/startup-profile.sh [--head]
# The copy and its build stay in $STARTUP_PROFILE_DIR (default /tmp/dravina-startup-profile), so
# that a second run only builds what changed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
WORK="${STARTUP_PROFILE_DIR:-/tmp/dravina-startup-profile}"
RUNS=15

# The copy is made aside, then only the files whose content changed are written over the last one,
# so that the build redoes only what changed.
rm -rf "$WORK/stage"
mkdir -p "$WORK/stage" "$WORK/tree"
if [ "${1:-}" = --head ]; then
  git -C "$ROOT" archive HEAD | tar -x -C "$WORK/stage"
else
  (cd "$ROOT" && git ls-files -co --exclude-standard -z | tar --null -T - -c) | tar -x -C "$WORK/stage"
fi
cp "$ROOT/bench/startup_mark.h" "$WORK/stage/src/"
python3 "$ROOT/bench/startup_marks.py" "$WORK/stage"
(cd "$WORK/stage" && find . -type f -print0) | while IFS= read -r -d '' f; do
  if ! cmp -s "$WORK/stage/$f" "$WORK/tree/$f"; then
    mkdir -p "$(dirname "$WORK/tree/$f")"
    cp "$WORK/stage/$f" "$WORK/tree/$f"
  fi
done
(cd "$WORK/tree" && find . -type f -print0) | while IFS= read -r -d '' f; do
  [ -e "$WORK/stage/$f" ] || rm -f "$WORK/tree/$f"
done
rm -rf "$WORK/stage"
if [ ! -e "$WORK/build/CMakeCache.txt" ]; then
  cmake -S "$WORK/tree" -B "$WORK/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVINA_BUILD_TESTS=OFF \
    -DDRAVINA_BUILD_BENCH=OFF >/dev/null
fi
echo "building the marked copy in $WORK/build ..." >&2
cmake --build "$WORK/build" --target dravina-files -j2 >/dev/null
cmake --build "$BUILD" --target bench_bare_window bench_run_timed -j2 >/dev/null
PROGRAM="$WORK/build/dravina-files"
BARE="$BUILD/bench/bench_bare_window"

display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
SCRATCH="$(mktemp -d)"
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$SCRATCH"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
mkdir -m 700 "$SCRATCH/runtime"
mkdir "$SCRATCH/config" "$SCRATCH/empty"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$SCRATCH/runtime" XDG_CONFIG_HOME="$SCRATCH/config"
export DRAVINA_FILES_REPORT_LISTED=1 STARTUP_MARKS=1
unset WAYLAND_DISPLAY

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < RUNS; i++)); do
  "$BUILD/bench/bench_run_timed" --listed "$BARE" 2>"$SCRATCH/bare.$i" >/dev/null
  "$BUILD/bench/bench_run_timed" --listed "$PROGRAM" "$SCRATCH/empty" 2>"$SCRATCH/marks.$i" >/dev/null
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$SCRATCH" "$RUNS" <<'EOF'
import statistics, sys
scratch, runs = sys.argv[1], int(sys.argv[2])
for name, title in (("marks", "The program on an empty folder"), ("bare", "The bare window (bench_bare_window)")):
    steps, table = [], {}
    for i in range(runs):
        prev = 0.0
        for line in open(f"{scratch}/{name}.{i}"):
            if not line.startswith("T "):
                continue
            step, at, rss, peak = line[2:].rstrip("\n").split("\t")
            if step not in table:
                steps.append(step)
                table[step] = []
            table[step].append((float(at), float(at) - prev, int(rss) / 1024))
            prev = float(at)
    print(f"\n{title}, median of {runs} starts (ms since its start; RSS in MB at the step's end)")
    print(f"{'step':44} {'ends at':>8} {'takes':>7} {'RSS':>6} {'+RSS':>6}")
    last = 0.0
    for step in steps:
        at, took, rss = (statistics.median(x[k] for x in table[step]) for k in range(3))
        print(f"{step:44} {at:8.2f} {took:7.2f} {rss:6.1f} {rss - last:+6.1f}")
        last = rss
EOF
echo
echo "Libraries the program loads at its start that the bare window does not:"
comm -23 <(ldd "$PROGRAM" | awk '{ print $1 }' | sort) <(ldd "$BARE" | awk '{ print $1 }' | sort) | tr '\n' ' '
echo
echo
echo "Dynamic loader at the exec (LD_DEBUG=statistics), median of 5, in cycles: total, relocation"
for p in "$PROGRAM $SCRATCH/empty" "$BARE"; do
  for _ in 1 2 3 4 5; do
    # shellcheck disable=SC2086
    env -u STARTUP_MARKS LD_DEBUG=statistics $p 2>&1 >/dev/null | awk '/total startup time in dynamic loader/ { t = $(NF - 1) }
      /time needed for relocation/ { r = $(NF - 2) } END { print t, r }'
  done | sort -n | sed -n 3p | awk -v p="${p%% *}" '{ printf "  %-50s %10d %10d\n", p, $1, $2 }'
done
