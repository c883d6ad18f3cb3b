#include "level/LevelDataFormat.h"

#include <cmath>
#include <limits>

#include "core/Assert.h"
#include "core/Log.h"
#include "foundation/levelfile/LevelFileCheck.h"
#include "foundation/util/DebugStopwatch.h"

using ZarnothUtils::BinaryReader;
using ZarnothUtils::BinaryWriter;
using ZarnothUtils::BinaryWriterNoAlloc;
using ZarnothUtils::MemoryStream;
using ZarnothUtils::Stream;

namespace {

constexpr int64_t kPointRecordSize = 28;
constexpr int64_t kCacheSampleSize = 8;

[[noreturn]] void Refuse(const std::string& message) { throw LevelDataFormatError(message); }

int64_t BytesLeft(Stream& s) { return s.Length() - s.Position(); }

void SeekSection(Stream& s, int64_t offset) {
  if (offset < 0 || offset > s.Length()) Refuse("Section offset out of range");
  s.SetPosition(offset);
}

bool Finite(float v) { return std::isfinite(v); }

// Runs one section's read, turning a read past the end into a refusal that names the section.
template <class F>
void Section(const char* name, F&& read) {
  try {
    read();
  } catch (const ZarnothUtils::EndOfStreamError&) {
    Refuse(std::string("Level data file ends inside the ") + name + " section");
  }
}

}  // namespace

// --- Reader -------------------------------------------------------------------------------------

int16_t LevelDataFormat::Reader::ReadInt16() {
  const uint16_t v = r.ReadUInt16();
  return static_cast<int16_t>(swapped ? __builtin_bswap16(v) : v);
}

int32_t LevelDataFormat::Reader::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

uint32_t LevelDataFormat::Reader::ReadUInt32() {
  const uint32_t v = r.ReadUInt32();
  return swapped ? __builtin_bswap32(v) : v;
}

int64_t LevelDataFormat::Reader::ReadInt64() {
  const uint64_t v = r.ReadUInt64();
  return static_cast<int64_t>(swapped ? __builtin_bswap64(v) : v);
}

std::vector<uint8_t> LevelDataFormat::Reader::ReadBytes(int64_t count) {
  std::vector<uint8_t> bytes = r.ReadBytes(count);
  if (swapped) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// --- Header -------------------------------------------------------------------------------------

int64_t LevelDataFormat::Header::SizeFor(uint32_t version) {
  if (version >= 4) return 48;
  if (version >= 2) return 40;
  return 32;
}

int64_t LevelDataFormat::Header::LoadPointer(Reader& reader, uint32_t version, uint32_t requiredVersion) {
  return version >= requiredVersion ? reader.ReadInt64() : 0;
}

LevelDataFormat::Header LevelDataFormat::Header::Read(Reader& reader) {
  Header h;
  h.magic = reader.ReadUInt32();
  h.version = reader.ReadUInt32();
  h.levelPointer = reader.ReadInt64();
  h.trackPointer = reader.ReadInt64();
  h.replaysPointer = reader.ReadInt64();
  h.trackCachePointer = LoadPointer(reader, h.version, 2);
  h.trackPropsPointer = LoadPointer(reader, h.version, 4);
  return h;
}

LevelDataFormat::HeaderWriter::HeaderWriter(BinaryWriter& writer) : w(writer) {
  w.Write(magicNumber);
  w.Write(currentVersion);
  for (int64_t& slot : slots) {
    slot = w.BaseStream().Position();
    w.Write(int64_t{0});
  }
}

void LevelDataFormat::HeaderWriter::Patch(Slot slot) {
  Stream& s = w.BaseStream();
  const int64_t here = s.Position();
  s.SetPosition(slots[slot]);
  w.Write(here);
  s.SetPosition(here);
}

// --- Validity -----------------------------------------------------------------------------------

LevelDataFormat::Validity LevelDataFormat::Check(Stream& stream) {
  const int64_t start = stream.Position();
  Validity result;
  try {
    BinaryReader br(stream);
    const uint32_t magic = br.ReadUInt32();
    bool swapped = false;
    if (magic != magicNumber) {
      stream.SetPosition(0);
      Reader reversed(br, true);
      if (reversed.ReadUInt32() != magicNumber) {
        engine::Log::Warning("File magic number doesn't match");
        stream.SetPosition(start);
        return result;
      }
      swapped = true;
    }
    Reader reader(br, swapped);
    const uint32_t version = reader.ReadUInt32();
    if ((version & 0x80000000u) != 0) {
      engine::Log::Warning("Trying to load incompatible version");
    } else {
      result.valid = true;
      result.byteSwapped = swapped;
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    result = {};
  }
  stream.SetPosition(start);
  return result;
}

// --- Reading ------------------------------------------------------------------------------------

LevelDataFormat::ReadState LevelDataFormat::ReadUpToReplays(std::shared_ptr<LevelMeta> meta, Stream& input) {
  ReadState state;
  state.levelData = std::make_shared<LevelData>(std::move(meta));
  input.SetPosition(0);
  const Validity validity = Check(input);
  if (!validity.valid) Refuse("Not a valid level data format");
  state.byteSwapped = validity.byteSwapped;

  BinaryReader br(input);
  Reader reader(br, state.byteSwapped);
  input.SetPosition(0);
  Section("header", [&] { state.header = Header::Read(reader); });
  const Header& h = state.header;
  TrackData& track = *state.levelData->trackData;

  if (h.levelPointer != 0) {
    SeekSection(input, h.levelPointer);
    if (h.version == 0) {
      Section("level", [&] {
        (void)br.ReadString();
        (void)br.ReadString();
      });
    }
  }

  if (h.trackPointer != 0) {
    SeekSection(input, h.trackPointer);
    Section("track", [&] {
      const uint32_t laps = reader.ReadUInt32();
      const float lapOffset = reader.ReadSingle();
      const int32_t n = reader.ReadInt32();
      if (n < 1) Refuse("Track has no length");
      if (laps > static_cast<uint32_t>(TrackData::maxLaps)) Refuse("Track has an invalid lap count");
      if (!Finite(lapOffset)) Refuse("Track has an invalid lap offset");
      if (int64_t{n} * kPointRecordSize > BytesLeft(input)) Refuse("Track section is truncated");
      std::vector<ZarnothUtils::LevelFileCheck::Point> stored(static_cast<size_t>(n));
      std::vector<TrackMaterial> materials(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        auto& p = stored[static_cast<size_t>(i)];
        for (float* f : {&p.x, &p.y, &p.leftX, &p.leftY, &p.rightX, &p.rightY}) *f = reader.ReadSingle();
        const int32_t material = reader.ReadInt32();
        for (float f : {p.x, p.y, p.leftX, p.leftY, p.rightX, p.rightY}) {
          if (!Finite(f)) Refuse("Track point " + std::to_string(i) + " is not a finite position");
        }
        if (!IsKnownTrackMaterial(material)) {
          Refuse("Track point " + std::to_string(i) + " has an unknown material " + std::to_string(material));
        }
        materials[static_cast<size_t>(i)] = static_cast<TrackMaterial>(material);
      }
      // The bounds the server checks too: sorted by x, within the track's limits.
      try {
        ZarnothUtils::LevelFileCheck::CheckTrack(laps, stored);
      } catch (const ZarnothUtils::LevelFileCheck::Error& e) {
        Refuse(e.what());
      }
      std::vector<TrackPointRef> points;
      points.reserve(static_cast<size_t>(n));
      for (size_t i = 0; i < stored.size(); ++i) {
        const auto& p = stored[i];
        points.push_back(std::make_shared<TrackPoint>(level::Vec3{p.x, p.y, 0}, level::Vec3{p.leftX, p.leftY, 0},
                                                      level::Vec3{p.rightX, p.rightY, 0}, materials[i]));
      }
      track.laps = static_cast<int32_t>(laps);
      track.lapOffset = lapOffset;
      track.points = std::move(points);
    });
  }

  if (h.trackPropsPointer != 0) {
    SeekSection(input, h.trackPropsPointer);
    Section("props", [&] {
      const int32_t n = reader.ReadInt32();
      if (n < 1) return;
      const bool withRotation = h.version >= 5;
      const int64_t recordSize = withRotation ? 16 : 12;
      if (int64_t{n} * recordSize > BytesLeft(input)) Refuse("Props section is truncated");
      std::vector<TrackPropDataRef> props;
      props.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        const int32_t id = reader.ReadInt32();
        const float x = reader.ReadSingle();
        const float y = reader.ReadSingle();
        const float rotation = withRotation ? reader.ReadSingle() : 0.0f;
        if (!Finite(x) || !Finite(y) || !Finite(rotation)) {
          Refuse("Prop " + std::to_string(i) + " is not a finite placement");
        }
        props.push_back(std::make_shared<TrackPropData>(id, level::Vec2{x, y}, rotation));
      }
      track.trackProps = std::move(props);
    });
  }
  return state;
}

int32_t LevelDataFormat::BeginReplays(ReadState& state, Stream& input, Reader& reader) {
  SeekSection(input, state.header.replaysPointer);
  int32_t n = 0;
  Section("replays", [&] { n = reader.binary().Read7BitEncodedInt(); });
  state.levelData->replays.clear();
  if (n > 0 && !LevelReplays::HasCodec()) (void)LevelReplays::Codec();  // raises the missing-codec error
  return n;
}

void LevelDataFormat::ReadTrackCacheHeader(TrackData& track, Reader& reader, int32_t& count) {
  const float step = reader.ReadSingle();
  const int32_t n = reader.ReadInt32();
  if (n < 0) Refuse("Track cache has a negative sample count");
  BinaryReader& br = reader.binary();
  if (int64_t{n} * kCacheSampleSize > br.BytesLeft()) Refuse("Track cache section is truncated");
  if (n > 0 && !(Finite(step) && step > 0.0f)) Refuse("Track cache has an invalid step");
  try {
    ZarnothUtils::LevelFileCheck::CheckTrackCache(static_cast<uint32_t>(track.laps), track.lapLength(), step, n);
  } catch (const ZarnothUtils::LevelFileCheck::Error& e) {
    Refuse(e.what());
  }
  track.cachedHeightsStep = step;
  track.lowestHeight = std::numeric_limits<float>::infinity();
  track.highestHeight = -std::numeric_limits<float>::infinity();
  track.cachedHeights.clear();
  track.cachedTrackPoints.clear();
  track.cachedBackgroundHeights.clear();
  track.cachedHeights.reserve(static_cast<size_t>(n));
  track.cachedTrackPoints.reserve(static_cast<size_t>(n));
  track.cachedBackgroundHeights.reserve(static_cast<size_t>(n));
  count = n;
}

void LevelDataFormat::ReadTrackCacheSample(TrackData& track, Reader& reader, int32_t index,
                                           TrackData::LeftOfPosCursor& cursor) {
  const float height = reader.ReadSingle();
  const float background = reader.ReadSingle();
  if (!Finite(height) || !Finite(background)) Refuse("Track cache sample " + std::to_string(index) + " is not finite");
  track.cachedHeights.push_back(height);
  track.cachedBackgroundHeights.push_back(background);
  track.cachedTrackPoints.push_back(
      track.GetTrackPointLeftOfPos(track.cachedHeightsStep * static_cast<float>(index), cursor));
  // The extremes of the height samples, as sampling the track gives them: the background follows
  // a water surface above a pool's floor, so its values would lift a track lowest under water.
  if (height < track.lowestHeight) track.lowestHeight = height;
  if (height > track.highestHeight) track.highestHeight = height;
}

std::shared_ptr<LevelData> LevelDataFormat::Read(std::shared_ptr<LevelMeta> meta, Stream& input,
                                                 int forceReplayVersion) {
  const ZarnothUtils::DebugStopwatch stopwatch;
  ReadState state = ReadUpToReplays(meta, input);
  BinaryReader br(input);
  Reader reader(br, state.byteSwapped);
  TrackData& track = *state.levelData->trackData;

  bool replaysComplete = true;
  // Without the race layer's codec (level-only tools and tests) the level comes without its runs.
  if (state.header.replaysPointer != 0 && LevelReplays::HasCodec()) {
    const int32_t n = BeginReplays(state, input, reader);
    const ZarnothUtils::DebugStopwatch replaysStopwatch;
    for (int32_t i = 0; i < n; ++i) {
      try {
        state.levelData->replays.push_back(
            LevelReplays::Codec().read(br, track.startExtentLength(), forceReplayVersion));
      } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        engine::Log::Warning("Failed to load replays");
        replaysComplete = false;
        break;
      }
    }
    replaysStopwatch.Report("Replays read", n);
  }

  if (state.header.trackCachePointer != 0) {
    SeekSection(input, state.header.trackCachePointer);
    Section("track cache", [&] {
      int32_t n = 0;
      ReadTrackCacheHeader(track, reader, n);
      TrackData::LeftOfPosCursor cursor;
      for (int32_t i = 0; i < n; ++i) ReadTrackCacheSample(track, reader, i, cursor);
    });
  }

  stopwatch.Report("Level data read", state.levelData->replays.size());
  if (replaysComplete) return state.levelData;
  if (forceReplayVersion < 0) {
    engine::Log::Error("Failed to read replays. Attempting repair...");
    return Read(std::move(meta), input, 4);
  }
  Refuse("Failed to read all levelData correctly");
}

std::shared_ptr<LevelData> LevelDataFormat::Read(std::shared_ptr<LevelMeta> meta, const std::vector<uint8_t>& bytes,
                                                 int forceReplayVersion) {
  MemoryStream stream(bytes.data(), bytes.size());
  return Read(std::move(meta), stream, forceReplayVersion);
}

// --- Writing ------------------------------------------------------------------------------------

void LevelDataFormat::WriteTrack(const TrackData& track, BinaryWriter& w) {
  w.Write(static_cast<uint32_t>(track.laps));
  w.Write(track.lapOffset);
  w.Write(static_cast<int32_t>(track.points.size()));
  for (const TrackPointRef& p : track.points) {
    w.Write(p->position.x);
    w.Write(p->position.y);
    w.Write(p->controlLocalLeft.x);
    w.Write(p->controlLocalLeft.y);
    w.Write(p->controlLocalRight.x);
    w.Write(p->controlLocalRight.y);
    w.Write(static_cast<int32_t>(p->material));
  }
}

void LevelDataFormat::WriteProps(const TrackData& track, BinaryWriter& w) {
  w.Write(static_cast<int32_t>(track.trackProps.size()));
  for (const TrackPropDataRef& p : track.trackProps) {
    w.Write(p->propID);
    w.Write(p->position.x);
    w.Write(p->position.y);
    w.Write(p->rotation);
  }
}

void LevelDataFormat::WriteTrackCache(const TrackData& track, BinaryWriter& w) {
  const size_t n = track.cachedHeights.size();
  GLIMRA_ASSERT(track.cachedBackgroundHeights.size() >= n,
                "Track cache is incomplete: the background profile has not been built");
  w.Write(track.cachedHeightsStep);
  w.Write(static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    w.Write(track.cachedHeights[i]);
    w.Write(track.cachedBackgroundHeights[i]);
  }
}

void LevelDataFormat::Write(LevelData& levelData, Stream& output) {
  BinaryWriterNoAlloc w(output);
  HeaderWriter header(w);
  const TrackData& track = *levelData.trackData;
  header.Patch(HeaderWriter::Level);
  header.Patch(HeaderWriter::Track);
  WriteTrack(track, w);
  header.Patch(HeaderWriter::TrackProps);
  WriteProps(track, w);
  header.Patch(HeaderWriter::Replays);
  w.Write7BitEncodedInt(static_cast<int32_t>(levelData.replays.size()));
  // A replay's writer brings its header's counts and byte size up to date before it writes the
  // header, so no separate pass is needed for the header to describe its records.
  for (const LevelReplayRef& replay : levelData.replays) replay->Serialize(w);
  header.Patch(HeaderWriter::TrackCache);
  WriteTrackCache(track, w);
}

std::vector<uint8_t> LevelDataFormat::Write(LevelData& levelData) {
  MemoryStream stream;
  Write(levelData, stream);
  return stream.ToArray();
}

// --- Frame-sliced forms -------------------------------------------------------------------------

engine::Routine LevelDataFormatAsync::WriteAsync(std::shared_ptr<LevelData> levelData, Stream& output) {
  BinaryWriterNoAlloc w(output);
  LevelDataFormat::HeaderWriter header(w);
  const TrackData& track = *levelData->trackData;
  header.Patch(LevelDataFormat::HeaderWriter::Level);
  header.Patch(LevelDataFormat::HeaderWriter::Track);
  LevelDataFormat::WriteTrack(track, w);
  header.Patch(LevelDataFormat::HeaderWriter::TrackProps);
  LevelDataFormat::WriteProps(track, w);
  header.Patch(LevelDataFormat::HeaderWriter::Replays);
  w.Write7BitEncodedInt(static_cast<int32_t>(levelData->replays.size()));
  for (const LevelReplayRef& replay : levelData->replays) {
    co_await replay->SerializeAsync(w);
  }
  header.Patch(LevelDataFormat::HeaderWriter::TrackCache);
  LevelDataFormat::WriteTrackCache(track, w);
}

engine::Routine LevelDataFormatAsync::ReadAsync(std::shared_ptr<LevelMeta> meta, Stream& input,
                                                bool ignoreBrokenReplays,
                                                std::function<void(std::shared_ptr<LevelData>)> done) {
  LevelDataFormat::ReadState state = LevelDataFormat::ReadUpToReplays(std::move(meta), input);
  BinaryReader br(input);
  LevelDataFormat::Reader reader(br, state.byteSwapped);
  TrackData& track = *state.levelData->trackData;

  bool replaysComplete = true;
  if (state.header.replaysPointer != 0 && LevelReplays::HasCodec()) {
    const int32_t n = LevelDataFormat::BeginReplays(state, input, reader);
    for (int32_t i = 0; i < n; ++i) {
      LevelReplayRef replay = LevelReplays::Codec().makeEmpty(track.startExtentLength());
      co_await replay->DeserializeAsync(br);
      state.levelData->replays.push_back(std::move(replay));
    }
  }

  co_await engine::NextFrame{};

  if (state.header.trackCachePointer != 0) {
    SeekSection(input, state.header.trackCachePointer);
    int32_t n = 0;
    Section("track cache", [&] { LevelDataFormat::ReadTrackCacheHeader(track, reader, n); });
    TrackData::LeftOfPosCursor cursor;
    for (int32_t i = 0; i < n; ++i) {
      Section("track cache", [&] { LevelDataFormat::ReadTrackCacheSample(track, reader, i, cursor); });
      if (i > 0 && i % 50 == 0) co_await engine::NextFrame{};
    }
  }

  if (!replaysComplete && !ignoreBrokenReplays) Refuse("Failed to read all levelData correctly");
  if (done) done(state.levelData);
}
