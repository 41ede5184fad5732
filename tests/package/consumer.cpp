// Converts a document through the installed host kit (C++ API) and prints
// its characters.
#include <cstdio>
#include <string>

#include "owhost/host_kit.h"

namespace {

// Gathers the text in memory, so nothing is printed if the conversion throws.
class TextSink : public owhost::EventSink {
 public:
  void OnChar(uint32_t code) noexcept override {
    if (code < 0x80) text += static_cast<char>(code);
  }
  uint16_t OnBreak(uint32_t, uint32_t) noexcept override {
    text += '\n';
    return OW_BREAK_GO_ON;
  }
  std::string text;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
    return 2;
  }
  try {
    // Declared before the sink, so the module is destroyed last.
    owhost::Module module;
    TextSink sink;
    const auto report = owhost::ConvertFile(module, argv[1], sink);
    // Printed before the status is checked: an incomplete conversion still shows the text it
    // delivered, and then exits with 1.
    std::printf("%s", sink.text.c_str());
    return report.status == owhost::ReadStatus::kComplete ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
