/*
 * Samples a track's elevation into evenly spaced integers, writes them as .track or .trk files,
 * and reads both formats back. The readers settle the byte order from the magic number and then
 * take integers through OrderedReader. Block counts and sizes are checked against the bytes left
 * before their contents are read, and refused input raises SiblingTrackError. The Import methods
 * hand back the raw values; TrkLoader::Load goes further and builds track points from them.
 */
#include "level/SiblingTrackFormats.h"

#include <cmath>

#include "core/Log.h"
#include "foundation/math/MathUtil.h"

using ZarnothUtils::BinaryReader;
using ZarnothUtils::BinaryWriter;
using ZarnothUtils::BinaryWriterNoAlloc;
using ZarnothUtils::Stream;

namespace {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(float v) {
  const double r = ZarnothUtils::MathUtil::RoundHalfToEven(static_cast<double>(v));
  // The test is negated so that NaN, which fails both comparisons, is refused too. Casting it or
  // an out-of-range value to int32_t would be undefined behaviour.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw SiblingTrackError("Track height out of range");
  return static_cast<int32_t>(r);
}

// Samples from the start line across one lap: x starts at the start extent's length and grows
// in 32-bit float steps while it is still inside the lap.
template <class F>
void SampleLap(const TrackData& track, float step, F&& take) {
  const float start = track.startExtentLength();
  const float end = start + track.lapLength();
  // The end is exclusive, so the point that closes the lap is not taken again. Computing x as
  // start + i * step would round differently and could change the number of samples.
  for (float x = start; x < end; x += step) take(track.GetElevation(x));
}

// Integers in the file's byte order.
struct OrderedReader {
  BinaryReader& r;
  bool reversed = false;
  uint32_t U32() {
    const uint32_t v = r.ReadUInt32();
    return reversed ? __builtin_bswap32(v) : v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() {
    const uint64_t v = r.ReadUInt64();
    return static_cast<int64_t>(reversed ? __builtin_bswap64(v) : v);
  }
};

// Called before a block is read, so that a damaged count raises an error and does not lead to a
// huge allocation. Callers multiply in 64 bits, since a large count times 4 or 8 would overflow
// int32_t; a negative count fails the first test.
void CheckLeft(BinaryReader& r, int64_t bytes, const char* what) {
  if (bytes < 0 || bytes > r.BytesLeft()) throw SiblingTrackError(std::string(what) + " goes past the end of the file");
}

std::vector<int32_t> ReadInts(OrderedReader& in, int32_t n, const char* what) {
  CheckLeft(in.r, int64_t{n} * 4, what);
  std::vector<int32_t> out(static_cast<size_t>(n));
  for (int32_t& v : out) v = in.I32();
  return out;
}

void SaveSigning(BinaryWriter& w, const std::string& name) {
  w.Write(kTrackSigningMark);
  w.WriteString(name);
}

}  // namespace

// --- .track -------------------------------------------------------------------------------------

std::vector<int32_t> PemvikTrack::SampleHeights(const ::TrackData& track) {
  const TrackData defaults;
  const float k = (1.0f / defaults.scale.y) * 3.5f;
  std::vector<int32_t> heights;
  SampleLap(track, 0.2f, [&](float elevation) { heights.push_back(RoundHalfEven(elevation * k)); });
  return heights;
}

bool PemvikTrack::Export(Stream& output, const LevelData& level) {
  // Scale, seed and items keep their defaults; only laps and heights come from the level.
  TrackData data;
  data.laps = level.trackData->laps;
  data.heights = SampleHeights(*level.trackData);
  BinaryWriterNoAlloc w(output);
  w.Write(magicNumber);
  w.Write(static_cast<uint32_t>(Version::CurrentVersion));
  w.Write(static_cast<uint32_t>(data.laps));
  w.Write(data.scale.x);
  w.Write(data.scale.y);
  // The block offsets are not known yet, so zeros hold their places until patch fills them in. In
  // a stream that starts at 0 the slots lie at 20 and 28, the seed at 36 and the height block at
  // 40; with two heights the item block starts at 52.
  const int64_t heightsSlot = output.Position();
  w.Write(int64_t{0});
  const int64_t itemsSlot = output.Position();
  w.Write(int64_t{0});
  w.Write(data.seed);
  auto patch = [&](int64_t slot) {
    const int64_t here = output.Position();
    output.SetPosition(slot);
    w.Write(here);
    // Without this return to the end, the next block would be written over the header.
    output.SetPosition(here);
  };
  patch(heightsSlot);
  w.Write(static_cast<int32_t>(data.heights.size()));
  for (int32_t h : data.heights) w.Write(h);
  patch(itemsSlot);
  w.Write(static_cast<int32_t>(data.items.size()));
  for (const TrackData::Item& item : data.items) {
    w.Write(item.type);
    w.Write(item.datasize);
    if (static_cast<size_t>(std::max(item.datasize, 0)) != item.data.size()) {
      engine::Log::Warning("data length and size mismatch");
    }
    std::vector<uint8_t> bytes = item.data;
    // The reader takes exactly datasize bytes before the next item, so the data is padded with
    // zeros or cut to that length: 2 bytes with a datasize of 4 gain two zeros.
    bytes.resize(static_cast<size_t>(std::max(item.datasize, 0)), 0);
    w.Write(std::span<const uint8_t>(bytes.data(), bytes.size()));
  }
  return true;
}

// Read errors are logged and turned into false, so a file that is too short counts as invalid and
// does not raise.
bool PemvikTrack::Header::IsValid(Stream& stream, const std::string& expectedTrackFilename) {
  const int64_t start = stream.Position();
  bool valid = false;
  try {
    BinaryReader r(stream);
    uint32_t first = r.ReadUInt32();
    bool signedOk = true;
    if (first == kTrackSigningMark) {
      if (r.ReadString() != expectedTrackFilename) {
        engine::Log::Error("Invalid track signing");
        signedOk = false;
      } else {
        first = r.ReadUInt32();
      }
    }
    if (signedOk) {
      OrderedReader in{r, false};
      bool found = first == magicNumber;
      if (!found) {
        stream.SetPosition(start);
        in.reversed = true;
        found = in.U32() == magicNumber;
      }
      if (!found) {
        engine::Log::Warning("File magic number doesn't match");
      } else if (in.U32() <= 2) {
        engine::Log::Warning("Trying to load incompatible version");
      } else {
        valid = true;
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    valid = false;
  }
  stream.SetPosition(start);
  return valid;
}

bool PemvikTrack::Import(Stream& input, std::shared_ptr<LevelData>& levelData, TrackData* readInto) {
  levelData.reset();
  if (!Header::IsValid(input, "")) throw SiblingTrackError("Not a valid .track format");
  BinaryReader r(input);
  const int64_t start = input.Position();
  // The validity test found the byte order; find it again the same way.
  OrderedReader in{r, false};
  int64_t base = start;
  uint32_t first = r.ReadUInt32();
  if (first == kTrackSigningMark) {
    (void)r.ReadString();
    // Stored offsets count from the magic number, so base moves past a signing block: a raw 40
    // behind a 10-byte block leads to 50.
    base = input.Position();
    first = r.ReadUInt32();
  }
  // The validity test has already accepted the file, so a first integer other than the magic
  // number can only mean reversed bytes.
  if (first != magicNumber) in.reversed = true;
  Header h;
  h.version = in.U32();
  h.laps = in.U32();
  h.scale.x = r.ReadSingle();
  h.scale.y = r.ReadSingle();
  // A stored offset of 0 means the block is absent.
  auto offset = [&](int64_t raw) { return raw == 0 ? int64_t{0} : base + raw; };
  // The fields lie one after another and each version adds one at the end, so they must be read in
  // this order. A version 3 file has no item offset or seed, and those keep their zeros.
  if (h.version >= 3) h.heightsPointer = offset(in.I64());
  if (h.version >= 4) h.itemsPointer = offset(in.I64());
  if (h.version >= 5) h.seed = in.I32();

  TrackData data;
  data.laps = static_cast<int32_t>(h.laps);
  data.scale = h.scale;
  data.seed = h.seed;
  auto seek = [&](int64_t at) {
    if (at < 0 || at > input.Length()) throw SiblingTrackError("Block offset out of range");
    input.SetPosition(at);
  };
  // A missing height block leaves the heights empty, while one that is present must hold at least
  // one.
  if (h.heightsPointer != 0) {
    seek(h.heightsPointer);
    const int32_t n = in.I32();
    if (n < 1) throw SiblingTrackError("Track has no length");
    data.heights = ReadInts(in, n, "Height block");
  }
  if (h.itemsPointer != 0) {
    seek(h.itemsPointer);
    int32_t m = in.I32();
    // A negative count is read as no items.
    if (m < 0) m = 0;
    // Each item takes at least 8 bytes, its type and its datasize, so 3 items need 24 bytes left.
    // The data itself is checked item by item below.
    CheckLeft(r, int64_t{m} * 8, "Item block");
    for (int32_t i = 0; i < m; ++i) {
      TrackData::Item item;
      item.type = in.I32();
      item.datasize = in.I32();
      CheckLeft(r, item.datasize, "Item data");
      item.data = r.ReadBytes(item.datasize);
      data.items.push_back(std::move(item));
    }
  }
  // Assigned only once the whole file has been read, so an error leaves the caller's object as it
  // was.
  if (readInto) *readInto = std::move(data);
  return false;
}

void PemvikTrack::SaveSecuritySigning(BinaryWriter& output, const std::string& trackFilename) {
  SaveSigning(output, trackFilename);
}

// --- .trk ---------------------------------------------------------------------------------------

std::vector<int32_t> OstrelTrack::SampleHeights(const ::TrackData& track) {
  std::vector<int32_t> heights;
  // The step is 1 / 1.8, about 0.556, so a lap of 9.5 gives 18 samples. An elevation of 2 becomes
  // 2 * 40 * 3.5 = 280.
  SampleLap(track, 1.0f / scaleX,
            [&](float elevation) { heights.push_back(RoundHalfEven(elevation * (1.0f / scaleY) * 3.5f)); });
  return heights;
}

bool OstrelTrack::Export(Stream& output, const LevelData& level) {
  TrkTrack t;
  t.laps = level.trackData->laps;
  t.heights = SampleHeights(*level.trackData);
  BinaryWriterNoAlloc w(output);
  // ReadTrkPreamble and ReadTrkBody expect this order: a zero, the magic number, the version, the
  // header size in bytes, then the header, which is the lap count alone.
  w.Write(int32_t{0});
  w.Write(expectedMagic);
  w.Write(expectedVersion);
  w.Write(int32_t{4});
  w.Write(t.laps);
  w.Write(static_cast<int32_t>(t.heights.size()));
  for (int32_t h : t.heights) w.Write(h);
  // The reader takes as many features as heights, so each height gets one, zero where none is set.
  for (size_t i = 0; i < t.heights.size(); ++i) w.Write(i < t.features.size() ? t.features[i] : int32_t{0});
  return true;
}

namespace {

// Reads up to and including the version; returns the reader set to the file's byte order.
OrderedReader ReadTrkPreamble(BinaryReader& r, const std::optional<std::string>& expectedName) {
  OrderedReader in{r, false};
  int32_t value = r.ReadInt32();
  if (static_cast<uint32_t>(value) == kTrackSigningMark) {
    const std::string name = r.ReadString();
    // The name is compared only when there is both a signing block and an expected name.
    if (expectedName && name != *expectedName) throw SiblingTrackError("Invalid track file name " + name);
    value = r.ReadInt32();
  }
  // Zero reads the same in either byte order, so it can be tested before the order is known.
  if (value != 0) throw SiblingTrackError("Invalid track file filler " + std::to_string(value));
  const int32_t magic = r.ReadInt32();
  if (magic != OstrelTrack::expectedMagic) {
    if (static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(magic))) != OstrelTrack::expectedMagic) {
      throw SiblingTrackError("Invalid track file magic number " + std::to_string(magic));
    }
    in.reversed = true;
  }
  // The magic number has now settled the byte order, so this and later integers go through the
  // reader.
  const int32_t version = in.I32();
  if (version != OstrelTrack::expectedVersion)
    throw SiblingTrackError("Invalid track file version " + std::to_string(version));
  return in;
}

OstrelTrack::TrkTrack ReadTrkBody(OrderedReader& in) {
  BinaryReader& r = in.r;
  OstrelTrack::TrkTrack t;
  const int32_t headerSize = in.I32();
  if (headerSize == 4) {
    t.laps = r.ReadInt32();  // little-endian in either byte order
  } else {
    // A header of another size is skipped whole and logged. Laps then stays 0, and reading goes on
    // with the heights.
    CheckLeft(r, headerSize, "Header");
    (void)r.ReadBytes(headerSize);
    engine::Log::Error("TrkFormat_v2: Header size doesn't match, new format or invalid file");
  }
  const int32_t n = in.I32();
  if (n < 1) throw SiblingTrackError("Track has no length");
  // Covers both blocks at once, 4 bytes for a height and 4 for a feature: 100 heights need 800
  // bytes left.
  CheckLeft(r, int64_t{n} * 8, "Height block");
  t.heights = ReadInts(in, n, "Height block");
  t.features = ReadInts(in, n, "Feature block");
  return t;
}

// Tests no further than the version, so Read can still raise an error for the body of a file
// accepted here. The reason for a refusal goes to error, which is emptied on success.
bool TrkValid(Stream& stream, const std::optional<std::string>& name, std::string& error) {
  const int64_t start = stream.Position();
  try {
    BinaryReader r(stream);
    (void)ReadTrkPreamble(r, name);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  stream.SetPosition(start);
  error.clear();
  return true;
}

}  // namespace

bool OstrelTrack::IsValid(Stream& stream, std::string& error) { return TrkValid(stream, std::nullopt, error); }

bool OstrelTrack::Import(Stream& input, std::shared_ptr<LevelData>& levelData, TrkTrack* readInto) {
  levelData.reset();
  // With no expected name, a signing block is read past whatever name it carries.
  TrkTrack t = TrkLoader::Read(input, std::nullopt);
  if (readInto) *readInto = std::move(t);
  return false;
}

void OstrelTrack::SaveSecuritySigning(BinaryWriter& output, const std::string& trackFilename) {
  SaveSigning(output, trackFilename);
}

TrkLoader::TrkTrackData TrkLoader::Read(Stream& input, const std::optional<std::string>& expectedTrackFilename) {
  BinaryReader r(input);
  OrderedReader in = ReadTrkPreamble(r, expectedTrackFilename);
  return ReadTrkBody(in);
}

bool TrkLoader::IsValid(Stream& stream, const std::string& trackFilename, std::string& error) {
  return TrkValid(stream, trackFilename, error);
}

// Uses the heights alone; the file's laps and features do not reach the track. An error from Read
// passes on to the caller.
std::unique_ptr<::TrackData> TrkLoader::Load(Stream& input, const std::string& trackFilename) {
  const TrkTrackData data = Read(input, trackFilename);
  auto track = std::make_unique<::TrackData>();
  track->points.clear();
  for (size_t k = 0; k < data.heights.size(); ++k) {
    // Points lie 1.8 * 0.4333, about 0.78, apart, starting at x = 0. A stored height of 100
    // becomes 100 * 0.025 * 0.4333, about 1.08.
    const level::Vec3 position{static_cast<float>(k) * 1.8f * 0.4333f,
                               static_cast<float>(data.heights[k]) * 0.025f * 0.4333f, 0};
    auto point =
        std::make_shared<TrackPoint>(position, level::Vec3{-1, 0, 0}, level::Vec3{1, 0, 0}, TrackMaterial::Packed);
    // Both handles between two neighbours lie on the straight line joining them, each 0.3 of its
    // length. For a step of (0.78, 1.08) the earlier point gets (0.234, 0.324) on its right and
    // the new one the negative on its left. The first point's left handle and the last one's right
    // handle keep the unit values given above.
    if (!track->points.empty()) {
      TrackPoint& previous = *track->points.back();
      const level::Vec3 d = point->position - previous.position;
      point->controlLocalLeft = d * -0.3f;
      previous.controlLocalRight = d * 0.3f;
    }
    // Added last, because the step above takes the list's back as the previous point.
    track->points.push_back(std::move(point));
  }
  return track;
}
