/*
 * Reads the whole list into memory, then splits it at one separator byte, so `names` stays
 * untouched when opening or reading fails.
 */
#include "files_from.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "message_text.h"
#include "read_all.h"

namespace owconvert {

std::string ReadNameList(const std::string& path, bool null_separated,
                         std::vector<std::string>& names) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string what = standard_input ? "the list on standard input"
                                          : "the list " + owtool::PrintableName(path);
  if (fd < 0) return "cannot open " + what + ": " + owtool::Reason(errno);
  std::vector<uint8_t> bytes;
  const int error = owtool::ReadAll(fd, bytes);
  // Standard input is left open; the read's error is already held in `error`, so close cannot
  // overwrite it.
  if (!standard_input) close(fd);
  if (error != 0) return "cannot read " + what + ": " + owtool::Reason(error);
  const char separator = null_separated ? '\0' : '\n';
  std::string name;
  for (const uint8_t byte : bytes) {
    if (static_cast<char>(byte) != separator) {
      name += static_cast<char>(byte);
    } else if (!name.empty()) {
      names.push_back(std::move(name));
      // A moved-from string has no specified content, so it is emptied before the next name.
      name.clear();
    }
  }
  // The last name needs no separator after it: "a\n\nb" gives a and b.
  if (!name.empty()) names.push_back(std::move(name));
  return {};
}

}  // namespace owconvert
