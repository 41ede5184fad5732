// What the model library exports; everything else stays inside it.
#ifndef OWMODEL_EXPORT_H
#define OWMODEL_EXPORT_H

#define OWMODEL_API __attribute__((visibility("default")))

#endif  // OWMODEL_EXPORT_H
