/*
 * Builds the sample document from one shared builder, so the complete and the truncated version
 * have the same content and differ in how the body ends. TestModule loads the filter module on its
 * first call and hands out that same object from then on.
 */
#include "test_documents.h"

#include "owwrite/builder.h"

namespace hostkit_test {
namespace {

using owwrite::Section;

owwrite::DocumentBuilder SampleBuilder() {
  owwrite::DocumentBuilder doc;
  doc.SetInitialRuler({.spacing = 240, .stops = {8, 16}});
  doc.In(Section::kHeader).Text("Head").ParagraphEnd().Text("er").LineEnd();
  doc.In(Section::kFooter).Text("Foot").ParagraphEnd().Text("note").LineEnd();
  doc.In(Section::kBody)
      .Text("Hello")
      .Tab()
      .Text("World")
      .ParagraphEnd()
      .Toggle(owwrite::Attribute::kBold)
      .Text("bold")
      .Toggle(owwrite::Attribute::kBold)
      .ParagraphEnd()
      .Font(2)
      .Text("font two")
      .LineEnd()
      .ChangeRuler({.spacing = 360, .stops = {4}})
      .Text("Tab")
      .Tab()
      .Text("t")
      .ParagraphEnd()
      .Text("Last")
      .ParagraphEnd()
      .Text("end");
  return doc;
}

}  // namespace

const owhost::Module& TestModule() {
  // Initialisation of a local static is thread-safe. If the constructor throws, the next call
  // tries the load again.
  static const owhost::Module module(OWHOST_TEST_MODULE_PATH);
  return module;
}

std::string SampleDocument() { return SampleBuilder().Build(); }

std::string TruncatedDocument() {
  // The builder comes back by value, so leaving out the body's end here does not touch what
  // SampleDocument builds.
  return SampleBuilder().OmitEnd(Section::kBody).Build();
}

}  // namespace hostkit_test
