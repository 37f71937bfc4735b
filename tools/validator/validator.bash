# bash completion for validator(1): commands, their options, the values of
# options that take a fixed set, type names, country codes and file names.
# Commands, options and type names are read from the tool itself, so they
# always match the tool in use.

_validator_commands() {
  # The commands that the tool's overview lists.
  "$1" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'
}

_validator_options() {
  # Every long option that the command's help names.
  "$1" "$2" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u
}

_validator_types() {
  # The registered types: the first word of the lines of the list.
  "$1" types 2>/dev/null | sed -n 's/^\([^ ][^ ]*\) .*/\1/p'
}

_validator_countries() {
  # The plans of the limits file in use: that of --limits, else LIMIT_FILE's
  # or the device's; without one, those of the bundled example.
  local tool=$1 limits=$2
  limits=${limits/#\~/$HOME}
  "$tool" channels --countries ${limits:+--limits "$limits"} 2>/dev/null ||
    echo "ALL US DE GB JP RU"
}

_validator() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}
  local tool=${COMP_WORDS[0]}
  COMPREPLY=()

  # The command: the first word after the tool that is no option. The limits
  # file named so far decides the country codes.
  local command= limits= i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --limits) limits=${COMP_WORDS[i+1]} ;;
      --limits=*) limits=${COMP_WORDS[i]#--limits=} ;;
      -*) ;;
      *) [ -z "$command" ] && command=${COMP_WORDS[i]} ;;
    esac
  done

  if [ -z "$command" ]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--help --version --json --color=auto --color=always --color=never" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$(_validator_commands "$tool")" -- "$cur"))
    fi
    return 0
  fi

  case $prev in
    --algo) COMPREPLY=($(compgen -W "aes basic default" -- "$cur")); return 0 ;;
    --to) COMPREPLY=($(compgen -W "booleans strings" -- "$cur")); return 0 ;;
    --band) COMPREPLY=($(compgen -W "2 5 6" -- "$cur")); return 0 ;;
    --bandwidth) COMPREPLY=($(compgen -W "5 10 20 40 80 160 320" -- "$cur")); return 0 ;;
    --sideband) COMPREPLY=($(compgen -W "lower upper" -- "$cur")); return 0 ;;
    --color) COMPREPLY=($(compgen -W "auto always never" -- "$cur")); return 0 ;;
    --format) COMPREPLY=($(compgen -W "text json jsonl sarif junit github" -- "$cur")); return 0 ;;
    --max-input-size) COMPREPLY=($(compgen -W "64M 256M 1G" -- "$cur")); return 0 ;;
    --country) COMPREPLY=($(compgen -W "$(_validator_countries "$tool" "$limits")" -- "$cur")); return 0 ;;
    --draft) COMPREPLY=($(compgen -W "2020-12 07" -- "$cur")); return 0 ;;
    --jobs|--max|--path|--board|--title) return 0 ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_validator_options "$tool" "$command") --color=auto --color=always --color=never" -- "$cur"))
    return 0
  fi
  case $command in
    help)
      COMPREPLY=($(compgen -W "$(_validator_commands "$tool")" -- "$cur"))
      return 0 ;;
    types)
      # Type names hold ':' (inet:ip-address), where bash splits words:
      # complete the whole name as typed, and offer what follows its last ':'.
      local word=$cur
      if [ -n "${COMP_LINE-}" ] && [[ $COMP_WORDBREAKS == *:* ]]; then
        word=${COMP_LINE:0:${COMP_POINT:-${#COMP_LINE}}}
        word=${word##*[[:space:]]}
      fi
      COMPREPLY=($(compgen -W "$(_validator_types "$tool")" -- "$word"))
      if [[ $word == *:* && $word != "$cur" ]]; then
        local typed=${word%"${word##*:}"}
        COMPREPLY=("${COMPREPLY[@]#"$typed"}")
      fi
      return 0 ;;
  esac
  # Files: configurations, specifications, limits files, outputs; doc
  # writes into a directory.
  compopt -o filenames 2>/dev/null || true
  if [ "$command" = doc ] && { [ "$prev" = -o ] || [ "$prev" = --output ]; }; then
    COMPREPLY=($(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
  return 0
}

complete -F _validator validator
