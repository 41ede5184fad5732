// Marks a definition as one of the module's exports (C linkage, default
// visibility); the linker's version script keeps every other symbol local.
#ifndef MODULE_ABI_EXPORT_H
#define MODULE_ABI_EXPORT_H

#define OW_EXPORT extern "C" __attribute__((visibility("default")))

#endif
