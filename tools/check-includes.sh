#!/usr/bin/env bash
# Checks the shape of src/: each folder includes only the folders below it in the table, so no
# two folders include each other; fs/ and text/ use nothing of Qt but Qt Core (background/ adds
# Qt Concurrent); and the system's own headers are included only by the bodies of fs/ written for
# that system (fs/*_unix.cpp and their private fs/*_unix.h; fs/*_win.cpp and fs/*_win.h), and on
# Windows by app/*_win.cpp, the name order's, text/collation_win.cpp, the registry store's,
# settings/store_win.cpp, UI Automation's announcement, accessibility/system_announcement_win.cpp, and
# the watch of a whole tree, navigation/subtree_watch_win.cpp.
set -euo pipefail
SRC="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}"
cd "$SRC"
status=0

# What each folder may include besides itself. main_window/ and main.cpp may include any leaf;
# no leaf includes main_window/.
declare -A allowed=(
  [text]=""
  [background]=""
  [inherited]="text"
  [fs]="text inherited"
  [settings]="fs inherited"
  [app]="fs text inherited"
  [listing]="fs text inherited"
  [navigation]="background fs text inherited"
  [view]="listing text inherited"
  [accessibility]="view text inherited"
  [file_actions]="app background fs text inherited"
  [common_dialogs]="inherited"
  [printing]=""
  [reports]="background fs listing text inherited"
  [main_window]="app background fs text inherited settings listing navigation view accessibility file_actions common_dialogs printing reports"
  [main]="main_window app background fs text inherited settings listing navigation view accessibility file_actions common_dialogs printing reports"
)

for dir in */; do
  dir="${dir%/}"
  if [ -z "${allowed[$dir]+set}" ]; then
    echo "$dir/ is not in the table of tools/check-includes.sh: say what it may include"; status=1
  fi
done

# "from to file" for every quoted include of another folder.
while IFS=: read -r file line; do
  to=$(sed -E 's|^#include "([a-z_]+)/.*|\1|' <<< "$line")
  case "$file" in
    ./main.cpp) from=main ;;
    *) from=$(cut -d/ -f2 <<< "$file") ;;
  esac
  [ "$from" = "$to" ] && continue
  if [[ " ${allowed[$from]:-} " != *" $to "* ]]; then
    echo "${file#./}: includes $to/, which $from/ may not"; status=1
  fi
done < <(grep -rHo --include='*.h' --include='*.cpp' '^#include "[a-z_]*/[^"]*"' .)

# fs/ and text/ are Qt Core only: every Qt header they include must be one of Qt Core's;
# background/ may add Qt Concurrent's.
core=$(find /usr/include -maxdepth 4 -type d -path '*qt6/QtCore' 2>/dev/null | head -n 1)
if [ -n "$core" ]; then
  concurrent="$(dirname "$core")/QtConcurrent"
  while IFS=: read -r file header; do
    name=$(sed -E 's|^#include <(Qt[A-Za-z]+/)?([A-Za-z_]+)>.*|\2|' <<< "$header")
    if [ ! -e "$core/$name" ] && ! [[ "$file" == background/* && -e "$concurrent/$name" ]]; then
      echo "${file#./}: includes <$name>, which is not Qt Core"; status=1
    fi
  done < <(grep -rHo --include='*.h' --include='*.cpp' '^#include <Q[^>]*>' fs text background)
else
  echo "Qt Core's headers were not found: the Qt Core check is skipped"
fi

# POSIX and Linux headers: only in fs/*_unix.cpp and fs/*_unix.h.
while IFS=: read -r file header; do
  case "$file" in
    ./fs/*_unix.cpp|./fs/*_unix.h) ;;
    *) echo "${file#./}: includes ${header#\#include }, which only fs/*_unix.cpp and fs/*_unix.h may"; status=1 ;;
  esac
done < <(grep -rHoE --include='*.h' --include='*.cpp' '^#include <(unistd\.h|fcntl\.h|dirent\.h|sys/[^>]*|linux/[^>]*)>' .)

# Windows headers: only in fs/*_win.cpp, fs/*_win.h, app/*_win.cpp (the console, the shell and the
# clipboard), text/collation_win.cpp, the registry store, settings/store_win.cpp, the announcement and
# the watch of a whole tree. Their names are not case-sensitive there.
while IFS=: read -r file header; do
  case "$file" in
    ./fs/*_win.cpp|./fs/*_win.h|./text/collation_win.cpp|./settings/store_win.cpp|./app/*_win.cpp|./accessibility/system_announcement_win.cpp|./navigation/subtree_watch_win.cpp) ;;
    *) echo "${file#./}: includes ${header#\#include }, which only fs/*_win.cpp, fs/*_win.h, app/*_win.cpp, text/collation_win.cpp, settings/store_win.cpp, accessibility/system_announcement_win.cpp and navigation/subtree_watch_win.cpp may"; status=1 ;;
  esac
done < <(grep -rHoiE --include='*.h' --include='*.cpp' \
  '^#include <(windows|windef|winbase|winnt|winerror|winioctl|winternl|winuser|winreg|winnetwk|ntdef|ntstatus|fileapi|handleapi|processenv|errhandlingapi|securitybaseapi|sddl|aclapi|accctrl|shlobj|shellapi|shlwapi|shobjidl|knownfolders|objbase|combaseapi|lm|lmcons|lmshare|lmaccess|lmapibuf|io|direct|share|ole2|uiautomation[a-z]*)\.h>' .)

[ $status -eq 0 ] && echo "include layering: ok"
exit $status
