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

Configurations and specifications are given as a dict, a JSON text or a
path: a str whose first character other than blanks is "{" is JSON text,
any other str is a path, as an os.PathLike (e.g. pathlib.Path) is.
Validator.check_files takes the paths a glob gives. Errors: the module's
Error classes (SpecificationError, ConfigurationSyntaxError,
libvalidator.EnvironmentError), TypeError and ValueError for Python data
that JSON cannot hold, OSError for files that cannot be read; a
specification whose lint finds errors warns with SpecificationWarning.
Report.to_dict() and Finding.to_dict() give the validator tool's JSON
shapes (docs/json-output.md).
"""

from libvalidator._version import __version__
from libvalidator._errors import (
    ConfigurationSyntaxError,
    EnvironmentError,  # noqa: A004 - the package's own, a subclass of OSError
    Error,
    SpecificationError,
    SpecificationWarning,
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
    "SpecificationWarning",
    "Validator",
    "channels",
    "countries",
    "decrypt_config",
    "encrypt_config",
]
