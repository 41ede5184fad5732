// One raw deflate stream, made in chunks that worker threads compress at
// once. A chunk's bytes are either appended by the writer (Append), a chunk
// closing when it holds 256 KiB, or written on the worker by a job that the
// writer has given its input (StartJob, SubmitJob): the work of making the
// bytes is then shared out as well. Each chunk is compressed on its own and
// ended by a full flush, so that the outputs joined in the order the chunks
// were made form one stream. (A chunk's first matches cannot reach back
// into the chunk before: that costs well under 1 % of the size.) The bytes
// depend only on the chunks' bytes, never on the number of threads or on
// their timing. The CRC-32 of the whole is combined from the chunks' own.
//
// Threads start only when a stream outgrows one chunk of appended bytes,
// or at the second job: a small part is made on the writer's thread.
// Memory is bounded by the chunks in flight, two per thread.
#ifndef OWRENDER_DOCX_ZIP_CHUNK_DEFLATER_H
#define OWRENDER_DOCX_ZIP_CHUNK_DEFLATER_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "byte_buffer.h"

namespace owrender::zip {

// Where the compressed bytes go, in order.
class CompressedSink {
 public:
  virtual ~CompressedSink() = default;
  virtual void WriteCompressed(std::string_view bytes) = 0;
};

// The work that makes one chunk's bytes from the input the writer gave it.
class ChunkJob {
 public:
  virtual ~ChunkJob() = default;
  // Appends the chunk's bytes to `out`. Runs on worker thread number
  // `worker` (below ChunkDeflater::workers()), one job at a time per worker.
  virtual void Write(ByteBuffer& out, unsigned worker) = 0;
};

struct StreamTotals {
  uint32_t crc = 0;
  uint64_t size = 0;        // bytes written
  uint64_t compressed = 0;  // bytes handed to the sink
};

class ChunkDeflater {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{256} << 10;
  using JobFactory = std::function<std::unique_ptr<ChunkJob>()>;

  // `threads` 0 makes and compresses every chunk on the writer's thread.
  // `jobs` makes a job for each chunk place in flight; none when no job is
  // ever started.
  ChunkDeflater(CompressedSink& sink, unsigned threads, JobFactory jobs = {});
  ~ChunkDeflater();
  ChunkDeflater(const ChunkDeflater&) = delete;
  ChunkDeflater& operator=(const ChunkDeflater&) = delete;

  // How many workers a job may run on: it may keep state for each.
  unsigned workers() const { return thread_count_ > 0 ? thread_count_ : 1; }

  // Starts a stream; the one before must have ended.
  void Begin();
  void Append(std::string_view bytes) {
    appending_->Append(bytes);
    if (appending_->size() >= kChunkSize) [[unlikely]]
      ChunkFull();
  }
  // The job of the next chunk, to be given its input: the bytes appended
  // since the last chunk closed form a chunk of their own before it.
  ChunkJob& StartJob();
  // Hands the job started last to the workers.
  void SubmitJob();
  // Ends the stream: its last chunk is compressed and everything is handed
  // to the sink before this returns.
  StreamTotals End();

 private:
  struct Chunk;
  struct Worker;

  Chunk& ChunkAt(uint64_t number);
  void ChunkFull();
  void Submit(bool last);
  void StartChunk();
  void StartThreads();
  void Make(Worker& worker, unsigned index, Chunk& chunk);
  void WriteOutOldest();
  void Work(unsigned index);

  CompressedSink& sink_;
  const unsigned thread_count_;
  const JobFactory job_factory_;
  std::vector<std::unique_ptr<Chunk>> chunks_;  // a ring, used in order
  std::unique_ptr<Worker> inline_worker_;       // compresses on this thread
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;

  // Chunks are numbered across streams. Before the threads start, every
  // chunk is made and handed on at once in the ring's one place; from then
  // on chunk n is at (n - ring_start_) % size.
  uint64_t ring_start_ = 0;
  uint64_t filling_ = 0;  // the chunk being written
  uint64_t oldest_ = 0;   // the first chunk not yet handed to the sink
  uint64_t jobs_submitted_ = 0;
  ByteBuffer* appending_ = nullptr;  // the bytes of the chunk being written
  StreamTotals totals_;

  // Shared with the workers.
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable chunk_done_;
  uint64_t submitted_ = 0;  // chunks handed to the workers
  uint64_t taken_ = 0;      // chunks a worker has taken
  bool stopping_ = false;
};

}  // namespace owrender::zip

#endif  // OWRENDER_DOCX_ZIP_CHUNK_DEFLATER_H
