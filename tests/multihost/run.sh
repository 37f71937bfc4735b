#!/usr/bin/env bash
# The fleet job on a cluster of network namespaces: a scheduler, three worker
# hosts of two worker processes each and a client on a bridge of their own,
# with the scenarios of scenarios.py. Needs root and `ip netns`; skipped with a
# message where namespaces cannot be made. Everything it makes is torn down at
# the end, on failure too.
#   tests/multihost/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
prefix="lvfleet$$"
# Made and entered: in a chroot a namespace can be made but not entered
# ("ip -n" needs / to be a mount point).
usable_namespaces() {
  [ "$(id -u)" = 0 ] && command -v ip >/dev/null && ip netns add "${prefix}probe" 2>/dev/null || return 1
  local entered=0
  ip -n "${prefix}probe" link set lo up 2>/dev/null || entered=1
  ip netns del "${prefix}probe"
  return $entered
}
if ! usable_namespaces; then
  echo "multi-host test skipped: network namespaces cannot be made and entered here (needs root, iproute2, and / a mount point)"
  exit 0
fi
teardown() {
  # Only the namespaces of this run, and only the processes inside them.
  for ns in $(ip netns list | awk '{print $1}' | grep "^${prefix}" || true); do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    ip netns del "$ns" 2>/dev/null || true
  done
}
trap teardown EXIT
timeout --signal=TERM 280 /usr/bin/python3 "$here/scenarios.py" "$build" "$prefix"
