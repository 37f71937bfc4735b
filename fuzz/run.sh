#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, JOBS at a time,
# starting from the seed corpora and the kept regression inputs. Fails when a
# target reports a crash, a leak, a sanitizer finding, an input slower than
# TIMEOUT seconds or memory beyond 2 GB. The corpora grown by the run stay in
# WORK (default: a temporary directory, removed afterwards).
#   fuzz/run.sh BUILD_DIR [SECONDS] [JOBS] [WORK]
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS] [JOBS] [WORK]}
seconds=${2:-20}
jobs=${3:-4}
timeout=${TIMEOUT:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=${4:-}
keep=1
if [ -z "$work" ]; then work=$(mktemp -d); keep=0; fi
targets=(config spec param secret crypto_walk text tree session)

run_one() {
  local name=$1 dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local inputs=("$dir/corpus" "$here/corpus/$name")
  [ -d "$here/regressions/$name" ] && inputs+=("$here/regressions/$name")
  if "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "${inputs[@]}" >"$dir/log" 2>&1; then
    echo "$name: $(grep -a -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "$name: FINDING, see below"
    grep -a -A30 -E '^==[0-9]+==|property broken|ERROR: libFuzzer' "$dir/log" | head -60
    ls "$dir/artifacts"
    return 1
  fi
}

status=0
pids=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ $keep = 0 ] && [ $status = 0 ] && rm -rf "$work"
[ $status = 0 ] || echo "fuzz findings kept in $work"
exit $status
