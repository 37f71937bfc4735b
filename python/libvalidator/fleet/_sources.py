"""Where a fleet job's configurations come from, cut into partitions.

- paths on a filesystem every worker sees: the workers read them;
- the same paths shipped: the client reads them and sends their contents,
  for workers without that filesystem;
- (name, text or dict) records from any iterable, sent by the client;
- a caller's dask.bag.Bag of such records, made and checked on the workers
  (a database or an object store read through dask.bag or fsspec).
"""

from __future__ import annotations

import concurrent.futures
import dataclasses
import glob
import itertools
import os
import sys
from typing import Any, Callable, Iterator

from libvalidator import _core
from libvalidator.fleet import _worker
from libvalidator.fleet._output import UsageError


@dataclasses.dataclass
class Partition:
    index: int
    names: list[str]          # empty for a bag's partitions (their names come back)
    positions: range | list[int]
    task: tuple[Callable, tuple]  # what a worker runs, after the job argument
    attempt: int = 0
    future: Any = None
    allowed: frozenset = frozenset()


@dataclasses.dataclass
class Source:
    kind: str                      # "paths", "ship", "records" or "bag"
    items: Any                     # paths, (name, content, listed) triples, or the Bag
    probes: list[str] = dataclasses.field(default_factory=list)


def _is_bag(value: Any) -> bool:
    bag = sys.modules.get("dask.bag")
    return bag is not None and isinstance(value, bag.Bag)


def expand(pattern: str) -> list[str]:
    found = sorted(glob.glob(pattern, recursive=True))
    if not found:
        raise UsageError(f"no file matches {pattern}")
    return found


def command_line_paths(arguments: list[str]) -> list[tuple[str, bool]]:
    """(path, listed) for each configuration argument: a pattern that names
    no file itself is expanded (for fleets too large for a command line),
    and what it finds counts as listed."""
    out: list[tuple[str, bool]] = []
    for argument in arguments:
        if glob.has_magic(argument) and not os.path.lexists(argument):
            out.extend((path, True) for path in expand(argument))
        else:
            out.append((argument, False))
    return out


def source_of(configs: Any, *, ship: bool = False) -> Source:
    """The Source of check_fleet's `configs`: a pattern (str), a path, a
    list of paths or of (path, listed) pairs from the command line, an
    iterable of (name, text or dict) records, or a dask.bag.Bag of them."""
    if _is_bag(configs):
        if ship:
            raise UsageError("ship applies to paths; a bag's records travel as the bag makes them")
        return Source("bag", configs)
    if isinstance(configs, str):
        paths = expand(configs) if glob.has_magic(configs) else [configs]
        listed = glob.has_magic(configs)
        return _paths([(p, listed) for p in paths], ship)
    if isinstance(configs, (os.PathLike, bytes)):
        return _paths([(os.fsdecode(configs), False)], ship)
    if isinstance(configs, dict):
        raise TypeError("configs must be a pattern, paths, (name, content) records or a bag, not "
                        "a dict (give [(name, config)])")
    iterator = iter(configs)
    first = next(iterator, None)
    if first is None:
        return _paths([], ship)
    rest = itertools.chain([first], iterator)
    if isinstance(first, tuple) and len(first) == 2 and isinstance(first[1], bool):
        return _paths([(os.fsdecode(p), listed) for p, listed in rest], ship)
    if isinstance(first, (str, bytes, os.PathLike)):
        # A caller's list of paths counts as a list: only regular files are read.
        return _paths([(_path(p), True) for p in rest], ship)
    if ship:
        raise UsageError("ship applies to paths; records are sent as they are")
    return Source("records", (_record(r) for r in rest))


def _path(value: Any) -> str:
    if not isinstance(value, (str, bytes, os.PathLike)):
        raise TypeError(f"a list of configuration paths holds paths, not {type(value).__name__}")
    return os.fsdecode(value)


def _record(value: Any) -> tuple[str, Any, bool]:
    if (not isinstance(value, (tuple, list)) or len(value) != 2 or not isinstance(value[0], str)
            or not isinstance(value[1], (str, dict))):
        raise TypeError("configuration records are (name, JSON text or dict) pairs, not "
                        f"{type(value).__name__} {value!r:.60}")
    return value[0], value[1], False


def _paths(pairs: list[tuple[str, bool]], ship: bool) -> Source:
    paths = [p for p, _ in pairs]
    probes = sorted({paths[0], paths[len(paths) // 2], paths[-1]}, key=paths.index) if paths else []
    if ship:
        return Source("ship", pairs, probes=[])
    return Source("paths", paths, probes=probes)


def named_items(source: Source) -> Iterator[tuple[str, Any]]:
    """(name, what the partition needs) in input order: a path, or for
    shipped paths (path, listed), or a record's (name, content)."""
    if source.kind == "paths":
        return ((p, p) for p in source.items)
    if source.kind == "ship":
        return ((p, (p, listed)) for p, listed in source.items)
    return ((name, content) for name, content, _ in source.items)


def _read_shipped(entry: tuple[str, bool], max_size: int) -> Any:
    path, listed = entry
    try:
        return _core._read_input(path, max_size=max_size, listed=listed)
    except OSError as error:
        return _worker.Unreadable(_worker.error_object(error))


class Cutter:
    """Cuts the source into partitions as the job asks for them, leaving out
    what `done` says an earlier job checked; shipped paths are read here,
    on a few threads."""

    def __init__(self, source: Source, size: int, max_input_size: int,
                 done: Callable[[str, int], Any]):
        self.source = source
        self.size = size
        self.max_input_size = max_input_size
        self.done = done
        self.index = 0
        self._readers = (concurrent.futures.ThreadPoolExecutor(8, thread_name_prefix="fleet-ship")
                         if source.kind == "ship" else None)
        if source.kind == "bag":
            self._parts = iter(source.items.to_delayed())
        else:
            self._items = enumerate(named_items(source))

    def close(self) -> None:
        if self._readers is not None:
            self._readers.shutdown(wait=False, cancel_futures=True)

    def __iter__(self) -> Iterator[Partition]:
        return self

    def __next__(self) -> Partition:
        if self.source.kind == "bag":
            part = next(self._parts)
            self.index += 1
            return Partition(self.index - 1, [], [], (_worker.check_bag_partition, (part,)))
        names: list[str] = []
        positions: list[int] = []
        needs: list[Any] = []
        for position, (name, need) in self._items:
            if self.done(name, position) is not None:
                continue
            names.append(name)
            positions.append(position)
            needs.append(need)
            if len(names) == self.size:
                break
        if not names:
            raise StopIteration
        self.index += 1
        if self.source.kind == "paths":
            task = (_worker.check_paths, (names,))
        elif self.source.kind == "ship":
            contents = list(self._readers.map(lambda e: _read_shipped(e, self.max_input_size), needs))
            task = (_worker.check_items, (list(zip(names, contents)),))
        else:
            task = (_worker.check_items, (list(zip(names, needs)),))
        return Partition(self.index - 1, names, positions, task)
