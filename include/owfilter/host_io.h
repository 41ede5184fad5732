/* The host's I/O object as the filter module uses it.
 *
 * A host embeds this table at the start of its own object and may append
 * fields after it. Every function takes the object itself first and returns
 * 0 for success. The module calls Read, Seek, Tell, GetInfo, Seek64 and
 * Tell64; slots 0, 2 and 6 are never called. Offsets are absolute (whence 0).
 */
#ifndef OWFILTER_HOST_IO_H
#define OWFILTER_HOST_IO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HostIo HostIo;

struct HostIo {
  void* slot0; /* not called */
  /* Reads up to size bytes into buf and stores the count read. A count above
     size is clamped by the module. Non-zero: the fill counts as empty. */
  int32_t (*Read)(HostIo* io, uint8_t* buf, uint32_t size, uint32_t* count);
  void* slot2; /* not called */
  int32_t (*Seek)(HostIo* io, uint16_t whence, uint32_t offset);
  int32_t (*Tell)(HostIo* io, uint32_t* pos); /* result not tested */
  /* Asked with query 24 (OW_HOSTIO_QUERY_64BIT) and NULL before every fill:
     0 together with non-null Seek64 and Tell64 selects 64-bit positioning. */
  int32_t (*GetInfo)(HostIo* io, uint32_t query, void* info);
  void* slot6;                                                    /* not called */
  int32_t (*Seek64)(HostIo* io, uint16_t whence, int64_t offset); /* may be NULL */
  int32_t (*Tell64)(HostIo* io, int64_t* pos);                    /* may be NULL */
};

#define OW_HOSTIO_QUERY_64BIT 24u
#define OW_SEEK_FROM_START 0u

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OWFILTER_HOST_IO_H */
