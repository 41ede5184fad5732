// The layout of the host's I/O object as the reader reaches into it.
#ifndef MODULE_READER_HOST_IO_H
#define MODULE_READER_HOST_IO_H

#include <cstddef>

#include "owfilter/host_io.h"

static_assert(offsetof(HostIo, Read) == 8);
static_assert(offsetof(HostIo, Seek) == 24);
static_assert(offsetof(HostIo, Tell) == 32);
static_assert(offsetof(HostIo, GetInfo) == 40);
static_assert(offsetof(HostIo, Seek64) == 56);
static_assert(offsetof(HostIo, Tell64) == 64);
static_assert(sizeof(HostIo) == 72);

#endif
