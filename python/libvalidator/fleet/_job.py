"""What a fleet job checks against, as content: the specification, the
surroundings files and the options, read once by the client, named by one
digest, and compiled from that content wherever it is used.

A job is a plain dict of str, bytes, numbers and None, so that a worker
without the package can still unpickle it (and say what it lacks), and so
that Dask can keep it in the task graph and hand it to any worker again.
"""

from __future__ import annotations

import atexit
import hashlib
import json
import os
import pathlib
import shutil
import tempfile
import threading
import warnings
from typing import Any

import libvalidator
from libvalidator import _core

DEFAULT_MAX_INPUT_SIZE = 64 << 20
"""The reader's default bound, as the library's."""

PROTOCOL = 1
"""The form of the job and of the tasks' results; workers of another form
are left out."""

SURROUNDINGS = ("limits", "antenna_types", "route_tables")

# What each surroundings option is called in messages.
_WHAT = {"limits": "limits file", "antenna_types": "antenna types file",
         "route_tables": "route tables file"}

# The device's own files, which a Validator reads when an option is not
# given (the same paths as platform/device_paths.h, moved under
# LIBVALIDATOR_TEST_ROOT as the library's test builds do). The client ships
# its own; a worker's must not decide an answer.
_DEVICE_FILES = {
    "limits": "/defaults/limits.json",
    "antenna_types": "/defaults/antenna_types.json",
    "route_tables": "/etc/iproute2/rt_tables",
}
# Device files read at import time that choose the board type and the
# default cipher; a worker's must equal the client's unless the job names
# the board type or the cipher.
_DEVICE_RECORDS = {"board_type": "/defaults/board_info.json", "cipher": "/defaults/libvalidator.json"}

_OPTIONS = ("board_type", "cipher", "all_findings", "max_findings", "strict")


def device_path(fixed: str) -> str:
    root = os.environ.get("LIBVALIDATOR_TEST_ROOT")
    return root + fixed if root else fixed


def _sha256(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def spec_content(spec: Any, max_size: int) -> bytes:
    """The specification as the bytes of its JSON text. OSError for a file
    that cannot be read; TypeError for anything else than a dict, a str or
    an os.PathLike."""
    if isinstance(spec, dict):
        return _core._to_json_text(spec).encode("utf-8", "surrogateescape")
    if isinstance(spec, str):
        return spec.encode("utf-8", "surrogateescape")
    if isinstance(spec, os.PathLike):
        return _core._read_input(spec, max_size=max_size)
    raise TypeError(
        "the specification must be a dict, a JSON text (str) or a path (os.PathLike), "
        f"not {type(spec).__name__}"
    )


def _surroundings_file(name: str, path: Any, max_size: int) -> dict[str, Any] | None:
    """The content of a named file, or of the device's own when none is named
    and the client has one."""
    if path is None:
        fixed = device_path(_DEVICE_FILES[name])
        if not os.path.exists(fixed):
            return None
        path = fixed
    try:
        content = _core._read_input(path, max_size=max_size)
    except OSError as error:
        raise libvalidator.EnvironmentError(
            error.errno, f"cannot read the {_WHAT[name]} ({error.strerror})", os.fsdecode(path)
        ) from None
    return {"path": os.fsdecode(path), "digest": _sha256(content), "content": content}


def device_records(job: dict[str, Any]) -> dict[str, str | None]:
    """Digests of the device records that can decide answers for this job on
    this machine (None: absent)."""
    out: dict[str, str | None] = {}
    for option, fixed in _DEVICE_RECORDS.items():
        given = job["options"][option]
        if option == "board_type" and given is not None:
            continue
        if option == "cipher" and given != "default":
            continue
        try:
            out[fixed] = _sha256(_core._read_input(device_path(fixed), max_size=job["max_input_size"]))
        except OSError:
            out[fixed] = None
    return out


def make_job(spec: Any, options: dict[str, Any], max_input_size: int) -> dict[str, Any]:
    """Reads the specification and the surroundings once. Raises TypeError
    for unknown options, OSError for a specification that cannot be read,
    libvalidator.EnvironmentError for a surroundings file that cannot be."""
    unknown = sorted(set(options) - set(SURROUNDINGS) - set(_OPTIONS))
    if unknown:
        raise TypeError(f"unknown option(s) {', '.join(unknown)}")
    settings = {
        "board_type": options.get("board_type"),
        "cipher": options.get("cipher", "default"),
        "all_findings": bool(options.get("all_findings", False)),
        "max_findings": options.get("max_findings", 0),
        "strict": bool(options.get("strict", False)),
    }
    spec_bytes = spec_content(spec, max_input_size)
    files = {name: _surroundings_file(name, options.get(name), max_input_size) for name in SURROUNDINGS}
    identity = {
        "protocol": PROTOCOL,
        "spec": _sha256(spec_bytes),
        "files": {name: f and f["digest"] for name, f in files.items()},
        "options": settings,
        "max_input_size": max_input_size,
    }
    digest = _sha256(json.dumps(identity, sort_keys=True).encode("utf-8"))
    return {
        "protocol": PROTOCOL,
        "version": libvalidator.__version__,
        "digest": digest,
        "spec": spec_bytes,
        # A str keeps the Validator's hint for a str that looks like a name.
        "spec_is_text": isinstance(spec, str),
        "files": files,
        "options": settings,
        "max_input_size": max_input_size,
    }


def surroundings_text(job: dict[str, Any]) -> list[tuple[str, str]]:
    """The problems of the device's own files that a compile of this job
    lists, comparable between machines."""
    return sorted((d.rule, d.message) for d in compiled(job).surroundings)


# ---- compiled validators, by job digest, in each process ----

_VALIDATORS_KEPT = 4
_validators: dict[str, libvalidator.Validator] = {}
_files_used: dict[str, set[str]] = {}
# What the Validator of each job said of its specification's lint errors.
_lint_said: dict[str, str | None] = {}
_lock = threading.Lock()
_cache_directory: str | None = None


def _directory() -> str:
    """A directory of this process alone for the surroundings it was sent, so
    that nothing else on the machine can change them."""
    global _cache_directory
    if _cache_directory is None:
        _cache_directory = tempfile.mkdtemp(prefix="libvalidator-fleet-")
        atexit.register(shutil.rmtree, _cache_directory, True)
    return _cache_directory


def _materialise(file: dict[str, Any]) -> str:
    path = os.path.join(_directory(), file["digest"])
    if not os.path.exists(path):
        handle, temporary = tempfile.mkstemp(dir=_directory())
        with os.fdopen(handle, "wb") as out:
            out.write(file["content"])
        os.replace(temporary, path)
    return path


def compiled(job: dict[str, Any]) -> libvalidator.Validator:
    """The job's Validator in this process, compiled from the job's content
    on first use and kept (a few jobs at once) by its digest."""
    digest = job["digest"]
    with _lock:
        found = _validators.get(digest)
        if found is not None:
            return found
        paths = {name: _materialise(f) for name, f in job["files"].items() if f is not None}
        if job["spec_is_text"]:
            spec: Any = job["spec"].decode("utf-8", "surrogateescape")
        else:
            spec = pathlib.Path(_materialise({"digest": _sha256(job["spec"]), "content": job["spec"]}))
        # The lint's warning is the client's to give, once per job (judged).
        with warnings.catch_warnings(record=True) as said:
            warnings.simplefilter("always", libvalidator.SpecificationWarning)
            found = libvalidator.Validator(spec, **paths, **job["options"],
                                           max_input_size=job["max_input_size"])
        _lint_said[digest] = next((str(w.message) for w in said
                                   if issubclass(w.category, libvalidator.SpecificationWarning)), None)
        while len(_validators) >= _VALIDATORS_KEPT:
            _forget(next(iter(_validators)))
        _validators[digest] = found
        _files_used[digest] = {os.path.basename(p) for p in paths.values()}
        if isinstance(spec, pathlib.Path):
            _files_used[digest].add(spec.name)
        return found


def judged(job: dict[str, Any], strict_spec: bool = False) -> tuple[int, str | None]:
    """Compiles the job here, as each worker will, and gives the number of
    errors the lint finds in its specification and what the Validator says
    of them (None without errors); SpecificationError for them with
    strict_spec."""
    validator = compiled(job)
    errors = [d for d in validator.diagnostics if d.severity == "error"]
    with _lock:
        said = _lint_said.get(job["digest"])
    if errors and said is None:
        said = f"the specification has {len(errors)} errors"
    if errors and strict_spec:
        raise libvalidator.SpecificationError(said, errors, errors[0].line, errors[0].column)
    return len(errors), said if errors else None


def _forget(digest: str) -> None:
    del _validators[digest]
    _lint_said.pop(digest, None)
    gone = _files_used.pop(digest)
    for name in gone - set().union(*_files_used.values()):
        try:
            os.unlink(os.path.join(_directory(), name))
        except OSError:
            pass


def held() -> list[str]:
    """The digests of the jobs this process keeps compiled."""
    with _lock:
        return list(_validators)
