// The credential file, its sealed password and the upgrade of older clear-text files; the
// session shortcuts and the online rules.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "NetTestSupport.h"
#include "engine/Log.h"
#include "net/LastOnline.h"
#include "net/endpoints/LoginRecords.h"

namespace {

using ZarnNet::Credential;
using ZarnNet::CredentialKeyStore;
using ZarnNet::GlobalSettings;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class CredentialFile : public nettest::NetTest {
 protected:
  ZarnothUtils::Path FilePath() const { return ZarnothUtils::Path((dataDir_ / "data").string(), "credential.glmx"); }

  std::shared_ptr<Credential> LoadNow() {
    std::shared_ptr<Credential> loaded;
    std::optional<std::string> error;
    auto p = Credential::Load(listener_, FilePath());
    p.Fail([&](const std::string& e) { error = e; });
    p.Done([&](const std::shared_ptr<Credential>& c) { loaded = c; });
    engine::Engine::StepFrame();
    if (error) loadError_ = *error;
    return loaded;
  }

  std::string loadError_;
};

const std::string kPassword = "12.9f8e7d6c5b4a39281706f5e4d3c2b1a0";

TEST_F(CredentialFile, RoundTripKeepsThePasswordOutOfTheFile) {
  Credential c("u-42", "Aurora", kPassword, ZarnNet::Authentication::Moderator);
  c.avatarUrl = "https://img/a.png";
  c.hasAttachedGooglePlay = true;
  c.Save(FilePath());
  engine::Engine::StepFrame();

  const std::string text = ReadText(FilePath().unsafePath());
  EXPECT_EQ(text.find(kPassword), std::string::npos);
  EXPECT_EQ(text.find(kPassword.substr(3)), std::string::npos);
  EXPECT_NE(text.find("\n\t\"userId\": \"u-42\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"authentication\": \"Moderator\""), std::string::npos);

  struct stat st {};
  ASSERT_EQ(::stat(CredentialKeyStore::KeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto loaded = LoadNow();
  ASSERT_TRUE(loaded) << loadError_;
  EXPECT_EQ(loaded->password, kPassword);
  EXPECT_EQ(loaded->userId, "u-42");
  EXPECT_EQ(loaded->avatarUrl, "https://img/a.png");
  EXPECT_TRUE(loaded->hasAttachedGooglePlay);
  EXPECT_TRUE(loaded->isModerator());
  EXPECT_FALSE(loaded->isAdmin());
  ASSERT_TRUE(loaded->path);
  EXPECT_EQ(*loaded->path, FilePath());
  EXPECT_EQ(loaded->ToString(), "userId=u-42 username=Aurora");
}

TEST_F(CredentialFile, AClearTextFileLoadsAndIsSealedOnTheNextSave) {
  WriteText(FilePath().unsafePath(), "{\n\t\"userId\": \"u-1\",\n\t\"username\": \"Old\",\n\t\"password\": \"" +
                                         kPassword + "\",\n\t\"authentication\": 2\n}");
  auto loaded = LoadNow();
  ASSERT_TRUE(loaded) << loadError_;
  EXPECT_EQ(loaded->password, kPassword);
  EXPECT_TRUE(loaded->isAdmin());
  loaded->Save();
  engine::Engine::StepFrame();
  EXPECT_EQ(ReadText(FilePath().unsafePath()).find(kPassword), std::string::npos);
  auto again = LoadNow();
  ASSERT_TRUE(again) << loadError_;
  EXPECT_EQ(again->password, kPassword);
}

TEST_F(CredentialFile, ASealedPasswordDoesNotOpenForAnotherAccountOrKey) {
  Credential("u-1", "A", kPassword, ZarnNet::Authentication::User).Save(FilePath());
  engine::Engine::StepFrame();
  std::string text = ReadText(FilePath().unsafePath());
  // The same sealed text moved to another user id no longer opens.
  const auto pos = text.find("u-1");
  text.replace(pos, 3, "u-2");
  WriteText(FilePath().unsafePath(), text);
  EXPECT_FALSE(LoadNow());
  EXPECT_FALSE(loadError_.empty());
  // Nor does the right file once the key is gone.
  Credential("u-1", "A", kPassword, ZarnNet::Authentication::User).Save(FilePath());
  std::filesystem::remove(CredentialKeyStore::KeyPath());
  EXPECT_FALSE(LoadNow());
}

TEST_F(CredentialFile, MissingAndBrokenFilesFailTheLoad) {
  EXPECT_FALSE(LoadNow());
  EXPECT_FALSE(loadError_.empty());
  WriteText(FilePath().unsafePath(), "{\"userId\": ");
  loadError_.clear();
  EXPECT_FALSE(LoadNow());
  EXPECT_FALSE(loadError_.empty());
}

TEST(CredentialRecords, AuthenticationByNameOrNumber) {
  struct Case {
    const char* value;
    bool moderator, admin;
  };
  for (const Case& c : {Case{"\"Admin\"", true, true}, Case{"2", true, true}, Case{"\"Moderator\"", true, false},
                        Case{"1", true, false}, Case{"\"User\"", false, false}}) {
    auto credential = Credential::FromFileText(std::string("{\"userId\":\"u\",\"authentication\":") + c.value + "}");
    EXPECT_EQ(credential->isModerator(), c.moderator) << c.value;
    EXPECT_EQ(credential->isAdmin(), c.admin) << c.value;
  }
}

TEST(CredentialRecords, LoginAnswerBecomesACredential) {
  ZarnNet::API::LoginResponse login;
  login.userId = "u";
  login.username = "n";
  login.password = "p";
  login.authentication = ZarnNet::Authentication::Admin;
  login.hasAttachedAppleId = true;
  Credential c(login);
  EXPECT_EQ(c.password, "p");
  EXPECT_TRUE(c.hasAttachedAppleId);
  EXPECT_TRUE(c.isAdmin());
  EXPECT_FALSE(c.isNewAccount);
}

class Session : public nettest::NetTest {};

TEST_F(Session, UsernameAndEmailFollowTheSignInState) {
  EXPECT_FALSE(GlobalSettings::isLoggedIn());
  EXPECT_EQ(GlobalSettings::playerUsername(), "You");
  GlobalSettings::SetPlayerEmail("anon@example.org");
  EXPECT_EQ(engine::Preferences::GetString("player_email"), "anon@example.org");

  GlobalSettings::credential = std::make_shared<Credential>();
  GlobalSettings::credential->username = "Aurora";
  EXPECT_EQ(GlobalSettings::playerUsername(), "Aurora");
  EXPECT_FALSE(GlobalSettings::hasProvidedEmail());
  GlobalSettings::SetPlayerEmail("a@example.org");
  EXPECT_EQ(engine::Preferences::GetString("player_Aurora_email"), "a@example.org");
  EXPECT_TRUE(GlobalSettings::hasProvidedEmail());
}

TEST_F(Session, DeletingLocalDataEmptiesBothFoldersAndThePreferences) {
  const auto data = dataDir_ / "data";
  const auto cache = dataDir_ / "cache";
  WriteText((data / "credential.glmx").string(), "{}");
  WriteText((data / "Highscores" / "a.glmx").string(), "x");
  WriteText((cache / "Flags" / "se.png").string(), "x");
  engine::Preferences::SetString("k", "v");
  GlobalSettings::DeleteAllLocalGameData(false);
  EXPECT_TRUE(std::filesystem::is_empty(data) || std::filesystem::directory_iterator(data)->path().filename() ==
                                                     "prefs.json");
  EXPECT_TRUE(std::filesystem::is_empty(cache));
  EXPECT_FALSE(engine::Preferences::HasKey("k"));
}

TEST(LastOnlineRules, CompareTheTwoServerTimestamps) {
  using Status = ZarnNet::LastOnline::LastOnlineStatus;
  struct Case {
    std::int64_t last, now;
    bool exists, online, racing;
  };
  for (const Case& c : {Case{10'000, 609'999, true, true, false}, Case{10'000, 610'000, true, false, false},
                        Case{10'000, 39'999, true, true, true}, Case{10'000, 40'000, true, true, false},
                        Case{10'000, 10'001, false, false, false}}) {
    auto s = std::make_shared<Status>(Status{c.last, c.now, c.exists});
    EXPECT_EQ(s->isOnline(), c.online) << c.now;
    EXPECT_EQ(ZarnNet::LastOnline::IsOnlineWhenRacing(s), c.racing) << c.now;
  }
  EXPECT_FALSE(ZarnNet::LastOnline::IsOnlineWhenRacing(nullptr));
}

}  // namespace
