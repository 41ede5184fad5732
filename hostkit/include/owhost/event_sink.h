// Receiver of everything the filter module reports for one document.
//
// The host kit installs a trampoline for every output routine; each one
// forwards to the sink carried in user value 1. Renderers (text, HTML, JSON,
// trace) are sinks. Every method has a do-nothing default so a sink
// overrides only what it renders. The methods are noexcept: they run inside
// the module's decoding call, which no exception may cross.
#ifndef OWHOST_EVENT_SINK_H
#define OWHOST_EVENT_SINK_H

#include <cstdint>

#include "owfilter/host_routines.h"

namespace owhost {

// An answer to OnBreak for the kit alone: make no stop at this break,
// whatever the stop policy; a stop the policy wants comes at the next break
// instead. The module is answered OW_BREAK_GO_ON.
inline constexpr uint16_t kNoStopHere = 0xFFFF;

class EventSink {
 public:
  virtual ~EventSink() = default;

  virtual void OnChar(uint32_t /*code*/) noexcept {}                 // id 1
  virtual void OnSpecialChar(uint32_t /*code*/) noexcept {}          // id 2: 1, 4, 6
  virtual void OnCharHeight(uint32_t /*height*/) noexcept {}         // id 3
  virtual void OnTabStop(const TabStopRecord& /*stop*/) noexcept {}  // id 4
  // id 5. kind 1: line or paragraph end; kind 2: end of the document.
  // The answer is passed back to the module (1 after kind 1 asks for a
  // stop), or is kNoStopHere.
  virtual uint16_t OnBreak(uint32_t /*kind*/, uint32_t /*zero*/) noexcept {
    return OW_BREAK_GO_ON;
  }
  virtual void OnSectionKind(uint32_t, uint32_t, uint32_t) noexcept {}  // id 18
  virtual void OnFont(uint32_t /*index*/) noexcept {}                   // id 31
  virtual void OnLineSpacing(uint32_t /*kind*/, uint32_t /*twips*/, uint32_t,
                             uint32_t) noexcept {}  // id 33
  virtual void OnBeginRegion(uint32_t /*kind*/, uint32_t /*offset*/,
                             uint32_t /*zero*/) noexcept {}                  // id 49
  virtual void OnEndRegion(uint32_t /*kind*/, uint32_t /*end*/) noexcept {}  // id 50
  virtual void OnProperty(uint32_t /*code*/, uint32_t, uint32_t, uint32_t) noexcept {
  }  // id 141
  // id 20: the data ended where a token was expected. Called before the kit
  // leaves the decoding call; the sink must not throw.
  virtual void OnAbort(uint32_t /*error*/) noexcept {}

  // Every VwStreamRead call opens by announcing the state in force:
  // attributes 2 and 4, line spacing, indent 0, alignment 1, the tab list,
  // character height and font. The kit brackets them: the events between
  // these two calls are those announcements, and they repeat state rather
  // than report the document's text. Every Begin has its End, in the same
  // VwStreamRead call.
  virtual void OnAnnouncementsBegin() noexcept {}
  virtual void OnAnnouncementsEnd() noexcept {}

  // The routine the module calls for EmitChar, with this sink as user
  // value 1. A sink on the per-character path returns a function of its own
  // that reaches its OnChar without a second indirect call; null (the
  // default) keeps the kit's trampoline, which calls OnChar.
  virtual OwValueRoutine CharRoutine() noexcept { return nullptr; }
  // The same for the other routines a document may report for nearly every
  // word (tabs and marks, attribute toggles, a ruler's stops): each reaches
  // OnSpecialChar, OnProperty or OnTabStop as the kit's trampoline would.
  virtual OwValueRoutine SpecialCharRoutine() noexcept { return nullptr; }
  virtual OwFourValueRoutine PropertyRoutine() noexcept { return nullptr; }
  virtual OwTabStopRoutine TabStopRoutine() noexcept { return nullptr; }

  // The sink a routine receives as user value 1.
  static EventSink& FromUser(uintptr_t user1) noexcept {
    return *reinterpret_cast<EventSink*>(user1);
  }
};

}  // namespace owhost

#endif  // OWHOST_EVENT_SINK_H
