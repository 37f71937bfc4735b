"""What the fleet tests share on the client's side: a local cluster of two
worker processes, the generated fleet with its expected records, and the
command line."""

import json
import socket
import subprocess
import sys
import time

import pytest

import libvalidator
from libvalidator import fleet
import fleet_helpers
from generated import TINY_SPEC, write_tiny_fleet

COUNT = 2000


@pytest.fixture(scope="module")
def cluster():
    with fleet.local_cluster(2) as client:
        yield client


@pytest.fixture
def restored(cluster):
    """Undoes on every worker what a test patched there."""
    yield cluster
    cluster.run(fleet_helpers.restore)


@pytest.fixture(scope="module")
def fleet_files(tmp_path_factory):
    return write_tiny_fleet(tmp_path_factory.mktemp("fleet"), COUNT)


@pytest.fixture(scope="module")
def expected(fleet_files):
    """The reports of Validator.check_many in this process as the job writes
    them, without the digest (which the job's summary names)."""
    reports = libvalidator.Validator(TINY_SPEC).check_many(fleet_files)
    return [{**r.to_dict(), "file": str(p)} for p, r in zip(fleet_files, reports)]


@pytest.fixture(scope="module")
def spec_file(tmp_path_factory):
    path = tmp_path_factory.mktemp("spec") / "spec.json"
    path.write_text(json.dumps(TINY_SPEC), encoding="utf-8")
    return path


def plain(records, digest=None):
    """The records without their digest, after checking that each names
    `digest` (when given)."""
    if digest is not None:
        assert {r["digest"] for r in records} <= {digest}
    return [{k: v for k, v in r.items() if k != "digest"} for r in records]


def unused_address():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return f"tcp://127.0.0.1:{probe.getsockname()[1]}"


def command(*arguments):
    return [sys.executable, "-m", "libvalidator.fleet", *map(str, arguments)]


def run_command(*arguments, **keywords):
    return subprocess.run(command(*arguments), capture_output=True, text=True, timeout=240,
                          **keywords)


def wait_for(predicate, seconds=60, what="the condition", interval=0.01):
    """Polls `predicate` every `interval` seconds for at most `seconds`;
    what it gave when true."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = predicate()
        if found:
            return found
        time.sleep(interval)
    raise AssertionError(f"{what} did not come within {seconds} s")


def partitions_started(marks, count):
    """Waits until `count` partitions were started on slowed workers; their
    pids in start order."""
    def started():
        pids = marks.read_text().split() if marks.exists() else []
        return pids if len(pids) >= count else None

    return wait_for(started, what=f"{count} started partitions")
