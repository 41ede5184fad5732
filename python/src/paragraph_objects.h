// Paragraphs and runs as Python sees them: owreader.Paragraph and
// owreader.Run, struct sequences (immutable named tuples, as os.stat_result
// is), made with the GIL held from the model's paragraphs.
#ifndef OWREADER_PARAGRAPH_OBJECTS_H
#define OWREADER_PARAGRAPH_OBJECTS_H

#include <pybind11/pybind11.h>

#include <span>

#include "owmodel/paragraph.h"

namespace owreader {

// Python paragraphs of `paragraphs`, in order.
pybind11::list ParagraphObjects(std::span<const owmodel::Paragraph> paragraphs);

}  // namespace owreader

#endif  // OWREADER_PARAGRAPH_OBJECTS_H
