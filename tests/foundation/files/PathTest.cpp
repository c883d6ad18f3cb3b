// Paths: folder and file values, write retries, text clean-up, ids kept inside their folder,
// GamePaths following sign-in, temporary files.
#include <cerrno>
#include <filesystem>

#include "foundation/FoundationServices.h"
#include "core/Log.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/files/Path.h"
#include "foundation/files/PathUtil.h"
#include "foundation/util/Errors.h"

using namespace ZarnothUtils;
namespace fs = std::filesystem;

using PathTest = FilesTest;

TEST_F(PathTest, FolderAndFileValues) {
  Path folder(root + "/a");
  EXPECT_FALSE(folder.hasFile());
  EXPECT_EQ(folder.unsafePath(), root + "/a");
  EXPECT_FALSE(folder.Exists());
  // Asking for the safe path creates the folder, while the unsafe path above only builds text and
  // leaves the disk alone.
  EXPECT_EQ(folder.safePath(), root + "/a");
  EXPECT_TRUE(folder.Exists());
  try {
    folder.WriteData({1});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Attempting to write data to a path with no file");
  }
  Path file = folder.WithFileName("x.glmx");
  EXPECT_EQ(file.unsafePath(), root + "/a/x.glmx");
  EXPECT_EQ(file.ToString(), file.unsafePath());
  // Appending to a file path drops the file name and goes on from its folder, so "x.glmx" does not
  // show up in the result.
  Path sub = file.AppendDir({"b", "c"});
  EXPECT_FALSE(sub.hasFile());
  EXPECT_EQ(sub.dir, root + "/a/b/c");
  EXPECT_EQ(sub.ParentDir().dir, root + "/a/b");
  EXPECT_EQ(file.AsDir(), folder);
  EXPECT_EQ(Path::FromFilepath(root + "/q/r.txt"), Path(root + "/q", std::string("r.txt")));
  // The result starts at the text "Assets" even in the middle of a folder name: "MyAssets" loses
  // its "My". A path without that text throws.
  EXPECT_EQ(Path("/x/MyAssets/Levels/a").assetPath(), "Assets/Levels/a");
  EXPECT_THROW(Path("/x/y").assetPath(), std::invalid_argument);
}

TEST_F(PathTest, WriteReadDeleteAndMove) {
  Path file = Path(root + "/w").WithFileName("f.bin");
  file.WriteData({1, 2, 3});
  EXPECT_EQ(file.ReadData(), (std::vector<uint8_t>{1, 2, 3}));
  Path other = Path(root + "/m").WithFileName("g.bin");
  // The folder `m` does not exist before this; the move creates it, as WriteData did for `w`.
  file.Move(other);
  EXPECT_FALSE(file.Exists());
  EXPECT_TRUE(other.Exists());
  // This second file has two uses: it is the occupied destination for the refused move, and it
  // keeps the folder alive when the first file is deleted.
  other.WithFileName("h.bin").WriteData({4});
  EXPECT_THROW(other.Move(other.WithFileName("h.bin")), std::exception);  // never onto a file
  other.Delete();
  EXPECT_TRUE(other.AsDir().Exists());  // h.bin still there
  other.WithFileName("h.bin").Delete();
  EXPECT_FALSE(other.AsDir().Exists());  // last file gone: the folder goes too
}

TEST_F(PathTest, WriteDataRetriesSixTimesThenRaises) {
  int waits = 0;
  // Replaces the real pause, so the test counts the waits without spending half a second on them.
  services->retryWait = [&](std::chrono::milliseconds ms) {
    EXPECT_EQ(ms.count(), 100);
    ++waits;
  };
  WriteText(root + "/blocker", "x");  // a file where the folder should be
  EXPECT_THROW(Path(root + "/blocker/sub").WithFileName("f").WriteData({1}), std::exception);
  // Six tries have five gaps between them; there is no wait after the last failure.
  EXPECT_EQ(waits, 5);
}

TEST_F(PathTest, TextCleanUp) {
  EXPECT_EQ(PathUtil::RemoveInvalidCharacters("a:b|c/d"), "a_b_c/d");
  // The drive letter becomes a lower-case folder under /mnt, and the doubled backslash shrinks to
  // one slash.
  EXPECT_EQ(PathUtil::ToLinuxFriendlyPath("C:\\Users\\x\\\\file.txt"), "/mnt/c/Users/x/file.txt");
  engine::LogCapture capture;
  // Everything from the second colon on is dropped and an error is logged, but the call still
  // returns a path.
  EXPECT_EQ(PathUtil::ToLinuxFriendlyPath("D:\\a:b"), "/mnt/d/a");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "has more than one occurence of the character ':'"));
  EXPECT_EQ(PathUtil::Combine({"/a", "b", "c.txt"}), "/a/b/c.txt");
  // A rooted second part replaces the first one instead of being appended to it.
  EXPECT_EQ(PathUtil::Combine("/a", "/abs"), "/abs");
}

TEST_F(PathTest, IdsNeverLeaveTheirFolder) {
  const char* hostile[] = {"..",   ".",   "",       "../../etc/passwd", "a/b", "a\\b",
                           "/abs", "x:y", "%2E%2E", "name with spaces", "ü-id"};
  std::set<std::string> names;
  for (const char* id : hostile) {
    std::string name = PathUtil::SafeFileName(id);
    EXPECT_EQ(name.find('/'), std::string::npos) << id;
    EXPECT_NE(name, ".");
    EXPECT_NE(name, "..");
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name[0], '.');
    names.insert(name);
    Path user = GamePaths::GetUserSavePath(id);
    EXPECT_TRUE(PathUtil::IsInside(GamePaths::savePath().dir, user.dir)) << id;
    // An id such as "." or an empty one, used raw, would lead to the save folder itself, so being
    // a different folder is checked separately.
    EXPECT_NE(fs::path(user.dir).lexically_normal(), fs::path(GamePaths::savePath().dir).lexically_normal());
  }
  EXPECT_EQ(names.size(), std::size(hostile));  // distinct ids, distinct names
  EXPECT_EQ(PathUtil::SafeFileName("user-42_a.b"), "user-42_a.b");
  // The two ids differ only in their 300th character. Simply cutting them to the limit would make
  // them equal, so the shortened name has to depend on the whole id.
  std::string longA(300, 'a'), longB = longA;
  longB.back() = 'b';
  EXPECT_LE(PathUtil::SafeFileName(longA).size(), 200u);
  EXPECT_NE(PathUtil::SafeFileName(longA), PathUtil::SafeFileName(longB));
}

TEST_F(PathTest, SafeFileNamesDecodeToTheirExactIds) {
  // '_' and '|' stay apart, unlike a mapping of both to '_'.
  for (const char* id : {"career-norway_fjord", "career-abc|nat-se|reg-1|nitro", "slow|career-a_b", "x:y", "", "%",
                         "%41", "a%", "ü-id", "..", ".hidden", "name with spaces"}) {
    // The id "%41" comes back as itself because its percent sign is escaped too, while the name
    // "%41" is refused below.
    EXPECT_EQ(PathUtil::DecodeSafeFileName(PathUtil::SafeFileName(id)), std::optional<std::string>(id)) << id;
  }
  EXPECT_NE(PathUtil::SafeFileName("career-a_b"), PathUtil::SafeFileName("career-a|b"));
  // Names SafeFileName never makes, and shortened names, give no id.
  for (const char* name : {"%4", "%zz", "%4a", "%41", "a%2", "x%%ABCD", "%2Eb%2E"}) {
    EXPECT_FALSE(PathUtil::DecodeSafeFileName(name)) << name;
  }
  // The escaped form of 300 bars is over the length limit, so the name is shortened and its id can
  // no longer be recovered.
  EXPECT_FALSE(PathUtil::DecodeSafeFileName(PathUtil::SafeFileName(std::string(300, '|'))));
}

TEST_F(PathTest, GamePathsFollowSignIn) {
  EXPECT_EQ(GamePaths::userSavePath().dir, root + "/data/not-logged-in");
  EXPECT_EQ(GamePaths::userData().dir, root + "/data/not-logged-in/Data");
  EXPECT_EQ(PathUtil::TempPath(), root + "/data/ZarnothTemp/");
  EXPECT_TRUE(fs::is_directory(root + "/data/ZarnothTemp"));
  // No refresh follows the change of hook, so the user folders have to be worked out anew whenever
  // they are asked for.
  ZarnothUtils::FoundationServices::Edit(
      [](auto& s) { s.signedInUserId = [] { return std::optional<std::string>("u1"); }; });
  EXPECT_EQ(GamePaths::userSavePath().dir, root + "/data/u1");
  // Cached runs live in the platform's cache folder, which it may clear, not among the saves.
  EXPECT_EQ(GamePaths::cachedReplays().dir, root + "/cache/u1/Replays");
  EXPECT_EQ(GamePaths::cachedHighscores().dir, root + "/data/ZarnothTemp/u1/Highscores");
  ZarnothUtils::FoundationServices::Edit(
      [](auto& s) { s.signedInUserId = [] { return std::optional<std::string>("../evil"); }; });
  // An id that tries to climb out of the folder must still give paths below the data and the cache
  // roots.
  EXPECT_TRUE(PathUtil::IsInside(root + "/data", GamePaths::userData().dir));
  EXPECT_TRUE(PathUtil::IsInside(root + "/cache", GamePaths::cachedReplays().dir));
  ZarnothUtils::FoundationServices::Edit([](auto& s) { s.signedInUserId = nullptr; });
  EXPECT_EQ(GamePaths::cachedReplays().dir, root + "/cache/not-logged-in/Replays");
  EXPECT_EQ(GamePaths::credential().unsafePath(), root + "/data/credential.glmx");
  EXPECT_EQ(GamePaths::bundledLevelIds().unsafePath(), root + "/content/Levels/levels.json");
  EXPECT_EQ(GamePaths::cachedTrackPacks().unsafePath(), root + "/data/Cache/ZonesLevelIDs/zones_level_ids_cached.json");
}

TEST_F(PathTest, TempFilesAndTolerantOperations) {
  // Creates an empty file on disk and not just a free name, so a second call cannot be given the
  // same path.
  std::string a = PathUtil::CreateTempFile();
  EXPECT_EQ(a.rfind(PathUtil::TempPath(), 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".tmp");
  EXPECT_TRUE(fs::is_regular_file(a));
  std::string b = GamePaths::CreateTempFile();
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::is_regular_file(b));
  EXPECT_TRUE(PathUtil::ReplaceFile(a, b));
  EXPECT_FALSE(fs::exists(a));
  // The first call moved `a` over `b`, so the source is now gone. That is reported as false, not
  // as an exception.
  EXPECT_FALSE(PathUtil::ReplaceFile(a, b));
  fs::create_directories(root + "/del/sub");
  WriteText(root + "/del/f", "1");
  // Removes the files directly in the folder and keeps its subfolders, whereas DeleteSafely
  // afterwards takes the whole tree.
  PathUtil::DeleteFilesInFolder(root + "/del");
  EXPECT_EQ(Names(root + "/del"), std::vector<std::string>{"sub"});
  EXPECT_TRUE(PathUtil::DeleteSafely(root + "/del"));
  EXPECT_FALSE(fs::exists(root + "/del"));
}
