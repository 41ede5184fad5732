// One decode of a source into an event sink, driven one VwStreamRead call at
// a time, from the start of the document or from a checkpoint. Nothing here
// touches Python: decodes run with the GIL released.
#ifndef OWREADER_DECODING_H
#define OWREADER_DECODING_H

#include <cstdint>
#include <memory>
#include <optional>

#include "owcodepage/code_page.h"
#include "owhost/event_sink.h"
#include "owhost/module.h"
#include "owhost/routine_sink.h"
#include "owhost/session.h"
#include "owmodel/alignment_in_force.h"
#include "owmodel/document_model.h"
#include "source.h"

namespace owreader {

// A point where decoding can resume: the module's saved state, and what
// the module does not announce again: the region decoding was in (a stop is
// never made inside the footer's region, so the region says whether the
// header had already ended) and the alignment in force.
struct ResumePoint {
  owhost::Checkpoint checkpoint;
  owmodel::Region region = owmodel::Region::kHeader;
  owmodel::Alignment alignment = owmodel::Alignment::kLeft;
  friend bool operator==(const ResumePoint&, const ResumePoint&) = default;
};

// What open() was asked for, parsed once per document.
struct DecodeOptions {
  owcodepage::Encoding encoding = owcodepage::Encoding::kCp437;
  bool header_footer = true;          // header and footer paragraphs wanted
  std::optional<ResumePoint> resume;  // where decoding starts, if not at the start

  owmodel::Region start_region() const {
    return resume ? resume->region : owmodel::Region::kHeader;
  }
  owmodel::Alignment start_alignment() const {
    return resume ? resume->alignment : owmodel::Alignment::kLeft;
  }

  owmodel::ModelOptions Model(
      owmodel::RunStyles styles,
      owmodel::Content content = owmodel::Content::kPieces) const {
    return {.encoding = encoding, .run_styles = styles, .content = content};
  }
  // Whether a paragraph of `region` is handed to the host.
  bool Wanted(owmodel::Region region) const {
    return header_footer || region == owmodel::Region::kBody;
  }
};

// How a decode ended.
struct Outcome {
  bool complete = false;    // the end of the document was reported
  uint64_t end_offset = 0;  // where reading stopped, within the document's size
};

// What a resume point must carry, followed through the module's raw calls
// from where decoding started; and whether a stop may be made at a break
// (AlignmentInForce).
class ResumeTracker {
 public:
  explicit ResumeTracker(const DecodeOptions& options)
      : region_(options.start_region()), alignment_(options.start_alignment()) {}
  // Between the kit's OnAnnouncementsBegin and OnAnnouncementsEnd.
  void SetAnnouncing(bool announcing) { announcing_ = announcing; }
  // A call of routine `id`; false at a break where no stop may be made.
  bool Observe(OwRoutineId id, const owhost::RoutineWords& words) {
    switch (id) {
      case OW_BEGIN_REGION:
        region_ = owmodel::Region::kFooter;
        break;
      case OW_END_REGION:
        region_ = owmodel::Region::kBody;
        break;
      case OW_EMIT_PROPERTY:
        if (words[0] == OW_PROP_ALIGNMENT) alignment_.OnAlignment(words[1], announcing_);
        break;
      case OW_EMIT_BREAK:
        if (words[0] == OW_BREAK_LINE) return alignment_.OnLineBreak();
        break;
      default:
        break;
    }
    return true;
  }
  ResumePoint At(const owhost::Checkpoint& checkpoint) const {
    return {checkpoint, region_, alignment_.alignment()};
  }

 private:
  owmodel::Region region_;
  owmodel::AlignmentInForce alignment_;
  bool announcing_ = false;
};

class Decode {
 public:
  // Throws owhost::ModuleError when the module cannot be loaded or refuses
  // an instance. `source` and `sink` must outlive the decode.
  Decode(const Source& source, const DecodeOptions& options, owhost::EventSink& sink,
         owhost::StopPolicy stop = owhost::StopPolicy::Never());
  ~Decode();

  // One VwStreamRead call; false once decoding has ended (complete or cut
  // short), true after a stop.
  bool Step();
  // Steps until decoding has ended.
  void Run() {
    while (Step()) {
    }
  }
  // Where the last stop left off.
  owhost::Checkpoint Save() const { return session_->Save(); }
  const Outcome& outcome() const { return outcome_; }

 private:
  const Source& source_;
  std::shared_ptr<const owhost::Module> module_;
  SourceReader reader_;
  std::unique_ptr<owhost::Session> session_;
  bool ended_ = false;
  Outcome outcome_;
};

// Tells a sink that builds the document model the state a resumed decode
// starts in that the module does not announce: the region, a centring in
// force, and attributes 10 and 11 (italic, strikethrough), whose
// announcement every VwStreamRead call leaves out. A decode from the start needs nothing;
// a sink of raw calls is left alone.
void RestoreUnannouncedState(owhost::EventSink& model, const DecodeOptions& options);

// Decodes the whole source into `sink`.
Outcome DecodeAll(const Source& source, const DecodeOptions& options,
                  owhost::EventSink& sink);

}  // namespace owreader

#endif  // OWREADER_DECODING_H
