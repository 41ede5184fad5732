#include "paragraph_objects.h"

#include <string_view>
#include <vector>

#include "bindings.h"
#include "owmodel/attributes.h"

namespace py = pybind11;

namespace owreader {
namespace {

PyStructSequence_Field kParagraphFields[] = {
    {"region", "'header', 'footer' or 'body': the block the paragraph belongs to"},
    {"text",
     "the paragraph's text: tabs as '\\t', soft line ends as '\\n', the special mark "
     "as a no-break space"},
    {"runs",
     "tuple of Run: the text cut where the style changes, and at tabs and "
     "soft line ends"},
    {"alignment", "'left' or 'center'"},
    {"indent",
     "hanging indent in twips (1/1440 inch): where the lines after a soft line end "
     "start; 0 for none"},
    {"line_spacing", "distance between lines in twips (240 = single spacing at 12 pt)"},
    {"tab_stops", "tuple of int: the ruler's tab stop positions in twips"},
    {nullptr, nullptr}};
PyStructSequence_Desc kParagraphDesc = {
    "owreader.Paragraph",
    "One paragraph of a document, with the format in force at its end.\n\n"
    "Lengths are twips, 1/1440 inch; one character column is 144 twips.",
    kParagraphFields, 7};

PyStructSequence_Field kRunFields[] = {
    {"text",
     "the characters; a tab is a run of its own holding '\\t', a soft line end one "
     "holding '\\n'"},
    {"bold", "bool"},
    {"underline", "bool"},
    {"italic", "bool"},
    {"strike", "bool: struck through"},
    {"font", "int: the font index"},
    {"char_height", "int: the character height in half-points (24 = 12 pt)"},
    {nullptr, nullptr}};
PyStructSequence_Desc kRunDesc = {
    "owreader.Run",
    "Neighbouring characters of one style (or one tab, or one soft line end).",
    kRunFields, 7};

// Kept for the life of the process, as the types' instances may be.
PyTypeObject* paragraph_type = nullptr;
PyTypeObject* run_type = nullptr;
PyObject* region_names[3] = {};
PyObject* alignment_names[2] = {};
struct AttributeBits {
  owmodel::AttributeSet bold, underline, italic, strike;
};
constexpr AttributeBits kBits = {
    *owmodel::AttributeBit(OW_ATTR_2), *owmodel::AttributeBit(OW_ATTR_4),
    *owmodel::AttributeBit(OW_ATTR_10), *owmodel::AttributeBit(OW_ATTR_11)};

// Owns a new reference until it is handed on.
using Owned = py::object;

Owned Steal(PyObject* object) {
  if (object == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(object);
}

Owned Text(std::string_view utf8) {
  return Steal(
      PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace"));
}

Owned Flag(owmodel::AttributeSet set, owmodel::AttributeSet bit) {
  return py::reinterpret_borrow<py::object>((set & bit) != 0 ? Py_True : Py_False);
}

Owned Number(uint32_t value) { return Steal(PyLong_FromUnsignedLong(value)); }

Owned Shared(PyObject* name) { return py::reinterpret_borrow<py::object>(name); }

// Fills a struct sequence whose items are all given.
Owned StructOf(PyTypeObject* type, std::initializer_list<Owned> items) {
  Owned sequence = Steal(PyStructSequence_New(type));
  Py_ssize_t i = 0;
  for (const Owned& item : items) {
    PyStructSequence_SetItem(sequence.ptr(), i++, item.inc_ref().ptr());
  }
  return sequence;
}

Owned RunObject(Owned text, const owmodel::RunStyle& style) {
  const owmodel::AttributeSet set = style.attributes;
  return StructOf(run_type,
                  {std::move(text), Flag(set, kBits.bold), Flag(set, kBits.underline),
                   Flag(set, kBits.italic), Flag(set, kBits.strike), Number(style.font),
                   Number(style.char_height)});
}

Owned ParagraphObject(const owmodel::Paragraph& paragraph) {
  const std::string_view plain = paragraph.PlainText();
  Owned text = Text(plain);
  std::vector<Owned> runs;
  paragraph.ForEachRun([&](const owmodel::Piece& piece) {
    // A paragraph of one run shares its text.
    runs.push_back(RunObject(piece.text.size() == plain.size() ? text : Text(piece.text),
                             piece.style));
  });
  Owned run_tuple = Steal(PyTuple_New(static_cast<Py_ssize_t>(runs.size())));
  for (size_t i = 0; i < runs.size(); ++i) {
    PyTuple_SET_ITEM(run_tuple.ptr(), static_cast<Py_ssize_t>(i),
                     runs[i].release().ptr());
  }
  const std::vector<uint32_t>& stops = paragraph.format.tab_stops;
  Owned stop_tuple = Steal(PyTuple_New(static_cast<Py_ssize_t>(stops.size())));
  for (size_t i = 0; i < stops.size(); ++i) {
    PyTuple_SET_ITEM(stop_tuple.ptr(), static_cast<Py_ssize_t>(i),
                     Number(stops[i]).release().ptr());
  }
  return StructOf(paragraph_type,
                  {Shared(region_names[static_cast<int>(paragraph.region)]),
                   std::move(text), std::move(run_tuple),
                   Shared(alignment_names[static_cast<int>(paragraph.format.alignment)]),
                   Number(paragraph.format.indent), Number(paragraph.format.line_spacing),
                   std::move(stop_tuple)});
}

PyObject* Interned(std::string_view name) {
  PyObject* text =
      PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
  if (text == nullptr) throw py::error_already_set();
  PyUnicode_InternInPlace(&text);
  return text;
}

PyTypeObject* NewType(PyStructSequence_Desc& desc) {
  PyTypeObject* type = PyStructSequence_NewType(&desc);
  if (type == nullptr) throw py::error_already_set();
  return type;
}

}  // namespace

void RegisterParagraphTypes(py::module_& module) {
  paragraph_type = NewType(kParagraphDesc);
  run_type = NewType(kRunDesc);
  for (owmodel::Region region :
       {owmodel::Region::kHeader, owmodel::Region::kFooter, owmodel::Region::kBody}) {
    region_names[static_cast<int>(region)] = Interned(owmodel::RegionName(region));
  }
  alignment_names[static_cast<int>(owmodel::Alignment::kLeft)] = Interned("left");
  alignment_names[static_cast<int>(owmodel::Alignment::kCentre)] = Interned("center");
  module.add_object("Paragraph", reinterpret_cast<PyObject*>(paragraph_type));
  module.add_object("Run", reinterpret_cast<PyObject*>(run_type));
}

py::list ParagraphObjects(std::span<const owmodel::Paragraph> paragraphs) {
  py::list list(paragraphs.size());
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i),
                    ParagraphObject(paragraphs[i]).release().ptr());
  }
  return list;
}

}  // namespace owreader
