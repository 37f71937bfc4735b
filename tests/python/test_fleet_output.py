"""Where the fleet job's records go: -o by the tool's rules (atomic
replacement, devices and FIFOs written through, directories and symbolic
links refused before the job), temporaries removed on signals, standard
output line by line, and --resume from the journal an interrupted job
leaves."""

import json
import os
import signal
import stat
import subprocess
import threading

import pytest

from libvalidator import fleet
import fleet_helpers
from fleet_support import (COUNT, command, partitions_started, plain, run_command,
                           unused_address, wait_for)
from generated import TINY_SPEC


def lines_of(path):
    return [json.loads(line) for line in path.read_text().splitlines()]


def leftovers(directory):
    return sorted(p.name for p in directory.iterdir() if p.name.startswith("."))


def test_results_replace_a_file_atomically_and_keep_its_mode(cluster, fleet_files, expected, tmp_path):
    out = tmp_path / "results.jsonl"
    summary = fleet.check_fleet(fleet_files, TINY_SPEC, client=cluster, output=out)
    assert summary.results is None and summary.output == str(out)
    assert plain(lines_of(out), summary.digest) == expected
    assert os.listdir(tmp_path) == ["results.jsonl"]
    umask = os.umask(0o022)
    os.umask(umask)
    assert out.stat().st_mode & 0o777 == 0o666 & ~umask
    out.chmod(0o640)
    fleet.check_fleet(fleet_files[:10], TINY_SPEC, client=cluster, output=out)
    assert out.stat().st_mode & 0o777 == 0o640 and len(lines_of(out)) == 10


def test_outputs_refused_before_the_job_starts(tmp_path):
    """Refusals come before the scheduler is asked for: this one does not
    exist."""
    (tmp_path / "folder").mkdir()
    (tmp_path / "kept").write_text("old\n")
    (tmp_path / "link").symlink_to("kept")
    (tmp_path / "link-to-folder").symlink_to("folder")
    cases = [
        ("folder", {}, IsADirectoryError, "Is a directory"),
        ("link", {}, fleet.UsageError, "refusing to write through a symbolic link: .*link"),
        ("link-to-folder", dict(follow_symlinks=True), IsADirectoryError, "Is a directory"),
        ("-", dict(resume=True), fleet.UsageError, "resume needs an output file"),
    ]
    for name, keywords, error, text in cases:
        output = name if name == "-" else tmp_path / name
        with pytest.raises(error, match=text):
            fleet.check_fleet([tmp_path / "kept"], TINY_SPEC, client=unused_address(), timeout=30,
                              output=output, **keywords)
    assert (tmp_path / "kept").read_text() == "old\n" and (tmp_path / "link").is_symlink()
    assert leftovers(tmp_path) == []


def test_symbolic_links_followed_when_asked(cluster, fleet_files, tmp_path):
    (tmp_path / "real.jsonl").write_text("old\n")
    (tmp_path / "link").symlink_to("real.jsonl")
    (tmp_path / "dangling").symlink_to("sub/../made.jsonl")
    (tmp_path / "sub").mkdir()
    for name, target in (("link", "real.jsonl"), ("dangling", "made.jsonl")):
        fleet.check_fleet(fleet_files[:5], TINY_SPEC, client=cluster, output=tmp_path / name,
                          follow_symlinks=True)
        assert (tmp_path / name).is_symlink() and len(lines_of(tmp_path / target)) == 5
    assert leftovers(tmp_path) == []


def test_fifos_and_devices_are_written_through(cluster, fleet_files, expected, tmp_path):
    fifo = tmp_path / "results.fifo"
    os.mkfifo(fifo)
    read = []
    reader = threading.Thread(target=lambda: read.append(fifo.read_text()))
    reader.start()
    fleet.check_fleet(fleet_files[:300], TINY_SPEC, client=cluster, output=fifo, partition_size=50)
    reader.join(timeout=60)
    assert plain([json.loads(line) for line in read[0].splitlines()]) == expected[:300]
    assert stat.S_ISFIFO(fifo.lstat().st_mode)
    fleet.check_fleet(fleet_files[:10], TINY_SPEC, client=cluster, output="/dev/null")
    assert stat.S_ISCHR(os.stat("/dev/null").st_mode)
    assert leftovers(tmp_path) == []


def test_names_too_long_for_a_temporary_are_written_at_the_end(cluster, fleet_files, tmp_path, caplog):
    # 250 bytes: room for the name, not for ".NAME.fleet-XXXXXX".
    existing = tmp_path / ("e" * 250)
    existing.write_text("old\n")
    existing.chmod(0o604)
    new = tmp_path / ("n" * 250)
    for out in (existing, new):
        fleet.check_fleet(fleet_files[:7], TINY_SPEC, client=cluster, output=out)
        assert len(lines_of(out)) == 7
    assert existing.stat().st_mode & 0o777 == 0o604
    notices = [r.getMessage() for r in caplog.records if r.name == "libvalidator.fleet"]
    assert any("writing it in place" in n for n in notices)
    assert any("writing it directly" in n for n in notices)
    assert leftovers(tmp_path) == []


def test_a_failed_job_leaves_the_old_results(cluster, tmp_path):
    import dask.bag

    out = tmp_path / "results.jsonl"
    out.write_text("old\n")
    broken = dask.bag.from_sequence([("a", "{}"), 7], npartitions=1)
    with pytest.raises(fleet.ClusterError):
        fleet.check_fleet(broken, TINY_SPEC, client=cluster, output=out)
    assert out.read_text() == "old\n" and leftovers(tmp_path) == []


def slowed_command(cluster, marks, spec_file, fleet_files, *extra):
    cluster.run(fleet_helpers.slow_down, str(marks), 0.05)
    return subprocess.Popen(
        command(spec_file, *fleet_files, "--scheduler", cluster.scheduler.address,
                "--partition-size", 20, *extra),
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


@pytest.mark.parametrize("number", [signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
def test_a_signal_removes_the_temporary(restored, spec_file, fleet_files, tmp_path, number):
    out = tmp_path / "results.jsonl"
    out.write_text("old\n")
    job = slowed_command(restored, tmp_path / "marks", spec_file, fleet_files, "-o", out)
    try:
        partitions_started(tmp_path / "marks", 6)
        assert any(name.startswith(".results.jsonl.fleet-") for name in leftovers(tmp_path))
        job.send_signal(number)
        _, stderr = job.communicate(timeout=60)
    finally:
        job.kill()
    assert job.returncode == -number, stderr
    assert "Traceback" not in stderr
    assert out.read_text() == "old\n"
    assert [n for n in leftovers(tmp_path) if n != "marks"] == []


def test_standard_output_keeps_what_a_killed_run_printed(restored, spec_file, fleet_files, expected,
                                                         tmp_path):
    job = slowed_command(restored, tmp_path / "marks", spec_file, fleet_files)
    try:
        printed = [job.stdout.readline() for _ in range(100)]
        job.kill()
        printed += job.stdout.readlines()
    finally:
        job.kill()
        job.wait(timeout=60)
    assert all(line.endswith("\n") for line in printed)
    records = plain([json.loads(line) for line in printed])
    assert 100 <= len(records) < COUNT and records == expected[:len(records)]


def test_resume_continues_the_journal_of_an_interrupted_job(restored, spec_file, fleet_files, expected,
                                                            tmp_path):
    cluster = restored
    out = tmp_path / "results.jsonl"
    journal = tmp_path / ".results.jsonl.fleet-journal"
    job = slowed_command(cluster, tmp_path / "marks", spec_file, fleet_files, "-o", out, "--resume")
    try:
        partitions_started(tmp_path / "marks", 12)
        wait_for(lambda: journal.exists() and journal.stat().st_size > 0, what="journal lines")
        job.send_signal(signal.SIGTERM)
        job.communicate(timeout=60)
    finally:
        job.kill()
    assert job.returncode == -signal.SIGTERM
    assert not out.exists()
    kept = journal.read_text().splitlines()
    assert 0 < len(kept) < COUNT
    # A record of the journal is taken as it is, not checked again; a line
    # cut short by a kill is dropped.
    first = json.loads(kept[0])
    first["findings"] = ["taken from the journal"]
    journal.write_text("\n".join([json.dumps(first)] + kept[1:]) + '\n{"file": "cut sh')
    cluster.run(fleet_helpers.restore)
    done = run_command(spec_file, *fleet_files, "--scheduler", cluster.scheduler.address,
                       "-o", out, "--resume")
    assert done.returncode == 1, done.stderr
    assert f"{len(kept)} from an earlier job" in done.stderr
    records = lines_of(out)
    assert records[0]["findings"] == ["taken from the journal"]
    assert plain(records[1:]) == expected[1:]
    assert not journal.exists()

    # A complete OUT is an earlier job's too: nothing is checked again.
    cluster.run(fleet_helpers.slow_down, str(tmp_path / "again"), 0)
    done = run_command(spec_file, *fleet_files, "--scheduler", cluster.scheduler.address,
                       "-o", out, "--resume")
    assert done.returncode == 1 and f"{COUNT} from an earlier job" in done.stderr
    assert not (tmp_path / "again").exists() and lines_of(out) == records

    # Another specification is another digest: everything is checked.
    other = tmp_path / "other-spec.json"
    other.write_text(json.dumps({**TINY_SPEC, "extra": {"mode": "value"}}))
    done = run_command(other, *fleet_files[:50], "--scheduler", cluster.scheduler.address,
                       "-o", out, "--resume")
    assert done.returncode == 1 and "earlier job" not in done.stderr
    assert plain(lines_of(out)) == expected[:50]
    assert leftovers(tmp_path) == []


def test_resume_in_another_order_writes_input_order(cluster, fleet_files, expected, tmp_path):
    out = tmp_path / "results.jsonl"
    fleet.check_fleet(fleet_files[100:200], TINY_SPEC, client=cluster, output=out, resume=True)
    summary = fleet.check_fleet(fleet_files[:300], TINY_SPEC, client=cluster, output=out, resume=True)
    assert summary.resumed == 100 and summary.checked == 300
    assert plain(lines_of(out)) == expected[:300]
    assert leftovers(tmp_path) == []


def test_one_journal_at_a_time(cluster, fleet_files, tmp_path):
    from libvalidator.fleet import _output

    out = tmp_path / "results.jsonl"
    holder = _output.open_sink(out, resume=True, digest="x")
    try:
        with pytest.raises(fleet.UsageError, match="another job is writing"):
            fleet.check_fleet(fleet_files[:5], TINY_SPEC, client=cluster, output=out, resume=True)
    finally:
        holder.abort()
