/* The OfficeWriter filter module's binary interface: exports, the host I/O
 * object, output routines and the records that cross the boundary. */
#ifndef OWFILTER_OWFILTER_H
#define OWFILTER_OWFILTER_H

#include "exports.h"
#include "host_io.h"
#include "host_routines.h"
#include "save_data.h"

#endif /* OWFILTER_OWFILTER_H */
