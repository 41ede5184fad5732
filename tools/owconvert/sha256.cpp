/*
 * Computes SHA-256 digests with OpenSSL's EVP interface: both entry points get a context from
 * NewContext, feed it a buffer or a file's chunks, and let Finish turn the result into text, with
 * an empty string standing for any failure.
 */
#include "sha256.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace owconvert {
namespace {

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Null when either the allocation or the initialisation fails, so callers have one test to make.
Context NewContext() {
  Context context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
  return context;
}

std::string Finish(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest, &length) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * length);
  // High half first: the byte 0xAF gives "af", and 32 bytes give 64 characters.
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace

std::string Sha256Hex(std::span<const uint8_t> bytes) {
  const Context context = NewContext();
  if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1)
    return {};
  return Finish(context.get());
}

std::string Sha256HexOfFile(int fd, uint64_t size) {
  const Context context = NewContext();
  if (!context) return {};
  std::vector<uint8_t> chunk(std::size_t{1} << 20);
  for (uint64_t offset = 0; offset < size;) {
    const ssize_t count =
        pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(offset));
    // A read broken off by a signal is tried again at the same offset.
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 is the end of the file before `size` was reached.
    if (count <= 0) return {};
    if (EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(count)) !=
        1)
      return {};
    offset += static_cast<uint64_t>(count);
  }
  return Finish(context.get());
}

}  // namespace owconvert
