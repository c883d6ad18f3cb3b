// Replays inside level files: byte-identical fixtures, the layout, the repair pass, ranking,
// the frame-sliced forms.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "level/LevelDataFormat.h"
#include "race/replay/Replay.h"
#include "race/opponents/ReplayTestUtil.h"

using replaytest::MakeReplay;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a caller has to
// check for that before it reads meaning into the bytes.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR "/level/") + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The level shares the replays it is given and does not copy them, so a test can still reach or
// compare the same objects after the level has worked on them.
std::shared_ptr<LevelData> LevelWith(std::vector<std::shared_ptr<Replay>> replays) {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  for (auto& r : replays) level->replays.push_back(r);
  return level;
}

// Both steps throw on a mismatch: at() for an index past the end, the reference cast for an entry
// that is not a Replay. A bad read therefore fails the test instead of touching the wrong memory.
const Replay& At(const LevelData& level, size_t i) { return dynamic_cast<const Replay&>(*level.replays.at(i)); }

class LevelFileReplays : public ::testing::Test {
 protected:
  // Runs before each test, so no test depends on another one having installed the codec first.
  void SetUp() override { Replay::InstallLevelCodec(); }
};

}  // namespace

TEST_F(LevelFileReplays, FixtureReadsAndWritesBackTheSameBytes) {
  const std::vector<uint8_t> bytes = Fixture("with_ghosts.data.glmx");
  ASSERT_FALSE(bytes.empty());
  auto level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  ASSERT_EQ(level->replays.size(), 2u);
  EXPECT_EQ(At(*level, 0).frameCount(), 16);
  EXPECT_TRUE(At(*level, 0).didFinish());
  EXPECT_EQ(At(*level, 1).frameCount(), 9);
  // Comparing the whole file catches a field that is dropped, reordered or rewritten on the way
  // through, which the frame counts above would not show.
  EXPECT_EQ(LevelDataFormat::Write(*level), bytes);
}

TEST_F(LevelFileReplays, ReplaysAreStoredBackToBackWithTheirByteSizes) {
  // The three runs differ in length and in event counts, so a wrong byte size for one would start
  // the next at the wrong offset instead of matching by luck.
  auto level = LevelWith({std::make_shared<Replay>(MakeReplay(30, true, 1.2f, 2, 2)),
                          std::make_shared<Replay>(MakeReplay(7, false, 0.5f)),
                          std::make_shared<Replay>(MakeReplay(50, true, 1.9f, 1, 0))});
  const std::vector<uint8_t> bytes = LevelDataFormat::Write(*level);
  auto back = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  ASSERT_EQ(back->replays.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(At(*back, i).frameCount(), At(*level, i).frameCount());
    EXPECT_EQ(At(*back, i).header.totalSnapshotByteSize, At(*level, i).header.totalSnapshotByteSize);
  }
  // MakeReplay was asked for 2 and the list holds 3. The repair test below likewise counts 1 whip
  // entry in its header where 0 were asked for.
  EXPECT_EQ(At(*back, 0).whips.size(), 3u);
  EXPECT_EQ(LevelDataFormat::Write(*back), bytes);
}

TEST_F(LevelFileReplays, ABrokenReplayThatRepairCannotFixRefusesTheFile) {
  auto level =
      LevelWith({std::make_shared<Replay>(MakeReplay(5, true, 1)), std::make_shared<Replay>(MakeReplay(5, true, 1)),
                 std::make_shared<Replay>(MakeReplay(5, true, 1))});
  std::vector<uint8_t> bytes = LevelDataFormat::Write(*level);
  // Break the second replay's magic number inside its JSON header.
  const std::string magic = "464386577";
  // The header is stored as text, so the number can be found by its digits. If the first search
  // found nothing, npos + 1 wraps to 0 and the second search fails too, so the one assertion
  // covers both.
  size_t first = std::string(bytes.begin(), bytes.end()).find(magic);
  size_t second = std::string(bytes.begin(), bytes.end()).find(magic, first + 1);
  ASSERT_NE(second, std::string::npos);
  // 464386577 becomes 564386577. The length stays the same, so all sizes and offsets still hold
  // and the number is the only thing wrong. The replays on either side stay intact.
  bytes[second] = '5';
  engine::LogCapture log;
  try {
    LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
    // FAIL returns from the test without throwing, so the handler below sees only what Read
    // raised.
    FAIL() << "accepted";
  } catch (const LevelDataFormatError& e) {
    EXPECT_STREQ(e.what(), "Failed to read all levelData correctly");
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Wrong magic number"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to load replays"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to read replays. Attempting repair..."));
}

TEST_F(LevelFileReplays, RepairPassReadsMislabelledOldReplaysAsVersionFour) {
  // Records carrying the version-4 snapshot fields under a version-3 header: the plain read
  // misaligns, the repair pass reads every replay as at least version 4.
  Replay old = MakeReplay(8, true, 1.0f, 0, 0);
  ZarnothUtils::MemoryStream records;
  ZarnothUtils::BinaryWriterNoAlloc w(records);
  // The version is set on each snapshot before it is serialized, because it has to be in place
  // when the fields are written.
  for (PlayerSnapshot& s : old.snapshots) {
    s.SetVersionNumber(4);
    ZarnothUtils::ObjectSerializer::Serialize(s, w);
  }
  // The version is the mismatch being set up: the frame count and the byte size below describe the
  // records really written.
  old.header.versionNumber = 3;
  old.header.frameCount = 8;
  old.header.whipFrameCount = 1;
  old.header.nitroFrameCount = 1;
  old.header.totalSnapshotByteSize = records.Length();

  ZarnothUtils::MemoryStream file;
  ZarnothUtils::BinaryWriterNoAlloc fw(file);
  // The file is put together by hand. The header writer is created before anything else is
  // written, and each Patch call is made with the stream at the point where the section it names
  // begins, so the order of these calls must follow the order of the sections.
  LevelDataFormat::HeaderWriter header(fw);
  LevelData shell(std::make_shared<LevelMeta>());
  header.Patch(LevelDataFormat::HeaderWriter::Level);
  header.Patch(LevelDataFormat::HeaderWriter::Track);
  LevelDataFormat::WriteTrack(*shell.trackData, fw);
  header.Patch(LevelDataFormat::HeaderWriter::TrackProps);
  LevelDataFormat::WriteProps(*shell.trackData, fw);
  header.Patch(LevelDataFormat::HeaderWriter::Replays);
  // The replay section is a count, then for each replay its header as a JSON string followed
  // directly by the raw records. There is one replay here.
  fw.Write7BitEncodedInt(1);
  fw.WriteString(old.header.ToJson());
  // The span is cut to Length(), so spare room in the buffer, if there is any, does not end up in
  // the file.
  fw.Write(std::span<const uint8_t>(records.GetBuffer().data(), static_cast<size_t>(records.Length())));
  header.Patch(LevelDataFormat::HeaderWriter::TrackCache);
  LevelDataFormat::WriteTrackCache(*shell.trackData, fw);

  engine::LogCapture log;
  auto level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), file.ToArray());
  ASSERT_EQ(level->replays.size(), 1u);
  const Replay& r = At(*level, 0);
  EXPECT_EQ(r.header.versionNumber, 4);
  // The last of the eight records is the telling one: a wrong record size shifts every later
  // record a little further, so index 7 matches only if the seven before it were read at the right
  // length.
  EXPECT_EQ(r.snapshots[7].groundedForTime, old.snapshots[7].groundedForTime);
  EXPECT_EQ(r.snapshots[7].snowmobile.frame.position, old.snapshots[7].snowmobile.frame.position);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to read replays. Attempting repair..."));
}

TEST_F(LevelFileReplays, SortReplaysRanksFinishedRunsThenDistance) {
  auto slow = std::make_shared<Replay>(MakeReplay(3, true, 62));
  auto fast = std::make_shared<Replay>(MakeReplay(3, true, 61));
  auto far = std::make_shared<Replay>(MakeReplay(9, false, 5));
  auto near = std::make_shared<Replay>(MakeReplay(4, false, 5));
  // Added in an order that matches the expected ranking at no position. 61 comes before 62 among
  // the finished runs. Both unfinished runs have time 5, so time cannot separate them, and the
  // 4-frame run is expected ahead of the 9-frame one.
  auto level = LevelWith({far, slow, near, fast});
  level->SortReplays();
  // These compare pointers, so sorting has to move the same objects around, not rebuild them.
  EXPECT_EQ(level->replays[0], fast);
  EXPECT_EQ(level->replays[1], slow);
  EXPECT_EQ(level->replays[2], near);
  EXPECT_EQ(level->replays[3], far);
}

TEST_F(LevelFileReplays, FrameSlicedReaderAndWriterMatchTheWholeOnes) {
  engine::Engine::Reset();
  auto* host = engine::GameObject::Create("io")->AddComponent<LevelDataFormatAsync>();
  const std::vector<uint8_t> bytes = Fixture("with_ghosts.data.glmx");
  // The routine works on this stream over several frames, so the stream has to stay alive until
  // the callback has delivered the level.
  ZarnothUtils::MemoryStream in(bytes.data(), bytes.size());
  std::shared_ptr<LevelData> got;
  host->StartRoutine(LevelDataFormatAsync::ReadAsync(std::make_shared<LevelMeta>(), in, false,
                                                     [&](std::shared_ptr<LevelData> d) { got = std::move(d); }));
  int frames = 0;
  // The callback filling got ends the loop. The limit of 100 frames turns a routine that never
  // finishes into a failed assertion instead of a hang.
  while (!got && frames < 100) {
    engine::Engine::StepFrame();
    ++frames;
  }
  ASSERT_TRUE(got);
  EXPECT_GE(frames, 2) << "replays are read over frames";
  ASSERT_EQ(got->replays.size(), 2u);
  EXPECT_EQ(LevelDataFormat::Write(*got), bytes);

  ZarnothUtils::MemoryStream out;
  auto handle = host->StartRoutine(LevelDataFormatAsync::WriteAsync(got, out));
  // The frame counter runs on from the read: after a read of 5 frames, the write has 195 left.
  // Running out of them shows up as a byte mismatch below.
  while (handle.IsRunning() && frames < 200) {
    engine::Engine::StepFrame();
    ++frames;
  }
  EXPECT_EQ(out.ToArray(), bytes);
  engine::Engine::Reset();
}

TEST_F(LevelFileReplays, FrameSlicedReplayReaderRefusesAHeaderThatIsNotJson) {
  engine::Engine::Reset();
  auto* host = engine::GameObject::Create("io")->AddComponent<LevelDataFormatAsync>();
  ZarnothUtils::MemoryStream bytes;
  ZarnothUtils::BinaryWriterNoAlloc w(bytes);
  // The string itself is written properly, so reading it succeeds and the failure comes from
  // parsing its content.
  w.WriteString("{not json");
  // Writing left the position at the end, so without this the reader would find no bytes at all.
  bytes.SetPosition(0);
  ZarnothUtils::BinaryReader reader(bytes);
  auto replay = std::make_shared<Replay>();
  engine::LogCapture log;
  auto handle = host->StartRoutine(replay->DeserializeAsync(reader));
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to deserialize replay header."));
  // The refused header must also stop the rest of the work, leaving the replay not finalized.
  EXPECT_FALSE(replay->isFinalized);
  engine::Engine::Reset();
}
