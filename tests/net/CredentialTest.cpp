// The credential file, its sealed password and the upgrade of older clear-text files; the
// session shortcuts and the online rules.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "shared/FreshNet.h"
#include "shared/TempDir.h"
#include "NetTestSupport.h"
#include "core/Log.h"
#include "net/GlobalSettings.h"
#include "net/Json.h"
#include "net/LastOnline.h"
#include "net/SecretStore.h"
#include "net/endpoints/LoginRecords.h"

namespace {

using ZarnNet::Credential;
using ZarnNet::CredentialKeyStore;
using ZarnNet::GlobalSettings;

// Reads the file as raw bytes, so tabs and newlines compare exactly as they were written. A file
// that can't be opened gives an empty string instead of an error, so a check that some text is
// absent proves little unless the file is also shown to exist or to load.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, because std::ofstream doesn't create them. The stream is a
// temporary that is destroyed at the end of its statement, which flushes and closes it, so the
// text can be read back as soon as this returns. An existing file is replaced.
void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class CredentialFile : public nettest::NetTest {
 protected:
  ZarnothUtils::Path FilePath() const { return ZarnothUtils::Path((dataDir_ / "data").string(), "credential.glmx"); }

  // Starts a load and steps one frame, so a promise that settles on that frame has run its
  // callback before the result is returned. The callbacks write to locals by reference, so the
  // load has to settle within that step. Failure gives null and leaves the reason in loadError_.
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

  // Holds the message of the last failed load. A successful load doesn't clear it, so a test
  // expecting a second failure must clear it first or the old message will satisfy the check.
  std::string loadError_;
};

// Three leading characters, "12.", followed by 32 hex digits. The round-trip test also searches
// for the part after the prefix on its own.
const std::string kPassword = "12.9f8e7d6c5b4a39281706f5e4d3c2b1a0";

TEST_F(CredentialFile, RoundTripKeepsThePasswordOutOfTheFile) {
  Credential c("u-42", "Aurora", kPassword, ZarnNet::Authentication::Moderator);
  c.avatarUrl = "https://img/a.png";
  c.hasAttachedGooglePlay = true;
  c.Save(FilePath());
  // The frame runs before the file is read, so anything Save leaves for the next frame is done by
  // then.
  engine::Engine::StepFrame();

  const std::string text = ReadText(FilePath().unsafePath());
  EXPECT_EQ(text.find(kPassword), std::string::npos);
  // Dropping the first three characters also catches a file that stores the long part in clear but
  // splits off or changes the "12." prefix.
  EXPECT_EQ(text.find(kPassword.substr(3)), std::string::npos);
  // Pins the layout as well as the value: one field per line, indented by a tab, with a space
  // after the colon.
  EXPECT_NE(text.find("\n\t\"userId\": \"u-42\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"authentication\": \"Moderator\""), std::string::npos);

  // This fixture hands over no secret store of its own, and the key is expected in a file. Masking
  // with 0777 drops the file-type bits, and 0600 means that only the owner may read or write. The
  // stat call is an ASSERT because st holds nothing useful if it fails.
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
  // The loaded credential remembers where it came from. Save() without an argument, used in the
  // next test, depends on this.
  ASSERT_TRUE(loaded->path);
  EXPECT_EQ(*loaded->path, FilePath());
  EXPECT_EQ(loaded->ToString(), "userId=u-42 username=Aurora");
}

TEST_F(CredentialFile, AClearTextFileLoadsAndIsSealedOnTheNextSave) {
  // The password stands in the file as plain text and the authentication as the number 2, which
  // must read as Admin. Both older forms have to load without any earlier save having created a
  // key.
  WriteText(FilePath().unsafePath(), "{\n\t\"userId\": \"u-1\",\n\t\"username\": \"Old\",\n\t\"password\": \"" +
                                         kPassword + "\",\n\t\"authentication\": 2\n}");
  auto loaded = LoadNow();
  ASSERT_TRUE(loaded) << loadError_;
  EXPECT_EQ(loaded->password, kPassword);
  EXPECT_TRUE(loaded->isAdmin());
  // No path is given, so the credential goes back to the file it was loaded from. The search below
  // shows that the clear password is gone, and the second load shows that the sealed one still
  // opens.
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
  // Both ids are three characters long and the JSON stays well formed, so the failure comes from
  // the id no longer matching the sealed password and not from a parse error. If the id weren't
  // found, replace would throw std::out_of_range and fail the test.
  text.replace(pos, 3, "u-2");
  WriteText(FilePath().unsafePath(), text);
  EXPECT_FALSE(LoadNow());
  EXPECT_FALSE(loadError_.empty());
  // Nor does the right file once the key is gone.
  Credential("u-1", "A", kPassword, ZarnNet::Authentication::User).Save(FilePath());
  // File and user id match again here, which leaves the deleted key as the only reason to fail.
  // The message isn't checked this time because loadError_ still holds the one from the first
  // failure.
  std::filesystem::remove(CredentialKeyStore::KeyPath());
  EXPECT_FALSE(LoadNow());
}

TEST_F(CredentialFile, MissingAndBrokenFilesFailTheLoad) {
  // Nothing has been saved yet, so this is the missing-file case. The text written next stops
  // right after a colon, which makes it invalid JSON.
  EXPECT_FALSE(LoadNow());
  EXPECT_FALSE(loadError_.empty());
  WriteText(FilePath().unsafePath(), "{\"userId\": ");
  // Without this, the message from the missing file would let the last check pass even if the
  // broken file gave none.
  loadError_.clear();
  EXPECT_FALSE(LoadNow());
  EXPECT_FALSE(loadError_.empty());
}

// A scripted secret store: running or not, keeping what it is given or refusing it.
class FakeSecretStore : public ZarnNet::SecretStore {
 public:
  bool running = true;
  bool refuseToKeep = false;
  std::map<std::string, std::string> secrets;

  // The running flag is tested before the map, so secrets kept earlier survive an outage and are
  // visible again when the flag is turned back on. Unavailable and Missing are kept apart because
  // a store that is merely empty can still take a new key, while one that doesn't run cannot.
  Lookup Find(const std::string& name) override {
    if (!running) return {Status::Unavailable, {}};
    auto it = secrets.find(name);
    if (it == secrets.end()) return {Status::Missing, {}};
    return {Status::Found, it->second};
  }
  // A refusing store still answers Find, so a caller sees Missing first and only then learns that
  // the key can't be kept. The label is ignored, and keeping a name twice replaces its secret.
  bool Keep(const std::string& name, const std::string&, const std::string& secret) override {
    if (!running || refuseToKeep) return false;
    secrets[name] = secret;
    return true;
  }
};

class CredentialKey : public CredentialFile {
 protected:
  // The base set-up runs first, then the network state is made anew around the fake store. The
  // fixture keeps its own pointer to the same object, so a test can stop the store, make it refuse
  // or look inside it at any point.
  void SetUp() override {
    CredentialFile::SetUp();
    store_ = std::make_shared<FakeSecretStore>();
    glimra::testkit::FreshNet(store_);
  }
  void SaveNow(const std::string& userId, const std::string& password) {
    Credential(userId, "A", password, ZarnNet::Authentication::User).Save(FilePath());
    engine::Engine::StepFrame();
  }
  bool KeyFileExists() const { return std::filesystem::exists(CredentialKeyStore::KeyPath()); }
  // Adds one for each warning that contains the phrase, the bool counting as 0 or 1. Changing the
  // wording of that log message breaks the count.
  static int FallbackLines(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.lines())
      n += line.level == engine::LogLevel::Warning && line.text.find("the key is kept in a file") != std::string::npos;
    return n;
  }

  std::shared_ptr<FakeSecretStore> store_;
};

TEST_F(CredentialKey, TheKeyGoesToTheSecretStoreAndToTheFileOnlyWithoutOne) {
  struct Case {
    const char* name;
    bool running, refuseToKeep;
    bool inStore;  // else in the key file, said once in the log
  };
  for (const Case& c : {Case{"secret store runs", true, false, true}, Case{"no secret store", false, false, false},
                        Case{"secret store refuses the key", true, true, false}}) {
    SCOPED_TRACE(c.name);
    // Starts each case with fresh state, so that neither a key nor a warning from the case before
    // can affect the result. The stored secrets and the key file are cleared for the same reason.
    glimra::testkit::FreshNet(store_);
    store_->secrets.clear();
    store_->running = c.running;
    store_->refuseToKeep = c.refuseToKeep;
    std::filesystem::remove(CredentialKeyStore::KeyPath());
    engine::LogCapture log;
    SaveNow("u-1", kPassword);
    // The second save, and the load after it, use the key again. A warning count of exactly 1
    // therefore shows that the fallback is reported once and not at every use.
    SaveNow("u-1", kPassword);
    auto loaded = LoadNow();
    ASSERT_TRUE(loaded) << loadError_;
    EXPECT_EQ(loaded->password, kPassword);
    EXPECT_EQ(store_->secrets.count(CredentialKeyStore::SecretName()), c.inStore ? 1u : 0u);
    // The key must be in exactly one place: a file beside a working store would leave a second
    // copy on disk.
    EXPECT_EQ(KeyFileExists(), !c.inStore);
    EXPECT_EQ(FallbackLines(log), c.inStore ? 0 : 1);
    if (!c.inStore) {
      struct stat st {};
      ASSERT_EQ(::stat(CredentialKeyStore::KeyPath().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
  }
}

TEST_F(CredentialKey, AKeyFileMovesIntoTheSecretStoreOnceOneRunsAndTheLoginStaysReadable) {
  store_->running = false;
  SaveNow("u-1", kPassword);
  ASSERT_TRUE(KeyFileExists());
  // The raw key has to be read now, because the load below removes the file.
  const std::string fileKey = ReadText(CredentialKeyStore::KeyPath());

  store_->running = true;
  engine::LogCapture log;
  // Loading alone moves the key, with no save needed. The same load must also open the password,
  // so the move can't cost the player the login.
  auto loaded = LoadNow();
  ASSERT_TRUE(loaded) << loadError_;
  EXPECT_EQ(loaded->password, kPassword);
  EXPECT_FALSE(KeyFileExists()) << "the key no longer sits beside the credential";
  ASSERT_EQ(store_->secrets.count(CredentialKeyStore::SecretName()), 1u);
  // The store holds text, so the key is kept there as Base64. Decoding it must give back the exact
  // bytes of the former file, or passwords sealed earlier would no longer open.
  const auto moved = ZarnNet::Json::Base64Decode(store_->secrets[CredentialKeyStore::SecretName()]);
  EXPECT_EQ(std::string(moved.begin(), moved.end()), fileKey);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "moved from the data folder"));

  // Now that the file is gone, this load can only succeed with the key from the store.
  auto again = LoadNow();
  ASSERT_TRUE(again) << loadError_;
  EXPECT_EQ(again->password, kPassword);
}

TEST_F(CredentialKey, AKeyFileStaysWhenTheSecretStoreWillNotKeepIt) {
  store_->running = false;
  SaveNow("u-1", kPassword);
  store_->running = true;
  store_->refuseToKeep = true;
  auto loaded = LoadNow();
  ASSERT_TRUE(loaded) << loadError_;
  EXPECT_EQ(loaded->password, kPassword);
  // The file is the only copy of the key when the store refuses it. Deleting it anyway would make
  // the sealed password unreadable.
  EXPECT_TRUE(KeyFileExists());
  EXPECT_TRUE(store_->secrets.empty());
}

TEST_F(CredentialKey, ACredentialSealedWhileNoStoreRanOpensBesideTheStoresKey) {
  SaveNow("u-1", kPassword);  // sealed under the secret store's key
  const std::string underStore = ReadText(FilePath().unsafePath());
  // With the store stopped, its key can't be reached, so the next save has to seal under a
  // different key. From here on two keys exist, one in the store and one in a file.
  store_->running = false;
  SaveNow("u-2", "other-password");  // a headless run: sealed under a new key file
  ASSERT_TRUE(KeyFileExists());
  const std::string underFile = ReadText(FilePath().unsafePath());

  store_->running = true;
  WriteText(FilePath().unsafePath(), underFile);
  auto second = LoadNow();
  ASSERT_TRUE(second) << loadError_;
  EXPECT_EQ(second->password, "other-password");
  // The order gives the test its strength. Opening the file-sealed credential first gives that key
  // a chance to replace the store's own; if it did, this older credential would no longer open.
  WriteText(FilePath().unsafePath(), underStore);
  auto first = LoadNow();
  ASSERT_TRUE(first) << loadError_;
  EXPECT_EQ(first->password, kPassword);
}

TEST_F(CredentialKey, ADamagedKeyInTheStoreIsReplacedOnTheNextSave) {
  // Plants a value that can't be used as a key. The save must report it, put a working key in its
  // place and not fall back to a key file.
  store_->secrets[CredentialKeyStore::SecretName()] = "not a key";
  engine::LogCapture log;
  SaveNow("u-1", kPassword);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "secret store is damaged"));
  auto loaded = LoadNow();
  ASSERT_TRUE(loaded) << loadError_;
  EXPECT_EQ(loaded->password, kPassword);
  EXPECT_FALSE(KeyFileExists());
}

TEST_F(CredentialKey, EachDataFolderHasItsOwnKeyName) {
  const std::string first = CredentialKeyStore::SecretName();
  CredentialKeyStore::SetDirectory((dataDir_ / "elsewhere").string());
  EXPECT_NE(CredentialKeyStore::SecretName(), first);
  // The directory is set through a static call and outlasts this test, so the test's own folder
  // must not stay in force.
  CredentialKeyStore::SetDirectory("");
}

TEST(DesktopSecretStore, WithoutASessionBusItAnswersUnavailableAtOnce) {
  // No bus address and a runtime folder without a bus socket: nothing is launched or asked.
  const testkit::TempDir runtime("runtime");
  const char* savedBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  // The values are copied because setenv and unsetenv may invalidate what getenv returned.
  // Afterwards the saved pointers only tell whether each variable was set.
  const std::string bus = savedBus ? savedBus : "";
  const std::string run = savedRuntime ? savedRuntime : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", runtime.string().c_str(), 1);
  auto store = ZarnNet::SecretStore::SecretService();
  EXPECT_EQ(store->Find("credential key /x").status, ZarnNet::SecretStore::Status::Unavailable);
  EXPECT_FALSE(store->Keep("credential key /x", "label", "secret"));
  // Puts the environment back for the tests that follow. The checks above are EXPECTs, so a failed
  // one still reaches this point. The bus address needs no else branch, since it is already unset.
  if (savedBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
  if (savedRuntime) {
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

TEST(CredentialRecords, AuthenticationByNameOrNumber) {
  struct Case {
    const char* value;
    bool moderator, admin;
  };
  for (const Case& c : {Case{"\"Admin\"", true, true}, Case{"2", true, true}, Case{"\"Moderator\"", true, false},
                        Case{"1", true, false}, Case{"\"User\"", false, false}}) {
    // The value is pasted in as raw JSON, which is why the named cases carry their own quotes.
    // Roles are cumulative: an Admin also counts as a moderator, but a Moderator isn't an admin.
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

  // Setting the credential is enough to count as signed in here; no request is sent.
  ZarnNet::Net().credential = std::make_shared<Credential>();
  ZarnNet::Net().credential->username = "Aurora";
  EXPECT_EQ(GlobalSettings::playerUsername(), "Aurora");
  // The address saved while signed out is under "player_email", whereas a signed-in player's key
  // contains the username, here "player_Aurora_email". The earlier address must not pass as
  // Aurora's.
  EXPECT_FALSE(GlobalSettings::hasProvidedEmail());
  GlobalSettings::SetPlayerEmail("a@example.org");
  EXPECT_EQ(engine::Preferences::GetString("player_Aurora_email"), "a@example.org");
  EXPECT_TRUE(GlobalSettings::hasProvidedEmail());
}

TEST_F(Session, DeletingLocalDataTakesOnlyTheGamesOwnFiles) {
  const auto data = dataDir_ / "data";
  const auto cache = dataDir_ / "cache";
  struct Entry {
    std::filesystem::path path;
    bool gone;
  };
  const std::vector<Entry> entries = {
      {data / "credential.glmx", true},
      {data / ".credential.glmx.123.0123456789abcdef.tmp", true},
      {data / "notifications.glmx", true},
      {data / "keystore" / "credential.key", true},
      {data / "Logs" / "a.log", true},
      {data / "Cache" / "Levels" / "l.bin", true},
      {data / "cached-textures" / "t.png", true},
      {data / "not-logged-in" / "Data" / "Unencrypted-Wallet.glmx", true},
      {data / "ZarnothTemp" / "Flags" / "se.png", true},
      {data / "u1" / "Data" / "Unencrypted-Manifest.glmx", true},
      {data / "u1" / "Replays" / "r.bin", true},
      {data / "advertising-id", true},
      {data / "store-review.jsonl", true},
      {cache / "Bundles" / "b.bin", true},
      {cache / "u1" / "Replays" / "r.bin", true},
      // What else the folders hold: another program's files, a user folder's foreign file, a
      // folder named like a user without the game's folders, the running game's lock.
      {data / "server.sqlite", false},
      {data / "keep.txt", false},
      {data / ".lock", false},
      {data / "u2" / "Data" / "Unencrypted-Manifest.glmx", true},
      {data / "u2" / "notes.txt", false},
      {data / "Music" / "song.mp3", false},
      {data / "Logs2" / "x.log", false},
      {cache / "other.bin", false},
  };
  for (const Entry& e : entries) WriteText(e.path.string(), "x");
  engine::Preferences::SetString("k", "v");
  GlobalSettings::DeleteAllLocalGameData(false);
  // Exactly one of "still exists" and "should be gone" may hold. In folder u2 the game's file goes
  // while notes.txt stays, so a user folder is cleared file by file and not removed as a whole.
  for (const Entry& e : entries) EXPECT_EQ(!std::filesystem::exists(e.path), e.gone) << e.path;
  // Folders that held nothing but the game's files must disappear too, instead of being left
  // empty.
  for (const char* folder : {"u1", "keystore", "not-logged-in", "ZarnothTemp"})
    EXPECT_FALSE(std::filesystem::exists(data / folder)) << folder;
  EXPECT_FALSE(std::filesystem::exists(cache / "u1"));
  EXPECT_FALSE(engine::Preferences::HasKey("k"));
}

TEST(LastOnlineRules, CompareTheTwoServerTimestamps) {
  using Status = ZarnNet::LastOnline::LastOnlineStatus;
  struct Case {
    std::int64_t last, now;
    bool exists, online, racing;
  };
  // The rows sit on both sides of each limit. 609,999 - 10,000 = 599,999 is online and 600,000 is
  // not; 39,999 - 10,000 = 29,999 counts as online when racing and 30,000 does not. In the last
  // row the gap is 1, but the record doesn't exist, so both answers are false.
  for (const Case& c : {Case{10'000, 609'999, true, true, false}, Case{10'000, 610'000, true, false, false},
                        Case{10'000, 39'999, true, true, true}, Case{10'000, 40'000, true, true, false},
                        Case{10'000, 10'001, false, false, false}}) {
    auto s = std::make_shared<Status>(Status{c.last, c.now, c.exists});
    EXPECT_EQ(s->isOnline(), c.online) << c.now;
    EXPECT_EQ(ZarnNet::LastOnline::IsOnlineWhenRacing(s), c.racing) << c.now;
  }
  // A null status is valid input and means not online.
  EXPECT_FALSE(ZarnNet::LastOnline::IsOnlineWhenRacing(nullptr));
}

}  // namespace
