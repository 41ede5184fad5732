/*
 * Builds a zip archive in memory through libzip and then copies it to the output stream.
 * WritePackage opens a growable in-memory source as an archive, queues the mimetype and the parts,
 * and closes the archive, which is when libzip compresses the data and fills the source. Only then
 * is the source read back in chunks. Failures are thrown as std::runtime_error carrying libzip's
 * text, and the two deleters release what is still held.
 */
#include "odf_package.h"

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace owrender {
namespace {

constexpr zip_uint32_t kFastestLevel = 1;
// 1980-01-01 00:00:00 in MS-DOS form: day 1 of month 1 of year 0 from 1980.
constexpr zip_uint16_t kDosTime = 0;
// The month sits above the five day bits and the year above both, so this is 32 + 1 = 33 with the
// year bits zero.
constexpr zip_uint16_t kDosDate = (1 << 5) | 1;

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

[[noreturn]] void Fail(const char* what, const char* why) {
  throw std::runtime_error(std::string("cannot write the ODF package: ") + what + ": " +
                           why);
}

[[noreturn]] void Fail(const char* what, zip_error_t& error) {
  // The text is copied first because zip_error_fini may free the string that zip_error_strerror
  // returned.
  const std::string why = zip_error_strerror(&error);
  zip_error_fini(&error);
  Fail(what, why.c_str());
}

void AddMember(zip_t* archive, std::string_view path, std::string_view bytes,
               zip_int32_t method, zip_uint32_t level = 0) {
  // The final 0 leaves the bytes with the caller: libzip neither copies nor frees them and reads
  // them in zip_close, so they must stay alive and unchanged until then.
  zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  if (source == nullptr) Fail("a member's data", zip_strerror(archive));
  const std::string name(path);
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  // Only a successful zip_file_add takes over the source, so it is freed here on failure and must
  // not be freed after this point.
  if (index < 0) {
    zip_source_free(source);
    Fail(name.c_str(), zip_strerror(archive));
  }
  const auto entry = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(archive, entry, method, level) != 0 ||
      zip_file_set_dostime(archive, entry, kDosTime, kDosDate, 0) != 0) {
    Fail(name.c_str(), zip_strerror(archive));
  }
}

// Copies the archive libzip wrote into `source` to `out`.
void CopyOut(zip_source_t* source, std::ostream& out) {
  if (zip_source_open(source) != 0)
    Fail("the archive", zip_error_strerror(zip_source_error(source)));
  std::vector<char> chunk(std::size_t{64} << 10);
  zip_int64_t read;
  while ((read = zip_source_read(source, chunk.data(), chunk.size())) > 0) {
    out.write(chunk.data(), static_cast<std::streamsize>(read));
  }
  zip_source_close(source);
  // The loop ends on 0 at the end of the data and on a negative count after a read error; this
  // tells the two apart.
  if (read < 0) Fail("the archive", zip_error_strerror(zip_source_error(source)));
}

}  // namespace

void WritePackage(std::ostream& out, std::string_view media_type,
                  std::span<const PackagePart> parts) {
  zip_error_t error;
  zip_error_init(&error);
  Source written(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!written) Fail("a buffer", error);
  // A failed open leaves the source with `written`. A successful one takes over its only
  // reference, which is why another is added below.
  Archive archive(zip_open_from_source(written.get(), ZIP_TRUNCATE, &error));
  if (!archive) Fail("the archive", error);
  // The archive holds a reference to the buffer, and so does `written`.
  zip_source_keep(written.get());

  AddMember(archive.get(), "mimetype", media_type, ZIP_CM_STORE);
  for (const PackagePart& part : parts) {
    AddMember(archive.get(), part.path, part.bytes, ZIP_CM_DEFLATE, kFastestLevel);
  }
  // A failed zip_close leaves the archive allocated, so its error text can still be read and
  // ArchiveDiscard frees it as the exception unwinds.
  if (zip_close(archive.get()) != 0) Fail("the archive", zip_strerror(archive.get()));
  static_cast<void>(archive.release());  // zip_close freed it
  CopyOut(written.get(), out);
}

}  // namespace owrender
