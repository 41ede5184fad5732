// isSupported and parse: the stream's start judged by the detection score,
// the document decoded by the filter module through the host kit into the
// document model, and the model's paragraphs driven into the interface.
#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "libofficewriter/OWDocument.h"
#include "owformat/detection.h"
#include "owhost/convert.h"
#include "owhost/module.h"
#include "owmodel/document_model.h"
#include "stream_io.h"
#include "text_interface_driver.h"

namespace libofficewriter {
namespace {

// Documents of the writer's smallest size score 73 and more; one cut after
// its ruler block scores 40.
constexpr int kExcellentScore = 70;
constexpr uint32_t kReadBufferKb = 64;

// The module, loaded once for the process; null when it cannot be loaded
// (a later call tries again).
const owhost::Module* SharedModule() {
  try {
    static const owhost::Module module;
    return &module;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The verdict on the stream's first bytes. Leaves the stream at its start.
owformat::Detection Detect(librevenge::RVNGInputStream& input) {
  const int64_t size = StreamSize(input);
  std::vector<uint8_t> prefix;
  prefix.reserve(owformat::kDetectionPrefix);
  while (prefix.size() < owformat::kDetectionPrefix) {
    unsigned long read = 0;
    const unsigned char* bytes =
        input.read(owformat::kDetectionPrefix - prefix.size(), read);
    if (bytes == nullptr || read == 0) break;
    prefix.insert(prefix.end(), bytes,
                  bytes + std::min<unsigned long>(
                              read, owformat::kDetectionPrefix - prefix.size()));
  }
  input.seek(0, librevenge::RVNG_SEEK_SET);
  // A stream that cannot tell its size ends where its reading ended, or
  // goes on past a whole prefix.
  uint64_t file_size = size >= 0 ? static_cast<uint64_t>(size) : prefix.size();
  if (size < 0 && prefix.size() == owformat::kDetectionPrefix) ++file_size;
  return owformat::DetectDocument(prefix, std::max<uint64_t>(file_size, prefix.size()));
}

OWDocument::Confidence ConfidenceOf(const owformat::Detection& detection) {
  if (!detection.is_document) return OWDocument::CONFIDENCE_NONE;
  return detection.score >= kExcellentScore ? OWDocument::CONFIDENCE_EXCELLENT
                                            : OWDocument::CONFIDENCE_WEAK;
}

}  // namespace

bool OWDocument::isSupported(librevenge::RVNGInputStream* input, Confidence* confidence) {
  Confidence answer = CONFIDENCE_NONE;
  if (input != nullptr) {
    try {
      answer = ConfidenceOf(Detect(*input));
    } catch (const std::exception&) {
      answer = CONFIDENCE_NONE;
    }
  }
  if (confidence != nullptr) *confidence = answer;
  return answer != CONFIDENCE_NONE;
}

OWDocument::Result OWDocument::parse(librevenge::RVNGInputStream* input,
                                     librevenge::RVNGTextInterface* document,
                                     PageSize page, const char* encoding) {
  if (input == nullptr || document == nullptr) return RESULT_FILE_ACCESS_ERROR;
  owmodel::ModelOptions options;
  if (encoding != nullptr) {
    const std::optional<owcodepage::Encoding> parsed =
        owcodepage::ParseEncoding(encoding);
    if (!parsed) return RESULT_UNSUPPORTED_ENCODING;
    options.encoding = *parsed;
  }
  try {
    if (!Detect(*input).is_document) return RESULT_UNSUPPORTED_FORMAT;
    const owhost::Module* module = SharedModule();
    if (module == nullptr) return RESULT_MODULE_ERROR;

    TextInterfaceDriver driver(
        *document, page == PAGE_A4 ? owrender::kA4Page : owrender::kLetterPage);
    owmodel::DocumentModel model(driver, options);
    StreamIo io(*input);
    owhost::ConvertOptions convert;
    convert.session.read_buffer_kb = kReadBufferKb;
    convert.keep_checkpoints = false;
    const owhost::ConvertReport report =
        owhost::Convert(*module, io.io(), model, convert);
    model.Finish();
    input->seek(0, librevenge::RVNG_SEEK_SET);
    driver.Rethrow();
    return report.status == owhost::ReadStatus::kComplete ? RESULT_OK
                                                          : RESULT_ENDED_EARLY;
  } catch (...) {
    return RESULT_UNKNOWN_ERROR;
  }
}

}  // namespace libofficewriter
