"""python3 -m libvalidator.fleet: the fleet job from the shell.

Exit status: 0 every configuration valid; 1 some invalid or unreadable; 2
usage errors, a specification file or list that cannot be read, an output
that cannot be written; 3 a specification that cannot serve; 4 the cluster
or the surroundings at fault. Failures are one line on standard error,
never a traceback, and leave no results file.
"""

from __future__ import annotations

import argparse
import logging
import pathlib
import re
import signal
import sys
import traceback
import warnings

import libvalidator
from libvalidator.fleet import _output, _run, _sources

_PROGRAM = "libvalidator.fleet"

_SIZE = re.compile(r"(\d+)\s*(|k|kib|m|mib|g|gib)", re.IGNORECASE)
_UNITS = {"": 1, "k": 1 << 10, "kib": 1 << 10, "m": 1 << 20, "mib": 1 << 20, "g": 1 << 30,
          "gib": 1 << 30}


def _size(text: str) -> int:
    match = _SIZE.fullmatch(text.strip())
    if not match or int(match.group(1)) < 1:
        raise argparse.ArgumentTypeError(f"not a size of at least 1 byte: {text!r} (e.g. 65536, 64M)")
    return int(match.group(1)) * _UNITS[match.group(2).lower()]


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="python3 -m libvalidator.fleet",
        description="Checks configurations against a specification on a Dask cluster and "
        "writes one JSON line per configuration (path, valid, findings, error, digest), "
        "in input order.",
        epilog="Exit status: 0 all valid, 1 some invalid or unreadable, 2 usage errors and "
        "inputs or outputs that cannot be used, 3 a specification that cannot serve, 4 the "
        "cluster or the surroundings at fault.",
    )
    add = parser.add_argument
    add("spec", metavar="SPEC", help="the specification file")
    add("configs", metavar="CONFIG", nargs="+",
        help="configuration files; a pattern such as 'configs/**/*.json' is expanded "
        "(matching nothing is a usage error)")
    add("--ship", action="store_true",
        help="read the configurations here and send their contents, for workers that do not "
        "see the files")
    add("--scheduler", metavar="ADDRESS",
        help="a running Dask scheduler (tcp://host:8786); default: a local cluster")
    add("--workers", type=int, metavar="N",
        help="worker processes of the local cluster (default: one per processor)")
    add("--threads", type=int, default=1, metavar="N",
        help="threads of each local worker process (default 1)")
    add("-o", "--output", metavar="OUT.jsonl", default="-",
        help="where the JSON lines go, complete or not at all (default: standard output, "
        "line by line)")
    add("--follow-symlinks", action="store_true",
        help="write to what an OUT that is a symbolic link names")
    add("--resume", action="store_true",
        help="keep a journal beside OUT that an interrupted job leaves, and take the records "
        "of an earlier job's journal or OUT instead of checking again")
    add("--require-all-workers", action="store_true",
        help="a worker that fails the check before the job fails the job (exit 4)")
    add("--partition-size", type=int, default=_run.DEFAULT_PARTITION_SIZE, metavar="N",
        help=f"configurations per task (default {_run.DEFAULT_PARTITION_SIZE})")
    add("--timeout", type=float, default=_run.DEFAULT_TIMEOUT, metavar="SECONDS",
        help="for the scheduler, a worker's check and a worker to come back "
        f"(default {_run.DEFAULT_TIMEOUT:g})")
    add("--max-input-size", type=_size, metavar="BYTES",
        help="the largest file read (65536, 512K, 64M; default 64M)")
    add("--limits", metavar="FILE", help="limits file (default: the device's)")
    add("--antenna-types", metavar="FILE")
    add("--route-tables", metavar="FILE")
    add("--board-type", metavar="TYPE")
    add("--cipher", choices=("default", "aes", "basic"), default="default")
    add("--all-findings", action="store_true", help="every finding, not the first")
    add("--max-findings", type=int, default=0, metavar="N")
    add("--strict", action="store_true")
    add("--strict-spec", action="store_true",
        help="a specification whose lint finds errors fails the job (exit 3) instead of a warning")
    return parser


def _message(error: BaseException) -> str:
    if isinstance(error, OSError) and error.filename is not None and error.strerror:
        return f"{error.filename}: {error.strerror}"
    return str(error)


def _quiet_dask() -> None:
    """Dask logs its own view of a lost scheduler or worker, tracebacks and
    all; the job says what happened once."""
    import distributed  # noqa: F401 - it sets its loggers up when imported

    names = [n for n in logging.root.manager.loggerDict
             if n.split(".")[0] in ("distributed", "tornado", "asyncio", "bokeh")]
    for name in ("distributed", "tornado", "asyncio", *names):
        logger = logging.getLogger(name)
        logger.handlers = [logging.NullHandler()]
        logger.propagate = False
    ours = logging.getLogger("libvalidator.fleet")
    handler = logging.StreamHandler(sys.stderr)
    handler.setFormatter(logging.Formatter(f"{_PROGRAM}: %(message)s"))
    ours.addHandler(handler)
    ours.propagate = False


def _show_warning(message, category, filename, lineno, file=None, line=None) -> None:
    """A warning as one line of the program's, without Python's source line."""
    print(f"{_PROGRAM}: warning: {message}", file=sys.stderr if file is None else file)


def main(argv: list[str] | None = None) -> int:
    parser = _parser()
    args = parser.parse_args(argv)
    for name in ("workers", "threads", "partition_size"):
        value = getattr(args, name)
        if value is not None and value < 1:
            parser.error(f"--{name.replace('_', '-')} must be at least 1")
    if args.timeout <= 0:
        parser.error("--timeout must be positive")
    if args.max_findings < 0:
        parser.error("--max-findings must not be negative")
    _quiet_dask()
    warnings.showwarning = _show_warning

    options = {
        name: getattr(args, name)
        for name in ("limits", "antenna_types", "route_tables", "board_type")
        if getattr(args, name) is not None
    }
    options.update(cipher=args.cipher, all_findings=args.all_findings,
                   max_findings=args.max_findings, strict=args.strict)
    try:
        configs = _sources.command_line_paths(args.configs)
        summary = _run.check_fleet(
            configs, pathlib.Path(args.spec), client=args.scheduler,
            partition_size=args.partition_size, output=args.output, workers=args.workers,
            threads=args.threads, timeout=args.timeout, ship=args.ship, resume=args.resume,
            follow_symlinks=args.follow_symlinks, require_all_workers=args.require_all_workers,
            max_input_size=args.max_input_size, strict_spec=args.strict_spec, **options,
        )
    except KeyboardInterrupt:
        _output.die_by(signal.SIGINT)
        return 130
    except libvalidator.SpecificationError as error:
        print(f"{_PROGRAM}: {error}", file=sys.stderr)
        return 3
    except (_run.ClusterError, libvalidator.EnvironmentError) as error:
        print(f"{_PROGRAM}: {_message(error)}", file=sys.stderr)
        return 4
    except (_output.UsageError, OSError) as error:
        print(f"{_PROGRAM}: {_message(error)}", file=sys.stderr)
        return 2
    except Exception:  # noqa: BLE001 - a fault of the job itself: never exit 1, "some invalid"
        traceback.print_exc()
        print(f"{_PROGRAM}: the job failed (above)", file=sys.stderr)
        return 4
    print(summary, file=sys.stderr)
    return 0 if summary.valid == summary.checked else 1
