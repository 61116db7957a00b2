#!/usr/bin/env bash
# Lists a big tree (a million files in 10,000 folders) and a deep narrow one (200 levels) with
# find, fd, bfs, the program's --elenco --sottocartelle and the program's window, and shows the
# floor under the window's start: a bare Qt window, the program on an empty folder, on 100,000
# and on a million files in one folder (beside `ls -1`). Each figure is the median of 5 runs, the
# commands alternating so that all meet the same machine, on a warm cache (one run of each
# first, not counted). Peak RSS: wait4's, or for a window its own at its final caption.
# Usage: bench/tree-bench.sh [--tree | --floor]   (both tables when neither is given)
# The folders are made once and kept in $TREE_BENCH_DIR (default /tmp/dravina-tree-bench, about
# 2.1 million inodes); BENCH_PROGRAM names another build of the program to time.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/install-packages.sh"
install_missing fd-find bfs
BUILD="${BUILD_DIR:-$ROOT/build}"
DATA="${TREE_BENCH_DIR:-/tmp/dravina-tree-bench}"
RUNS=5

tree=1 floor=1
case "${1:-}" in
--tree) floor=0 ;;
--floor) tree=0 ;;
"") ;;
*) echo "usage: $0 [--tree | --floor]" >&2; exit 2 ;;
esac

# The program is timed as last built (its build is not forced here, so that a tree in the middle
# of a change can still be timed against an earlier build named by BENCH_PROGRAM).
cmake --build "$BUILD" --target bench_run_timed bench_make_tree bench_bare_window -j2 >/dev/null
PROGRAM="${BENCH_PROGRAM:-$BUILD/dravina-files}"
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build it first" >&2; exit 1; }
RUN="$BUILD/bench/bench_run_timed"
BARE="$BUILD/bench/bench_bare_window"

# The folders, made once: a marker beside each says it was made whole.
mkdir -p "$DATA"
make_once() { # NAME ARGS...
  local name="$1"; shift
  [ -e "$DATA/.$name.done" ] && return 0
  echo "making $DATA/$name ..." >&2
  rm -rf "${DATA:?}/$name"
  "$BUILD/bench/bench_make_tree" "$1" "$DATA/$name" "${@:2}"
  touch "$DATA/.$name.done"
}
mkdir -p "$DATA/empty"
[ $tree = 1 ] && { make_once wide wide; make_once deep deep; }
[ $floor = 1 ] && { make_once flat100k flat 100000; make_once flat1m flat 1000000; }

# The windows go to an X server of their own.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
SCRATCH="$(mktemp -d)"
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$SCRATCH"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
mkdir -m 700 "$SCRATCH/runtime"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$SCRATCH/runtime"
unset WAYLAND_DISPLAY

# A configuration of its own for each start: with SUB=1 the sub-folders are listed too (the key
# in the group of the four check boxes, written as QSettings writes it).
fresh_config() { # SUB
  rm -rf "$SCRATCH/config"
  mkdir -p "$SCRATCH/config/Dravina Files"
  if [ "$1" = 1 ]; then
    printf '[Settaggio]\nIncludi%%20le%%20sottocartelle=1\n' >"$SCRATCH/config/Dravina Files/Dravina Files.ini"
  fi
}

# One run of a labelled command: "SECONDS PEAK_KB STATUS".
run_one() { # LABEL FOLDER
  local folder="$2"
  case "$1" in
  find) "$RUN" find "$folder" -type f -printf '%P\n' ;;
  fd) "$RUN" fdfind -u -t f . "$folder" ;;
  bfs) "$RUN" bfs "$folder" -type f ;;
  ls) "$RUN" ls -1 "$folder" ;;
  elenco) fresh_config 0; XDG_CONFIG_HOME="$SCRATCH/config" "$RUN" "$PROGRAM" --elenco --sottocartelle "$folder" ;;
  window) fresh_config 0; XDG_CONFIG_HOME="$SCRATCH/config" DRAVINA_FILES_REPORT_LISTED=1 \
    "$RUN" --listed "$PROGRAM" "$folder" 2>>"$SCRATCH/stderr" ;;
  window-sub) fresh_config 1; XDG_CONFIG_HOME="$SCRATCH/config" DRAVINA_FILES_REPORT_LISTED=1 \
    "$RUN" --listed "$PROGRAM" "${WINDOW_SUB_ARGS[@]}" "$folder" 2>>"$SCRATCH/stderr" ;;
  bare) "$RUN" --listed "$BARE" 2>>"$SCRATCH/stderr" ;;
  esac
}

# How many lines a command prints (the untimed warm-up run): the same tree gives the same count.
lines_of() { # LABEL FOLDER
  local folder="$2"
  case "$1" in
  find) find "$folder" -type f -printf '%P\n' | wc -l ;;
  fd) fdfind -u -t f . "$folder" | wc -l ;;
  bfs) bfs "$folder" -type f | wc -l ;;
  ls) ls -1 "$folder" | wc -l ;;
  elenco) fresh_config 0; XDG_CONFIG_HOME="$SCRATCH/config" "$PROGRAM" --elenco --sottocartelle "$folder" | wc -l ;;
  *) run_one "$@" >/dev/null; echo - ;;
  esac
}

# Whether the program has its --elenco mode yet: a program without it ends with a usage error.
has_elenco() {
  XDG_CONFIG_HOME="$SCRATCH/config" env -u DISPLAY timeout 20 "$PROGRAM" --elenco --sottocartelle "$DATA/empty" \
    >/dev/null 2>&1
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "nan") }'; }

# Times the LABEL:FOLDER jobs, alternating, and leaves "seconds peakMB lines" of each in RESULT.
declare -A RESULT
measure() { # LABEL:FOLDER...
  local job label folder i
  declare -A times peaks lines
  for job in "$@"; do
    label="${job%%:*}" folder="${job#*:}"
    lines[$job]="$(lines_of "$label" "$folder")"
  done
  for ((i = 0; i < RUNS; i++)); do
    for job in "$@"; do
      label="${job%%:*}" folder="${job#*:}"
      read -r s kb rc < <(run_one "$label" "$folder")
      [ "$rc" = 0 ] || echo "warning: $label on $folder ended with status $rc" >&2
      times[$job]+="$s"$'\n' peaks[$job]+="$kb"$'\n'
    done
  done
  for job in "$@"; do
    RESULT[$job]="$(printf '%s' "${times[$job]}" | median) $(printf '%s' "${peaks[$job]}" | median) ${lines[$job]}"
  done
}

# Other work on the machine skews every figure: the load is shown with the tables.
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# A window that lists a million names holds far more than an empty one: below this peak, it did
# not list the sub-folders.
TREE_LISTED_KB=$((100 * 1024))
WINDOW_SUB_ARGS=()
window_sub_note=""
if [ $tree = 1 ]; then
  # The setting in the INI is what the window is to follow; a program that does not take it yet is
  # started with --sottocartelle instead, and that is said under the table.
  read -r _ kb _ < <(run_one window-sub "$DATA/wide")
  if [ "$kb" -lt $TREE_LISTED_KB ]; then
    WINDOW_SUB_ARGS=(--sottocartelle)
    read -r _ kb _ < <(run_one window-sub "$DATA/wide")
    if [ "$kb" -lt $TREE_LISTED_KB ]; then
      WINDOW_SUB_ARGS=()
      window_sub_note="the window listed the top folder alone (neither the INI key \"Includi le sottocartelle\" nor --sottocartelle was taken)"
    else
      window_sub_note="the INI key \"Includi le sottocartelle\" was not taken at the start: the window row is \"dravina-files --sottocartelle DIR\""
    fi
  fi
fi

if [ $tree = 1 ]; then
  elenco=elenco
  has_elenco || elenco=""
  for t in wide deep; do
    jobs=("find:$DATA/$t" "fd:$DATA/$t" "bfs:$DATA/$t")
    [ -n "$elenco" ] && jobs+=("elenco:$DATA/$t")
    jobs+=("window-sub:$DATA/$t")
    measure "${jobs[@]}"
  done
  echo
  echo "Trees: wide = 1,000,000 files in 100 x 100 folders; deep = 200 nested folders, 5 files each."
  echo "Median of $RUNS runs, warm cache, alternating; peak RSS of the process. fd uses every core ($(nproc))."
  printf '%-52s %-5s %9s %8s %7s %9s\n' command tree seconds peakMB "/find" lines
  for t in wide deep; do
    read -r fs _ _ <<<"${RESULT[find:$DATA/$t]}"
    for label in find fd bfs elenco window-sub; do
      case $label in
      find) cmd="find DIR -type f -printf '%P\\n'" ;;
      fd) cmd="fdfind -u -t f . DIR" ;;
      bfs) cmd="bfs DIR -type f" ;;
      elenco) cmd="dravina-files --elenco --sottocartelle DIR" ;;
      window-sub) cmd="dravina-files DIR (window, sub-folders, to caption)" ;;
      esac
      if [ -z "${RESULT[$label:$DATA/$t]:-}" ]; then
        printf '%-52s %-5s %9s %8s %7s %9s\n' "$cmd" "$t" n/a n/a n/a n/a
        continue
      fi
      read -r s kb n <<<"${RESULT[$label:$DATA/$t]}"
      CMD="$cmd" awk -v t="$t" -v s="$s" -v kb="$kb" -v f="$fs" -v n="$n" \
        'BEGIN { printf "%-52s %-5s %9.3f %8.1f %7.2f %9s\n", ENVIRON["CMD"], t, s, kb / 1024, s / f, n }'
    done
  done
  [ -z "$window_sub_note" ] || echo "note: $window_sub_note."
fi

if [ $floor = 1 ]; then
  measure "bare:-" "window:$DATA/empty" "ls:$DATA/flat100k" "window:$DATA/flat100k" "ls:$DATA/flat1m" \
    "window:$DATA/flat1m"
  read -r bare _ _ <<<"${RESULT[bare:-]}"
  echo
  echo "Floor: from the start to the final caption (a window) or to the end (ls -1, locale ${LC_ALL:-${LANG:-C}})."
  echo "Median of $RUNS runs, warm cache, alternating; names like File_0000001_MixedCase.ext."
  printf '%-40s %9s %8s %7s %9s\n' command ms peakMB "/ls" "-bare ms"
  for row in "bare:-:bare Qt window (bench_bare_window)" \
    "window:$DATA/empty:dravina-files, empty folder" \
    "ls:$DATA/flat100k:ls -1, 100,000 files" "window:$DATA/flat100k:dravina-files, 100,000 files" \
    "ls:$DATA/flat1m:ls -1, 1,000,000 files" "window:$DATA/flat1m:dravina-files, 1,000,000 files"; do
    job="${row%:*}" name="${row##*:}"
    read -r s kb _ <<<"${RESULT[$job]}"
    ratio=-
    case $job in window:*flat*) read -r l _ _ <<<"${RESULT[ls:${job#window:}]}"; ratio=$(awk -v s="$s" -v l="$l" 'BEGIN { printf "%.2f", s / l }') ;; esac
    above=-
    case $job in window:*) above=$(awk -v s="$s" -v b="$bare" 'BEGIN { printf "%.1f", (s - b) * 1000 }') ;; esac
    awk -v c="$name" -v s="$s" -v kb="$kb" -v r="$ratio" -v a="$above" \
      'BEGIN { printf "%-40s %9.1f %8.1f %7s %9s\n", c, s * 1000, kb / 1024, r, a }'
  done
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -s "$SCRATCH/stderr" ]; then
  echo
  echo "the windows said on standard error (first lines):"
  sort "$SCRATCH/stderr" | uniq -c | sort -rn | head -5
fi
