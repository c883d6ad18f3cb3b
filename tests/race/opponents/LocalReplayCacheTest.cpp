// The replay cache: whole replacement, loads back relative to the start line, refusals with the
// reader's and loader's texts, names kept inside the folder, and a save killed mid-write.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/FilesFixture.h"
#include "race/opponents/LocalReplayCache.h"
#include "race/opponents/ReplayTestUtil.h"

namespace fs = std::filesystem;
using namespace ZarnothUtils;

namespace {

class LocalReplayCacheTest : public FilesTest {
 protected:
  struct Loaded {
    ReplayRef replay;
    std::optional<std::string> failure;
  };
  // Turns the promise into a plain call: either callback records its result and sets settled, and
  // the engine is stepped until that happens or the limit is reached. A load that never settles
  // fails the expectation and returns with both members empty.
  Loaded Load(std::string_view name) {
    auto host = engine::GameObject::Create("host");
    engine::Handle<engine::Component> h(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
    Loaded out;
    bool settled = false;
    auto p = LocalReplayCache::LoadReplay(h, name);
    p.Done([&](const ReplayRef& r) {
      out.replay = r;
      settled = true;
    });
    p.Fail([&](const Tessolt::Value& v) {
      // The pointer form of any_cast gives null for another type instead of throwing. The "?" then
      // keeps failure set, so a rejection with an unexpected value still counts as one.
      const auto* text = std::any_cast<std::string>(&v);
      out.failure = text ? *text : std::string("?");
      settled = true;
    });
    engine::Engine::StepUntil([&] { return settled; }, 10);
    EXPECT_TRUE(settled);
    return out;
  }
  std::string Folder() { return GamePaths::cachedReplays().unsafePath(); }
};

}  // namespace

TEST_F(LocalReplayCacheTest, SaveReplacesTheWholeFileAndLoadsRelativeToTheStart) {
  // The long run goes first on purpose. Writing 20 frames over 300 without replacing the file
  // would leave the old tail behind, and the byte comparison below would show it.
  Replay longRun = replaytest::MakeReplay(300, true, 10.0f, 3, 2);
  longRun.startLinePosition = 250.0f;
  LocalReplayCache::SaveReplay("LeagueQualify_abc", longRun);
  Replay shortRun = replaytest::MakeReplay(20, false, 0.6f);
  LocalReplayCache::SaveReplay("LeagueQualify_abc", shortRun);

  EXPECT_EQ(FileIO::ReadAllBytes(LocalReplayCache::PathFor("LeagueQualify_abc").unsafePath()), shortRun.Serialize());
  // One name in the folder also means that neither save left a temporary file.
  EXPECT_EQ(Names(Folder()), std::vector<std::string>{"LeagueQualify_abc.replay"});

  Loaded got = Load("LeagueQualify_abc");
  ASSERT_TRUE(got.replay) << got.failure.value_or("");
  EXPECT_EQ(got.replay->frameCount(), 20);
  EXPECT_EQ(got.replay->startLinePosition, 0.0f);
  const auto& first = shortRun.snapshots.front().snowmobile;
  // The start position is midway between the front ski and the rear wheel of the first snapshot:
  // with x at 3 and 1 it would be 2.
  EXPECT_FLOAT_EQ(got.replay->startPosition().x, (first.frontSki.position.x + first.rearBand.rearWheelPosition.x) / 2);
}

TEST_F(LocalReplayCacheTest, RefusalsCarryTheirTexts) {
  // Never saved: the loader's text, and no file appears.
  Loaded missing = Load("never");
  ASSERT_TRUE(missing.failure);
  EXPECT_FALSE(missing.failure->empty());
  EXPECT_FALSE(fs::exists(LocalReplayCache::PathFor("never").unsafePath()));

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  Replay ok = replaytest::MakeReplay(5, false, 0.2f);
  std::vector<uint8_t> wrongMagic = ok.Serialize();
  {
    const std::string text(wrongMagic.begin(), wrongMagic.end());
    const std::string magic = std::to_string(Replay::magicNumber);
    const size_t at = text.find(magic);
    ASSERT_NE(at, std::string::npos);
    // Picks a digit that surely differs from the one there: a 1 becomes 2, anything else becomes
    // 1. The length is unchanged, so only the number is wrong.
    wrongMagic[at] = wrongMagic[at] == '1' ? '2' : '1';
  }
  Replay finishedWithoutTime = replaytest::MakeReplay(5, true, 0.0f);
  // A header that claims a finish while the run's time is 0 is the contradiction the second case
  // needs.
  finishedWithoutTime.header.didFinish = true;
  for (const Case& c : std::vector<Case>{
           {"magic", wrongMagic, "Wrong magic number"},
           {"nofinish", finishedWithoutTime.Serialize(), "Header should never have 0 frames or 0 finish time"}}) {
    const std::string path = LocalReplayCache::PathFor(c.name).safePath();
    // The bytes go to disk directly and not through SaveReplay, so it is the load alone that
    // judges them.
    FileIO::WriteAllBytes(path, c.bytes);
    engine::LogCapture log;
    Loaded got = Load(c.name);
    ASSERT_TRUE(got.failure) << c.name;
    EXPECT_NE(got.failure->find(c.message), std::string::npos) << *got.failure;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.message)) << c.name;
  }
}

TEST_F(LocalReplayCacheTest, NamesFromTheServerStayInsideTheFolder) {
  Replay r = replaytest::MakeReplay(4, false, 0.1f);
  // Relative, absolute and dotted names. Each goes through save, path, load and delete in its raw
  // form, so all four have to turn it into the same file.
  for (const char* name : {"../x", "/etc/passwd", "LeagueQualify_../../up", ".hidden", ""}) {
    LocalReplayCache::SaveReplay(name, r);
    const std::string path = LocalReplayCache::PathFor(name).unsafePath();
    EXPECT_TRUE(PathUtil::IsInside(Folder(), path)) << name << " -> " << path;
    EXPECT_TRUE(Load(name).replay) << name;
    LocalReplayCache::DeleteReplay(name);
    EXPECT_FALSE(fs::exists(path)) << name;
  }
  EXPECT_TRUE(Names(Folder()).empty());
  // This is where "../x" would land if the name were joined to the folder unchanged.
  EXPECT_FALSE(fs::exists(fs::path(Folder()).parent_path() / "x.replay"));
}

TEST_F(LocalReplayCacheTest, RefusedSavesRaiseAndKeepTheOldFile) {
  Replay r = replaytest::MakeReplay(4, false, 0.1f);
  LocalReplayCache::SaveReplay("kept", r);
  const auto before = FileIO::ReadAllBytes(LocalReplayCache::PathFor("kept").unsafePath());
  // A run without snapshots would leave a file every reader refuses in place of the ghost.
  Replay empty;
  EXPECT_THROW(LocalReplayCache::SaveReplay("kept", empty), std::runtime_error);
  EXPECT_EQ(FileIO::ReadAllBytes(LocalReplayCache::PathFor("kept").unsafePath()), before);
  // The cache folder's place taken by a file: nothing can be written there.
  fs::remove_all(Folder());
  // A plain file now stands at the folder's own path, so no entry can be created beneath it.
  FileIO::WriteAllBytes(fs::path(Folder()).parent_path().string() + "/Replays", before);
  // A run with frames, so the refusal below comes from the failed write and not from the check for
  // an empty run.
  Replay other = replaytest::MakeReplay(9, false, 0.3f);
  engine::LogCapture log;
  EXPECT_THROW(LocalReplayCache::SaveReplay("kept", other), std::runtime_error);
}

TEST_F(LocalReplayCacheTest, KilledSaveLeavesTheOldOrTheNewRun) {
  // A child saves two runs in turn under one name and is killed at random moments; the file
  // must always read back as one of the two whole runs, never as a cut-off ghost.
  Replay a = replaytest::MakeReplay(900, true, 30.0f, 4, 3);
  Replay b = replaytest::MakeReplay(400, false, 13.0f);
  const std::vector<uint8_t> bytesA = a.Serialize(), bytesB = b.Serialize();
  // The target must exist before the first kill. A child stopped during its very first save then
  // still leaves run a to be read back.
  LocalReplayCache::SaveReplay("LeagueQualify_k", a);
  const std::string target = LocalReplayCache::PathFor("LeagueQualify_k").unsafePath();
  const std::string folder = Folder();
  auto temps = [&] {
    int n = 0;
    for (const auto& name : Names(folder)) n += FileSaver::IsTempFileOf(name, "LeagueQualify_k.replay") ? 1 : 0;
    return n;
  };
  std::mt19937 rng(4242);
  int midWrite = 0, rounds = 0;
  // Stops after 15 kills that landed during a save, or after 1500 rounds if the timing rarely
  // works out.
  for (; rounds < 1500 && midWrite < 15; ++rounds) {
    // Leftovers of the previous kill have to go first, or temps() would report a save in progress
    // before this child has begun one.
    for (const auto& name : Names(folder))
      if (FileSaver::IsTempFileOf(name, "LeagueQualify_k.replay")) fs::remove(folder + "/" + name);
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFd[0]);
      // Saves a, b, a and so on without end. The child leaves only by the kill or by _exit, which
      // keeps it from returning into the test runner or running the parent's exit handlers.
      for (uint64_t i = 0;; ++i) {
        try {
          LocalReplayCache::SaveReplay("LeagueQualify_k", (i % 2) ? b : a);
        } catch (...) {
          ::_exit(2);
        }
        // One byte per completed save lets the parent count them.
        char tick = 1;
        if (::write(pipeFd[1], &tick, 1) != 1) ::_exit(0);
      }
    }
    ::close(pipeFd[1]);
    char tick;
    const int saves = std::uniform_int_distribution<int>(0, 2)(rng);
    // Waiting for 0, 1 or 2 saves aims the kill at the first, second or third one, so either run
    // may be the one being replaced. The parent has closed its own write end, so if the child dies
    // early read returns 0 and the assertion fails instead of blocking.
    for (int i = 0; i < saves; ++i) ASSERT_EQ(::read(pipeFd[0], &tick, 1), 1);
    // Spins without sleeping, since a temporary file may exist only briefly. The cap keeps a
    // missed one from stalling the round.
    for (int polls = 0; polls < 20000 && temps() == 0; ++polls) {}
    // Volatile keeps the compiler from removing the loop, whose random length spreads the kills
    // over different points of the write.
    volatile uint64_t spin = 0;
    const uint64_t spins = std::uniform_int_distribution<uint64_t>(0, 50000)(rng);
    for (uint64_t i = 0; i < spins; ++i) spin = spin + 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFd[0]);
    // Counts only a child ended by a signal with its temporary file still there. A child that left
    // through _exit(2) after a failed save does not count.
    if (WIFSIGNALED(status) && temps() > 0) ++midWrite;
    const auto now = FileIO::ReadAllBytes(target);
    ASSERT_TRUE(now == bytesA || now == bytesB) << "round " << rounds << ": a torn run of " << now.size() << " bytes";
  }
  // Without enough hits the checks above would pass having proved little, so too few is itself a
  // failure.
  EXPECT_GE(midWrite, 15) << "only " << midWrite << " of " << rounds << " kills landed during a save";
  // The next save takes a kill's leftovers with it, and the run loads.
  LocalReplayCache::SaveReplay("LeagueQualify_k", b);
  // When the loop stops at its fifteenth hit, that round's temporary file is still in the folder,
  // so this shows that the save removed it.
  EXPECT_EQ(Names(folder), std::vector<std::string>{"LeagueQualify_k.replay"});
  Loaded got = Load("LeagueQualify_k");
  ASSERT_TRUE(got.replay);
  EXPECT_EQ(got.replay->frameCount(), 400);
}
