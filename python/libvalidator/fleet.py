"""Checks a whole fleet's configurations on a Dask cluster.

    from libvalidator import fleet
    summary = fleet.check_fleet("configs/*.json", pathlib.Path("spec.json"),
                                limits="limits.json", output="results.jsonl")
    print(summary)   # checked 2000: 1990 valid, 8 invalid, 2 errors in 3.1 s

Every worker process compiles the specification once and keeps it for all
the partitions it gets. The workers read the configuration files (and any
limits, antenna types or route tables file named), so on a real cluster the
paths must lead to the same files on every worker. A configuration that
cannot be read or is not JSON is a result with its error, never a failed
job; a worker that dies mid-job costs nothing but time, because Dask
computes its partitions again elsewhere.

Command line (without --scheduler it starts a LocalCluster of N worker
processes, one per processor by default):

    python3 -m libvalidator.fleet SPEC CONFIG... [--scheduler ADDRESS]
        [--workers N] [-o OUT.jsonl]

Each result is one JSON object: {"path", "valid", "findings", "error"}.
"""

from __future__ import annotations

import argparse
import contextlib
import dataclasses
import glob
import hashlib
import json
import os
import pathlib
import stat
import sys
import tempfile
import threading
import time
from typing import Any, Iterable, Iterator

import libvalidator
from libvalidator import _core

DEFAULT_PARTITION_SIZE = 200
"""Configurations per task: large enough that Dask's cost per task (about a
millisecond) is small against the checks, small enough that a lost worker
costs little."""

DEFAULT_TIMEOUT = 30.0
"""Seconds to wait for a scheduler to answer, and for it to have a worker."""

WORKER_TRIM_THRESHOLD = 16 << 20
"""glibc's M_TRIM_THRESHOLD for the worker processes of local_cluster. Dask
starts its workers with MALLOC_TRIM_THRESHOLD_=65536, so that they give
memory back at once; a check makes and frees thousands of small nodes, and
with that setting it takes about 1.8 times as long. Give the same to the
workers of a real cluster (README)."""

_SESSION_OPTIONS = (
    "limits",
    "antenna_types",
    "route_tables",
    "board_type",
    "cipher",
    "all_findings",
    "max_findings",
    "strict",
)


class ClusterError(libvalidator.Error, ConnectionError):
    """The Dask scheduler cannot be reached, or has no worker, in time."""


@dataclasses.dataclass
class Summary:
    """What a fleet job found.

    checked counts every configuration; each is valid, invalid (with
    findings) or an error (it could not be read or is not JSON).
    results holds the records in input order, unless they were written to
    `output`.
    """

    checked: int = 0
    valid: int = 0
    invalid: int = 0
    errors: int = 0
    seconds: float = 0.0
    results: list[dict[str, Any]] | None = None
    output: str | None = None

    def __str__(self) -> str:
        return (
            f"checked {self.checked}: {self.valid} valid, {self.invalid} invalid, "
            f"{self.errors} errors in {self.seconds:.1f} s"
        )

    def count(self, record: dict[str, Any]) -> None:
        self.checked += 1
        if record["error"] is not None:
            self.errors += 1
        elif record["valid"]:
            self.valid += 1
        else:
            self.invalid += 1


# Each worker process's compiled specifications, by the digest of their text
# and options; a long-lived worker serving several jobs keeps a few.
_validators: dict[str, libvalidator.Validator] = {}
_validators_lock = threading.Lock()
_VALIDATORS_KEPT = 4


def _validator(key: str, spec_text: str, options: dict[str, Any]) -> libvalidator.Validator:
    with _validators_lock:
        found = _validators.get(key)
        if found is None:
            found = libvalidator.Validator(spec_text, **options)
            while len(_validators) >= _VALIDATORS_KEPT:
                _validators.pop(next(iter(_validators)))
            _validators[key] = found
        return found


def _record(path: str, report: libvalidator.Report) -> dict[str, Any]:
    return {"path": path, **report.to_dict()}


def _check_partition(
    paths: list[str], key: str, spec_text: str, options: dict[str, Any]
) -> list[dict[str, Any]]:
    """The task of one partition, run on a worker."""
    validator = _validator(key, spec_text, options)
    reports = validator.check_many([pathlib.Path(p) for p in paths], jobs=1)
    return [_record(p, r) for p, r in zip(paths, reports)]


def _config_paths(configs: str | os.PathLike | Iterable[str | os.PathLike]) -> list[str]:
    """A glob (str) or a list of paths, as a list of path texts. A str
    without wildcards is one path, so that a missing file shows as an error
    result rather than as an empty job."""
    if isinstance(configs, str):
        if not glob.has_magic(configs):
            return [configs]
        return sorted(glob.glob(configs, recursive=True))
    if isinstance(configs, os.PathLike):
        return [os.fspath(configs)]
    return [os.fspath(p) for p in configs]


def _spec_text(spec: Any) -> str:
    """The specification as JSON text, which travels to the workers once."""
    if isinstance(spec, dict):
        return _core._to_json_text(spec)
    if isinstance(spec, str):
        return spec
    if isinstance(spec, os.PathLike):
        # Bytes that are not UTF-8 travel as lone surrogates, as in the
        # module's own texts.
        with open(spec, encoding="utf-8", errors="surrogateescape") as file:
            return file.read()
    raise TypeError(
        "the specification must be a dict, a JSON text (str) or a path (os.PathLike), "
        f"not {type(spec).__name__}"
    )


def _session_options(options: dict[str, Any]) -> dict[str, Any]:
    unknown = sorted(set(options) - set(_SESSION_OPTIONS))
    if unknown:
        raise TypeError(f"unknown option(s) {', '.join(unknown)}")
    out = dict(options)
    for name in ("limits", "antenna_types", "route_tables"):
        if out.get(name) is not None:
            out[name] = os.fsdecode(out[name])
    return out


def fleet_bag(
    configs: str | os.PathLike | Iterable[str | os.PathLike],
    spec: Any,
    *,
    partition_size: int = DEFAULT_PARTITION_SIZE,
    **options: Any,
):
    """The fleet job as a lazy dask.bag.Bag of result records, in input order,
    for callers that go on with Dask themselves. Arguments as for
    check_fleet; raises SpecificationError at once for a specification that
    cannot serve."""
    import dask
    import dask.bag

    if partition_size < 1:
        raise ValueError("partition_size must be at least 1")
    paths = _config_paths(configs)
    text = _spec_text(spec)
    session = _session_options(options)
    # Fails here rather than on every worker. Only the specification: the
    # files named in the options need only exist where the workers run.
    libvalidator.Validator(text)
    key = hashlib.sha256(
        (text + "\0" + json.dumps(session, sort_keys=True)).encode("utf-8", "surrogateescape")
    ).hexdigest()
    if not paths:
        return dask.bag.from_sequence([], npartitions=1)
    bag = dask.bag.from_sequence(paths, partition_size=partition_size)
    return bag.map_partitions(_check_partition, key, dask.delayed(text, pure=True), session)


def connect(address: str, *, timeout: float = DEFAULT_TIMEOUT):
    """A distributed.Client of the scheduler at `address` ("tcp://host:8786")
    that has at least one worker; ClusterError when either takes longer than
    `timeout` seconds."""
    from distributed import Client

    try:
        client = Client(address, timeout=timeout)
    except (OSError, TimeoutError) as error:
        raise ClusterError(
            f"cannot reach the Dask scheduler at {address} within {timeout:g} s: {error}"
        ) from error
    try:
        client.wait_for_workers(1, timeout=timeout)
    except (OSError, TimeoutError) as error:
        client.close()
        raise ClusterError(
            f"the Dask scheduler at {address} has no worker after {timeout:g} s"
        ) from error
    return client


@contextlib.contextmanager
def _client(client: Any, workers: int | None, timeout: float) -> Iterator[Any]:
    if isinstance(client, str):
        with contextlib.closing(connect(client, timeout=timeout)) as connected:
            yield connected
        return
    if client is not None:
        yield client
        return
    with local_cluster(workers) as local:
        yield local


@contextlib.contextmanager
def local_cluster(workers: int | None = None) -> Iterator[Any]:
    """A distributed.Client of a LocalCluster of `workers` single-threaded
    worker processes (default: one per processor) set up for checks, shut
    down when the block ends."""
    import dask
    from distributed import Client, LocalCluster

    count = workers or os.cpu_count() or 1
    with dask.config.set(
        {"distributed.nanny.pre-spawn-environ.MALLOC_TRIM_THRESHOLD_": WORKER_TRIM_THRESHOLD}
    ), LocalCluster(
        n_workers=count, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, Client(cluster) as client:
        yield client


def check_fleet(
    configs: str | os.PathLike | Iterable[str | os.PathLike],
    spec: Any,
    *,
    client: Any = None,
    partition_size: int = DEFAULT_PARTITION_SIZE,
    output: str | os.PathLike | None = None,
    workers: int | None = None,
    timeout: float = DEFAULT_TIMEOUT,
    **options: Any,
) -> Summary:
    """Checks every configuration of a fleet and returns the Summary.

    configs: a glob ("configs/**/*.json") or a list of paths.
    spec: a dict, a JSON text (str) or a path (os.PathLike).
    client: a distributed.Client, or a scheduler's address; None starts a
        LocalCluster of `workers` processes (default: one per processor)
        for the job.
    partition_size: configurations per Dask task.
    output: a JSON Lines file for the records (written whole or not at all);
        None keeps them in Summary.results.
    timeout: seconds to wait for a scheduler given by address.
    options: as for Validator (limits, antenna_types, route_tables,
        board_type, cipher, all_findings, max_findings, strict).

    Raises SpecificationError for a specification that cannot serve,
    ClusterError for a scheduler that cannot be reached, and what a worker
    raises for files named in the options that it cannot read.
    """
    bag = fleet_bag(configs, spec, partition_size=partition_size, **options)
    summary = Summary(results=None if output is not None else [])
    start = time.monotonic()
    with _client(client, workers, timeout) as running, _sink(output) as write:
        futures = running.compute(bag.to_delayed())
        # In input order; each partition's future is let go once written,
        # so the cluster keeps only what has not been taken yet.
        for i, future in enumerate(futures):
            for record in future.result():
                summary.count(record)
                if write is None:
                    summary.results.append(record)
                else:
                    write(record)
            futures[i] = None
            del future
    summary.seconds = time.monotonic() - start
    summary.output = os.fspath(output) if output is not None else None
    return summary


@contextlib.contextmanager
def _sink(output: str | os.PathLike | None):
    """A writer of JSON lines to `output` through a file beside it that
    replaces it at the end, so a failed job leaves no half-written file."""
    if output is None:
        yield None
        return
    target = os.fspath(output)
    if target == "-":
        yield lambda record: print(json.dumps(record), file=sys.stdout)
        return
    directory = os.path.dirname(os.path.abspath(target))
    handle, temporary = tempfile.mkstemp(prefix=".fleet-", suffix=".jsonl", dir=directory)
    try:
        # The modes an existing file has, or a new file would get (mkstemp
        # makes it private; the results hold no secrets).
        try:
            mode = stat.S_IMODE(os.stat(target).st_mode)
        except FileNotFoundError:
            mode = 0o666 & ~_umask()
        os.fchmod(handle, mode)
        with os.fdopen(handle, "w", encoding="utf-8") as file:
            yield lambda record: file.write(json.dumps(record) + "\n")
        os.replace(temporary, target)
    except BaseException:
        with contextlib.suppress(OSError):
            os.unlink(temporary)
        raise


def _umask() -> int:
    """The process's umask, read without changing it (which other threads
    would see)."""
    try:
        with open("/proc/self/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("Umask:"):
                    return int(line.split()[1], 8)
    except OSError:
        pass
    return 0o022


def _expand(arguments: list[str]) -> list[str]:
    """Paths as given, except that a pattern that names no file is expanded
    (for fleets too large for one command line)."""
    out: list[str] = []
    for argument in arguments:
        if glob.has_magic(argument) and not os.path.exists(argument):
            out.extend(sorted(glob.glob(argument, recursive=True)))
        else:
            out.append(argument)
    return out


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python3 -m libvalidator.fleet",
        description="Checks configurations against a specification on a Dask cluster and "
        "writes one JSON line per configuration (path, valid, findings, error).",
        epilog="Exit status: 0 all valid, 1 some invalid or unreadable, 2 usage errors, a "
        "specification that cannot serve and a cluster that cannot be used.",
    )
    parser.add_argument("spec", metavar="SPEC", help="the specification file")
    parser.add_argument("configs", metavar="CONFIG", nargs="+",
                        help="configuration files (patterns such as 'configs/*.json' are expanded)")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="a running Dask scheduler (tcp://host:8786); default: a local cluster")
    parser.add_argument("--workers", type=int, metavar="N",
                        help="worker processes of the local cluster (default: one per processor)")
    parser.add_argument("-o", "--output", metavar="OUT.jsonl", default="-",
                        help="where the JSON lines go (default: standard output)")
    parser.add_argument("--partition-size", type=int, default=DEFAULT_PARTITION_SIZE, metavar="N",
                        help=f"configurations per task (default {DEFAULT_PARTITION_SIZE})")
    parser.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT, metavar="SECONDS",
                        help=f"for reaching the scheduler (default {DEFAULT_TIMEOUT:g})")
    parser.add_argument("--limits", metavar="FILE", help="limits file (default: the device's)")
    parser.add_argument("--antenna-types", metavar="FILE")
    parser.add_argument("--route-tables", metavar="FILE")
    parser.add_argument("--board-type", metavar="TYPE")
    parser.add_argument("--cipher", choices=("default", "aes", "basic"), default="default")
    parser.add_argument("--all-findings", action="store_true", help="every finding, not the first")
    parser.add_argument("--max-findings", type=int, default=0, metavar="N")
    parser.add_argument("--strict", action="store_true")
    args = parser.parse_args(argv)
    if args.workers is not None and args.workers < 1:
        parser.error("--workers must be at least 1")
    if args.partition_size < 1:
        parser.error("--partition-size must be at least 1")

    options = {
        name: getattr(args, name)
        for name in ("limits", "antenna_types", "route_tables", "board_type")
        if getattr(args, name) is not None
    }
    options.update(cipher=args.cipher, all_findings=args.all_findings,
                   max_findings=args.max_findings, strict=args.strict)
    try:
        summary = check_fleet(
            _expand(args.configs), pathlib.Path(args.spec), client=args.scheduler,
            partition_size=args.partition_size, output=args.output, workers=args.workers,
            timeout=args.timeout, **options,
        )
    except (libvalidator.Error, OSError) as error:
        print(f"libvalidator.fleet: {error}", file=sys.stderr)
        return 2
    except Exception as error:
        # Dask's own failures (a partition whose workers kept dying, ...).
        if not type(error).__module__.startswith(("distributed", "dask")):
            raise
        print(f"libvalidator.fleet: {type(error).__name__}: {error}", file=sys.stderr)
        return 2
    print(summary, file=sys.stderr)
    return 0 if summary.valid == summary.checked else 1


if __name__ == "__main__":
    # Run as the importable module, so that the tasks name
    # libvalidator.fleet._check_partition (which workers import) and not a
    # function of __main__ (which pickles by value, locks and all).
    from libvalidator import fleet as _importable

    sys.exit(_importable.main())
