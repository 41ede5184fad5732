#include "input_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "archive_reader.h"
#include "files_from.h"
#include "member_path.h"
#include "message_text.h"
#include "owformat/detection.h"
#include "read_all.h"

namespace owconvert {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStdinName = "standard input";

bool IsDocumentName(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".ow";
}

std::string OutputPath(const Settings& settings, const fs::path& relative) {
  if (settings.out_dir.empty()) return settings.output == "-" ? "" : settings.output;
  fs::path output = fs::path(settings.out_dir) / relative;
  output.replace_extension(owrender::FormatExtension(settings.format));
  return output.string();
}

Job MakeJob(const Settings& settings, const std::string& input,
            const fs::path& relative) {
  Job job;
  job.input = input;
  job.name = input == "-" ? kStdinName : input;
  job.output = OutputPath(settings, relative);
  if (!settings.out_dir.empty())
    job.archive_dir = (fs::path(settings.out_dir) / relative).string();
  if (input != "-") job.title = relative.stem().string();
  return job;
}

// A directory operand that yields no document.
Job FailedDirectory(const std::string& input, std::string error) {
  Job job;
  job.input = input;
  job.name = input;
  job.error = std::move(error);
  job.is_document = false;
  return job;
}

// A file found below a directory operand, or a directory below it that
// could not be read (with why).
struct Found {
  fs::path relative;
  std::string error;
  bool operator<(const Found& other) const { return relative < other.relative; }
};

// Adds the regular files below `directory` to `found`, following symbolic
// links to files but not to directories; a directory that cannot be read
// is added with the reason, and the others are still read.
void Collect(const fs::path& root, const fs::path& directory, std::vector<Found>& found) {
  std::error_code error;
  fs::directory_iterator it(directory, error), end;
  for (; !error && it != end; it.increment(error)) {
    std::error_code type_error;
    if (!it->is_symlink(type_error) && it->is_directory(type_error)) {
      Collect(root, it->path(), found);
    } else if (it->is_regular_file(type_error)) {
      found.push_back({it->path().lexically_relative(root), {}});
    }
  }
  if (error) {
    found.push_back({directory.lexically_relative(root),
                     "cannot read the directory: " + owtool::Reason(error.value())});
  }
}

// The regular files below `directory`, sorted by their relative path, with
// their outputs below `base`.
void AddDirectory(const Settings& settings, const std::string& directory,
                  const fs::path& base, std::vector<Job>& jobs) {
  std::vector<Found> found;
  Collect(directory, directory, found);
  if (found.size() == 1 && found.front().relative == ".") {
    jobs.push_back(FailedDirectory(directory, std::move(found.front().error)));
    return;
  }
  if (found.empty()) {
    jobs.push_back(FailedDirectory(directory, "directory holds no files"));
    return;
  }
  std::sort(found.begin(), found.end());
  for (Found& file : found) {
    Job job = MakeJob(settings, (fs::path(directory) / file.relative).string(),
                      base / file.relative);
    job.named = false;
    job.document_name = IsDocumentName(file.relative);
    if (!file.error.empty()) {
      // An unreadable folder below the operand fails alone.
      job.output.clear();
      job.error = std::move(file.error);
    }
    jobs.push_back(std::move(job));
  }
}

// Whether the input writes its output when converted: not when it is an
// archive (its members go below a folder of its own name), is empty or
// cannot be read, nor when it is no document and --strict skips it or it
// was found in a directory under another name than a document's.
bool WritesItsOutput(const Settings& settings, const Job& job) {
  // A pipe or a device is read only once, when it is converted.
  struct stat named {};
  if (job.input == "-" ||
      (stat(job.input.c_str(), &named) == 0 && !S_ISREG(named.st_mode)))
    return true;
  const int fd = open(job.input.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool writes = true;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = static_cast<uint64_t>(info.st_size);
    std::vector<uint8_t> prefix(
        static_cast<std::size_t>(std::min(size, owformat::kDetectionPrefix)));
    ArchiveBytes whole;
    whole.fd = fd;
    whole.size = size;
    const bool judged = job.document_name || settings.strict;
    writes = size > 0 && owtool::ReadFromStart(fd, prefix) == 0 && judged &&
             (owformat::DetectDocument(prefix, size).is_document ||
              (!settings.strict && !IsArchive(prefix, whole)));
  }
  close(fd);
  return writes;
}

// Two documents must not write the same output file: the later one is
// refused. The inputs named as documents (operands, listed names, files
// ending in .ow) claim their outputs first, in order, and the other files
// a directory holds only what is left: a file beside a document of the
// same name ("letter.bak" beside "letter.ow"), converted only under
// --strict and only if it is one, takes nothing from it. A holder that
// proves to write nothing of that name (an archive: x.zip beside x.ow)
// passes the output on. (That no output replaces its own document is
// checked by each job, on the file it opened.)
void RejectClashingOutputs(const Settings& settings, std::vector<Job>& jobs) {
  std::map<std::string, std::size_t> writer_of;
  // Whether a holder whose output another input wants writes it: found
  // out only then, since it means reading the file.
  std::map<std::size_t, bool> writes;
  for (const bool first : {true, false}) {
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      Job& job = jobs[k];
      if (!job.error.empty() || job.output.empty() ||
          (job.named || job.document_name) != first) {
        continue;
      }
      const auto [it, fresh] =
          writer_of.emplace(fs::path(job.output).lexically_normal(), k);
      if (fresh) continue;
      const Job& holder = jobs[it->second];
      if (fs::path(holder.input).lexically_normal() ==
          fs::path(job.input).lexically_normal()) {
        job.repeated = true;
        continue;
      }
      const auto [known, unseen] = writes.emplace(it->second, false);
      if (unseen) known->second = WritesItsOutput(settings, holder);
      if (known->second) {
        job.output_taken_by = holder.name;
      } else {
        it->second = k;
      }
    }
  }
}

// Adds one input. Its output keeps `base` below --out-dir (an operand's
// name, a listed name's whole path); a directory's documents keep their
// paths below `directory_base`.
bool AddInput(const Settings& settings, const std::string& input, const fs::path& base,
              const fs::path& directory_base, InputList& list) {
  std::error_code error;
  if (input != "-" && fs::is_directory(input, error)) {
    if (!settings.recursive) {
      list.jobs.push_back(FailedDirectory(
          input, "is a directory (use -r to convert the documents in it)"));
    } else if (settings.out_dir.empty() && !settings.detect) {
      list.usage_error = "converting a directory needs --out-dir";
      return false;
    } else {
      AddDirectory(settings, input, directory_base, list.jobs);
    }
    return true;
  }
  list.jobs.push_back(MakeJob(settings, input, base));
  return true;
}

}  // namespace

InputList ListInputs(const Settings& settings) {
  InputList list;
  for (const std::string& input : settings.inputs) {
    const fs::path base = input == "-" ? fs::path("stdin") : fs::path(input).filename();
    if (!AddInput(settings, input, base, fs::path(), list)) return list;
  }
  if (!settings.files_from.empty()) {
    std::vector<std::string> names;
    if (std::string error =
            ReadNameList(settings.files_from, settings.null_separated, names);
        !error.empty()) {
      list.usage_error = std::move(error);
      return list;
    }
    for (const std::string& name : names) {
      // --detect writes no output, and so needs no place for one.
      if (settings.detect) {
        if (!AddInput(settings, name, fs::path(), fs::path(), list)) return list;
        continue;
      }
      // A listed name keeps its whole path below --out-dir (less leading
      // slashes), so a list of a tree gives the tree; one that cannot is
      // refused alone.
      const std::size_t start = std::min(name.find_first_not_of('/'), name.size());
      const MemberPath place = CleanMemberPath(std::string_view(name).substr(start));
      if (!place.refusal.empty() || place.relative.empty()) {
        Job job = MakeJob(settings, name, fs::path());
        job.error = start < name.size() && !place.refusal.empty()
                        ? "a listed name with '..' has no place below --out-dir"
                        : "a listed name that is no file's path (as '.' or '/') has no "
                          "place below --out-dir";
        list.jobs.push_back(std::move(job));
        continue;
      }
      if (!AddInput(settings, name, place.relative, place.relative, list)) return list;
    }
  }
  RejectClashingOutputs(settings, list.jobs);
  return list;
}

}  // namespace owconvert
