"""Exceptions of the libvalidator package.

Python data that JSON cannot hold raises the built-in TypeError or ValueError,
and a configuration or specification file that cannot be read raises the
built-in OSError (FileNotFoundError, PermissionError, ...). Everything else
the library refuses is one of the classes below, all subclasses of Error.
"""

import builtins


class Error(Exception):
    """Base class of the exceptions that libvalidator raises itself."""


class SpecificationError(Error):
    """The specification cannot serve for checks, or, with
    ``Validator(..., strict_spec=True)``, its lint finds errors.

    Attributes:
        diagnostics: the Diagnostic objects that say why (for a syntax error,
            one of rule "syntax" with its line and column).
        line, column: 1-based place of the first error in the
            specification's text; None when it has none (a dict, or a
            mistake of the whole document).
    """

    def __init__(self, message, diagnostics=(), line=None, column=None):
        super().__init__(message)
        self.diagnostics = list(diagnostics)
        self.line = line
        self.column = column

    def __reduce__(self):
        return (type(self), (str(self), self.diagnostics, self.line, self.column))


class SpecificationWarning(UserWarning):
    """The specification's lint finds errors (Validator.diagnostics): checks
    may then blame a configuration for the specification's own mistakes.
    ``Validator(..., strict_spec=True)`` raises SpecificationError instead;
    ``warnings.simplefilter("error", libvalidator.SpecificationWarning)``
    turns it into an exception too."""


class ConfigurationSyntaxError(Error, ValueError):
    """A configuration given as JSON text or as a file is not JSON.

    Attributes:
        message: what the reader found ("unexpected character", ...).
        line, column: 1-based place of the offending character (the column
            counts bytes); 0 when the failure has no place.
        source: the file's path, or None for a text.
    """

    def __init__(self, message, line=0, column=0, source=None):
        where = source if source is not None else "JSON text"
        super().__init__(f"{where}: line {line}, column {column}: {message}")
        self.message = message
        self.line = line
        self.column = column
        self.source = source

    def __reduce__(self):
        return (type(self), (self.message, self.line, self.column, self.source))


class EnvironmentError(Error, builtins.OSError):  # noqa: A001 - the package's own name
    """A file or device of the surroundings cannot be used: a limits file,
    antenna types or route tables file that was named but cannot be read (or
    is not what it must be), or a board device that cannot be opened for the
    "basic" cipher.

    A subclass of the built-in OSError, so ``except OSError`` catches it too.
    It is not the built-in ``EnvironmentError`` (an old alias of OSError);
    refer to it as ``libvalidator.EnvironmentError``. ``from libvalidator
    import *`` leaves it out, so that it never hides the built-in name.
    """
