#pragma once
// Little-endian binary reader and writer over a Stream, the vector and 7-bit integer extensions,
// and a writer whose float writes go through one owned buffer.
//
// Every read is checked against the bytes the stream still holds: a read past the end raises
// EndOfStreamError, and a length prefix larger than what is left is refused before anything is
// allocated for it.

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/binary/Stream.h"
#include "foundation/util/Errors.h"

namespace ZarnothUtils {

// Vector-like types (any struct with float-convertible x, y, optional z and w members).
template <class V>
concept Vector2Like = requires(V v) {
  v.x;
  v.y;
}
&&!requires(V v) { v.z; };
template <class V>
concept Vector3Like = requires(V v) {
  v.x;
  v.y;
  v.z;
}
&&!requires(V v) { v.w; };
template <class V>
concept Vector4Like = requires(V v) {
  v.x;
  v.y;
  v.z;
  v.w;
};
template <class V>
concept VectorLike = Vector2Like<V> || Vector3Like<V> || Vector4Like<V>;

class BinaryWriter {
 public:
  explicit BinaryWriter(Stream& output) : out_(&output) {}
  virtual ~BinaryWriter() = default;
  BinaryWriter(const BinaryWriter&) = delete;
  BinaryWriter& operator=(const BinaryWriter&) = delete;

  Stream& BaseStream() { return *out_; }

  void Write(bool value) { WriteByte(value ? 1 : 0); }
  void WriteByte(uint8_t value) { WriteRaw(&value, 1); }
  void Write(int8_t value) { WriteByte(static_cast<uint8_t>(value)); }
  void Write(uint8_t value) { WriteByte(value); }
  void Write(int16_t value) { WriteLE(static_cast<uint16_t>(value)); }
  void Write(uint16_t value) { WriteLE(value); }
  void Write(int32_t value) { WriteLE(static_cast<uint32_t>(value)); }
  void Write(uint32_t value) { WriteLE(value); }
  void Write(int64_t value) { WriteLE(static_cast<uint64_t>(value)); }
  void Write(uint64_t value) { WriteLE(value); }
  virtual void Write(float value);
  virtual void Write(double value);
  void Write(std::span<const uint8_t> bytes) { WriteRaw(bytes.data(), bytes.size()); }
  // 7-bit length prefix, then the UTF-8 bytes.
  void WriteString(std::string_view text);
  // Returns the number of bytes written (1 to 5).
  int Write7BitEncodedInt(int32_t value);

  template <VectorLike V>
  void Write(const V& v) {
    Write(static_cast<float>(v.x));
    Write(static_cast<float>(v.y));
    if constexpr (Vector3Like<V> || Vector4Like<V>) Write(static_cast<float>(v.z));
    if constexpr (Vector4Like<V>) Write(static_cast<float>(v.w));
  }

 protected:
  void WriteRaw(const void* data, size_t size) {
    out_->Write(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
  }
  template <class U>
  void WriteLE(U value) {
    uint8_t bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    WriteRaw(bytes, sizeof(U));
  }
  Stream* out_;
};

// Float and double writes copy the value's bytes into one 8-byte buffer owned by the writer.
class BinaryWriterNoAlloc : public BinaryWriter {
 public:
  explicit BinaryWriterNoAlloc(Stream& output) : BinaryWriter(output) {}
  using BinaryWriter::Write;
  void Write(float value) override;
  void Write(double value) override;
  void Dispose() { disposed = true; }

 private:
  std::array<uint8_t, 8> buffer{};
  bool disposed = false;
};

class BinaryReader {
 public:
  explicit BinaryReader(Stream& input)
      : in_(&input), memory_(typeid(input) == typeid(MemoryStream) ? static_cast<MemoryStream*>(&input) : nullptr) {}
  virtual ~BinaryReader() = default;
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  Stream& BaseStream() { return *in_; }
  // Bytes left before the end of the stream (only meaningful for seekable streams).
  int64_t BytesLeft() const;

  uint8_t ReadByte();
  bool ReadBoolean() { return ReadByte() != 0; }
  int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
  int16_t ReadInt16() { return static_cast<int16_t>(ReadLE<uint16_t>()); }
  uint16_t ReadUInt16() { return ReadLE<uint16_t>(); }
  int32_t ReadInt32() { return static_cast<int32_t>(ReadLE<uint32_t>()); }
  uint32_t ReadUInt32() { return ReadLE<uint32_t>(); }
  int64_t ReadInt64() { return static_cast<int64_t>(ReadLE<uint64_t>()); }
  uint64_t ReadUInt64() { return ReadLE<uint64_t>(); }
  virtual float ReadSingle();
  virtual double ReadDouble();
  // Refuses a count larger than the bytes left before allocating.
  std::vector<uint8_t> ReadBytes(int64_t count);
  void ReadExactly(void* target, size_t size) {
    if (!memory_ || !memory_->TryReadExactly(target, size)) ReadExactlyFromStream(target, size);
  }
  std::string ReadString();
  int32_t Read7BitEncodedInt();
  int32_t Read7BitEncodedInt(int& bytesRead);

  template <VectorLike V>
  V ReadVector() {
    V v{};
    using C = std::remove_cvref_t<decltype(v.x)>;
    v.x = static_cast<C>(ReadSingle());
    v.y = static_cast<C>(ReadSingle());
    if constexpr (Vector3Like<V> || Vector4Like<V>) v.z = static_cast<C>(ReadSingle());
    if constexpr (Vector4Like<V>) v.w = static_cast<C>(ReadSingle());
    return v;
  }

 protected:
  template <class U>
  U ReadLE() {
    uint8_t bytes[sizeof(U)];
    ReadExactly(bytes, sizeof(U));
    U value = 0;
    for (size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(bytes[i]) << (8 * i);
    return value;
  }
  Stream* in_;

 private:
  void ReadExactlyFromStream(void* target, size_t size);
  MemoryStream* memory_;
};

// The binary extensions used by the level and replay formats.
class BinaryReaderExt {
 public:
  template <Vector2Like V>
  static V ReadVector2(BinaryReader& r) {
    return r.ReadVector<V>();
  }
  template <Vector3Like V>
  static V ReadVector3(BinaryReader& r) {
    return r.ReadVector<V>();
  }
  template <Vector4Like V>
  static V ReadVector4(BinaryReader& r) {
    return r.ReadVector<V>();
  }
  template <VectorLike V>
  static void Write(BinaryWriter& w, const V& v) {
    w.Write(v);
  }
  static int Write7BitEncodedInt(BinaryWriter& w, int32_t value) { return w.Write7BitEncodedInt(value); }
  static int32_t Read7BitEncodedInt(BinaryReader& r) { return r.Read7BitEncodedInt(); }
  static int32_t Read7BitEncodedInt(BinaryReader& r, int& bytesRead) { return r.Read7BitEncodedInt(bytesRead); }

  // A rotation stored as three Euler angles in degrees, each brought into [0, 360) when written.
  struct EulerDegrees {
    float x = 0, y = 0, z = 0;
  };
  static void WriteRotation(BinaryWriter& w, EulerDegrees eulerDegrees);
  // Read back in radians (degrees times 0.017453292).
  static EulerDegrees ReadRotationRadians(BinaryReader& r);

  struct RigidbodyState {
    float position[3]{};
    EulerDegrees rotation;  // degrees when written, radians when read
    float velocity[3]{};
    float angularVelocity[3]{};
  };
  static void WriteRigidbody(BinaryWriter& w, const RigidbodyState& state);
  static RigidbodyState ReadRigidbody(BinaryReader& r);
};

}  // namespace ZarnothUtils
