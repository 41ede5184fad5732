// owreader._native: the host kit, the document model and the renderers
// for the Python package. The package's Python modules build the public
// API on top of it; nothing here is meant to be used directly.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "python_errors.h"

PYBIND11_MODULE(_native, module) {
  module.doc() = "The native layer of owreader (not a public interface).";
  owreader::RegisterErrors();
  owreader::RegisterCheckpoint(module);
  owreader::RegisterSources(module);
  owreader::RegisterParagraphTypes(module);
  owreader::RegisterParagraphStream(module);
  owreader::RegisterTextDecoding(module);
  owreader::RegisterRendering(module);
  owreader::RegisterEventValues(module);
  owreader::RegisterEventStream(module);
}
