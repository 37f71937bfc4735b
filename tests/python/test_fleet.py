"""The fleet job on a local cluster of two worker processes: the results of
Validator.check_many in one process, however the work is split, and none
lost when a worker dies."""

import concurrent.futures
import json
import os
import signal
import socket
import subprocess
import sys
import time

import psutil
import pytest

import libvalidator
from libvalidator import fleet
import fleet_helpers
from generated import TINY_MISTAKES, TINY_SPEC, tiny_config, write_tiny_fleet

COUNT = 2000


@pytest.fixture(scope="module")
def cluster():
    with fleet.local_cluster(2) as client:
        yield client


@pytest.fixture(scope="module")
def fleet_files(tmp_path_factory):
    return write_tiny_fleet(tmp_path_factory.mktemp("fleet"), COUNT)


@pytest.fixture(scope="module")
def expected(fleet_files):
    reports = libvalidator.Validator(TINY_SPEC).check_many(fleet_files)
    return [{"path": str(p), **r.to_dict()} for p, r in zip(fleet_files, reports)]


@pytest.fixture(scope="module")
def spec_file(tmp_path_factory):
    path = tmp_path_factory.mktemp("spec") / "spec.json"
    path.write_text(json.dumps(TINY_SPEC), encoding="utf-8")
    return path


def unused_address():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return f"tcp://127.0.0.1:{probe.getsockname()[1]}"


def test_the_generated_fleet_has_its_known_mistakes(expected):
    errors = [r for r in expected if r["error"] is not None]
    invalid = [r for r in expected if r["error"] is None and not r["valid"]]
    assert len(errors) == sum(1 for i in range(COUNT) if i % 97 == 96 or i % 50 == 49)
    assert {r["findings"][0]["path"] for r in invalid} == {path for path, _ in TINY_MISTAKES.values()}
    assert any("FileNotFoundError" in r["error"] for r in errors)
    assert any("ConfigurationSyntaxError" in r["error"] for r in errors)


@pytest.mark.parametrize("partition_size", [1000, 37])
def test_fleet_gives_the_results_of_one_process(cluster, fleet_files, expected, partition_size):
    summary = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, partition_size=partition_size)
    assert summary.results == expected
    assert summary.checked == COUNT
    assert (summary.valid, summary.invalid, summary.errors) == (
        sum(r["valid"] for r in expected),
        sum(not r["valid"] and r["error"] is None for r in expected),
        sum(r["error"] is not None for r in expected))
    assert str(summary).startswith(f"checked {COUNT}: ")


def test_local_workers_keep_freed_memory_for_the_next_checks(cluster):
    settings = cluster.run(os.environ.get, "MALLOC_TRIM_THRESHOLD_")
    assert set(settings.values()) == {str(fleet.WORKER_TRIM_THRESHOLD)}


def test_each_worker_compiles_the_specification_once(cluster, fleet_files):
    fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, partition_size=50)
    held = cluster.run(fleet_helpers.validators_held)
    assert all(len(ids) == 1 for ids in held.values())
    fleet.check_fleet(fleet_files[:500], TINY_SPEC, client=cluster, partition_size=50)
    assert cluster.run(fleet_helpers.validators_held) == held
    # Another text is another specification.
    fleet.check_fleet(fleet_files[:500], json.dumps(TINY_SPEC), client=cluster, partition_size=50)
    counts = [len(ids) for ids in cluster.run(fleet_helpers.validators_held).values()]
    assert max(counts) == 2 and min(counts) >= 1


def test_the_bag_and_the_glob(cluster, fleet_files, expected):
    bag = fleet.fleet_bag(fleet_files[:300], TINY_SPEC, partition_size=64)
    assert cluster.compute(bag).result() == expected[:300]
    pattern = str(fleet_files[0].parent / "ap-000[0-4]*.json")
    found = fleet.check_fleet(pattern, TINY_SPEC, client=cluster).results
    assert [r["path"] for r in found] == sorted(r["path"] for r in expected[:50] if "/ap-" in r["path"])
    assert fleet.check_fleet([], TINY_SPEC, client=cluster).checked == 0
    # A name without wildcards is one path, even when nothing is there.
    missing = fleet.check_fleet(str(fleet_files[0]) + ".gone", TINY_SPEC, client=cluster)
    assert (missing.checked, missing.errors) == (1, 1)


def test_results_written_as_json_lines(cluster, fleet_files, expected, tmp_path):
    out = tmp_path / "results.jsonl"
    summary = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, output=out)
    assert summary.results is None and summary.output == str(out)
    lines = out.read_text(encoding="utf-8").splitlines()
    assert [json.loads(line) for line in lines] == expected
    assert os.listdir(tmp_path) == ["results.jsonl"]
    # A new file gets the modes the umask gives; an existing one keeps its own.
    umask = os.umask(0o022)
    os.umask(umask)
    assert out.stat().st_mode & 0o777 == 0o666 & ~umask
    out.chmod(0o640)
    fleet.check_fleet(fleet_files[:10], TINY_SPEC, client=cluster, output=out)
    assert out.stat().st_mode & 0o777 == 0o640 and len(out.read_text().splitlines()) == 10


def test_a_specification_file_that_is_not_utf8(cluster, fleet_files, expected, tmp_path):
    spec = tmp_path / "latin1-spec.json"
    spec.write_bytes(json.dumps(TINY_SPEC).encode("utf-8")[:-1] + b', "caf\xe9": {"mode": "value"}}')
    summary = fleet.check_fleet(fleet_files[:100], spec, client=cluster)
    assert summary.results == expected[:100]


def test_jobs_that_cannot_start(cluster, fleet_files, tmp_path):
    with pytest.raises(libvalidator.SpecificationError):
        fleet.check_fleet(fleet_files, '{"a": ', client=cluster)
    with pytest.raises(libvalidator.SpecificationError, match="os.PathLike"):
        fleet.check_fleet(fleet_files, "spec.json", client=cluster)
    with pytest.raises(TypeError, match="unknown option"):
        fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, colour="red")
    # A limits file the workers cannot read fails the job, not single results.
    with pytest.raises(libvalidator.EnvironmentError):
        fleet.check_fleet(fleet_files[:10], TINY_SPEC, client=cluster, limits=tmp_path / "none.json")
    assert not list(tmp_path.iterdir())


def test_an_unreachable_scheduler_is_a_clear_error_in_time(fleet_files):
    address = unused_address()
    start = time.monotonic()
    with pytest.raises(fleet.ClusterError, match=f"cannot reach the Dask scheduler at {address}"):
        fleet.check_fleet(fleet_files[:10], TINY_SPEC, client=address, timeout=2)
    assert time.monotonic() - start < 30


def run_command(*arguments):
    return subprocess.run([sys.executable, "-m", "libvalidator.fleet", *map(str, arguments)],
                          capture_output=True, text=True, timeout=240)


def test_command_line(cluster, fleet_files, expected, spec_file, tmp_path):
    out = tmp_path / "out.jsonl"
    done = run_command(spec_file, *fleet_files, "--scheduler", cluster.scheduler.address, "-o", out)
    assert done.returncode == 1, done.stderr
    assert f"checked {COUNT}: " in done.stderr
    assert [json.loads(line) for line in out.read_text().splitlines()] == expected

    # Its own local cluster, and results on standard output.
    valid = [p for p, r in zip(fleet_files, expected) if r["valid"]][:5]
    done = run_command(spec_file, *valid, "--workers", "1")
    assert done.returncode == 0, done.stderr
    assert [json.loads(line)["path"] for line in done.stdout.splitlines()] == [str(p) for p in valid]

    done = run_command(spec_file, *valid, "--scheduler", unused_address(), "--timeout", "1")
    assert done.returncode == 2 and "cannot reach the Dask scheduler" in done.stderr
    done = run_command(tmp_path / "missing-spec.json", *valid, "--scheduler", cluster.scheduler.address)
    assert done.returncode == 2 and "missing-spec.json" in done.stderr


# Last: it leaves the surviving worker slowed down.
def test_a_killed_worker_loses_no_result(cluster, fleet_files, expected, tmp_path):
    marks = tmp_path / "started"
    cluster.run(fleet_helpers.slow_down, str(marks))
    with concurrent.futures.ThreadPoolExecutor(1) as pool:
        job = pool.submit(fleet.check_fleet, fleet_files, TINY_SPEC, client=cluster, partition_size=20)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            started = marks.read_text().split() if marks.exists() else []
            if len(started) >= 6:
                break
            time.sleep(0.01)
        # The worker that started the latest partition is in the middle of it.
        victim = int(started[-1])
        os.kill(victim, signal.SIGKILL)
        summary = job.result(timeout=180)
    assert not psutil.pid_exists(victim) or psutil.Process(victim).status() == psutil.STATUS_ZOMBIE
    assert summary.results == expected
    assert victim not in cluster.run(os.getpid).values()
    # The kill came while partitions were still to start.
    assert len(started) < COUNT // 20
