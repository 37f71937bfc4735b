"""No Python object, reference or native memory is left behind by checks,
whatever their outcome."""

import gc
import json
import sys
import tracemalloc

import psutil
import pytest

import libvalidator
from generated import TINY_SPEC, tiny_config

CHECKS = 100_000


def test_no_growth_over_100000_checks(settled):
    validator = libvalidator.Validator(TINY_SPEC)
    good = tiny_config(1)[0]
    bad = tiny_config(7)[0]
    bad_text = json.dumps(bad)
    batch = [good, bad, "{", {"a": b"x"}] * 4

    def run(checks):
        done = 0
        while done < checks:
            # Every outcome: valid, findings, refused data, syntax errors.
            assert validator.check(good)
            report = validator.check(bad, previous=good)
            report.findings[0].description, report.to_dict(), repr(report)
            assert not validator.check(bad_text)
            with pytest.raises(libvalidator.ConfigurationSyntaxError):
                validator.check('{"a": ')
            with pytest.raises(ValueError):
                validator.check({"a": [float("nan")]})
            validator.valid_values("system/log-level", good)
            done += 6
            if done % 600 == 0:
                validator.check_many(batch, jobs=2)
                done += len(batch)

    run(3_000)  # the caches of the library and of Python fill first
    gc.collect()
    references = (sys.getrefcount(good), sys.getrefcount(bad), sys.getrefcount(validator))
    tracemalloc.start()
    traced_before = tracemalloc.get_traced_memory()[0]
    rss_before = psutil.Process().memory_info().rss
    run(CHECKS)
    gc.collect()
    traced_growth = tracemalloc.get_traced_memory()[0] - traced_before
    rss_growth = psutil.Process().memory_info().rss - rss_before
    tracemalloc.stop()

    assert (sys.getrefcount(good), sys.getrefcount(bad), sys.getrefcount(validator)) == references
    # A leak of one small object per check would be megabytes.
    assert traced_growth < 64 * 1024, f"{traced_growth} bytes of Python objects more"
    assert rss_growth < 4 * 1024 * 1024, f"{rss_growth} bytes of resident memory more"
