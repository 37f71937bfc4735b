"""Honest failures of the fleet job: workers that fail the check before the
job are named and left out (or fail it, with --require-all-workers), a
worker that cannot read what the client can is found mid-job, and every
failure of the cluster is one ClusterError: exit status 4, one line, no
traceback, no results file."""

import concurrent.futures
import json
import os
import pathlib
import re
import signal
import subprocess
import sys
import time

import pytest

from libvalidator import fleet
import fleet_helpers
from fleet_support import (COUNT, command, partitions_started, plain, run_command,
                           unused_address, wait_for)
from generated import TINY_SPEC

HERE = pathlib.Path(__file__).parent


def start_worker(address, *extra, env=None):
    """A dask-worker process of this test's own, in a session of its own so
    that it and its children end together."""
    return subprocess.Popen(["dask-worker", address, "--nthreads", "1", "--no-dashboard", *extra],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
    process.wait(timeout=30)


def workers_of(client):
    return set(client.scheduler_info()["workers"])


@pytest.fixture
def bare_worker(cluster):
    """A worker process without the package."""
    before = workers_of(cluster)
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(HERE)
    process = start_worker(cluster.scheduler.address, "--no-nanny", env=env)
    try:
        [address] = wait_for(lambda: workers_of(cluster) - before, what="the bare worker")
        yield address
    finally:
        stop(process)
        wait_for(lambda: workers_of(cluster) == before, what="the bare worker's leave")


def test_a_worker_without_the_package_is_named_and_left_out(cluster, bare_worker, fleet_files,
                                                            expected, spec_file, tmp_path):
    summary = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, partition_size=50)
    assert plain(summary.results) == expected
    [(address, reason)] = summary.left_out
    assert address == bare_worker and "ModuleNotFoundError" in reason and "libvalidator" in reason

    with pytest.raises(fleet.ClusterError, match=f"worker {bare_worker} failed the check"):
        fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, require_all_workers=True)
    out = tmp_path / "out.jsonl"
    done = run_command(spec_file, *fleet_files[:20], "--scheduler", cluster.scheduler.address,
                       "--require-all-workers", "-o", out)
    assert done.returncode == 4 and not out.exists() and os.listdir(tmp_path) == []
    assert done.stderr.startswith(f"libvalidator.fleet: worker {bare_worker} failed the check: "
                                  "ModuleNotFoundError")
    assert len(done.stderr.splitlines()) == 1
    done = run_command(spec_file, *fleet_files[:20], "--scheduler", cluster.scheduler.address)
    assert done.returncode == 1
    assert f"libvalidator.fleet: worker {bare_worker} left out: failed the check" in done.stderr


def one_worker(client):
    return sorted(workers_of(client))[0]


@pytest.mark.parametrize("patch, arguments, reason", [
    ("pretend_version", ("0.0.0-other",), "has libvalidator 0.0.0-other"),
    ("hide_files", None, "cannot read .*ap-00000.json \\(No such file or directory\\), which the client"),
])
def test_a_worker_that_fails_the_check_is_left_out(restored, fleet_files, expected, patch, arguments,
                                                   reason):
    cluster = restored
    victim = one_worker(cluster)
    if arguments is None:
        arguments = (str(fleet_files[0].parent),)
    cluster.run(getattr(fleet_helpers, patch), *arguments, workers=[victim])
    summary = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, partition_size=50)
    assert plain(summary.results) == expected
    [(address, why)] = summary.left_out
    assert address == victim and re.search(reason, why), why


def test_a_worker_that_stops_seeing_the_files_mid_job_is_left_out(restored, fleet_files, expected):
    cluster = restored
    victim = one_worker(cluster)
    probes = [str(fleet_files[i]) for i in (0, COUNT // 2, COUNT - 1)]
    cluster.run(fleet_helpers.hide_files, str(fleet_files[0].parent), probes, workers=[victim])
    summary = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, partition_size=50)
    assert plain(summary.results) == expected
    [(address, why)] = summary.left_out
    assert address == victim and "which the client can" in why


def test_cancelled_futures_fail_the_job(restored, fleet_files, tmp_path):
    from distributed import Future

    cluster = restored
    cluster.run(fleet_helpers.slow_down, str(tmp_path / "marks"), 0.05)
    out = tmp_path / "out.jsonl"
    with concurrent.futures.ThreadPoolExecutor(1) as pool:
        job = pool.submit(fleet.check_fleet, fleet_files, TINY_SPEC, client=cluster, output=out,
                          partition_size=20)
        partitions_started(tmp_path / "marks", 4)
        # The job submits partitions a few at a time: cancel what it holds
        # until it gives up, so that a loaded machine cannot finish it first.
        deadline = time.monotonic() + 60
        while not job.done() and time.monotonic() < deadline:
            keys = [k for k in list(cluster.futures) if str(k).startswith("libvalidator-fleet-")]
            cluster.cancel([Future(k, cluster) for k in keys])
            time.sleep(0.05)
        with pytest.raises(fleet.ClusterError, match="cancelled"):
            job.result(timeout=120)
    assert sorted(os.listdir(tmp_path)) == ["marks"]


def test_no_worker_left_fails_the_job_in_time(fleet_files, tmp_path):
    with fleet.local_cluster(1) as client:
        client.run(fleet_helpers.slow_down, str(tmp_path / "marks"), 0.2)
        with concurrent.futures.ThreadPoolExecutor(1) as pool:
            job = pool.submit(fleet.check_fleet, fleet_files, TINY_SPEC, client=client, timeout=3,
                              partition_size=20, output=tmp_path / "out.jsonl")
            partitions_started(tmp_path / "marks", 1)
            start = time.monotonic()
            client.cluster.scale(0)
            with pytest.raises(fleet.ClusterError, match="no worker left"):
                job.result(timeout=120)
            assert time.monotonic() - start < 30
    assert os.listdir(tmp_path) == ["marks"]


def test_a_killed_scheduler_is_exit_status_4(spec_file, fleet_files, tmp_path):
    address = unused_address()
    port = address.rsplit(":", 1)[1]
    scheduler = subprocess.Popen(["dask-scheduler", "--host", "127.0.0.1", "--port", port,
                                  "--no-dashboard"], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
    workers = start_worker(address, "--nworkers", "2")
    job = None
    try:
        from distributed import Client

        with Client(address, timeout=30) as client:
            client.wait_for_workers(2, timeout=60)
            client.run(fleet_helpers.slow_down, str(tmp_path / "marks"), 0.05)
        out = tmp_path / "out.jsonl"
        job = subprocess.Popen(command(spec_file, *fleet_files, "--scheduler", address,
                                       "--partition-size", 20, "--timeout", 5, "-o", out),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        partitions_started(tmp_path / "marks", 6)
        os.killpg(scheduler.pid, signal.SIGKILL)
        _, stderr = job.communicate(timeout=120)
        assert job.returncode == 4, stderr
        assert stderr.startswith(f"libvalidator.fleet: lost the Dask scheduler at {address}")
        assert len(stderr.splitlines()) == 1
        assert sorted(os.listdir(tmp_path)) == ["marks"]
    finally:
        if job is not None:
            job.kill()
        stop(scheduler)
        stop(workers)


def test_exit_statuses(cluster, spec_file, fleet_files, expected, tmp_path):
    valid = [p for p, r in zip(fleet_files, expected) if r["valid"]][:5]
    (tmp_path / "bad-spec.json").write_text('{"a": ')
    (tmp_path / "folder").mkdir()
    scheduler = ["--scheduler", cluster.scheduler.address]
    # (status, arguments, records printed, the message's words)
    cases = [
        (0, [spec_file, *valid, *scheduler], 5, None),
        (0, [spec_file, *valid, "--workers", "1"], 5, None),  # a local cluster of its own
        (1, [spec_file, *fleet_files[:60], *scheduler], 60, None),
        (2, [spec_file, str(tmp_path / "none-*.json"), *scheduler], 0, "no file matches"),
        (2, [tmp_path / "missing-spec.json", *valid, *scheduler], 0, "missing-spec.json: No such file"),
        (2, [spec_file, *valid, *scheduler, "-o", tmp_path / "folder"], 0, "folder: Is a directory"),
        (2, [spec_file, *valid, *scheduler, "--resume"], 0, "resume needs an output file"),
        (2, [spec_file, *valid, "--max-input-size", "lots"], 0, None),
        (3, [tmp_path / "bad-spec.json", *valid, *scheduler], 0, "the specification cannot be used"),
        (4, [spec_file, *valid, *scheduler, "--limits", tmp_path / "none.json"], 0,
         "cannot read the limits file"),
        (4, [spec_file, *valid, "--scheduler", unused_address(), "--timeout", 1], 0,
         "cannot reach the Dask scheduler"),
    ]
    for status, arguments, count, message in cases:
        done = run_command(*arguments)
        assert done.returncode == status, (arguments, done.stderr)
        assert "Traceback" not in done.stderr and len(done.stdout.splitlines()) == count
        if message is not None:
            assert len(done.stderr.splitlines()) == 1, done.stderr
            assert done.stderr.startswith("libvalidator.fleet: ") and message in done.stderr
    # A specification the lint finds errors in: said before the job, named
    # by the summary, or the job's failure with --strict-spec.
    lint = tmp_path / "lint-spec.json"
    lint.write_text(json.dumps({**json.loads(spec_file.read_text()),
                                "uplink": {"mode": "value", "type": "intger"}}))
    done = run_command(lint, *valid, *scheduler)
    assert done.returncode == 0 and len(done.stdout.splitlines()) == 5, done.stderr
    said = done.stderr.splitlines()
    assert said[0].startswith("libvalidator.fleet: warning: the specification has 1 error"), said
    assert said[-1].endswith("has 1 error, which may be what the invalid ones have (validator lint)")
    done = run_command(lint, *valid, *scheduler, "--strict-spec")
    assert (done.returncode, done.stdout) == (3, ""), done.stderr
    assert done.stderr.startswith("libvalidator.fleet: the specification has 1 error")
    lint.unlink()
    assert sorted(os.listdir(tmp_path)) == ["bad-spec.json", "folder"]


def test_a_fifo_named_on_the_command_line_is_read_when_shipped(cluster, spec_file, tmp_path):
    fifo = tmp_path / "config.fifo"
    os.mkfifo(fifo)
    writer = subprocess.Popen([sys.executable, "-c", f"open({str(fifo)!r}, 'w').write('{{}}')"])
    done = run_command(spec_file, fifo, "--ship", "--scheduler", cluster.scheduler.address)
    writer.wait(timeout=30)
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout)["valid"] is True
