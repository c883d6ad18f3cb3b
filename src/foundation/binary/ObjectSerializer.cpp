#include "foundation/binary/ObjectSerializer.h"

#include <cmath>

#include "core/Assert.h"

namespace ZarnothUtils {

namespace {

// The widths are the callers' constants, never read from data.
void CheckByteCount(int n) { GLIMRA_ASSERT(n >= 0 && n <= 8, "quantised floats take 0 to 8 bytes"); }

// 2^(8 (n mod 8)) - 1 in single precision.
float QuantizationSteps(int n) {
  int bits = 8 * (n % 8);
  return static_cast<float>((uint64_t{1} << bits) - 1);
}

}  // namespace

// ---- Writer ----

ObjectSerializerWriter::ObjectSerializerWriter()
    : ownStream_(std::make_unique<MemoryStream>()), ownWriter_(std::make_unique<BinaryWriterNoAlloc>(*ownStream_)) {
  m_writer = ownWriter_.get();
}

ObjectSerializerWriter::~ObjectSerializerWriter() = default;

void ObjectSerializerWriter::SetWriter(BinaryWriter& outer) {
  m_writer = &outer;
  outerWriter = true;
}

void ObjectSerializerWriter::Reset() {
  childIndex = 0;
  if (!outerWriter) {
    ownStream_->SetLength(0);
    ownStream_->SetPosition(0);
  }
  for (auto& child : children) child->Reset();
}

void ObjectSerializerWriter::Write(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8) {
  uint8_t b = static_cast<uint8_t>(f1 | f2 << 1 | f3 << 2 | f4 << 3 | f5 << 4 | f6 << 5 | f7 << 6 | f8 << 7);
  m_writer->WriteByte(b);
}

uint64_t ObjectSerializerWriter::Quantize(float value, float min, float max, int n) {
  CheckByteCount(n);
  float t = 0.0f;
  if (min != max) {
    t = (value - min) / (max - min);
    if (std::isnan(t)) t = 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  }
  float scaled = t * QuantizationSteps(n);
  uint64_t q = static_cast<uint64_t>(scaled);
  // The single-precision step count rounds up for four bytes and more; keep the code within n
  // bytes so the maximum does not wrap to zero.
  if (n > 0 && n < 8) {
    uint64_t limit = (uint64_t{1} << (8 * n)) - 1;
    if (q > limit) q = limit;
    // A value read back from code q can land a rounding error below q steps and truncate to
    // q - 1; take the next code when its value is already reached, so that a read then a write
    // keeps the code. Wider codes are finer than single precision can tell apart.
    if (n <= 2 && min < max && q < limit && ObjectSerializerReader::Dequantize(q + 1, min, max, n) <= value) ++q;
  }
  return q;
}

void ObjectSerializerWriter::Write(float value, float min, float max, int n) {
  uint64_t q = Quantize(value, min, max, n);
  for (int i = 0; i < n; ++i) m_writer->WriteByte(static_cast<uint8_t>(i < 8 ? (q >> (8 * i)) : 0));
}

void ObjectSerializerWriter::Write(const IObjectSerializable& child) {
  while (static_cast<size_t>(childIndex) >= children.size())
    children.push_back(std::make_unique<ObjectSerializerWriter>());
  ObjectSerializerWriter& w = *children[static_cast<size_t>(childIndex++)];
  child.Serialize(w);
  const auto& bytes = w.ownStream_->GetBuffer();
  m_writer->Write7BitEncodedInt(static_cast<int32_t>(bytes.size()));
  m_writer->Write(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

// ---- Reader ----

void ObjectSerializerReader::Reset() {
  childIndex = 0;
  remainingBytes = 0;
  for (auto& child : children) child->Reset();
}

size_t ObjectSerializerReader::ChildReaderCount() const {
  size_t total = children.size();
  for (const auto& child : children) total += child->ChildReaderCount();
  return total;
}

void ObjectSerializerReader::ReadFlags(bool** targets, size_t count) {
  if (remainingBytes < 1) return;
  uint8_t b = reader->ReadByte();
  remainingBytes -= 1;
  for (size_t i = 0; i < count; ++i) *targets[i] = ((b >> i) & 1) != 0;
}

void ObjectSerializerReader::Read(int32_t& value) {
  if (remainingBytes < 1) return;
  int n = 0;
  int32_t v = reader->Read7BitEncodedInt(n);
  if (n > remainingBytes) {
    Stream& s = reader->BaseStream();
    s.SetPosition(s.Position() - n);
    return;
  }
  value = v;
  remainingBytes -= n;
}

void ObjectSerializerReader::Read(float& value) {
  if (remainingBytes < 4) return;
  value = reader->ReadSingle();
  remainingBytes -= 4;
}

float ObjectSerializerReader::Dequantize(uint64_t q, float min, float max, int n) {
  CheckByteCount(n);
  float t = 0.0f;
  if (n % 8 != 0) {
    t = static_cast<float>(q) / QuantizationSteps(n);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  }
  return (max - min) * t + min;
}

float ObjectSerializerReader::ReadQuantized(float min, float max, int n) {
  uint64_t q = 0;
  for (int i = 0; i < n; ++i) q |= static_cast<uint64_t>(reader->ReadByte()) << (8 * i);
  remainingBytes -= n;
  return Dequantize(q, min, max, n);
}

void ObjectSerializerReader::Read(float& value, float min, float max, int n) {
  CheckByteCount(n);
  if (remainingBytes < n) return;
  value = ReadQuantized(min, max, n);
}

void ObjectSerializerReader::Read(IObjectSerializable& child) { ReadChild(child); }

void ObjectSerializerReader::ReadChild(IObjectSerializable& record) {
  // A child is read even when this object's bytes are used up, and the stream is not moved to
  // the child's end: a record read with fewer or more items than were written misaligns the
  // reads that follow, which is how the replay reader tells a wrong layout version apart.
  while (static_cast<size_t>(childIndex) >= children.size())
    children.push_back(std::make_unique<ObjectSerializerReader>());
  ObjectSerializerReader& child = *children[static_cast<size_t>(childIndex++)];

  int n = 0;
  int32_t length = reader->Read7BitEncodedInt(n);
  remainingBytes -= n;
  if (length < 0) throw FormatError("Corrupt object: negative length.");
  if (length > reader->BytesLeft()) throw FormatError("Corrupt object: length exceeds the data left.");

  child.reader = reader;
  child.remainingBytes = length;
  child.childIndex = 0;
  record.Deserialize(child);
  remainingBytes -= length;
}

// ---- Static entry points ----

ObjectSerializerWriter& ObjectSerializer::RootWriter() {
  static ObjectSerializerWriter root;
  return root;
}

ObjectSerializerReader& ObjectSerializer::RootReader() {
  static ObjectSerializerReader root;
  return root;
}

void ObjectSerializer::Serialize(const IObjectSerializable& record, BinaryWriter& writer) {
  Writer& root = RootWriter();
  root.SetWriter(writer);
  root.Reset();
  root.Write(record);
}

void ObjectSerializer::Deserialize(IObjectSerializable& record, BinaryReader& reader) {
  Deserialize(record, reader, RootReader());
}

void ObjectSerializer::Deserialize(IObjectSerializable& record, BinaryReader& reader, Reader& root) {
  root.reader = &reader;
  root.childIndex = 0;
  root.ReadChild(record);
}

}  // namespace ZarnothUtils
