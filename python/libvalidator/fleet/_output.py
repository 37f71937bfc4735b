"""Where a fleet job's JSON lines go, written by the tool's rules for -o.

- "-": standard output, each partition's lines flushed as they come.
- a regular file, or a name that does not exist: replaced atomically. The
  lines go into a hidden temporary ".OUT.fleet-XXXXXX" beside it, which is
  flushed to disk and renamed over OUT when the job is complete, and
  removed on any failure and on SIGINT, SIGTERM and SIGHUP; it has the mode
  OUT had (the umask's for a new file) and, where the user may give it, its
  owner. OUT is complete or absent (or as it was).
- a device, FIFO or socket: opened before the job and written through as
  the lines come, as a shell redirect would; never replaced.
- a directory: refused before the job starts.
- a symbolic link: refused ("refusing to write through a symbolic link"),
  unless follow_symlinks, which writes to what the link finally names.
- when no temporary fits beside an existing OUT (a name too long for the
  suffix, a directory the user cannot write), the lines are kept in an
  unnamed file and OUT is written in place at the end, said once; a new
  name too long for the suffix is made directly at the end.

With resume, the lines go instead into a journal ".OUT.fleet-journal"
beside OUT, which an interrupted job leaves (signals included) and a later
job with resume reads: the configurations it holds for the same digest are
not checked again. A complete job renames the journal over OUT (or writes
OUT from it in input order) and so removes it.
"""

from __future__ import annotations

import collections
import contextlib
import errno
import fcntl
import json
import logging
import os
import signal
import stat
import sys
import tempfile
import threading
from typing import Iterator

import libvalidator

log = logging.getLogger("libvalidator.fleet")

_CLEANUP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class UsageError(libvalidator.Error, ValueError):
    """The job as asked cannot run: a pattern that matches no file, an output
    that is a symbolic link, resume without an output file, another job
    writing the same output."""


class Signalled(BaseException):
    """SIGTERM or SIGHUP arrived while a temporary was open; the job unwinds
    and the process then ends by that signal."""

    def __init__(self, number: int):
        super().__init__(signal.Signals(number).name)
        self.number = number


def umask() -> int:
    """The process's umask, read without changing it (which other threads
    would see)."""
    try:
        with open("/proc/self/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("Umask:"):
                    return int(line.split()[1], 8)
    except OSError:
        pass
    return 0o022


def _failure(error: int, path: str) -> OSError:
    return OSError(error, os.strerror(error), path)


# ---- the temporary that signals must not leave behind ----

_armed: str | None = None


def _on_signal(number, frame):
    global _armed
    if _armed is not None:
        with contextlib.suppress(OSError):
            os.unlink(_armed)
        _armed = None
    if number == signal.SIGINT:
        raise KeyboardInterrupt
    raise Signalled(number)


@contextlib.contextmanager
def _signals_held() -> Iterator[None]:
    """Keeps the cleanup signals waiting while a name comes or goes, so that
    the handler never removes a name that is not (or no longer) ours."""
    old = signal.pthread_sigmask(signal.SIG_BLOCK, _CLEANUP_SIGNALS)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, old)


@contextlib.contextmanager
def cleanup_on_signals() -> Iterator[None]:
    """Removes the armed temporary on SIGINT, SIGTERM and SIGHUP for the
    duration of a job. Only the main thread can have handlers, and handlers
    the program set itself are left alone (its temporary is then removed
    when the exception they raise unwinds the job)."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    saved = {}
    for number in _CLEANUP_SIGNALS:
        current = signal.getsignal(number)
        if current in (signal.SIG_DFL, signal.default_int_handler):
            saved[number] = current
            signal.signal(number, _on_signal)
    try:
        yield
    finally:
        for number, handler in saved.items():
            signal.signal(number, handler)


# ---- sinks ----


class Sink:
    """Takes each partition's lines in input order; commit() when the job is
    complete, abort() when it is not."""

    path: str | None = None

    def write(self, text: str, positions: range | None = None) -> None:
        raise NotImplementedError

    def commit(self) -> None:
        pass

    def abort(self) -> None:
        pass

    def done(self, name: str, position: int) -> tuple[bool, bool] | None:
        """For resume: (valid, error) of a record an earlier job left for
        `name`, taken for input position `position`; None when there is
        none."""
        return None


class StandardOutput(Sink):
    def write(self, text: str, positions: range | None = None) -> None:
        sys.stdout.write(text)
        sys.stdout.flush()


def _write_all(fd: int, data: bytes) -> None:
    view = memoryview(data)
    while view:
        written = os.write(fd, view)
        view = view[written:]


class Through(Sink):
    """A device, FIFO or socket, opened before the job (a FIFO waits there
    for its reader, as a shell redirect does)."""

    def __init__(self, path: str, follow: bool):
        self.path = path
        flags = os.O_WRONLY | os.O_NOCTTY | os.O_CLOEXEC | (0 if follow else os.O_NOFOLLOW)
        self.fd = os.open(path, flags)
        mode = os.fstat(self.fd).st_mode
        if stat.S_ISREG(mode) or stat.S_ISDIR(mode):
            os.close(self.fd)
            raise OSError(errno.EAGAIN, "changed while it was being opened", path)

    def write(self, text: str, positions: range | None = None) -> None:
        _write_all(self.fd, text.encode("utf-8"))

    def commit(self) -> None:
        os.close(self.fd)

    def abort(self) -> None:
        with contextlib.suppress(OSError):
            os.close(self.fd)


def _sync_directory(directory: str) -> None:
    with contextlib.suppress(OSError):
        fd = os.open(directory, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        try:
            os.fsync(fd)
        except OSError:
            pass  # file systems that cannot flush a directory
        finally:
            os.close(fd)


def _new_mode(existing: os.stat_result | None) -> int:
    return stat.S_IMODE(existing.st_mode) if existing is not None else 0o666 & ~umask()


class _NoTemporary(Exception):
    def __init__(self, reason: int):
        self.reason = reason


def _make_temporary(target: str, existing: os.stat_result | None, suffix: str) -> tuple[int, str]:
    """A temporary ".NAME.SUFFIX-XXXXXX" beside `target`, with the mode and
    owner the replacement must have; armed for the signals."""
    global _armed
    directory, name = os.path.split(target)
    directory = directory or "."
    with _signals_held():
        try:
            fd, temporary = tempfile.mkstemp(prefix=f".{name}.{suffix}-", dir=directory)
        except OSError as error:
            if error.errno == errno.ENAMETOOLONG or (
                    existing is not None and error.errno in (errno.EACCES, errno.EPERM)):
                raise _NoTemporary(error.errno) from None
            raise _failure(error.errno, target) from None
        _armed = temporary
    try:
        if existing is not None and (existing.st_uid, existing.st_gid) != (os.geteuid(), os.getegid()):
            with contextlib.suppress(OSError):
                os.fchown(fd, existing.st_uid, existing.st_gid)
        os.fchmod(fd, _new_mode(existing))
    except OSError as error:
        _remove(fd, temporary)
        raise _failure(error.errno, target) from None
    return fd, temporary


def _remove(fd: int | None, temporary: str) -> None:
    global _armed
    if fd is not None:
        with contextlib.suppress(OSError):
            os.close(fd)
    with _signals_held():
        with contextlib.suppress(OSError):
            os.unlink(temporary)
        if _armed == temporary:
            _armed = None


def _rename_into_place(fd: int, temporary: str, target: str) -> None:
    """Flushes and closes the temporary, then renames it over `target`."""
    global _armed
    try:
        os.fsync(fd)
        os.close(fd)
    except OSError as error:
        _remove(None, temporary)
        raise _failure(error.errno, target) from None
    with _signals_held():
        try:
            os.rename(temporary, target)
        except OSError as error:
            with contextlib.suppress(OSError):
                os.unlink(temporary)
            raise _failure(error.errno, target) from None
        finally:
            _armed = None
    _sync_directory(os.path.dirname(target) or ".")


class Atomic(Sink):
    """A regular file or a new name, replaced at the end through a temporary
    beside it."""

    def __init__(self, target: str, existing: os.stat_result | None, shown: str):
        self.path = shown
        self.target = target
        self.fd, self.temporary = _make_temporary(target, existing, "fleet")

    def write(self, text: str, positions: range | None = None) -> None:
        try:
            _write_all(self.fd, text.encode("utf-8"))
        except OSError as error:
            raise _failure(error.errno, self.path) from None

    def commit(self) -> None:
        _rename_into_place(self.fd, self.temporary, self.target)
        self.fd = None

    def abort(self) -> None:
        if self.fd is not None:
            _remove(self.fd, self.temporary)
            self.fd = None


class Spooled(Sink):
    """No temporary fits beside OUT: the lines wait in an unnamed file, and
    OUT is written at the end, in place (an existing file: not atomic) or
    made directly (a new one)."""

    def __init__(self, target: str, existing: os.stat_result | None, shown: str, reason: int):
        self.path = shown
        self.target = target
        self.existing = existing
        self.fd: int | None = None
        how = "in place" if existing is not None else "directly"
        if existing is not None:
            # Opened now, so that an OUT that cannot be written fails before the job.
            try:
                self.fd = os.open(target, os.O_WRONLY | os.O_NOFOLLOW | os.O_NOCTTY | os.O_CLOEXEC)
            except OSError as error:
                raise _failure(error.errno, shown) from None
        self.spool = tempfile.TemporaryFile()
        log.warning("%s: no temporary file beside it (%s); writing it %s", shown,
                    os.strerror(reason), how)

    def write(self, text: str, positions: range | None = None) -> None:
        self.spool.write(text.encode("utf-8"))

    def commit(self) -> None:
        global _armed
        self.spool.seek(0)
        if self.fd is None:
            with _signals_held():
                try:
                    self.fd = os.open(self.target, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW
                                      | os.O_CLOEXEC, 0o666)
                except OSError as error:
                    raise _failure(error.errno, self.path) from None
                _armed = self.target
            made = True
        else:
            if not stat.S_ISREG(os.fstat(self.fd).st_mode):
                raise OSError(errno.EAGAIN, "changed while it was being written", self.path)
            made = False
        try:
            os.ftruncate(self.fd, 0)
            while chunk := self.spool.read(1 << 20):
                _write_all(self.fd, chunk)
            os.fsync(self.fd)
            os.close(self.fd)
            self.fd = None
        except OSError as error:
            if made:
                _remove(self.fd, self.target)
            self.fd = None
            raise _failure(error.errno, self.path) from None
        finally:
            self.spool.close()
            if made:
                _armed = None

    def abort(self) -> None:
        self.spool.close()
        if self.fd is not None:
            with contextlib.suppress(OSError):
                os.close(self.fd)
            self.fd = None


class Journal(Sink):
    """The lines of a job that may be resumed, in ".OUT.fleet-journal"
    beside OUT. An earlier job's records of the same digest are taken
    instead of checking again; at the end OUT gets every record in input
    order and the journal goes."""

    def __init__(self, target: str, existing: os.stat_result | None, shown: str, digest: str):
        self.path = shown
        self.target = target
        self.existing = existing
        self.digest = digest
        directory, name = os.path.split(target)
        self.journal = os.path.join(directory, f".{name}.fleet-journal")
        try:
            self.fd = os.open(self.journal, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC,
                              _new_mode(existing))
        except OSError as error:
            raise OSError(error.errno, f"cannot keep a journal beside it ({error.strerror})",
                          shown) from None
        try:
            fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            os.close(self.fd)
            raise UsageError(f"another job is writing {shown} (its journal {self.journal} is "
                             "locked)") from None
        # (offset, length, valid, error) of the earlier records, by name.
        self.earlier: dict[str, collections.deque] = collections.defaultdict(collections.deque)
        self.lines = 0
        self.taken = 0
        # (offset, length) of each input position's record.
        self.order: dict[int, tuple[int, int]] = {}
        self._read_earlier()

    def _read_earlier(self) -> None:
        size = os.fstat(self.fd).st_size
        if size == 0 and self.existing is not None:
            # A complete results file of an earlier job: its records count as done.
            with open(self.target, "rb") as earlier:
                while chunk := earlier.read(1 << 20):
                    _write_all(self.fd, chunk)
            size = os.fstat(self.fd).st_size
        offset = 0
        with open(self.journal, "rb") as journal:
            for line in journal:
                if not line.endswith(b"\n"):
                    # The last line of a job killed mid-write.
                    os.ftruncate(self.fd, offset)
                    break
                self.lines += 1
                try:
                    record = json.loads(line)
                except ValueError:
                    record = None
                if (isinstance(record, dict) and record.get("digest") == self.digest
                        and isinstance(record.get("file"), str)):
                    self.earlier[record["file"]].append(
                        (offset, len(line), bool(record.get("valid")), record.get("error") is not None))
                offset += len(line)
        self.end = offset
        os.lseek(self.fd, offset, os.SEEK_SET)

    def done(self, name: str, position: int) -> tuple[bool, bool] | None:
        found = self.earlier.get(name)
        if not found:
            return None
        offset, length, valid, error = found.popleft()
        self.order[position] = (offset, length)
        self.taken += 1
        return valid, error

    def write(self, text: str, positions: range | None = None) -> None:
        data = text.encode("utf-8")
        try:
            _write_all(self.fd, data)
        except OSError as error:
            raise _failure(error.errno, self.path) from None
        offset = self.end
        lines = data.split(b"\n")[:-1]
        for position, line in zip(positions or (), lines):
            self.order[position] = (offset, len(line) + 1)
            offset += len(line) + 1
        self.end = offset
        self.lines += len(lines)

    def commit(self) -> None:
        entries = [self.order[p] for p in sorted(self.order)]
        in_order = len(entries) == self.lines and all(
            a[0] + a[1] == b[0] for a, b in zip(entries, entries[1:]))
        if in_order and (not entries or entries[0][0] == 0):
            # The journal is OUT already: flushed and renamed; the lock goes with it.
            os.fchmod(self.fd, _new_mode(self.existing))
            os.fsync(self.fd)
            try:
                os.rename(self.journal, self.target)
            except OSError as error:
                raise _failure(error.errno, self.path) from None
            os.close(self.fd)
            _sync_directory(os.path.dirname(self.target) or ".")
            return
        out = Atomic(self.target, self.existing, self.path)
        try:
            for offset, length in entries:
                out.write(os.pread(self.fd, length, offset).decode("utf-8"))
            out.commit()
        except BaseException:
            out.abort()
            raise
        os.unlink(self.journal)
        os.close(self.fd)

    def abort(self) -> None:
        with contextlib.suppress(OSError):
            os.close(self.fd)
        log.warning("%d results kept in %s; the same job with resume continues", self.lines,
                    self.journal)


def _final_name(path: str) -> str:
    """The name a chain of symbolic links ends at, for a link whose target
    does not exist yet."""
    for _ in range(40):
        try:
            if not stat.S_ISLNK(os.lstat(path).st_mode):
                return path
        except FileNotFoundError:
            return path
        target = os.readlink(path)
        path = target if target.startswith("/") else os.path.join(os.path.dirname(path), target)
    raise _failure(errno.ELOOP, path)


def open_sink(output: str | os.PathLike | None, *, follow_symlinks: bool = False,
              resume: bool = False, digest: str = "") -> Sink | None:
    """The sink for `output` (None: the caller keeps the records), refusing
    what the rules refuse before any work is done: OSError for what cannot be
    written, UsageError for a symbolic link and for resume without a
    regular file."""
    if output is None:
        if resume:
            raise UsageError("resume needs an output file (-o)")
        return None
    shown = os.fsdecode(output)
    if shown == "-":
        if resume:
            raise UsageError("resume needs an output file (-o), not standard output")
        return StandardOutput()
    if not shown:
        raise _failure(errno.ENOENT, shown)

    def regular(target: str, existing: os.stat_result | None) -> Sink:
        if resume:
            return Journal(target, existing, shown, digest)
        try:
            return Atomic(target, existing, shown)
        except _NoTemporary as missing:
            return Spooled(target, existing, shown, missing.reason)

    def through(follow: bool) -> Sink:
        if resume:
            raise UsageError(f"resume needs a regular file as the output, and {shown} is not one")
        return Through(shown, follow)

    try:
        info = os.lstat(shown)
    except FileNotFoundError:
        return regular(shown, None)
    if stat.S_ISLNK(info.st_mode):
        if not follow_symlinks:
            raise UsageError(f"refusing to write through a symbolic link: {shown}")
        try:
            final = os.stat(shown)
        except FileNotFoundError:
            return regular(_final_name(shown), None)
        if stat.S_ISDIR(final.st_mode):
            raise _failure(errno.EISDIR, shown)
        if not stat.S_ISREG(final.st_mode):
            return through(True)
        return regular(os.path.realpath(shown), final)
    if stat.S_ISDIR(info.st_mode):
        raise _failure(errno.EISDIR, shown)
    if not stat.S_ISREG(info.st_mode):
        return through(False)
    return regular(shown, info)


def die_by(number: int) -> None:
    """Ends the process by signal `number`, as its default action would."""
    signal.signal(number, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, [number])
    os.kill(os.getpid(), number)

