"""Running a fleet job on a cluster: the check of every worker before the
job, partitions submitted a few at a time and taken in input order, and
every failure of the cluster turned into one ClusterError."""

from __future__ import annotations

import asyncio
import collections
import concurrent.futures
import contextlib
import dataclasses
import json
import logging
import os
import time
import uuid
import warnings
from typing import Any, Iterator

import libvalidator
from libvalidator.fleet import _job, _output, _sources, _worker

log = logging.getLogger("libvalidator.fleet")

DEFAULT_PARTITION_SIZE = 200
"""Configurations per task: large enough that Dask's cost per task (about a
millisecond) is small against the checks, small enough that a lost worker
costs little."""

DEFAULT_TIMEOUT = 30.0
"""Seconds to wait for a scheduler to answer, for it to have a worker, for
a worker to answer the check before the job, and for a worker to come back
when none is left."""

WORKER_TRIM_THRESHOLD = 16 << 20
"""glibc's M_TRIM_THRESHOLD for the worker processes of local_cluster. Dask
starts its workers with MALLOC_TRIM_THRESHOLD_=65536, so that they give
memory back at once; a check makes and frees thousands of small nodes, and
with that setting it takes about 1.8 times as long. Give the same to the
workers of a real cluster (docs/fleet.md)."""

_POLL = 1.0  # seconds between looks at the cluster while a partition is awaited


class ClusterError(libvalidator.Error, ConnectionError):
    """The cluster cannot do the job: no scheduler, the scheduler lost,
    futures cancelled, no worker left, or no worker that passes the check
    before the job (a worker left out while --require-all-workers)."""


@dataclasses.dataclass
class Summary:
    """What a fleet job found.

    checked counts every configuration; each is valid, invalid (with
    findings) or an error (it could not be read or is not JSON). resumed
    counts those whose records an earlier job left (resume). digest names
    the specification, surroundings and options used (each record carries
    it too). left_out lists (worker, reason) for the workers that failed the
    check before or during the job. results holds the records in input
    order, unless they were written to `output`.
    """

    checked: int = 0
    valid: int = 0
    invalid: int = 0
    errors: int = 0
    seconds: float = 0.0
    results: list[dict[str, Any]] | None = None
    output: str | None = None
    digest: str = ""
    resumed: int = 0
    left_out: list[tuple[str, str]] = dataclasses.field(default_factory=list)
    spec_errors: int = 0

    def __str__(self) -> str:
        earlier = f", {self.resumed} from an earlier job" if self.resumed else ""
        lint = ""
        if self.spec_errors:
            plural = "s" if self.spec_errors > 1 else ""
            lint = (f"; the specification has {self.spec_errors} error{plural}, which may be "
                    "what the invalid ones have (validator lint)")
        return (
            f"checked {self.checked}: {self.valid} valid, {self.invalid} invalid, "
            f"{self.errors} errors in {self.seconds:.1f} s{earlier}; digest {self.digest}{lint}"
        )

    def add(self, valid: int, invalid: int, errors: int) -> None:
        self.checked += valid + invalid + errors
        self.valid += valid
        self.invalid += invalid
        self.errors += errors


def connect(address: str, *, timeout: float = DEFAULT_TIMEOUT):
    """A distributed.Client of the scheduler at `address` ("tcp://host:8786")
    that has at least one worker; ClusterError when either takes longer than
    `timeout` seconds."""
    from distributed import Client

    try:
        client = Client(address, timeout=timeout)
    except (OSError, TimeoutError, asyncio.TimeoutError) as error:
        raise ClusterError(
            f"cannot reach the Dask scheduler at {address} within {timeout:g} s: {error}"
        ) from None
    try:
        client.wait_for_workers(1, timeout=timeout)
    except (OSError, TimeoutError, asyncio.TimeoutError):
        _close(client)
        raise ClusterError(
            f"the Dask scheduler at {address} has no worker after {timeout:g} s") from None
    return client


def _close(client: Any) -> None:
    with contextlib.suppress(Exception):
        client.close(timeout=2)


@contextlib.contextmanager
def local_cluster(workers: int | None = None, threads: int = 1) -> Iterator[Any]:
    """A distributed.Client of a LocalCluster of `workers` worker processes
    (default: one per processor) of `threads` threads each, set up for
    checks, shut down when the block ends."""
    import dask
    from distributed import Client, LocalCluster

    count = workers or os.cpu_count() or 1
    with dask.config.set(
        {"distributed.nanny.pre-spawn-environ.MALLOC_TRIM_THRESHOLD_": WORKER_TRIM_THRESHOLD}
    ), LocalCluster(
        n_workers=count, threads_per_worker=threads, processes=True, dashboard_address=None
    ) as cluster, Client(cluster) as client:
        yield client


@contextlib.contextmanager
def _client(client: Any, workers: int | None, threads: int, timeout: float) -> Iterator[Any]:
    if isinstance(client, str):
        connected = connect(client, timeout=timeout)
        try:
            yield connected
        finally:
            _close(connected)
        return
    if client is not None:
        yield client
        return
    with local_cluster(workers, threads) as local:
        yield local


def _address(client: Any) -> str:
    with contextlib.suppress(Exception):
        return client.scheduler.address
    return "?"


def _said(problems: list) -> str:
    return "; ".join(message for _, message in problems) or "no problem"


_CANCELLED = (concurrent.futures.CancelledError, asyncio.CancelledError)
_TIMEOUT = (TimeoutError, asyncio.TimeoutError, concurrent.futures.TimeoutError)


class Driver:
    """One job on one client."""

    def __init__(self, client: Any, job: dict[str, Any], source: _sources.Source,
                 sink: _output.Sink | None, summary: Summary, partition_size: int,
                 timeout: float, require_all: bool):
        self.client = client
        self.job = job
        self.source = source
        self.sink = sink
        self.summary = summary
        self.partition_size = partition_size
        self.timeout = timeout
        self.require_all = require_all
        self.run_id = uuid.uuid4().hex[:12]
        self.scheduler = _address(client)
        self.good: dict[str, Any] = {}     # address -> id of the workers that passed
        self.bad: dict[str, Any] = {}      # address -> id of those left out
        self.checking: dict[str, tuple[Any, Any, float]] = {}  # address -> (id, future, deadline)
        self.present: set[str] = set()   # the workers the scheduler knew at the last look
        self.alone_since: float | None = None
        self.lost_since: float | None = None
        self.window = 4
        self.job_future = None
        self.checks = 0
        reference = _job.compiled(job)
        self.reference = {
            "surroundings": sorted((d.rule, d.message) for d in reference.surroundings),
            "devices": _job.device_records(job),
            "probes": [_worker.read_listed(p, job["max_input_size"]) for p in source.probes],
        }

    # ---- talking to the cluster ----

    def _cluster_call(self, call, *arguments, **keywords):
        """A call to the scheduler; its failures are the cluster's."""
        try:
            return call(*arguments, **keywords)
        except _CANCELLED + _TIMEOUT + (OSError,) as error:
            raise self._lost(error) from None
        except Exception as error:
            if type(error).__module__.startswith(("distributed", "tornado")):
                raise self._lost(error) from None
            raise

    def _lost(self, error: BaseException) -> ClusterError:
        # What Dask says then (a closed comm, a cancelled key) adds nothing.
        return ClusterError(f"lost the Dask scheduler at {self.scheduler}")

    def _workers(self) -> dict[str, Any]:
        info = self._cluster_call(self.client.scheduler_info)
        self.present = set(info["workers"])
        # A worker's id is new with every process, even at the same address.
        return {address: (w.get("id"), w.get("nthreads", 1)) for address, w in info["workers"].items()}

    # ---- the check before the job ----

    def _start_check(self, address: str, identity: Any) -> None:
        self.checks += 1
        future = self._cluster_call(
            self.client.submit, _worker.preflight, self.job, self.source.probes,
            key=f"libvalidator-fleet-check-{self.run_id}-{self.checks}", workers=[address],
            allow_other_workers=False, pure=False, priority=100)  # before the partitions queued there
        self.checking[address] = (identity, future, time.monotonic() + self.timeout)

    def _judge(self, answer: dict[str, Any], others: list[dict[str, Any]]) -> str | None:
        if answer.get("protocol") != _job.PROTOCOL or answer.get("version") != libvalidator.__version__:
            return (f"has libvalidator {answer.get('version')} (fleet protocol "
                    f"{answer.get('protocol')}); the client has {libvalidator.__version__} "
                    f"(protocol {_job.PROTOCOL})")
        if "compile" in answer:
            return f"cannot compile the job's specification: {answer['compile']}"
        if [tuple(s) for s in answer["surroundings"]] != self.reference["surroundings"]:
            return ("its device's files do not agree with the client's (worker: "
                    f"{_said(answer['surroundings'])}; client: "
                    f"{_said(self.reference['surroundings'])})")
        differing = [path for path, digest in answer["devices"].items()
                     if self.reference["devices"].get(path) != digest]
        if differing:
            return f"its {', '.join(differing)} differs from the client's"
        for i, (path, outcome) in enumerate(zip(self.source.probes, answer["probes"])):
            if outcome is None:
                continue
            readable_elsewhere = isinstance(self.reference["probes"][i], str) or any(
                o.get("probes") and o["probes"][i] is None for o in others)
            if readable_elsewhere:
                return f"cannot read {path} ({outcome}), which the client or other workers can"
        return None

    def _settle_checks(self, wait: bool) -> None:
        """Takes the answers of the checks that are done (all of them, or
        their deadlines, when `wait`)."""
        if wait and self.checking:
            futures = [f for _, f, _ in self.checking.values()]
            with contextlib.suppress(*_TIMEOUT):
                from distributed import wait as wait_for

                self._cluster_call(wait_for, futures, timeout=self.timeout)
        answers: dict[str, dict[str, Any]] = {}
        failures: dict[str, str] = {}
        now = time.monotonic()
        identities = {}
        for address, (identity, future, deadline) in list(self.checking.items()):
            identities[address] = identity
            if future.status == "finished":
                answers[address] = future.result()
            elif future.status in ("error", "cancelled"):
                failed = future.exception() if future.status == "error" else None
                failures[address] = (f"failed the check: {_worker.error_text(failed)}" if failed
                                     else "its check was cancelled")
            elif wait or now > deadline:
                failures[address] = f"did not answer the check within {self.timeout:g} s"
                future.cancel()
            else:
                continue
            del self.checking[address]
        for address, answer in answers.items():
            reason = self._judge(answer, [a for b, a in answers.items() if b != address])
            if reason is None:
                self.good[address] = identities[address]
                if self.job_future is not None:
                    self._cluster_call(self.client.replicate, [self.job_future], workers=[address])
                continue
            failures[address] = reason
        for address, reason in failures.items():
            self._leave_out(address, reason, identities[address])

    def _leave_out(self, address: str, reason: str, identity: Any) -> None:
        self.good.pop(address, None)
        if address in self.bad and self.bad[address] == identity:
            return
        self.bad[address] = identity
        self.summary.left_out.append((address, reason))
        if self.require_all:
            raise ClusterError(f"worker {address} {reason}")
        log.warning("worker %s left out: %s", address, reason)

    def _share_job(self) -> None:
        """The job on every worker that passed, so that no worker is
        preferred for holding it (Dask sends a task to a holder of its
        data)."""
        [self.job_future] = self._cluster_call(self.client.scatter, [self.job],
                                               workers=self._targets(), broadcast=True, hash=False)

    def _targets(self) -> list[str]:
        """The workers that passed and that the scheduler still knows (one
        it dropped cannot be named in a request)."""
        return [a for a in self.good if a in self.present] or list(self.good)

    def _job_lost(self) -> bool:
        return self.job_future is not None and self.job_future.status != "finished"

    # ---- the job ----

    def run(self) -> None:
        workers = self._workers()
        for address, (identity, _) in workers.items():
            self._start_check(address, identity)
        self._settle_checks(wait=True)
        if not self.good:
            raise ClusterError("no worker of the Dask scheduler at "
                               f"{self.scheduler} passed the check before the job")
        self._resize(workers)
        self._share_job()
        cutter = _sources.Cutter(self.source, self.partition_size, self.job["max_input_size"],
                                 self._take_done)
        pending: collections.deque[_sources.Partition] = collections.deque()
        try:
            while True:
                while len(pending) < self.window:
                    part = next(cutter, None)
                    if part is None:
                        break
                    self._submit(part)
                    pending.append(part)
                if not pending:
                    return
                head = pending[0]
                result = self._await(head)
                if result is None:
                    self._watch(pending)
                    continue
                if result["unreadable"] and self._worker_at_fault(head, result):
                    self._submit(head)
                    continue
                self._emit(head, result)
                pending.popleft()
                head.future = None
        finally:
            cutter.close()
            # Not after the scheduler is gone: each request would wait for it.
            if self.client.status == "running":
                with contextlib.suppress(Exception):
                    self.client.cancel([p.future for p in pending if p.future is not None])

    def _take_done(self, name: str, position: int) -> Any:
        if self.sink is None:
            return None
        found = self.sink.done(name, position)
        if found is not None:
            valid, error = found
            self.summary.add(int(valid and not error), int(not valid and not error), int(error))
            self.summary.resumed += 1
        return found

    def _resize(self, workers: dict[str, Any]) -> None:
        threads = sum(n for address, (_, n) in workers.items() if address in self.good)
        self.window = max(4, 2 * threads)

    def _submit(self, part: _sources.Partition) -> None:
        part.attempt += 1
        part.allowed = frozenset(self.good)
        key = f"libvalidator-fleet-{self.run_id}-{part.index}-{part.attempt}"
        function, arguments = part.task
        if self.source.kind == "bag":
            import dask

            task = dask.delayed(function)(*arguments, self.job_future, dask_key_name=key)
            part.future = self._cluster_call(self.client.compute, task, workers=self._targets(),
                                             allow_other_workers=False)
        else:
            part.future = self._cluster_call(
                self.client.submit, function, self.job_future, *arguments, key=key,
                workers=self._targets(), allow_other_workers=False, pure=False)

    def _await(self, part: _sources.Partition) -> dict[str, Any] | None:
        """The partition's result, or None when it is not there yet."""
        try:
            return part.future.result(timeout=_POLL)
        except _TIMEOUT:
            return None
        except _CANCELLED as error:
            return self._cancelled(part, error)
        except (OSError,) as error:
            raise self._lost(error) from None
        except Exception as error:
            # A future cancelled while its result is fetched can end in
            # Dask's own TypeError instead of CancelledError.
            if part.future.status == "cancelled":
                return self._cancelled(part, error)
            if type(error).__name__ == "KilledWorker":
                raise ClusterError(
                    f"the workers that took partition {part.index} kept dying "
                    f"({_worker.error_text(error)})") from None
            if type(error).__module__.startswith(("distributed", "tornado")):
                raise self._lost(error) from None
            raise ClusterError(
                f"partition {part.index} failed on a worker: {_worker.error_text(error)}") from None

    def _cancelled(self, part: _sources.Partition, error: BaseException) -> None:
        if self.client.status != "running":
            raise self._lost(error) from None
        if self._job_lost():
            return None  # _watch shares it again and sends the partitions again
        raise ClusterError(f"the Dask scheduler at {self.scheduler} cancelled the job's "
                           f"partition {part.index}") from None

    def _watch(self, pending: collections.deque) -> None:
        """Between waits: the scheduler still there, new workers checked,
        partitions whose workers are all gone sent again."""
        now = time.monotonic()
        if self.client.status != "running":
            # "connecting": the client tries again for `timeout` seconds itself.
            self.lost_since = self.lost_since or now
            if self.client.status != "connecting" or now - self.lost_since > self.timeout:
                raise ClusterError(f"lost the Dask scheduler at {self.scheduler}")
            return
        self.lost_since = None
        workers = self._workers()
        for address, (identity, _) in workers.items():
            known = self.good.get(address, self.bad.get(address, self))
            if address not in self.checking and known != identity:
                # New, or a new process at a known address.
                self.good.pop(address, None)
                self._start_check(address, identity)
        self._settle_checks(wait=False)
        alive = set(self.good) & set(workers)
        if not alive:
            self.alone_since = self.alone_since or now
            if now - self.alone_since > self.timeout:
                raise ClusterError(f"no worker left at the Dask scheduler at {self.scheduler} "
                                   f"for {self.timeout:g} s")
            return
        self.alone_since = None
        self._resize(workers)
        lost = self._job_lost()
        if lost:
            # Every worker that held it is gone: the job's content goes out again.
            self._share_job()
        for part in pending:
            if lost or not part.allowed & alive:
                part.future.cancel()
                self._submit(part)

    def _worker_at_fault(self, part: _sources.Partition, result: dict[str, Any]) -> bool:
        """A worker that could not read a path the client can is left out,
        and the partition goes to another."""
        for index, number in result["unreadable"]:
            path = part.names[index]
            if isinstance(_worker.read_listed(path, self.job["max_input_size"]), str):
                worker = result["worker"]
                self._leave_out(worker, f"cannot read {path} ({os.strerror(number)}), which the "
                                "client can", self.good.get(worker, self.bad.get(worker)))
                return True
        return False

    def _emit(self, part: _sources.Partition, result: dict[str, Any]) -> None:
        self.summary.add(result["valid"], result["invalid"], result["errors"])
        if self.sink is None:
            self.summary.results.extend(json.loads(line) for line in result["lines"].splitlines())
        else:
            self.sink.write(result["lines"], part.positions)


def check_fleet(
    configs: Any,
    spec: Any,
    *,
    client: Any = None,
    partition_size: int = DEFAULT_PARTITION_SIZE,
    output: str | os.PathLike | None = None,
    workers: int | None = None,
    threads: int = 1,
    timeout: float = DEFAULT_TIMEOUT,
    ship: bool = False,
    resume: bool = False,
    follow_symlinks: bool = False,
    require_all_workers: bool = False,
    max_input_size: int | None = None,
    strict_spec: bool = False,
    **options: Any,
) -> Summary:
    """Checks every configuration of a fleet and returns the Summary.

    configs: a pattern ("configs/**/*.json"; matching nothing is a
        UsageError), a path, a list of paths, an iterable of (name, JSON
        text or dict) records, or a dask.bag.Bag of such records.
    spec: a dict, a JSON text (str) or a path (os.PathLike).
    client: a distributed.Client, or a scheduler's address; None starts a
        LocalCluster of `workers` processes (default: one per processor) of
        `threads` threads for the job.
    partition_size: configurations per Dask task.
    output: a JSON Lines file for the records (complete or absent; the
        tool's rules for -o, see libvalidator.fleet._output); None keeps them
        in Summary.results.
    ship: the client reads the paths and sends their contents, for workers
        that do not see the files.
    resume: keep a journal beside `output` that an interrupted job leaves,
        and take the records of an earlier job's journal (or `output`) of the
        same digest instead of checking those configurations again.
    follow_symlinks: write to what an `output` that is a symbolic link names.
    require_all_workers: a worker that fails the check is a ClusterError
        instead of being left out.
    timeout: seconds to wait for the scheduler, a worker's check, a worker
        to come back.
    max_input_size: the largest file read (specification, surroundings,
        configurations); 64 MiB by default.
    strict_spec: a specification whose lint finds errors is a
        SpecificationError, before any work; without it the job warns
        (SpecificationWarning) and the summary names them.
    options: as for Validator (limits, antenna_types, route_tables,
        board_type, cipher, all_findings, max_findings, strict).

    Raises SpecificationError for a specification that cannot serve,
    libvalidator.EnvironmentError for a surroundings file that cannot be
    read, OSError for a specification file that cannot be read and for an
    output that cannot be written, UsageError, and ClusterError.
    """
    if partition_size < 1:
        raise ValueError("partition_size must be at least 1")
    if timeout <= 0:
        raise ValueError("timeout must be positive")
    max_size = _job.DEFAULT_MAX_INPUT_SIZE if max_input_size is None else max_input_size
    if max_size < 1:
        raise ValueError("max_input_size must be at least 1")
    start = time.monotonic()
    job = _job.make_job(spec, options, max_size)
    # A specification that cannot serve fails here, not on every worker.
    spec_errors, said = _job.judged(job, strict_spec)
    if said is not None:
        warnings.warn(said, libvalidator.SpecificationWarning, stacklevel=2)
    source = _sources.source_of(configs, ship=ship)
    if resume and source.kind == "bag":
        raise _output.UsageError("resume needs configurations by path or name, not a bag")
    sink = _output.open_sink(output, follow_symlinks=follow_symlinks, resume=resume,
                             digest=job["digest"])
    summary = Summary(results=[] if sink is None else None, digest=job["digest"],
                      output=os.fsdecode(output) if output is not None else None,
                      spec_errors=spec_errors)
    try:
        with _output.cleanup_on_signals(), _client(client, workers, threads, timeout) as running:
            Driver(running, job, source, sink, summary, partition_size, timeout,
                   require_all_workers).run()
        if sink is not None:
            sink.commit()
    except _output.Signalled as signalled:
        if sink is not None:
            sink.abort()
        _output.die_by(signalled.number)
        raise
    except BaseException:
        if sink is not None:
            sink.abort()
        raise
    summary.seconds = time.monotonic() - start
    return summary


def fleet_bag(configs: Any, spec: Any, *, partition_size: int = DEFAULT_PARTITION_SIZE,
              ship: bool = False, max_input_size: int | None = None, strict_spec: bool = False,
              **options: Any):
    """The fleet job as a lazy dask.bag.Bag of result records, in input
    order, for callers that go on with Dask themselves (no check of the
    workers before it). Arguments as for check_fleet; raises
    SpecificationError at once for a specification that cannot serve."""
    import dask
    import dask.bag

    if partition_size < 1:
        raise ValueError("partition_size must be at least 1")
    max_size = _job.DEFAULT_MAX_INPUT_SIZE if max_input_size is None else max_input_size
    job = _job.make_job(spec, options, max_size)
    _, said = _job.judged(job, strict_spec)
    if said is not None:
        warnings.warn(said, libvalidator.SpecificationWarning, stacklevel=2)
    source = _sources.source_of(configs, ship=ship)
    shared = dask.delayed(job, pure=True)
    if source.kind == "bag":
        return source.items.map_partitions(_worker.bag_item_records, shared)
    items = list(_sources.named_items(source))
    if not items:
        return dask.bag.from_sequence([], npartitions=1)
    if source.kind == "paths":
        bag = dask.bag.from_sequence([p for p, _ in items], partition_size=partition_size)
        return bag.map_partitions(_worker.bag_path_records, shared)
    if source.kind == "ship":
        items = [(name, _sources._read_shipped(need, max_size)) for name, need in items]
    bag = dask.bag.from_sequence(items, partition_size=partition_size)
    return bag.map_partitions(_worker.bag_item_records, shared)
