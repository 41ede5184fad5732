// Shared pieces of the I/O objects.
#ifndef OWHOSTIO_SRC_IO_OBJECT_SUPPORT_H
#define OWHOSTIO_SRC_IO_OBJECT_SUPPORT_H

#include <type_traits>

#include "owfilter/host_io.h"

namespace owhostio {

// The HostIo table is the first member of a standard-layout object, so the
// two addresses are the same and convert into each other.
template <typename Object>
Object* SelfFromIo(HostIo* io) {
  static_assert(std::is_standard_layout_v<Object>);
  return reinterpret_cast<Object*>(io);
}

// A wrapper's own table, with the 64-bit slots left null where the object it
// wraps has none, so the module sees the same capabilities through it.
inline HostIo WrapperTable(HostIo own, const HostIo* inner) {
  if (inner->Seek64 == nullptr) own.Seek64 = nullptr;
  if (inner->Tell64 == nullptr) own.Tell64 = nullptr;
  return own;
}

}  // namespace owhostio

#endif  // OWHOSTIO_SRC_IO_OBJECT_SUPPORT_H
