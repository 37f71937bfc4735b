"""Checks Wi-Fi access point configurations against a specification.

    import libvalidator
    validator = libvalidator.Validator(pathlib.Path("spec.json"), limits="limits.json")
    report = validator.check({"vlans": {"guest": {"id": 5000}}})
    if not report:
        for finding in report.findings:
            print(finding.path, finding.reason)

A Validator compiles the specification once; its checks release the GIL, so
threads check in parallel, and check_many checks a list on native threads.
libvalidator.fleet checks a whole fleet's configurations on a Dask cluster.

Configurations and specifications are given as a dict, a JSON text (str) or
a path (os.PathLike, e.g. pathlib.Path). Errors: the module's Error classes
(SpecificationError, ConfigurationSyntaxError, libvalidator.EnvironmentError),
TypeError and ValueError for Python data that JSON cannot hold, OSError for
files that cannot be read.
"""

from libvalidator._version import __version__
from libvalidator._errors import (
    ConfigurationSyntaxError,
    EnvironmentError,  # noqa: A004 - the package's own, a subclass of OSError
    Error,
    SpecificationError,
)
from libvalidator._core import (
    Diagnostic,
    Finding,
    Report,
    Validator,
    channels,
    countries,
    decrypt_config,
    encrypt_config,
)

# EnvironmentError is left out, so that a star import keeps the built-in name.
__all__ = [
    "ConfigurationSyntaxError",
    "Diagnostic",
    "Error",
    "Finding",
    "Report",
    "SpecificationError",
    "Validator",
    "channels",
    "countries",
    "decrypt_config",
    "encrypt_config",
]
