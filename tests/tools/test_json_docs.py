"""Every example of docs/json-output.md against what the tool (and the
fleet job) really write: each console block is run from the top of the
source tree, off the device's files, and its output must be the block that
follows it."""

import json
import os
import pathlib
import re
import shlex
import subprocess
import tempfile

import pytest

SOURCE = pathlib.Path(os.environ["LIBVALIDATOR_SOURCE_DIR"])
TOOL = os.environ["VALIDATOR_TOOL"]
DOCUMENT = SOURCE / "docs" / "json-output.md"
BLOCK = re.compile(r"^```(\w+)\n(.*?)^```\n", re.S | re.M)


def examples():
    """(command, language, expected) of each console block and the block
    after it."""
    blocks = BLOCK.findall(DOCUMENT.read_text(encoding="utf-8"))
    out = []
    for (language, body), (next_language, expected) in zip(blocks, blocks[1:]):
        if language == "console":
            assert body.startswith("$ ") and body.count("\n") == 1, body
            out.append((body[2:].strip(), next_language, expected))
    return out


def matches(expected, actual):
    """Equal, but for the placeholders the document explains: a text ending
    in "...", an array ending in "...", an object with a member "..."."""
    if isinstance(expected, str) and expected.endswith("..."):
        return isinstance(actual, str) and actual.startswith(expected[:-3])
    if isinstance(expected, list):
        if expected and expected[-1] == "...":
            return isinstance(actual, list) and len(actual) >= len(expected) - 1 and \
                all(matches(e, a) for e, a in zip(expected[:-1], actual))
        return isinstance(actual, list) and len(actual) == len(expected) and \
            all(matches(e, a) for e, a in zip(expected, actual))
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            return False
        named = {k: v for k, v in expected.items() if k != "..."}
        if "..." not in expected and set(actual) != set(named):
            return False
        return all(k in actual and matches(v, actual[k]) for k, v in named.items())
    return type(expected) is type(actual) and expected == actual


EXAMPLES = examples()


def test_the_document_has_examples_of_every_form():
    commands = " ".join(command for command, _, _ in EXAMPLES)
    for form in ("check", "--all", "jsonl", "sarif", "junit", "github", "lint", "values", "spec",
                 "types", "convert", "param", "libvalidator.fleet"):
        assert form in commands, form


@pytest.mark.parametrize("command,language,expected", EXAMPLES, ids=[e[0] for e in EXAMPLES])
def test_example(command, language, expected, tmp_path):
    arguments = shlex.split(command)
    env = dict(os.environ, LIBVALIDATOR_TEST_ROOT=str(tmp_path))
    env.pop("LIMIT_FILE", None)
    if arguments[0] == "validator":
        arguments[0] = TOOL
    else:
        assert arguments[:3] == ["python3", "-m", "libvalidator.fleet"], command
        package = os.environ.get("LIBVALIDATOR_PYTHON_DIR")
        if not package:
            pytest.skip("no Python package of this build to run")
        pytest.importorskip("distributed")
        arguments[0] = "/usr/bin/python3"
        env["PYTHONPATH"] = os.pathsep.join(filter(None, [package, env.get("PYTHONPATH")]))
    done = subprocess.run(arguments, cwd=SOURCE, env=env, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=240)
    if language in ("text", "xml"):
        assert done.stdout == expected
    elif "jsonl" in command or "fleet" in command:
        lines = done.stdout.splitlines()
        wanted = expected.splitlines()
        assert len(lines) == len(wanted), done.stdout
        for line, want in zip(lines, wanted):
            assert matches(json.loads(want), json.loads(line)), line
    else:
        assert language == "json"
        assert matches(json.loads(expected), json.loads(done.stdout)), done.stdout
