#!/bin/sh
# Writes the man page validator(1) from the tool's own help texts with
# help2man: the overview from 'validator --help', and a section COMMANDS
# with the help of every command.
#   make-man.sh OUT TOOL [EMULATOR]
set -eu
out=$1
tool=$2
emulator=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# help2man runs a program by name; this one runs the tool, under the
# emulator in a cross build.
cat >"$work/validator" <<WRAPPER
#!/bin/sh
exec $emulator "$tool" "\$@"
WRAPPER
chmod +x "$work/validator"

{
  echo "[COMMANDS]"
  "$work/validator" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' |
    while read -r command; do
      echo ".SS $command"
      echo ".nf"
      # Backslashes, and dots or quotes that would start a request.
      "$work/validator" help "$command" | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
      echo ".fi"
    done
} >"$work/commands.h2m"

help2man --no-info --section=1 \
  --name="check Wi-Fi access point configurations against a specification" \
  --include="$work/commands.h2m" --output="$out.tmp" "$work/validator"
mv "$out.tmp" "$out"
