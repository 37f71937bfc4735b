"""Functions the fleet tests run on the workers (through Client.run), in a
module of their own that workers can import without the tests' set-up."""

import os
import time


def validators_held():
    """The ids of the specifications this worker process keeps compiled."""
    from libvalidator import fleet

    return [id(v) for v in fleet._validators.values()]


def slow_down(marks):
    """Makes every partition on this worker take a while, and notes in the
    file `marks` the worker's pid as each one starts (the function a task
    names is cached by the worker, so the patch goes one call deeper)."""
    from libvalidator import fleet

    original = fleet._validator

    def slowed(*arguments):
        with open(marks, "a", encoding="utf-8") as file:
            file.write(f"{os.getpid()}\n")
        time.sleep(0.05)
        return original(*arguments)

    fleet._validator = slowed
