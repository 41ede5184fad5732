// How often the document detection is right: counts of the files it takes
// for documents among random bytes, among the files of directory trees, and
// among generated documents whole and cut.
//
//   ow_detection_survey random [COUNT]   random files, 1 KiB to 1 MiB
//   ow_detection_survey tree DIR...      regular files of 1 KiB to 10 MiB
//   ow_detection_survey documents        every kind, many sizes and seeds, cut too
//   ow_detection_survey files DOC...     documents made elsewhere, whole and cut
//
// Prints every other file taken for a document and every document refused,
// then one summary per set with the refusals by reason. Exits 1 when a
// document is refused.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "documents.h"
#include "owformat/detection.h"
#include "owwrite/generator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kMinTreeFile = 1 << 10;
constexpr uint64_t kMaxTreeFile = 10 << 20;

// Tallies of one set, with the refusals by reason (the reason up to its
// first colon, so that figures in it do not split the tally).
class Tally {
 public:
  explicit Tally(std::string name) : name_(std::move(name)) {}

  const owformat::Detection& Judge(std::span<const uint8_t> prefix, uint64_t size) {
    const auto start = Clock::now();
    last_ = owformat::DetectDocument(prefix, size);
    elapsed_ += Clock::now() - start;
    ++files_;
    if (last_.is_document) {
      ++documents_;
    } else {
      ++reasons_[last_.reason.substr(0, last_.reason.find(':'))];
    }
    return last_;
  }

  uint64_t documents() const { return documents_; }
  uint64_t files() const { return files_; }

  void Print() const {
    const double seconds = std::chrono::duration<double>(elapsed_).count();
    std::printf("%s: %llu files, %llu taken for documents, %llu refused", name_.c_str(),
                static_cast<unsigned long long>(files_),
                static_cast<unsigned long long>(documents_),
                static_cast<unsigned long long>(files_ - documents_));
    if (files_ > 0) {
      std::printf(", %.2f us a file", seconds * 1e6 / static_cast<double>(files_));
    }
    std::printf("\n");
    for (const auto& [reason, count] : reasons_) {
      std::printf("  %8llu  %s\n", static_cast<unsigned long long>(count),
                  reason.c_str());
    }
  }

 private:
  std::string name_;
  owformat::Detection last_;
  Clock::duration elapsed_{};
  uint64_t files_ = 0;
  uint64_t documents_ = 0;
  std::map<std::string, uint64_t> reasons_;
};

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Sizes spread evenly on a log scale from 1 KiB to 1 MiB; only the prefix
// the detection reads is made.
int SurveyRandom(uint64_t count) {
  std::mt19937_64 random(20240611);
  Tally tally("random bytes");
  std::vector<uint8_t> bytes(owformat::kDetectionPrefix);
  for (uint64_t i = 0; i < count; ++i) {
    const double unit =
        static_cast<double>(random() >> 11) / static_cast<double>(1ull << 53);
    const auto size = static_cast<uint64_t>(1024.0 * std::pow(1024.0, unit));
    const std::size_t made = std::min<uint64_t>(size, bytes.size());
    for (std::size_t at = 0; at < made; at += 8) {
      const uint64_t word = random();
      std::memcpy(bytes.data() + at, &word, std::min<std::size_t>(8, made - at));
    }
    const owformat::Detection& result = tally.Judge({bytes.data(), made}, size);
    if (result.is_document) {
      std::printf("taken (score %d): random file %llu, %llu bytes\n", result.score,
                  static_cast<unsigned long long>(i),
                  static_cast<unsigned long long>(size));
    }
  }
  tally.Print();
  return 0;
}

bool ReadPrefix(const fs::path& path, std::vector<uint8_t>& prefix) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::size_t got = 0;
  while (got < prefix.size()) {
    const ssize_t count = read(fd, prefix.data() + got, prefix.size() - got);
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  close(fd);
  prefix.resize(got);
  return true;
}

int SurveyTrees(const std::vector<std::string>& roots) {
  Tally tally("files of 1 KiB to 10 MiB");
  std::vector<uint8_t> prefix;
  for (const std::string& root : roots) {
    std::error_code error;
    fs::recursive_directory_iterator it(
        root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      std::error_code stat_error;
      if (!it->is_regular_file(stat_error) || it->is_symlink(stat_error)) continue;
      const uint64_t size = it->file_size(stat_error);
      if (stat_error || size < kMinTreeFile || size > kMaxTreeFile) continue;
      prefix.resize(owformat::kDetectionPrefix);
      if (!ReadPrefix(it->path(), prefix)) continue;
      const owformat::Detection& result = tally.Judge(prefix, size);
      if (result.is_document) {
        std::printf("taken (score %d): %s\n", result.score, it->path().c_str());
      }
    }
  }
  tally.Print();
  return 0;
}

// Where documents are cut: every offset through the header and footer
// blocks and into the body, then ever wider steps.
std::vector<std::size_t> CutPoints(std::size_t size) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = 1; at < size && at <= 2048; ++at) cuts.push_back(at);
  for (std::size_t at = 2048 + 37; at < size; at += at / 8) cuts.push_back(at);
  return cuts;
}

// Documents judged whole and, if asked, cut at every CutPoints offset;
// prints each refusal.
class DocumentSurvey {
 public:
  explicit DocumentSurvey(const std::string& name) : whole_(name), cut_(name + ", cut") {}

  void Judge(const std::string& name, std::string_view doc, bool with_cuts) {
    const std::span<const uint8_t> bytes = AsBytes(doc);
    const std::span<const uint8_t> prefix =
        bytes.first(std::min(bytes.size(), owformat::kDetectionPrefix));
    if (const owformat::Detection& result = whole_.Judge(prefix, bytes.size());
        !result.is_document) {
      std::printf("refused: %s: %s\n", name.c_str(), result.reason.c_str());
    }
    if (!with_cuts) return;
    for (const std::size_t at : CutPoints(doc.size())) {
      const owformat::Detection& result =
          cut_.Judge(bytes.first(std::min(at, owformat::kDetectionPrefix)), at);
      if (!result.is_document) {
        std::printf("refused: %s cut at %zu: %s\n", name.c_str(), at,
                    result.reason.c_str());
      }
    }
  }

  // 0 when every document passed, whole and cut.
  int Print() const {
    whole_.Print();
    cut_.Print();
    return whole_.documents() == whole_.files() && cut_.documents() == cut_.files() ? 0
                                                                                    : 1;
  }

 private:
  Tally whole_;
  Tally cut_;
};

int SurveyGeneratedDocuments() {
  DocumentSurvey survey("generated documents");
  const std::size_t sizes[] = {
      owwrite::kMinGeneratedSize, 1600, 2000, 2500, 4096, 10000, 65536, 100000, 1 << 20};
  for (const owbench::NamedKind& kind : owbench::DocumentKinds()) {
    for (const std::size_t size : sizes) {
      for (uint64_t seed = 1; seed <= 10; ++seed) {
        const std::string doc =
            owwrite::GenerateDocument({.kind = kind.kind, .size = size, .seed = seed});
        survey.Judge(std::string(kind.name) + ", " + std::to_string(size) +
                         " bytes, seed " + std::to_string(seed),
                     doc, seed <= 2);
      }
    }
  }
  return survey.Print();
}

// Documents made elsewhere (by another generator, say), whole and cut.
int SurveyDocumentFiles(const std::vector<std::string>& paths) {
  DocumentSurvey survey("documents named");
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream doc;
    doc << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "ow_detection_survey: cannot read %s\n", path.c_str());
      return 2;
    }
    survey.Judge(path, doc.view(), true);
  }
  return survey.Print();
}

int Usage() {
  std::fprintf(stderr,
               "usage: ow_detection_survey random [COUNT]\n"
               "       ow_detection_survey tree DIR...\n"
               "       ow_detection_survey documents\n"
               "       ow_detection_survey files DOCUMENT...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view mode = argv[1];
  if (mode == "random" && argc <= 3) {
    return SurveyRandom(argc == 3 ? std::stoull(argv[2]) : 10000);
  }
  if (mode == "tree" && argc >= 3) return SurveyTrees({argv + 2, argv + argc});
  if (mode == "documents" && argc == 2) return SurveyGeneratedDocuments();
  if (mode == "files" && argc >= 3) return SurveyDocumentFiles({argv + 2, argv + argc});
  return Usage();
}
