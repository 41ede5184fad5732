// libofficewriter: reads OfficeWriter word-processing documents into any
// librevenge text interface (an ODF generator, librevenge's text, HTML or
// raw generators, a word processor's own importer).
#ifndef LIBOFFICEWRITER_LIBOFFICEWRITER_H
#define LIBOFFICEWRITER_LIBOFFICEWRITER_H

#include "OWDocument.h"

#endif  // LIBOFFICEWRITER_LIBOFFICEWRITER_H
