#!/bin/sh
# Neovim's built-in client, headless, against `validator lsp`: the Lua script
# opens a configuration with three mistakes and talks to the server.
#   neovim_test.sh TOOL SOURCE_DIR
# Exit status 77 (skipped) where nvim is not installed.
set -eu
tool=$1
here=$2
if ! command -v nvim >/dev/null 2>&1; then
  echo "skipped: nvim is not installed (scripts/install-deps.sh --tests installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/device"
cp "$here/data/spec.json" "$here/data/config.json" "$work/"
echo '{"specification": "spec.json"}' >"$work/.validator.json"
# The device's paths lie below the scratch folder; nvim keeps no state.
LIBVALIDATOR_TEST_ROOT="$work/device" VALIDATOR_TOOL="$tool" LSP_WORK="$work" \
  XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  timeout 240 nvim --headless -u NONE -i NONE -n -c "luafile $here/neovim_client.lua"
