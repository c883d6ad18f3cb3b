#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Dump.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "race/replay/Replay.h"
#include "race/replay/ReplayTestUtil.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(GLIMRA_FIXTURES_DIR "/level/") + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ReplaySave, HandsTheBytesBackAndWritesTheFile) {
    engine::Engine::Reset();
    const auto dir = std::filesystem::temp_directory_path() / "glimra-replay-save";
    std::filesystem::remove_all(dir);
    engine::Application::SetPersistentDataPath((dir / "data").string());
    engine::Application::SetTemporaryCachePath((dir / "tmp").string());
    Replay r = replaytest::MakeReplay(20, true, 3.5f, 1, 1);
    const ZarnothUtils::Path path((dir / "out").string(), "run.replay");
    Replay::SaveResult result = Replay::Save(r, path);
    EXPECT_FALSE(result.bytes.empty());
    bool saved = false;
    result.saved.Then([&] { saved = true; });
    engine::Engine::StepUntil([&] { return saved; }, 60);
    ASSERT_TRUE(saved);
    std::ifstream in(path.unsafePath(), std::ios::binary);
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, result.bytes);
    engine::Engine::Reset();
    std::filesystem::remove_all(dir);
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
    EXPECT_NE(replay.str().find("[11] t="), std::string::npos) << "every snapshot listed";

    std::ostringstream bad;
    std::vector<uint8_t> broken = Fixture("two_laps.data.glmx");
    broken.resize(100);
    EXPECT_FALSE(dump::DumpAny(broken, bad));
    EXPECT_NE(bad.str().find("refused: "), std::string::npos) << bad.str();
}
