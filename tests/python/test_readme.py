"""The Python examples of the README and of the Python and fleet documents,
taken from the documents themselves and run as
they are: the test suite through pytest in the source tree, the programs as
scripts in a folder with the files they name (spec.json, limits.json,
configs/, fleet.db)."""

import json
import re
import sqlite3
import subprocess
import sys

import pytest

from conftest import EXAMPLES, SOURCE
from generated import example_variants

DOCUMENTS = ("README.md", "docs/python.md", "docs/fleet.md")
BLOCKS = [block for name in DOCUMENTS
          for block in re.findall(r"^```python\n(.*?)^```", (SOURCE / name).read_text(encoding="utf-8"),
                                  re.MULTILINE | re.DOTALL)]


def test_the_readme_has_its_examples():
    assert len(BLOCKS) >= 4
    programs = [b for b in BLOCKS if "def test_" not in b]
    # A program that may start a local cluster must guard its main part:
    # every worker process imports it again.
    assert all('if __name__ == "__main__":' in b for b in programs if "fleet" in b)


@pytest.fixture(scope="module")
def workplace(tmp_path_factory):
    """The files the examples name: the example access point's
    specification and limits, 60 configurations in two folders (every 25th
    or so with a mistake) and the same in a database."""
    place = tmp_path_factory.mktemp("readme")
    (place / "spec.json").write_bytes((EXAMPLES / "spec.json").read_bytes())
    (place / "limits.json").write_bytes((EXAMPLES / "limits.json").read_bytes())
    configs = example_variants(json.loads((EXAMPLES / "config.json").read_text()), 60, seed=3)
    database = sqlite3.connect(place / "fleet.db")
    database.execute("CREATE TABLE configurations (name TEXT, config TEXT)")
    for i, config in enumerate(configs):
        folder = place / "configs" / ("north" if i % 2 else "south")
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"ap-{i:03d}.json").write_text(json.dumps(config))
        database.execute("INSERT INTO configurations VALUES (?, ?)", (f"ap-{i:03d}", json.dumps(config)))
    database.commit()
    database.close()
    return place


@pytest.mark.parametrize("index", range(len(BLOCKS)))
def test_a_readme_example_runs(index, workplace, tmp_path):
    block = BLOCKS[index]
    if "def test_" in block:
        script = tmp_path / "test_readme_example.py"
        script.write_text(block)
        done = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                               str(script)], cwd=SOURCE, capture_output=True, text=True, timeout=240)
        assert done.returncode == 0, done.stdout + done.stderr
        return
    script = tmp_path / "example.py"
    script.write_text(block)
    done = subprocess.run([sys.executable, str(script)], cwd=workplace, capture_output=True,
                          text=True, timeout=240)
    assert done.returncode == 0, done.stdout + done.stderr
    if "check_fleet" in block:
        assert "checked 60: " in done.stdout
