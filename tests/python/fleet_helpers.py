"""Functions the fleet tests run on the workers (through Client.run), in a
module of their own that workers can import without the tests' set-up.
Each patch is undone by restore()."""

import errno
import os
import time

_saved = []


def _patch(owner, name, value):
    _saved.append((owner, name, getattr(owner, name)))
    setattr(owner, name, value)


def restore():
    while _saved:
        owner, name, value = _saved.pop()
        setattr(owner, name, value)
    return True


def validators_held():
    """The digests of the jobs this worker process keeps compiled."""
    from libvalidator.fleet import _job

    return _job.held()


def slow_down(marks, seconds=0.05):
    """Makes every partition on this worker take a while, and notes in the
    file `marks` the worker's pid as each one starts."""
    from libvalidator.fleet import _worker

    original = _worker.validator_for

    def slowed(job):
        with open(marks, "a", encoding="utf-8") as file:
            file.write(f"{os.getpid()}\n")
        time.sleep(seconds)
        return original(job)

    _patch(_worker, "validator_for", slowed)


def hide_files(folder, keep=()):
    """This worker no longer sees the files in `folder` (but those in
    `keep`), as a worker without the shared filesystem."""
    from libvalidator import _core

    original = _core._read_input

    def hidden(path, *arguments, **keywords):
        name = os.fspath(path)
        if name.startswith(str(folder)) and name not in keep:
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), name)
        return original(path, *arguments, **keywords)

    _patch(_core, "_read_input", hidden)


def pretend_version(version):
    import libvalidator

    _patch(libvalidator, "__version__", version)


def set_environment(name, value):
    """Sets a variable of this worker's environment (the library reads the
    test seam's device root at every use)."""
    _saved.append((_Environment(), name, os.environ.get(name)))
    os.environ[name] = value


class _Environment:
    """restore()'s view of os.environ."""

    def __setattr__(self, name, value):
        if value is None:
            os.environ.pop(name, None)
        else:
            os.environ[name] = value
