// ow_text_baseline [--buffer-kb N] FILE: the least any text converter behind
// this interface must do: the limit loop over FILE, read through the same
// file I/O object the converter uses, with every character written to
// standard output as UTF-8 through a 64 KiB buffer.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "limit_loop.h"
#include "owhost/io_objects.h"
#include "utf8_output.h"

int main(int argc, char** argv) {
  uint32_t buffer_kb = 2;  // the module's default read buffer
  int arg = 1;
  if (argc == 4 && std::string_view(argv[1]) == "--buffer-kb") {
    const std::string_view text(argv[2]);
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), buffer_kb);
    if (error != std::errc() || end != text.data() + text.size() || buffer_kb == 0) {
      std::fprintf(stderr, "ow_text_baseline: bad buffer size '%s'\n", argv[2]);
      return 2;
    }
    arg = 3;
  }
  if (arg != argc - 1) {
    std::fprintf(stderr, "usage: ow_text_baseline [--buffer-kb N] FILE\n");
    return 2;
  }
  try {
    owhost::FileIo file(argv[arg]);
    auto out = std::make_unique<owbench::Utf8Output>();
    out->fd = STDOUT_FILENO;
    const owbench::CharacterOutput characters{&owbench::AppendUtf8,
                                              reinterpret_cast<uintptr_t>(out.get()), 0};
    owbench::LimitDecode(file.io(), buffer_kb << 10, characters);
    if (!owbench::FlushUtf8(*out)) {
      std::perror("ow_text_baseline: write");
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ow_text_baseline: %s\n", e.what());
    return 1;
  }
  return 0;
}
