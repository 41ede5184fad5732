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
#include "owhost/session.h"
#include "owmodel/document_model.h"
#include "owmodel/resume_state.h"
#include "source.h"

namespace owreader {

// A point where decoding can resume: the module's saved state and what the
// model needs beside it.
struct ResumePoint {
  owhost::Checkpoint checkpoint;
  owmodel::ResumeState state;
  friend bool operator==(const ResumePoint&, const ResumePoint&) = default;
};

// What open() was asked for, parsed once per document.
struct DecodeOptions {
  owcodepage::Encoding encoding = owcodepage::Encoding::kCp437;
  bool header_footer = true;          // header and footer paragraphs wanted
  std::optional<ResumePoint> resume;  // where decoding starts, if not at the start

  owmodel::ResumeState start_state() const {
    return resume ? resume->state : owmodel::ResumeState{};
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
// starts in (owmodel::RestoreResumeState). A decode from the start needs
// nothing; a sink of raw calls is left alone.
void RestoreUnannouncedState(owhost::EventSink& model, const DecodeOptions& options);

// Decodes the whole source into `sink`.
Outcome DecodeAll(const Source& source, const DecodeOptions& options,
                  owhost::EventSink& sink);

}  // namespace owreader

#endif  // OWREADER_DECODING_H
