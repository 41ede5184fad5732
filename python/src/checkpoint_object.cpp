/*
 * Turns resume points into a fixed byte form and back, and exposes them to Python as an immutable
 * value class. BytesOf and FromBytes are the two directions; conversion to bytes, hashing and
 * pickling all go through BytesOf, and unpickling passes the same checks as from_bytes(). Equality
 * compares the points themselves, so any field added to them must also enter the byte form to
 * survive a round trip.
 */
#include "checkpoint_object.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "bindings.h"

namespace py = pybind11;

namespace owreader {
namespace {

constexpr size_t kCheckpointSize = OW_SAVE_DATA_SIZE + 1;
// The last byte: the region, with this bit set for a centring in force.
constexpr uint8_t kCentredBit = 0x80;

py::bytes BytesOf(const ResumePoint& point) {
  std::array<char, kCheckpointSize> bytes{};
  const auto record = point.checkpoint.Bytes();
  std::memcpy(bytes.data(), record.data(), record.size());
  const bool centred = point.state.alignment == owmodel::Alignment::kCentre;
  // The region must stay below 0x80 to leave the top bit free: region value 1 gives 0x01, or 0x81
  // when centred.
  bytes[OW_SAVE_DATA_SIZE] = static_cast<char>(static_cast<uint8_t>(point.state.region) |
                                               (centred ? kCentredBit : 0));
  return py::bytes(bytes.data(), bytes.size());
}

ResumePoint FromBytes(const py::bytes& bytes) {
  const std::string_view data(bytes);
  // Checked before anything is read, because the last-byte access and the copy below both rely on
  // the full length.
  if (data.size() != kCheckpointSize) {
    throw py::value_error("a checkpoint is " + std::to_string(kCheckpointSize) +
                          " bytes, not " + std::to_string(data.size()));
  }
  const auto last = static_cast<uint8_t>(data[OW_SAVE_DATA_SIZE]);
  // Undoes the packing in BytesOf: 0x81 gives region 1 with centring, 0x01 the same region without
  // it.
  const uint8_t region = last & ~kCentredBit;
  // Rejects values above kBody before the cast below makes a Region of them.
  if (region > static_cast<uint8_t>(owmodel::Region::kBody)) {
    throw py::value_error("not a checkpoint: region " + std::to_string(region));
  }
  std::array<uint8_t, OW_SAVE_DATA_SIZE> record;
  std::memcpy(record.data(), data.data(), record.size());
  // One bit carries the alignment, so whatever was not kCentre when saved comes back as kLeft.
  return {owhost::Checkpoint::FromBytes(record), static_cast<owmodel::Region>(region),
          (last & kCentredBit) != 0 ? owmodel::Alignment::kCentre
                                    : owmodel::Alignment::kLeft};
}

}  // namespace

// The cast copies the point, so the Python object does not depend on the caller's storage.
py::object CheckpointObject(const ResumePoint& point) { return py::cast(point); }

void RegisterCheckpoint(py::module_& module) {
  py::class_<ResumePoint>(module, "Checkpoint", R"(
A point where decoding stopped and can resume in a fresh document.

Made by Document.checkpoints() and by the Stop items of events(); resumed
with Document.resume() or events(..., resume=checkpoint). A checkpoint is
21 bytes (bytes(checkpoint): the filter module's 20-byte saved state, then
the region decoding was in, with bit 0x80 set for a centring in force) and
comes back with Checkpoint.from_bytes(), in
this process or another, for the same document bytes.)")
      .def_static("from_bytes", &FromBytes, py::arg("data"),
                  "The checkpoint whose bytes are `data` (21 bytes).")
      .def_property_readonly(
          "offset", [](const ResumePoint& point) { return point.checkpoint.offset(); },
          "The byte offset in the document at which decoding resumes.")
      .def_property_readonly(
          "region",
          [](const ResumePoint& point) {
            return std::string(owmodel::RegionName(point.state.region));
          },
          "The region decoding resumes in: 'header' or 'body'.")
      .def_property_readonly(
          "alignment",
          [](const ResumePoint& point) {
            return std::string(owmodel::AlignmentName(point.state.alignment));
          },
          "The alignment in force where decoding resumes: 'left' or 'center'.")
      .def("__bytes__", &BytesOf)
      .def("to_bytes", &BytesOf, "The checkpoint's 21 bytes.")
      .def("__eq__",
           [](const ResumePoint& point, const py::object& other) -> py::object {
             // NotImplemented lets Python try the other operand and then fall back to identity, so
             // comparing with an unrelated type does not raise here. It is borrowed because the
             // constant is not a new reference.
             if (!py::isinstance<ResumePoint>(other)) {
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             }
             return py::bool_(point == other.cast<const ResumePoint&>());
           })
      .def("__hash__", [](const ResumePoint& point) { return py::hash(BytesOf(point)); })
      .def("__repr__",
           [](const ResumePoint& point) {
             return "owreader.Checkpoint(offset=" +
                    std::to_string(point.checkpoint.offset()) + ", region='" +
                    std::string(owmodel::RegionName(point.state.region)) +
                    "', alignment='" +
                    std::string(owmodel::AlignmentName(point.state.alignment)) + "')";
           })
      .def(py::pickle(
          [](const ResumePoint& point) { return py::make_tuple(BytesOf(point)); },
          [](const py::tuple& state) { return FromBytes(state[0].cast<py::bytes>()); }));
  // Pickle records a class by module and name, so unpickling looks for Checkpoint in the package
  // owreader, not in the native submodule.
  module.attr("Checkpoint").attr("__module__") = "owreader";
}

}  // namespace owreader
