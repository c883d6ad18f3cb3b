// Reads stored objects of a nested layout (like a race snapshot) from arbitrary bytes. Any input
// must end in a clean error or a record, never a crash, an overread or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/ObjectSerializer.h"

using namespace ZarnothUtils;

namespace {

struct V2 {
  float x = 0, y = 0;
};

struct Body : IObjectSerializable {
  V2 position, velocity;
  float angle = 0, angularVelocity = 0;
  void Serialize(ObjectSerializer::Writer& w) const override {
    w.Write(position);
    w.Write(velocity);
    w.Write(angle);
    w.Write(angularVelocity);
  }
  void Deserialize(ObjectSerializer::Reader& r) override {
    r.Read(position);
    r.Read(velocity);
    r.Read(angle);
    r.Read(angularVelocity);
  }
};

struct Snapshot : IObjectSerializable {
  bool finished = false, stuck = false, crashing = false;
  float timestamp = 0, gate = 0;
  int32_t lap = 0;
  V2 centre;
  Body frame, rider;
  void Serialize(ObjectSerializer::Writer& w) const override {
    w.Write(finished, stuck, crashing);
    w.Write(timestamp);
    if (!finished) w.Write(lap);
    if (stuck) w.Write(gate, 0.0f, 90.0f, 1);
    w.Write(centre, V2{-1000, -1000}, V2{1000, 1000}, 3);
    w.Write(frame);
    w.Write(rider);
  }
  void Deserialize(ObjectSerializer::Reader& r) override {
    r.Read(finished, stuck, crashing);
    r.Read(timestamp);
    if (!finished) r.Read(lap);
    if (stuck) r.Read(gate, 0.0f, 90.0f, 1);
    r.Read(centre, V2{-1000, -1000}, V2{1000, 1000}, 3);
    r.Read(frame);
    r.Read(rider);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStream stream(data, size);
  BinaryReader reader(stream);
  for (int i = 0; i < 64 && stream.Position() < stream.Length(); ++i) {
    try {
      Snapshot s;
      ObjectSerializer::Deserialize(s, reader);
      // What was read must write back without trouble.
      MemoryStream out;
      BinaryWriterNoAlloc w(out);
      ObjectSerializer::Serialize(s, w);
    } catch (const FormatError&) {
      break;
    } catch (const EndOfStreamError&) {
      break;
    }
  }
  stream.SetPosition(0);
  try {
    reader.ReadString();
    reader.ReadBytes(reader.Read7BitEncodedInt());
  } catch (const std::exception&) {}
  return 0;
}
