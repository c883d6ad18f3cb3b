#include "foundation/replay/ReplayFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "foundation/binary/Stream.h"
#include "foundation/replay/SnapshotLayout.h"

using ZarnothUtils::BinaryReader;
using ZarnothUtils::ObjectSerializer;
using ZarnothUtils::ObjectSerializerReader;
using Json = replayfile::Json;

namespace {

// A float as the shortest decimal that reads back to the same float ("0.033333335", not the
// seventeen digits of its double).
Json FloatJson(float value) {
  if (!std::isfinite(value)) return Json(static_cast<double>(value));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  *res.ptr = '\0';
  return Json(std::strtod(buf, nullptr));
}

[[noreturn]] void Refuse(const std::string& message) { throw ReplayFormatError(message); }

// A double narrowed to float the way the platform's reader does: out of range gives infinity.
float ToFloat(double d) {
  if (d > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
  if (d < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// Typed conversions: a present key must hold its type.
int32_t StrictInt32(const Json& v, const char* key) {
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(n);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::trunc(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(d);
    }
  }
  Refuse(std::string("Error converting value for '") + key + "' to an integer.");
}

int64_t StrictInt64(const Json& v, const char* key) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
  }
  Refuse(std::string("Error converting value for '") + key + "' to an integer.");
}

float StrictFloat(const Json& v, const char* key) {
  if (v.is_number()) return ToFloat(v.get<double>());
  Refuse(std::string("Error converting value for '") + key + "' to a number.");
}

bool StrictBool(const Json& v, const char* key) {
  if (v.is_boolean()) return v.get<bool>();
  Refuse(std::string("Error converting value for '") + key + "' to a boolean.");
}

// Lenient conversions of the generic fallback: numbers, booleans and their text forms.
double LenientNumber(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) Refuse(std::string("Replay header has no \"") + key + "\"");
  const Json& v = *it;
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (!s.empty() && end == s.c_str() + s.size() && std::isfinite(d)) return d;
  }
  Refuse(std::string("Replay header value \"") + key + "\" is not a number");
}

int64_t LenientInteger(const Json& obj, const char* key, int64_t min, int64_t max) {
  const double d = LenientNumber(obj, key);
  if (std::trunc(d) != d || d < static_cast<double>(min) || d > static_cast<double>(max)) {
    Refuse(std::string("Replay header value \"") + key + "\" is not an integer in range");
  }
  return static_cast<int64_t>(d);
}

bool LenientBool(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) Refuse(std::string("Replay header has no \"") + key + "\"");
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    if (s == "true" || s == "True") return true;
    if (s == "false" || s == "False") return false;
  }
  Refuse(std::string("Replay header value \"") + key + "\" is not a boolean");
}

}  // namespace

// --- Events -------------------------------------------------------------------------------------

void WhipEvent::Copy(const WhipEvent& o) {
  isWhipping = o.isWhipping;
  timestamp = o.timestamp;
  whipSlideNormalizedAnimation = o.whipSlideNormalizedAnimation;
  whipSlideAnimationNumber = o.whipSlideAnimationNumber;
}

void WhipEvent::Serialize(ZarnothUtils::ObjectSerializerWriter& w) const {
  w.Write(timestamp);
  w.Write(isWhipping);
  w.Write(whipSlideNormalizedAnimation);
  if (versionNumber >= 2) w.Write(whipSlideAnimationNumber);
}

void WhipEvent::Deserialize(ZarnothUtils::ObjectSerializerReader& r) {
  r.Read(timestamp);
  r.Read(isWhipping);
  r.Read(whipSlideNormalizedAnimation);
  if (versionNumber >= 2) r.Read(whipSlideAnimationNumber);
}

void NitroEvent::Copy(const NitroEvent& o) {
  timestamp = o.timestamp;
  isBurningNitro = o.isBurningNitro;
}

void NitroEvent::Serialize(ZarnothUtils::ObjectSerializerWriter& w) const {
  w.Write(timestamp);
  w.Write(isBurningNitro);
}

void NitroEvent::Deserialize(ZarnothUtils::ObjectSerializerReader& r) {
  r.Read(timestamp);
  r.Read(isBurningNitro);
}

// --- Header -------------------------------------------------------------------------------------

void ReplayHeader::Restart() {
  whipFrameCount = 0;
  nitroFrameCount = 0;
  frameCount = 0;
  didFinish = false;
  distanceTraveled = 0;
  finishTime = 0;
}

std::string ReplayHeader::ToJson() const {
  Json j = Json::object();
  j["magicNumber"] = magicNumber;
  j["versionNumber"] = versionNumber;
  j["didFinish"] = didFinish;
  j["secondsPerFrame"] = FloatJson(secondsPerFrame);
  j["frameCount"] = frameCount;
  j["finishTime"] = FloatJson(finishTime);
  j["distanceTraveled"] = FloatJson(distanceTraveled);
  j["equipment"] = equipment ? *equipment : Json(nullptr);
  j["whipFrameCount"] = whipFrameCount;
  j["nitroFrameCount"] = nitroFrameCount;
  j["totalSnapshotByteSize"] = totalSnapshotByteSize;
  return j.dump();
}

ReplayHeader ReplayHeader::FromJson(const std::string& text) {
  const Json j = Json::parse(text);
  if (!j.is_object()) Refuse("Replay header is not a JSON object");
  ReplayHeader h;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "magicNumber")
      h.magicNumber = StrictInt32(v, "magicNumber");
    else if (key == "versionNumber")
      h.versionNumber = StrictInt32(v, "versionNumber");
    else if (key == "didFinish")
      h.didFinish = StrictBool(v, "didFinish");
    else if (key == "secondsPerFrame")
      h.secondsPerFrame = StrictFloat(v, "secondsPerFrame");
    else if (key == "frameCount")
      h.frameCount = StrictInt32(v, "frameCount");
    else if (key == "finishTime")
      h.finishTime = StrictFloat(v, "finishTime");
    else if (key == "distanceTraveled")
      h.distanceTraveled = StrictFloat(v, "distanceTraveled");
    else if (key == "equipment") {
      if (v.is_null())
        h.equipment.reset();
      else if (v.is_object())
        h.equipment = v;
      else
        Refuse("Error converting value for 'equipment' to an equipment record.");
    } else if (key == "whipFrameCount")
      h.whipFrameCount = StrictInt32(v, "whipFrameCount");
    else if (key == "nitroFrameCount")
      h.nitroFrameCount = StrictInt32(v, "nitroFrameCount");
    else if (key == "totalSnapshotByteSize")
      h.totalSnapshotByteSize = StrictInt64(v, "totalSnapshotByteSize");
  }
  return h;
}

void ReplayHeader::ReadLenient(const std::string& text) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const std::exception& e) {
    Refuse(std::string("Replay header is not JSON: ") + e.what());
  }
  if (!j.is_object()) Refuse("Replay header is not a JSON object");
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  const int32_t magic = static_cast<int32_t>(LenientInteger(j, "magicNumber", kMin, kMax));
  const int32_t version = static_cast<int32_t>(LenientInteger(j, "versionNumber", kMin, kMax));
  const bool finished = LenientBool(j, "didFinish");
  const float spf = ToFloat(LenientNumber(j, "secondsPerFrame"));
  const int32_t frames = static_cast<int32_t>(LenientInteger(j, "frameCount", kMin, kMax));
  const float finish = ToFloat(LenientNumber(j, "finishTime"));
  const float distance = ToFloat(LenientNumber(j, "distanceTraveled"));
  const int32_t whipsCount = static_cast<int32_t>(LenientInteger(j, "whipFrameCount", kMin, kMax));
  const int64_t size = LenientInteger(j, "totalSnapshotByteSize", std::numeric_limits<int64_t>::min() / 2,
                                      std::numeric_limits<int64_t>::max() / 2);
  magicNumber = magic;
  versionNumber = version;
  didFinish = finished;
  secondsPerFrame = spf;
  frameCount = frames;
  finishTime = finish;
  distanceTraveled = distance;
  whipFrameCount = whipsCount;
  totalSnapshotByteSize = size;
}

// --- Snapshot records ---------------------------------------------------------------------------

#define GLIMRA_PLAIN_SNAPSHOT_RECORD(Type)                                                                         \
  void Type::Serialize(Writer& w) const { replayfile::layout::WriteFields<replayfile::SnapshotRecord>(*this, w); } \
  void Type::Deserialize(Reader& r) { replayfile::layout::ReadFields<replayfile::SnapshotRecord>(*this, r); }

GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord::Snowmobile::SerializedFrame)
GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord::Snowmobile::SerializedNode)
GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord::Snowmobile::SerializedTracks)
GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord::Snowmobile::SerializedWheel)
GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord::Snowmobile)
GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord::Rider)
GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord::Input)
GLIMRA_PLAIN_SNAPSHOT_RECORD(replayfile::SnapshotRecord)

#undef GLIMRA_PLAIN_SNAPSHOT_RECORD

// --- Checks and lists ---------------------------------------------------------------------------

namespace replayfile {

void CheckCount(BinaryReader& reader, int64_t count, const char* what) {
  if (count > reader.BytesLeft()) Refuse(std::string("Replay is truncated: more ") + what + " than bytes left");
}

void CheckHeader(BinaryReader& reader, const ReplayHeader& header) {
  if (header.magicNumber != magicNumber) Refuse("Wrong magic number");
  if (header.frameCount < 1 || (header.didFinish && header.finishTime <= 0.0f)) {
    Refuse("Header should never have 0 frames or 0 finish time if it did finish");
  }
  CheckCount(reader, header.frameCount, "snapshots");
}

void SeekToEnd(BinaryReader& reader, const ReplayHeader& header, int64_t recordsStart, bool exact) {
  const int64_t total = header.totalSnapshotByteSize;
  if (total < 0 || total > reader.BaseStream().Length() - recordsStart) Refuse("Replay byte size out of range");
  if (exact && reader.BaseStream().Position() != recordsStart + total) {
    Refuse("Replay records do not match their byte size (read under the wrong version?)");
  }
  reader.BaseStream().SetPosition(recordsStart + total);
}

void ReadWhips(BinaryReader& reader, ObjectSerializerReader& root, const ReplayHeader& header, int32_t version,
               std::vector<WhipEvent>& whips) {
  auto readAll = [&](int32_t asVersion) {
    EventReader(reader, root, whips, header.whipFrameCount, asVersion, "whip events").ReadSome();
  };
  if (version != 1) return readAll(version);
  const int64_t first = reader.BaseStream().Position();
  // Whip records written with the animation number under a version-1 header misalign the
  // version-1 read: the second record then reads a zero time, or the misaligned lengths run
  // past the data. Either way they are read again as version 2.
  bool again = false;
  try {
    readAll(1);
    again = whips.size() > 2 && whips[2].timestamp == 0.0f;
  } catch (const std::exception&) {
    again = true;
  }
  if (again) {
    reader.BaseStream().SetPosition(first);
    readAll(2);
  }
}

Content Read(std::span<const uint8_t> bytes, const ReadLimits& limits) {
  ZarnothUtils::MemoryStream stream(bytes.data(), bytes.size());
  BinaryReader reader(stream);
  ObjectSerializerReader root;
  Content c;
  c.header = ReplayHeader::FromJson(reader.ReadString());
  const int64_t recordsStart = reader.BaseStream().Position();
  CheckHeader(reader, c.header);
  if (c.header.frameCount > limits.maxSnapshots) Refuse("Replay has more snapshots than a run records");
  if (c.header.whipFrameCount > limits.maxEvents || c.header.nitroFrameCount > limits.maxEvents) {
    Refuse("Replay has more events than a run records");
  }
  const int32_t version = c.header.versionNumber;
  c.snapshots.reserve(static_cast<size_t>(std::min(c.header.frameCount, 4096)));  // grows with what is really read
  for (int32_t i = 0; i < c.header.frameCount; ++i) {
    SnapshotRecord& s = c.snapshots.emplace_back();
    s.versionNumber = version;
    ObjectSerializer::Deserialize(s, reader, root);
  }
  if (version >= 1) {
    ReadWhips(reader, root, c.header, version, c.whips);
    if (version >= 3)
      EventReader(reader, root, c.nitroEvents, c.header.nitroFrameCount, version, "nitro events").ReadSome();
  }
  SeekToEnd(reader, c.header, recordsStart, true);
  if (stream.Position() != stream.Length()) Refuse("Replay has bytes after its records");
  return c;
}

std::vector<uint8_t> Write(Content& c) {
  const int32_t version = c.header.versionNumber;
  ZarnothUtils::MemoryStream records;
  ZarnothUtils::BinaryWriterNoAlloc recordWriter(records);
  for (SnapshotRecord& s : c.snapshots) {
    s.versionNumber = version;
    ObjectSerializer::Serialize(s, recordWriter);
  }
  auto writeEvents = [&](auto& list) {
    for (size_t i = 1; i < list.size(); ++i) {
      list[i].SetVersionNumber(version);
      ObjectSerializer::Serialize(list[i], recordWriter);
    }
  };
  if (version >= 1) writeEvents(c.whips);
  if (version >= 3) writeEvents(c.nitroEvents);
  c.header.frameCount = static_cast<int32_t>(c.snapshots.size());
  c.header.whipFrameCount = static_cast<int32_t>(c.whips.size());
  c.header.nitroFrameCount = static_cast<int32_t>(c.nitroEvents.size());
  c.header.totalSnapshotByteSize = records.Length();
  ZarnothUtils::MemoryStream out;
  ZarnothUtils::BinaryWriterNoAlloc writer(out);
  writer.WriteString(c.header.ToJson());
  const auto& bytes = records.GetBuffer();
  writer.Write(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(records.Length())));
  return out.ToArray();
}

}  // namespace replayfile
