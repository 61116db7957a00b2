#!/usr/bin/env bash
# The "Elenco" menu's long jobs on the million-file tree of tree-bench.sh, in one table:
#  - the totals per extension (--riepilogo) beside find printing every file's size;
#  - the CSV export (--csv, into a file) beside find printing path, size and time into a file;
#  - a saved listing of a million lines (--elenco's output, as "Salva l'elenco…" writes it)
#    compared with the folder, as "Confronta con un elenco salvato…" does (bench_compare), beside
#    the folder's own listing (--elenco); the same with a saved CSV, for information;
#  - the real window doing the three jobs (bench_reports_window, offscreen): from the click to the
#    result, and the longest its thread went unanswered meanwhile.
# Each command's figure is the median of 5 runs, the commands alternating so that all meet the
# same machine, on a warm cache (one run of each first, not counted); peak RSS from wait4. The
# window does each job 3 times, the jobs alternating, in one process started on the tree.
# Usage: bench/report-bench.sh   (about 2 minutes once the tree is made)
# The tree is made once and kept in $TREE_BENCH_DIR (default /tmp/dravina-tree-bench), shared
# with tree-bench.sh; BENCH_PROGRAM names another build of the program to time.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
DATA="${TREE_BENCH_DIR:-/tmp/dravina-tree-bench}"
RUNS=5
WINDOW_RUNS=3

# The program is timed as last built, as tree-bench.sh does; the tools are built here.
cmake --build "$BUILD" --target bench_run_timed bench_make_tree bench_compare bench_reports_window -j2 >/dev/null
PROGRAM="${BENCH_PROGRAM:-$BUILD/dravina-files}"
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build it first" >&2; exit 1; }
RUN="$BUILD/bench/bench_run_timed"
COMPARE="$BUILD/bench/bench_compare"
WINDOW="$BUILD/bench/bench_reports_window"

# The tree, made once (the same folder and marker as tree-bench.sh's).
TREE="$DATA/wide"
if [ ! -e "$DATA/.wide.done" ]; then
  echo "making $TREE ..." >&2
  mkdir -p "$DATA"
  rm -rf "$TREE"
  "$BUILD/bench/bench_make_tree" wide "$TREE"
  touch "$DATA/.wide.done"
fi

# The files written go beside the tree, on the same disk, in a folder of this run's own.
SCRATCH="$(mktemp -d "$DATA/report-bench.XXXXXX")"
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -m 700 "$SCRATCH/runtime" "$SCRATCH/config"
# An empty configuration: the window starts with the defaults, and writes nothing of the user's.
export XDG_CONFIG_HOME="$SCRATCH/config" XDG_RUNTIME_DIR="$SCRATCH/runtime"
OUT="$SCRATCH/out.csv"

# The saved listing and the saved CSV the comparisons read, made once for the run.
"$PROGRAM" --elenco --sottocartelle "$TREE" >"$SCRATCH/saved.txt"
"$PROGRAM" --csv --sottocartelle "$TREE" >"$SCRATCH/saved.csv"

# One run of a labelled command: "SECONDS PEAK_KB STATUS". A command that writes a file is
# started by a shell that gives it the file and then becomes it (exec): its figure is the
# command's, with the shell's start (about a millisecond) in front.
to_file() { "$RUN" sh -c 'out="$1"; shift; exec "$@" >"$out"' sh "$OUT" "$@"; }
run_one() { # LABEL
  case "$1" in
  find-size) "$RUN" find "$TREE" -type f -printf '%s\n' ;;
  riepilogo) "$RUN" "$PROGRAM" --riepilogo --sottocartelle "$TREE" ;;
  find-csv) to_file find "$TREE" -type f -printf '%P;%s;%T+\n' ;;
  csv) to_file "$PROGRAM" --csv --sottocartelle "$TREE" ;;
  elenco) "$RUN" "$PROGRAM" --elenco --sottocartelle "$TREE" ;;
  compare-txt) "$RUN" "$COMPARE" "$TREE" "$SCRATCH/saved.txt" ;;
  compare-csv) "$RUN" "$COMPARE" "$TREE" "$SCRATCH/saved.csv" ;;
  esac
}

# The untimed warm-up run of each, with what it gave: lines, or the comparison's own account.
SAID="$SCRATCH/said"
warm_up() { # LABEL
  case "$1" in
  find-size) find "$TREE" -type f -printf '%s\n' | wc -l | sed 's/$/ lines/' ;;
  riepilogo) "$PROGRAM" --riepilogo --sottocartelle "$TREE" | wc -l | sed 's/$/ lines/' ;;
  find-csv | csv) run_one "$1" >/dev/null; echo "$(wc -l <"$OUT") lines, $(wc -c <"$OUT") bytes" ;;
  elenco) "$PROGRAM" --elenco --sottocartelle "$TREE" | wc -l | sed 's/$/ lines/' ;;
  compare-txt) "$COMPARE" "$TREE" "$SCRATCH/saved.txt" ;;
  compare-csv) "$COMPARE" "$TREE" "$SCRATCH/saved.csv" ;;
  esac
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "nan") }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

LABELS=(find-size riepilogo find-csv csv elenco compare-txt compare-csv)
declare -A TIMES PEAKS RESULT
for label in "${LABELS[@]}"; do
  printf '%-17s %s\n' "$label" "$(warm_up "$label")" >>"$SAID"
done
for ((i = 0; i < RUNS; i++)); do
  for label in "${LABELS[@]}"; do
    read -r s kb rc < <(run_one "$label")
    [ "$rc" = 0 ] || echo "warning: $label ended with status $rc" >&2
    TIMES[$label]+="$s"$'\n' PEAKS[$label]+="$kb"$'\n'
  done
done
for label in "${LABELS[@]}"; do
  RESULT[$label]="$(printf '%s' "${TIMES[$label]}" | median) $(printf '%s' "${PEAKS[$label]}" | median)"
done

# The window: its own lines, "JOB TOTAL_MS GAP_MS CLOSE_GAP_MS" a run and "peak_kb N".
rm -f "$OUT"
QT_QPA_PLATFORM=offscreen "$WINDOW" "$TREE" "$OUT" "$SCRATCH/saved.txt" "$SCRATCH/saved.csv" "$WINDOW_RUNS" \
  >"$SCRATCH/window" 2>"$SCRATCH/window.err" || echo "warning: the window's bench ended with status $?" >&2

echo
echo "Tree: $TREE, 1,000,000 files in 100 x 100 folders. Median of $RUNS runs, warm cache,"
echo "alternating; peak RSS of the process; ratio = the program's time / the time of the row above it."
row() { # TEXT LABEL BASE_LABEL TARGET
  local s kb bs ratio=- verdict=-
  read -r s kb <<<"${RESULT[$2]}"
  if [ -n "$3" ]; then
    read -r bs _ <<<"${RESULT[$3]}"
    ratio=$(awk -v s="$s" -v b="$bs" 'BEGIN { printf "%.2f", s / b }')
    case $4 in
    info) verdict=information ;;
    *) verdict=$(awk -v r="$ratio" -v t="$4" 'BEGIN { print (r <= t ? "met" : "missed") }') verdict="<= $4 $verdict" ;;
    esac
  fi
  # The command through the environment: awk -v would read its backslashes as escapes.
  CMD="$1" awk -v s="$s" -v kb="$kb" -v r="$ratio" -v v="$verdict" \
    'BEGIN { printf "  %-62s %8.3f %8.1f %6s  %s\n", ENVIRON["CMD"], s, kb / 1024, r, v }'
}
printf '  %-62s %8s %8s %6s  %s\n' command seconds peakMB ratio target
echo "1 totals per extension"
row "find TREE -type f -printf '%s\\n' >/dev/null" find-size "" ""
row "dravina-files --riepilogo --sottocartelle TREE >/dev/null" riepilogo find-size 1.2
echo "2 CSV export"
row "find TREE -type f -printf '%P;%s;%T+\\n' >FILE" find-csv "" ""
row "dravina-files --csv --sottocartelle TREE >FILE" csv find-csv 1.2
echo "3 saved listing compared with the folder (bench_compare, as Confronta)"
row "dravina-files --elenco --sottocartelle TREE >/dev/null" elenco "" ""
row "compare, saved listing (--elenco's, 1,000,000 lines)" compare-txt elenco 1.5
row "compare, saved CSV (--csv's)" compare-csv elenco info

echo "4 the window (offscreen), $WINDOW_RUNS runs of each job: from the click to its result"
printf '  %-40s %9s %9s %9s %9s  %s\n' job "first ms" "median ms" "gap ms" "close ms" "target (gap)"
for job in riepilogo csv confronta-elenco confronta-csv; do
  case $job in
  riepilogo) name="Riepilogo per estensione (window shown)" ;;
  csv) name="Esporta in CSV (file in place)" ;;
  confronta-elenco) name="Confronta, saved listing (window shown)" ;;
  confronta-csv) name="Confronta, saved CSV (window shown)" ;;
  esac
  awk -v job="$job" -v name="$name" '
    $1 == job { n++; t[n] = $2; if ($3 > gap) gap = $3; if ($4 > shut) shut = $4 }
    END {
      if (!n) { printf "  %-40s %9s\n", name, "n/a"; exit }
      first = t[1]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
      printf "  %-40s %9d %9d %9d %9d  <= 100 %s\n", name, first, t[int((n + 1) / 2)], gap, shut,
        (gap <= 100 ? "met" : "missed")
    }' "$SCRATCH/window"
done
awk '$1 == "peak_kb" { printf "  peak RSS of the window process: %.1f MB\n", $2 / 1024 }' "$SCRATCH/window"
echo "  gap: the longest time between two ticks of a 10 ms timer on the window's thread, over all runs;"
echo "  close: the same while the result window is closed and deleted."
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "the warm-up runs gave:"
cat "$SAID"
# What the offscreen platform says of every window it cannot move or size is left out.
grep -v 'This plugin does not support' "$SCRATCH/window.err" >"$SCRATCH/window.said" || true
if [ -s "$SCRATCH/window.said" ]; then
  echo
  echo "the window said on standard error (first lines):"
  sort "$SCRATCH/window.said" | uniq -c | sort -rn | head -5
fi
