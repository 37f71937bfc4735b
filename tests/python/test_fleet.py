"""The fleet job on a local cluster of two worker processes: the results of
Validator.check_many in one process, from every source and however the work
is split, against surroundings shipped by content, and none lost when a
worker dies."""

import concurrent.futures
import json
import os
import signal

import dask.bag
import psutil
import pytest

import libvalidator
from libvalidator import fleet
import fleet_helpers
from fleet_support import COUNT, partitions_started, plain
from generated import TINY_MISTAKES, TINY_SPEC, tiny_config


def test_the_generated_fleet_has_its_known_mistakes(expected):
    errors = [r for r in expected if r["error"] is not None]
    invalid = [r for r in expected if r["error"] is None and not r["valid"]]
    assert len(errors) == sum(1 for i in range(COUNT) if i % 97 == 96 or i % 50 == 49)
    assert {r["findings"][0]["path"] for r in invalid} == {path for path, _ in TINY_MISTAKES.values()}
    assert any(r["error"]["message"] == "No such file or directory" for r in errors)
    assert any(r["error"]["line"] is not None for r in errors)


@pytest.mark.parametrize("partition_size", [1000, 37])
def test_fleet_gives_the_results_of_one_process(cluster, fleet_files, expected, partition_size):
    summary = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, partition_size=partition_size)
    assert plain(summary.results, summary.digest) == expected
    assert summary.checked == COUNT and summary.left_out == []
    assert (summary.valid, summary.invalid, summary.errors) == (
        sum(r["valid"] is True for r in expected),
        sum(not r["valid"] and r["error"] is None for r in expected),
        sum(r["error"] is not None for r in expected))
    assert str(summary).startswith(f"checked {COUNT}: ")
    assert str(summary).endswith(f"; digest {summary.digest}") and len(summary.digest) == 64


def named(records):
    return [{"name" if k == "path" else k: v for k, v in r.items()} for r in records]


def unplaced(record):
    return dict(record, findings=[dict(f, line=None, column=None) for f in record["findings"]])


def test_every_source_gives_the_same_records(cluster, fleet_files, expected):
    texts = []
    for path in fleet_files[:300]:
        texts.append((str(path), path.read_text(encoding="utf-8") if path.exists() else None))
    readable = [(name, text) for name, text in texts if text is not None]
    wanted = {r["file"]: r for r in expected[:300]}
    as_records = named([wanted[name] for name, _ in readable])
    dicts = [(name, json.loads(text)) for name, text in readable if "hostname\": \"ap\"," not in text]

    sources = {
        "paths": (fleet_files[:300], expected[:300]),
        "shipped paths": (dict(ship=True), expected[:300]),
        "records of JSON text": (readable, as_records),
        "a bag of JSON text": (dask.bag.from_sequence(readable, partition_size=64), as_records),
        # A dict has no text, so its findings have no places.
        "records of dicts": (dicts, named([unplaced(wanted[name]) for name, _ in dicts])),
    }
    digests = set()
    for what, (configs, want) in sources.items():
        keywords = {}
        if isinstance(configs, dict):
            keywords, configs = configs, fleet_files[:300]
        summary = fleet.check_fleet(configs, TINY_SPEC, client=cluster, partition_size=50, **keywords)
        assert plain(summary.results, summary.digest) == want, what
        digests.add(summary.digest)
    assert len(digests) == 1

    # The lazy bag for callers that go on with Dask.
    bag = fleet.fleet_bag(fleet_files[:300], TINY_SPEC, partition_size=64)
    assert plain(cluster.compute(bag).result()) == expected[:300]
    bag = fleet.fleet_bag(dask.bag.from_sequence(readable, partition_size=64), TINY_SPEC)
    assert plain(cluster.compute(bag).result()) == as_records


def test_records_and_bags_that_are_not_name_and_content(cluster):
    for records in ([("a", 5)], [("a",)], [("a", "{}", "x")], [({}, "{}")], {"a": "{}"}):
        with pytest.raises(TypeError):
            fleet.check_fleet(records, TINY_SPEC, client=cluster)
    with pytest.raises(fleet.ClusterError, match="pairs"):
        fleet.check_fleet(dask.bag.from_sequence([1, 2]), TINY_SPEC, client=cluster)
    # A text that is not JSON is named by its record's name.
    [record] = fleet.check_fleet([("ap-1", '{"a": ')], TINY_SPEC, client=cluster).results
    assert (record["file"], record["error"]["file"], record["error"]["line"],
            record["error"]["column"]) == ("ap-1", "ap-1", 1, 7)


def test_unreadable_configurations_are_results(cluster, tmp_path):
    good = tmp_path / "good.json"
    good.write_text(json.dumps(tiny_config(1)[0]), encoding="utf-8")
    large = tmp_path / "large.json"
    large.write_text(json.dumps(tiny_config(2)[0]) + " " * 32768, encoding="utf-8")
    os.mkfifo(tmp_path / "fifo.json")  # no writer: a read would block
    (tmp_path / "zero.json").symlink_to("/dev/zero")
    (tmp_path / "folder.json").mkdir()
    wanted = {
        "fifo.json": "not a regular file",
        "folder.json": "Is a directory",
        "good.json": None,
        "large.json": "larger than the input size limit (32 KiB)",
        "zero.json": "not a regular file",
    }
    for ship in (False, True):
        summary = fleet.check_fleet(str(tmp_path / "*.json"), TINY_SPEC, client=cluster, ship=ship,
                                    max_input_size=32768)
        found = {os.path.basename(r["file"]): r["error"] and r["error"]["message"]
                 for r in summary.results}
        assert found == wanted, ship
        assert (summary.checked, summary.errors) == (5, 4)


def test_each_worker_compiles_a_job_once(cluster, fleet_files):
    first = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, partition_size=50)
    held = cluster.run(fleet_helpers.validators_held)
    assert all(first.digest in digests for digests in held.values())
    again = fleet.check_fleet(fleet_files[:500], TINY_SPEC, client=cluster, partition_size=50)
    assert again.digest == first.digest and cluster.run(fleet_helpers.validators_held) == held
    # Other options are another job, compiled beside the first.
    strict = fleet.check_fleet(fleet_files[:500], TINY_SPEC, client=cluster, partition_size=50,
                               strict=True)
    assert strict.digest != first.digest
    assert all({first.digest, strict.digest} <= set(digests)
               for digests in cluster.run(fleet_helpers.validators_held).values())


PORT_SPEC = {"ssh": {"mode": "value", "type": "tcp-port"}}


def limits_busy(path, ports):
    path.write_text(json.dumps({"ports": {"tcp": {"port-min": 1025, "port-max": 65535,
                                                  "blacklist": ports, "whitelist": [22]}}}))


def test_a_changed_limits_file_is_another_job_on_the_same_workers(cluster, tmp_path):
    limits = tmp_path / "limits.json"
    configs = [(f"ap-{i}", {"ssh": 2000 + i % 10}) for i in range(400)]
    answers = []
    for busy in ([2003], [2003, 2007], [2003]):
        limits_busy(limits, busy)
        summary = fleet.check_fleet(configs, PORT_SPEC, client=cluster, limits=limits,
                                    partition_size=20)
        local = libvalidator.Validator(PORT_SPEC, limits=limits).check_many([c for _, c in configs])
        assert plain(summary.results, summary.digest) == [
            {**r.to_dict(), "file": n} for (n, _), r in zip(configs, local)]
        assert summary.invalid == 40 * len(busy)
        answers.append(summary.digest)
    assert answers[0] != answers[1] and answers[0] == answers[2]


def test_the_device_files_of_the_client_decide_on_every_worker(restored, tmp_path):
    """Without limits= the client's device limits file is shipped: a worker
    whose own device has another one answers as the client does."""
    cluster = restored
    other = tmp_path / "other-device"
    (other / "defaults").mkdir(parents=True)
    limits_busy(other / "defaults" / "limits.json", [2222])
    cluster.run(fleet_helpers.set_environment, "LIBVALIDATOR_TEST_ROOT", str(other))
    configs = [(f"ap-{i}", {"ssh": 8080 if i % 2 else 2222}) for i in range(50)]
    summary = fleet.check_fleet(configs, PORT_SPEC, client=cluster)
    local = libvalidator.Validator(PORT_SPEC).check_many([c for _, c in configs])
    assert plain(summary.results) == [{**r.to_dict(), "file": n} for (n, _), r in zip(configs, local)]
    # The examples' limits file of the client's device root: 8080 is busy there.
    assert summary.invalid == 25 and all(not r["valid"] for r in summary.results[1::2])


def test_patterns(cluster, fleet_files, expected):
    pattern = str(fleet_files[0].parent / "ap-000[0-4]*.json")
    found = fleet.check_fleet(pattern, TINY_SPEC, client=cluster).results
    assert [r["file"] for r in found] == sorted(r["file"] for r in expected[:50] if "/ap-" in r["file"])
    with pytest.raises(fleet.UsageError, match="no file matches .*nothing-"):
        fleet.check_fleet(str(fleet_files[0].parent / "nothing-*.json"), TINY_SPEC, client=cluster)
    assert fleet.check_fleet([], TINY_SPEC, client=cluster).checked == 0
    # A name without wildcards is one path, even when nothing is there.
    missing = fleet.check_fleet(str(fleet_files[0]) + ".gone", TINY_SPEC, client=cluster)
    assert (missing.checked, missing.errors) == (1, 1)


def test_a_specification_file_that_is_not_utf8(cluster, fleet_files, expected, tmp_path):
    spec = tmp_path / "latin1-spec.json"
    spec.write_bytes(json.dumps(TINY_SPEC).encode("utf-8")[:-1] + b', "caf\xe9": {"mode": "value"}}')
    with pytest.warns(libvalidator.SpecificationWarning, match='caf\ufffd: no "type"'):
        summary = fleet.check_fleet(fleet_files[:100], spec, client=cluster)
    assert plain(summary.results) == expected[:100]


def test_jobs_that_cannot_start(cluster, fleet_files, tmp_path):
    with pytest.raises(libvalidator.SpecificationError):
        fleet.check_fleet(fleet_files, '{"a": ', client=cluster)
    # A str that is not JSON text is a path.
    with pytest.raises(FileNotFoundError):
        fleet.check_fleet(fleet_files, "spec.json", client=cluster)
    with pytest.raises(TypeError, match="unknown option"):
        fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, colour="red")
    with pytest.raises(FileNotFoundError):
        fleet.check_fleet(fleet_files, tmp_path / "none.json", client=cluster)
    # The client reads the surroundings; one it cannot read fails the job
    # before any work.
    with pytest.raises(libvalidator.EnvironmentError, match="cannot read the limits file"):
        fleet.check_fleet(fleet_files[:10], TINY_SPEC, client=cluster, limits=tmp_path / "none.json")
    (tmp_path / "big-limits.json").write_text("{}" + " " * 100)
    with pytest.raises(libvalidator.EnvironmentError, match="larger than the input size limit"):
        fleet.check_fleet(fleet_files[:10], TINY_SPEC, client=cluster,
                          limits=tmp_path / "big-limits.json", max_input_size=50)
    for wrong in (dict(partition_size=0), dict(timeout=0), dict(max_input_size=0)):
        with pytest.raises(ValueError):
            fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, **wrong)
    assert [p.name for p in tmp_path.iterdir()] == ["big-limits.json"]


def test_a_specification_with_lint_errors_is_named(cluster, fleet_files, expected):
    spec = {**TINY_SPEC, "uplink": {"mode": "value", "type": "intger"}}
    with pytest.warns(libvalidator.SpecificationWarning, match="has 1 error .*intger"):
        summary = fleet.check_fleet(fleet_files[:50], spec, client=cluster)
    assert summary.spec_errors == 1 and "the specification has 1 error," in str(summary)
    assert plain(summary.results) == expected[:50]
    with pytest.raises(libvalidator.SpecificationError, match="intger") as raised:
        fleet.check_fleet(fleet_files[:50], spec, client=cluster, strict_spec=True)
    assert [d.rule for d in raised.value.diagnostics] == ["unknown-type"]
    with pytest.warns(libvalidator.SpecificationWarning):
        fleet.fleet_bag(fleet_files[:5], spec)
    clean = fleet.check_fleet(fleet_files[:5], TINY_SPEC, client=cluster, strict_spec=True)
    assert clean.spec_errors == 0 and "specification" not in str(clean)


# Last: it kills one of the module's workers.
def test_a_killed_worker_loses_no_result(restored, fleet_files, expected, tmp_path):
    cluster = restored
    marks = tmp_path / "started"
    cluster.run(fleet_helpers.slow_down, str(marks))
    with concurrent.futures.ThreadPoolExecutor(1) as pool:
        job = pool.submit(fleet.check_fleet, fleet_files, TINY_SPEC, client=cluster, partition_size=20)
        started = partitions_started(marks, 6)
        # The worker that started the latest partition is in the middle of it.
        victim = int(started[-1])
        os.kill(victim, signal.SIGKILL)
        summary = job.result(timeout=180)
    assert not psutil.pid_exists(victim) or psutil.Process(victim).status() == psutil.STATUS_ZOMBIE
    assert plain(summary.results) == expected
    assert victim not in cluster.run(os.getpid).values()
    # The kill came while partitions were still to start.
    assert len(started) < COUNT // 20
