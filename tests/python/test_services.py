"""Secrets and channel plans from Python, against the validator tool's
answers for the same files."""

import json
import os
import subprocess
import sys

import pytest

import libvalidator
from conftest import DATA, EXAMPLES, load

SECRETS_SPEC = DATA / "crypto" / "secrets_spec.json"
SECRETS_CONFIG = DATA / "crypto" / "secrets_config.json"
LIMITS = EXAMPLES / "limits.json"

needs_tool = pytest.mark.skipif("LIBVALIDATOR_TOOL" not in os.environ, reason="tool not built")


def opened_config():
    """The secrets configuration after encryption and decryption: a number
    marked as secret comes back as its text."""
    config = load(SECRETS_CONFIG)
    config["wlan"]["pin"] = "1234"
    return config


def tool(*arguments, env=None):
    done = subprocess.run([os.environ["LIBVALIDATOR_TOOL"], *map(str, arguments)],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


@needs_tool
def test_aes_secrets_as_the_tool_stores_them():
    config = load(SECRETS_CONFIG)
    stored = libvalidator.encrypt_config(config, SECRETS_SPEC)
    assert stored == tool("encrypt", SECRETS_CONFIG, "--spec", SECRETS_SPEC, "--algo", "aes",
                          "--allow-plain")
    assert stored["wlan"]["keys"] == ["k1", "k2"]  # the walk leaves value lists in clear
    assert stored["wlan"]["psk"].startswith("encrypted:")
    assert stored["wlan"]["radius-secret"].startswith("force_encrypted:")
    assert config == load(SECRETS_CONFIG)  # the argument stays as it was

    opened = libvalidator.decrypt_config(stored)
    assert opened["wlan"]["psk"] == "correct horse"
    assert opened["wlan"]["radius-secret"].startswith("force_encrypted:")
    assert libvalidator.decrypt_config(stored, force=True) == opened_config()


def test_secret_arguments_refused(tmp_path):
    array = tmp_path / "array.json"
    array.write_text("[1]")
    with pytest.raises(ValueError, match="cipher"):
        libvalidator.encrypt_config({}, {}, cipher="rot13")
    with pytest.raises(libvalidator.SpecificationError):
        libvalidator.encrypt_config({}, array)
    with pytest.raises(libvalidator.SpecificationError):
        libvalidator.encrypt_config({}, '{"a": ')
    with pytest.raises(ValueError, match="not a JSON object"):
        libvalidator.decrypt_config(array)
    # A str that is not JSON text is a path, as for a Validator.
    with pytest.raises(FileNotFoundError):
        libvalidator.decrypt_config("[1]")
    with pytest.raises(TypeError):
        libvalidator.decrypt_config({"a": b"x"})
    with pytest.raises(FileNotFoundError):
        libvalidator.decrypt_config(EXAMPLES / "missing.json")


def test_board_cipher_without_a_board_device():
    # No board device below the test root, and no emulator in this process.
    with pytest.raises(libvalidator.EnvironmentError, match="board device"):
        libvalidator.encrypt_config(load(SECRETS_CONFIG), SECRETS_SPEC, cipher="basic")
    with pytest.raises(libvalidator.EnvironmentError):
        libvalidator.decrypt_config({"a": "encrypted:x"}, cipher="basic")


BOARD_SCRIPT = """
import json, sys, libvalidator
config = json.load(open(sys.argv[1]))
stored = libvalidator.encrypt_config(config, __import__("pathlib").Path(sys.argv[2]), cipher="basic")
print(json.dumps([stored, libvalidator.decrypt_config(stored, cipher="basic", force=True)]))
"""


@needs_tool
def test_board_cipher_through_the_emulated_device(tmp_path):
    (tmp_path / "proc").mkdir()
    (tmp_path / "proc" / "vorna-board").write_text("")
    # After the sanitizer runtimes, when a sanitized build preloads them.
    preload = [os.environ.get("LD_PRELOAD"), os.environ["LIBVALIDATOR_BOARD_EMU"]]
    env = dict(os.environ, LIBVALIDATOR_TEST_ROOT=str(tmp_path),
               LD_PRELOAD=":".join(filter(None, preload)))
    done = subprocess.run([sys.executable, "-c", BOARD_SCRIPT, str(SECRETS_CONFIG), str(SECRETS_SPEC)],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    stored, opened = json.loads(done.stdout)
    assert stored == tool("encrypt", SECRETS_CONFIG, "--spec", SECRETS_SPEC, "--algo", "basic",
                          "--allow-plain", env=env)
    assert stored["wlan"]["psk"] != "encrypted:correct horse"
    assert opened == opened_config()


@needs_tool
@pytest.mark.parametrize("country,band,bandwidth,extra", [
    ("DE", 5, 40, {}),
    ("DE", 5, 80, {"dfs": True}),
    ("US", 2, 20, {}),
    ("DE", 6, 160, {}),
    ("DE", 5, 40, {"sideband": "upper", "center_frequency": True}),
])
def test_channel_plans_as_the_tool_gives_them(country, band, bandwidth, extra):
    plan = libvalidator.channels(country, band, bandwidth, limits=LIMITS, **extra)
    arguments = ["channels", "--country", country, "--band", band, "--bandwidth", bandwidth,
                 "--limits", LIMITS, "--json"]
    if extra.get("dfs"):
        arguments.append("--dfs")
    if "sideband" in extra:
        arguments += ["--sideband", extra["sideband"]]
    if extra.get("center_frequency"):
        arguments.append("--center-frequency")
    expected = tool(*arguments)["channels"]
    assert [(c["channel"], c["center_channel"] or 0, c["frequency_range"], c["dfs"]) for c in plan] == \
        [(c["channel"], c.get("center-channel", 0),
          (c["low"], c["high"]) if "low" in c else None, c["dfs"]) for c in expected]
    assert plan and all(c["tx_power_max"] == plan[0]["tx_power_max"] for c in plan)


def test_plan_errors():
    with pytest.raises(ValueError, match="^unsupported configuration: "):
        libvalidator.channels("XX", 5, 40, limits=LIMITS)
    with pytest.raises(libvalidator.EnvironmentError, match="cannot read limits file"):
        libvalidator.channels("DE", 5, 40, limits=EXAMPLES / "missing.json")
    for bad in (dict(band=3), dict(sideband="middle")):
        arguments = dict(country="DE", band=5, bandwidth=40, limits=LIMITS) | bad
        with pytest.raises(ValueError):
            libvalidator.channels(**arguments)


@pytest.mark.parametrize("call,name,error", [
    (lambda: libvalidator.encrypt_config({}, {}, cipher=5), "cipher", TypeError),
    (lambda: libvalidator.decrypt_config({}, cipher=b"aes"), "cipher", TypeError),
    (lambda: libvalidator.decrypt_config({}, force="yes"), "force", TypeError),
    (lambda: libvalidator.decrypt_config({}, force=2), "force", ValueError),
    (lambda: libvalidator.channels(5, 5, 40, limits=LIMITS), "country", TypeError),
    (lambda: libvalidator.channels("DE", "5", 40, limits=LIMITS), "band", TypeError),
    (lambda: libvalidator.channels("DE", True, 40, limits=LIMITS), "band", TypeError),
    (lambda: libvalidator.channels("DE", 5, 40.0, limits=LIMITS), "bandwidth", TypeError),
    (lambda: libvalidator.channels("DE", 5, 2**40, limits=LIMITS), "bandwidth", ValueError),
    (lambda: libvalidator.channels("DE", 5, 40, limits=5), "limits", TypeError),
    (lambda: libvalidator.channels("DE", 5, 40, limits=LIMITS, sideband=None), "sideband", TypeError),
    (lambda: libvalidator.channels("DE", 5, 40, limits=LIMITS, dfs="on"), "dfs", TypeError),
    (lambda: libvalidator.channels("DE", 5, 40, limits=LIMITS, center_frequency=0.0),
     "center_frequency", TypeError),
    (lambda: libvalidator.channels("DE", 5, 40, limits=LIMITS, extended_channels=[]),
     "extended_channels", TypeError),
    (lambda: libvalidator.countries(limits=3), "limits", TypeError),
])
def test_service_arguments_refused_naming_them(call, name, error):
    with pytest.raises(error, match=name):
        call()


def test_countries_in_file_order():
    assert libvalidator.countries(LIMITS) == list(load(LIMITS)["locales"])
    # The device's limits file (below the test root) is the examples'.
    assert libvalidator.countries() == list(load(LIMITS)["locales"])
    with pytest.raises(libvalidator.EnvironmentError):
        libvalidator.countries(EXAMPLES / "missing.json")
