/*
 * Builds immutable Python objects straight through the C API from the model's paragraphs.
 * RegisterParagraphTypes must run first: it creates the two types and the shared strings that
 * later objects refer to. ParagraphObjects then builds each paragraph bottom up, runs and tab
 * stops first, and the enclosing tuple or struct takes over their references. Makers such as
 * Number may return null with a Python error set; Checked, TupleOf and StructOf turn that into a
 * C++ exception and release what they had already built.
 */
#include "paragraph_objects.h"

#include <array>
#include <string_view>
#include <vector>

#include "bindings.h"
#include "owmodel/attributes.h"

namespace py = pybind11;

namespace owreader {
namespace {

// Field order is the order of the items ParagraphObject passes to StructOf, which fills by
// position; a field added here also needs the count in the descriptor and the template argument
// raised.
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
// Indexed by the enum's numeric value, so a new region or alignment needs a larger array and an
// entry in RegisterParagraphTypes.
PyObject* region_names[3] = {};
PyObject* alignment_names[2] = {};
struct AttributeBits {
  owmodel::AttributeSet bold, underline, italic, strike;
};
// Initialised in member order: bold, underline, italic, strike. As this is constexpr, an id with
// no attribute bit fails to compile rather than being dereferenced empty at run time.
constexpr AttributeBits kBits = {
    *owmodel::AttributeBit(OW_ATTR_2), *owmodel::AttributeBit(OW_ATTR_4),
    *owmodel::AttributeBit(OW_ATTR_10), *owmodel::AttributeBit(OW_ATTR_11)};

PyObject* tab_text = nullptr;
PyObject* line_break_text = nullptr;

// A new reference, or the Python error raised.
PyObject* Checked(PyObject* object) {
  if (object == nullptr) throw py::error_already_set();
  return object;
}

// Everything a paragraph holds is immutable and refers to nothing that
// could refer back, so its objects take part in no reference cycle: they
// are kept out of the garbage collector's work, as CPython keeps such
// tuples out itself.
PyObject* Untracked(PyObject* object) {
  if (PyObject_IS_GC(object) && PyObject_GC_IsTracked(object))
    PyObject_GC_UnTrack(object);
  return object;
}

// A new struct sequence of `type` holding `items` (new references, taken).
template <size_t N>
PyObject* StructOf(PyTypeObject* type, const std::array<PyObject*, N>& items) {
  PyObject* sequence = PyStructSequence_New(type);
  if (sequence == nullptr) {
    // The items are owned from the moment of the call, so they are dropped here too; some may be
    // null.
    for (PyObject* item : items) Py_XDECREF(item);
    throw py::error_already_set();
  }
  // Every item is stored before any is checked, so that dropping the sequence on failure releases
  // all of them once; its deallocation skips null slots.
  for (size_t i = 0; i < N; ++i) {
    PyStructSequence_SetItem(sequence, static_cast<Py_ssize_t>(i), items[i]);
  }
  for (PyObject* item : items) {
    if (item == nullptr) {
      Py_DECREF(sequence);
      throw py::error_already_set();
    }
  }
  return Untracked(sequence);
}

// Lone tabs and line ends, which are runs of their own, share one string each. Invalid UTF-8
// becomes U+FFFD instead of raising.
PyObject* Text(std::string_view utf8) {
  if (utf8.size() == 1 && utf8[0] == '\t') return Py_NewRef(tab_text);
  if (utf8.size() == 1 && utf8[0] == '\n') return Py_NewRef(line_break_text);
  return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()),
                              "replace");
}

PyObject* Flag(owmodel::AttributeSet set, owmodel::AttributeSet bit) {
  return Py_NewRef((set & bit) != 0 ? Py_True : Py_False);
}

PyObject* Number(uint32_t value) { return PyLong_FromUnsignedLong(value); }

// Takes over the reference to `text`, also on failure, and leaves a null from Number for StructOf
// to find.
PyObject* RunObject(PyObject* text, const owmodel::RunStyle& style) {
  const owmodel::AttributeSet set = style.attributes;
  return StructOf<7>(run_type, {text, Flag(set, kBits.bold), Flag(set, kBits.underline),
                                Flag(set, kBits.italic), Flag(set, kBits.strike),
                                Number(style.font), Number(style.char_height)});
}

// A tuple of `count` items made by make(i) (new references).
template <typename Make>
PyObject* TupleOf(size_t count, Make make) {
  PyObject* tuple = Checked(PyTuple_New(static_cast<Py_ssize_t>(count)));
  for (size_t i = 0; i < count; ++i) {
    PyObject* item = nullptr;
    try {
      // make may throw or return null; either way the half-filled tuple is dropped, and its
      // unfilled slots are null, which deallocation tolerates.
      item = Checked(make(i));
    } catch (...) {
      Py_DECREF(tuple);
      throw;
    }
    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), item);
  }
  return Untracked(tuple);
}

// `runs` is room for the paragraph's runs, reused from one to the next.
PyObject* ParagraphObject(const owmodel::Paragraph& paragraph,
                          std::vector<owmodel::Piece>& runs) {
  const std::string_view plain = paragraph.PlainText();
  runs.clear();
  paragraph.ForEachRun([&](const owmodel::Piece& piece) { runs.push_back(piece); });
  // This reference is held until StructOf takes it, so a throw before that must release it.
  PyObject* text = Checked(Text(plain));
  PyObject* run_tuple = nullptr;
  try {
    run_tuple = TupleOf(runs.size(), [&](size_t i) {
      const owmodel::Piece& piece = runs[i];
      // A paragraph of one run shares its text.
      PyObject* run_text =
          piece.text.size() == plain.size() ? Py_NewRef(text) : Checked(Text(piece.text));
      return RunObject(run_text, piece.style);
    });
  } catch (...) {
    Py_DECREF(text);
    throw;
  }
  const std::vector<uint32_t>& stops = paragraph.format.tab_stops;
  PyObject* stop_tuple = nullptr;
  try {
    stop_tuple = TupleOf(stops.size(), [&](size_t i) { return Number(stops[i]); });
  } catch (...) {
    Py_DECREF(text);
    Py_DECREF(run_tuple);
    throw;
  }
  // From here StructOf owns text, run_tuple and stop_tuple, so no handler is needed; the region
  // and alignment names are shared and get a new reference for each paragraph.
  return StructOf<7>(
      paragraph_type,
      {Py_NewRef(region_names[static_cast<int>(paragraph.region)]), text, run_tuple,
       Py_NewRef(alignment_names[static_cast<int>(paragraph.format.alignment)]),
       Number(paragraph.format.indent), Number(paragraph.format.line_spacing),
       stop_tuple});
}

PyObject* Interned(std::string_view name) {
  PyObject* text =
      PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
  if (text == nullptr) throw py::error_already_set();
  // Interning may swap the pointer for an equal string that exists already, hence the address.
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
  for (owmodel::Alignment alignment :
       {owmodel::Alignment::kLeft, owmodel::Alignment::kCentre}) {
    alignment_names[static_cast<int>(alignment)] =
        Interned(owmodel::AlignmentName(alignment));
  }
  tab_text = Interned("\t");
  line_break_text = Interned("\n");
  // add_object adds a reference of its own, so the globals keep theirs even if the module's
  // attribute is deleted.
  module.add_object("Paragraph", reinterpret_cast<PyObject*>(paragraph_type));
  module.add_object("Run", reinterpret_cast<PyObject*>(run_type));
}

py::list ParagraphObjects(std::span<const owmodel::Paragraph> paragraphs) {
  // The slots start null and are filled in order; if a paragraph throws, the list's destructor
  // releases those already placed.
  py::list list(paragraphs.size());
  std::vector<owmodel::Piece> runs;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i),
                    ParagraphObject(paragraphs[i], runs));
  }
  return list;
}

}  // namespace owreader
