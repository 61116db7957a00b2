#!/usr/bin/env bash
# Runs the Windows test programs (build-win/tests/tst_*.exe) under Wine, headless, and prints each
# program's totals and time; fails when any program fails.
#   run-tests.sh [--build] [PROGRAM...]
#     --build    build the test programs first (cmake --build, -j$JOBS, default 2)
#     PROGRAM    only these programs, by name (tst_fs, tst_app, ...); default: every tst_*.exe
# Environment:
#   WINEPREFIX   when set to an existing prefix, that prefix is used (DISPLAY must then be set too, to
#                the X server of the prefix's other Wine processes); otherwise a private prefix and
#                an Xvfb are made here, and removed at the end.
#   TEST_TIMEOUT seconds one program may run (default 600).
#   TEST_LOGS    a folder that keeps every program's log (default: only failed ones are kept, as
#                build-win/tests/NAME-wine.log).
# The tests' second file system is the drive D:, which this script maps to a folder on a host file
# system other than /tmp's (/dev/shm), unless the prefix already has a D:.
# Exit status: 0 all passed, 1 some program failed or was not built, 2 usage.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing wine wine64 xvfb xauth fonts-dejavu-core fonts-liberation fonts-liberation2

build=0
programs=()
for arg in "$@"; do
  case "$arg" in
    --build) build=1 ;;
    -*) echo "usage: $0 [--build] [PROGRAM...]" >&2; exit 2 ;;
    *) programs+=("${arg%.exe}") ;;
  esac
done
timeout_s="${TEST_TIMEOUT:-600}"
winpath() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }

work="$(mktemp -d /tmp/dravina-files-wine-tests.XXXXXX)"
xvfb_pid="" own_prefix=0 second="" drive_d=""
# Wine's own uiautomationcore.dll, while the test stand-in takes its place: kept beside it in the
# prefix (not in $work, which cleanup removes), and put back by the trap too, so that a run stopped
# midway never leaves the stand-in in the prefix; a run finding a kept copy puts it back first.
system_uia="" kept_uia="" no_uia=""
restore_uia() {
  [ -n "$system_uia" ] || return 0
  if [ -f "$kept_uia" ]; then
    mv -f "$kept_uia" "$system_uia"
  elif [ -f "$no_uia" ]; then
    rm -f "$system_uia" "$no_uia"
  fi
}
cleanup() {
  restore_uia
  if [ "$own_prefix" = 1 ]; then
    timeout 20 wineserver -k 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$drive_d" ] && rm -f "$drive_d"
  [ -n "$second" ] && rm -rf "$second"
  rm -rf "$work"
}
trap cleanup EXIT

export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/dosdevices" ]; then
  [ -n "${DISPLAY:-}" ] || { echo "WINEPREFIX is set: set DISPLAY to its X server too" >&2; exit 2; }
else
  own_prefix=1
  export WINEPREFIX="$work/prefix"
  start_xvfb "$work"
  t0=$SECONDS
  # wineboot returns before the prefix is ready; the wait for wineserver covers the rest.
  wineboot --init >"$work/wineboot.log" 2>&1 || true
  timeout 120 wineserver -w
  echo "Wine prefix $WINEPREFIX ($((SECONDS - t0)) s)"
fi

# D: on another host file system than C: (the prefix, under /tmp): the moves across drives.
# A D: left dangling by an earlier run that was stopped goes.
[ -L "$WINEPREFIX/dosdevices/d:" ] && [ ! -e "$WINEPREFIX/dosdevices/d:" ] && rm -f "$WINEPREFIX/dosdevices/d:"
if [ ! -e "$WINEPREFIX/dosdevices/d:" ]; then
  for base in /dev/shm /run/shm; do
    if [ -d "$base" ] && [ -w "$base" ] && [ "$(stat -c %d "$base")" != "$(stat -c %d "$WINEPREFIX")" ]; then
      second="$(mktemp -d "$base/dravina-files-d.XXXXXX")"
      drive_d="$WINEPREFIX/dosdevices/d:"
      ln -s "$second" "$drive_d"
      break
    fi
  done
  [ -n "$second" ] || echo "No second host file system: the tests across drives are skipped."
fi

# As Windows: a name with a leading dot is a name like any other, not a hidden one (Wine's default).
timeout 60 wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 ||
  echo "Could not set Wine's ShowDotFiles: names with a leading dot show as hidden."

if [ "$build" = 1 ]; then
  echo "Building the test programs"
  cmake --build "$WIN_BUILD" -j"${JOBS:-2}" -- -k 0 >"$work/build.log" 2>&1 ||
    { echo "Some targets did not build:"; grep -E '^FAILED' "$work/build.log" | head -20; }
fi

failures=()
if [ ${#programs[@]} -eq 0 ]; then
  shopt -s nullglob
  for t in "$WIN_BUILD"/tests/tst_*.exe; do programs+=("$(basename "$t" .exe)"); done
  shopt -u nullglob
  # A program of tests/CMakeLists.txt that was not built is a failure too (the POSIX-only ones are
  # indented there, inside if(UNIX)).
  for name in $(sed -n 's/^dravina_test(\(tst_[a-z_0-9]*\).*/\1/p' "$ROOT/tests/CMakeLists.txt"); do
    [ -f "$WIN_BUILD/tests/$name.exe" ] || { echo "FAIL  $name.exe was not built"; failures+=("$name (not built)"); }
  done
fi
[ ${#programs[@]} -gt 0 ] || { echo "No test programs in $WIN_BUILD/tests" >&2; exit 1; }

# Qt from the cross-built prefix, its Italian catalogue from Debian's.
cat >"$WIN_BUILD/tests/qt.conf" <<CONF
[Paths]
Prefix=$(winpath "$QT_PREFIX" | tr '\\' /)
Translations=Z:/usr/share/qt6/translations
CONF
dll_path="$(winpath "$QT_PREFIX/bin");$(winpath "$QT_PREFIX/lib");$(winpath /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
dll_path+=";$(winpath /usr/x86_64-w64-mingw32/lib);$(winpath "$WIN_BUILD")"
[ -n "${TEST_LOGS:-}" ] && mkdir -p "$TEST_LOGS"
# The offscreen platform reads its fonts from one folder: the faces a Windows system has (DejaVu,
# Liberation 2 for Arial, Times and Courier). The window's own face, which the program carries in
# fonts/ beside itself, is put beside the tests the same way.
fonts="$work/fonts"
mkdir -p "$fonts" "$WIN_BUILD/tests/fonts"
for f in /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation2/*.ttf; do
  [ -e "$f" ] && ln -sf "$f" "$fonts/"
done
cp /usr/share/fonts/truetype/liberation/LiberationSansNarrow-*.ttf "$WIN_BUILD/tests/fonts/"

started=$SECONDS
for name in "${programs[@]}"; do
  exe="$WIN_BUILD/tests/$name.exe"
  [ -f "$exe" ] || { echo "FAIL  $name.exe is not there"; failures+=("$name (missing)"); continue; }
  log="$work/$name.log"
  t0=$SECONDS
  status=0
  # Wine drops the host's QT_* variables and hands on WINEQT_* as QT_*; QtTest writes to stderr
  # rather than to the debugger channel only when told to.
  # The UI Automation test reads Qt's providers through a stand-in for uiautomationcore.dll, which
  # Qt loads from system32 only: it is put there, and Wine told to load it, for that program alone.
  overrides="$WINEDLLOVERRIDES"
  if [ "$name" = tst_window_uia_win ]; then
    system_uia="$WINEPREFIX/drive_c/windows/system32/uiautomationcore.dll"
    kept_uia="$system_uia.dravina-kept" no_uia="$system_uia.dravina-none"
    restore_uia # what an interrupted run left
    if [ -f "$system_uia" ]; then cp -p "$system_uia" "$kept_uia"; else : >"$no_uia"; fi
    cp "$WIN_BUILD/tests/uia_standin/uiautomationcore.dll" "$system_uia"
    overrides="$overrides;uiautomationcore=n"
  fi
  (cd "$WIN_BUILD/tests" &&
    WINEDLLOVERRIDES="$overrides" WINEPATH="$dll_path" WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1 \
      WINEQT_PLUGIN_PATH="$(winpath "$QT_PREFIX/plugins" | tr '\\' /)" WINEQT_QPA_FONTDIR="$(winpath "$fonts" | tr '\\' /)" \
      timeout "$timeout_s" wine "$exe" >"$log" 2>&1) || status=$?
  restore_uia
  system_uia=""
  tr -d '\r' <"$log" >"$log.txt"
  # One "Totals:" line per test class of the program: their sum.
  totals="$(awk '/^Totals:/ { p += $2; f += $4; s += $6; b += $8 }
                 END { printf "%d passed, %d failed, %d skipped, %d blacklisted", p, f, s, b }' "$log.txt")"
  [ -n "${TEST_LOGS:-}" ] && cp "$log.txt" "$TEST_LOGS/$name.log"
  if [ "$status" -eq 0 ] && grep -q '^Totals:' "$log.txt"; then
    printf 'ok    %-28s %4d s  %s\n' "$name" $((SECONDS - t0)) "$totals"
  else
    printf 'FAIL  %-28s %4d s  exit %d  %s\n' "$name" $((SECONDS - t0)) "$status" "$totals"
    grep -E '^(FAIL!|XPASS|QFATAL|QCRITICAL)|Loc: ' "$log.txt" | head -40 | sed 's/^/        /' || true
    [ "$status" -eq 124 ] && echo "        (stopped after $timeout_s s)"
    cp "$log.txt" "$WIN_BUILD/tests/$name-wine.log"
    echo "        log: $WIN_BUILD/tests/$name-wine.log"
    failures+=("$name")
  fi
done
echo "Wine test run: $((SECONDS - started)) s"
if [ ${#failures[@]} -gt 0 ]; then
  echo "${#failures[@]} failed: ${failures[*]}"
  exit 1
fi
echo "All test programs passed."
