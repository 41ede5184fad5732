#include "input_list.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "message_text.h"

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

// The *.ow documents below `directory`, sorted by their relative path.
void AddDirectory(const Settings& settings, const std::string& directory,
                  std::vector<Job>& jobs) {
  std::vector<fs::path> found;
  std::error_code error;
  fs::recursive_directory_iterator it(directory, error), end;
  for (; !error && it != end; it.increment(error)) {
    std::error_code type_error;
    if (it->is_regular_file(type_error) && IsDocumentName(it->path())) {
      found.push_back(it->path().lexically_relative(directory));
    }
  }
  if (error) {
    jobs.push_back(FailedDirectory(
        directory, "cannot read the directory: " + owtool::Reason(error.value())));
    return;
  }
  if (found.empty()) {
    jobs.push_back(FailedDirectory(directory, "directory holds no .ow documents"));
    return;
  }
  std::sort(found.begin(), found.end());
  for (const fs::path& relative : found) {
    jobs.push_back(
        MakeJob(settings, (fs::path(directory) / relative).string(), relative));
  }
}

// Two documents must not write the same output file. (That no output
// replaces its own document is checked by each job, on the file it opened.)
void RejectClashingOutputs(std::vector<Job>& jobs) {
  std::map<std::string, std::string> writer_of;
  for (Job& job : jobs) {
    if (!job.error.empty() || job.output.empty()) continue;
    const auto [it, fresh] =
        writer_of.emplace(fs::path(job.output).lexically_normal(), job.name);
    if (!fresh) {
      job.error = "its output " + owtool::PrintableName(job.output) +
                  " is already that of " + owtool::PrintableName(it->second);
    }
  }
}

}  // namespace

InputList ListInputs(const Settings& settings) {
  InputList list;
  for (const std::string& input : settings.inputs) {
    std::error_code error;
    if (input != "-" && fs::is_directory(input, error)) {
      if (!settings.recursive) {
        list.jobs.push_back(FailedDirectory(
            input, "is a directory (use -r to convert the documents in it)"));
      } else if (settings.out_dir.empty()) {
        list.usage_error = "converting a directory needs --out-dir";
        return list;
      } else {
        AddDirectory(settings, input, list.jobs);
      }
      continue;
    }
    list.jobs.push_back(MakeJob(
        settings, input, input == "-" ? fs::path("stdin") : fs::path(input).filename()));
  }
  RejectClashingOutputs(list.jobs);
  return list;
}

}  // namespace owconvert
