// Marks what the library exports.
#ifndef LIBOFFICEWRITER_LIBOFFICEWRITER_API_H
#define LIBOFFICEWRITER_LIBOFFICEWRITER_API_H

#define OWAPI __attribute__((visibility("default")))

#endif  // LIBOFFICEWRITER_LIBOFFICEWRITER_API_H
