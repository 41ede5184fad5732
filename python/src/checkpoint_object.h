// owreader.Checkpoint: a point where decoding stopped and can resume, in a
// fresh document, in this process or another. Its 21 bytes are the
// module's saved state (20 bytes, with the offset reading resumes at), then
// the region decoding was in and whether a centring was in force.
#ifndef OWREADER_CHECKPOINT_OBJECT_H
#define OWREADER_CHECKPOINT_OBJECT_H

#include <pybind11/pybind11.h>

#include "decoding.h"

namespace owreader {

pybind11::object CheckpointObject(const ResumePoint& point);

}  // namespace owreader

#endif  // OWREADER_CHECKPOINT_OBJECT_H
