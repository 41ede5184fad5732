#include "docx_renderer.h"

#include <sched.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace owrender {
namespace {

// The processors this process may run on: those of its affinity (as
// taskset or a cpuset sets it), else the machine's.
unsigned UsableProcessors() {
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) == 0)
    return static_cast<unsigned>(CPU_COUNT(&usable));
  return std::thread::hardware_concurrency();
}

// Deflate threads for a part that outgrows one batch: one per usable
// processor beside the decoding thread's, up to four (more add little);
// none on one processor, where threads would only take turns with the
// decoding thread and thrash its caches.
unsigned DeflateThreads() {
  const unsigned processors = UsableProcessors();
  return processors <= 1 ? 0 : std::min(processors - 1, 4u);
}

}  // namespace

DocxRenderer::DocxRenderer(const RenderOptions& options, std::ostream& out)
    : ModelRenderer(options, owmodel::RunStyles::kKept),
      page_(options.page),
      writers_(std::max(DeflateThreads(), 1u), docx::ParagraphXml(options.page)),
      package_(out, DeflateThreads(),
               [this] { return std::make_unique<docx::ParagraphBatch>(writers_); }) {
  package_.Add(docx::kRootRelationshipsName, docx::RootRelationships());
  package_.Add(docx::kStylesName, docx::Styles());
  package_.Add(docx::kSettingsName, docx::Settings());
  package_.Add(docx::kFontTableName, docx::FontTable());
}

void DocxRenderer::Take(owmodel::Paragraph& paragraph,
                        const owmodel::DocumentFacts& document) {
  if (!region_ || paragraph.region > *region_) Enter(paragraph.region);
  if (batch_ == nullptr) {
    // Every job this package makes is a paragraph batch.
    batch_ = static_cast<docx::ParagraphBatch*>(&part_->StartJob());
    batch_->Clear();
  }
  batch_->Add(paragraph, document);
  if (batch_->full()) SubmitBatch();
}

void DocxRenderer::End(const owmodel::DocumentFacts&) {
  if (region_ != owmodel::Region::kBody) Enter(owmodel::Region::kBody);
  SubmitBatch();
  part_->Append(docx::DocumentEnd(parts_, page_));
  EndPart();
  package_.Add(docx::kDocumentRelationshipsName, docx::DocumentRelationships(parts_));
  package_.Add(docx::kContentTypesName, docx::ContentTypes(parts_));
  package_.Finish();
}

void DocxRenderer::Enter(owmodel::Region region) {
  EndPart();
  region_ = region;
  switch (region) {
    case owmodel::Region::kHeader:
      parts_.header = true;
      part_ = &package_.Begin(docx::kHeaderName);
      part_->Append(docx::HeaderStart());
      return;
    case owmodel::Region::kFooter:
      parts_.footer = true;
      part_ = &package_.Begin(docx::kFooterName);
      part_->Append(docx::FooterStart());
      return;
    case owmodel::Region::kBody:
      part_ = &package_.Begin(docx::kDocumentName);
      part_->Append(docx::DocumentStart());
      return;
  }
}

void DocxRenderer::SubmitBatch() {
  if (batch_ == nullptr) return;
  part_->SubmitJob();
  batch_ = nullptr;
}

void DocxRenderer::EndPart() {
  if (part_ == nullptr) return;
  SubmitBatch();
  if (region_ == owmodel::Region::kHeader) part_->Append(docx::HeaderEnd());
  if (region_ == owmodel::Region::kFooter) part_->Append(docx::FooterEnd());
  package_.End();
  part_ = nullptr;
}

}  // namespace owrender
