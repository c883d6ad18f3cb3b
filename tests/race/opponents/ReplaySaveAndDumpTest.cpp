// Saving a replay, and the dump tool telling levels, metas and replays apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Dump.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "race/replay/Replay.h"
#include "race/opponents/ReplayTestUtil.h"
#include "shared/TempDir.h"

namespace {

// Compares what Replay::Save returns with what it puts on disk, and gives the dump tool whole
// files as byte vectors. The bytes come from fixtures, from the shipped data or from small
// builders for damaged and foreign input. Recognise picks the kind of a file from its content, and
// DumpAny writes a description to a stream and returns whether it could describe the file. The
// tests mostly look for fragments of that text, so its other wording can change without breaking
// them.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR "/level/") + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ReplaySave, HandsTheBytesBackAndWritesTheFile) {
  // Engine state is global, so it is reset before the test and again at the end.
  engine::Engine::Reset();
  const testkit::TempDir dir("replay-save");
  // Both paths point into the temporary directory before anything is saved, so the test does not
  // write into a real data folder.
  engine::Application::SetPersistentDataPath((dir / "data").string());
  engine::Application::SetTemporaryCachePath((dir / "tmp").string());
  Replay r = replaytest::MakeReplay(20, true, 3.5f, 1, 1);
  const ZarnothUtils::Path path((dir / "out").string(), "run.replay");
  // The bytes are there at once, while the file is announced through saved, which needs the engine
  // to step.
  Replay::SaveResult result = Replay::Save(r, path);
  EXPECT_FALSE(result.bytes.empty());
  bool saved = false;
  result.saved.Then([&] { saved = true; });
  engine::Engine::StepUntil([&] { return saved; }, 60);
  // Stops here if the save was not reported within the step limit, since reading the file earlier
  // could find it missing or incomplete.
  ASSERT_TRUE(saved);
  std::ifstream in(path.unsafePath(), std::ios::binary);
  const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, result.bytes);
  engine::Engine::Reset();
}

TEST(DumpTool, DescribesLevelsAndReplays) {
  std::ostringstream level;
  EXPECT_TRUE(dump::DumpAny(Fixture("with_ghosts.data.glmx"), level));
  const std::string text = level.str();
  EXPECT_NE(text.find("version 5 (little-endian)"), std::string::npos) << text;
  EXPECT_NE(text.find("track: 2 laps, lap offset -5, 6 points"), std::string::npos) << text;
  EXPECT_NE(text.find("replays: 2"), std::string::npos) << text;
  EXPECT_NE(text.find("16 snapshots"), std::string::npos) << text;

  std::ostringstream replay;
  dump::Options withSnapshots;
  withSnapshots.snapshots = true;
  EXPECT_TRUE(dump::DumpAny(Fixture("ghost.replay"), replay, withSnapshots));
  EXPECT_NE(replay.str().find("\"magicNumber\":464386577"), std::string::npos);
  // Snapshots are counted from 0, so index 11 means that at least twelve were listed.
  EXPECT_NE(replay.str().find("[11] t="), std::string::npos) << "every snapshot listed";

  std::ostringstream bad;
  std::vector<uint8_t> broken = Fixture("two_laps.data.glmx");
  // The first 100 bytes keep the magic number, so the file is still taken for a level and fails
  // while being read. That is why the text says "refused: " and not that the kind is unknown.
  broken.resize(100);
  EXPECT_FALSE(dump::DumpAny(broken, bad));
  EXPECT_NE(bad.str().find("refused: "), std::string::npos) << bad.str();
}

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Read in binary mode so that the byte-order mark and the line ends reach the tool unchanged.
std::vector<uint8_t> ShippedMeta() {
  std::ifstream in(GLIMRA_SOURCE_DATA_DIR "/Levels/Meta/forest_loop.meta.glmx", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A replay-shaped file: a 7-bit length and that much header text.
std::vector<uint8_t> LengthPrefixed(const std::string& header) {
  std::vector<uint8_t> out;
  size_t n = header.size();
  do {
    // Seven bits at a time, lowest first, with the high bit set while more follow. A length of 200
    // gives 0xC8 and 0x01. The loop tests at its end, so an empty header still writes one zero
    // byte.
    out.push_back(static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
    n >>= 7;
  } while (n);
  out.insert(out.end(), header.begin(), header.end());
  return out;
}

}  // namespace

TEST(DumpTool, RecognisesEachKindByItsMagicAndNothingElse) {
  std::vector<uint8_t> swapped = Fixture("two_laps.data.glmx");
  // Turns round just the four bytes of the magic number, as a file written in the other byte order
  // would have them.
  std::reverse(swapped.begin(), swapped.begin() + 4);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    dump::Kind kind;
  };
  // Many entries are near misses, such as an id without laps or a replay header with another magic
  // number. The length FF FF 03 stands for 65535 with two bytes left in the file, and the endless
  // one has no final byte, so both must end as Unknown without reading past the data.
  const std::vector<Case> cases = {
      {"level file", Fixture("two_laps.data.glmx"), dump::Kind::Level},
      {"byte-swapped level magic", swapped, dump::Kind::Level},
      {"replay", Fixture("ghost.replay"), dump::Kind::Replay},
      {"shipped meta with a byte-order mark", ShippedMeta(), dump::Kind::Meta},
      {"meta without the mark", Bytes(R"( {"id":"x","laps":2})"), dump::Kind::Meta},
      {"empty", {}, dump::Kind::Unknown},
      {"plain text", Bytes("# Glimra\nA game.\n"), dump::Kind::Unknown},
      {"level list", Bytes(R"({"levels":["a","b"]})"), dump::Kind::Unknown},
      {"JSON id alone", Bytes(R"({"id":"x"})"), dump::Kind::Unknown},
      {"replay header with another magic", LengthPrefixed(R"({"magicNumber":1,"versionNumber":5})"),
       dump::Kind::Unknown},
      {"length past the end", {0xFF, 0xFF, 0x03, '{', '}'}, dump::Kind::Unknown},
      {"endless length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, dump::Kind::Unknown},
      {"cut replay header", LengthPrefixed(R"({"magicNumber":464386577)"), dump::Kind::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(dump::Recognise(c.bytes), c.kind) << c.name;
}

TEST(DumpTool, DescribesAMetaAndRefusesAnUnknownFileWithoutReadingItAsAReplay) {
  std::ostringstream meta;
  EXPECT_TRUE(dump::DumpAny(ShippedMeta(), meta));
  EXPECT_NE(meta.str().find("level meta, "), std::string::npos) << meta.str();
  EXPECT_NE(meta.str().find("id forest_loop, name Forest Loop"), std::string::npos) << meta.str();

  // Capturing begins before the dump, so a warning from an attempt to read the text as a replay
  // would be caught.
  engine::LogCapture log;
  std::ostringstream unknown;
  EXPECT_FALSE(dump::DumpAny(Bytes("#!/bin/sh\necho hello\n"), unknown));
  // Compared in full, so a partial description written before the refusal would fail the test.
  EXPECT_EQ(unknown.str(), "not a level, meta or replay file\n");
  EXPECT_TRUE(log.lines().empty()) << "no replay warning for a file that is no replay";
}
