# Finds what the Python module needs and sets the default of
# LIBVALIDATOR_BUILD_PYTHON: on in the test set where pybind11 and Python's
# headers are installed; off for cross and device builds, and for the
# ThreadSanitizer and fuzz builds, whose runtimes an unsanitized interpreter
# cannot load.
#
# The interpreter is Debian's (/usr/bin/python3) when it exists, so that the
# module is built for the interpreter whose packages (pybind11, Dask) are
# installed, whatever other python3 comes first on PATH. Give
# -DPython_EXECUTABLE=... to build for another one.
set(libvalidator_python_default OFF)
if(NOT CMAKE_CROSSCOMPILING)
  if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Interpreter the Python module is built for")
  endif()
  find_package(Python 3.9 QUIET COMPONENTS Interpreter Development.Module)
  if(Python_FOUND)
    find_package(pybind11 2.6 CONFIG QUIET)
  endif()
  if(pybind11_FOUND AND LIBVALIDATOR_BUILD_TESTS AND NOT LIBVALIDATOR_TSAN
     AND NOT LIBVALIDATOR_BUILD_FUZZ)
    set(libvalidator_python_default ON)
  endif()
endif()
option(LIBVALIDATOR_BUILD_PYTHON "Build the Python module" ${libvalidator_python_default})
if(LIBVALIDATOR_BUILD_PYTHON AND NOT pybind11_FOUND)
  message(FATAL_ERROR "LIBVALIDATOR_BUILD_PYTHON needs pybind11 and Python's headers "
                      "(scripts/install-deps.sh --tests)")
endif()
