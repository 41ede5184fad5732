/*
 * Brings a model to the state of a saved point by replaying events into it: the region, centred
 * alignment, and the two attributes flagged in the checkpoint.
 */
#include "owmodel/resume_state.h"

#include "owfilter/save_data.h"

namespace owmodel {

void RestoreResumeState(owhost::EventSink& model, const ResumeState& state,
                        const owhost::Checkpoint& checkpoint) {
  // The body takes both calls, begin then end; the footer takes only the first, and the header
  // neither.
  if (state.region != Region::kHeader) model.OnBeginRegion(OW_REGION_KIND, 0, 0);
  if (state.region == Region::kBody) model.OnEndRegion(OW_REGION_KIND, 0);
  if (state.alignment == Alignment::kCentre) {
    model.OnProperty(OW_PROP_ALIGNMENT, OW_ALIGN_CENTRE, 0, 0);
  }
  const uint16_t flags = checkpoint.state.AttrFlags;
  if ((flags & OW_ATTR_FLAG_10) != 0)
    model.OnProperty(OW_PROP_ATTRIBUTE, OW_ATTR_10, 1, 0);
  if ((flags & OW_ATTR_FLAG_11) != 0)
    model.OnProperty(OW_PROP_ATTRIBUTE, OW_ATTR_11, 1, 0);
}

}  // namespace owmodel
