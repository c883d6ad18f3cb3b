// UserDataUtil: other players' old and future-dated files expire, one per frame.
#include <filesystem>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/files/UserDataUtil.h"
#include "foundation/promise/PromiseFactory.h"

using namespace ZarnothUtils;
namespace fs = std::filesystem;

using UserDataUtilTest = FilesTest;

TEST_F(UserDataUtilTest, ExpiresOldAndFutureFilesOnePerFrame) {
  std::string dir = GamePaths::otherPlayersData().safePath();
  WriteText(dir + "/old", "1");
  WriteText(dir + "/future", "2");
  WriteText(dir + "/fresh", "3");
  auto now = fs::file_time_type::clock::now();
  fs::last_write_time(dir + "/old", now - std::chrono::hours(24 * 8));
  fs::last_write_time(dir + "/future", now + std::chrono::hours(24));

  engine::LogCapture capture;
  auto host = engine::GameObject::Create("host");
  UserDataUtil::DeleteOtherPlayersData(*host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  int before = static_cast<int>(Names(dir).size());
  EXPECT_EQ(before, 2);  // the first deletion runs inside the start, then one per frame
  engine::Engine::StepFrames(3);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"fresh"});
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Info, "Deleted 2 expired user data files from other players. (0 failures)"));
}
