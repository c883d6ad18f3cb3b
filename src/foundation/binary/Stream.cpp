/*
 * Keeps a byte stream in a vector with one position that reads and writes share and advance, and
 * copies bytes between streams. The position may be set past the end: reads there return 0, while
 * a write grows the vector to reach it. Once disposed, the calls that go through CheckOpen throw.
 * The copy helpers start at the source's current position, so a caller who wants the whole source
 * must rewind it first.
 */
#include "foundation/binary/Stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/util/Errors.h"

namespace ZarnothUtils {

MemoryStream::MemoryStream(std::vector<uint8_t> bytes, bool writable) : data_(std::move(bytes)), writable_(writable) {}

MemoryStream::MemoryStream(const uint8_t* data, size_t size) : data_(data, data + size), writable_(false) {}

void MemoryStream::CheckOpen() const {
  if (disposed_) throw ObjectDisposedError("MemoryStream", "Cannot access a closed Stream.");
}

int64_t MemoryStream::Length() const {
  CheckOpen();
  return static_cast<int64_t>(data_.size());
}

int64_t MemoryStream::Position() const {
  CheckOpen();
  return static_cast<int64_t>(pos_);
}

void MemoryStream::SetPosition(int64_t position) {
  CheckOpen();
  if (position < 0) throw OutOfRangeError("Position must be non-negative.");
  pos_ = static_cast<size_t>(position);
}

size_t MemoryStream::Read(std::span<uint8_t> buffer) {
  CheckOpen();
  // Must come before the subtraction, which would wrap round to a huge size_t if the position were
  // past the end.
  if (pos_ >= data_.size()) return 0;
  size_t n = std::min(buffer.size(), data_.size() - pos_);
  if (n > 0) std::memcpy(buffer.data(), data_.data() + pos_, n);
  pos_ += n;
  return n;
}

void MemoryStream::Write(std::span<const uint8_t> bytes) {
  CheckOpen();
  if (!writable_) throw IOError("Stream does not support writing.");
  if (bytes.empty()) return;
  size_t end = pos_ + bytes.size();
  // A position past the end leaves a gap that resize fills with zeros: with 4 bytes, position 6
  // and 3 to write, the size becomes 9 and bytes 4 and 5 are 0.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, bytes.data(), bytes.size());
  pos_ = end;
}

void MemoryStream::SetLength(int64_t length) {
  CheckOpen();
  if (length < 0) throw OutOfRangeError("Length must be non-negative.");
  data_.resize(static_cast<size_t>(length));
  if (pos_ > data_.size()) pos_ = data_.size();
}

void MemoryStream::Dispose() {
  Stream::Dispose();
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
}

void StreamExt::CopyTo(Stream& source, Stream& destination) {
  size_t size = 8192;
  if (source.CanSeek()) {
    int64_t left = source.Length() - source.Position();
    // A source with 100 bytes left gets a 100-byte buffer; one at its end gives 0, which ends the
    // copy below.
    if (left >= 0 && left < static_cast<int64_t>(size)) size = static_cast<size_t>(left);
  }
  if (size == 0) return;
  std::vector<uint8_t> buffer(size);
  while (true) {
    size_t n = source.Read(buffer);
    if (n == 0) break;
    destination.Write(std::span<const uint8_t>(buffer.data(), n));
  }
}

void StreamExt::CopyTo(const MemoryStream& source, Stream& destination) {
  const auto& bytes = source.GetBuffer();
  size_t pos = static_cast<size_t>(source.Position());
  if (pos >= bytes.size()) return;
  destination.Write(std::span<const uint8_t>(bytes.data() + pos, bytes.size() - pos));
}

void StreamExt::CopyTo(Stream& source, MemoryStream& destination) {
  if (!source.CanSeek()) {
    // The cast picks the overload for two plain streams; without it this one would call itself
    // without end.
    CopyTo(source, static_cast<Stream&>(destination));
    return;
  }
  int64_t left = std::max<int64_t>(0, source.Length() - source.Position());
  int64_t start = destination.Position();
  int64_t target = start + left;
  // Grows but does not shrink, so bytes already beyond the target are kept.
  if (destination.Length() < target) destination.SetLength(target);
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(left, 8192)));
  int64_t at = start;
  while (at < target) {
    // With 10000 bytes left and full reads, this asks for 8192, then 1808.
    size_t want = static_cast<size_t>(std::min<int64_t>(target - at, static_cast<int64_t>(chunk.size())));
    size_t n = source.Read(std::span<uint8_t>(chunk.data(), want));
    if (n == 0) break;
    destination.SetPosition(at);
    destination.Write(std::span<const uint8_t>(chunk.data(), n));
    at += static_cast<int64_t>(n);
  }
  destination.SetPosition(at);
}

}  // namespace ZarnothUtils
