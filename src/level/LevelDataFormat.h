#pragma once
// The level data file ("<id>.data.glmx"): a header of absolute section offsets (0 = absent)
// followed by the level, track, props, replays and track cache sections. Written little-endian at
// the latest version; read in either byte order and at every older version.
//
// Level files come from other players through the backend, so every count, length and offset is
// checked against the bytes that are left before it is used.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/Stream.h"
#include "level/LevelData.h"

// A file the reader refuses; the message says why.
class LevelDataFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LevelDataFormat {
 public:
  static constexpr uint32_t magicNumber = 0x0A55FACE;

  enum class Version : uint32_t {
    FirstVersion = 0,
    ObsoleteVersion1 = 1,
    ObsoleteVersion2 = 2,
    ObsoleteVersion3 = 3,
    ObsoleteVersion4 = 4,
    ObsoleteVersion5 = 5,
    LatestVersion = 5,
  };
  static constexpr uint32_t currentVersion = static_cast<uint32_t>(Version::ObsoleteVersion5);

  // Integer reads in the file's byte order; floats, bytes and strings as stored.
  class Reader {
   public:
    Reader(ZarnothUtils::BinaryReader& reader, bool byteSwapped) : r(reader), swapped(byteSwapped) {}
    int16_t ReadInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    float ReadSingle() { return r.ReadSingle(); }
    std::vector<uint8_t> ReadBytes(int64_t count);
    ZarnothUtils::BinaryReader& binary() { return r; }
    bool byteSwapped() const { return swapped; }

   private:
    ZarnothUtils::BinaryReader& r;
    bool swapped;
  };

  struct Header {
    uint32_t magic = 0;
    uint32_t version = 0;
    int64_t levelPointer = 0;
    int64_t trackPointer = 0;
    int64_t replaysPointer = 0;
    int64_t trackCachePointer = 0;
    int64_t trackPropsPointer = 0;

    // Reads the header of the given version's layout; absent offsets stay 0.
    static Header Read(Reader& reader);
    bool HasVersion(uint32_t v) const { return version >= v; }
    static int64_t LoadPointer(Reader& reader, uint32_t version, uint32_t requiredVersion);
    // Header size of a version: 32, 40 or 48 bytes.
    static int64_t SizeFor(uint32_t version);
  };

  // Writes the magic, the version and five placeholders; Patch fills one with the position.
  class HeaderWriter {
   public:
    enum Slot { Level = 0, Track, Replays, TrackCache, TrackProps };
    explicit HeaderWriter(ZarnothUtils::BinaryWriter& writer);
    void Patch(Slot slot);

   private:
    ZarnothUtils::BinaryWriter& w;
    int64_t slots[5]{};
  };

  struct Validity {
    bool valid = false;
    bool byteSwapped = false;
  };
  // Checks the magic number in both byte orders and the version; the position is put back.
  static Validity Check(ZarnothUtils::Stream& stream);
  static bool IsValid(ZarnothUtils::Stream& stream) { return Check(stream).valid; }

  // Parses a whole file. forceReplayVersion < 0 means none. Raises LevelDataFormatError (or a
  // stream error) for a file it refuses.
  static std::shared_ptr<LevelData> Read(std::shared_ptr<LevelMeta> meta, ZarnothUtils::Stream& input,
                                         int forceReplayVersion = -1);
  static std::shared_ptr<LevelData> Read(std::shared_ptr<LevelMeta> meta, const std::vector<uint8_t>& bytes,
                                         int forceReplayVersion = -1);
  // Writes the file to the stream, which is left at its end.
  static void Write(LevelData& levelData, ZarnothUtils::Stream& output);
  static std::vector<uint8_t> Write(LevelData& levelData);

  // Section readers and writers shared with the frame-sliced forms.
  struct ReadState {
    std::shared_ptr<LevelData> levelData;
    Header header;
    bool byteSwapped = false;
  };
  static ReadState ReadUpToReplays(std::shared_ptr<LevelMeta> meta, ZarnothUtils::Stream& input);
  // Returns the number of replays the section announces.
  static int32_t BeginReplays(ReadState& state, ZarnothUtils::Stream& input, Reader& reader);
  static void ReadTrackCacheHeader(TrackData& track, Reader& reader, int32_t& count);
  // Samples are read in index order; the cursor finds their left points in one sweep.
  static void ReadTrackCacheSample(TrackData& track, Reader& reader, int32_t index, TrackData::LeftOfPosCursor& cursor);
  static void WriteTrack(const TrackData& track, ZarnothUtils::BinaryWriter& writer);
  static void WriteProps(const TrackData& track, ZarnothUtils::BinaryWriter& writer);
  static void WriteTrackCache(const TrackData& track, ZarnothUtils::BinaryWriter& writer);
};

// Hosts the frame-sliced reader and writer of level files.
class LevelDataFormatAsync : public engine::Component {
 public:
  // Writes the same file as LevelDataFormat::Write, one replay per step.
  static engine::Routine WriteAsync(std::shared_ptr<LevelData> levelData, ZarnothUtils::Stream& output);
  // Reads the same file as LevelDataFormat::Read, without the repair pass; calls done at the end.
  static engine::Routine ReadAsync(std::shared_ptr<LevelMeta> meta, ZarnothUtils::Stream& input,
                                   bool ignoreBrokenReplays, std::function<void(std::shared_ptr<LevelData>)> done);
};
