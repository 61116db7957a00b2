#!/usr/bin/env bash
# Runs the Windows build under Wine, headless, in a fresh private Wine prefix:
#   1. every test program (build-win/tests/tst_*.exe), with run-tests.sh;
#   2. the setup program, silently; then the installed program's --version, and a picture of
#      its window on a folder (build-win/dravina-files-window-wine.png);
#   3. the uninstaller, silently; then nothing of the program may be left, files or registry
#      keys, but the user's settings, which must be.
# Run tools/windows/build.sh first. Options:
#   --no-build   run the test programs already built, without building them again
#   --tests-only / --setup-only   only step 1, or only steps 2 and 3
set -euo pipefail
# shellcheck source=tools/windows/common.sh
source "$(dirname "$0")/common.sh"
install_missing "${win_packages[@]}" wine wine64 xvfb xauth

build=1 run_tests=1 run_setup=1
for arg in "$@"; do
  case "$arg" in
    --no-build) build=0 ;;
    --tests-only) run_setup=0 ;;
    --setup-only) run_tests=0 ;;
    *) echo "usage: $0 [--no-build] [--tests-only|--setup-only]" >&2; exit 2 ;;
  esac
done

version="$(sed -n 's/^project([^)]*VERSION \([0-9][0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt" | head -1)"
setup="$WIN_BUILD/dravina-files-$version-win64-setup.exe"
shot="$WIN_BUILD/dravina-files-window-wine.png"
failures=()
timings=()
phase_start=$SECONDS
phase() { timings+=("$(printf '%-28s %4d s' "$1" $((SECONDS - phase_start)))"); phase_start=$SECONDS; }
fail() { echo "FAIL: $*" >&2; failures+=("$*"); }
# Wine's view of a host path: Z: is the host's /.
winpath() { local p="${1//\//\\}"; printf 'Z:%s' "$p"; }

# No "dravina files" in its name: the checks for leftovers look for those words.
work="$(mktemp -d /tmp/dvf-wine.XXXXXX)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko download prompts, nothing here needs them; and no menu builder, which would
# copy the Start menu shortcut into the host's own menus and icons, outside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# What Wine still writes for the desktop's menus stays in the work folder too.
export XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config"
xvfb_pid=""
cleanup() {
  timeout 20 wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # DVF_WINE_KEEP=1 keeps the prefix and the logs, to look into a failure.
  if [ "${DVF_WINE_KEEP:-0}" = 1 ]; then echo "Kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

start_xvfb "$work"

echo "== Wine prefix $WINEPREFIX"
# wineboot returns before the prefix is ready; the wait for wineserver covers the rest.
wineboot --init >"$work/wineboot.log" 2>&1 || true
timeout 120 wineserver -w
phase "Wine prefix"

# --- 1. The test programs -------------------------------------------------------------------
# run-tests.sh runs them, here in this prefix and on this display; it builds them first with --build.
if [ "$run_tests" = 1 ]; then
  tests_args=()
  [ "$build" = 1 ] && tests_args+=(--build)
  bash "$WIN_TOOLS/run-tests.sh" "${tests_args[@]}" || fail "test programs (see above; logs in $WIN_BUILD/tests)"
  phase "test programs"
fi

# --- 2. Install, run -------------------------------------------------------------------------
reg_has() { timeout 60 wine reg query "$1" >/dev/null 2>&1; }
if [ "$run_setup" = 1 ]; then
  [ -f "$setup" ] || { echo "$setup is missing: run tools/windows/build.sh first" >&2; exit 1; }
  drive_c="$WINEPREFIX/drive_c"
  inst="$drive_c/Program Files/Dravina Files"
  inst_win='C:\Program Files\Dravina Files'
  start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DravinaFiles'
  verb_key='HKCU\Software\Classes\Directory\shell\DravinaFiles'
  settings_key='HKCU\Software\VB and VBA Program Settings\Dravina Files'

  echo "== Silent install"
  timeout 300 wine "$setup" /S || fail "the setup program ended with status $?"
  timeout 120 wineserver -w || true
  [ -f "$inst/dravina-files.exe" ] || fail "dravina-files.exe is not in $inst"
  [ -f "$inst/Uninstall.exe" ] || fail "Uninstall.exe is not in $inst"
  [ -f "$start_menu/Dravina Files.lnk" ] || fail "no Start menu shortcut"
  reg_has "$uninstall_key" || fail "no uninstall entry"
  command="$(timeout 60 wine reg query "$verb_key\\command" /ve 2>/dev/null | tr -d '\r' | grep REG_SZ || true)"
  [[ "$command" == *"\"$inst_win\\dravina-files.exe\" \"%1\""* ]] || fail "the folders' entry runs: '$command'"
  for value in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString InstallLocation \
               EstimatedSize DisplayIcon; do
    timeout 60 wine reg query "$uninstall_key" /v "$value" >/dev/null 2>&1 || fail "uninstall entry without $value"
  done
  timeout 60 wine reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | grep -q "$version" \
    || fail "the uninstall entry's version is not $version"
  # Again, over itself, as an update would: the earlier copy is uninstalled first.
  echo 'marker' >"$inst/fonts/left-by-hand.txt"
  timeout 300 wine "$setup" /S || fail "the second setup ended with status $?"
  timeout 120 wineserver -w || true
  [ -f "$inst/dravina-files.exe" ] || fail "dravina-files.exe is missing after installing again"
  # Not the setup's own file: it must survive both, and is taken away here by hand.
  [ -f "$inst/fonts/left-by-hand.txt" ] || fail "a file the setup did not write was deleted"
  rm -f "$inst/fonts/left-by-hand.txt"
  phase "install (twice)"

  echo "== The installed program"
  out="$(timeout 120 wine "$inst_win\\dravina-files.exe" --version 2>&1 | tr -d '\r' || true)"
  echo "  --version: $out"
  [[ "$out" == *"Dravina Files $version"* ]] || fail "--version printed '$out'"
  phase "run --version"

  folder="$work/Cartella di prova"
  mkdir -p "$folder/Sottocartella"
  for f in "Lettera.txt" "Bilancio 2024.xlsx" "foto_001.jpg" "README"; do echo x >"$folder/$f"; done
  rm -f "$shot"
  # The variable does not start with QT_, so Wine passes it on as it is.
  out="$(DRAVINA_FILES_SCREENSHOT="$(winpath "$shot")" timeout 180 wine "$inst_win\\dravina-files.exe" \
         "$(winpath "$folder")" 2>&1 | tr -d '\r' || true)"
  if [ -s "$shot" ]; then
    echo "  window: $shot ($(file -b "$shot" | cut -d, -f2 | xargs))"
  else
    fail "no picture of the window; the program printed: $out"
  fi
  phase "run on a folder"

  # --- 3. Uninstall ----------------------------------------------------------------------------
  echo "== Silent uninstall"
  # A value of the user's settings, which the uninstaller must leave where it is.
  timeout 60 wine reg add "$settings_key\\Prova" /v Tenuto /d 1 /f >/dev/null 2>&1
  # The uninstaller copies itself to the temporary folder and returns at once: the wait is for
  # the copy, which ends with the prefix's last process.
  timeout 300 wine "$inst_win\\Uninstall.exe" /S || fail "the uninstaller ended with status $?"
  timeout 180 wineserver -w || true
  for _ in $(seq 60); do [ -e "$inst" ] || break; sleep 1; done
  if [ -e "$inst" ]; then
    fail "left in Program Files: $(cd "$inst" && find . -mindepth 1 | sed 's|^\./||' | tr '\n' ' ')"
  fi
  [ -e "$start_menu/Dravina Files.lnk" ] && fail "the Start menu shortcut is left"
  # The program's own names ("Dravina Files", "dravina-files"): the CI's print queue, dravina-test,
  # reaches the prefix through CUPS and is none of the setup's doing.
  left="$(find "$drive_c" -iname '*dravina*files*' 2>/dev/null || true)"
  [ -z "$left" ] || fail "files left: $left"
  reg_has "$uninstall_key" && fail "the uninstall entry is left"
  reg_has "$verb_key" && fail "the folders' entry is left"
  reg_has "$settings_key\\Prova" || fail "the user's settings were removed"
  # Any other trace in the registry, the user's settings apart (read once Wine has written it out).
  timeout 120 wineserver -w || true
  traces="$(awk 'FNR == 1 { key = "" }
                 /^\[/ { key = $0 }
                 key !~ /VB and VBA Program Settings/ && tolower($0) ~ /dravina[ -]?files/ { print FILENAME ": " key ": " $0 }' \
             "$WINEPREFIX"/*.reg)"
  [ -z "$traces" ] || fail "registry traces left: $traces"
  phase "uninstall and checks"
fi

echo
echo "Timings:"
printf '  %s\n' "${timings[@]}"
if [ ${#failures[@]} -gt 0 ]; then
  echo "${#failures[@]} problem(s):"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "All passed."
