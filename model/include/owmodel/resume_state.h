// Resuming from a checkpoint in a fresh instance: the state the module
// keeps no record of, or does not announce again, which the host keeps
// beside the module's saved state (owhost::Checkpoint).
//
//   At a stop:  points.push_back({session.Save(), model.resume_state()});
//   Resuming:   owmodel::DocumentModel fresh(sink);
//               owmodel::RestoreResumeState(fresh, point.state, point.checkpoint);
//               owhost::RenderFromCheckpoint(module, io, point.checkpoint, fresh);
#ifndef OWMODEL_RESUME_STATE_H
#define OWMODEL_RESUME_STATE_H

#include "owfilter/host_routines.h"
#include "owhost/event_sink.h"
#include "owhost/routine_sink.h"
#include "owhost/session.h"
#include "owmodel/alignment_in_force.h"
#include "owmodel/export.h"
#include "owmodel/paragraph.h"

namespace owmodel {

struct ResumeState {
  // The region decoding was in. A stop is never made inside the footer's
  // region, so this says whether the header had ended.
  Region region = Region::kHeader;
  Alignment alignment = Alignment::kLeft;  // in force (AlignmentInForce)
  friend bool operator==(const ResumeState&, const ResumeState&) = default;
};

// Tells a DocumentModel (or a sink that reads the events as one) what a
// decode resumed at `checkpoint` starts in and the module does not announce:
// the region, a centring in force, and attributes 10 and 11 (italic and
// strikethrough in the model), which no VwStreamRead call announces. Call it
// before the first Read.
OWMODEL_API void RestoreResumeState(owhost::EventSink& model, const ResumeState& state,
                                    const owhost::Checkpoint& checkpoint);

// ResumeState followed through the module's raw calls, for a sink that
// builds no model; with whether a stop may be made at a break.
class ResumeTracker {
 public:
  explicit ResumeTracker(const ResumeState& start = {})
      : region_(start.region), alignment_(start.alignment) {}
  // Between the kit's OnAnnouncementsBegin and OnAnnouncementsEnd.
  void SetAnnouncing(bool announcing) { announcing_ = announcing; }
  // A call of routine `id`; false at a break where no stop may be made.
  bool Observe(OwRoutineId id, const owhost::RoutineWords& words) {
    switch (id) {
      case OW_BEGIN_REGION:
        region_ = Region::kFooter;
        break;
      case OW_END_REGION:
        region_ = Region::kBody;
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
  ResumeState state() const { return {region_, alignment_.alignment()}; }

 private:
  Region region_;
  AlignmentInForce alignment_;
  bool announcing_ = false;
};

}  // namespace owmodel

#endif  // OWMODEL_RESUME_STATE_H
