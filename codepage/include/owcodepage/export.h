// What the code-page library exports; everything else stays inside it.
#ifndef OWCODEPAGE_EXPORT_H
#define OWCODEPAGE_EXPORT_H

#define OWCODEPAGE_API __attribute__((visibility("default")))

#endif  // OWCODEPAGE_EXPORT_H
