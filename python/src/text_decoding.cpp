// Document.text: every wanted paragraph's text and a newline, in document
// order, on the model's fast path (styles ignored). Each paragraph's UTF-8
// is turned, while it is fresh in the cache, into the code units of the
// narrowest str kind that holds the text so far (Latin-1 bytes, widened
// to 16 or 32 bits at the first character that needs it), so that the str
// is one copy of them. Only the str's allocation holds the GIL.

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "bindings.h"
#include "decoding.h"

namespace py = pybind11;

namespace owreader {
namespace {

// Asks for huge pages for the whole 2 MB pages of a large buffer about to be
// written: a 64 MB text then costs the kernel 32 page faults, not 16,384.
// Only advice: where none are free the kernel gives small pages.
void AdviseHugePages(void* data, size_t size) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (size < 4 * kHuge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Code units of one width, appended to.
template <typename Unit>
class Units {
 public:
  void Reserve(size_t count) {
    units_.reserve(count);
    AdviseHugePages(units_.data(), count * sizeof(Unit));
  }
  std::vector<Unit>& units() { return units_; }
  // Appends the characters of `utf8` as long as each fits a Unit; returns
  // how many bytes were taken (all of them, or up to the first character
  // that does not fit).
  size_t Append(std::string_view utf8) {
    const size_t used = units_.size();
    units_.resize(used + utf8.size());  // at most one unit per byte
    Unit* out = units_.data() + used;
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    size_t i = 0;
    while (i < size) {
      // Eight characters at a time while they are ASCII.
      uint64_t word;
      if (i + 8 <= size &&
          (std::memcpy(&word, in + i, 8), (word & 0x8080808080808080u) == 0)) {
        for (int k = 0; k < 8; ++k) *out++ = in[i + k];
        i += 8;
        continue;
      }
      const unsigned char lead = in[i];
      char32_t code = lead;
      size_t length = 1;
      if (lead >= 0xF0) {
        code = lead & 0x07, length = 4;
      } else if (lead >= 0xE0) {
        code = lead & 0x0F, length = 3;
      } else if (lead >= 0xC0) {
        code = lead & 0x1F, length = 2;
      }
      if (i + length > size) length = size - i;  // cut short: what is there
      for (size_t k = 1; k < length; ++k) code = (code << 6) | (in[i + k] & 0x3F);
      if (code > kMax) break;
      *out++ = static_cast<Unit>(code);
      i += length;
    }
    units_.resize(static_cast<size_t>(out - units_.data()));
    return i;
  }

  static constexpr char32_t kMax = sizeof(Unit) == 1   ? 0xFF
                                   : sizeof(Unit) == 2 ? 0xFFFF
                                                       : 0x10FFFF;

 private:
  std::vector<Unit> units_;
};

class TextGatherer final : public owmodel::ParagraphSink {
 public:
  TextGatherer(const DecodeOptions& options, uint64_t size_hint) : options_(options) {
    // A document holds about as many characters as bytes.
    latin1_.Reserve(static_cast<size_t>(size_hint));
  }

  void OnParagraph(owmodel::Paragraph& paragraph,
                   const owmodel::DocumentFacts&) override {
    if (!options_.Wanted(paragraph.region)) return;
    Append(paragraph.PlainText());
    Append("\n");
  }

  // The str of the text. Needs the GIL; releases it to copy.
  py::str ToStr() {
    Py_UCS4 widest = 0xFF;
    const void* units = latin1_.units().data();
    size_t count = latin1_.units().size();
    size_t unit_size = 1;
    if (width_ == 2) {
      widest = 0xFFFF, units = ucs2_.units().data(), count = ucs2_.units().size(),
      unit_size = 2;
    } else if (width_ == 4) {
      widest = 0x10FFFF, units = ucs4_.units().data(), count = ucs4_.units().size(),
      unit_size = 4;
    } else if (ascii_) {
      widest = 0x7F;
    }
    PyObject* made = PyUnicode_New(static_cast<Py_ssize_t>(count), widest);
    if (made == nullptr) throw py::error_already_set();
    if (count > 0) {
      py::gil_scoped_release unlocked;
      AdviseHugePages(PyUnicode_DATA(made), count * unit_size);
      std::memcpy(PyUnicode_DATA(made), units, count * unit_size);
    }
    return py::reinterpret_steal<py::str>(made);
  }

 private:
  void Append(std::string_view utf8) {
    while (!utf8.empty()) {
      size_t taken = 0;
      if (width_ == 1) {
        const size_t before = latin1_.units().size();
        taken = latin1_.Append(utf8);
        if (ascii_) {
          const auto& units = latin1_.units();
          ascii_ = std::all_of(units.begin() + static_cast<std::ptrdiff_t>(before),
                               units.end(), [](uint8_t unit) { return unit < 0x80; });
        }
      } else if (width_ == 2) {
        taken = ucs2_.Append(utf8);
      } else {
        taken = ucs4_.Append(utf8);
      }
      utf8.remove_prefix(taken);
      if (!utf8.empty()) Widen();
    }
  }

  // A character needs wider units: the text so far moves to them.
  void Widen() {
    if (width_ == 1) {
      ucs2_.Reserve(latin1_.units().capacity());
      ucs2_.units().assign(latin1_.units().begin(), latin1_.units().end());
      latin1_.units() = {};
      width_ = 2;
    } else {
      ucs4_.Reserve(ucs2_.units().capacity());
      ucs4_.units().assign(ucs2_.units().begin(), ucs2_.units().end());
      ucs2_.units() = {};
      width_ = 4;
    }
  }

  const DecodeOptions& options_;
  int width_ = 1;      // bytes per unit
  bool ascii_ = true;  // no character above U+007F so far
  Units<uint8_t> latin1_;
  Units<uint16_t> ucs2_;
  Units<uint32_t> ucs4_;
};

// (text, complete, end offset)
std::tuple<py::str, bool, uint64_t> DecodeText(const Source& source,
                                               const DecodeOptions& options) {
  TextGatherer gatherer(options, source.size());
  Outcome outcome;
  {
    py::gil_scoped_release unlocked;
    owmodel::DocumentModel model(gatherer, options.Model(owmodel::RunStyles::kIgnored,
                                                         owmodel::Content::kPlainText));
    RestoreUnannouncedState(model, options);
    outcome = DecodeAll(source, options, model);
    model.Finish();
  }
  return {gatherer.ToStr(), outcome.complete, outcome.end_offset};
}

}  // namespace

void RegisterTextDecoding(py::module_& module) {
  module.def("decode_text", &DecodeText, py::arg("source"), py::arg("options"),
             "(text, complete, end_offset) of the whole document.");
}

}  // namespace owreader
