#!/bin/bash
# Completes command lines through the bash completion of validator, as bash
# does: the function that 'complete -p validator' names, with COMP_WORDS and
# COMP_CWORD set.
#   completion_test.sh COMPLETION_FILE TOOL_DIR
set -eu
. "$1"
PATH=$(cd "$2" && pwd):$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch config-a.json config-b.json spec.json

function=$(complete -p validator | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "no completion function for validator" >&2; exit 1; }

failures=0
expect() {
  local want=$1; shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function" validator "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]:-}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [ "$got" != "$want " ]; then
    echo "'$*': got '$got', want '$want'" >&2
    failures=$((failures + 1))
  fi
}

expect "channels check" validator ch
expect "channels check" validator help ch
expect "--spec --strict" validator check --s
expect "aes basic default" validator check x.json --algo ""
expect "10 160" validator channels --bandwidth 1
expect "--max --max-input-size" validator check --max
expect "256M" validator lint spec.json --max-input-size 2
expect "lower upper" validator channels --sideband ""
expect "config-a.json config-b.json" validator check conf
expect "spec.json" validator check config-a.json --spec sp
expect "--color=always --color=auto --color=never" validator --col
[ "$failures" = 0 ]
echo "completion ok"
