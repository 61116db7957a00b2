#!/usr/bin/env bash
# Checks the shape of src/: only main_window/ (and main.cpp) include main_window/, platform/
# includes only itself, and no two folders include each other, directly or around a loop.
set -euo pipefail
SRC="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}"
cd "$SRC"
status=0

# "from to" pairs of folders, one per line, for every quoted include of another folder.
edges=$(grep -rHo --include='*.h' --include='*.cpp' '^#include "[a-z_]*/' . |
        sed -E 's|^\./([a-z_]+)/[^:]*:#include "([a-z_]+)/$|\1 \2|; s|^\./main\.cpp:#include "([a-z_]+)/$|main \1|' |
        awk '$1 != $2' | sort -u)

while read -r from to; do
  [ -z "$from" ] && continue
  if [ "$to" = main_window ] && [ "$from" != main ]; then
    echo "$from/ includes main_window/: only the window's own files may"; status=1
  fi
  if [ "$from" = platform ]; then
    echo "platform/ includes $to/: platform/ includes only itself and Qt"; status=1
  fi
done <<< "$edges"

# A loop between folders: repeatedly drop the folders that include no other folder or that
# no other folder includes; what is left when nothing more can be dropped lies on a loop.
remaining="$edges"
while [ -n "$remaining" ]; do
  froms=$(awk '{print $1}' <<< "$remaining" | sort -u)
  tos=$(awk '{print $2}' <<< "$remaining" | sort -u)
  drop=$( (comm -13 <(echo "$froms") <(echo "$tos"); comm -23 <(echo "$froms") <(echo "$tos")) | sed '/^$/d')
  [ -z "$drop" ] && break
  remaining=$(awk 'NR==FNR {d[$1]; next} !($1 in d) && !($2 in d)' <(echo "$drop") <(echo "$remaining") | sed '/^$/d')
done
if [ -n "$remaining" ]; then
  echo "folders that include each other around a loop:"; echo "$remaining" | sed 's/ / -> /'; status=1
fi

[ $status -eq 0 ] && echo "include layering: ok"
exit $status
