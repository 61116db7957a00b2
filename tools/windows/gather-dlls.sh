#!/usr/bin/env bash
# gather-dlls.sh DIST FILE...: copies into DIST every DLL that the given Windows programs and
# plugins load, directly or through another DLL, taken from the cross-built Qt and from MinGW;
# Windows' own DLLs are left out. Each copy is stripped. A DLL that is neither found nor one of
# Windows' own stops the script: the program would not start on a clean machine.
set -euo pipefail
# shellcheck source=tools/windows/common.sh
source "$(dirname "$0")/common.sh"

dist="$1"
shift
objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip
search_dirs=("$QT_PREFIX/bin" "$QT_PREFIX/lib" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

# Windows' own DLLs, lower case, which every Windows x64 (and Wine) has in system32.
system_dlls=" advapi32.dll authz.dll bcrypt.dll cfgmgr32.dll comctl32.dll comdlg32.dll crypt32.dll
 d2d1.dll d3d11.dll d3d12.dll d3d9.dll dnsapi.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll gdiplus.dll
 imm32.dll iphlpapi.dll kernel32.dll mpr.dll msimg32.dll msvcrt.dll ncrypt.dll netapi32.dll ntdll.dll
 ole32.dll oleacc.dll oleaut32.dll opengl32.dll powrprof.dll propsys.dll rpcrt4.dll secur32.dll
 setupapi.dll shcore.dll shell32.dll shlwapi.dll ucrtbase.dll user32.dll userenv.dll usp10.dll
 uxtheme.dll version.dll winhttp.dll winmm.dll winspool.drv wtsapi32.dll ws2_32.dll "

imports() {
  "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r'
}

find_dll() {
  local name="$1" dir hit
  for dir in "${search_dirs[@]}"; do
    hit="$(find "$dir" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)"
    [ -n "$hit" ] && { printf '%s\n' "$hit"; return 0; }
  done
  return 1
}

declare -A seen=()
queue=("$@")
missing=()
while [ ${#queue[@]} -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -n "$dll" ] || continue
    key="${dll,,}"
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    case "$key" in api-ms-win-* | ext-ms-*) continue ;; esac
    if found="$(find_dll "$dll")"; then
      cp "$found" "$dist/$(basename "$found")"
      "$strip" --strip-unneeded "$dist/$(basename "$found")"
      echo "  $(basename "$found")  (needed by $(basename "$file"))"
      queue+=("$dist/$(basename "$found")")
    elif [[ "$system_dlls" != *" $key "* ]]; then
      missing+=("$dll (needed by $(basename "$file"))")
    fi
  done < <(imports "$file")
done
if [ ${#missing[@]} -gt 0 ]; then
  printf 'DLL not found and not part of Windows: %s\n' "${missing[@]}" >&2
  exit 1
fi
