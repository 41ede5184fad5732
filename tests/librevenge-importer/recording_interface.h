// A librevenge text interface that records every call as a line: its name,
// and for calls with properties their librevenge string form, e.g.
//   openParagraph(fo:line-height: 100.0000%, fo:text-align: left)
//   insertText(Dear Sir,)
// It can be told to throw at a call, as a failing generator would.
#ifndef OW_TESTS_LIBREVENGE_IMPORTER_RECORDING_INTERFACE_H
#define OW_TESTS_LIBREVENGE_IMPORTER_RECORDING_INTERFACE_H

#include <librevenge/librevenge.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace libofficewriter::testing {

// The library's interface is abstract, so this class can be instantiated only while it overrides
// all of its pure virtual methods, including the many that the importer's tests do not expect.
// They all end in Record, which decides whether to throw and how the line looks.
class RecordingInterface final : public librevenge::RVNGTextInterface {
 public:
  // Lines in call order. A call that throws is not among them.
  std::vector<std::string> calls;
  // Compared with the whole method name, so "openSpan" does not stop at "openSpanX" or at a
  // closing call.
  std::string throw_at;  // the name of a call that throws, if any

// The name is turned into a string by the preprocessor, so the method and its recorded line cannot
// drift apart. The temporary string behind cstr() lives until Record returns, and Record has
// copied it by then.
#define OW_RECORD_PROPERTIES(name)                                     \
  void name(const librevenge::RVNGPropertyList& properties) override { \
    Record(#name, properties.getPropString().cstr());                  \
  }
// The null pointer means a call without arguments, which is recorded without brackets:
// "closeSpan", whereas an empty property list gives "startDocument()".
#define OW_RECORD(name) \
  void name() override { Record(#name, nullptr); }

  OW_RECORD_PROPERTIES(setDocumentMetaData)
  OW_RECORD_PROPERTIES(startDocument)
  OW_RECORD(endDocument)
  OW_RECORD_PROPERTIES(definePageStyle)
  OW_RECORD_PROPERTIES(defineEmbeddedFont)
  OW_RECORD_PROPERTIES(openPageSpan)
  OW_RECORD(closePageSpan)
  OW_RECORD_PROPERTIES(openHeader)
  OW_RECORD(closeHeader)
  OW_RECORD_PROPERTIES(openFooter)
  OW_RECORD(closeFooter)
  OW_RECORD_PROPERTIES(defineParagraphStyle)
  OW_RECORD_PROPERTIES(openParagraph)
  OW_RECORD(closeParagraph)
  OW_RECORD_PROPERTIES(defineCharacterStyle)
  OW_RECORD_PROPERTIES(openSpan)
  OW_RECORD(closeSpan)
  OW_RECORD_PROPERTIES(openLink)
  OW_RECORD(closeLink)
  OW_RECORD_PROPERTIES(defineSectionStyle)
  OW_RECORD_PROPERTIES(openSection)
  OW_RECORD(closeSection)
  OW_RECORD(insertTab)
  OW_RECORD(insertSpace)
  OW_RECORD(insertLineBreak)
  OW_RECORD_PROPERTIES(insertField)
  OW_RECORD_PROPERTIES(openOrderedListLevel)
  OW_RECORD_PROPERTIES(openUnorderedListLevel)
  OW_RECORD(closeOrderedListLevel)
  OW_RECORD(closeUnorderedListLevel)
  OW_RECORD_PROPERTIES(openListElement)
  OW_RECORD(closeListElement)
  OW_RECORD_PROPERTIES(openFootnote)
  OW_RECORD(closeFootnote)
  OW_RECORD_PROPERTIES(openEndnote)
  OW_RECORD(closeEndnote)
  OW_RECORD_PROPERTIES(openComment)
  OW_RECORD(closeComment)
  OW_RECORD_PROPERTIES(openTextBox)
  OW_RECORD(closeTextBox)
  OW_RECORD_PROPERTIES(openTable)
  OW_RECORD_PROPERTIES(openTableRow)
  OW_RECORD(closeTableRow)
  OW_RECORD_PROPERTIES(openTableCell)
  OW_RECORD(closeTableCell)
  OW_RECORD_PROPERTIES(insertCoveredTableCell)
  OW_RECORD(closeTable)
  OW_RECORD_PROPERTIES(openFrame)
  OW_RECORD(closeFrame)
  OW_RECORD_PROPERTIES(insertBinaryObject)
  OW_RECORD_PROPERTIES(insertEquation)
  OW_RECORD_PROPERTIES(openGroup)
  OW_RECORD(closeGroup)
  OW_RECORD_PROPERTIES(defineGraphicStyle)
  OW_RECORD_PROPERTIES(drawRectangle)
  OW_RECORD_PROPERTIES(drawEllipse)
  OW_RECORD_PROPERTIES(drawPolygon)
  OW_RECORD_PROPERTIES(drawPolyline)
  OW_RECORD_PROPERTIES(drawPath)
  OW_RECORD_PROPERTIES(drawConnector)
#undef OW_RECORD
#undef OW_RECORD_PROPERTIES

  void insertText(const librevenge::RVNGString& text) override {
    // The text goes in unescaped, so brackets or line breaks in it would look like the recorder's
    // own.
    Record("insertText", text.cstr());
  }

  // The calls joined, one per line.
  std::string Joined() const {
    std::string all;
    // The last line gets its line break as well, so expected endings are written as
    // "endDocument\n".
    for (const std::string& call : calls) all += call + '\n';
    return all;
  }

 private:
  void Record(const char* name, const char* arguments) {
    // The check comes before anything is logged, so the log ends with the last call that
    // succeeded. The exception's type is the one the driver's test expects back from Rethrow.
    if (throw_at == name) throw std::runtime_error(std::string(name) + " failed");
    std::string call = name;
    if (arguments != nullptr) call += std::string("(") + arguments + ")";
    calls.push_back(std::move(call));
  }
};

}  // namespace libofficewriter::testing

#endif  // OW_TESTS_LIBREVENGE_IMPORTER_RECORDING_INTERFACE_H
