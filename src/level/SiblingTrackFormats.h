#pragma once
// Height-profile exports of a track for two other racing games (".track" and ".trk"), and their
// readers. Both formats hold evenly spaced integer heights and a lap count; neither carries
// control points, materials or props. Numbers are written little-endian; the readers also take
// files whose integers are byte-reversed.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/Stream.h"
#include "level/LevelData.h"
#include "level/Vec.h"

// The mark that may open a file of either format, followed by the track's file name.
constexpr uint32_t kTrackSigningMark = 0x516E7ACE;

class SiblingTrackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PemvikTrack {
 public:
  static constexpr uint32_t magicNumber = 0xBEEFCACE;
  enum class Version : uint32_t {
    FirstVersion = 3,
    ItemsFirstIntroduced = 4,
    SeedFirstIntroduced = 5,
    CurrentVersion = 5
  };

  struct TrackData {
    struct Item {
      int32_t type = 0;
      int32_t datasize = 0;
      std::vector<uint8_t> data;
    };
    std::vector<int32_t> heights;
    int32_t laps = 1;
    level::Vec2 scale{1.0f, 0.025f};
    int32_t seed = 0;
    std::vector<Item> items;
  };

  struct Header {
    uint32_t version = static_cast<uint32_t>(Version::FirstVersion);
    uint32_t laps = 0;
    level::Vec2 scale;
    int64_t heightsPointer = 0;
    int64_t itemsPointer = 0;
    int32_t seed = 0;
    // Whether the stream holds a readable header; the position is restored.
    static bool IsValid(ZarnothUtils::Stream& stream, const std::string& expectedTrackFilename);
  };

  // Heights sampled every 0.2 along the lap, times 140, rounded halves to even.
  static std::vector<int32_t> SampleHeights(const ::TrackData& track);
  static bool Export(ZarnothUtils::Stream& output, const LevelData& level);
  // Reads the whole file (raising its errors); no level data is made from it, so false.
  static bool Import(ZarnothUtils::Stream& input, std::shared_ptr<LevelData>& levelData, TrackData* readInto = nullptr);
  static void SaveSecuritySigning(ZarnothUtils::BinaryWriter& output, const std::string& trackFilename);
};

class OstrelTrack {
 public:
  static constexpr int32_t expectedVersion = 2;
  static constexpr int32_t expectedMagic = 0x00C0FFEE;
  static constexpr float scaleX = 1.8f, scaleY = 0.025f, scaleZ = 0.7f;

  struct TrkTrack {
    std::vector<int32_t> heights;
    std::vector<int32_t> features;
    int32_t laps = 0;
  };

  static std::vector<int32_t> SampleHeights(const ::TrackData& track);
  static bool Export(ZarnothUtils::Stream& output, const LevelData& level);
  static bool IsValid(ZarnothUtils::Stream& stream, std::string& error);
  // Reads the whole file (raising its errors); no level data is made from it, so false.
  static bool Import(ZarnothUtils::Stream& input, std::shared_ptr<LevelData>& levelData, TrkTrack* readInto = nullptr);
  static void SaveSecuritySigning(ZarnothUtils::BinaryWriter& output, const std::string& trackFilename);
};

class TrkLoader {
 public:
  using TrkTrackData = OstrelTrack::TrkTrack;
  // Reads a ".trk" file; with an expected name a signing block must carry it.
  static TrkTrackData Read(ZarnothUtils::Stream& input, const std::optional<std::string>& expectedTrackFilename);
  static bool IsValid(ZarnothUtils::Stream& stream, const std::string& trackFilename, std::string& error);
  // A track whose points follow the heights.
  static std::unique_ptr<::TrackData> Load(ZarnothUtils::Stream& input, const std::string& trackFilename);
};
