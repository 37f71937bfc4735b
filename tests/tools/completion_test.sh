#!/bin/bash
# Completes command lines through the bash completion of validator, as bash
# does: the function that 'complete -p validator' names, with COMP_WORDS and
# COMP_CWORD set.
#   completion_test.sh COMPLETION_FILE TOOL_DIR
set -eu
. "$1"
PATH=$(cd "$2" && pwd):$PATH
examples=$(cd "$(dirname "$1")/../../examples" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch config-a.json config-b.json spec.json
mkdir pages && touch page.txt
echo '{"locales": {"FR": {}, "IT": {}}}' > limits.json
# The device's files are looked for below an empty root, never on this machine.
mkdir device
export LIBVALIDATOR_TEST_ROOT=$work/device
unset LIMIT_FILE

function=$(complete -p validator | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "no completion function for validator" >&2; exit 1; }

failures=0
expect() {
  local want=$1; shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  # As bash runs it: a failing command inside does not end the test.
  "$function" validator "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]:-}" || true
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
expect "json jsonl junit" validator check x.json --format j
expect "10 160" validator channels --bandwidth 1
expect "--max --max-input-size" validator check --max
expect "256M" validator lint spec.json --max-input-size 2
expect "lower upper" validator channels --sideband ""
expect "config-a.json config-b.json" validator check conf
expect "spec.json" validator check config-a.json --spec sp
expect "--color=always --color=auto --color=never" validator --col
expect "pages" validator doc spec.json -o p

# Type names, also where bash splits the word at ':'.
expect "vht-operations" validator types vh
expect "inet:ipv6-address inet:ipv6-address-no-zone inet:ipv6-prefix" validator types inet:ipv6
COMP_LINE="validator types inet:ipv6-p" COMP_POINT=27 expect "ipv6-prefix" validator types inet : ipv6-p

# Country codes: of the limits file named, or LIMIT_FILE's, else the example's.
expect "FR IT" validator channels --limits limits.json --band 5 --country ""
expect "FR" validator channels --limits=limits.json --country F
LIMIT_FILE=$work/limits.json expect "IT" validator channels --country I
expect "ALL DE GB JP RU US" validator channels --country ""
[ "$(sort <<<"$(validator channels --countries --limits "$examples/limits.json")" | tr '\n' ' ')" = "ALL DE GB JP RU US " ] ||
  { echo "the example's plans are no longer ALL US DE GB JP RU" >&2; failures=$((failures + 1)); }

# Every option whose help names a fixed set of values (--to booleans|strings)
# completes to that set.
for command in $(_validator_commands validator); do
  while read -r option values; do
    expect "$(tr '|' '\n' <<<"$values" | sort | tr '\n' ' ' | sed 's/ $//')" validator "$command" "$option" ""
  done < <(validator "$command" --help | grep -oE -- '--[a-z-]+ [A-Za-z0-9]+(\|[A-Za-z0-9]+)+' | sort -u)
done
[ "$failures" = 0 ] || { echo "$failures completions wrong" >&2; exit 1; }
echo "completion ok"
