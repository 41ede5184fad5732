// One line per routine call with its arguments in decimal, in call order;
// calls inside a region are indented by two spaces. The last line states
// whether every BeginRegion had its EndRegion. This is the format of the
// golden tests and of bug reports, so it only ever grows new lines.
#ifndef OWRENDER_TRACE_RENDERER_H
#define OWRENDER_TRACE_RENDERER_H

#include <cstdint>
#include <ostream>
#include <string_view>

#include "owrender/renderer.h"

namespace owrender {

class TraceRenderer final : public Renderer, public owhost::EventSink {
 public:
  explicit TraceRenderer(std::ostream& out) : out_(out) {}

  owhost::EventSink& sink() override { return *this; }

  void OnChar(uint32_t code) noexcept override;
  void OnSpecialChar(uint32_t code) noexcept override;
  void OnCharHeight(uint32_t height) noexcept override;
  void OnTabStop(const TabStopRecord& stop) noexcept override;
  uint16_t OnBreak(uint32_t kind, uint32_t zero) noexcept override;
  void OnSectionKind(uint32_t a, uint32_t b, uint32_t c) noexcept override;
  void OnFont(uint32_t index) noexcept override;
  void OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t a, uint32_t b) noexcept override;
  void OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept override;
  void OnEndRegion(uint32_t kind, uint32_t end) noexcept override;
  void OnProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept override;
  void OnAbort(uint32_t error) noexcept override;
  void Finish() override;

 private:
  std::ostream& Line(std::string_view routine);

  std::ostream& out_;
  uint32_t depth_ = 0;          // regions open
  uint32_t begun_ = 0;          // BeginRegion calls
  uint32_t ended_ = 0;          // EndRegion calls
  bool unmatched_end_ = false;  // an EndRegion came with no region open
};

}  // namespace owrender

#endif  // OWRENDER_TRACE_RENDERER_H
