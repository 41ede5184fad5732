#ifndef OWRENDER_TESTS_RENDER_TEST_UTIL_H
#define OWRENDER_TESTS_RENDER_TEST_UTIL_H

#include <sstream>
#include <string>
#include <string_view>

#include "event_script.h"
#include "owrender/renderer.h"

namespace owrender::testing {

// Plays `script` into a fresh renderer and returns all it wrote.
inline std::string Render(Format format, std::string_view script,
                          const RenderOptions& options = {}) {
  std::ostringstream out;
  const auto renderer = MakeRenderer(format, options, out);
  Play(script, renderer->sink());
  renderer->Finish();
  return out.str();
}

}  // namespace owrender::testing

#endif  // OWRENDER_TESTS_RENDER_TEST_UTIL_H
