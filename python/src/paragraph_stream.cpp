/*
 * Decodes on demand: Next runs DecodeStep without the GIL, the model calls OnParagraph back to
 * fill ready_, and Next turns ready_ into Python objects once it holds the GIL again. The Decode
 * object lives from the first step to the last, and outcome_ is filled only then. busy_ covers the
 * whole of Next, conversion included.
 */
#include "paragraph_stream.h"

#include <utility>

#include "bindings.h"
#include "paragraph_objects.h"

namespace py = pybind11;

namespace owreader {

ParagraphStream::ParagraphStream(py::object source, const DecodeOptions& options,
                                 uint32_t stop_every)
    : source_object_(std::move(source)),
      source_(source_object_.cast<const Source&>()),
      options_(options),
      stop_every_(stop_every),
      model_(*this, options.Model(owmodel::RunStyles::kKept)) {}

ParagraphStream::~ParagraphStream() = default;

void ParagraphStream::OnParagraph(owmodel::Paragraph& paragraph,
                                  const owmodel::DocumentFacts&) {
  // A copy holds only the bytes in use; the model keeps its buffer.
  if (options_.Wanted(paragraph.region)) ready_.push_back(paragraph);
}

void ParagraphStream::DecodeStep() {
  if (!decode_) {
    RestoreUnannouncedState(model_, options_);
    decode_ = std::make_unique<Decode>(source_, options_, model_,
                                       owhost::StopPolicy::Every(stop_every_));
  }
  while (ready_.empty()) {
    if (!decode_->Step()) {
      model_.Finish();
      // Copied before the reset below, which destroys the Decode that holds it.
      outcome_ = decode_->outcome();
      decode_.reset();
      ended_ = true;
      return;
    }
  }
}

py::list ParagraphStream::Next() {
  // Fails at once rather than waiting: a thread blocked here would keep the GIL, which the
  // decoding thread needs to finish its call.
  const std::unique_lock step(busy_, std::try_to_lock);
  if (!step.owns_lock())
    throw std::runtime_error("the paragraphs are being read by another thread");
  if (!ended_) {
    py::gil_scoped_release unlocked;
    DecodeStep();
  }
  py::list paragraphs = ParagraphObjects(ready_);
  // Cleared only after the conversion succeeded; if that throws, the next call finds ready_ filled
  // and hands out the same paragraphs without decoding further.
  ready_.clear();
  return paragraphs;
}

void RegisterParagraphStream(py::module_& module) {
  py::class_<ParagraphStream>(module, "ParagraphStream")
      .def(py::init<py::object, const DecodeOptions&, uint32_t>(), py::arg("source"),
           py::arg("options"), py::arg("stop_every"))
      .def("next", &ParagraphStream::Next)
      .def_property_readonly("ended", &ParagraphStream::ended)
      .def_property_readonly(
          "complete",
          [](const ParagraphStream& stream) { return stream.outcome().complete; })
      .def_property_readonly("end_offset", [](const ParagraphStream& stream) {
        return stream.outcome().end_offset;
      });
}

}  // namespace owreader
