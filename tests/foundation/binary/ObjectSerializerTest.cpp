// The binary object container: worked example bytes, 7-bit integers, quantised floats, nested
// records and their alignment rules, corrupt input; bounds-checked binary reads and writes.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/ObjectSerializer.h"
#include "shared/Invariant.h"

using namespace ZarnothUtils;

namespace {

// Stored as two raw 4-byte floats, 8 bytes in all. The equality lets tests compare a whole
// position at once.
struct V2 {
  float x = 0, y = 0;
  bool operator==(const V2&) const = default;
};
// Has no equality, so the tests compare its fields one by one, as quantised parts may come back
// slightly changed.
struct V3 {
  float x = 0, y = 0, z = 0;
};

// Takes ints so that values such as 0xFF and characters such as 'a' can be listed without a cast;
// each is cut to its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// Serialises one record as a root object into a fresh stream and returns all its bytes, the length
// prefix included.
template <class R>
std::vector<uint8_t> Store(const R& record) {
  MemoryStream ms;
  BinaryWriterNoAlloc w(ms);
  ObjectSerializer::Serialize(record, w);
  return ms.ToArray();
}

// The three flags share one Write call and so pack into one byte, a in bit 0, b in bit 1 and c in
// bit 2. Nothing in the data names the items, so Deserialize must make the same calls in the same
// order as Serialize.
struct Sample : IObjectSerializable {
  bool a = false, b = false, c = false;
  int32_t i = 0;
  float f = 0;
  void Serialize(ObjectSerializer::Writer& w) const override {
    w.Write(a, b, c);
    w.Write(i);
    w.Write(f);
  }
  void Deserialize(ObjectSerializer::Reader& r) override {
    r.Read(a, b, c);
    r.Read(i);
    r.Read(f);
  }
};

struct Empty : IObjectSerializable {
  void Serialize(ObjectSerializer::Writer&) const override {}
  void Deserialize(ObjectSerializer::Reader&) override {}
};

// The body is 8 bytes of position and a 7-bit encoded id, so its length depends on the id: 9 bytes
// for id 7, but 13 for id -1, which needs five bytes.
struct Inner : IObjectSerializable {
  V2 pos;
  int32_t id = 0;
  void Serialize(ObjectSerializer::Writer& w) const override {
    w.Write(pos);
    w.Write(id);
  }
  void Deserialize(ObjectSerializer::Reader& r) override {
    r.Read(pos);
    r.Read(id);
  }
};

// Mixes children, which carry their own length prefix, with quantised items, which carry none. The
// angle takes 1 byte and q takes 6, two for each part. The ranges and widths are not stored, so
// both methods must name the same ones.
struct Outer : IObjectSerializable {
  Inner first, second;
  float angle = 0;
  V3 q;
  void Serialize(ObjectSerializer::Writer& w) const override {
    w.Write(first);
    w.Write(angle, 0.0f, 90.0f, 1);
    w.Write(second);
    w.Write(q, V3{-10, -10, -10}, V3{10, 10, 10}, 2);
  }
  void Deserialize(ObjectSerializer::Reader& r) override {
    r.Read(first);
    r.Read(angle, 0.0f, 90.0f, 1);
    r.Read(second);
    r.Read(q, V3{-10, -10, -10}, V3{10, 10, 10}, 2);
  }
};

// Reads one more float than Sample stores.
struct SampleV2 : Sample {
  // No test stores this value, so finding it after a read proves that the item was skipped.
  float extra = -7.0f;
  void Deserialize(ObjectSerializer::Reader& r) override {
    Sample::Deserialize(r);
    r.Read(extra);
  }
};

// The smallest record with a variable length. The default of -5 shows whether a read changed the
// value.
struct OneInt : IObjectSerializable {
  int32_t v = -5;
  void Serialize(ObjectSerializer::Writer& w) const override { w.Write(v); }
  void Deserialize(ObjectSerializer::Reader& r) override { r.Read(v); }
};

}  // namespace

TEST(ObjectSerializer, WorkedExampleBytes) {
  Sample s;
  s.a = true;
  s.c = true;
  s.i = 300;
  s.f = 1.5f;
  // The first byte is the body length: 1 flag byte, 2 for the integer and 4 for the float make 7.
  // Flags a and c give 1 + 4 = 0x05. 300 is 2 * 128 + 44, so the low group is 44 with the continue
  // bit, 0xAC, followed by 0x02. 1.5f is 0x3FC00000, lowest byte first.
  EXPECT_EQ(Store(s), Bytes({0x07, 0x05, 0xAC, 0x02, 0x00, 0x00, 0xC0, 0x3F}));
  EXPECT_EQ(Store(Empty{}), Bytes({0x00}));
}

TEST(ObjectSerializer, SevenBitIntegers) {
  struct Case {
    int32_t value;
    std::vector<uint8_t> bytes;
  };
  // Each byte holds seven bits, lowest group first, and its top bit says that more follow.
  // Negative values are written as their unsigned 32-bit pattern and take five bytes: -1 gives
  // four full groups, and the 4 bits left over make 0x0F.
  std::vector<Case> cases = {{0, Bytes({0x00})},
                             {127, Bytes({0x7F})},
                             {128, Bytes({0x80, 0x01})},
                             {16383, Bytes({0xFF, 0x7F})},
                             {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
                             {INT32_MIN, Bytes({0x80, 0x80, 0x80, 0x80, 0x08})}};
  for (const auto& c : cases) {
    MemoryStream ms;
    BinaryWriter w(ms);
    // Both directions report the number of bytes used, the writer as its result and the reader
    // through n.
    EXPECT_EQ(w.Write7BitEncodedInt(c.value), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(ms.ToArray(), c.bytes) << c.value;
    ms.SetPosition(0);
    BinaryReader r(ms);
    int n = 0;
    EXPECT_EQ(r.Read7BitEncodedInt(n), c.value);
    EXPECT_EQ(n, static_cast<int>(c.bytes.size()));
  }
  // The fifth byte still has its continue bit set, which no 32-bit value needs, so the reader must
  // give up instead of going on to the sixth.
  MemoryStream bad(Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}));
  BinaryReader r(bad);
  try {
    r.Read7BitEncodedInt();
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_STREQ(e.what(), "Too many bytes in what should have been a 7 bit encoded Int32.");
  }
}

TEST(ObjectSerializer, QuantizedFloats) {
  // 45 is half of the range, and 0.5 * 255 = 127.5 truncates to 127. Reading it back gives 127 /
  // 255 * 90, about 44.82, so a value can lose up to one step.
  EXPECT_EQ(ObjectSerializer::Writer::Quantize(45.0f, 0.0f, 90.0f, 1), 0x7Fu);
  EXPECT_NEAR(ObjectSerializer::Reader::Dequantize(0x7F, 0.0f, 90.0f, 1), 44.82f, 0.01f);
  // Values outside the range are clamped to its ends before they are coded: -3 becomes code 0, and
  // 200 becomes 255, which reads back as 90.
  EXPECT_EQ(ObjectSerializer::Writer::Quantize(-3.0f, 0.0f, 90.0f, 1), 0u);
  EXPECT_EQ(ObjectSerializer::Reader::Dequantize(0, 0.0f, 90.0f, 1), 0.0f);
  EXPECT_EQ(
      ObjectSerializer::Reader::Dequantize(ObjectSerializer::Writer::Quantize(200.0f, 0.0f, 90.0f, 1), 0.0f, 90.0f, 1),
      90.0f);
  // An empty range has a width of zero to divide by, so it has to be handled apart; its code is 0.
  EXPECT_EQ(ObjectSerializer::Writer::Quantize(5.0f, 3.0f, 3.0f, 2), 0u);
  // The maximum stays the maximum at every width (no wrap to zero).
  for (int n = 1; n <= 7; ++n) {
    // At seven bytes the top code is 2^56 - 1, which needs more bits than a double holds exactly.
    // Rounded up to 2^56, its low seven bytes would be zero and the maximum would read back as the
    // minimum.
    uint64_t q = ObjectSerializer::Writer::Quantize(1.0f, 0.0f, 1.0f, n);
    EXPECT_EQ(ObjectSerializer::Reader::Dequantize(q, 0.0f, 1.0f, n), 1.0f) << n;
  }
  // A width outside 0..8 bytes is a caller's bug.
  EXPECT_INVARIANT(ObjectSerializer::Writer::Quantize(1.0f, 0.0f, 1.0f, 9));
  EXPECT_INVARIANT(ObjectSerializer::Reader::Dequantize(0, 0.0f, 1.0f, -1));
}

// A code read back and written again stays the same code, at every code of one and two bytes.
TEST(ObjectSerializer, QuantizedCodesSurviveAReadAndAWrite) {
  struct Range {
    float min, max;
  };
  for (const Range r : {Range{0.0f, 90.0f}, Range{-1.0f, 1.0f}, Range{3.0f, 7.5f}, Range{-1000.0f, 250.0f}}) {
    for (int n = 1; n <= 2; ++n) {
      int wrong = 0;
      for (uint64_t q = 0; q < (uint64_t{1} << (8 * n)); ++q) {
        // The value is rounded to a float here and may land just under its code's step, where
        // plain truncation would give q - 1. The writer has to absorb that error.
        const float v = ObjectSerializer::Reader::Dequantize(q, r.min, r.max, n);
        // Each mismatch is counted, but only the first three are printed, as a broken formula
        // could fail at up to 65536 codes.
        if (ObjectSerializer::Writer::Quantize(v, r.min, r.max, n) != q && ++wrong <= 3)
          ADD_FAILURE() << "code " << q << " of " << n << " bytes in " << r.min << ".." << r.max;
      }
      EXPECT_EQ(wrong, 0) << n << " bytes in " << r.min << ".." << r.max;
    }
  }
  // Values between codes still truncate.
  EXPECT_EQ(ObjectSerializer::Writer::Quantize(44.7f, 0.0f, 90.0f, 1), 0x7Eu);
  EXPECT_EQ(ObjectSerializer::Writer::Quantize(90.0f, 0.0f, 90.0f, 1), 0xFFu);
}

TEST(ObjectSerializer, NestedRoundTripReusesChildReaders) {
  Outer o;
  o.first.pos = {1.5f, -2.0f};
  o.first.id = 1000;
  o.second.pos = {3.0f, 4.0f};
  // The five bytes of -1 make the second child longer than the first, so the two children of one
  // object differ in length.
  o.second.id = -1;
  o.angle = 45.0f;
  o.q = {10.0f, -10.0f, 0.0f};
  MemoryStream ms;
  BinaryWriterNoAlloc w(ms);
  for (int i = 0; i < 100; ++i) {
    o.first.id = i;
    ObjectSerializer::Serialize(o, w);
  }
  ms.SetPosition(0);
  BinaryReader r(ms);
  size_t readers = 0;
  for (int i = 0; i < 100; ++i) {
    Outer back;
    ObjectSerializer::Deserialize(back, r);
    ASSERT_EQ(back.first.id, i);
    EXPECT_EQ(back.first.pos, o.first.pos);
    EXPECT_EQ(back.second.pos, o.second.pos);
    EXPECT_EQ(back.second.id, -1);
    EXPECT_NEAR(back.angle, 44.82f, 0.01f);
    EXPECT_EQ(back.q.x, 10.0f);
    EXPECT_EQ(back.q.y, -10.0f);
    // The root reader outlives each call and keeps its child readers. The count after the first
    // object is the reference: if it grew later, readers would be added for each object instead of
    // reused.
    if (i == 0) readers = ObjectSerializer::RootReader().ChildReaderCount();
    EXPECT_EQ(ObjectSerializer::RootReader().ChildReaderCount(), readers);
  }
  // Each object must end exactly where the next begins; one byte too many or too few would show up
  // here or in an id above.
  EXPECT_EQ(ms.Position(), ms.Length());
}

TEST(ObjectSerializer, ShorterObjectKeepsMissingItemsAndNextObjectReads) {
  Sample s;
  s.i = 9;
  s.f = 2.0f;
  OneInt exact;
  exact.v = 16383;  // two bytes that exactly fill the object
  auto bytes = Store(s);
  auto more = Store(exact);
  bytes.insert(bytes.end(), more.begin(), more.end());
  MemoryStream ms(bytes);
  BinaryReader r(ms);
  SampleV2 v2;
  // The stored body is 6 bytes and Sample's items use them all, so nothing is left for extra and
  // it keeps its default. Taking four bytes anyway would run into the next object.
  ObjectSerializer::Deserialize(v2, r);
  EXPECT_EQ(v2.i, 9);
  EXPECT_EQ(v2.f, 2.0f);
  EXPECT_EQ(v2.extra, -7.0f);
  OneInt back;
  ObjectSerializer::Deserialize(back, r);
  EXPECT_EQ(back.v, 16383);
}

TEST(ObjectSerializer, IntegerLongerThanObjectIsLeftUnread) {
  // Object of length 1 whose integer needs two bytes: the integer stays unchanged and the
  // stream is moved back.
  MemoryStream ms(Bytes({0x01, 0x80, 0x01}));
  BinaryReader r(ms);
  OneInt o;
  ObjectSerializer::Deserialize(o, r);
  EXPECT_EQ(o.v, -5);
  // Only the length byte is consumed, and both bytes of the integer are still ahead.
  EXPECT_EQ(ms.Position(), 1);
}

TEST(ObjectSerializer, CorruptInputsGiveErrors) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool format;  // FormatError, else EndOfStreamError
  };
  // The error tells how far the reader got. Data that ends before a length is complete gives
  // EndOfStreamError, while a length that is complete but impossible, or too long in itself, gives
  // FormatError. In the last case the outer length of 6 matches the data, so the failure comes
  // from the child's length of -1.
  std::vector<Case> cases = {
      {"empty input", {}, false},
      {"length longer than the data", Bytes({0x7F, 0x01}), true},
      {"huge length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07}), true},
      {"negative length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), true},
      {"length with six bytes", Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), true},
      {"truncated length", Bytes({0x80}), false},
      {"child length negative", Bytes({0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0}), true},
  };
  for (const auto& c : cases) {
    MemoryStream ms(c.bytes);
    BinaryReader r(ms);
    Outer o;
    if (c.format)
      EXPECT_THROW(ObjectSerializer::Deserialize(o, r), FormatError) << c.name;
    else
      EXPECT_THROW(ObjectSerializer::Deserialize(o, r), EndOfStreamError) << c.name;
  }
}

TEST(ObjectSerializer, ChildReadsAreNotBoundedByTheirParent) {
  // Outer of length 0 followed by another object: its child reads take that object's bytes.
  {
    MemoryStream ms(Bytes({0x00, 0x01, 0x05, 0x00}));
    BinaryReader r(ms);
    Outer o;
    o.first.id = 77;
    // The first child has length 1: its position needs 8 bytes and is skipped, then the id takes
    // the 0x05. The angle is skipped because the parent has no bytes left, and the last 0x00 is
    // the second child's length. That makes 4 bytes.
    ObjectSerializer::Deserialize(o, r);
    EXPECT_EQ(o.first.id, 5);
    EXPECT_EQ(ms.Position(), 4);
  }
  // With nothing after it, the misaligned read runs off the end of the data.
  {
    MemoryStream ms(Bytes({0x00, 0x01, 0x05}));
    BinaryReader r(ms);
    Outer o;
    // The first child is read as before; the data ends where the second child's length should be.
    EXPECT_THROW(ObjectSerializer::Deserialize(o, r), EndOfStreamError);
  }
  // A child longer than its parent is read whole.
  {
    MemoryStream ms(Bytes({0x05, 0x09, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0x03, 0}));
    BinaryReader r(ms);
    Outer o;
    // The parent claims 5 bytes, but its first child alone takes 10 with its prefix. The parent's
    // allowance is then used up, so the angle is skipped and the last byte serves as the second
    // child's length.
    ObjectSerializer::Deserialize(o, r);
    EXPECT_EQ(o.first.pos, (V2{1.0f, 2.0f}));
    EXPECT_EQ(o.first.id, 3);
    EXPECT_EQ(ms.Position(), 12);
  }
}

TEST(ObjectSerializer, BytesAChildLeavesUnreadAreReadNextByItsParent) {
  // The first child was written with one more integer (0x2A) than Inner reads: the parent's
  // angle takes it, and every later item of the parent is shifted by one byte.
  std::vector<uint8_t> bytes =
      Bytes({19, 10, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0x07, 0x2A, 0x00, 0x00, 1, 2, 3, 4, 5, 6});
  MemoryStream ms(bytes);
  BinaryReader r(ms);
  Outer o;
  // The child claims 10 bytes and reads 9. The angle takes 0x2A, the next 0x00 becomes an empty
  // second child, and q takes the following 0x00 and 1 to 5. The final 6 stays unread.
  ObjectSerializer::Deserialize(o, r);
  EXPECT_EQ(o.first.id, 7);
  EXPECT_EQ(o.angle, ObjectSerializer::Reader::Dequantize(0x2A, 0.0f, 90.0f, 1));
  EXPECT_EQ(ms.Position(), static_cast<int64_t>(bytes.size()) - 1) << "the stream is not moved to the object's end";
  // Written and read with the same layout, the same object is aligned.
  Outer written;
  written.first.id = 7;
  auto aligned = Store(written);
  MemoryStream ms2(aligned);
  BinaryReader r2(ms2);
  Outer back;
  ObjectSerializer::Deserialize(back, r2);
  EXPECT_EQ(back.first.id, 7);
  EXPECT_EQ(ms2.Position(), ms2.Length());
}

TEST(BinaryIO, ReadsAreBoundsChecked) {
  MemoryStream ms(Bytes({0x05, 'a', 'b'}));
  BinaryReader r(ms);
  EXPECT_THROW(r.ReadString(), EndOfStreamError);
  MemoryStream ms2(Bytes({1, 2, 3}));
  BinaryReader r2(ms2);
  // 2^40 has 32 zero low bits, so a count narrowed to 32 bits would ask for nothing and succeed.
  // The full count has to be compared with the three bytes there are.
  EXPECT_THROW(r2.ReadBytes(1LL << 40), EndOfStreamError);
  EXPECT_THROW(r2.ReadInt32(), EndOfStreamError);
}

TEST(BinaryIO, RoundTripOfScalarsStringsAndVectors) {
  MemoryStream ms;
  BinaryWriterNoAlloc w(ms);
  w.Write(int32_t{-123456});
  w.Write(uint64_t{0x0102030405060708ull});
  w.Write(3.25f);
  w.Write(-2.5);
  w.WriteString("hællo");
  w.Write(V3{1, 2, 3});
  // -123456 is 0xFFFE1DC0, so its lowest byte comes first.
  EXPECT_EQ(ms.GetBuffer()[0], 0xC0);  // little-endian
  ms.SetPosition(0);
  BinaryReader r(ms);
  EXPECT_EQ(r.ReadInt32(), -123456);
  EXPECT_EQ(r.ReadUInt64(), 0x0102030405060708ull);
  EXPECT_EQ(r.ReadSingle(), 3.25f);
  EXPECT_EQ(r.ReadDouble(), -2.5);
  EXPECT_EQ(r.ReadString(), "hællo");
  V3 v = BinaryReaderExt::ReadVector3<V3>(r);
  EXPECT_EQ(v.z, 3.0f);
  // Disposing comes after all the reads. From then on a write must throw, and the error names
  // BinaryWriter even though this writer is the NoAlloc kind.
  w.Dispose();
  try {
    w.Write(1.0f);
    FAIL();
  } catch (const ObjectDisposedError& e) {
    EXPECT_EQ(e.objectName, "BinaryWriter");
    EXPECT_STREQ(e.what(), "Cannot write to a closed BinaryWriter");
  }
}

TEST(BinaryIO, RotationsWrapIntoOneTurn) {
  MemoryStream ms;
  BinaryWriter w(ms);
  // Angles are wrapped on writing: -90 + 360 = 270 and 450 - 360 = 90. The raw floats are read
  // first to prove it, then the same bytes are read again as radians, where 270 degrees is 3/2 pi,
  // about 4.712389.
  BinaryReaderExt::WriteRotation(w, {-90.0f, 450.0f, 0.0f});
  ms.SetPosition(0);
  BinaryReader r(ms);
  EXPECT_EQ(r.ReadSingle(), 270.0f);
  EXPECT_EQ(r.ReadSingle(), 90.0f);
  ms.SetPosition(0);
  auto e = BinaryReaderExt::ReadRotationRadians(r);
  EXPECT_NEAR(e.x, 4.712389f, 1e-5f);
}
