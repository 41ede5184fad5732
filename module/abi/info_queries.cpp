// Module information: fixed answers by query number.
#include <cstring>

#include "abi/export.h"
#include "owfilter/exports.h"
#include "owfilter/save_data.h"
#include "support/byte_order.h"

namespace {

// __DATE__ is "Mmm dd yyyy" (day padded with a space) and __TIME__ is
// "hh:mm:ss": exactly the forms hosts expect.
constexpr char kBuildDate[] = __DATE__;
constexpr char kBuildTime[] = __TIME__;
// Both sizes count the closing zero byte, 11 + 1 and 8 + 1, and the zero is copied out with the
// text.
static_assert(sizeof kBuildDate == 12 && sizeof kBuildTime == 9);

constexpr uint32_t kMagic = 0x12345678;

}  // namespace

// Returns 1 when the query was answered, and 0 for a null buffer or an unknown query, with nothing
// written. The buffer must fit the chosen answer: two or four bytes for numbers, 12 for the build
// date and 9 for the time.
OW_EXPORT int32_t VwGetInfo(void* answer_out, uint16_t query) {
  auto* out = static_cast<unsigned char*>(answer_out);
  if (out == nullptr) return 0;
  switch (query) {
    case OW_INFO_SAVE_DATA_SIZE:
      owfilter::StoreLe16(out, OW_SAVE_DATA_SIZE);
      break;
    case OW_INFO_DOC_STATE_SIZE:
      owfilter::StoreLe16(out, OW_DOC_STATE_SIZE);
      break;
    case 4:
      owfilter::StoreLe16(out, 400);
      break;
    case 5:
      owfilter::StoreLe16(out, 440);
      break;
    case 6:
      owfilter::StoreLe16(out, 1);
      break;
    case OW_INFO_FILE_TYPE_ID:
      owfilter::StoreLe16(out, OW_FILE_TYPE_ID);
      break;
    case OW_INFO_BUILD_DATE:
      std::memcpy(out, kBuildDate, sizeof kBuildDate);
      break;
    case OW_INFO_BUILD_TIME:
      std::memcpy(out, kBuildTime, sizeof kBuildTime);
      break;
    // These answer with a zero and still return 1, which tells them apart from an unknown query.
    case 3:
    case 10:
    case 11:
      owfilter::StoreLe16(out, 0);
      break;
    case OW_INFO_MAGIC:
      owfilter::StoreLe32(out, kMagic);
      break;
    case OW_INFO_LAST:
      owfilter::StoreLe32(out, 0);
      break;
    default:
      return 0;
  }
  return 1;
}
