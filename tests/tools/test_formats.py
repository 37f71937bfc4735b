"""The report formats of `validator check` and `validator lint`, each read
with a real parser and held against the JSON form of the same run: every
finding, its place, the summary, secrets masked, and a well-formed document
with the same exit status when the run fails."""

import json
import os
import pathlib
import re
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

import pytest

SOURCE = pathlib.Path(os.environ["LIBVALIDATOR_SOURCE_DIR"])
TOOL = os.environ["VALIDATOR_TOOL"]
OUTPUT = SOURCE / "tests" / "data" / "output"
EXAMPLES = SOURCE / "examples"
FORMATS = ["text", "json", "jsonl", "sarif", "junit", "github"]
SECRET = "short"  # the passphrase of broken.json


@pytest.fixture(scope="module")
def device_root():
    # Off the device's own files: an empty root, the limits file named.
    with tempfile.TemporaryDirectory(prefix="libvalidator-formats-") as root:
        yield root


def run(device_root, *arguments, cwd=SOURCE):
    env = dict(os.environ, LIBVALIDATOR_TEST_ROOT=device_root)
    env.pop("LIMIT_FILE", None)
    return subprocess.run([TOOL, *map(str, arguments)], capture_output=True, text=True, cwd=cwd,
                          env=env, stdin=subprocess.DEVNULL)


def relative(path):
    return os.path.relpath(path, SOURCE)


# Runs of check, each by its files and options; paths relative to the
# source tree, where the runs start.
CHECKS = {
    "broken": [relative(OUTPUT / "broken.json"), "--spec", relative(OUTPUT / "spec.json"), "--all"],
    "first failure": [relative(OUTPUT / "broken.json"), "--spec", relative(OUTPUT / "spec.json")],
    "valid": [relative(OUTPUT / "valid.json"), "--spec", relative(OUTPUT / "spec.json")],
    "several": [relative(OUTPUT / "valid.json"), relative(OUTPUT / "broken.json"),
                relative(OUTPUT / "not-json.json"), str(OUTPUT / "missing.json"),
                "--spec", relative(OUTPUT / "spec.json"), "--max", "3"],
    "example": [relative(EXAMPLES / "config-mistakes.json"), relative(EXAMPLES / "config.json"),
                "--spec", relative(EXAMPLES / "spec.json"), "--limits",
                relative(EXAMPLES / "limits.json"), "--all"],
    "not judged": [relative(EXAMPLES / "config.json"), "--spec", relative(EXAMPLES / "spec.json"),
                   "--all"],
    "specification mistake": [relative(OUTPUT / "valid.json"), "--spec",
                              relative(OUTPUT / "lint-errors.json")],
}


def reports_of(json_run):
    document = json.loads(json_run.stdout)
    return (document["reports"], document["summary"]) if "reports" in document else ([document], None)


def char_column(file, line, column):
    """A byte column of a file's line counted in characters."""
    text = (SOURCE / file).read_bytes().split(b"\n")[line - 1]
    return len(text[:column - 1].decode("utf-8")) + 1


def sarif_uri(file):
    return file if not os.path.isabs(file) else "file://" + file


def github_unescape(text):
    return text.replace("%0A", "\n").replace("%0D", "\r").replace("%3A", ":").replace("%2C", ",") \
        .replace("%25", "%")


def message_of(finding):
    message = f"{finding['path'] or '/'}: {finding['reason']}"
    return message + (f" ({finding['detail']})" if finding["detail"] else "")


@pytest.fixture(scope="module", params=list(CHECKS), ids=list(CHECKS))
def runs(request, device_root):
    arguments = CHECKS[request.param]
    return {format: run(device_root, "check", *arguments, "--format", format) for format in FORMATS}


def test_every_format_keeps_the_exit_status(runs):
    statuses = {format: done.returncode for format, done in runs.items()}
    assert len(set(statuses.values())) == 1, statuses
    assert run_status(runs) in (0, 1, 2, 4)


def run_status(runs):
    return runs["json"].returncode


def test_json_lines_hold_the_reports_of_the_json_document(runs):
    reports, summary = reports_of(runs["json"])
    lines = [json.loads(line) for line in runs["jsonl"].stdout.splitlines()]
    if summary is None:
        assert lines == reports
    else:
        assert lines[:-1] == reports
        assert lines[-1] == {"version": 1, "summary": summary}
    for report in reports:
        assert report["version"] == 1
        assert set(report) == {"version", "file", "valid", "findings", "truncated", "error",
                               "specification"}


def test_sarif_holds_every_finding_with_its_place(runs):
    reports, summary = reports_of(runs["json"])
    sarif = json.loads(runs["sarif"].stdout)
    assert sarif["version"] == "2.1.0" and len(sarif["runs"]) == 1
    [sarif_run] = sarif["runs"]
    rules = sarif_run["tool"]["driver"]["rules"]
    assert len({rule["id"] for rule in rules}) == len(rules)
    assert all(rule["shortDescription"]["text"] for rule in rules)
    results = iter(sarif_run["results"])
    for report in reports:
        if report["findings"] == [] and report["error"] is not None and report["valid"] is None:
            result = next(results)
            assert result["ruleId"] == "input"
            assert result["message"]["text"] == report["error"]["message"]
            assert result["properties"] == {"error": report["error"]}
            continue
        for finding in report["findings"]:
            result = next(results)
            assert result["ruleId"] == finding["rule"]
            assert rules[result["ruleIndex"]]["id"] == finding["rule"]
            assert result["level"] == "error"
            assert result["message"]["text"] == message_of(finding)
            assert result["properties"] == finding  # the one shape of a finding
            [location] = result["locations"]
            artifact = location["physicalLocation"]["artifactLocation"]
            assert artifact["uri"] == sarif_uri(report["file"])
            assert sarif_run["artifacts"][artifact["index"]]["location"]["uri"] == artifact["uri"]
            region = location["physicalLocation"]["region"]
            assert region["startLine"] == finding["line"]
            assert region["startColumn"] == char_column(report["file"], finding["line"], finding["column"])
            assert location["logicalLocations"][0]["fullyQualifiedName"] == finding["path"]
    assert next(results, None) is None
    assert sarif_run["columnKind"] == "unicodeCodePoints"
    [invocation] = sarif_run["invocations"]
    assert invocation["exitCode"] == run_status(runs)
    assert invocation["executionSuccessful"] == (run_status(runs) in (0, 1))
    # Every note behind a 3 or 4 (a report's "error" holds the first of its own).
    notes = {report["error"]["message"] for report in reports
             if report["error"] is not None and report["error"]["kind"] != "input"}
    notified = [n["message"]["text"] for n in invocation["toolExecutionNotifications"]]
    assert notes <= set(notified) and len(set(notified)) == len(notified)
    assert bool(notified) == bool(notes)
    if summary is not None:
        assert sarif_run["properties"]["summary"] == summary
    assert sarif_run["properties"]["specification"] == reports[0]["specification"]


def test_junit_has_a_case_per_configuration_and_a_failure_per_finding(runs):
    reports, summary = reports_of(runs["json"])
    suites = ElementTree.fromstring(runs["junit"].stdout)
    [suite] = suites.findall("testsuite")
    cases = suite.findall("testcase")
    assert [case.get("name") for case in cases] == [report["file"] for report in reports]
    for case, report in zip(cases, reports):
        failures, errors = case.findall("failure"), case.findall("error")
        if report["valid"] is False:
            assert [f.get("message") for f in failures] == [message_of(f) for f in report["findings"]]
            assert [f.get("type") for f in failures] == [f["rule"] for f in report["findings"]]
        elif report["valid"] is None:
            assert failures == [] and errors
            assert errors[0].get("message") == report["error"]["message"]
        else:
            assert failures == [] and errors == []
    counts = {p.get("name"): int(p.get("value")) for p in suite.find("properties")}
    assert counts["exit-status"] == run_status(runs)
    assert int(suite.get("tests")) == len(reports)
    assert int(suite.get("failures")) == sum(r["valid"] is False for r in reports)
    assert int(suite.get("errors")) == sum(r["valid"] is None for r in reports)
    if summary is not None:
        assert {k: counts[k] for k in summary} == summary


ANNOTATION = re.compile(r"^::(error|warning|notice)((?: [a-z]+=[^,:]*)(?:,[a-z]+=[^,:]*)*)?::(.*)$")


def annotations(text):
    out = []
    for line in text.splitlines():
        match = ANNOTATION.match(line)
        assert match, line
        properties = dict(p.split("=", 1) for p in (match.group(2) or "").strip().split(",") if p)
        out.append((match.group(1), {k: github_unescape(v) for k, v in properties.items()},
                    github_unescape(match.group(3))))
    return out


def test_github_annotates_every_finding_at_its_place(runs):
    reports, _ = reports_of(runs["json"])
    found = annotations(runs["github"].stdout)
    level, properties, summary = found.pop()
    assert level == "notice" and summary.startswith("checked ")
    # The notes behind a 3 or 4, once each, where they first come.
    notes = [(properties["title"], message) for _, properties, message in found if "file" not in properties]
    assert {(r["error"]["kind"], r["error"]["message"]) for r in reports
            if r["error"] is not None and r["error"]["kind"] != "input"} <= set(notes)
    assert len(set(notes)) == len(notes)
    found = [annotation for annotation in found if "file" in annotation[1]]
    expected = []
    for report in reports:
        error = report["error"]
        if report["valid"] is None and error is not None and error["kind"] == "input":
            place = {"file": report["file"]}
            if error["line"] is not None:
                place.update(line=str(error["line"]),
                             col=str(char_column(report["file"], error["line"], error["column"])))
            expected.append(("error", dict(place, title="input"), error["message"]))
        for finding in report["findings"]:
            expected.append(("error", {"file": report["file"], "line": str(finding["line"]),
                                       "col": str(char_column(report["file"], finding["line"],
                                                              finding["column"])),
                                       "title": finding["rule"]}, message_of(finding)))
    assert found == expected


def test_text_names_every_finding_where_an_editor_finds_it(runs):
    reports, _ = reports_of(runs["json"])
    first_lines = [line for line in runs["text"].stdout.splitlines() if not line.startswith("  ")]
    expected = []
    several = len(reports) > 1 or reports[0]["file"] is None
    for report in reports:
        if report["valid"] is True:
            expected.append(f"{report['file']}: valid" if several else "valid")
            continue
        if not report["findings"] and report["error"] is not None and several:
            error = report["error"]
            place = f":{error['line']}:{error['column']}" if error["line"] else ""
            expected.append(f"{report['file']}{place}: {error['message']}")
        for f in report["findings"]:
            value = ""
            if f["value"] is not None:
                shown = f["value"] if isinstance(f["value"], str) else json.dumps(f["value"])
                value = f" (value {json.dumps(shown, ensure_ascii=False)})"
            expected.append(f"{report['file']}:{f['line']}:{f['column']}: {f['reason']} "
                            f"({f['path']}) [{f['rule']}]{value}")
        if report["truncated"]:
            expected.append("… and more: --max 3 reached")
    assert first_lines == expected


def test_secrets_are_masked_in_every_format(runs):
    for format, done in runs.items():
        assert SECRET not in done.stdout.replace("shortDescription", ""), format


# Runs that fail before any result.
FAILURES = {
    "usage": (["check", relative(OUTPUT / "valid.json"), "--spec", relative(OUTPUT / "spec.json"),
               "--bogus"], 2, "usage"),
    "no specification": (["check", relative(OUTPUT / "valid.json"), "--spec",
                          relative(OUTPUT / "missing.json")], 2, "input"),
    "specification not json": (["check", relative(OUTPUT / "valid.json"), "--spec",
                                relative(OUTPUT / "not-json.json")], 2, "input"),
    "specification from empty input": (["check", relative(OUTPUT / "valid.json"), "--spec", "-"], 2,
                                       "input"),
    "named limits file missing": (["check", relative(OUTPUT / "valid.json"), "--spec",
                                   relative(OUTPUT / "spec.json"), "--limits", "missing.json"], 4,
                                  "surroundings"),
    "lint usage": (["lint"], 2, "usage"),
}


@pytest.mark.parametrize("name", list(FAILURES))
@pytest.mark.parametrize("format", FORMATS[1:])
def test_a_failed_run_is_a_document_of_its_format(name, format, device_root):
    arguments, status, kind = FAILURES[name]
    done = run(device_root, *arguments, "--format", format)
    assert done.returncode == status, done.stderr
    assert done.stderr  # said for people too
    if format in ("json", "jsonl"):
        [line] = done.stdout.splitlines()
        document = json.loads(line)
        assert document["version"] == 1 and document["error"]["kind"] == kind
    elif format == "sarif":
        [sarif_run] = json.loads(done.stdout)["runs"]
        assert sarif_run["results"] == []
        [invocation] = sarif_run["invocations"]
        assert invocation["executionSuccessful"] is False and invocation["exitCode"] == status
        [note] = invocation["toolExecutionNotifications"]
        assert note["descriptor"]["id"] == kind and note["message"]["text"]
    elif format == "junit":
        suites = ElementTree.fromstring(done.stdout)
        [error] = suites.iter("error")
        assert error.get("type") == kind and suites.get("errors") == "1"
    else:
        [(level, properties, message)] = annotations(done.stdout)
        assert level == "error" and properties["title"] == kind and message


@pytest.mark.parametrize("werror", [False, True])
@pytest.mark.parametrize("spec", ["lint-errors.json", "spec.json", "not-json.json"])
def test_lint_formats_hold_every_diagnostic(spec, werror, device_root):
    arguments = [relative(OUTPUT / spec)] + (["--werror"] if werror else [])
    json_run = run(device_root, "lint", *arguments, "--json")
    document = json.loads(json_run.stdout)
    assert document["version"] == 1
    diagnostics = document["diagnostics"]
    runs = {format: run(device_root, "lint", *arguments, "--format", format) for format in FORMATS[2:]}
    assert {format: done.returncode for format, done in runs.items()} == \
        {format: json_run.returncode for format in runs}
    # Under --werror warnings count as errors.
    levels = ["error" if werror else d["severity"] for d in diagnostics]
    assert [json.loads(line) for line in runs["jsonl"].stdout.splitlines()] == [document]
    [sarif_run] = json.loads(runs["sarif"].stdout)["runs"]
    assert [r["properties"] for r in sarif_run["results"]] == diagnostics
    assert [r["ruleId"] for r in sarif_run["results"]] == [d["rule"] for d in diagnostics]
    assert [r["level"] for r in sarif_run["results"]] == levels
    assert sarif_run["properties"]["summary"] == {"errors": document["errors"],
                                                  "warnings": document["warnings"]}
    [case] = ElementTree.fromstring(runs["junit"].stdout).iter("testcase")
    assert [f.get("type") for f in case.findall("failure")] == \
        [d["rule"] for d, level in zip(diagnostics, levels) if level == "error"]
    found = annotations(runs["github"].stdout)
    assert found.pop()[0] == "notice"
    assert [(level, p.get("line"), p["title"]) for level, p, _ in found] == \
        [(level, str(d["line"]) if d["line"] else None, d["rule"]) for d, level in zip(diagnostics, levels)]


@pytest.mark.parametrize("cwd", [SOURCE, OUTPUT, SOURCE / "tests" / "data" / "radio"])
def test_sarif_locations_are_relative_to_the_working_directory(cwd, device_root):
    broken = OUTPUT / "broken.json"
    done = run(device_root, "check", broken, "--spec", OUTPUT / "spec.json", "--format", "sarif",
               cwd=cwd)
    [sarif_run] = json.loads(done.stdout)["runs"]
    below = os.path.relpath(broken, cwd)
    expected = {"uri": below, "uriBaseId": "%SRCROOT%"} if not below.startswith("..") else \
        {"uri": broken.as_uri()}
    for result in sarif_run["results"]:
        artifact = dict(result["locations"][0]["physicalLocation"]["artifactLocation"])
        del artifact["index"]
        assert artifact == expected
    assert sarif_run["originalUriBaseIds"]["%SRCROOT%"]["uri"] == pathlib.Path(cwd).as_uri() + "/"
