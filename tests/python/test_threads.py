"""Checks on several threads give the results of one thread, and a check
lets other Python threads run while it works."""

import concurrent.futures
import os
import signal
import threading
import time

import pytest

import libvalidator
from conftest import EXAMPLES, load
from generated import TINY_SPEC, example_variants, tiny_config


@pytest.fixture(scope="module")
def variants():
    return example_variants(load(EXAMPLES / "config.json"), 120, seed=3)


def test_python_threads_get_the_results_of_one_thread(example_validator, variants, settled):
    alone = [example_validator.check(c) for c in variants]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        together = list(pool.map(example_validator.check, variants))
    assert together == alone
    assert sum(not r for r in alone) > 10


@pytest.mark.parametrize("jobs", [1, 2, 3, 8])
def test_check_many_gives_the_results_of_single_checks(jobs, example_validator, variants, settled):
    configs = list(variants)
    configs[5] = "{"                       # refused while read, on a checking thread
    configs[9] = {"a": float("nan")}       # refused while taken apart
    configs[13] = EXAMPLES / "config-broken.json"
    expected = []
    for config in configs:
        try:
            expected.append(example_validator.check(config))
        except (ValueError, TypeError) as error:
            expected.append(type(error).__name__)
    got = example_validator.check_many(configs, jobs=jobs)
    assert [r if r.error is None else type(r.error).__name__ for r in got] == expected


def test_check_many_with_more_configurations_than_it_keeps_ahead(settled):
    validator = libvalidator.Validator(TINY_SPEC)
    configs = [tiny_config(i)[0] for i in range(3000)]
    expected = [validator.check(c) for c in configs]
    assert validator.check_many(configs, jobs=2) == expected
    assert validator.check_many((c for c in configs), jobs=5) == expected


def fifo(tmp_path):
    path = tmp_path / "config.fifo"
    os.mkfifo(path)
    return path


def feed(path, text, delay=0.0):
    time.sleep(delay)
    with open(path, "w", encoding="utf-8") as writer:
        writer.write(text)


def test_a_check_releases_the_gil_while_it_reads_and_checks(tmp_path):
    # The check blocks reading the pipe until this thread writes to it,
    # which it can do only while the check does not hold the GIL.
    validator = libvalidator.Validator(TINY_SPEC)
    path = fifo(tmp_path)
    results = []
    checker = threading.Thread(target=lambda: results.append(validator.check(path)), daemon=True)
    checker.start()
    feed(path, '{"vlans": {"staff": {"name": "staff", "id": 5000}}}')
    checker.join(60)
    assert not checker.is_alive() and not results[0]

    # The same for check_many, which waits for its threads without the GIL.
    many = []
    configs = [tiny_config(i)[0] for i in range(50)]
    second = tmp_path / "second.fifo"
    os.mkfifo(second)
    checker = threading.Thread(
        target=lambda: many.extend(validator.check_many([second] + configs, jobs=2)), daemon=True)
    checker.start()
    feed(second, "{}")
    checker.join(60)
    assert not checker.is_alive() and len(many) == 51 and many[0]


def test_check_many_answers_an_interrupt(tmp_path):
    validator = libvalidator.Validator(TINY_SPEC)
    path = fifo(tmp_path)

    def interrupt_then_unblock():
        time.sleep(0.3)
        os.kill(os.getpid(), signal.SIGINT)
        feed(path, "{}", delay=0.3)

    helper = threading.Thread(target=interrupt_then_unblock, daemon=True)
    helper.start()
    with pytest.raises(KeyboardInterrupt):
        validator.check_many([path] + [{}] * 10, jobs=2)
    helper.join(60)
    # Still usable afterwards.
    assert validator.check({})
