// The native objects a Document is made of: its source, its options, the
// verdict on its bytes, and the module they decode with.
#include <pybind11/stl.h>

#include <string>
#include <tuple>
#include <vector>

#include "bindings.h"
#include "checkpoint_object.h"
#include "decoding.h"
#include "loaded_module.h"
#include "owformat/detection.h"
#include "owhost/routine_sink.h"

namespace py = pybind11;

namespace owreader {
namespace {

// The encoding name is parsed when the options are built, so an unknown one raises ValueError here
// and not in the middle of a decode.
DecodeOptions MakeOptions(const std::string& encoding, bool header_footer,
                          std::optional<ResumePoint> resume) {
  const std::optional<owcodepage::Encoding> parsed = owcodepage::ParseEncoding(encoding);
  if (!parsed) {
    throw py::value_error("unknown encoding '" + encoding + "' (cp437, cp850 or latin1)");
  }
  return {.encoding = *parsed, .header_footer = header_footer, .resume = resume};
}

// (is a document, score 0-100, why not, the blocks without their end).
std::tuple<bool, int, std::string, std::vector<std::string>> Judge(const Source& source) {
  // Works on the stored prefix and the total size alone, so judging a source reads nothing more
  // from its file.
  const owformat::Detection detection =
      owformat::DetectDocument(source.prefix(), source.size());
  std::vector<std::string> unended;
  // Section ends are looked for only in bytes that passed as a document; for others the list stays
  // empty.
  if (detection.is_document) {
    const owformat::SectionEnds ends =
        owformat::FindSectionEnds(source.prefix(), source.size());
    if (ends.header == owformat::SectionEnd::kMissing) unended.emplace_back("header");
    if (ends.footer == owformat::SectionEnd::kMissing) unended.emplace_back("footer");
  }
  return {detection.is_document, detection.score, detection.reason, unended};
}

// A sink that only follows what a checkpoint carries, and puts off a stop
// where one would change what follows.
class ResumeFollower final : public owhost::RoutineSink<> {
 public:
  explicit ResumeFollower(const DecodeOptions& options)
      : tracker_(options.start_state()) {}
  uint16_t OnRoutine(OwRoutineId id,
                     const owhost::RoutineWords& words) noexcept override {
    // Observe() decides the answer: true lets the decode stop at this point, false returns
    // kNoStopHere and the stop has to wait.
    return tracker_.Observe(id, words) ? uint16_t{OW_BREAK_GO_ON} : owhost::kNoStopHere;
  }
  // The flag stays up from here to OnAnnouncementsEnd, so the tracker can tell the calls in
  // between from the rest.
  void OnAnnouncementsBegin() noexcept override { tracker_.SetAnnouncing(true); }
  void OnAnnouncementsEnd() noexcept override { tracker_.SetAnnouncing(false); }
  // Pairs the decode's checkpoint with the state followed so far. Call it while the decode stands
  // at that checkpoint: after another step the tracker's state would belong to a later place.
  ResumePoint At(const owhost::Checkpoint& checkpoint) const {
    return {checkpoint, tracker_.state()};
  }

 private:
  owmodel::ResumeTracker tracker_;
};

// Checkpoints at every `every`-th line end of the document.
std::vector<ResumePoint> Checkpoints(const Source& source, const DecodeOptions& options,
                                     uint32_t every) {
  if (every == 0) throw py::value_error("every must be at least 1");
  py::gil_scoped_release unlocked;
  // Declared before the decode that reports to it, so it is destroyed after it.
  ResumeFollower follower(options);
  Decode decode(source, options, follower, owhost::StopPolicy::Every(every));
  // Each true Step() is a stop, saved at once together with the follower's state; the loop ends at
  // the first false. A document with no stop gives an empty list.
  std::vector<ResumePoint> checkpoints;
  while (decode.Step()) checkpoints.push_back(follower.At(decode.Save()));
  return checkpoints;
}

// (complete, end offset), decoding into nothing.
std::tuple<bool, uint64_t> Probe(const Source& source, const DecodeOptions& options) {
  // Nothing below touches a Python object, so other Python threads can run. The result is a plain
  // C++ tuple, which pybind11 converts once the GIL is held again.
  py::gil_scoped_release unlocked;
  owhost::EventSink discard;
  const Outcome outcome = DecodeAll(source, options, discard);
  return {outcome.complete, outcome.end_offset};
}

// The tuple holds strings of its own, so it stays valid when the module handle used by the
// bindings below is gone.
std::tuple<std::string, std::string, std::string> Describe(const owhost::Module& module) {
  return {module.path(), module.BuildDate(), module.BuildTime()};
}

}  // namespace

void RegisterSources(py::module_& module) {
  // The shared_ptr holder matches what the factories return, so Python and C++ can own one Source
  // together.
  py::class_<Source, std::shared_ptr<Source>>(module, "Source")
      .def_static(
          "open_path",
          [](const py::bytes& path, const py::object& shown) {
            // The temporary string lives until OpenPath returns, which is as long as the path
            // pointer is used.
            return Source::OpenPath(std::string(path).c_str(), shown.ptr());
          },
          py::arg("path"), py::arg("shown"))
      .def_static("from_descriptor", &Source::FromDescriptor, py::arg("fd"),
                  py::arg("start"))
      .def_static(
          "from_buffer",
          [](const py::object& buffer) { return Source::FromBuffer(buffer.ptr()); },
          py::arg("buffer"))
      .def_property_readonly("size", &Source::size)
      .def("judge", &Judge);

  // The optional converter from stl.h turns None for resume into an empty optional.
  py::class_<DecodeOptions>(module, "Options")
      .def(py::init(&MakeOptions), py::arg("encoding"), py::arg("header_footer"),
           py::arg("resume"))
      .def(
          "resumed_at",
          [](const DecodeOptions& options, const ResumePoint& checkpoint) {
            // Works on a copy, so the caller's options stay as they were and can serve for several
            // checkpoints; a resume point already in them is replaced.
            DecodeOptions resumed = options;
            resumed.resume = checkpoint;
            return resumed;
          },
          py::arg("checkpoint"), "The same options, decoding from `checkpoint` on.");

  module.def("probe", &Probe, py::arg("source"), py::arg("options"));
  module.def("checkpoints", &Checkpoints, py::arg("source"), py::arg("options"),
             py::arg("every"));
  module.def(
      "module_info", [] { return Describe(*CurrentModule()); },
      "(path, build date, build time) of the filter module in use, loading it if need "
      "be.");
  module.def(
      "load_module", [](const std::string& path) { return Describe(*LoadModule(path)); },
      py::arg("path"));
}

}  // namespace owreader
