/*
 * Takes draft records to disk and back: a list of DraftMeta becomes JSON text, DraftFolder writes
 * that text into a directory, and loading turns it into records again. The record, date and
 * filename tests work in memory, while the folder tests write real files in a directory of their
 * own that is removed afterwards. The manifest is compared byte for byte, so a change in the
 * writer's layout shows up as a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "level/manager/LevelManager.h"
#include "menus/editor/drafts/DraftMeta.h"

using namespace LevelEditor;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as they are on disk, so the result can be compared with the
// writer's text. A file that can't be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fresh id in the name keeps tests that run at the same time out of each other's directory.
// Cleanup takes the error_code overload because an exception leaving a destructor would end the
// whole test run.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("drafts-" + NewDraftId());
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

// A default record leaves its gaps visible, with no environment and the minimum creation date;
// New() fills them in. The pattern is a version 4 UUID: the third group starts with 4, the fourth
// with 8, 9, a or b.
TEST(DraftMetaTest, NewRecordsAndTheFactoryDiffer) {
  const DraftMeta read;
  EXPECT_TRUE(
      std::regex_match(read.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(read.filename, read.id);
  EXPECT_EQ(read.name, "unnamed track");
  EXPECT_FALSE(read.environment.has_value());
  EXPECT_FALSE(read.environmentVariation.has_value());
  EXPECT_EQ(read.created, DateTime::MinValue());
  // The enum falls back to Norway while the string itself stays unset.
  EXPECT_EQ(read.environmentAsEnum(), LevelEnvironmentType::Norway);

  const DraftMeta made = DraftMeta::New();
  EXPECT_NE(made.id, read.id);
  EXPECT_EQ(made.environment, std::optional<std::string>("Norway"));
  EXPECT_EQ(made.environmentVariation, std::optional<std::string>("default"));
  EXPECT_NE(made.created, DateTime::MinValue());
  EXPECT_FALSE(made.isEdited());
  EXPECT_FALSE(made.canBePublished());
}

// The limit counts characters; a byte count would take the six-byte entry for a real name. The
// default name is compared with its case, so a capital U already makes it a name of its own.
TEST(DraftMetaTest, UnnamedUnderFourCharactersOrTheDefaultName) {
  const struct {
    const char* name;
    bool unnamed;
  } cases[] = {{"unnamed track", true},
               {"abc", true},
               {"", true},
               {"abcd", false},
               {"\xc3\xa5\xc3\xa4\xc3\xb6", true},  // three characters in six bytes
               {"Unnamed track", false}};
  for (const auto& c : cases) {
    DraftMeta d;
    d.name = c.name;
    EXPECT_EQ(d.isUnnamed(), c.unnamed) << c.name;
  }
}

TEST(DraftMetaTest, ManifestBytesAreIndentedInMemberOrder) {
  DraftMeta d;
  d.id = "ab12";
  d.filename = "0f0e-file";
  d.name = "Snow Hill";
  d.environment = "Forest";
  d.targetSnowmobileTier = 3;
  d.isUploaded = true;
  // The 900 milliseconds are dropped, not rounded: 58.9 seconds is written as 58. The two dates
  // left unset come out without the Z of a UTC date.
  d.created = DateTime(2026, 12, 31, 23, 59, 58, 900, DateTimeKind::Utc);
  EXPECT_EQ(WriteDraftManifest({d}),
            "{\n"
            "  \"ab12\": {\n"
            "    \"id\": \"ab12\",\n"
            "    \"name\": \"Snow Hill\",\n"
            "    \"environment\": \"Forest\",\n"
            "    \"environmentVariation\": null,\n"
            "    \"targetSnowmobileTier\": 3,\n"
            "    \"filename\": \"0f0e-file\",\n"
            "    \"isUploaded\": true,\n"
            "    \"isDeleted\": false,\n"
            "    \"created\": \"2026-12-31T23:59:58Z\",\n"
            "    \"modified\": \"0001-01-01T00:00:00\",\n"
            "    \"lastSynced\": \"0001-01-01T00:00:00\"\n"
            "  }\n"
            "}");
}

TEST(DraftMetaTest, DatesRoundTripAsPointsInTime) {
  const DateTime utc(2027, 1, 1, 4, 5, 6, 0, DateTimeKind::Utc);
  EXPECT_EQ(FormatDraftDate(utc), "2027-01-01T04:05:06Z");
  EXPECT_EQ(ParseDraftDate("2027-01-01T04:05:06Z"), utc);
  EXPECT_EQ(FormatDraftDate(DateTime::MinValue()), "0001-01-01T00:00:00");
  EXPECT_EQ(ParseDraftDate("0001-01-01T00:00:00"), DateTime::MinValue());
  // The same instant from the device's local time writes the same text.
  EXPECT_EQ(FormatDraftDate(utc.ToLocalTime()), "2027-01-01T04:05:06Z");
  EXPECT_FALSE(ParseDraftDate("yesterday").has_value());
}

// A bad entry costs only itself: b and c have a slash in the filename and d is no object, so two
// of five remain, in file order. Text that doesn't parse, or whose root is no object, gives no
// list at all, which a caller can tell from an empty one.
TEST(DraftMetaTest, ReadingKeepsDefaultsAndSkipsUnsafeFiles) {
  const auto drafts = ReadDraftManifest(R"({
    "a": {"id": "a", "name": "Old", "filename": "a", "isUploaded": true, "modified": "2026-05-01T10:00:00Z"},
    "b": {"id": "b", "filename": "../../prefs"},
    "c": {"id": "c", "filename": "x/y"},
    "d": 5,
    "e": {"id": "e", "filename": "e_E-9", "environment": null}
  })");
  ASSERT_TRUE(drafts.has_value());
  ASSERT_EQ(drafts->size(), 2u);
  const DraftMeta& a = (*drafts)[0];
  EXPECT_EQ(a.name, "Old");
  EXPECT_TRUE(a.isUploaded);
  EXPECT_TRUE(a.isEdited());
  // No "lastSynced": unset, so loading the draft asks the server first.
  EXPECT_EQ(a.lastSynced, DateTime::MinValue());
  EXPECT_EQ(a.targetSnowmobileTier, 1);
  EXPECT_EQ((*drafts)[1].id, "e");
  EXPECT_FALSE(ReadDraftManifest("{").has_value());
  EXPECT_FALSE(ReadDraftManifest("[]").has_value());
}

// Letters, digits, hyphens and underscores pass, up to 64 characters; 65 fail. With dots and
// slashes refused, a name can't lead out of the drafts folder.
TEST(DraftMetaTest, SafeFilenames) {
  const std::string longest(64, 'a');
  for (const std::string& name : {std::string("abc"), std::string("A-b_9"), longest})
    EXPECT_TRUE(IsSafeDraftFilename(name)) << name;
  for (const std::string& name :
       {std::string(""), longest + "a", std::string(".."), std::string("a/b"), std::string("a.b"), std::string("a b")})
    EXPECT_FALSE(IsSafeDraftFilename(name)) << name;
}

TEST(DraftFolderTest, ShorterManifestLeavesNoTraceAndFilesRoundTrip) {
  TempDir dir;
  DraftFolder folder(dir.path.string());
  // Each default record generates its own id, so the three get separate manifest keys.
  std::vector<DraftMeta> many(3);
  ASSERT_TRUE(folder.SaveManifest(many));
  std::vector<DraftMeta> one{many[1]};
  ASSERT_TRUE(folder.SaveManifest(one));
  // Equal bytes show that no tail of the longer three-record text remains.
  EXPECT_EQ(Slurp(folder.manifestPath()), WriteDraftManifest(one));
  const auto loaded = folder.LoadManifest();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].id, many[1].id);

  ASSERT_TRUE(folder.WriteFile(one[0], {1, 2, 3, 4}));
  ASSERT_TRUE(folder.WriteFile(one[0], {9}));
  EXPECT_EQ(folder.ReadFile(one[0]), std::optional(std::vector<uint8_t>{9}));
  folder.DeleteFile(one[0]);
  EXPECT_FALSE(folder.ReadFile(one[0]).has_value());
  // Nothing but the manifest is left: no temporary files of the saver.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(DraftFolderTest, UnreadableManifestIsKeptBeforeTheNextSave) {
  TempDir dir;
  DraftFolder folder(dir.path.string());
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the load.
  std::ofstream(folder.manifestPath()) << "{";
  EXPECT_TRUE(folder.LoadManifest().empty());
  EXPECT_EQ(Slurp(folder.unreadableManifestPath()), "{");
  // This save replaces the broken manifest; without the copy made by the load, its text would now
  // be lost.
  ASSERT_TRUE(folder.SaveManifest({DraftMeta::New()}));
  EXPECT_EQ(Slurp(folder.unreadableManifestPath()), "{");
  EXPECT_EQ(folder.LoadManifest().size(), 1u);
}
