"""The Validator class: agreement with the C++ session, reports, and every
way its arguments can be refused."""

import ast
import copy
import errno
import os
import json
import pathlib
import pickle
import pydoc

import pytest

import libvalidator
from conftest import DATA, EXAMPLES, cpp_reports, findings_of, load, seen_as, without_error
from generated import example_variants, write_all

# (specification, configuration, limits file) from the repository.
PAIRS = [
    (EXAMPLES / "spec.json", EXAMPLES / "config.json", EXAMPLES / "limits.json"),
    (EXAMPLES / "spec.json", EXAMPLES / "config-broken.json", EXAMPLES / "limits.json"),
    (DATA / "radio/spec.json", DATA / "radio/config.json", DATA / "radio/limits.json"),
    (DATA / "types/netvals/spec.json", DATA / "types/netvals/config.json",
     DATA / "types/netvals/limits.json"),
    (DATA / "crypto/secrets_spec.json", DATA / "crypto/secrets_config.json",
     EXAMPLES / "limits.json"),
]


@pytest.mark.parametrize("spec,config,limits", PAIRS, ids=lambda p: str(p).rsplit("/", 2)[-2:][0])
@pytest.mark.parametrize("all_findings", [False, True])
@pytest.mark.parametrize("strict", [False, True])
def test_repository_examples_agree_with_cpp(spec, config, limits, all_findings, strict):
    expected = cpp_reports(spec, [config], all_findings=all_findings, strict=strict, limits=limits)[0]
    validator = libvalidator.Validator(spec, limits=limits, all_findings=all_findings, strict=strict)
    # The same configuration as a file, as text and as Python data: the file
    # and the text give places, the data none.
    assert without_error(validator.check(config)) == expected
    assert without_error(validator.check(config.read_text(encoding="utf-8"))) == seen_as(expected)
    assert without_error(validator.check(load(config))) == seen_as(expected, places=False)


def test_generated_configurations_agree_with_cpp(tmp_path, settled):
    configs = example_variants(load(EXAMPLES / "config.json"), 150)
    paths = write_all(tmp_path, configs)
    expected = cpp_reports(EXAMPLES / "spec.json", paths, limits=EXAMPLES / "limits.json")
    validator = libvalidator.Validator(EXAMPLES / "spec.json", limits=EXAMPLES / "limits.json")
    assert [without_error(r) for r in validator.check_many(configs, jobs=4)] == \
        [seen_as(e, places=False) for e in expected]
    assert [without_error(r) for r in validator.check_many(paths, jobs=2)] == expected
    assert [without_error(r) for r in validator.check_files([str(p) for p in paths], jobs=2)] == expected
    # The generator's mistakes show.
    assert sum(not e["valid"] for e in expected) >= 20


def test_report_reads_as_python(example_validator):
    broken = example_validator.check(EXAMPLES / "config-broken.json")
    assert not broken and broken.valid is False and broken.error is None
    [finding] = broken.findings
    assert finding.path == "vlans/guest/id"
    assert finding.segments == ["vlans", "guest", "id"]
    assert finding.reason == "invalid integer parameter value - out of range [1..4094]"
    assert finding.description == {
        "params": {"#p0": "1", "#p1": "4094"},
        "key": "You should enter value from #p0 to #p1",
    }
    assert "vlans/guest/id" in repr(broken) and "out of range" in repr(finding)
    assert json.loads(json.dumps(broken.to_dict()))["findings"][0]["path"] == "vlans/guest/id"
    # What the library adds to a finding, as Python gives "none": None.
    assert (finding.type, finding.fault, finding.detail) == ("integer", "configuration", None)
    assert (finding.line, finding.column) == (34, 38)  # a check of a file
    assert finding.value == 5000  # a number in the file is a number here
    assert broken.truncated is False and broken.file == str(EXAMPLES / "config-broken.json")
    as_dict = broken.to_dict()
    assert as_dict["truncated"] is False
    assert {k: as_dict["findings"][0][k] for k in ("type", "fault", "detail", "line", "column", "value")} == {
        "type": "integer", "fault": "configuration", "detail": None, "line": 34, "column": 38,
        "value": 5000}

    good = example_validator.check(EXAMPLES / "config.json")
    assert good and good.findings == [] and repr(good) == "<Report valid>"


def test_results_survive_pickling(example_validator):
    reports = example_validator.check_many(
        [EXAMPLES / "config-broken.json", "{", EXAMPLES / "missing.json"])
    again = pickle.loads(pickle.dumps(reports))
    assert again == reports
    assert isinstance(again[1].error, libvalidator.ConfigurationSyntaxError)
    assert again[1].error.column == 2
    assert isinstance(again[2].error, FileNotFoundError)
    diagnostic = libvalidator.Validator('{"a": {"mode": "value", "type": "no-such-type"}}').diagnostics
    assert pickle.loads(pickle.dumps(diagnostic)) is not None
    truncated = libvalidator.Validator({"a": {"mode": "value", "type": "integer", "range": [1, 2]},
                                        "b": {"mode": "value", "type": "integer", "range": [1, 2]}},
                                       all_findings=True, max_findings=1).check({"a": 3, "b": 4})
    assert pickle.loads(pickle.dumps(truncated)).truncated is True


def test_results_pickled_before_the_new_fields_still_load(example_validator):
    report = example_validator.check(EXAMPLES / "config-broken.json")
    [finding] = report.findings
    old = libvalidator.Finding.__new__(libvalidator.Finding)
    old.__setstate__(finding.__getstate__()[:6])
    assert (old.path, old.reason, old.value) == (finding.path, finding.reason, str(finding.value))
    assert (old.type, old.fault, old.detail, old.line) == (None, "configuration", None, None)
    old_report = libvalidator.Report.__new__(libvalidator.Report)
    old_report.__setstate__(report.__getstate__()[:3])
    assert old_report.truncated is False and old_report.findings == report.findings
    for broken in [finding.__getstate__()[:7], finding.__getstate__()[:7] + ("nobody",) + (None,) * 3]:
        with pytest.raises(ValueError, match="not a pickled Finding"):
            libvalidator.Finding.__new__(libvalidator.Finding).__setstate__(broken)


def test_all_findings_and_their_limit():
    spec = {"a": {"mode": "value", "type": "integer", "range": [1, 9]},
            "b": {"mode": "value", "type": "integer", "range": [1, 9]}}
    config = {"a": 10, "b": 11}
    first = libvalidator.Validator(spec).check(config)
    assert [f.path for f in first.findings] == ["a"]
    every = libvalidator.Validator(spec, all_findings=True).check(config)
    limited = libvalidator.Validator(spec, all_findings=True, max_findings=1).check(config)
    assert [f.path for f in limited.findings] == ["a"]
    assert [(f.path, f.rule, f.value) for f in every.findings] == [
        ("a", "integer", 10), ("b", "integer", 11)]
    # Cut short at the limit, and said so; below it nothing is cut.
    assert (limited.truncated, every.truncated, first.truncated) == (True, False, False)
    assert "(truncated)" in repr(limited)
    assert not libvalidator.Validator(spec, all_findings=True, max_findings=3).check(config).truncated


def test_truncated_reports_agree_with_cpp(tmp_path):
    spec = tmp_path / "spec.json"
    spec.write_text(json.dumps({k: {"mode": "value", "type": "integer", "range": [1, 9]} for k in "abc"}))
    config = tmp_path / "config.json"
    config.write_text('{"a": 10, "b": 11, "c": 12}')
    for limit in (1, 2, 3, 4):
        expected = cpp_reports(spec, [config], all_findings=True, max_findings=limit)[0]
        report = libvalidator.Validator(spec, all_findings=True, max_findings=limit).check(config)
        assert without_error(report) == dict(expected, file=str(config))
        assert report.truncated == (limit <= 3)


def test_checks_leave_the_callers_data_alone(example_validator):
    config = load(EXAMPLES / "config.json")
    before = json.dumps(config)
    example_validator.check(config, previous=config)
    assert json.dumps(config) == before


def test_previous_configuration_is_read():
    spec = {"serial": {"mode": "value", "type": "string", "immutable": "cannot be changed"}}
    validator = libvalidator.Validator(spec)
    assert validator.check({"serial": "A"}, previous={"serial": "A"})
    changed = validator.check({"serial": "B"}, previous='{"serial": "A"}')
    assert not changed and changed.findings[0].path == "serial"


def test_valid_values_are_python_data(example_validator):
    levels = example_validator.valid_values("system/log-level")
    assert "notice" in json.dumps(levels)


def test_description_matches_the_failed_check(example_validator):
    broken = load(EXAMPLES / "config-broken.json")
    finding = example_validator.check(broken).findings[0]
    assert example_validator.description("vlans/guest/id", broken) == finding.description


# Specifications that cannot serve.
@pytest.mark.parametrize("spec,line,column,rule", [
    ('{"a": }', 1, 7, "syntax"),
    ('{"a": 1,\n "b": [}', 2, 8, "syntax"),
    ("[1, 2]", None, None, "not-an-object"),
])
def test_specification_errors(spec, line, column, rule, tmp_path):
    path = tmp_path / "spec.json"
    path.write_text(spec)
    for given in (spec, path) if spec.startswith("{") else (path,):
        with pytest.raises(libvalidator.SpecificationError) as caught:
            libvalidator.Validator(given)
        assert (caught.value.line, caught.value.column) == (line, column)
        assert caught.value.diagnostics[0].rule == rule


@pytest.mark.parametrize("spec,error", [
    (EXAMPLES / "no-such-spec.json", FileNotFoundError),
    (EXAMPLES, IsADirectoryError),
    (42, TypeError),
    (b'{"a": 1}', TypeError),
    (None, TypeError),
    ({"a": b"bytes"}, TypeError),
    ({"a": float("nan")}, ValueError),
    ('{"a": "\ud800"}', ValueError),
])
def test_specification_arguments_refused(spec, error):
    with pytest.raises(error):
        libvalidator.Validator(spec)


def test_named_files_that_cannot_be_used(tmp_path):
    not_json = tmp_path / "limits.json"
    not_json.write_text("[1, 2]")
    cases = [
        (dict(limits=tmp_path / "missing.json"), errno.ENOENT),
        (dict(limits=not_json), None),
        (dict(antenna_types=tmp_path / "missing.json"), errno.ENOENT),
        (dict(route_tables=tmp_path), errno.EISDIR),
    ]
    for options, number in cases:
        with pytest.raises(libvalidator.EnvironmentError) as caught:
            libvalidator.Validator({}, **options)
        assert isinstance(caught.value, OSError)
        assert caught.value.errno == number, options
    assert libvalidator.EnvironmentError is not EnvironmentError
    assert "EnvironmentError" not in libvalidator.__all__


@pytest.mark.parametrize("options,error", [
    # out of range
    (dict(cipher="rot13"), ValueError),
    (dict(max_findings=-1), ValueError),
    (dict(max_findings=2**64), ValueError),
    (dict(max_findings=-2**70), ValueError),
    (dict(all_findings=2), ValueError),
    (dict(board_type="\ud800"), ValueError),
    # of the wrong kind
    (dict(cipher=5), TypeError),
    (dict(cipher=None), TypeError),
    (dict(max_findings=True), TypeError),
    (dict(max_findings=1.0), TypeError),
    (dict(max_findings="3"), TypeError),
    (dict(all_findings="yes"), TypeError),
    (dict(all_findings=None), TypeError),
    (dict(strict=1.5), TypeError),
    (dict(strict=[]), TypeError),
    (dict(board_type=5), TypeError),
    (dict(limits=5), TypeError),
    (dict(antenna_types=[]), TypeError),
    (dict(route_tables=3.0), TypeError),
])
def test_options_refused_naming_the_option(options, error):
    [name] = options
    with pytest.raises(error, match=name):
        libvalidator.Validator({}, **options)


def test_unknown_options_refused():
    with pytest.raises(TypeError, match="^Validator\\(\\) got an unexpected keyword argument 'unknown'$"):
        libvalidator.Validator({}, unknown=True)


def test_options_accepted():
    for cipher in ("default", "aes"):
        libvalidator.Validator({}, cipher=cipher, board_type="ap-4x4")
    spec = {"a": {"mode": "value", "type": "integer", "range": [1, 2]},
            "b": {"mode": "value", "type": "integer", "range": [1, 2]}}
    # 0 and 1 read as flags; the largest limit is no limit.
    every = libvalidator.Validator(spec, all_findings=1, strict=0, max_findings=2**64 - 1)
    assert len(every.check({"a": 3, "b": 4}).findings) == 2
    assert len(libvalidator.Validator(spec, all_findings=0).check({"a": 3, "b": 4}).findings) == 1


def test_a_validator_is_its_own_copy(example_validator):
    assert copy.copy(example_validator) is example_validator
    assert copy.deepcopy(example_validator) is example_validator
    holder = copy.deepcopy({"validator": example_validator, "n": [1]})
    assert holder["validator"] is example_validator


def test_a_board_device_that_cannot_be_opened():
    # No board device below the test root, and no emulator in this process:
    # an error when the caller asks for the board's cipher, a problem of the
    # surroundings when it is only the device's default.
    spec = {"key": {"mode": "value", "type": "string", "encrypted": 1}}
    with pytest.raises(libvalidator.EnvironmentError, match="board device"):
        libvalidator.Validator(spec, cipher="basic")
    default = libvalidator.Validator(spec)
    assert [d.rule for d in default.surroundings] == ["board-device"]


def test_the_named_limits_file_is_the_one_read(tmp_path):
    # The device's limits file (below the test root) has the plan for DE;
    # the named one has not.
    limits = load(EXAMPLES / "limits.json")
    del limits["locales"]["DE"]
    without_de = tmp_path / "limits.json"
    without_de.write_text(json.dumps(limits))
    config = EXAMPLES / "config.json"
    assert libvalidator.Validator(EXAMPLES / "spec.json").check(config)
    report = libvalidator.Validator(EXAMPLES / "spec.json", limits=without_de).check(config)
    assert not report and "unsupported configuration" in report.findings[0].reason


# Configurations that cannot be checked.
def test_configuration_syntax_errors(tmp_path, example_validator):
    with pytest.raises(libvalidator.ConfigurationSyntaxError) as caught:
        example_validator.check('{\n  "system": [1,]\n}')
    assert (caught.value.line, caught.value.column, caught.value.source) == (2, 16, None)
    assert isinstance(caught.value, ValueError)

    broken = tmp_path / "broken.json"
    broken.write_text('{"system": ')
    with pytest.raises(libvalidator.ConfigurationSyntaxError) as caught:
        example_validator.check(broken)
    assert caught.value.source == str(broken) and caught.value.line == 1
    assert str(broken) in str(caught.value)

    with_nul = tmp_path / "nul.json"
    with_nul.write_bytes(b'{"a":\n "\x00"}')
    with pytest.raises(libvalidator.ConfigurationSyntaxError) as caught:
        example_validator.check(with_nul)
    assert (caught.value.line, caught.value.column) == (2, 3)


@pytest.mark.parametrize("config,error", [
    (pathlib.Path("/nonexistent/config.json"), FileNotFoundError),
    (pathlib.Path("/"), IsADirectoryError),
    (None, TypeError),
    (17, TypeError),
    (b"{}", TypeError),
    ([{"a": 1}], TypeError),
    ({"a": {1: "x"}}, TypeError),
    ({"a": 2**64}, ValueError),
])
def test_configuration_arguments_refused(config, error, example_validator):
    with pytest.raises(error):
        example_validator.check(config)
    with pytest.raises(error):
        example_validator.check({}, previous=config if config is not None else 17)
    with pytest.raises(error):
        example_validator.valid_values("system/log-level", config if config is not None else 17)


def test_documents_that_are_no_object_are_findings(example_validator, tmp_path):
    for text in ("[1]", '"text"'):
        path = tmp_path / "config.json"
        path.write_text(text)
        report = example_validator.check(path)
        assert not report and report.findings[0].rule == "mode"
    # The reader refuses a null document.
    path.write_text("null")
    with pytest.raises(libvalidator.ConfigurationSyntaxError, match="the document is null"):
        example_validator.check(path)


def test_check_many_keeps_going_and_keeps_order(example_validator):
    configs = [EXAMPLES / "config.json", "{", 42, {"a": float("inf")},
               EXAMPLES / "config-broken.json", EXAMPLES / "missing.json"]
    reports = example_validator.check_many(iter(configs), jobs=3)
    assert [type(r.error).__name__ for r in reports] == [
        "NoneType", "ConfigurationSyntaxError", "TypeError", "ValueError", "NoneType",
        "FileNotFoundError"]
    assert reports[0].valid and reports[4].valid is False
    assert all(r.valid is None and r.findings == [] for r in reports if r.error is not None)
    assert reports[1].to_dict()["error"] == {
        "kind": "input", "message": reports[1].error.message, "file": None, "line": 1, "column": 2}
    assert reports[5].to_dict()["error"] == {
        "kind": "input", "message": "No such file or directory",
        "file": str(EXAMPLES / "missing.json"), "line": None, "column": None}
    assert example_validator.check_many([]) == []
    for jobs in (0, -1, -2**70):
        with pytest.raises(ValueError, match="jobs must be at least 1"):
            example_validator.check_many(configs, jobs=jobs)
    for jobs in ("2", 2.0):
        with pytest.raises(TypeError, match="jobs must be an int or None"):
            example_validator.check_many(configs, jobs=jobs)
    assert example_validator.check_many(configs[:2], jobs=2**70) == reports[:2]
    with pytest.raises(TypeError, match="jobs must be an int or None"):
        example_validator.check_many(configs, jobs=True)
    with pytest.raises(TypeError):
        example_validator.check_many(17)


@pytest.mark.parametrize("configs", ["{}", "", b"{}", bytearray(b"{}"), {"vlans": {}}])
def test_check_many_refuses_one_text_or_configuration(configs, example_validator):
    with pytest.raises(TypeError, match="configs must be an iterable of configurations"):
        example_validator.check_many(configs)


def test_texts_that_are_not_utf8_come_back_as_their_bytes(tmp_path):
    validator = libvalidator.Validator({"name": {"mode": "value", "type": "string", "pattern": "[a-z]+"}})
    path = tmp_path / "latin1.json"
    path.write_bytes(b'{"name": "caf\xe9"}')
    [finding] = validator.check(path).findings
    assert finding.path == "name"
    assert finding.value.encode("utf-8", "surrogateescape") == b"caf\xe9"
    assert findings_of(validator.check({"name": "caf\udce9"})) == findings_of(validator.check(path))
    assert validator.check('{"name": "caf\udce9"}').findings == validator.check(path).findings
    # A specification's text goes in the same way as its file.
    spec = tmp_path / "latin1-spec.json"
    spec.write_bytes(b'{"name": {"mode": "value", "type": "string", "pattern": "[a-z]+"},'
                     b' "caf\xe9": {"mode": "value", "type": "no-such-type"}}')
    from_file = libvalidator.Validator(spec)
    from_text = libvalidator.Validator(spec.read_bytes().decode("utf-8", "surrogateescape"))
    assert from_text.diagnostics and [repr(d) for d in from_text.diagnostics] == [
        repr(d) for d in from_file.diagnostics]
    assert from_text.check(path) == from_file.check(path)
    with pytest.raises(UnicodeEncodeError):
        validator.check('{"name": "\ud800"}')


def test_texts_handed_out_are_taken_back_unchanged(tmp_path):
    # A key of bytes that are not UTF-8: its finding's path, segments and
    # value come back with lone surrogates, and go in again as they are.
    spec = {"vlans": {"mode": "object-list", "$item": {"mode": "object", "key": "name", "attributes": {
        "name": {"mode": "value", "type": "string", "pattern": "[a-z]+"},
        "id": {"mode": "value", "type": "integer", "range": [1, 4094]}}}}}
    validator = libvalidator.Validator(spec, all_findings=True)
    path = tmp_path / "latin1.json"
    path.write_bytes(b'{"vlans": {"caf\xe9": {"name": "caf\xe9", "id": 5000}}}')
    name, number = validator.check(path).findings
    assert name.segments == ["vlans", "caf\udce9", "name"] and name.value == "caf\udce9"
    assert number.path == "vlans/caf\udce9/id"
    assert validator.description(number.path, path) == number.description
    assert validator.valid_values(number.path, path) == validator.valid_values("vlans/x/id") is not None
    assert validator.valid_values("/".join(name.segments), path) == {"description": "string"}
    assert findings_of(validator.check({"vlans": {name.segments[1]: {"name": name.value, "id": 5000}}})) == \
        findings_of(validator.check(path))
    # Country codes of a limits file alike.
    limits = load(EXAMPLES / "limits.json")
    odd = tmp_path / "limits.json"
    odd.write_bytes(json.dumps(limits).encode().replace(b'"DE"', b'"D\xc9"'))
    assert "D\udcc9" in libvalidator.countries(odd)
    assert libvalidator.channels("D\udcc9", 5, 20, limits=odd) == \
        libvalidator.channels("DE", 5, 20, limits=EXAMPLES / "limits.json")
    with pytest.raises(TypeError, match="path must be a str"):
        validator.valid_values(b"vlans/x/id")


def test_help_reads_well():
    text = pydoc.render_doc(libvalidator.Validator, renderer=pydoc.plaintext)
    for part in ("class Validator", "check_many", "valid_values", "all_findings", "*,", "Report"):
        assert part in text
    assert libvalidator.Validator.__module__ == "libvalidator"
    assert "SpecificationError" in (libvalidator.__doc__ or "")


def test_type_stubs_name_what_the_module_has():
    from libvalidator import _core

    stubs = ast.parse(pathlib.Path(_core.__file__).with_name("_core.pyi").read_text())
    stubbed = {node.name: node for node in stubs.body
               if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    public = {name for name in dir(_core) if not name.startswith("_")}
    assert public <= set(stubbed)
    for name in public:
        if isinstance(getattr(_core, name), type):
            members = {node.name for node in stubbed[name].body if isinstance(node, ast.FunctionDef)}
            assert {m for m in dir(getattr(_core, name)) if not m.startswith("_")} <= members, name


def test_inputs_larger_than_the_limit_are_refused(tmp_path):
    big = tmp_path / "big.json"
    big.write_text('{"a": "' + "x" * 40000 + '"}')
    validator = libvalidator.Validator(EXAMPLES / "spec.json", limits=EXAMPLES / "limits.json",
                                       max_input_size=32768)
    # An endless device and a large file alike, and the others go on.
    for path in (pathlib.Path("/dev/zero"), big):
        with pytest.raises(OSError) as caught:
            validator.check(path)
        assert caught.value.errno == errno.EFBIG
        assert caught.value.filename == str(path)
        assert "input size limit (32 KiB)" in str(caught.value)
    reports = validator.check_many([pathlib.Path("/dev/zero"), EXAMPLES / "config.json"], jobs=2)
    assert reports[0].error.errno == errno.EFBIG and reports[1].valid
    with pytest.raises(OSError, match="input size limit"):
        libvalidator.Validator(pathlib.Path("/dev/zero"), max_input_size=4096)


@pytest.mark.parametrize("value,error", [(0, ValueError), (-5, ValueError), ("64", TypeError),
                                         (True, TypeError), (1.5, TypeError)])
def test_max_input_size_must_be_a_positive_int(value, error):
    with pytest.raises(error, match="max_input_size"):
        libvalidator.Validator("{}", max_input_size=value)


def test_the_private_reader_refuses_what_a_list_should_not_open(tmp_path):
    from libvalidator import _core
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    with pytest.raises(OSError) as caught:
        _core._read_input(fifo, listed=True)
    assert caught.value.errno == errno.EINVAL
    assert _core._read_input(EXAMPLES / "config.json", listed=True) == \
        (EXAMPLES / "config.json").read_bytes()
