#!/usr/bin/env bash
# Checks of the manual pages, run by ctest.
#   check-man-pages.sh options PROGRAM PAGE...  every option PROGRAM --help prints heads an item
#                                               (.TP) of each page
#   check-man-pages.sh lint PAGE...             the formatters find nothing to warn about
set -uo pipefail
mode="$1"; shift

# The heads of a page's items: the line after each .TP, with roff's \- as a plain '-'. A mention
# in running text (the exit statuses name --help) does not document an option.
item_heads() { awk 'previous == ".TP" { print } { previous = $0 }' "$1" | sed 's/\\-/-/g'; }

case "$mode" in
options)
  program="$1"; shift
  help="$("$program" --help)" || { echo "FAIL: $program --help exited with status $?"; exit 1; }
  # -x and --xxx at the start of a word: the program's own name, dravina-files, is not one.
  mapfile -t options < <(grep -oE '(^|[[:space:],])--?[[:alnum:]][[:alnum:]-]*' <<<"$help" | tr -d ' ,\t' | sort -u)
  if [ ${#options[@]} -eq 0 ]; then
    echo "FAIL: no option found in the --help text:"; echo "$help"; exit 1
  fi
  status=0
  for page in "$@"; do
    text="$(item_heads "$page")"
    for option in "${options[@]}"; do
      grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|\$)" <<<"$text" \
        || { echo "FAIL: $page has no item for $option"; status=1; }
    done
  done
  [ $status -eq 0 ] && echo "options ${options[*]} are in: $*"
  exit $status
  ;;
lint)
  status=0
  for page in "$@"; do
    # The same call lintian makes: any message is a fault.
    out="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
    [ -z "$out" ] || { echo "FAIL: $page:"; echo "$out"; status=1; }
    # mandoc is stricter on structure; its style remarks (line length) are left out.
    if command -v mandoc >/dev/null; then
      mandoc -T lint -W warning "$page" || status=1
    fi
  done
  exit $status
  ;;
*)
  echo "usage: $0 options PROGRAM PAGE... | lint PAGE..." >&2; exit 2 ;;
esac
