#pragma once
// Byte streams: the common interface the savers, binary readers and table readers use, and an
// in-memory stream.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace ZarnothUtils {

class Stream {
 public:
  virtual ~Stream() = default;
  virtual bool CanRead() const = 0;
  virtual bool CanSeek() const = 0;
  virtual bool CanWrite() const = 0;
  virtual int64_t Length() const = 0;
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t position) = 0;
  // Reads up to buffer.size() bytes; returns how many were read (0 at the end).
  virtual size_t Read(std::span<uint8_t> buffer) = 0;
  virtual void Write(std::span<const uint8_t> bytes) = 0;
  virtual void Flush() {}
  virtual void Dispose() { disposed_ = true; }
  bool IsDisposed() const { return disposed_; }

 protected:
  bool disposed_ = false;
};

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes, bool writable = true);
  MemoryStream(const uint8_t* data, size_t size);

  bool CanRead() const override { return !disposed_; }
  bool CanSeek() const override { return !disposed_; }
  bool CanWrite() const override { return !disposed_ && writable_; }
  int64_t Length() const override;
  int64_t Position() const override;
  void SetPosition(int64_t position) override;
  size_t Read(std::span<uint8_t> buffer) override;
  void Write(std::span<const uint8_t> bytes) override;
  void Dispose() override;

  // Length change keeps the reserved capacity, so a reused stream does not allocate again.
  void SetLength(int64_t length);
  // The bytes 0..Length() (the buffer itself, not a copy).
  const std::vector<uint8_t>& GetBuffer() const { return data_; }
  std::vector<uint8_t> ToArray() const { return data_; }
  // All of size bytes at once, or false (nothing read) when fewer are left or it is closed.
  bool TryReadExactly(void* out, size_t size) {
    if (disposed_ || pos_ > data_.size() || data_.size() - pos_ < size) return false;
    if (size > 0) std::memcpy(out, data_.data() + pos_, size);
    pos_ += size;
    return true;
  }
  // Direct access for single-byte reads on hot paths.
  bool ReadByte(uint8_t& out) {
    if (pos_ >= data_.size()) return false;
    out = data_[pos_++];
    return true;
  }

 private:
  void CheckOpen() const;
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  bool writable_ = true;
};

// Stream copy helpers.
class StreamExt {
 public:
  // Copies in chunks of up to 8192 bytes until a read returns nothing.
  static void CopyTo(Stream& source, Stream& destination);
  // Writes the source's bytes from its position to its end in one write; the source does not move.
  static void CopyTo(const MemoryStream& source, Stream& destination);
  // Grows the destination to its position plus the bytes left in the source, then fills it.
  static void CopyTo(Stream& source, MemoryStream& destination);
};

}  // namespace ZarnothUtils
