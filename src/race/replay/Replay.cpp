/*
 * Records a run sample by sample, turns it into bytes and back, and ranks runs against each other.
 * During a race Record feeds three lists, snapshots, whip events and nitro events, which
 * FinalizeReplay closes with the finish time and the counts. Writing puts a JSON header first and
 * then the records list by list, and reading takes them in the same order. The header's version
 * decides which event lists take part, so it has to be settled before the first record is written
 * or read. The ranking looks at header values alone.
 */
#include "race/replay/Replay.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Log.h"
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

[[noreturn]] void Refuse(const std::string& message) { throw ReplayFormatError(message); }

// The record is taken out, handed to the repair service as an optional and put back, so the
// service is called for an absent record too. With no service set the equipment stays as it was
// read.
void RepairEquipment(ZarnothUtils::OptionalJson& equipment) {
  const auto& repair = RaceServices::Get().repairEquipment;
  if (!repair) return;
  std::optional<ZarnothUtils::Json> record = equipment.TakeOptional();
  repair(record);
  equipment = ZarnothUtils::OptionalJson::FromOptional(std::move(record));
}

}  // namespace

// --- Construction -------------------------------------------------------------------------------

Replay::Replay(float startLine, ZarnothUtils::OptionalJson equipment) : startLinePosition(startLine) {
  // Room for 40 seconds at 30 snapshots a second (1200 / 30). These are no limits: a longer run
  // just makes the lists grow.
  snapshots.reserve(1200);
  whips.reserve(1000);
  nitroEvents.reserve(1000);
  SetEquipment(equipment);
}

// The delegated constructor has finished before the bytes are read, so an exception from
// Deserialize destroys the half-filled replay and goes on to the caller.
Replay::Replay(const std::vector<uint8_t>& data, float startLine) : Replay(startLine) {
  MemoryStream stream(data.data(), data.size());
  BinaryReader reader(stream);
  Deserialize(reader, -1);
}

Replay::Replay(BinaryReader& reader, float startLine, int forceVersion) : Replay(startLine) {
  Deserialize(reader, forceVersion);
}

// Starts as a new replay and takes over the result, the lists and the equipment. Fields not
// assigned here, such as the playback cursors and lastFrameTime, keep the values of a new replay.
Replay::Replay(const Replay& other) : Replay(other.startLinePosition) {
  header.didFinish = other.header.didFinish;
  header.finishTime = other.header.finishTime;
  header.distanceTraveled = other.header.distanceTraveled;
  // Counted from the list, because the source's header counts are not kept up to date while Record
  // is still adding entries.
  header.frameCount = static_cast<int32_t>(other.snapshots.size());
  header.whipFrameCount = static_cast<int32_t>(other.whips.size());
  header.nitroFrameCount = static_cast<int32_t>(other.nitroEvents.size());
  isFinalized = other.isFinalized;
  snapshots = other.snapshots;
  if (other.header.versionNumber >= 1) whips = other.whips;
  if (other.header.versionNumber >= 3) nitroEvents = other.nitroEvents;
  SetEquipment(other.header.equipment);
}

void Replay::SetEquipment(const ZarnothUtils::OptionalJson& equipment) {
  // An empty argument changes nothing, so this can set or replace the equipment but not remove it.
  if (equipment) header.equipment = *equipment;
}

// The midpoint between front ski and rear wheel in the first snapshot, with only x shifted by the
// start line: a ski at 4 and a wheel at 2 with the start line at 10 give 13.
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
  // While both times are at or before zero, entry 0 of each list is overwritten instead of a new
  // one being added, so it ends as the last state before the clock runs. The previous-state fields
  // are set with it because the change tests below compare against them.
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
  // The test on spf also keeps the loop finite, since a step of zero would never bring
  // lastFrameTime up to ts. The loop moves only the time on, so one call adds at most one snapshot
  // here however long the gap was.
  if (spf > 0.0f && ts - lastFrameTime >= spf) {
    do {
      lastFrameTime += spf;
    } while (lastFrameTime < ts);
    snapshots.push_back(snapshot);
  }
  // The whip state comes from the member whipSnapshot and not from an argument, so it has to be up
  // to date before this call.
  const float anim = whipSnapshot.whipSlideNormalizedAnimation;
  // Compared with the slide that last triggered an entry, so slow drift adds up: after 0.500, a
  // slide of 0.506 is skipped and 0.512 is stored. Reaching or leaving exactly zero counts however
  // small the step, such as 0.005 to 0, or playback would hold a leftover slide.
  if (std::fabs(anim - whipSlidePreviousState) > 0.01f || ((anim == 0.0f) != (whipSlidePreviousState == 0.0f))) {
    whips.push_back(whipSnapshot);
    whipSlidePreviousState = anim;
  } else if (whipSnapshot.isWhipping != whipPreviousState) {
    whips.push_back(whipSnapshot);
    whipPreviousState = whipSnapshot.isWhipping;
  }
  // Only a switch between burning and not burning adds an entry, which then stands for the whole
  // stretch up to the next one.
  if (nitroState.isBurningNitro != nitroPreviousState) {
    nitroEvents.push_back(nitroState);
    nitroPreviousState = nitroState.isBurningNitro;
  }
  const float frameX = snapshot.snowmobile.frame.position.x;
  // The first sample past the finish line sets the distance to its own x, even if an earlier
  // sample lay further ahead. Before that the distance is the furthest x reached, so sliding back
  // does not lower it.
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
  // Without snapshots there is nothing to close, and neither the header nor isFinalized changes.
  if (snapshots.empty()) return;
  header.finishTime = finishTime;
  header.frameCount = static_cast<int32_t>(snapshots.size());
  header.whipFrameCount = static_cast<int32_t>(whips.size());
  header.nitroFrameCount = static_cast<int32_t>(nitroEvents.size());
  // Both read paths clear the same two fields, so a replay finalized here starts like one read
  // from bytes.
  snapshots.front().snowmobile.frontSki.angularVelocity = 0;
  snapshots.front().snowmobile.rearBand.angularVelocity = 0;
  PlayerSnapshot& last = snapshots.back();
  // The crash is added only if the ski or the band is off the ground; with both in contact the
  // recorded flag stays.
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
  // Keeps the first snapshot after fromTime too: with times 0, 1, 2, 3 and fromTime 1.5, the
  // snapshots up to 2 stay, so Play still has a neighbour on each side to blend. If none is later,
  // all stay. This relies on rising timestamps.
  for (size_t i = 0; i < snapshots.size(); ++i) {
    if (snapshots[i].timestamp > fromTime) {
      keep = i + 1;
      break;
    }
  }
  snapshots.resize(keep);
  snapshotIndex = static_cast<int32_t>(keep) - 1;
  // Events are not blended, so they are cut right before the first one later than fromTime. The
  // cursor becomes -1 when none is left, which is allowed because playback checks for an empty
  // list and clamps the cursor before indexing.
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
  // Makes the next snapshot due one full step after the last one kept.
  lastFrameTime = snapshots.back().timestamp;
  header.distanceTraveled = snapshots.back().snowmobile.frame.position.x;
}

// --- Writing ------------------------------------------------------------------------------------

void Replay::WriteRecords(BinaryWriter& writer, int32_t version) {
  // Setting the version changes the stored records themselves, so writing is not a read-only
  // operation on the replay.
  for (PlayerSnapshot& s : snapshots) {
    s.SetVersionNumber(version);
    ObjectSerializer::Serialize(s, writer);
  }
  if (version >= 1) {
    // Entry 0 is not written although the header counts it: five whip entries give a count of 5
    // and four records. SerializeAsync keeps the same rule, so the two must change together.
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
  // The header precedes the records but contains their byte size, so they are written to a buffer
  // of their own first.
  MemoryStream records;
  BinaryWriterNoAlloc recordWriter(records);
  WriteRecords(recordWriter, header.versionNumber);
  header.totalSnapshotByteSize = records.Length();
  writer.WriteString(header.ToJson());
  const auto& bytes = records.GetBuffer();
  writer.Write(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(records.Length())));
  // An empty replay is reported, but it has been written all the same.
  if (header.frameCount == 0) engine::Log::Error("Serialized a replay with 0 snapshots");
}

std::vector<uint8_t> Replay::Serialize() {
  MemoryStream stream;
  BinaryWriterNoAlloc writer(stream);
  Serialize(writer);
  return stream.ToArray();
}

// The writer and the replay must stay alive until the routine ends. The counts are taken before
// the first pause, so the lists must keep their length while it runs, or the header would disagree
// with the records.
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
    // Index 0 passes the test as well, so 45 snapshots pause after the 1st, 21st and 41st.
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
  // The writer is first touched here, after the last pause, so a routine dropped earlier leaves no
  // partial output in it.
  writer.WriteString(header.ToJson());
  const auto& bytes = records.GetBuffer();
  writer.Write(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(records.Length())));
  if (header.frameCount == 0) engine::Log::Error("Serialized a replay with 0 snapshots");
}

Replay::SaveResult Replay::Save(Replay& replay, const ZarnothUtils::Path& path) {
  // Runs before the save begins, so an exception from it goes straight to the caller and not
  // through the promise.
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
  // Read outside the try, so a stream error ends the read and is not mistaken for an old header
  // format.
  const std::string text = reader.ReadString();
  try {
    // The assignment happens only after a complete parse, so on failure ReadLenient works on the
    // header as it was before.
    header = Header::FromJson(text);
    return;
  } catch (const std::exception& e) {
    if (!allowFallback) Refuse(std::string(kHeaderWarning) + e.what());
    engine::Log::Warning(std::string(kHeaderWarning) + e.what());
  }
  header.ReadLenient(text);
}

namespace {

// Checks the header read, mends its equipment and makes room for its records; where they start.
int64_t BeginRecords(BinaryReader& reader, ReplayHeader& header, std::vector<PlayerSnapshot>& snapshots) {
  // Must be taken after the header and before the first record, as SeekToEnd later gets it as the
  // start of the records.
  const int64_t recordsStart = reader.BaseStream().Position();
  replayfile::CheckHeader(reader, header);
  RepairEquipment(header.equipment);
  // The cap limits what a header alone can reserve: a count of 100000 makes room for 4096.
  snapshots.reserve(static_cast<size_t>(std::min(header.frameCount, 4096)));  // grows with what is really read
  return recordsStart;
}

}  // namespace

void Replay::Deserialize(BinaryReader& reader, int forceVersion, bool requireExactSize) {
  ClearForRead();
  ReadHeader(reader, true);
  // The version is only ever raised: a header at 1 forced to 3 is read as 3, while a header at 3
  // forced to 1 stays at 3.
  if (forceVersion >= 0 && header.versionNumber < forceVersion) header.versionNumber = forceVersion;
  const int64_t recordsStart = BeginRecords(reader, header, snapshots);
  const int32_t version = header.versionNumber;
  for (int32_t i = 0; i < header.frameCount; ++i) {
    PlayerSnapshot& s = snapshots.emplace_back();
    s.SetVersionNumber(version);
    ObjectSerializer::Deserialize(s, reader);
  }
  // Version 0 has no events, and the reader then stays right behind the last snapshot.
  if (version >= 1) {
    replayfile::ReadWhips(reader, ObjectSerializer::RootReader(), header, version, whips);
    if (version >= 3)
      replayfile::EventReader(reader, ObjectSerializer::RootReader(), nitroEvents, header.nitroFrameCount, version,
                              "nitro events")
          .ReadSome();
    replayfile::SeekToEnd(reader, header, recordsStart, requireExactSize);
  }
  if (!snapshots.empty()) {
    snapshots.front().snowmobile.frontSki.angularVelocity = 0;
    snapshots.front().snowmobile.rearBand.angularVelocity = 0;
  }
  // Reached only when everything was read. If a read throws, the lists keep the records read up to
  // then.
  isFinalized = true;
}

// Stricter than Deserialize: a header that fails to parse is refused, and the records must fill
// the stated size exactly. The reader must outlive the routine.
engine::Routine Replay::DeserializeAsync(BinaryReader& reader) {
  ClearForRead();
  ReadHeader(reader, false);
  const int64_t recordsStart = BeginRecords(reader, header, snapshots);
  const int32_t version = header.versionNumber;
  for (int32_t i = 0; i < header.frameCount; ++i) {
    PlayerSnapshot& s = snapshots.emplace_back();
    s.SetVersionNumber(version);
    ObjectSerializer::Deserialize(s, reader);
    if (i % 20 == 0) co_await engine::NextFrame{};
  }
  if (version >= 1) {
    // Events pause after every 20th record, as the snapshots do.
    if (version == 1) {
      replayfile::ReadWhips(reader, ObjectSerializer::RootReader(), header, version, whips);
    } else {
      // A full batch of 20 leads to a pause and another try, and a shorter one ends the loop.
      replayfile::EventReader whipReader(reader, ObjectSerializer::RootReader(), whips, header.whipFrameCount, version,
                                         "whip events");
      while (whipReader.ReadSome(20) == 20) co_await engine::NextFrame{};
    }
    if (version >= 3) {
      replayfile::EventReader nitroReader(reader, ObjectSerializer::RootReader(), nitroEvents, header.nitroFrameCount,
                                          version, "nitro events");
      while (nitroReader.ReadSome(20) == 20) co_await engine::NextFrame{};
    }
    replayfile::SeekToEnd(reader, header, recordsStart, true);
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
  // Both kinds of run need a positive finish time, and an unfinished one also needs a positive
  // distance. A value that is not a number fails these tests.
  if (r->header.didFinish) return r->header.finishTime > 0.0f;
  return r->header.distanceTraveled > 0.0f && r->header.finishTime > 0.0f;
}

int Replay::ComparisonDesc(const Replay* a, const Replay* b) {
  // Ranks are 0 for finished, 1 for unfinished and 2 for invalid or null, and the lower rank comes
  // first whatever the times are.
  auto rank = [](const Replay* r) { return !IsValid(r) ? 2 : (r->header.didFinish ? 0 : 1); };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  // Has to come before the headers are read, because at rank 2 either pointer may be null.
  if (ra == 2) return 0;
  const float ka = ra == 0 ? a->header.finishTime : a->header.distanceTraveled;
  const float kb = ra == 0 ? b->header.finishTime : b->header.distanceTraveled;
  // IsValid has already kept out values that are not numbers, which would otherwise compare as
  // equal to everything and break sorting. Finish times of 70 and 80 give -1.
  return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

LevelReplayCodec Replay::LevelCodec() {
  // The functions capture nothing, so the codec can be copied and kept without any replay being
  // alive.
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
