// What the renderer library exports; everything else stays inside it.
#ifndef OWRENDER_EXPORT_H
#define OWRENDER_EXPORT_H

#define OWRENDER_API __attribute__((visibility("default")))

#endif  // OWRENDER_EXPORT_H
