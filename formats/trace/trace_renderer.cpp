#include "trace_renderer.h"

#include <cstring>

#include "owfilter/host_routines.h"

namespace owrender {

std::ostream& TraceRenderer::Line(std::string_view routine) {
  for (uint32_t i = 0; i < depth_; ++i) out_ << "  ";
  return out_ << routine;
}

void TraceRenderer::OnChar(uint32_t code) noexcept {
  Line("EmitChar ") << code;
  if (code >= 0x20 && code < 0x7F) out_ << " '" << static_cast<char>(code) << '\'';
  out_ << '\n';
}

void TraceRenderer::OnSpecialChar(uint32_t code) noexcept {
  Line("EmitSpecialChar ") << code << '\n';
}

void TraceRenderer::OnCharHeight(uint32_t height) noexcept {
  Line("EmitCharHeight ") << height << '\n';
}

void TraceRenderer::OnTabStop(const TabStopRecord& stop) noexcept {
  uint64_t zero = 0;  // the record's eight middle bytes, little-endian
  std::memcpy(&zero, stop.Zero, sizeof zero);
  Line("EmitTabStop ") << stop.Kind << ' ' << zero << ' ' << stop.PositionTwips << '\n';
}

uint16_t TraceRenderer::OnBreak(uint32_t kind, uint32_t zero) noexcept {
  const uint16_t answer = OW_BREAK_GO_ON;
  Line("EmitBreak ") << kind << ' ' << zero << " -> " << answer << '\n';
  return answer;
}

void TraceRenderer::OnSectionKind(uint32_t a, uint32_t b, uint32_t c) noexcept {
  Line("EmitSectionKind ") << a << ' ' << b << ' ' << c << '\n';
}

void TraceRenderer::OnFont(uint32_t index) noexcept { Line("EmitFont ") << index << '\n'; }

void TraceRenderer::OnLineSpacing(uint32_t kind, uint32_t twips, uint32_t a, uint32_t b) noexcept {
  Line("EmitLineSpacing ") << kind << ' ' << twips << ' ' << a << ' ' << b << '\n';
}

void TraceRenderer::OnBeginRegion(uint32_t kind, uint32_t offset, uint32_t zero) noexcept {
  Line("BeginRegion ") << kind << ' ' << offset << ' ' << zero << '\n';
  ++begun_;
  ++depth_;
}

void TraceRenderer::OnEndRegion(uint32_t kind, uint32_t end) noexcept {
  ++ended_;
  if (depth_ > 0) {
    --depth_;
  } else {
    unmatched_end_ = true;
  }
  Line("EndRegion ") << kind << ' ' << end << '\n';
}

void TraceRenderer::OnProperty(uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept {
  Line("EmitProperty ") << code << ' ' << a << ' ' << b << ' ' << c << '\n';
}

void TraceRenderer::OnAbort(uint32_t error) noexcept { Line("AbortRead ") << error << '\n'; }

void TraceRenderer::Finish() {
  const bool balanced = depth_ == 0 && !unmatched_end_;
  out_ << "# regions " << (balanced ? "balanced" : "unbalanced") << ": " << begun_
       << " begun, " << ended_ << " ended\n";
  out_.flush();
}

}  // namespace owrender
