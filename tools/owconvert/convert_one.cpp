#include "convert_one.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "atomic_output.h"
#include "message_text.h"
#include "owhost/convert.h"
#include "owhost/io_objects.h"
#include "owhost/plausibility.h"
#include "owmodel/document_model.h"
#include "read_all.h"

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
      return "cannot open it: " + owtool::Reason(error);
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
    if (fstat(fd, &info) != 0) return "cannot read it: " + owtool::Reason(errno);
    if (S_ISREG(info.st_mode)) identity_ = {info.st_dev, info.st_ino};
    if (S_ISDIR(info.st_mode))
      return "is a directory (use -r to convert the documents in it)";
    // A regular file is read in place; anything else (standard input, a
    // pipe, a device) is read whole first, since the module moves back and
    // forth in the data. A file that reports no size (as files of /proc do)
    // is read like a pipe, and only then known to be empty.
    if (S_ISREG(info.st_mode) && fd != STDIN_FILENO && info.st_size > 0) {
      size_ = static_cast<uint64_t>(info.st_size);
      return {};
    }
    if (const int error = owtool::ReadAll(fd, bytes_); error != 0) {
      return "cannot read it: " + owtool::Reason(error);
    }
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

// Where the data ended, for the message: the reader's offset, which may lie
// past the end of a short document (the module goes on to where a block
// would start), is held to the document's size. Past 4 GiB the module's
// offsets wrap, and the size says nothing about them.
std::string EndedEarlyMessage(uint32_t end_offset, uint64_t size) {
  if (size > UINT32_MAX) {
    return "ended early at offset " + std::to_string(end_offset) +
           " (the filter counts offsets modulo 4 GiB); the output holds what was decoded "
           "before it";
  }
  return "ended early at offset " + std::to_string(std::min<uint64_t>(end_offset, size)) +
         "; the output holds what was decoded before it";
}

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
      return Failed("the output " + owtool::PrintableName(job.output) +
                    " would replace the document itself");
    }
    if (!job.output.empty()) {
      // --out-dir makes the directories it needs; -o writes into one that
      // exists, as owwrite does.
      std::string error;
      file = owtool::AtomicOutput::Create(job.output, error,
                                          settings.out_dir.empty()
                                              ? owtool::AtomicOutput::Parents::kMustExist
                                              : owtool::AtomicOutput::Parents::kCreate);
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
              EndedEarlyMessage(report.end_offset, input.size()), std::move(warnings)};
    }
    return {Outcome::Status::kConverted, {}, std::move(warnings)};
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
}

}  // namespace owconvert
