// The alignment in force, followed through the module's calls so that a
// decode stopped at line ends reads as one uninterrupted call.
//
// Two things a stop would change are kept out:
//  - every VwStreamRead call opens by announcing alignment 1 (left),
//    whatever is in force; an uninterrupted call keeps a centring across a
//    line end (0x7F, 0xC1) and across a paragraph end that does not follow
//    the centred line itself. So announced alignments are not taken;
//  - right after a centred line a paragraph end reports left again and a
//    line end does not, but a stop there skips that report and the break
//    looks the same either way. So no stop is made at the end of a centred
//    line: the host stops at the next break instead.
#ifndef OWMODEL_ALIGNMENT_IN_FORCE_H
#define OWMODEL_ALIGNMENT_IN_FORCE_H

#include <cstdint>

#include "owfilter/host_routines.h"
#include "owmodel/paragraph.h"

namespace owmodel {

class AlignmentInForce {
 public:
  // `start`: what was in force where decoding starts (a checkpoint's).
  explicit AlignmentInForce(Alignment start = Alignment::kLeft) : alignment_(start) {}

  Alignment alignment() const { return alignment_; }

  // EmitProperty(12, value), while `announcing` the state of a call or not.
  void OnAlignment(uint32_t value, bool announcing) {
    if (announcing) return;
    alignment_ = value == OW_ALIGN_CENTRE ? Alignment::kCentre : Alignment::kLeft;
    line_centred_ = alignment_ == Alignment::kCentre;
  }

  // At a line or paragraph end (EmitBreak kind 1): whether decoding may stop
  // there without changing what follows.
  bool OnLineBreak() {
    const bool may_stop = !line_centred_;
    line_centred_ = false;
    return may_stop;
  }

 private:
  Alignment alignment_;
  bool line_centred_ = false;  // a centring was reported since the last break
};

}  // namespace owmodel

#endif  // OWMODEL_ALIGNMENT_IN_FORCE_H
