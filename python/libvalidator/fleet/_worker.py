"""The tasks a fleet job runs on its workers: the check before the job, and
the check of one partition of configurations with Validator.check_many on
the worker's threads.

Results travel back as JSON lines made here, so that the client only writes
them and the cost of making records is spread over the workers.
"""

from __future__ import annotations

import concurrent.futures
import json
import os
import socket
import threading
from typing import Any, Iterable

import libvalidator
from libvalidator import _core
from libvalidator.fleet import _job


class Unreadable:
    """A shipped configuration that the client could not read: its error
    object (as a report's), which becomes its record's error."""

    __slots__ = ("error",)

    def __init__(self, error: dict):
        self.error = error

    def __reduce__(self):
        return (Unreadable, (self.error,))


def error_text(error: BaseException) -> str:
    """An exception for a message."""
    return f"{type(error).__name__}: {error}"


def error_object(error: BaseException) -> dict:
    """An exception as Report.to_dict() gives it: {"kind", "message", "file",
    "line", "column"}."""
    return _core._error_dict(error)


def _worker():
    try:
        from distributed import get_worker

        return get_worker()
    except (ImportError, ValueError):
        return None


def _address() -> str | None:
    worker = _worker()
    return worker.address if worker is not None else None


def threads() -> int:
    """The threads a partition is checked on: the worker's (outside a worker,
    the processors')."""
    worker = _worker()
    if worker is None:
        return os.cpu_count() or 1
    state = getattr(worker, "state", None)  # where newer Dask keeps it
    return max(1, int(state.nthreads if state is not None else worker.nthreads))


_pool: concurrent.futures.ThreadPoolExecutor | None = None
_pool_size = 0
_pool_lock = threading.Lock()


def _reader_pool(size: int) -> concurrent.futures.ThreadPoolExecutor:
    global _pool, _pool_size
    with _pool_lock:
        if _pool is None or _pool_size < size:
            _pool = concurrent.futures.ThreadPoolExecutor(size, thread_name_prefix="fleet-read")
            _pool_size = size
        return _pool


def read_listed(path: str, max_size: int) -> str | OSError:
    """A configuration found through a list or pattern, through the library's
    bounded reader: its text (bytes that are not UTF-8 as lone surrogates),
    or the OSError that says why not. Never blocks on a FIFO."""
    try:
        return _core._read_input(path, max_size=max_size, listed=True).decode(
            "utf-8", "surrogateescape")
    except OSError as error:
        return error


def read_many(paths: list[str], max_size: int, count: int) -> list[str | OSError]:
    """read_listed for each path, on `count` threads (the reader lets the GIL
    go while it reads)."""
    if count <= 1 or len(paths) < 2 * count:
        return [read_listed(p, max_size) for p in paths]
    # A slice per thread: a task per file would cost more than its read.
    step = -(-len(paths) // count)
    slices = _reader_pool(count).map(lambda i: [read_listed(p, max_size) for p in paths[i:i + step]],
                                     range(0, len(paths), step))
    return [found for part in slices for found in part]


def records(job: dict[str, Any], names: list[str], contents: list[Any]) -> list[dict]:
    """The result records of configurations given as contents: str (JSON
    text), dict, an OSError or an Unreadable (a result with that error)."""
    validator = validator_for(job)
    digest = job["digest"]
    out: list[dict | None] = [None] * len(names)
    todo: list[int] = []
    for i, content in enumerate(contents):
        if isinstance(content, BaseException):
            out[i] = _failed(names[i], error_object(content), digest)
        elif isinstance(content, Unreadable):
            out[i] = _failed(names[i], content.error, digest)
        elif isinstance(content, bytes):
            contents[i] = content.decode("utf-8", "surrogateescape")
            todo.append(i)
        else:
            todo.append(i)
    reports = validator.check_many([contents[i] for i in todo], jobs=threads())
    for i, report in zip(todo, reports):
        error = report.error
        if isinstance(error, libvalidator.ConfigurationSyntaxError) and error.source is None:
            # The text came from a file or a named record: name it, as a
            # check of the file itself would.
            error = libvalidator.ConfigurationSyntaxError(error.message, error.line, error.column,
                                                          names[i])
            out[i] = _failed(names[i], error_object(error), digest)
            continue
        # The report's own shape, named by the configuration's path or name.
        out[i] = {**report.to_dict(), "file": names[i], "digest": digest}
    return out  # type: ignore[return-value]


def _failed(name: str, error: dict, digest: str) -> dict:
    """The record of a configuration that could not be checked, as
    Report.to_dict() gives one."""
    return {**_UNCHECKED, "file": name, "error": error, "digest": digest}


# Report.to_dict() of a report that only carries an error, for its members.
_UNCHECKED = {k: v for k, v in libvalidator.Validator("{}").check_many([{1: 1}])[0].to_dict().items()
              if k != "error"}


def validator_for(job: dict[str, Any]) -> libvalidator.Validator:
    """The job's compiled Validator in this process (a seam the tests slow
    down)."""
    return _job.compiled(job)


def _lines(found: list[dict], failures: list[tuple[int, int]]) -> dict[str, Any]:
    valid = sum(1 for r in found if r["valid"])
    errors = sum(1 for r in found if r["error"] is not None)
    return {
        "worker": _address(),
        "lines": "".join(json.dumps(r) + "\n" for r in found),
        "valid": valid,
        "invalid": len(found) - valid - errors,
        "errors": errors,
        "unreadable": failures,
    }


def path_records(job: dict[str, Any], paths: list[str]) -> tuple[list[dict], list[tuple[int, int]]]:
    """Records of configurations read here by path, and the (index, errno)
    of those that could not be read, which the client compares with what it
    can read itself."""
    contents: list[Any] = read_many(paths, job["max_input_size"], threads())
    failures = [(i, c.errno or 0) for i, c in enumerate(contents) if isinstance(c, OSError)]
    return records(job, paths, contents), failures


def check_paths(job: dict[str, Any], paths: list[str]) -> dict[str, Any]:
    """The task of one partition of paths."""
    found, failures = path_records(job, paths)
    return _lines(found, failures)


def check_items(job: dict[str, Any], items: list[tuple[str, Any]]) -> dict[str, Any]:
    """The task of one partition of (name, content) pairs."""
    names = [name for name, _ in items]
    return _lines(records(job, names, [content for _, content in items]), [])


def check_bag_partition(items: Iterable[Any], job: dict[str, Any]) -> dict[str, Any]:
    """The task of one partition of a caller's bag of (name, text or dict)."""
    pairs = []
    for item in items:
        if not isinstance(item, (tuple, list)) or len(item) != 2 or not isinstance(item[0], str):
            raise TypeError("a bag of configurations holds (name, text or dict) pairs, "
                            f"not {type(item).__name__}")
        pairs.append((item[0], item[1]))
    return check_items(job, pairs)


def bag_path_records(paths: list[str], job: dict[str, Any]) -> list[dict]:
    """fleet_bag's partitions of paths: the records themselves."""
    return path_records(job, paths)[0]


def bag_item_records(items: list[tuple[str, Any]], job: dict[str, Any]) -> list[dict]:
    """fleet_bag's partitions of (name, content) pairs."""
    return records(job, [n for n, _ in items], [c for _, c in items])


def preflight(job: dict[str, Any], probes: list[str]) -> dict[str, Any]:
    """The short check every worker answers before it gets work: the
    package's version, the job compiled from its content, what the worker's
    device files say, and whether the sampled configuration paths can be
    read here. A worker without the package never gets this far: the task
    itself fails to load."""
    out: dict[str, Any] = {
        "protocol": _job.PROTOCOL,
        "version": libvalidator.__version__,
        "host": socket.gethostname(),
        "pid": os.getpid(),
    }
    if job["protocol"] != _job.PROTOCOL or job["version"] != libvalidator.__version__:
        return out
    try:
        out["surroundings"] = _job.surroundings_text(job)
    except Exception as error:  # noqa: BLE001 - any failure leaves the worker out
        out["compile"] = error_text(error)
        return out
    out["devices"] = _job.device_records(job)
    out["probes"] = []
    for path in probes:
        found = read_listed(path, job["max_input_size"])
        out["probes"].append(found.strerror if isinstance(found, OSError) else None)
    return out
