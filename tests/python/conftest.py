"""Shared set-up of the Python tests.

The device's fixed paths point into a temporary directory (the library's test
seam) before libvalidator is imported, since the import reads the board
information and the library's settings. Its limits file and antenna types are
the examples'.
"""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

import pytest

SOURCE = pathlib.Path(os.environ.get("LIBVALIDATOR_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
EXAMPLES = SOURCE / "examples"
DATA = SOURCE / "tests" / "data"
HERE = pathlib.Path(__file__).parent
sys.path.insert(0, str(HERE))
# Dask's worker processes import the helpers too.
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [str(HERE), os.environ.get("PYTHONPATH")]))

DEVICE_ROOT = pathlib.Path(tempfile.mkdtemp(prefix="libvalidator-python-"))
(DEVICE_ROOT / "defaults").mkdir()
shutil.copy(EXAMPLES / "limits.json", DEVICE_ROOT / "defaults" / "limits.json")
shutil.copy(EXAMPLES / "antenna_types.json", DEVICE_ROOT / "defaults" / "antenna_types.json")
_written = time.monotonic()
os.environ["LIBVALIDATOR_TEST_ROOT"] = str(DEVICE_ROOT)
os.environ.pop("LIMIT_FILE", None)

import libvalidator  # noqa: E402 - after the device root is in place
# The fleet tests' fixtures (a local cluster, the generated fleet), made only
# for the tests that ask for them.
from fleet_support import cluster, expected, fleet_files, restored, spec_file  # noqa: E402,F401


def pytest_sessionfinish(session, exitstatus):
    shutil.rmtree(DEVICE_ROOT, ignore_errors=True)


@pytest.fixture(scope="session")
def settled():
    """Waits until the limits file is old enough for the library to keep it
    (a younger one is read again on every check, which slows loops)."""
    remaining = 2.5 - (time.monotonic() - _written)
    if remaining > 0:
        time.sleep(remaining)


@pytest.fixture(scope="session")
def example_validator():
    return libvalidator.Validator(EXAMPLES / "spec.json", limits=EXAMPLES / "limits.json")


def load(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def cpp_reports(spec, configs, *, all_findings=False, max_findings=0, strict=False, limits=None):
    """The reports of the C++ session for configuration files, checked from
    their text, as dicts of Report.to_dict() without "error"."""
    command = [os.environ["LIBVALIDATOR_REPORT_DUMP"], os.fspath(spec)]
    if all_findings:
        command.append("--all")
    if max_findings:
        command += ["--max", str(max_findings)]
    if strict:
        command.append("--strict")
    if limits is not None:
        command += ["--limits", os.fspath(limits)]
    command += [os.fspath(c) for c in configs]
    done = subprocess.run(command, capture_output=True, text=True, check=True,
                          errors="surrogateescape")
    return [json.loads(line) for line in done.stdout.splitlines()]


def without_error(report):
    out = report.to_dict()
    del out["error"]
    return out


def seen_as(expected, file=None, places=True):
    """A report dict of cpp_reports as a check of no file gives it (a text:
    the same places; a dict: none)."""
    out = dict(expected, file=file)
    if not places:
        out["findings"] = [dict(f, line=None, column=None) for f in expected["findings"]]
    return out


def findings_of(report):
    """A report's findings without their places, to compare checks of a
    file, a text and a dict."""
    return [dict(f.to_dict(), line=None, column=None) for f in report.findings]
