/*
 * Turns level data files, level metas and replays into readable text. DumpAny has Recognise pick
 * the kind from the content, then hands the same bytes to the matching dumper. Each dumper prints
 * the size first and turns a reader's exception into a "refused" line and a false result, so text
 * may already be out when a file is refused. Replays inside a level and replays on their own go
 * through the same PrintReplay.
 */
#include "Dump.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/binary/BinaryIO.h"
#include "foundation/binary/Stream.h"
#include <nlohmann/json.hpp>

#include "level/LevelDataFormat.h"
#include "level/manager/LevelMetaJson.h"
#include "race/replay/Replay.h"

namespace dump {
namespace {

// There is no default case, so compilers that check enum switches can point out a newly added
// material. A value outside the enum prints as "?".
const char* MaterialName(TrackMaterial m) {
  switch (m) {
    case TrackMaterial::Packed:
      return "Packed";
    case TrackMaterial::Powder:
      return "Powder";
    case TrackMaterial::Ice:
      return "Ice";
    case TrackMaterial::Ramp:
      return "Ramp";
    case TrackMaterial::Water:
      return "Water";
  }
  return "?";
}

// Prints the summary lines and, if asked, the details. The indent starts every line, so the same
// text can sit under a level's replay entry or stand at the margin.
void PrintReplay(const Replay& r, std::ostream& out, const Options& options, const std::string& indent) {
  const Replay::Header& h = r.header;
  out << indent
      << fmt::format("version {}, {}, finish time {}, distance {}\n", h.versionNumber,
                     h.didFinish ? "finished" : "not finished", h.finishTime, h.distanceTraveled);
  out << indent
      << fmt::format("{} snapshots ({} s), {} whip entries, {} nitro entries, {} record bytes\n", r.snapshots.size(),
                     r.recordingLength(), r.whips.size(), r.nitroEvents.size(), h.totalSnapshotByteSize);
  out << indent << "equipment: " << (h.equipment ? h.equipment->dump() : std::string("none")) << "\n";
  // The option covers the whip and nitro lists as well as the snapshots.
  if (!options.snapshots) return;
  for (size_t i = 0; i < r.snapshots.size(); ++i) {
    const PlayerSnapshot& s = r.snapshots[i];
    const auto& f = s.snowmobile.frame;
    // The four input places are fixed and unused ones show a dash, so throttle with a right lean
    // reads "T--R". The words for crashing and finished are added only when they apply.
    out << indent
        << fmt::format("  [{}] t={} lap={} frame=({}, {}) v=({}, {}) angle={} rider=({}, {}) input={}{}{}{}{}{}\n", i,
                       s.timestamp, s.lap, f.position.x, f.position.y, f.velocity.x, f.velocity.y, f.angle,
                       s.rider.position.x, s.rider.position.y, s.input.throttle ? "T" : "-", s.input.brakes ? "B" : "-",
                       s.input.leanLeft ? "L" : "-", s.input.leanRight ? "R" : "-", s.isCrashing ? " crashing" : "",
                       s.hasCrossedFinishLine ? " finished" : "");
  }
  // Entry 0 is left out: recordings such as those in Fixtures.cpp open both event lists with a
  // default entry that is no event. The summary above still counts it, so a replay with one real
  // whip says "2 whip entries" and lists only "whip [1]".
  for (size_t i = 1; i < r.whips.size(); ++i) {
    const WhipEvent& w = r.whips[i];
    out << indent
        << fmt::format("  whip [{}] t={} whipping={} animation={} number={}\n", i, w.timestamp, w.isWhipping,
                       w.whipSlideNormalizedAnimation, w.whipSlideAnimationNumber);
  }
  for (size_t i = 1; i < r.nitroEvents.size(); ++i) {
    const NitroEvent& n = r.nitroEvents[i];
    out << indent << fmt::format("  nitro [{}] t={} burning={}\n", i, n.timestamp, n.isBurningNitro);
  }
}

}  // namespace

bool DumpLevel(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options) {
  // Reading a level with replays goes through this codec, so it has to be installed before
  // LevelDataFormat::Read below. The test keeps a codec that is already there.
  if (!LevelReplays::HasCodec()) Replay::InstallLevelCodec();
  out << fmt::format("level data file, {} bytes\n", bytes.size());
  ZarnothUtils::MemoryStream stream(bytes.data(), bytes.size());
  const LevelDataFormat::Validity validity = LevelDataFormat::Check(stream);
  // The header is read separately first, so a file whose later sections are refused still shows
  // its version and section pointers. When the check fails this part is skipped, and the full read
  // below gives the verdict.
  if (validity.valid) {
    ZarnothUtils::BinaryReader br(stream);
    LevelDataFormat::Reader reader(br, validity.byteSwapped);
    try {
      const LevelDataFormat::Header h = LevelDataFormat::Header::Read(reader);
      out << fmt::format("version {} ({})\n", h.version, validity.byteSwapped ? "byte-swapped" : "little-endian");
      out << fmt::format("sections: level {}, track {}, props {}, replays {}, track cache {}\n", h.levelPointer,
                         h.trackPointer, h.trackPropsPointer, h.replaysPointer, h.trackCachePointer);
    } catch (const std::exception& e) {
      // A bad header is only reported here; the full read still runs and decides the result.
      out << "header: " << e.what() << "\n";
    }
  }
  std::shared_ptr<LevelData> level;
  try {
    // Starts again from the raw bytes, so it does not matter where the header read left the
    // stream. The meta is blank because the level data file is described without its meta.
    level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  } catch (const std::exception& e) {
    out << "refused: " << e.what() << "\n";
    return false;
  }
  const TrackData& t = *level->trackData;
  out << fmt::format("track: {} laps, lap offset {}, {} points, lap length {}\n", t.laps, t.lapOffset, t.points.size(),
                     t.lapLength());
  if (options.points) {
    for (size_t i = 0; i < t.points.size(); ++i) {
      const TrackPoint& p = *t.points[i];
      out << fmt::format("  [{}] ({}, {}) left ({}, {}) right ({}, {}) {}\n", i, p.position.x, p.position.y,
                         p.controlLocalLeft.x, p.controlLocalLeft.y, p.controlLocalRight.x, p.controlLocalRight.y,
                         MaterialName(p.material));
    }
  }
  out << fmt::format("props: {}\n", t.trackProps.size());
  for (size_t i = 0; i < t.trackProps.size(); ++i) {
    const TrackPropData& p = *t.trackProps[i];
    out << fmt::format("  [{}] id {} at ({}, {}) rotation {}\n", i, p.propID, p.position.x, p.position.y, p.rotation);
  }
  out << fmt::format("replays: {}\n", level->replays.size());
  for (size_t i = 0; i < level->replays.size(); ++i) {
    out << fmt::format("  [{}]\n", i);
    // A replay entry of another type prints just its index line.
    if (const auto* r = dynamic_cast<const Replay*>(level->replays[i].get())) PrintReplay(*r, out, options, "    ");
  }
  // Empty heights must be handled first: minmax_element would return end iterators, and those may
  // not be dereferenced.
  if (t.cachedHeights.empty()) {
    out << "track cache: none\n";
  } else {
    const auto [lo, hi] = std::minmax_element(t.cachedHeights.begin(), t.cachedHeights.end());
    out << fmt::format("track cache: step {}, {} samples, heights {} .. {}\n", t.cachedHeightsStep,
                       t.cachedHeights.size(), *lo, *hi);
  }
  return true;
}

// Reads the leading header string on its own, then builds the Replay from the full bytes. The
// header text is therefore printed even when the rest of the recording is refused.
bool DumpReplay(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options) {
  out << fmt::format("replay, {} bytes\n", bytes.size());
  try {
    ZarnothUtils::MemoryStream stream(bytes.data(), bytes.size());
    ZarnothUtils::BinaryReader reader(stream);
    out << "header: " << reader.ReadString() << "\n";
  } catch (const std::exception& e) {
    out << "refused: " << e.what() << "\n";
    return false;
  }
  try {
    Replay r(bytes, 0.0f);
    PrintReplay(r, out, options, "");
  } catch (const std::exception& e) {
    out << "refused: " << e.what() << "\n";
    return false;
  }
  return true;
}

namespace {

// The JSON text of a meta file: after an optional byte-order mark.
std::string_view MetaText(const std::vector<uint8_t>& bytes) {
  // This is a view into bytes, not a copy, so it is valid only while the vector lives unchanged.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// Tests the first character that is not white space before parsing, so most binary input is turned
// away cheaply. An id alone is not enough; one of the three level fields must be there too.
bool LooksLikeMeta(const std::vector<uint8_t>& bytes) {
  const std::string_view text = MetaText(bytes);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return false;
  // With exceptions turned off, bad JSON gives a discarded value, for which is_object() is false.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("id") || !j["id"].is_string()) return false;
  return j.contains("laps") || j.contains("environment") || j.contains("creatorName");
}

// A replay starts with its header: a 7-bit length, then JSON text holding the replay magic.
bool LooksLikeReplay(const std::vector<uint8_t>& bytes) {
  uint64_t length = 0;
  size_t at = 0;
  // Each byte gives seven bits, lowest group first, and a set top bit means another byte follows.
  // The bytes AC 02 give 44 + (2 << 7) = 300. Five bytes is the limit: a fifth that still asks for
  // more is refused.
  for (int shift = 0; shift < 35; shift += 7) {
    if (at >= bytes.size()) return false;
    const uint8_t b = bytes[at++];
    length |= uint64_t(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
    if (shift == 28) return false;
  }
  // at never exceeds the size, so the subtraction cannot wrap. A length that is not zero and fits
  // in what remains also guarantees that bytes[at] exists.
  if (length == 0 || length > bytes.size() - at || bytes[at] != '{') return false;
  const std::string_view header(reinterpret_cast<const char*>(bytes.data() + at), length);
  const auto j = nlohmann::json::parse(header, nullptr, false);
  if (!j.is_object()) return false;
  const auto magic = j.find("magicNumber");
  // The type is tested before get, which would throw on a value such as a string.
  return magic != j.end() && magic->is_number_integer() && magic->get<int64_t>() == Replay::magicNumber;
}

}  // namespace

// The level test needs four bytes; shorter input goes straight on to the JSON tests. memcpy is
// used because the vector's bytes need not be aligned for a uint32_t, and the swapped comparison
// catches files of the other byte order.
Kind Recognise(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 4) {
    uint32_t magic;
    std::memcpy(&magic, bytes.data(), 4);
    if (magic == LevelDataFormat::magicNumber || __builtin_bswap32(magic) == LevelDataFormat::magicNumber)
      return Kind::Level;
  }
  if (LooksLikeReplay(bytes)) return Kind::Replay;
  if (LooksLikeMeta(bytes)) return Kind::Meta;
  return Kind::Unknown;
}

// Here the parse may throw, unlike in LooksLikeMeta, and the message becomes the refusal. A file
// can look like a meta and still be refused by LevelMetaJson.
bool DumpMeta(const std::vector<uint8_t>& bytes, std::ostream& out) {
  out << fmt::format("level meta, {} bytes\n", bytes.size());
  try {
    const LevelMeta meta = LevelMetaJson::Read(nlohmann::json::parse(MetaText(bytes)));
    // "none" marks an unset field; a field set to an empty string prints as empty.
    auto text = [](const std::optional<std::string>& s) { return s ? *s : std::string("none"); };
    out << fmt::format("id {}, name {}, creator {}\n", text(meta.id), text(meta.name), text(meta.creatorName));
    out << fmt::format("environment {}, variation {}, {} laps\n", text(meta.environment),
                       text(meta.environmentVariation), meta.laps);
  } catch (const std::exception& e) {
    out << "refused: " << e.what() << "\n";
    return false;
  }
  return true;
}

bool DumpAny(const std::vector<uint8_t>& bytes, std::ostream& out, const Options& options) {
  switch (Recognise(bytes)) {
    case Kind::Level:
      return DumpLevel(bytes, out, options);
    case Kind::Meta:
      return DumpMeta(bytes, out);
    case Kind::Replay:
      return DumpReplay(bytes, out, options);
    case Kind::Unknown:
      break;
  }
  out << "not a level, meta or replay file\n";
  return false;
}

}  // namespace dump
