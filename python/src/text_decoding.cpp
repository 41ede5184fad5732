// Document.text: every wanted paragraph's text and a newline, in document
// order, gathered in one buffer on the model's fast path (styles ignored)
// and made into one str.
#include <string>
#include <tuple>

#include "bindings.h"
#include "decoding.h"

namespace py = pybind11;

namespace owreader {
namespace {

class TextGatherer final : public owmodel::ParagraphSink {
 public:
  TextGatherer(const DecodeOptions& options, uint64_t size_hint) : options_(options) {
    // Most documents hold about as many characters as bytes.
    text_.reserve(static_cast<size_t>(size_hint));
  }
  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts&) override {
    if (!options_.Wanted(paragraph.region)) return;
    text_.append(paragraph.PlainText());
    text_.push_back('\n');
  }
  const std::string& text() const { return text_; }

 private:
  const DecodeOptions& options_;
  std::string text_;
};

// (text, complete, end offset)
std::tuple<py::str, bool, uint64_t> DecodeText(const Source& source,
                                               const DecodeOptions& options) {
  TextGatherer gatherer(options, source.size());
  Outcome outcome;
  {
    py::gil_scoped_release unlocked;
    owmodel::DocumentModel model(gatherer, options.Model(owmodel::RunStyles::kIgnored));
    RestoreUnannouncedState(model, options);
    outcome = DecodeAll(source, options, model);
    model.Finish();
  }
  const std::string& text = gatherer.text();
  PyObject* str =
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (str == nullptr) throw py::error_already_set();
  return {py::reinterpret_steal<py::str>(str), outcome.complete, outcome.end_offset};
}

}  // namespace

void RegisterTextDecoding(py::module_& module) {
  module.def("decode_text", &DecodeText, py::arg("source"), py::arg("options"),
             "(text, complete, end_offset) of the whole document.");
}

}  // namespace owreader
