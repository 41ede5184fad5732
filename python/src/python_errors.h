// How the native layer reports failures to Python: OSError as Python's own
// calls raise it, and the package's ModuleError (owreader._errors) for a
// filter module that cannot be loaded or refuses to decode.
#ifndef OWREADER_PYTHON_ERRORS_H
#define OWREADER_PYTHON_ERRORS_H

#include <Python.h>
#include <pybind11/pybind11.h>

namespace owreader {

// Raises the OSError subclass of `error` (FileNotFoundError, ...) with
// `filename` (or none, when null). Needs the GIL.
[[noreturn]] void ThrowOsError(int error, PyObject* filename);

// Translates owhost::ModuleError into owreader.ModuleError.
void RegisterErrors();

}  // namespace owreader

#endif  // OWREADER_PYTHON_ERRORS_H
