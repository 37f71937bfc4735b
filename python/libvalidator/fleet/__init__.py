"""Checks a whole fleet's configurations on a Dask cluster.

    from libvalidator import fleet
    summary = fleet.check_fleet("configs/*.json", pathlib.Path("spec.json"),
                                limits="limits.json", output="results.jsonl")
    print(summary)   # checked 2000: 1990 valid, 8 invalid, 2 errors in 3.1 s; digest ...

The client reads the specification and the surroundings files (limits,
antenna types, route tables: those named, else the device's own where the
client has them) once and ships their contents; each worker process
compiles them once, kept by their digest, so nothing on a worker's disk can
change an answer but configurations it reads by path. Configurations come
as paths the workers read (a shared filesystem), as paths the client reads
and ships (ship=True), as (name, text or dict) records, or as a
dask.bag.Bag of such records.

Before the job every worker answers a short check (same package version,
the job compiled, its device files the client's, sampled configuration
paths readable); a worker that fails it is named and left out. A
configuration that cannot be read or is not JSON is a result with its
error; a worker that dies mid-job costs nothing but time; a cluster that
cannot do the job is a ClusterError.

Command line: python3 -m libvalidator.fleet SPEC CONFIG... (--help).
Each result is one JSON object, a report as the validator tool writes it
(docs/json-output.md): {"version", "file" (the path, or the record's name),
"valid", "findings", "truncated", "error", "digest"}.
"""

from libvalidator.fleet._job import PROTOCOL
from libvalidator.fleet._output import UsageError
from libvalidator.fleet._run import (
    DEFAULT_PARTITION_SIZE,
    DEFAULT_TIMEOUT,
    WORKER_TRIM_THRESHOLD,
    ClusterError,
    Summary,
    check_fleet,
    connect,
    fleet_bag,
    local_cluster,
)
from libvalidator.fleet._cli import main

__all__ = [
    "DEFAULT_PARTITION_SIZE",
    "DEFAULT_TIMEOUT",
    "PROTOCOL",
    "WORKER_TRIM_THRESHOLD",
    "ClusterError",
    "Summary",
    "UsageError",
    "check_fleet",
    "connect",
    "fleet_bag",
    "local_cluster",
    "main",
]
