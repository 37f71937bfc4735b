"""What reports carry and how they read: the tool's JSON shape from
to_dict(), configurations that were not judged, places, paths given as a
str, the specification's own mistakes, and arguments refused as Python
refuses them."""

import glob
import json
import os
import pathlib
import re
import subprocess
import sys
import warnings

import pytest

import libvalidator
from conftest import DATA, EXAMPLES, load

OUTPUT = DATA / "output"
SPEC = OUTPUT / "spec.json"
BROKEN = OUTPUT / "broken.json"
VALID = OUTPUT / "valid.json"
NOT_JSON = OUTPUT / "not-json.json"

needs_tool = pytest.mark.skipif("LIBVALIDATOR_TOOL" not in os.environ, reason="tool not built")


def tool(*arguments, env=None):
    return subprocess.run([os.environ["LIBVALIDATOR_TOOL"], *map(str, arguments)],
                          capture_output=True, text=True, env=env, errors="surrogateescape")


@pytest.fixture(scope="module")
def every_finding():
    return libvalidator.Validator(SPEC, all_findings=True)


@needs_tool
@pytest.mark.parametrize("config", [BROKEN, VALID, EXAMPLES / "config-mistakes.json"],
                         ids=lambda p: p.name)
@pytest.mark.parametrize("every", [False, True])
def test_to_dict_is_the_tools_json(config, every):
    spec = EXAMPLES / "spec.json" if config.parent == EXAMPLES else SPEC
    arguments = ["check", config, "--spec", spec, "--limits", EXAMPLES / "limits.json", "--json"]
    done = tool(*arguments, *(["--all"] if every else []))
    expected = json.loads(done.stdout)
    del expected["specification"]  # what the tool says of the specification besides
    validator = libvalidator.Validator(spec, limits=EXAMPLES / "limits.json", all_findings=every)
    report = validator.check(str(config))
    assert report.to_dict() == expected
    assert json.loads(json.dumps(report.to_dict())) == expected


@needs_tool
@pytest.mark.parametrize("config", [NOT_JSON, OUTPUT / "missing.json"], ids=lambda p: p.name)
def test_errors_of_configurations_that_cannot_be_read_are_the_tools(config):
    [report] = libvalidator.Validator(SPEC).check_many([config])
    done = tool("check", config, "--spec", SPEC, "--json")
    assert done.returncode == 2
    expected = json.loads(done.stdout)
    del expected["specification"]
    assert report.to_dict() == expected
    assert report.valid is None and not report


def test_findings_of_texts_and_files_have_places_and_dicts_none(every_finding):
    from_file = every_finding.check(BROKEN)
    from_text = every_finding.check(BROKEN.read_text(encoding="utf-8"))
    from_dict = every_finding.check(load(BROKEN))
    places = [(f.path, f.line, f.column) for f in from_file.findings]
    assert places[:3] == [("vlans/guest/id", 2, 46), ("vlans", 2, 62), ("wlans/guest/ssid", 4, 40)]
    assert [(f.path, f.line, f.column) for f in from_text.findings] == places
    assert {(f.line, f.column) for f in from_dict.findings} == {(None, None)}
    assert (from_file.file, from_text.file, from_dict.file) == (str(BROKEN), None, None)
    # Numbers and booleans of the configuration stay numbers and booleans.
    values = {f.path: f.value for f in from_file.findings}
    assert values["vlans/guest/id"] == 5000 and values["wlans/guest/enabled"] == "yes"
    assert values["wlans/guest/passphrase"] == "***"
    assert values["vlans"] == "stuff"


@pytest.mark.parametrize("given", ["spec", "config", "previous", "values", "secrets"])
def test_a_str_that_is_not_json_text_is_a_path(given, every_finding):
    spec, config = str(SPEC), str(BROKEN)
    if given == "spec":
        assert libvalidator.Validator(spec, all_findings=True).check(BROKEN) == every_finding.check(BROKEN)
    elif given == "config":
        assert every_finding.check(config) == every_finding.check(BROKEN)
        assert every_finding.check("  \n" + BROKEN.read_text(encoding="utf-8")).file is None  # text
    elif given == "previous":
        assert every_finding.check(VALID, previous=str(VALID)) == every_finding.check(VALID, previous=VALID)
    elif given == "values":
        assert every_finding.valid_values("wlans/guest/vlan", config) == ["guest", "staff"]
    else:
        assert libvalidator.encrypt_config(str(VALID), spec) == libvalidator.encrypt_config(VALID, SPEC)
    with pytest.raises(FileNotFoundError):
        every_finding.check(str(OUTPUT / "missing.json"))


def test_check_files_reads_what_a_glob_finds(tmp_path, every_finding):
    for name in ("a.json", "b.json"):
        (tmp_path / name).write_text(VALID.read_text(encoding="utf-8"))
    (tmp_path / "c.json").write_text(BROKEN.read_text(encoding="utf-8"))
    os.mkfifo(tmp_path / "fifo.json")  # no writer: opening it would block
    (tmp_path / "dir.json").mkdir()
    paths = sorted(glob.glob(str(tmp_path / "*.json")))
    reports = every_finding.check_files(paths, jobs=2)
    by_name = {pathlib.Path(r.file).name: r for r in reports}
    assert [r.file for r in reports] == paths
    assert by_name["a.json"] and by_name["b.json"] and by_name["c.json"].valid is False
    assert by_name["fifo.json"].error.errno == 22 and by_name["fifo.json"].valid is None
    assert isinstance(by_name["dir.json"].error, IsADirectoryError)
    assert every_finding.check_files([os.fsencode(paths[0]), pathlib.Path(paths[1])]) == reports[:2]
    for wrong in ("a.json", {"a": 1}):
        with pytest.raises(TypeError, match="paths must be an iterable of paths"):
            every_finding.check_files(wrong)
    [not_a_path] = every_finding.check_files([3])
    assert isinstance(not_a_path.error, TypeError) and "path" in str(not_a_path.error)


@pytest.mark.parametrize("call,message", [
    (lambda: libvalidator.Validator({}, limts="x"),
     "Validator() got an unexpected keyword argument 'limts'. Did you mean 'limits'?"),
    (lambda: libvalidator.Validator({}, all_finding=True),
     "Validator() got an unexpected keyword argument 'all_finding'. Did you mean 'all_findings'?"),
    (lambda: libvalidator.Validator(),
     "Validator() missing 1 required positional argument: 'spec'"),
    (lambda: libvalidator.Validator({}, "limits.json"),
     "Validator() takes 1 positional argument but 2 were given"),
    (lambda: libvalidator.Validator({}).check({}, {}, {}),
     "check() takes from 1 to 2 positional arguments but 3 were given"),
    (lambda: libvalidator.Validator({}).check({}, config={}),
     "check() got multiple values for argument 'config'"),
    (lambda: libvalidator.Validator({}).check_many([], job=2),
     "check_many() got an unexpected keyword argument 'job'. Did you mean 'jobs'?"),
    (lambda: libvalidator.decrypt_config({}, "aes", True),
     "decrypt_config() takes from 1 to 2 positional arguments but 3 were given"),
    (lambda: libvalidator.channels("DE", 5, 40, limit="x"),
     "channels() got an unexpected keyword argument 'limit'. Did you mean 'limits'?"),
    (lambda: libvalidator.countries(colour=1),
     "countries() got an unexpected keyword argument 'colour'"),
])
def test_arguments_are_refused_as_python_refuses_them(call, message):
    with pytest.raises(TypeError) as caught:
        call()
    assert str(caught.value) == message


@needs_tool
@pytest.mark.parametrize("path,error", [
    ("nosuch/param", KeyError),
    ("vlans/guest/nosuch", KeyError),
    ("vlans", ValueError),
    ("vlans/guest", ValueError),
    ("vlans/guest/id/deeper", ValueError),
    ("", ValueError),
])
def test_paths_that_name_no_parameter_are_refused_with_the_tools_reason(path, error, every_finding):
    for ask in (every_finding.valid_values, every_finding.description):
        with pytest.raises(error) as caught:
            ask(path)
        done = tool("values", "--spec", SPEC, path)
        assert done.returncode == 2
        reason = caught.value.args[0]
        assert done.stderr.startswith(f"validator values: {reason}\n"), (done.stderr, reason)
    # A parameter without values to list stays None.
    assert every_finding.valid_values("ntp") is None


def test_a_specification_with_lint_errors_warns_or_raises():
    mistake = OUTPUT / "lint-errors.json"
    with pytest.warns(libvalidator.SpecificationWarning,
                      match=r"^the specification has 1 error .*: first: line 10, column 9: vlans/kind: "
                            r"an enum needs \"range\""):
        libvalidator.Validator(mistake)
    with pytest.raises(libvalidator.SpecificationError) as caught:
        libvalidator.Validator(mistake, strict_spec=True)
    assert (caught.value.line, caught.value.column) == (10, 9)
    assert [d.rule for d in caught.value.diagnostics] == ["missing-range", "reversed-range"]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        libvalidator.Validator(SPEC, strict_spec=True)  # a clean one says nothing
        with pytest.raises(libvalidator.SpecificationWarning):
            libvalidator.Validator(load(mistake))
    assert issubclass(libvalidator.SpecificationWarning, UserWarning)
    assert "SpecificationWarning" in libvalidator.__all__


def test_diagnostics_have_places_only_in_a_text():
    spec = {"a": {"mode": "value", "type": "no-such-type"}}
    with pytest.warns(libvalidator.SpecificationWarning):
        [from_dict] = libvalidator.Validator(spec).diagnostics
        [from_text] = libvalidator.Validator(json.dumps(spec)).diagnostics
    assert (from_dict.line, from_dict.column) == (None, None)
    assert (from_text.line, from_text.column) == (1, 25)
    assert "line" not in repr(from_dict) and "line 1, column 25" in repr(from_text)


# In a process of its own: the device's files are read once, on import.
NOT_JUDGED = """
import json, sys, libvalidator
validator = libvalidator.Validator(sys.argv[1], all_findings=True)
report = validator.check(sys.argv[2])
print(json.dumps([report.to_dict(), bool(report), str(report)]))
"""


@needs_tool
@pytest.mark.parametrize("case", ["no limits file", "no board device"])
def test_configurations_whose_surroundings_fail_are_not_judged(case, tmp_path):
    # An empty device root: no limits file, no board device for the device's
    # default cipher.
    env = dict(os.environ, LIBVALIDATOR_TEST_ROOT=str(tmp_path))
    env.pop("LIMIT_FILE", None)
    if case == "no limits file":
        spec, config = EXAMPLES / "spec.json", EXAMPLES / "config.json"
    else:
        spec = tmp_path / "spec.json"
        spec.write_text(json.dumps({"psk": {"mode": "value", "type": "strong-password", "encrypted": 1}}))
        config = tmp_path / "config.json"
        config.write_text(json.dumps({"psk": "encrypted:" + "a" * 256}))
    done = subprocess.run([sys.executable, "-c", NOT_JUDGED, str(spec), str(config)],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    as_dict, truth, text = json.loads(done.stdout)
    assert as_dict["valid"] is None and truth is False
    assert as_dict["findings"] and {f["fault"] for f in as_dict["findings"]} == {"surroundings"}
    assert "not judged" in text
    # The tool exits 4 on the same, and writes the same "valid".
    checked = tool("check", config, "--spec", spec, "--json", "--all", env=env)
    assert checked.returncode == 4
    assert json.loads(checked.stdout)["valid"] is None


@needs_tool
def test_reports_and_validators_read_well(every_finding):
    report = every_finding.check(BROKEN)
    # str() reads as the tool's text, without the rendered descriptions.
    shown = tool("check", BROKEN, "--spec", SPEC, "--all").stdout.splitlines()
    assert str(report).splitlines() == [line for line in shown if not line.startswith("  allowed: ")]
    assert str(every_finding.check(VALID)) == f"{VALID}: valid"
    finding = report.findings[0]
    assert repr(finding) == ("<Finding vlans/guest/id: invalid integer parameter value - out of range "
                             "[1..4094] [integer] value=5000 at 2:46>")
    assert repr(report.findings[1]).endswith('; item "staff" holds "stuff" in its key member "name">')
    assert repr(libvalidator.Validator(SPEC, all_findings=True, limits=EXAMPLES / "limits.json")) == (
        f"<libvalidator.Validator spec={str(SPEC)!r} limits={str(EXAMPLES / 'limits.json')!r} "
        "all_findings=True>")
    assert repr(libvalidator.Validator({}, max_findings=3, strict=True)) == \
        "<libvalidator.Validator spec=<dict> max_findings=3 strict=True>"
    cut = libvalidator.Validator(SPEC, all_findings=True, max_findings=2).check(BROKEN)
    assert str(cut).endswith("\n… and more: max_findings reached")


@needs_tool
def test_the_version_is_the_projects():
    assert re.fullmatch(r"\d+\.\d+\.\d+", libvalidator.__version__)
    assert tool("--version").stdout == f"validator {libvalidator.__version__}\n"
