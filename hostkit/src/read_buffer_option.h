// Serving option 112 (read-buffer size in KB) to the module.
#ifndef OWHOST_SRC_READ_BUFFER_OPTION_H
#define OWHOST_SRC_READ_BUFFER_OPTION_H

#include <cstdint>
#include <functional>

namespace owhost {

class Module;

// Runs `create_reader` (the VwLocalUp call, which looks the option up) with
// option 112 set to `kb` in the host stand-in, then puts back whatever the
// process had before. kb = 0 runs it with the option left alone. Creations
// are serialised, so documents on other threads with other sizes cannot see
// each other's value. A host that defines UTGetGlobalOption itself serves
// its own options, and this setting then has no effect. Throws std::runtime_error when kb
// > 0 and the module brings no option setter.
void WithReadBufferOption(const Module& module, uint32_t kb,
                          const std::function<void()>& create_reader);

}  // namespace owhost

#endif  // OWHOST_SRC_READ_BUFFER_OPTION_H
