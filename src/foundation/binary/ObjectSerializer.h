#pragma once
// The binary object container: every stored object is a 7-bit length followed by a body of
// untagged items. Item reads stop at an object's end and leave items they could not read
// unchanged, which lets a newer layout read older objects. Child objects are not bounded that
// way: a child read past its parent's end takes the following bytes, and bytes a child leaves
// unread are read next by its parent, so a wrong layout shows as misaligned reads.
//
// Writer and reader trees (and their buffers) are reused across calls, so writing or reading
// snapshots by the thousand allocates nothing once warmed up.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/binary/BinaryIO.h"

namespace ZarnothUtils {

class ObjectSerializer;

class IObjectSerializable {
 public:
  virtual ~IObjectSerializable() = default;
  virtual void Serialize(class ObjectSerializerWriter& writer) const = 0;
  virtual void Deserialize(class ObjectSerializerReader& reader) = 0;
};

class ObjectSerializerWriter {
 public:
  ObjectSerializerWriter();
  ~ObjectSerializerWriter();
  ObjectSerializerWriter(const ObjectSerializerWriter&) = delete;
  ObjectSerializerWriter& operator=(const ObjectSerializerWriter&) = delete;

  BinaryWriter& writer() { return *m_writer; }
  // Writes into a stream the caller owns.
  void SetWriter(BinaryWriter& outer);
  void Reset();

  void Write(bool f1, bool f2 = false, bool f3 = false, bool f4 = false, bool f5 = false, bool f6 = false,
             bool f7 = false, bool f8 = false);
  void Write(int32_t value) { m_writer->Write7BitEncodedInt(value); }
  void Write(float value) { m_writer->Write(value); }
  // Quantised into n bytes (1 to 7) between min and max.
  void Write(float value, float min, float max, int n);
  template <VectorLike V>
  void Write(const V& v) {
    m_writer->Write(v);
  }
  template <VectorLike V>
  void Write(const V& v, const V& min, const V& max, int n) {
    Write(static_cast<float>(v.x), static_cast<float>(min.x), static_cast<float>(max.x), n);
    Write(static_cast<float>(v.y), static_cast<float>(min.y), static_cast<float>(max.y), n);
    if constexpr (Vector3Like<V> || Vector4Like<V>)
      Write(static_cast<float>(v.z), static_cast<float>(min.z), static_cast<float>(max.z), n);
    if constexpr (Vector4Like<V>)
      Write(static_cast<float>(v.w), static_cast<float>(min.w), static_cast<float>(max.w), n);
  }
  void Write(const IObjectSerializable& child);

  // The quantised code of a value (exposed for the reader's tests and tools).
  static uint64_t Quantize(float value, float min, float max, int n);

 private:
  bool outerWriter = false;
  BinaryWriter* m_writer = nullptr;
  std::unique_ptr<MemoryStream> ownStream_;
  std::unique_ptr<BinaryWriterNoAlloc> ownWriter_;
  std::vector<std::unique_ptr<ObjectSerializerWriter>> children;
  int32_t childIndex = 0;
};

class ObjectSerializerReader {
 public:
  ObjectSerializerReader() = default;
  ObjectSerializerReader(const ObjectSerializerReader&) = delete;
  ObjectSerializerReader& operator=(const ObjectSerializerReader&) = delete;

  void Reset();
  void SetReader(BinaryReader& shared) { reader = &shared; }

  template <class... B>
  requires(sizeof...(B) >= 1 && sizeof...(B) <= 8 && (std::same_as<B, bool> && ...)) void Read(B&... flags) {
    bool* targets[] = {&flags...};
    ReadFlags(targets, sizeof...(B));
  }
  void Read(int32_t& value);
  void Read(float& value);
  void Read(float& value, float min, float max, int n);
  template <VectorLike V>
  void Read(V& v) {
    constexpr int count = Vector4Like<V> ? 4 : Vector3Like<V> ? 3 : 2;
    if (remainingBytes < 4 * count) return;
    v = reader->ReadVector<V>();
    remainingBytes -= 4 * count;
  }
  template <VectorLike V>
  void Read(V& v, const V& min, const V& max, int n) {
    constexpr int count = Vector4Like<V> ? 4 : Vector3Like<V> ? 3 : 2;
    if (n < 0 || remainingBytes < count * n) return;
    using C = std::remove_cvref_t<decltype(v.x)>;
    v.x = static_cast<C>(ReadQuantized(static_cast<float>(min.x), static_cast<float>(max.x), n));
    v.y = static_cast<C>(ReadQuantized(static_cast<float>(min.y), static_cast<float>(max.y), n));
    if constexpr (Vector3Like<V> || Vector4Like<V>)
      v.z = static_cast<C>(ReadQuantized(static_cast<float>(min.z), static_cast<float>(max.z), n));
    if constexpr (Vector4Like<V>)
      v.w = static_cast<C>(ReadQuantized(static_cast<float>(min.w), static_cast<float>(max.w), n));
  }
  // Reads one child object into the record.
  void Read(IObjectSerializable& child);
  template <class T>
  requires std::derived_from<T, IObjectSerializable>
  void Read(T& child) { Read(static_cast<IObjectSerializable&>(child)); }

  int32_t RemainingBytes() const { return remainingBytes; }
  // Child readers created so far (they are reused by later reads).
  size_t ChildReaderCount() const;

  static float Dequantize(uint64_t q, float min, float max, int n);

 private:
  friend class ObjectSerializer;
  void ReadFlags(bool** targets, size_t count);
  float ReadQuantized(float min, float max, int n);
  void ReadChild(IObjectSerializable& child);

  BinaryReader* reader = nullptr;
  std::vector<std::unique_ptr<ObjectSerializerReader>> children;
  int32_t childIndex = 0;
  int32_t remainingBytes = 0;
};

class ObjectSerializer {
 public:
  using Writer = ObjectSerializerWriter;
  using Reader = ObjectSerializerReader;

  // Appends the record as one stored object.
  static void Serialize(const IObjectSerializable& record, BinaryWriter& writer);
  // Reads one stored object into the record. Raises FormatError for a corrupt length or
  // 7-bit integer and EndOfStreamError for a read past the end of the stream.
  static void Deserialize(IObjectSerializable& record, BinaryReader& reader);
  template <class T>
  requires std::derived_from<T, IObjectSerializable>
  static void Deserialize(T& record, BinaryReader& reader) {
    Deserialize(static_cast<IObjectSerializable&>(record), reader);
  }
  // The same through a root reader of the caller's, for reads off the main thread.
  static void Deserialize(IObjectSerializable& record, BinaryReader& reader, Reader& root);

  // The shared root writer and reader (one Serialize or Deserialize at a time, main thread).
  static Writer& RootWriter();
  static Reader& RootReader();
};

}  // namespace ZarnothUtils
