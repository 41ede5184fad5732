#include "chunk_deflater.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

namespace owrender::zip {

struct ChunkDeflater::Chunk {
  ByteBuffer bytes;
  std::unique_ptr<ChunkJob> job;  // made the first time this place holds one
  bool by_job = false;            // the job writes the bytes
  bool last = false;              // of its stream: finished, not flushed
  bool done = false;              // made and compressed
  std::vector<char> output;
  std::size_t produced = 0;  // bytes of output in use
  uint32_t crc = 0;
};

// Compresses one chunk at a time, in one call: ISA-L's stateless deflate at
// its level 0, several times faster than zlib's fastest level on this XML
// at a ratio about a fifth worse. Its levels 1 and 2 find other matches
// from one process to the next (they depend on where the buffers lie in
// memory), which would break the promise of the same bytes for the same
// document. A chunk that is not its stream's last ends byte-aligned by a
// full flush.
struct ChunkDeflater::Worker {
  void Compress(Chunk& chunk) {
    const std::string_view bytes = chunk.bytes.view();
    // Output larger than the input is written as stored blocks.
    std::size_t room = bytes.size() + bytes.size() / 16 + 1024;
    for (;;) {
      if (chunk.output.size() < room) chunk.output.resize(room);
      // Zeroed first: the initialisation leaves fields the compression
      // reads (hist_bits, the window), and their garbage would change the
      // bytes from one run to the next.
      isal_zstream stream{};
      isal_deflate_stateless_init(&stream);
      stream.level = 0;
      stream.flush = chunk.last ? NO_FLUSH : FULL_FLUSH;
      stream.end_of_stream = chunk.last ? 1 : 0;
      stream.next_in = reinterpret_cast<uint8_t*>(chunk.bytes.data());
      stream.avail_in = static_cast<uint32_t>(bytes.size());
      stream.next_out = reinterpret_cast<uint8_t*>(chunk.output.data());
      stream.avail_out = static_cast<uint32_t>(chunk.output.size());
      if (isal_deflate_stateless(&stream) == COMP_OK) {
        chunk.produced = chunk.output.size() - stream.avail_out;
        break;
      }
      room *= 2;
    }
    chunk.crc =
        crc32_gzip_refl(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

ChunkDeflater::ChunkDeflater(CompressedSink& sink, unsigned threads, JobFactory jobs)
    : sink_(sink), thread_count_(threads), job_factory_(std::move(jobs)) {
  chunks_.push_back(std::make_unique<Chunk>());
  inline_worker_ = std::make_unique<Worker>();
}

ChunkDeflater::~ChunkDeflater() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ChunkDeflater::Begin() {
  totals_ = {};
  StartChunk();
}

ChunkJob& ChunkDeflater::StartJob() {
  if (appending_->size() > 0) {
    Submit(false);
    StartChunk();
  }
  Chunk& chunk = ChunkAt(filling_);
  if (!chunk.job) chunk.job = job_factory_();
  return *chunk.job;
}

void ChunkDeflater::SubmitJob() {
  ChunkAt(filling_).by_job = true;
  if (threads_.empty() && thread_count_ > 0 && jobs_submitted_ > 0) StartThreads();
  ++jobs_submitted_;
  Submit(false);
  StartChunk();
}

void ChunkDeflater::ChunkFull() {
  if (threads_.empty() && thread_count_ > 0) StartThreads();
  Submit(false);
  StartChunk();
}

StreamTotals ChunkDeflater::End() {
  Submit(true);
  while (oldest_ < filling_) WriteOutOldest();
  return totals_;
}

ChunkDeflater::Chunk& ChunkDeflater::ChunkAt(uint64_t number) {
  return *chunks_[(number - ring_start_) % chunks_.size()];
}

void ChunkDeflater::StartChunk() {
  while (oldest_ + chunks_.size() <= filling_) WriteOutOldest();
  Chunk& chunk = ChunkAt(filling_);
  chunk.by_job = false;
  chunk.bytes.Clear();
  appending_ = &chunk.bytes;
}

void ChunkDeflater::Submit(bool last) {
  Chunk& chunk = ChunkAt(filling_);
  chunk.last = last;
  chunk.done = false;
  ++filling_;
  if (threads_.empty()) {
    Make(*inline_worker_, 0, chunk);
    chunk.done = true;
    WriteOutOldest();
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    ++submitted_;
  }
  work_ready_.notify_one();
}

// The chunk being written moves to the ring's first place; the ring grows
// to two chunks per thread.
void ChunkDeflater::StartThreads() {
  ring_start_ = filling_;
  while (chunks_.size() < 2 * std::size_t{thread_count_})
    chunks_.push_back(std::make_unique<Chunk>());
  submitted_ = filling_;
  taken_ = filling_;
  for (unsigned i = 0; i < thread_count_; ++i)
    workers_.push_back(std::make_unique<Worker>());
  for (unsigned i = 0; i < thread_count_; ++i)
    threads_.emplace_back([this, i] { Work(i); });
}

void ChunkDeflater::Make(Worker& worker, unsigned index, Chunk& chunk) {
  if (chunk.by_job) {
    chunk.bytes.Clear();
    chunk.job->Write(chunk.bytes, index);
  }
  worker.Compress(chunk);
}

void ChunkDeflater::WriteOutOldest() {
  Chunk& chunk = ChunkAt(oldest_);
  if (!threads_.empty()) {
    std::unique_lock lock(mutex_);
    chunk_done_.wait(lock, [&] { return chunk.done; });
  }
  sink_.WriteCompressed(std::string_view(chunk.output.data(), chunk.produced));
  totals_.size += chunk.bytes.size();
  totals_.compressed += chunk.produced;
  totals_.crc = static_cast<uint32_t>(
      crc32_combine(totals_.crc, chunk.crc, static_cast<z_off_t>(chunk.bytes.size())));
  ++oldest_;
}

void ChunkDeflater::Work(unsigned index) {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [&] { return stopping_ || taken_ < submitted_; });
    if (taken_ == submitted_) return;
    Chunk& chunk = ChunkAt(taken_++);
    lock.unlock();
    Make(*workers_[index], index, chunk);
    lock.lock();
    chunk.done = true;
    chunk_done_.notify_one();
  }
}

}  // namespace owrender::zip
