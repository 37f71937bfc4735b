#!/usr/bin/python3
"""Throughput of the Python binding and of the fleet job, for docs/performance.md.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--count 10000]

Measures, on generated variations of the example access point (the same
data on every run):
  - the ways from a dict to a tree: direct, through the module's own JSON
    text, through json.dumps;
  - the binding's cost over the C++ check of one configuration;
  - checks per second of COUNT configurations: Validator.check_many on 1, 2,
    4, 8 threads, Python threads calling Validator.check, the fleet job on a
    LocalCluster of 1, 2, 4, 8 worker processes (cluster start-up apart), and
    the tool's batch mode when --tool-batch gives its command line;
  - the fleet job on clusters of P processes x T threads against check_many
    on P x T threads (target: at least 0.8).
Prints Markdown tables. Ratios within one run are what to compare; single
figures move with the machine's load.
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parents[1]
EXAMPLES = SOURCE / "examples"
sys.path.insert(0, str(SOURCE / "tests" / "python"))

# The device's fixed paths point into a scratch directory (the build's test
# seam), so nothing of this machine's /defaults is read; the session gets
# the examples' limits file by name.
# The fleet job's worker processes import this script again: they keep the
# root of the process that started them.
ROOT = pathlib.Path(os.environ.get("LIBVALIDATOR_BENCH_ROOT")
                    or tempfile.mkdtemp(prefix="libvalidator-bench-"))
os.environ["LIBVALIDATOR_BENCH_ROOT"] = os.environ["LIBVALIDATOR_TEST_ROOT"] = str(ROOT)

import libvalidator  # noqa: E402
from libvalidator import _core, fleet  # noqa: E402
from generated import example_variants, write_all  # noqa: E402


def best_of(function, repeat, number):
    """Fastest mean seconds per call over `repeat` rounds of `number` calls."""
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        for _ in range(number):
            function()
        best = min(best, (time.perf_counter() - start) / number)
    return best


def rate(count, seconds):
    return f"{count / seconds:,.0f}"


def conversions(config):
    text = json.dumps(config)
    ways = [
        ("dict → tree directly (specifications, secrets, valid values)",
         lambda: _core._to_tree_direct(config)),
        ("dict → own JSON text → reader (checks)", lambda: _core._to_tree_via_text(config)),
        ("dict → own JSON text (the part that holds the GIL)", lambda: _core._to_json_text(config)),
        ("dict → json.dumps → reader", lambda: _core._parse_text(json.dumps(config))),
        ("JSON text → reader (the floor)", lambda: _core._parse_text(text)),
    ]
    print("| conversion of the example configuration | µs |")
    print("|---|---|")
    # Interleaved rounds, so load changes weigh on every way alike.
    best = {name: float("inf") for name, _ in ways}
    for _ in range(15):
        for name, function in ways:
            best[name] = min(best[name], best_of(function, 1, 200))
    for name, _ in ways:
        print(f"| {name} | {best[name] * 1e6:.1f} |")
    print()


def binding_cost(validator, config, path):
    text = json.dumps(config)
    cpp = min(validator._cpp_check_seconds(config, 200) for _ in range(5))
    forms = [("check(dict)", config), ("check(JSON text)", text), ("check(path)", path)]
    print("| one check of the example configuration | µs | over the C++ check |")
    print("|---|---|---|")
    print(f"| C++ `Validator::check` (tree ready) | {cpp * 1e6:.0f} | |")
    for name, form in forms:
        seconds = best_of(lambda: validator.check(form), 5, 200)
        print(f"| `{name}` | {seconds * 1e6:.0f} | {(seconds - cpp) * 1e6:+.0f} µs |")
    print()


def python_threads(validator, configs, threads):
    chunks = [configs[i::threads] for i in range(threads)]
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        start = time.perf_counter()
        list(pool.map(lambda chunk: [validator.check(c) for c in chunk], chunks))
        return time.perf_counter() - start


def throughput(validator, configs, paths, spec, options, thread_counts, worker_counts, tool_batch):
    count = len(configs)
    rows = []
    if tool_batch:
        command = tool_batch.format(spec=spec, limits=options["limits"],
                                    configs=" ".join(map(str, paths)))
        start = time.perf_counter()
        subprocess.run(command, shell=True, stdout=subprocess.DEVNULL)
        rows.append(("the tool's batch mode", rate(count, time.perf_counter() - start)))
    else:
        rows.append(("the tool's batch mode", "(give --tool-batch)"))
    for threads in thread_counts:
        start = time.perf_counter()
        validator.check_many(configs, jobs=threads)
        rows.append((f"`check_many` of dicts, {threads} thread(s)",
                     rate(count, time.perf_counter() - start)))
    for threads in thread_counts:
        start = time.perf_counter()
        validator.check_many(paths, jobs=threads)
        rows.append((f"`check_many` of files, {threads} thread(s)",
                     rate(count, time.perf_counter() - start)))
    for threads in thread_counts:
        rows.append((f"Python threads calling `check`, {threads}",
                     rate(count, python_threads(validator, configs, threads))))

    for workers in worker_counts:
        seconds, started = fleet_seconds(paths, spec, options, workers, 1)
        rows.append((f"fleet job, LocalCluster of {workers} worker(s) (start-up {started:.1f} s)",
                     rate(count, seconds)))
    print(f"| {count} configurations | checks per second |")
    print("|---|---|")
    for name, value in rows:
        print(f"| {name} | {value} |")
    print()


def fleet_seconds(paths, spec, options, workers, threads, **keywords):
    """Seconds of one fleet job on a LocalCluster of workers x threads
    (start-up apart), and the start-up."""
    start = time.perf_counter()
    with fleet.local_cluster(workers, threads) as client:
        started = time.perf_counter() - start
        # Every worker imports the module and compiles once before timing.
        fleet.check_fleet(paths[: workers * threads * 4], spec, client=client, partition_size=1,
                          **options)
        start = time.perf_counter()
        summary = fleet.check_fleet(paths, spec, client=client, **keywords, **options)
        seconds = time.perf_counter() - start
    assert summary.checked == len(paths) and not summary.left_out
    return seconds, started


def cluster_against_threads(paths, spec, options, shapes, validator):
    """The target: a cluster of P processes x T threads checks at least 0.8
    times as many configurations a second as check_many on P x T threads of
    one machine. Both read the same files; the cluster's figure includes
    writing the JSON lines (to /dev/null), as a job does."""
    count = len(paths)
    print("| cluster P x T | `check_many`, P x T threads, per second | fleet job, per second | "
          "ratio (target ≥ 0.8) |")
    print("|---|---|---|---|")
    for workers, threads in shapes:
        start = time.perf_counter()
        validator.check_many(paths, jobs=workers * threads)
        local = time.perf_counter() - start
        seconds, _ = fleet_seconds(paths, spec, options, workers, threads, output="/dev/null")
        print(f"| {workers} x {threads} | {rate(count, local)} | {rate(count, seconds)} | "
              f"{local / seconds:.2f} |")
    print()


def shapes_of(text):
    return [tuple(int(n) for n in shape.split("x")) for shape in text.split(",") if shape]


def numbers(text):
    return [int(n) for n in text.split(",") if n]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=10_000)
    parser.add_argument("--threads", type=numbers, default=[1, 2, 4, 8])
    parser.add_argument("--workers", type=numbers, default=[1, 2, 4, 8])
    parser.add_argument("--clusters", type=shapes_of, default=[(1, 2), (2, 2), (3, 2), (2, 4)],
                        metavar="PxT,...", help="cluster shapes against check_many (default "
                        "1x2,2x2,3x2,2x4)")
    parser.add_argument("--tool-batch", metavar="COMMAND",
                        help="shell command of the tool's batch mode; {spec}, {limits} and "
                        "{configs} (all paths) are filled in")
    args = parser.parse_args()

    options = {"limits": str(EXAMPLES / "limits.json")}
    spec = EXAMPLES / "spec.json"
    example = json.loads((EXAMPLES / "config.json").read_text())
    configs = example_variants(example, args.count, seed=11)
    work = pathlib.Path(tempfile.mkdtemp(prefix="libvalidator-bench-data-"))
    try:
        paths = write_all(work, configs)
        validator = libvalidator.Validator(spec, **options)
        print(f"Python {sys.version.split()[0]}, {os.cpu_count()} processors, "
              f"load average {os.getloadavg()[0]:.1f}\n")
        conversions(example)
        binding_cost(validator, example, EXAMPLES / "config.json")
        throughput(validator, configs, paths, spec, options, args.threads, args.workers,
                   args.tool_batch)
        cluster_against_threads(paths, spec, options, args.clusters, validator)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(ROOT, ignore_errors=True)


if __name__ == "__main__":
    main()
