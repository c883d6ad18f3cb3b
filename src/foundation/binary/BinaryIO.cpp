/*
 * Moves numbers, strings and physics state between memory and a stream. Writes end in WriteRaw and
 * reads in ReadExactly, which falls back to the loop here when the memory stream cannot serve it.
 * Nothing stored names its type, so a reader must repeat the writer's calls in the same order.
 */
#include "foundation/binary/BinaryIO.h"

#include <bit>

namespace ZarnothUtils {

// Floats are copied in native byte order while integers are shifted out low byte first; this keeps
// the two in agreement.
static_assert(std::endian::native == std::endian::little, "binary files are little-endian");

void BinaryWriter::Write(float value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  WriteRaw(bytes, 4);
}

void BinaryWriter::Write(double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  WriteRaw(bytes, 8);
}

// Sends seven bits at a time, lowest first, with the top bit meaning more follows: 300 becomes
// 0xAC 0x02 and returns 2. The unsigned cast lets the shifts reach zero for negatives, which take
// five bytes.
int BinaryWriter::Write7BitEncodedInt(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  int count = 0;
  while (v >= 0x80) {
    WriteByte(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
    ++count;
  }
  WriteByte(static_cast<uint8_t>(v));
  return count + 1;
}

void BinaryWriter::WriteString(std::string_view text) {
  // The prefix is a signed 32-bit length, so a longer text would read back as negative.
  if (text.size() > 0x7fffffffu) throw IOError("String too long to write.");
  Write7BitEncodedInt(static_cast<int32_t>(text.size()));
  WriteRaw(text.data(), text.size());
}

void BinaryWriterNoAlloc::Write(float value) {
  if (disposed) throw ObjectDisposedError("BinaryWriter", "Cannot write to a closed BinaryWriter");
  std::memcpy(buffer.data(), &value, 4);
  WriteRaw(buffer.data(), 4);
}

void BinaryWriterNoAlloc::Write(double value) {
  if (disposed) throw ObjectDisposedError("BinaryWriter", "Cannot write to a closed BinaryWriter");
  std::memcpy(buffer.data(), &value, 8);
  WriteRaw(buffer.data(), 8);
}

int64_t BinaryReader::BytesLeft() const {
  // With an unknown length the count checks let everything through, and the end shows up in the
  // read itself.
  if (!in_->CanSeek()) return INT64_MAX;
  int64_t left = in_->Length() - in_->Position();
  return left < 0 ? 0 : left;
}

// A stream may deliver less than asked, so reading goes on until the target is full; zero bytes
// means the end. Bytes already copied stay in the target.
void BinaryReader::ReadExactlyFromStream(void* target, size_t size) {
  auto* p = static_cast<uint8_t*>(target);
  size_t got = 0;
  while (got < size) {
    size_t n = in_->Read(std::span<uint8_t>(p + got, size - got));
    if (n == 0) throw EndOfStreamError();
    got += n;
  }
}

uint8_t BinaryReader::ReadByte() {
  uint8_t b;
  ReadExactly(&b, 1);
  return b;
}

float BinaryReader::ReadSingle() {
  uint8_t bytes[4];
  ReadExactly(bytes, 4);
  float f;
  std::memcpy(&f, bytes, 4);
  return f;
}

double BinaryReader::ReadDouble() {
  uint8_t bytes[8];
  ReadExactly(bytes, 8);
  double d;
  std::memcpy(&d, bytes, 8);
  return d;
}

std::vector<uint8_t> BinaryReader::ReadBytes(int64_t count) {
  if (count < 0) throw FormatError("Negative byte count.");
  if (count > BytesLeft()) throw EndOfStreamError();
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (count > 0) ReadExactly(bytes.data(), bytes.size());
  return bytes;
}

std::string BinaryReader::ReadString() {
  int32_t length = Read7BitEncodedInt();
  if (length < 0) throw FormatError("Invalid string length.");
  if (length > BytesLeft()) throw EndOfStreamError();
  std::string text(static_cast<size_t>(length), '\0');
  if (length > 0) ReadExactly(text.data(), text.size());
  return text;
}

int32_t BinaryReader::Read7BitEncodedInt() {
  int n;
  return Read7BitEncodedInt(n);
}

int32_t BinaryReader::Read7BitEncodedInt(int& bytesRead) {
  uint32_t value = 0;
  bytesRead = 0;
  // Shifts run 0, 7, 14, 21, 28. Only the low four bits of a fifth byte fit the result, and a
  // fifth byte that still asks for more is refused.
  for (int shift = 0; shift < 35; shift += 7) {
    uint8_t b = ReadByte();
    ++bytesRead;
    value |= static_cast<uint32_t>(b & 0x7f) << shift;
    if ((b & 0x80) == 0) return static_cast<int32_t>(value);
  }
  throw FormatError("Too many bytes in what should have been a 7 bit encoded Int32.");
}

static float WrapDegrees(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0) w += 360.0f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0; -90 simply
  // gives 270.
  if (w >= 360.0f) w = 0.0f;
  return w;
}

void BinaryReaderExt::WriteRotation(BinaryWriter& w, EulerDegrees e) {
  w.Write(WrapDegrees(e.x));
  w.Write(WrapDegrees(e.y));
  w.Write(WrapDegrees(e.z));
}

// A written 90 comes back as about 1.5708, so convert to degrees before passing the result to
// WriteRotation.
BinaryReaderExt::EulerDegrees BinaryReaderExt::ReadRotationRadians(BinaryReader& r) {
  constexpr float kDegToRad = 0.017453292f;
  EulerDegrees e;
  e.x = r.ReadSingle() * kDegToRad;
  e.y = r.ReadSingle() * kDegToRad;
  e.z = r.ReadSingle() * kDegToRad;
  return e;
}

void BinaryReaderExt::WriteRigidbody(BinaryWriter& w, const RigidbodyState& s) {
  for (float f : s.position) w.Write(f);
  WriteRotation(w, s.rotation);
  for (float f : s.velocity) w.Write(f);
  for (float f : s.angularVelocity) w.Write(f);
}

// Mirrors WriteRigidbody's order: twelve floats, 48 bytes.
BinaryReaderExt::RigidbodyState BinaryReaderExt::ReadRigidbody(BinaryReader& r) {
  RigidbodyState s;
  for (float& f : s.position) f = r.ReadSingle();
  s.rotation = ReadRotationRadians(r);
  for (float& f : s.velocity) f = r.ReadSingle();
  for (float& f : s.angularVelocity) f = r.ReadSingle();
  return s;
}

}  // namespace ZarnothUtils
