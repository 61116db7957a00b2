#!/usr/bin/env bash
# Runs the Windows build under Wine, headless, in a fresh private Wine prefix:
#   1. every test program (build-win/tests/tst_*.exe), with run-tests.sh;
#   2. the setup program, silently, for the current user and for all users, side by side; then
#      each installed program's --version, and a picture of the window on a folder
#      (build-win/dravina-files-window-wine.png);
#   3. each uninstaller, silently, taking away its own install alone; then nothing of the program
#      may be left, files or registry keys, but the user's settings, which must be.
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

# --- 2. Install, run; 3. uninstall -----------------------------------------------------------
# Both modes, installed side by side as they may be on one computer (Wine's user is an
# administrator), each checked for what it put in place and for leaving the other's alone; then
# each uninstalled in turn.
reg_has() { timeout 60 wine reg query "$1" >/dev/null 2>&1; }
# reg_value NAME: the data of value NAME in a `reg query` listing read from standard input.
reg_value() { sed -n "s/^ *$1 \{2,\}REG_[A-Z_]* \{2,\}//p"; }
# A key's default value. Wine's `reg` has been seen to answer nothing once for a key written a
# moment before; an empty answer is asked again, twice, before it counts.
reg_default() {
  local value="" _
  for _ in 1 2 3; do
    value="$({ timeout 60 wine reg query "$1" /ve 2>/dev/null || true; } | tr -d '\r' | reg_value '(Default)')"
    [ -n "$value" ] && break
    sleep 1
  done
  printf '%s\n' "$value"
}
wine_env() { { timeout 60 wine cmd /c echo "%$1%" 2>/dev/null || true; } | tr -d '\r'; }
# The host path of a path on the prefix's drive C:.
hostpath() { local p="${1:3}"; printf '%s/%s' "$drive_c" "${p//\\//}"; }

if [ "$run_setup" = 1 ]; then
  [ -f "$setup" ] || { echo "$setup is missing: run tools/windows/build.sh first" >&2; exit 1; }
  drive_c="$WINEPREFIX/drive_c"
  settings_key='HKCU\Software\VB and VBA Program Settings\Dravina Files'
  uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\DravinaFiles'
  verb_key='Software\Classes\Directory\shell\DravinaFiles'
  background_verb_key='Software\Classes\Directory\Background\shell\DravinaFiles'
  # Each mode's folder (as Windows writes it), Start menu folder and registry root.
  declare -A inst_win start_menu reg_root
  inst_win[all]='C:\Program Files\Dravina Files'
  start_menu[all]="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
  reg_root[all]=HKLM
  local_app_data="$(wine_env LOCALAPPDATA)" app_data="$(wine_env APPDATA)"
  [[ "$local_app_data" == C:\\* && "$app_data" == C:\\* ]] \
    || { echo "Wine gave LOCALAPPDATA '$local_app_data', APPDATA '$app_data'" >&2; exit 1; }
  inst_win[user]="$local_app_data\\Programs\\Dravina Files"
  start_menu[user]="$(hostpath "$app_data")/Microsoft/Windows/Start Menu/Programs"
  reg_root[user]=HKCU

  # check_installed MODE: the program, its shortcut, its uninstall entry and both folder verbs.
  check_installed() {
    local m="$1" inst r="${reg_root[$1]}" entry sub arg command
    inst="$(hostpath "${inst_win[$m]}")"
    [ -f "$inst/dravina-files.exe" ] || fail "$m: dravina-files.exe is not in $inst"
    [ -f "$inst/Uninstall.exe" ] || fail "$m: Uninstall.exe is not in $inst"
    [ -f "${start_menu[$m]}/Dravina Files.lnk" ] || fail "$m: no shortcut in ${start_menu[$m]}"
    entry="$(timeout 60 wine reg query "$r\\$uninstall_key" 2>/dev/null | tr -d '\r' || true)"
    for value in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString InstallLocation \
                 EstimatedSize DisplayIcon; do
      [ -n "$(reg_value "$value" <<<"$entry")" ] || fail "$m: the uninstall entry in $r has no $value"
    done
    [ "$(reg_value DisplayVersion <<<"$entry")" = "$version" ] || fail "$m: the uninstall entry's version is not $version"
    [ "$(reg_value InstallLocation <<<"$entry")" = "${inst_win[$m]}" ] \
      || fail "$m: the uninstall entry's folder is '$(reg_value InstallLocation <<<"$entry")'"
    # A folder's own menu passes the folder as %1; its background's, the folder shown, as %V.
    for sub in "$verb_key %1" "$background_verb_key %V"; do
      arg="${sub##* }" sub="${sub% *}"
      [ "$(reg_default "$r\\$sub")" = "Apri con Dravina Files" ] || fail "$m: $r\\$sub has not its caption"
      command="$(reg_default "$r\\$sub\\command")"
      [ "$command" = "\"${inst_win[$m]}\\dravina-files.exe\" \"$arg\"" ] || fail "$m: $r\\$sub runs '$command'"
    done
  }
  # check_gone MODE: none of that is there (the folder after the uninstaller's copy has ended).
  check_gone() {
    local m="$1" inst r="${reg_root[$1]}" key
    inst="$(hostpath "${inst_win[$m]}")"
    for _ in $(seq 60); do [ -e "$inst" ] || break; sleep 1; done
    [ -e "$inst" ] && fail "$m: left in $inst: $(cd "$inst" && find . -mindepth 1 | sed 's|^\./||' | tr '\n' ' ')"
    [ -e "${start_menu[$m]}/Dravina Files.lnk" ] && fail "$m: the shortcut in ${start_menu[$m]} is there"
    for key in "$uninstall_key" "$verb_key" "$background_verb_key"; do
      reg_has "$r\\$key" && fail "$m: $r\\$key is there"
    done
    return 0
  }
  setup_silently() {
    echo "== Silent install: ${*:-(no mode)}"
    timeout 300 wine "$setup" /S "$@" || fail "the setup program ($*) ended with status $?"
    timeout 120 wineserver -w || true
  }
  uninstall_silently() {
    echo "== Silent uninstall: $1"
    # The uninstaller copies itself to the temporary folder and returns at once: the wait is for
    # the copy, which ends with the prefix's last process.
    timeout 300 wine "${inst_win[$1]}\\Uninstall.exe" /S || fail "$1: the uninstaller ended with status $?"
    timeout 180 wineserver -w || true
  }

  # Both modes at once are refused, with no message box left waiting on a silent setup.
  status=0
  timeout 120 wine "$setup" /S /ALLUSERS /CURRENTUSER || status=$?
  [ "$status" = 2 ] || fail "the setup given both modes ended with status $status"
  for m in all user; do
    [ -e "$(hostpath "${inst_win[$m]}")" ] && fail "the setup given both modes installed for $m"
  done
  phase "setup options"

  # Without a mode: an administrator's setup installs for all users, and nothing for the user.
  setup_silently
  check_installed all
  check_gone user
  phase "install, all users"

  # Beside it, for the user alone: the install for all users stays as it is.
  setup_silently /CURRENTUSER
  check_installed user
  check_installed all
  phase "install, current user"

  # Again for all users, over itself, as an update would: the earlier copy in the same mode is
  # uninstalled first, and only it.
  inst_all="$(hostpath "${inst_win[all]}")"
  echo 'marker' >"$inst_all/fonts/left-by-hand.txt" || fail "could not write into $inst_all/fonts"
  setup_silently /ALLUSERS
  check_installed all
  check_installed user
  # Not the setup's own file: it must survive both, and is taken away here by hand.
  [ -f "$inst_all/fonts/left-by-hand.txt" ] || fail "a file the setup did not write was deleted"
  rm -f "$inst_all/fonts/left-by-hand.txt"
  phase "install again, all users"

  echo "== The installed programs"
  for m in user all; do
    out="$(timeout 120 wine "${inst_win[$m]}\\dravina-files.exe" --version 2>&1 | tr -d '\r' || true)"
    echo "  $m --version: $out"
    [[ "$out" == *"Dravina Files $version"* ]] || fail "$m: --version printed '$out'"
  done
  phase "run --version (both)"

  folder="$work/Cartella di prova"
  mkdir -p "$folder/Sottocartella"
  for f in "Lettera.txt" "Bilancio 2024.xlsx" "foto_001.jpg" "README"; do echo x >"$folder/$f"; done
  rm -f "$shot"
  # The variable does not start with QT_, so Wine passes it on as it is.
  out="$(DRAVINA_FILES_SCREENSHOT="$(winpath "$shot")" timeout 180 wine "${inst_win[all]}\\dravina-files.exe" \
         "$(winpath "$folder")" 2>&1 | tr -d '\r' || true)"
  if [ -s "$shot" ]; then
    echo "  window: $shot ($(file -b "$shot" | cut -d, -f2 | xargs))"
  else
    fail "no picture of the window; the program printed: $out"
  fi
  phase "run on a folder"

  # A value of the user's settings, which neither uninstaller may touch.
  timeout 60 wine reg add "$settings_key\\Prova" /v Tenuto /d 1 /f >/dev/null 2>&1
  # The current user's uninstaller takes away its own install, and leaves all users' as it is; a
  # verb under HKCU that runs the all-users program (as an earlier all-users version wrote it)
  # is that install's, and stays.
  others_command="\"${inst_win[all]}\\dravina-files.exe\" \"%V\""
  timeout 60 wine reg add "HKCU\\$background_verb_key\\command" /ve /d "$others_command" /f >/dev/null 2>&1
  uninstall_silently user
  [ "$(reg_default "HKCU\\$background_verb_key\\command")" = "$others_command" ] \
    || fail "the current user's uninstaller removed the verb of the install for all users"
  timeout 60 wine reg delete "HKCU\\$background_verb_key" /f >/dev/null 2>&1
  check_gone user
  check_installed all
  phase "uninstall, current user"

  uninstall_silently all
  check_gone all
  # The program's own names ("Dravina Files", "dravina-files"): the CI's print queue, dravina-test,
  # reaches the prefix through CUPS and is none of the setup's doing.
  left="$(find "$drive_c" -iname '*dravina*files*' 2>/dev/null || true)"
  [ -z "$left" ] || fail "files left: $left"
  reg_has "$settings_key\\Prova" || fail "the user's settings were removed"
  # Any other trace in the registry, the user's settings apart (read once Wine has written it out).
  timeout 120 wineserver -w || true
  traces="$(awk 'FNR == 1 { key = "" }
                 /^\[/ { key = $0 }
                 key !~ /VB and VBA Program Settings/ && tolower($0) ~ /dravina[ -]?files/ { print FILENAME ": " key ": " $0 }' \
             "$WINEPREFIX"/*.reg)"
  [ -z "$traces" ] || fail "registry traces left: $traces"
  phase "uninstall, all users"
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
