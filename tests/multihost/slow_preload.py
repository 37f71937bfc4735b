"""dask-worker --preload for the multi-host test: each partition of a fleet
job on this worker notes its start (the process id) in $MULTIHOST_MARKS and
takes $MULTIHOST_SLEEP seconds longer, so that a scenario can act mid-job."""

import os
import time

try:
    from libvalidator.fleet import _worker
except ImportError:  # the worker started without the package
    _worker = None

# Dask may load a preload file twice into one module; patch once.
if _worker is not None and not hasattr(_worker, "multihost_original"):
    _worker.multihost_original = _original = _worker.validator_for

    def _slowed(job):
        with open(os.environ["MULTIHOST_MARKS"], "a", encoding="ascii") as marks:
            marks.write(f"{os.getpid()}\n")
        time.sleep(float(os.environ.get("MULTIHOST_SLEEP", "0.1")))
        return _original(job)

    _worker.validator_for = _slowed
