"""The installed package works on its own: the module and the library it
loads both come from the installation prefix, found without LD_LIBRARY_PATH."""

import json
import os
import subprocess
import sys

PROBE = """
import json, libvalidator
validator = libvalidator.Validator({"a": {"mode": "value", "type": "integer", "range": [1, 2]}})
maps = [line.split()[-1] for line in open("/proc/self/maps") if "libvalidator.so" in line]
print(json.dumps([libvalidator.__file__, sorted(set(maps)), bool(validator.check({"a": 3}))]))
"""


def test_installed_package_imports_from_the_prefix(tmp_path):
    prefix = tmp_path / "prefix"
    # A component of its own name keeps this test's install manifest apart
    # from the other installation test's.
    subprocess.run(["cmake", "--install", os.environ["LIBVALIDATOR_BUILD_DIR"], "--prefix", str(prefix),
                    "--component", "Unspecified"], check=True, capture_output=True)
    version = f"python{sys.version_info.major}.{sys.version_info.minor}"
    packages = prefix / "lib" / version / "dist-packages"
    for name in ("__init__.py", "_version.py", "fleet/__init__.py", "fleet/_worker.py", "_errors.py",
                 "_core.pyi", "py.typed"):
        assert (packages / "libvalidator" / name).is_file(), name

    env = {key: value for key, value in os.environ.items()
           if key not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(packages)
    done = subprocess.run([sys.executable, "-c", PROBE], env=env, capture_output=True, text=True,
                          cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    module, libraries, valid = json.loads(done.stdout)
    assert module.startswith(str(packages))
    assert libraries and all(path.startswith(str(prefix)) for path in libraries)
    assert valid is False

    done = subprocess.run([sys.executable, "-m", "libvalidator.fleet", "--help"], env=env,
                          capture_output=True, text=True, cwd=tmp_path)
    assert done.returncode == 0 and "--scheduler" in done.stdout
