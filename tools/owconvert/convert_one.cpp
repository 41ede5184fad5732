#include "convert_one.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "atomic_output.h"
#include "owhost/convert.h"
#include "owhost/io_objects.h"
#include "owhost/plausibility.h"
#include "owmodel/document_model.h"

namespace owconvert {
namespace {

Outcome Failed(std::string message) {
  return {Outcome::Status::kFailed, std::move(message), {}};
}

std::string OpenError(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case EACCES:
      return "cannot read it: permission denied";
    default:
      return std::string("cannot open it: ") + std::strerror(error);
  }
}

// Reads all of `fd` (standard input, a pipe, a device), since the module
// moves back and forth in the data.
bool ReadAll(int fd, std::vector<uint8_t>& data, std::string& error) {
  uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = std::string("cannot read it: ") + std::strerror(errno);
      return false;
    }
    if (count == 0) return true;
    data.insert(data.end(), chunk, chunk + count);
  }
}

// The document's bytes as the module reads them: a regular file in place,
// anything else copied into memory first.
class Input {
 public:
  // Empty on success, else what is wrong with the input.
  std::string Open(const Job& job) {
    int fd = STDIN_FILENO;
    if (job.input != "-") {
      fd = open(job.input.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return OpenError(errno);
      file_.emplace(fd, true);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0)
      return std::string("cannot read it: ") + std::strerror(errno);
    if (S_ISREG(info.st_mode)) identity_ = {info.st_dev, info.st_ino};
    if (S_ISDIR(info.st_mode))
      return "is a directory (use -r to convert the documents in it)";
    // A regular file is read in place; one that reports no size (as files of
    // /proc do) is read like a pipe, and only then known to be empty.
    if (S_ISREG(info.st_mode) && fd != STDIN_FILENO && info.st_size > 0) {
      size_ = static_cast<uint64_t>(info.st_size);
      return {};
    }
    std::string error;
    if (!ReadAll(fd, bytes_, error)) return error;
    if (bytes_.empty())
      return job.input == "-" ? "no data on standard input" : "empty file";
    memory_.emplace(bytes_.data(), bytes_.size());
    size_ = bytes_.size();
    return {};
  }

  uint64_t size() const { return size_; }

  // Whether `path` names the document itself (also through a link), when
  // the document is a regular file.
  bool IsAt(const std::string& path) const {
    struct stat info {};
    return identity_ && stat(path.c_str(), &info) == 0 &&
           std::pair(info.st_dev, info.st_ino) == *identity_;
  }

  HostIo* io() { return memory_ ? memory_->io() : file_->io(); }

  // The first bytes of the document, for the plausibility checks.
  std::vector<uint8_t> Prefix() const {
    if (memory_) {
      return {bytes_.begin(),
              bytes_.begin() + static_cast<std::ptrdiff_t>(
                                   std::min(bytes_.size(), owhost::kPlausibilityPrefix))};
    }
    std::vector<uint8_t> prefix(owhost::kPlausibilityPrefix);
    const ssize_t count = pread(file_->fd(), prefix.data(), prefix.size(), 0);
    prefix.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return prefix;
  }

 private:
  std::optional<owhost::FileIo> file_;
  std::optional<std::pair<dev_t, ino_t>> identity_;
  uint64_t size_ = 0;
  std::vector<uint8_t> bytes_;
  std::optional<owhost::MemoryIo> memory_;
};

owhost::ConvertOptions KitOptions(const Settings& settings) {
  owhost::ConvertOptions options;
  options.session.read_buffer_kb = settings.buffer_kb;
  options.session.stop = owhost::StopPolicy::Never();
  options.keep_checkpoints = false;
  return options;
}

}  // namespace

Outcome ConvertOne(const owhost::Module& module, const Job& job,
                   const Settings& settings) {
  if (!job.error.empty()) return Failed(job.error);
  try {
    Input input;
    if (std::string error = input.Open(job); !error.empty()) return Failed(error);

    std::unique_ptr<owtool::AtomicOutput> file;
    if (!job.output.empty() && input.IsAt(job.output)) {
      return Failed("the output " + job.output + " would replace the document itself");
    }
    if (!job.output.empty()) {
      std::string error;
      file = owtool::AtomicOutput::Create(job.output, error,
                                          owtool::AtomicOutput::Parents::kCreate);
      if (!file) return Failed(error);
    }
    std::ostream& out = file ? file->stream() : std::cout;

    owrender::RenderOptions render = settings.render;
    if (!job.title.empty()) render.title = job.title;
    const auto renderer = owrender::MakeRenderer(settings.format, render, out);
    const owhost::ConvertReport report =
        owhost::Convert(module, input.io(), renderer->sink(), KitOptions(settings));
    renderer->Finish();

    if (file) {
      if (std::string error = file->Commit(); !error.empty()) return Failed(error);
    } else if (!out.flush()) {
      return Failed("cannot write standard output");
    }
    std::vector<std::string> warnings = owhost::PlausibilityWarnings(input.Prefix());
    if (const owmodel::DocumentFacts* facts = renderer->facts()) {
      if (const auto block = owmodel::UnendedBlock(*facts, report.end_offset)) {
        const std::string name(owmodel::RegionName(*block));
        warnings.push_back(
            "the " + name +
            " block has no block end: the rest of the document was read as " + name);
      }
    }
    if (report.status != owhost::ReadStatus::kComplete) {
      return {Outcome::Status::kEndedEarly,
              "ended early at offset " + std::to_string(report.end_offset) +
                  (input.size() > UINT32_MAX ? " (the filter counts offsets modulo 4 GiB)"
                                             : "") +
                  "; the output holds what was decoded before it",
              std::move(warnings)};
    }
    return {Outcome::Status::kConverted, {}, std::move(warnings)};
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
}

}  // namespace owconvert
