// What each file of the native layer adds to owreader._native.
#ifndef OWREADER_BINDINGS_H
#define OWREADER_BINDINGS_H

#include <pybind11/pybind11.h>

namespace owreader {

void RegisterCheckpoint(pybind11::module_& module);       // checkpoint_object.cpp
void RegisterSources(pybind11::module_& module);          // source_bindings.cpp
void RegisterParagraphTypes(pybind11::module_& module);   // paragraph_objects.cpp
void RegisterParagraphStream(pybind11::module_& module);  // paragraph_stream.cpp
void RegisterTextDecoding(pybind11::module_& module);     // text_decoding.cpp
void RegisterRendering(pybind11::module_& module);        // rendering.cpp
void RegisterEventValues(pybind11::module_& module);      // event_values.cpp
void RegisterEventStream(pybind11::module_& module);      // event_stream.cpp

}  // namespace owreader

#endif  // OWREADER_BINDINGS_H
