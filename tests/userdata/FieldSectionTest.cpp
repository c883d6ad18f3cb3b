// The member-by-member section kind: each member saves, uploads and merges on its own.
#include <gtest/gtest.h>

#include <string>

#include "UserDataFixture.h"
#include "core/Log.h"
#include "userdata/MyUserDataFields.h"
#include "userdata/sections/RecordJson.h"
#include "userdata/UserDataUploader.h"

namespace UD = ZarnNet::Glimra::UserData;
using udtest::DeviceMillis;

namespace {

// The members travel separately, under the ids "Pair+left" and "Pair+right", each with its value
// as JSON text.
struct Pair : UD::IUserData {
  static constexpr std::string_view kTypeName = "Pair";
  int left = 0;
  std::string right;
};
USERDATA_RECORD_JSON(Pair, left, right)

class FieldSection : public udtest::UserDataTest {};

}  // namespace

TEST_F(FieldSection, EachMemberKeepsItsOwnTimesInOneFile) {
  UD::MyUserData<Pair> section;
  engine::LogCapture log;
  // Saving is refused until both isLoaded and didLoadAll are set, and each refusal logs its own
  // message.
  section.Save();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Preventing save of Pair before it was loaded. User data may be lost."));
  section.isLoaded = true;
  section.Save();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Preventing save of Pair before loading all data. User data may be lost."));
  PlayerData().didLoadAll = true;

  // The first accepted save stamps both members. The second comes 500 ms later and moves only
  // right, the one whose value changed.
  section.Save();
  const int64_t first = DeviceMillis();
  DeviceMillis() += 500;
  section.data.right = "r";
  section.Save();
  EXPECT_EQ(section.fieldStates["left"].savedTime, first);
  EXPECT_EQ(section.fieldStates["right"].savedTime, first + 500);
  Settle();
  const auto file = ReadJson(section.savePath().unsafePath());
  EXPECT_EQ(section.savePath().filename, "Unencrypted-Pair.glmx");
  // The value is stored as JSON text, so the string keeps its own quotes.
  EXPECT_EQ(file["right"]["savedValue"], "\"r\"");
  EXPECT_EQ(file["left"]["savedTime"], first);

  // A pulled member replaces only that member, when strictly newer.
  ZarnNet::API::GetUserDataUpdatesResponse answer;
  // left arrives at first + 1 against a local time of first and wins. right arrives at first
  // against first + 500 and loses, yet its syncedTime still records what the backend holds.
  answer.fields["Pair+left"] = {"7", first + 1};
  answer.fields["Pair+right"] = {"\"old\"", first};
  section.DidDownloadUserData(answer);
  EXPECT_EQ(section.data.left, 7);
  EXPECT_EQ(section.data.right, "r");
  EXPECT_EQ(section.fieldStates["right"].syncedTime, first);

  // A restart reads the same state back.
  Settle();
  UD::MyUserData<Pair> reread;
  const std::string text = ReadText(section.savePath().unsafePath());
  reread.RestoreFromFile(std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(reread.data.left, 7);
  EXPECT_EQ(reread.data.right, "r");
  EXPECT_EQ(reread.fieldStates["right"].savedTime, first + 500);

  // Signed in, only the unsynchronised member is queued.
  SignIn("u1");
  // Fields are still queued while syncing is disallowed, which lets the test inspect the queue.
  ZarnNet::Net().isSyncingAllowed = false;
  section.UploadUserData();
  const auto& queued = PlayerData().userDataUploader().fieldsToUpload();
  ASSERT_EQ(queued.size(), 1u);
  // right was saved at first + 500 but synced at first; left holds the backend's copy and has
  // nothing to send.
  EXPECT_EQ(queued.begin()->first, "Pair+right");
}
