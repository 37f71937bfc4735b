# bash completion for validator(1): commands, their options, the values of
# options that take a fixed set, and file names. Commands and options are
# read from the tool's own help, so they always match the tool in use.

_validator_commands() {
  # The commands that the tool's overview lists.
  "$1" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'
}

_validator_options() {
  # Every long option that the command's help names.
  "$1" "$2" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u
}

_validator() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}
  local tool=${COMP_WORDS[0]}
  COMPREPLY=()

  # The command: the first word after the tool that is no option.
  local command= i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) command=${COMP_WORDS[i]}; break ;;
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
    --max-input-size) COMPREPLY=($(compgen -W "64M 256M 1G" -- "$cur")); return 0 ;;
    --jobs|--max|--country|--path) return 0 ;;
  esac

  if [ "$command" = help ]; then
    COMPREPLY=($(compgen -W "$(_validator_commands "$tool")" -- "$cur"))
    return 0
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_validator_options "$tool" "$command") --color=auto --color=always --color=never" -- "$cur"))
    return 0
  fi
  # Files: configurations, specifications, limits files, outputs.
  compopt -o filenames 2>/dev/null || true
  COMPREPLY=($(compgen -f -- "$cur"))
  return 0
}

complete -F _validator validator
