"""The multi-host scenarios of the fleet job (run by run.sh as root).

Hosts are network namespaces on a bridge in a namespace of its own, with
addresses of 10.213.47.0/24 that exist on that bridge only: a scheduler
(Debian's dask-scheduler), three worker hosts with two dask-worker processes
each, and a client that runs `python3 -m libvalidator.fleet`. 2 000
generated configurations with known answers (the answers of
Validator.check_many in this process) are checked in each scenario, and
each scenario names the records and the exit status it expects. Every wait
is bounded; everything made is removed at the end.

    scenarios.py BUILD_DIR PREFIX

MULTIHOST_ONLY=WORDS runs only the scenarios whose names hold WORDS, and
MULTIHOST_KEEP=1 keeps the hosts' logs (they are kept anyway on failure).
"""

import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(sys.argv[1])
PREFIX = sys.argv[2]
sys.path.insert(0, str(SOURCE / "tests" / "python"))
sys.path.insert(0, str(BUILD / "python"))

WORK = pathlib.Path(tempfile.mkdtemp(prefix="libvalidator-multihost-"))
DEVICE_ROOT = WORK / "device"  # the same empty device on every host
DEVICE_ROOT.mkdir()
os.environ["LIBVALIDATOR_TEST_ROOT"] = str(DEVICE_ROOT)

import libvalidator  # noqa: E402
from fleet_support import wait_for  # noqa: E402
from generated import TINY_SPEC, write_tiny_fleet  # noqa: E402

COUNT = 2000
NET = "10.213.47"
SCHEDULER = f"tcp://{NET}.2:8786"
HOSTS = {"switch": None, "scheduler": 2, "w1": 11, "w2": 12, "w3": 13, "client": 20}
SPEC = {**TINY_SPEC, "ssh": {"mode": "value", "type": "tcp-port"}}
CONFIGS = WORK / "configs"
SPEC_FILE = WORK / "spec.json"
LIMITS = WORK / "limits.json"
MARKS = WORK / "marks"
PRELOAD = SOURCE / "tests" / "multihost" / "slow_preload.py"
started: list[subprocess.Popen] = []


def ns(host):
    return PREFIX + host


def sh(*command, check=True):
    return subprocess.run([str(c) for c in command], check=check, capture_output=True, text=True,
                          timeout=30)


def in_host(host, *command):
    return ["ip", "netns", "exec", ns(host), *map(str, command)]


def environment(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PYTHON", "DASK_"))}
    env.update(PYTHONPATH=str(BUILD / "python"), LIBVALIDATOR_TEST_ROOT=str(DEVICE_ROOT),
               PYTHONDONTWRITEBYTECODE="1", MULTIHOST_MARKS=str(MARKS))
    env.update(extra)
    return env


def start(host, *command, env=None, log="log"):
    out = open(WORK / f"{host}-{log}.txt", "ab")
    process = subprocess.Popen(in_host(host, *command), env=env or environment(), stdout=out,
                               stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    started.append(process)
    return process


def wait_until(predicate, seconds, what):
    return wait_for(predicate, seconds, what, interval=0.1)


# ---- the network ----

def make_network():
    for host in HOSTS:
        sh("ip", "netns", "add", ns(host))
        sh("ip", "-n", ns(host), "link", "set", "lo", "up")
    sh("ip", "-n", ns("switch"), "link", "add", "br0", "type", "bridge")
    sh("ip", "-n", ns("switch"), "link", "set", "br0", "up")
    for host, number in HOSTS.items():
        if number is None:
            continue
        # Made in the switch's namespace, one end moved to the host's.
        sh("ip", "-n", ns("switch"), "link", "add", f"v-{host}", "type", "veth", "peer", "name", "eth0",
           "netns", ns(host))
        sh("ip", "-n", ns("switch"), "link", "set", f"v-{host}", "master", "br0", "up")
        sh("ip", "-n", ns(host), "addr", "add", f"{NET}.{number}/24", "dev", "eth0")
        sh("ip", "-n", ns(host), "link", "set", "eth0", "up")


def link(host, state):
    sh("ip", "-n", ns("switch"), "link", "set", f"v-{host}", state)


# ---- the cluster ----

def worker_command(host, *extra):
    return ["dask-worker", SCHEDULER, "--host", f"{NET}.{HOSTS[host]}", "--nthreads", "1",
            "--no-dashboard", "--preload", PRELOAD, *extra]


def start_cluster():
    # A cut-off host's workers are dropped after 10 s (Dask's default is 5 minutes).
    start("scheduler", "dask-scheduler", "--host", f"{NET}.2", "--port", "8786", "--no-dashboard",
          env=environment(DASK_DISTRIBUTED__SCHEDULER__WORKER_TTL="10s"))
    for host in ("w1", "w2", "w3"):
        WORKERS[host] = start(host, *worker_command(host, "--nworkers", "2"))
    wait_until(lambda: workers() >= 6, 60, "six workers")


WORKERS: dict[str, subprocess.Popen] = {}


def workers():
    probe = (f"from distributed import Client\nwith Client({SCHEDULER!r}, timeout=5) as c:\n"
             "    print(len(c.scheduler_info()['workers']))")
    done = subprocess.run(in_host("client", sys.executable, "-c", probe), env=environment(),
                          capture_output=True, text=True, timeout=30)
    return int(done.stdout.strip() or 0) if done.returncode == 0 else 0


# ---- the fleet and its known answers ----

def write_fleet():
    """2 000 configurations: every 50th is not JSON, every 97th is missing;
    ssh ports 2000 to 2009, of which the limits file makes some busy."""
    paths = write_tiny_fleet(CONFIGS, COUNT, adjust=lambda i, config: config.update(ssh=2000 + i % 10))
    SPEC_FILE.write_text(json.dumps(SPEC))
    return paths


def set_limits(busy):
    LIMITS.write_text(json.dumps({"ports": {"tcp": {"port-min": 1025, "port-max": 65535,
                                                    "blacklist": busy, "whitelist": [22]}}}))


def known_answers(paths):
    reports = libvalidator.Validator(SPEC, limits=LIMITS).check_many(paths)
    return [{**r.to_dict(), "file": str(p)} for p, r in zip(paths, reports)]


# ---- one job ----

class Job:
    def __init__(self, paths, out, *extra):
        MARKS.write_text("")
        self.out = out
        log = open(WORK / "client-log.txt", "ab")
        self.stderr_file = WORK / f"client-stderr-{out.name}.txt"
        self.process = subprocess.Popen(
            in_host("client", sys.executable, "-m", "libvalidator.fleet", SPEC_FILE, *paths,
                    "--scheduler", SCHEDULER, "--limits", LIMITS, "--partition-size", 20,
                    "--timeout", 10, "-o", out, *extra),
            env=environment(), stdout=log, stderr=open(self.stderr_file, "w"),
            stdin=subprocess.DEVNULL)
        started.append(self.process)

    def partitions_started(self, count):
        return wait_until(lambda: (lambda pids: pids if len(pids) >= count else None)(
            MARKS.read_text().split()), 60, f"{count} partitions started")

    def end(self, seconds=120):
        self.process.wait(timeout=seconds)
        return self.process.returncode, self.stderr_file.read_text()


def records(out):
    return [{k: v for k, v in json.loads(line).items() if k != "digest"}
            for line in out.read_text().splitlines()]


def leftovers():
    return sorted(p.name for p in WORK.iterdir() if p.name.startswith("."))


# ---- the scenarios ----

RESULTS = []


def scenario(name, expected_records, expected_status):
    """Registers a scenario: a function that runs the job and returns
    (status, stderr, out path)."""
    def wrap(function):
        def run():
            # A worker killed or cut off by the scenario before comes back first.
            wait_until(lambda: workers() >= 6, 90, "six workers")
            begin = time.monotonic()
            status, stderr, out = function()
            seconds = time.monotonic() - begin
            ok = status == expected_status
            detail = ""
            if expected_records == "all":
                got = records(out) if out.exists() else None
                ok = ok and got == ANSWERS[0]
                detail = f"{len(got) if got is not None else 'no'} records"
            elif expected_records == "none":
                ok = ok and not out.exists()
                detail = "no results file"
            else:
                got = records(out) if out.exists() else None
                ok = ok and got == expected_records()
                detail = f"{len(got) if got is not None else 'no'} records"
            ok = ok and "Traceback" not in stderr and not leftovers()
            last = stderr.strip().splitlines()[-1] if stderr.strip() else ""
            RESULTS.append((name, ok, status, detail, seconds, last))
            print(f"{'ok  ' if ok else 'FAIL'} {name}: exit {status}, {detail}, {seconds:.1f} s; {last}",
                  flush=True)
            if not ok:
                print(stderr, flush=True)
        run.__name__ = name
        SCENARIOS.append(run)
        return run
    return wrap


SCENARIOS = []
ANSWERS = []


def main_scenarios(paths):
    @scenario("the whole fleet", "all", 1)
    def whole():
        job = Job(paths, WORK / "whole.jsonl")
        status, stderr = job.end()
        assert "left out" not in stderr, stderr
        return status, stderr, job.out

    @scenario("a worker process killed mid-job", "all", 1)
    def killed():
        job = Job(paths, WORK / "killed.jsonl")
        victim = int(job.partitions_started(12)[-1])
        os.kill(victim, signal.SIGKILL)
        status, stderr = job.end()
        return status, stderr, job.out

    @scenario("a worker started without the package: named, left out", "all", 1)
    def bare():
        env = environment(PYTHONPATH=str(WORK))
        process = start("w3", *worker_command("w3"), env=env, log="bare")
        try:
            wait_until(lambda: workers() >= 7, 60, "the worker without the package")
            job = Job(paths, WORK / "bare.jsonl")
            status, stderr = job.end()
            assert "left out: failed the check: ModuleNotFoundError" in stderr, stderr
            strict = Job(paths[:100], WORK / "bare-required.jsonl", "--require-all-workers")
            strict_status, strict_stderr = strict.end()
            assert strict_status == 4 and not strict.out.exists(), strict_stderr
            assert strict_stderr.startswith("libvalidator.fleet: worker tcp://10.213.47.13:"), strict_stderr
        finally:
            process.kill()
            process.wait(timeout=30)
        wait_until(lambda: workers() == 6, 60, "its leave")
        return status, stderr, job.out

    @scenario("a worker that cannot see the configuration folder: named, left out", "all", 1)
    def blind():
        # Its own mount namespace, with an empty folder over the configurations.
        command = " ".join(map(str, worker_command("w2")))
        process = start("w2", "unshare", "-m", "sh", "-c",
                        f"mount -t tmpfs none {CONFIGS} && exec {command}", log="blind")
        try:
            wait_until(lambda: workers() >= 7, 60, "the blind worker")
            job = Job(paths, WORK / "blind.jsonl")
            status, stderr = job.end()
            assert "ap-00000.json (No such file or directory), which the client" in stderr, stderr
        finally:
            process.kill()
            process.wait(timeout=30)
        wait_until(lambda: workers() == 6, 60, "its leave")
        return status, stderr, job.out

    changed = {}

    @scenario("the limits file changed between two jobs", lambda: changed["answers"], 1)
    def limits():
        first = Job(paths, WORK / "limits-before.jsonl")
        status, stderr = first.end()
        assert status == 1 and records(first.out) == ANSWERS[0], stderr
        set_limits([2003, 2007])
        changed["answers"] = known_answers(paths)
        assert changed["answers"] != ANSWERS[0]
        second = Job(paths, WORK / "limits-after.jsonl")
        status, stderr = second.end()
        digests = {json.loads(line)["digest"] for out in (first.out, second.out)
                   for line in out.read_text().splitlines()}
        assert len(digests) == 2, digests
        set_limits([2003])
        return status, stderr, second.out

    @scenario("a worker host's link down for 20 s mid-job", "all", 1)
    def cut():
        job = Job(paths, WORK / "cut.jsonl")
        job.partitions_started(12)
        link("w3", "down")
        down = time.monotonic()
        try:
            status, stderr = job.end(seconds=60)
        finally:
            time.sleep(max(0.0, 20 - (time.monotonic() - down)))
            link("w3", "up")
        # Workers the scheduler dropped close themselves once they hear of it;
        # the host's service manager would start them again.
        try:
            WORKERS["w3"].wait(timeout=15)
            WORKERS["w3"] = start("w3", *worker_command("w3", "--nworkers", "2"), log="again")
        except subprocess.TimeoutExpired:
            pass
        return status, stderr, job.out

    @scenario("the scheduler killed mid-job", "none", 4)
    def scheduler_killed():
        job = Job(paths, WORK / "scheduler.jsonl")
        job.partitions_started(12)
        scheduler = started[0]
        for pid in sh("ip", "netns", "pids", ns("scheduler")).stdout.split():
            os.kill(int(pid), signal.SIGKILL)
        scheduler.wait(timeout=30)
        status, stderr = job.end()
        assert stderr.startswith(f"libvalidator.fleet: lost the Dask scheduler at {SCHEDULER}"), stderr
        assert len(stderr.splitlines()) == 1, stderr
        return status, stderr, job.out


def main():
    try:
        begin = time.monotonic()
        make_network()
        paths = write_fleet()
        set_limits([2003])
        ANSWERS.append(known_answers(paths))
        start_cluster()
        print(f"cluster up in {time.monotonic() - begin:.1f} s", flush=True)
        main_scenarios(paths)
        chosen = [run for run in SCENARIOS if os.environ.get("MULTIHOST_ONLY", "") in run.__name__]
        for run in chosen:
            try:
                run()
            except Exception as error:  # noqa: BLE001 - a failed scenario is reported, the rest run
                text = f"{type(error).__name__}: {str(error)[:2000]}"
                RESULTS.append((run.__name__, False, None, text, 0, ""))
                print(f"FAIL {run.__name__}: {text}", flush=True)
        print(f"{sum(ok for _, ok, *_ in RESULTS)} passed, {sum(not ok for _, ok, *_ in RESULTS)} failed")
        return 0 if all(ok for _, ok, *_ in RESULTS) else 1
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
        for host in HOSTS:
            for pid in sh("ip", "netns", "pids", ns(host), check=False).stdout.split():
                with_suppressed(os.kill, int(pid), signal.SIGKILL)
            sh("ip", "netns", "del", ns(host), check=False)
        for process in started:
            with_suppressed(process.wait, timeout=10)
        if all(ok for _, ok, *_ in RESULTS) and not os.environ.get("MULTIHOST_KEEP"):
            shutil.rmtree(WORK, ignore_errors=True)
        else:
            print(f"logs kept in {WORK}")


def with_suppressed(function, *arguments, **keywords):
    try:
        function(*arguments, **keywords)
    except (OSError, subprocess.TimeoutExpired):
        pass


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(3))
    sys.exit(main())
