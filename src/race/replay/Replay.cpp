#include "race/replay/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Log.h"
#include "foundation/files/FileUtil.h"
#include "foundation/binary/Stream.h"
#include "level/LevelServices.h"
#include "race/RaceServices.h"

using ZarnothUtils::BinaryReader;
using ZarnothUtils::BinaryWriter;
using ZarnothUtils::BinaryWriterNoAlloc;
using ZarnothUtils::MemoryStream;
using ZarnothUtils::ObjectSerializer;

namespace {

const char* const kHeaderWarning =
    "Failed to deserialize replay header. This replay is probably using an old format and should be removed or "
    "re-uploaded with a new version of the game.\nMessage:";

// A float as the shortest decimal that reads back to the same float ("0.033333335", not the
// seventeen digits of its double).
Replay::Json FloatJson(float value) {
    if (!std::isfinite(value)) return Replay::Json(static_cast<double>(value));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    *res.ptr = '\0';
    return Replay::Json(std::strtod(buf, nullptr));
}

[[noreturn]] void Refuse(const std::string& message) { throw ReplayFormatError(message); }

// A double narrowed to float the way the platform's reader does: out of range gives infinity.
float ToFloat(double d) {
    if (d > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
    if (d < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// Typed conversions: a present key must hold its type.
int32_t StrictInt32(const Replay::Json& v, const char* key) {
    if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(n);
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::trunc(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(d);
        }
    }
    Refuse(std::string("Error converting value for '") + key + "' to an integer.");
}

int64_t StrictInt64(const Replay::Json& v, const char* key) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    }
    Refuse(std::string("Error converting value for '") + key + "' to an integer.");
}

float StrictFloat(const Replay::Json& v, const char* key) {
    if (v.is_number()) return ToFloat(v.get<double>());
    Refuse(std::string("Error converting value for '") + key + "' to a number.");
}

bool StrictBool(const Replay::Json& v, const char* key) {
    if (v.is_boolean()) return v.get<bool>();
    Refuse(std::string("Error converting value for '") + key + "' to a boolean.");
}

// Lenient conversions of the generic fallback: numbers, booleans and their text forms.
double LenientNumber(const Replay::Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) Refuse(std::string("Replay header has no \"") + key + "\"");
    const Replay::Json& v = *it;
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

int64_t LenientInteger(const Replay::Json& obj, const char* key, int64_t min, int64_t max) {
    const double d = LenientNumber(obj, key);
    if (std::trunc(d) != d || d < static_cast<double>(min) || d > static_cast<double>(max)) {
        Refuse(std::string("Replay header value \"") + key + "\" is not an integer in range");
    }
    return static_cast<int64_t>(d);
}

bool LenientBool(const Replay::Json& obj, const char* key) {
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

void CheckCount(BinaryReader& reader, int64_t count, const char* what) {
    // Every stored record takes at least its one-byte length.
    if (count > reader.BytesLeft()) Refuse(std::string("Replay is truncated: more ") + what + " than bytes left");
}

// Reads one event list (whips or nitro). Its stored count includes the start entry, which is
// never stored itself; a count below one leaves the list empty, so that writing it again stores
// the same count.
template <class Event>
class EventReader {
public:
    EventReader(BinaryReader& reader, std::vector<Event>& list, int32_t storedCount, int32_t version, const char* what)
        : reader_(reader), list_(list), left_(storedCount > 0 ? storedCount - 1 : 0), version_(version) {
        CheckCount(reader, left_, what);
        list_.clear();
        if (storedCount > 0) list_.emplace_back();
    }

    // Reads up to `most` further records; returns how many it read.
    int32_t ReadSome(int32_t most = std::numeric_limits<int32_t>::max()) {
        const int32_t n = std::min(most, left_);
        for (int32_t i = 0; i < n; ++i) {
            Event e;
            e.SetVersionNumber(version_);
            ObjectSerializer::Deserialize(e, reader_);
            list_.push_back(e);
        }
        left_ -= n;
        return n;
    }

private:
    BinaryReader& reader_;
    std::vector<Event>& list_;
    int32_t left_;
    const int32_t version_;
};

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

void Replay::Header::Restart() {
    whipFrameCount = 0;
    nitroFrameCount = 0;
    frameCount = 0;
    didFinish = false;
    distanceTraveled = 0;
    finishTime = 0;
}

std::string Replay::Header::ToJson() const {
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

Replay::Header Replay::Header::FromJson(const std::string& text) {
    const Json j = Json::parse(text);
    if (!j.is_object()) Refuse("Replay header is not a JSON object");
    Header h;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "magicNumber") h.magicNumber = StrictInt32(v, "magicNumber");
        else if (key == "versionNumber") h.versionNumber = StrictInt32(v, "versionNumber");
        else if (key == "didFinish") h.didFinish = StrictBool(v, "didFinish");
        else if (key == "secondsPerFrame") h.secondsPerFrame = StrictFloat(v, "secondsPerFrame");
        else if (key == "frameCount") h.frameCount = StrictInt32(v, "frameCount");
        else if (key == "finishTime") h.finishTime = StrictFloat(v, "finishTime");
        else if (key == "distanceTraveled") h.distanceTraveled = StrictFloat(v, "distanceTraveled");
        else if (key == "equipment") {
            if (v.is_null()) h.equipment.reset();
            else if (v.is_object()) h.equipment = v;
            else Refuse("Error converting value for 'equipment' to an equipment record.");
        } else if (key == "whipFrameCount") h.whipFrameCount = StrictInt32(v, "whipFrameCount");
        else if (key == "nitroFrameCount") h.nitroFrameCount = StrictInt32(v, "nitroFrameCount");
        else if (key == "totalSnapshotByteSize") h.totalSnapshotByteSize = StrictInt64(v, "totalSnapshotByteSize");
    }
    return h;
}

// --- Construction -------------------------------------------------------------------------------

Replay::Replay(float startLine, std::optional<Json> equipment) : startLinePosition(startLine) {
    snapshots.reserve(1200);
    whips.reserve(1000);
    nitroEvents.reserve(1000);
    SetEquipment(equipment);
}

Replay::Replay(const std::vector<uint8_t>& data, float startLine) : Replay(startLine) {
    MemoryStream stream(data.data(), data.size());
    BinaryReader reader(stream);
    Deserialize(reader, -1);
}

Replay::Replay(BinaryReader& reader, float startLine, int forceVersion) : Replay(startLine) {
    Deserialize(reader, forceVersion);
}

Replay::Replay(const Replay& other) : Replay(other.startLinePosition) {
    header.didFinish = other.header.didFinish;
    header.finishTime = other.header.finishTime;
    header.distanceTraveled = other.header.distanceTraveled;
    header.frameCount = static_cast<int32_t>(other.snapshots.size());
    header.whipFrameCount = static_cast<int32_t>(other.whips.size());
    header.nitroFrameCount = static_cast<int32_t>(other.nitroEvents.size());
    isFinalized = other.isFinalized;
    snapshots = other.snapshots;
    if (other.header.versionNumber >= 1) whips = other.whips;
    if (other.header.versionNumber >= 3) nitroEvents = other.nitroEvents;
    SetEquipment(other.header.equipment);
}

void Replay::SetEquipment(const std::optional<Json>& equipment) {
    if (equipment) header.equipment = *equipment;
}

engine::Vector3 Replay::startPosition() const {
    if (snapshots.empty()) return {};
    const auto& s = snapshots.front().snowmobile;
    const engine::Vector2 mid = (s.frontSki.position + s.rearBand.rearWheelPosition) * 0.5f;
    return {mid.x + startLinePosition, mid.y, 0.0f};
}

engine::Vector3 Replay::endPosition() const {
    if (snapshots.empty()) return {};
    const auto& s = snapshots.back().snowmobile;
    const engine::Vector2 mid = (s.frontSki.position + s.rearBand.rearWheelPosition) * 0.5f;
    return {mid.x + startLinePosition, mid.y, 0.0f};
}

bool Replay::hasUsedNitro() const {
    for (const NitroEvent& e : nitroEvents) {
        if (e.isBurningNitro) return true;
    }
    return false;
}

// --- Recording ----------------------------------------------------------------------------------

void Replay::Record(const PlayerSnapshot& snapshot, const NitroEvent& nitroState, float raceClock) {
    if (raceClock <= 0.0f && snapshot.timestamp <= 0.0f) {
        if (snapshots.empty()) snapshots.emplace_back();
        snapshots[0].Copy(snapshot);
        if (whips.empty()) whips.emplace_back();
        whipPreviousState = whipSnapshot.isWhipping;
        whipSlidePreviousState = whipSnapshot.whipSlideNormalizedAnimation;
        whips[0].Copy(whipSnapshot);
        if (nitroEvents.empty()) nitroEvents.emplace_back();
        nitroPreviousState = nitroState.isBurningNitro;
        nitroEvents[0].Copy(nitroState);
    }
    const float ts = snapshot.timestamp;
    const float spf = header.secondsPerFrame;
    if (spf > 0.0f && ts - lastFrameTime >= spf) {
        do {
            lastFrameTime += spf;
        } while (lastFrameTime < ts);
        snapshots.push_back(snapshot);
    }
    const float anim = whipSnapshot.whipSlideNormalizedAnimation;
    if (std::fabs(anim - whipSlidePreviousState) > 0.01f || ((anim == 0.0f) != (whipSlidePreviousState == 0.0f))) {
        whips.push_back(whipSnapshot);
        whipSlidePreviousState = anim;
    } else if (whipSnapshot.isWhipping != whipPreviousState) {
        whips.push_back(whipSnapshot);
        whipPreviousState = whipSnapshot.isWhipping;
    }
    if (nitroState.isBurningNitro != nitroPreviousState) {
        nitroEvents.push_back(nitroState);
        nitroPreviousState = nitroState.isBurningNitro;
    }
    const float frameX = snapshot.snowmobile.frame.position.x;
    if (snapshot.hasCrossedFinishLine) {
        if (!header.didFinish) {
            header.didFinish = true;
            header.distanceTraveled = frameX;
        }
    } else if (frameX > header.distanceTraveled) {
        header.distanceTraveled = frameX;
    }
}

void Replay::FinalizeReplay(float finishTime, bool crashInAir) {
    if (snapshots.empty()) return;
    header.finishTime = finishTime;
    header.frameCount = static_cast<int32_t>(snapshots.size());
    header.whipFrameCount = static_cast<int32_t>(whips.size());
    header.nitroFrameCount = static_cast<int32_t>(nitroEvents.size());
    snapshots.front().snowmobile.frontSki.angularVelocity = 0;
    snapshots.front().snowmobile.rearBand.angularVelocity = 0;
    PlayerSnapshot& last = snapshots.back();
    if (crashInAir && (!last.hasFrontSkiContact || !last.hasRearBandContact)) last.isCrashing = true;
    isFinalized = true;
}

void Replay::Restart(float fromTime) {
    isFinalized = false;
    header.Restart();
    if (fromTime < 0.0f || snapshots.empty()) {
        snapshots.clear();
        lastFrameTime = 0;
        snapshotIndex = 0;
        return;
    }
    if (whips.empty()) {
        whipSnapshotIndex = 0;
        return;
    }
    if (nitroEvents.empty()) {
        nitroSnapshotIndex = 0;
        return;
    }
    size_t keep = snapshots.size();
    for (size_t i = 0; i < snapshots.size(); ++i) {
        if (snapshots[i].timestamp > fromTime) {
            keep = i + 1;
            break;
        }
    }
    snapshots.resize(keep);
    snapshotIndex = static_cast<int32_t>(keep) - 1;
    auto cutEvents = [fromTime](auto& list, int32_t& cursor) {
        size_t kept = list.size();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].timestamp > fromTime) {
                kept = i;
                break;
            }
        }
        list.resize(kept);
        cursor = static_cast<int32_t>(kept) - 1;
    };
    if (header.versionNumber >= 1) cutEvents(whips, whipSnapshotIndex);
    if (header.versionNumber >= 3) cutEvents(nitroEvents, nitroSnapshotIndex);
    lastFrameTime = snapshots.back().timestamp;
    header.distanceTraveled = snapshots.back().snowmobile.frame.position.x;
}

// --- Writing ------------------------------------------------------------------------------------

void Replay::WriteRecords(BinaryWriter& writer, int32_t version) {
    for (PlayerSnapshot& s : snapshots) {
        s.SetVersionNumber(version);
        ObjectSerializer::Serialize(s, writer);
    }
    if (version >= 1) {
        for (size_t i = 1; i < whips.size(); ++i) {
            whips[i].SetVersionNumber(version);
            ObjectSerializer::Serialize(whips[i], writer);
        }
    }
    if (version >= 3) {
        for (size_t i = 1; i < nitroEvents.size(); ++i) {
            nitroEvents[i].SetVersionNumber(version);
            ObjectSerializer::Serialize(nitroEvents[i], writer);
        }
    }
}

void Replay::Serialize(BinaryWriter& writer) {
    header.versionNumber = versionNumber;
    header.frameCount = static_cast<int32_t>(snapshots.size());
    header.whipFrameCount = static_cast<int32_t>(whips.size());
    header.nitroFrameCount = static_cast<int32_t>(nitroEvents.size());
    MemoryStream records;
    BinaryWriterNoAlloc recordWriter(records);
    WriteRecords(recordWriter, header.versionNumber);
    header.totalSnapshotByteSize = records.Length();
    writer.WriteString(header.ToJson());
    const auto& bytes = records.GetBuffer();
    writer.Write(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(records.Length())));
    if (header.frameCount == 0) engine::Log::Error("Serialized a replay with 0 snapshots");
}

std::vector<uint8_t> Replay::Serialize() {
    MemoryStream stream;
    BinaryWriterNoAlloc writer(stream);
    Serialize(writer);
    return stream.ToArray();
}

engine::Routine Replay::SerializeAsync(BinaryWriter& writer) {
    const int32_t version = header.versionNumber;
    header.frameCount = static_cast<int32_t>(snapshots.size());
    header.whipFrameCount = static_cast<int32_t>(whips.size());
    header.nitroFrameCount = static_cast<int32_t>(nitroEvents.size());
    MemoryStream records;
    BinaryWriterNoAlloc recordWriter(records);
    for (size_t i = 0; i < snapshots.size(); ++i) {
        snapshots[i].SetVersionNumber(version);
        ObjectSerializer::Serialize(snapshots[i], recordWriter);
        if (i % 20 == 0) co_await engine::NextFrame{};
    }
    if (version >= 1) {
        for (size_t i = 1; i < whips.size(); ++i) {
            whips[i].SetVersionNumber(version);
            ObjectSerializer::Serialize(whips[i], recordWriter);
            if (i % 20 == 0) co_await engine::NextFrame{};
        }
    }
    if (version >= 3) {
        for (size_t i = 1; i < nitroEvents.size(); ++i) {
            nitroEvents[i].SetVersionNumber(version);
            ObjectSerializer::Serialize(nitroEvents[i], recordWriter);
            if (i % 20 == 0) co_await engine::NextFrame{};
        }
    }
    header.totalSnapshotByteSize = records.Length();
    writer.WriteString(header.ToJson());
    const auto& bytes = records.GetBuffer();
    writer.Write(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(records.Length())));
    if (header.frameCount == 0) engine::Log::Error("Serialized a replay with 0 snapshots");
}

Replay::SaveResult Replay::Save(Replay& replay, const ZarnothUtils::Path& path) {
    std::vector<uint8_t> bytes = replay.Serialize();
    auto stream = std::make_shared<MemoryStream>(bytes);
    Tessolt::Deferred<> deferred;
    ZarnothUtils::FileUtil::SaveFile(path, stream, true, false, 1)
        .Then([deferred]() mutable { deferred.Resolve(); })
        .Fail([deferred](const Tessolt::Value&) mutable { deferred.Reject(); });
    return SaveResult{std::move(bytes), deferred.Promise()};
}

// --- Reading ------------------------------------------------------------------------------------

void Replay::ClearForRead() {
    snapshots.clear();
    snapshotIndex = 0;
    if (header.versionNumber >= 1) {
        whips.clear();
        whipSnapshotIndex = 0;
    }
    if (header.versionNumber >= 3) {
        nitroEvents.clear();
        nitroSnapshotIndex = 0;
    }
}

void Replay::ReadHeader(BinaryReader& reader, bool allowFallback) {
    const std::string text = reader.ReadString();
    try {
        header = Header::FromJson(text);
        return;
    } catch (const std::exception& e) {
        if (!allowFallback) Refuse(std::string(kHeaderWarning) + e.what());
        engine::Log::Warning(std::string(kHeaderWarning) + e.what());
    }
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
    header.magicNumber = magic;
    header.versionNumber = version;
    header.didFinish = finished;
    header.secondsPerFrame = spf;
    header.frameCount = frames;
    header.finishTime = finish;
    header.distanceTraveled = distance;
    header.whipFrameCount = whipsCount;
    header.totalSnapshotByteSize = size;
}

void Replay::CheckHeader(BinaryReader& reader) const {
    if (header.magicNumber != magicNumber) Refuse("Wrong magic number");
    if (header.frameCount < 1 || (header.didFinish && header.finishTime <= 0.0f)) {
        Refuse("Header should never have 0 frames or 0 finish time if it did finish");
    }
    CheckCount(reader, header.frameCount, "snapshots");
}

void Replay::ReadWhips(BinaryReader& reader, int32_t version) {
    auto readAll = [&](int32_t asVersion) { EventReader(reader, whips, header.whipFrameCount, asVersion, "whip events").ReadSome(); };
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

void Replay::SeekToEnd(BinaryReader& reader, int64_t recordsStart, bool requireExactSize) const {
    const int64_t total = header.totalSnapshotByteSize;
    if (total < 0 || total > reader.BaseStream().Length() - recordsStart) Refuse("Replay byte size out of range");
    if (requireExactSize && reader.BaseStream().Position() != recordsStart + total) {
        Refuse("Replay records do not match their byte size (read under the wrong version?)");
    }
    reader.BaseStream().SetPosition(recordsStart + total);
}

void Replay::Deserialize(BinaryReader& reader, int forceVersion, bool requireExactSize) {
    ClearForRead();
    ReadHeader(reader, true);
    if (forceVersion >= 0 && header.versionNumber < forceVersion) header.versionNumber = forceVersion;
    const int64_t recordsStart = reader.BaseStream().Position();
    CheckHeader(reader);
    if (const auto& repair = RaceServices::Get().repairEquipment) repair(header.equipment);
    const int32_t version = header.versionNumber;
    snapshots.reserve(static_cast<size_t>(std::min(header.frameCount, 4096)));  // grows with what is really read
    for (int32_t i = 0; i < header.frameCount; ++i) {
        PlayerSnapshot& s = snapshots.emplace_back();
        s.SetVersionNumber(version);
        ObjectSerializer::Deserialize(s, reader);
    }
    if (version >= 1) {
        ReadWhips(reader, version);
        if (version >= 3) EventReader(reader, nitroEvents, header.nitroFrameCount, version, "nitro events").ReadSome();
        SeekToEnd(reader, recordsStart, requireExactSize);
    }
    if (!snapshots.empty()) {
        snapshots.front().snowmobile.frontSki.angularVelocity = 0;
        snapshots.front().snowmobile.rearBand.angularVelocity = 0;
    }
    isFinalized = true;
}

engine::Routine Replay::DeserializeAsync(BinaryReader& reader) {
    ClearForRead();
    ReadHeader(reader, false);
    const int64_t recordsStart = reader.BaseStream().Position();
    CheckHeader(reader);
    if (const auto& repair = RaceServices::Get().repairEquipment) repair(header.equipment);
    const int32_t version = header.versionNumber;
    snapshots.reserve(static_cast<size_t>(std::min(header.frameCount, 4096)));  // grows with what is really read
    for (int32_t i = 0; i < header.frameCount; ++i) {
        PlayerSnapshot& s = snapshots.emplace_back();
        s.SetVersionNumber(version);
        ObjectSerializer::Deserialize(s, reader);
        if (i % 20 == 0) co_await engine::NextFrame{};
    }
    if (version >= 1) {
        // Events pause after every 20th record, as the snapshots do.
        if (version == 1) {
            ReadWhips(reader, version);
        } else {
            EventReader whipReader(reader, whips, header.whipFrameCount, version, "whip events");
            while (whipReader.ReadSome(20) == 20) co_await engine::NextFrame{};
        }
        if (version >= 3) {
            EventReader nitroReader(reader, nitroEvents, header.nitroFrameCount, version, "nitro events");
            while (nitroReader.ReadSome(20) == 20) co_await engine::NextFrame{};
        }
        SeekToEnd(reader, recordsStart, true);
    }
    if (!snapshots.empty()) {
        snapshots.front().snowmobile.frontSki.angularVelocity = 0;
        snapshots.front().snowmobile.rearBand.angularVelocity = 0;
    }
    isFinalized = true;
}

// --- Ranking ------------------------------------------------------------------------------------

bool Replay::IsValid(const Replay* r) {
    if (r == nullptr) return false;
    if (r->header.didFinish) return r->header.finishTime > 0.0f;
    return r->header.distanceTraveled > 0.0f && r->header.finishTime > 0.0f;
}

int Replay::ComparisonDesc(const Replay* a, const Replay* b) {
    auto rank = [](const Replay* r) { return !IsValid(r) ? 2 : (r->header.didFinish ? 0 : 1); };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 2) return 0;
    const float ka = ra == 0 ? a->header.finishTime : a->header.distanceTraveled;
    const float kb = ra == 0 ? b->header.finishTime : b->header.distanceTraveled;
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

LevelReplayCodec Replay::LevelCodec() {
    LevelReplayCodec codec;
    codec.read = [](BinaryReader& reader, float startLine, int forceVersion) -> LevelReplayRef {
        auto replay = std::make_shared<Replay>(startLine);
        replay->Deserialize(reader, forceVersion, true);
        return replay;
    };
    codec.makeEmpty = [](float startLine) -> LevelReplayRef { return std::make_shared<Replay>(startLine); };
    return codec;
}

void Replay::InstallLevelCodec() {
    LevelServices::Edit([](LevelServices& services) { services.replayCodec = LevelCodec(); });
}
