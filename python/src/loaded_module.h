// The filter module every document of the process decodes with. It is
// loaded once, on first use, from beside the host kit the package carries
// (the kit finds it in its own directory), or from the path load_module()
// names; documents decoding meanwhile keep the module they started with.
#ifndef OWREADER_LOADED_MODULE_H
#define OWREADER_LOADED_MODULE_H

#include <memory>
#include <string>

#include "owhost/module.h"

namespace owreader {

// The module in use, loaded now if it is not yet. Throws owhost::ModuleError.
std::shared_ptr<const owhost::Module> CurrentModule();

// Loads the module at `path` (empty: the default one) and makes it the one
// in use. Throws owhost::ModuleError, leaving the one in use as it was.
std::shared_ptr<const owhost::Module> LoadModule(const std::string& path);

}  // namespace owreader

#endif  // OWREADER_LOADED_MODULE_H
