// Little-endian stores into host buffers that need no alignment.
#ifndef MODULE_SUPPORT_BYTE_ORDER_H
#define MODULE_SUPPORT_BYTE_ORDER_H

#include <cstdint>

namespace owfilter {

inline void StoreLe16(unsigned char* out, uint16_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
}

inline void StoreLe32(unsigned char* out, uint32_t value) {
  StoreLe16(out, static_cast<uint16_t>(value));
  StoreLe16(out + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace owfilter

#endif
