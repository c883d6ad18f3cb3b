/*
 * Drives the draft store frame by frame against a temporary data folder and checks its manifest,
 * its files and its two work queues. Tests fill the store through calls such as Save, Delete and
 * Clone, then step engine frames, because the store does its writes and requests there and settles
 * its promises later. Background requests wait while editorOpen is true, so a test arranges the
 * queues first and clears the flag when the worker should run. Two derived fixtures add a network:
 * one where requests fail under a hand-moved clock, and one with a real server process and a
 * signed-in player.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/Application.h"
#include "core/Engine.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/environments/Environments.h"
#include "menus/editor/drafts/DraftManager.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "shared/ClientSignIn.h"
#include "shared/FreshNet.h"
#include "net/GlobalSettings.h"
#include "shared/ServerProcess.h"
#include "shared/ServicesScope.h"
#include "shared/Pump.h"

using namespace LevelEditor;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty data folder and a fresh engine. The store loads its manifest from disk
// when it is first asked for, so a test that needs existing drafts must write them before its
// first call to Store().
class DraftManagerTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for every test, so each test gets its own folder name
  // from a new draft id.
  fs::path dir = fs::temp_directory_path() / ("draftmanager-" + NewDraftId());
  std::string savedPath_;

  // The data path must be switched before a test creates the store, or the store would read the
  // manifest from the previous path. editorOpen is static and keeps the value the last test left,
  // so it is set to true again here.
  void SetUp() override {
    engine::Engine::Reset();
    fs::create_directories(dir);
    savedPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir.string());
    editorOpen = true;
  }
  // The engine is reset first so that the store is gone before its folder is deleted. The
  // error_code overload of remove_all reports a failure without throwing, so a leftover folder
  // does not fail the test.
  void TearDown() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Static so that the captureless lambda in Store() can read it; changing it takes effect on the
  // next check without installing the callback again.
  static inline bool editorOpen = true;
  // The player's drafts folder under the test's data folder, as the store finds it now.
  static DraftFolder Folder() { return DraftFolder::User(); }
  // The store, kept from reaching a backend while `editorOpen` holds (no editor is open).
  static DraftManager* Store() {
    DraftManager* store = DraftManager::instance();
    store->isEditorOpen = [] { return editorOpen; };
    return store;
  }
};

// Three records are written before the store exists: one plain, one deleted and one uploaded. The
// manifest keeps all three, but only the deleted one is queued, and a draft that was not uploaded
// is not put in the upload queue merely by starting up.
TEST_F(DraftManagerTest, StartUpQueuesOnlyPendingDeletions) {
  DraftMeta deleted, local, uploaded;
  deleted.isDeleted = true;
  uploaded.isUploaded = true;
  ASSERT_TRUE(Folder().SaveManifest({local, deleted, uploaded}));
  DraftManager* store = Store();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->manifest.size(), 3u);
  ASSERT_EQ(store->deleteQueue.size(), 1u);
  EXPECT_EQ(store->deleteQueue.front()->id, deleted.id);
  EXPECT_TRUE(store->uploadQueue.empty());
}

// modificationCount rises within each Save call, while the manifest stays empty until frames have
// run. Two saves of one draft resolve both promises but leave a single queue entry and a single
// record, with the later bytes {4, 5} on disk.
TEST_F(DraftManagerTest, SaveTakesTwoFramesAndQueuesOnce) {
  DraftManager* store = Store();
  ASSERT_TRUE(store->manifest.empty());
  auto meta = std::make_shared<DraftMeta>(DraftMeta::New());
  int saved = 0;
  store->Save(meta, std::vector<uint8_t>{1, 2, 3}).Done([&] { ++saved; });
  store->Save(meta, std::vector<uint8_t>{4, 5}).Done([&] { ++saved; });
  EXPECT_EQ(store->modificationCount, 2);
  EXPECT_TRUE(store->manifest.empty());
  engine::Engine::StepFrames(2);
  EXPECT_EQ(saved, 2);
  EXPECT_EQ(store->uploadQueue.size(), 1u);
  EXPECT_EQ(Folder().ReadFile(*meta), std::optional(std::vector<uint8_t>{4, 5}));
  const auto onDisk = Folder().LoadManifest();
  ASSERT_EQ(onDisk.size(), 1u);
  EXPECT_EQ(onDisk[0].id, meta->id);
}

TEST_F(DraftManagerTest, NeverUploadedDraftsGoWithoutARequest) {
  DraftManager* store = Store();
  auto kept = std::make_shared<DraftMeta>(DraftMeta::New());
  auto gone = std::make_shared<DraftMeta>(DraftMeta::New());
  store->Save(kept, std::vector<uint8_t>{1});
  store->Save(gone, std::vector<uint8_t>{2});
  engine::Engine::StepFrames(2);
  store->Delete(gone->id);
  // Index 1 is the draft saved second. Delete writes the flag to disk at once, while the record
  // and the file stay until the worker's frame.
  EXPECT_TRUE(Folder().LoadManifest()[1].isDeleted);
  store->deleteQueue.erase(std::remove(store->deleteQueue.begin(), store->deleteQueue.end(), kept),
                           store->deleteQueue.end());
  // Only the delete step may run: the upload queue is emptied of requests first.
  store->uploadQueue.clear();
  editorOpen = false;
  engine::Engine::StepFrames(1);
  EXPECT_FALSE(store->isProcessing);
  ASSERT_EQ(store->manifest.size(), 1u);
  EXPECT_EQ(store->manifest[0], kept);
  EXPECT_FALSE(Folder().ReadFile(*gone).has_value());
  EXPECT_EQ(Folder().LoadManifest().size(), 1u);
}

// The flag is set directly on the shared record and Delete is not called, so the worker meets a
// deleted draft in its upload queue. It must drop the entry without starting a request, hence
// isProcessing is still false after that frame.
TEST_F(DraftManagerTest, ADeletedDraftLeavesTheUploadQueueUnsent) {
  DraftManager* store = Store();
  auto meta = std::make_shared<DraftMeta>(DraftMeta::New());
  store->Save(meta, std::vector<uint8_t>{1});
  engine::Engine::StepFrames(2);
  meta->isDeleted = true;  // deleted while queued, its deletion not yet started
  editorOpen = false;
  engine::Engine::StepFrames(1);
  EXPECT_TRUE(store->uploadQueue.empty());
  EXPECT_FALSE(store->isProcessing);
}

// Reads the fixture level whose track has seven points. A file that cannot be opened gives an
// empty vector, which then shows up as a failed load in the tests that use it.
std::vector<uint8_t> LapFile() {
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR) + "/editor/lap.data.glmx", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a load promise gave: the level, or the rejection's text.
struct Loaded {
  DraftManager::LevelDataRef level;
  std::optional<std::string> refusal;
};
// Steps at most 20 frames until the promise settles. Three outcomes can be told apart: a level, a
// refusal with its text, or neither when the promise is still pending. A rejection whose reason is
// not a std::string makes any_cast return null and is recorded as an empty text.
Loaded AwaitLoad(Tessolt::Promise<DraftManager::LevelDataRef> promise) {
  Loaded loaded;
  bool settled = false;
  promise
      .Fail([&](const Tessolt::Value& reason) {
        const auto* text = std::any_cast<std::string>(&reason);
        loaded.refusal = text ? *text : "";
        settled = true;
      })
      .Done([&](const DraftManager::LevelDataRef& level) {
        loaded.level = level;
        settled = true;
      });
  for (int i = 0; i < 20 && !settled; ++i) engine::Engine::StepFrames(1);
  return loaded;
}

TEST_F(DraftManagerTest, ALoadedFileBecomesTheDraftsLevelAndABadOneIsRefusedWithItsReason) {
  DraftManager* store = Store();
  auto good = std::make_shared<DraftMeta>(DraftMeta::New());
  good->name = "Snow Hill";
  auto bad = std::make_shared<DraftMeta>(DraftMeta::New());
  store->Save(good, LapFile());
  // The first eight bytes equal the start of the data built by LevelFile(); only three bytes
  // follow them, and the load must be refused.
  store->Save(bad, std::vector<uint8_t>{0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0, 1, 2, 3});
  engine::Engine::StepFrames(2);

  // Both still queued: the device's copy is read.
  const Loaded level = AwaitLoad(store->Load(good));
  ASSERT_TRUE(level.level) << level.refusal.value_or("pending");
  EXPECT_EQ(level.level->meta->name, std::optional<std::string>("Snow Hill"));
  EXPECT_EQ(level.level->meta->id, std::optional<std::string>(good->id));
  EXPECT_EQ(level.level->trackData->points.size(), 7u);
  EXPECT_EQ(level.level->meta->laps, 1);

  const Loaded refused = AwaitLoad(store->Load(bad));
  EXPECT_FALSE(refused.level);
  ASSERT_TRUE(refused.refusal);
  EXPECT_NE(refused.refusal->find("does not read: "), std::string::npos) << *refused.refusal;

  // The given file only; a missing one rejects without a text.
  const Loaded shipped =
      AwaitLoad(store->LoadLocalOnly(bad, std::string(GLIMRA_FIXTURES_DIR) + "/editor/lap.data.glmx"));
  ASSERT_TRUE(shipped.level);
  EXPECT_EQ(shipped.level->trackData->points.size(), 7u);
  // The draft itself has a readable copy in the folder, so this rejection shows that LoadLocalOnly
  // does not fall back from the given path to the draft's own file.
  const Loaded missing = AwaitLoad(store->LoadLocalOnly(good, (dir / "none").string()));
  EXPECT_EQ(missing.refusal, std::optional<std::string>(""));
}

// The source has a tier of 3 so that the copy's value of 1 can be told apart from a copied one.
// The clone gets its own id and filename, is appended after the source in the manifest, and joins
// the upload queue beside it.
TEST_F(DraftManagerTest, ACloneIsANewDraftWithTheSourcesEnvironmentAndTrack) {
  DraftManager* store = Store();
  auto source = std::make_shared<DraftMeta>(DraftMeta::New());
  source->environment = "Forest";
  source->targetSnowmobileTier = 3;
  store->Save(source, LapFile());
  engine::Engine::StepFrames(2);
  bool cloned = false;
  store->Clone(source, "Snow Hill 2").Done([&] { cloned = true; });
  for (int i = 0; i < 20 && !cloned; ++i) engine::Engine::StepFrames(1);
  ASSERT_TRUE(cloned);
  ASSERT_EQ(store->manifest.size(), 2u);
  const auto copy = store->manifest[1];
  EXPECT_NE(copy->id, source->id);
  EXPECT_NE(copy->filename, source->filename);
  EXPECT_EQ(copy->name, "Snow Hill 2");
  EXPECT_EQ(copy->environment, std::optional<std::string>("Forest"));
  EXPECT_EQ(copy->targetSnowmobileTier, 1) << "the tier is not copied";
  EXPECT_EQ(store->uploadQueue.size(), 2u);
  const Loaded level = AwaitLoad(store->Load(copy));
  ASSERT_TRUE(level.level);
  EXPECT_EQ(level.level->trackData->points.size(), 7u);
}

TEST_F(DraftManagerTest, SignedOutTheManifestComesOnTheNextFrame) {
  DraftManager* store = Store();
  // The record goes straight into the manifest, bypassing Save, so no file and no queue entry
  // exist for it. The promise must not settle inside the GetManifest call, only once a frame has
  // run.
  store->manifest.push_back(std::make_shared<DraftMeta>(DraftMeta::New()));
  std::optional<std::vector<DraftManager::MetaRef>> drafts;
  store->GetManifest(DraftManager::Listener(store)).Done([&](const std::vector<DraftManager::MetaRef>& d) {
    drafts = d;
  });
  EXPECT_FALSE(drafts);
  engine::Engine::StepFrames(1);
  ASSERT_TRUE(drafts);
  EXPECT_EQ(*drafts, store->manifest);
}

// Nothing listens on the backend's port, so every request fails.
class DraftWorkerFailureTest : public DraftManagerTest {
 protected:
  // The clock stands still unless the test moves it, so failure times can be compared exactly. It
  // is static for the captureless lambda that reads it.
  static inline ZarnothUtils::DateTime now{2027, 1, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc};
  void SetUp() override {
    DraftManagerTest::SetUp();
    glimra::testkit::FreshNet();
    engine::Application::SetBackendUrl("http://127.0.0.1:1/");
    ZarnothUtils::DateTime::SetUtcNowSource([] { return now; });
  }
  void TearDown() override {
    ZarnothUtils::DateTime::SetUtcNowSource(nullptr);
    engine::Application::SetBackendUrl("");
    DraftManagerTest::TearDown();
  }
};

TEST_F(DraftWorkerFailureTest, DeletionGoesFirstAndAFailurePausesBothQueuesThirtySeconds) {
  DraftManager* store = Store();
  auto upload = std::make_shared<DraftMeta>(DraftMeta::New());
  auto remove = std::make_shared<DraftMeta>(DraftMeta::New());
  // Marked as uploaded because a draft that was not uploaded would be deleted without a request,
  // and this test needs the deletion to reach the network and fail.
  remove->isUploaded = true;
  store->Save(upload, std::vector<uint8_t>{1});
  store->Save(remove, std::vector<uint8_t>{2});
  engine::Engine::StepFrames(2);
  // Saving queued both drafts for upload. Taking this one out leaves one entry in each queue after
  // Delete, so the order in which the worker picks them is visible.
  store->uploadQueue.erase(std::remove(store->uploadQueue.begin(), store->uploadQueue.end(), remove),
                           store->uploadQueue.end());
  store->Delete(remove);

  editorOpen = false;
  engine::Engine::StepFrames(1);
  // One request in flight, and it is the deletion.
  EXPECT_TRUE(store->isProcessing);
  EXPECT_TRUE(store->deleteQueue.empty());
  EXPECT_EQ(store->uploadQueue.size(), 1u);
  ASSERT_TRUE(testkit::Pump([&] { return !store->isProcessing; }));
  EXPECT_EQ(store->lastRequestFailure, now);
  // The entry was taken off the queue when its request started, and the failure puts it back. The
  // record also stays in the manifest, so the deletion can be tried again.
  ASSERT_EQ(store->deleteQueue.size(), 1u);
  EXPECT_EQ(store->Find(remove->id), remove);

  // The pause ends only when more than 30 seconds have passed. With a failure at 12:00:00, the
  // worker is still idle at 12:00:30 and starts at 12:00:31, again with the deletion first.
  now = now + ZarnothUtils::TimeSpan::FromSeconds(30);
  engine::Engine::StepFrames(3);
  EXPECT_FALSE(store->isProcessing) << "still paused at 30 s";
  EXPECT_EQ(store->deleteQueue.size(), 1u);
  EXPECT_EQ(store->uploadQueue.size(), 1u);

  now = now + ZarnothUtils::TimeSpan::FromSeconds(1);
  engine::Engine::StepFrames(1);
  EXPECT_TRUE(store->isProcessing);
  EXPECT_TRUE(store->deleteQueue.empty());
  ASSERT_TRUE(testkit::Pump([&] { return !store->isProcessing; }));
  EXPECT_EQ(store->lastRequestFailure, now);
}

}  // namespace

namespace {

// A draft's life against a real glimra-server: upload and re-keying, the list merge, and which
// copy a load reads.
class DraftServerSync : public DraftManagerTest {
 protected:
  // The key file must exist before the server starts, since both the server and the client sign-in
  // read it. The temporary stream closes at the end of its statement, so the text is complete by
  // then. A skip or a failed assertion here keeps the test body from running, but TearDown still
  // runs.
  void SetUp() override {
    DraftManagerTest::SetUp();
    glimra::testkit::FreshNet();
    // The game's clock learns the server time from every answer: uploads are stamped with it.
    clock_.emplace([](ZarnNet::NetServices& s) { ZarnNet::GlobalSettings::FillNetServices(s); });
    keyFile_ = (dir / "signin.key").string();
    std::ofstream(keyFile_) << "draft-sync-key-" << std::random_device{}() << "-0123456789abcdef0123456789";
    fs::permissions(keyFile_, fs::perms::owner_read | fs::perms::owner_write);
    server_.emplace(std::vector<std::string>{"--signin-key-file", keyFile_});
    if (server_->port() == 0) GTEST_SKIP() << "glimra-server is not built";
    engine::Application::SetBackendUrl(server_->url());
    const auto login = testkit::SignInThroughClient(platform::SignInKey::FromFile(keyFile_), "ana");
    ASSERT_TRUE(login);
    ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(*login);
  }
  // The server is stopped before the base class deletes the folder that holds its key file.
  void TearDown() override {
    server_.reset();
    clock_.reset();
    engine::Application::SetBackendUrl("");
    DraftManagerTest::TearDown();
  }
  // Eight header bytes followed by 56 zeros. The sync test compares these as raw bytes and does
  // not parse them as a level.
  static std::vector<uint8_t> LevelFile() {
    std::vector<uint8_t> data(64, 0);
    const uint8_t head[] = {0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0};
    std::copy(std::begin(head), std::end(head), data.begin());
    return data;
  }
  // Unlike AwaitLoad this waits through Pump, because the answer may come from a real server. An
  // empty result means that the promise was rejected or had not settled when Pump returned.
  template <class T>
  static std::optional<T> Await(Tessolt::Promise<T> promise) {
    std::optional<T> result;
    bool failed = false;
    promise.Fail([&](const Tessolt::Value&) { failed = true; }).Done([&](const T& r) { result = r; });
    testkit::Pump([&] { return result || failed; });
    return result;
  }

  std::string keyFile_;
  std::optional<ServicesScope<ZarnNet::NetServices>> clock_;
  std::optional<testkit::ServerProcess> server_;
};

TEST_F(DraftServerSync, TheFirstUploadRekeysAndLoadsPickTheFresherCopy) {
  DraftManager* store = Store();
  auto meta = std::make_shared<DraftMeta>(DraftMeta::New());
  meta->name = "Snow Hill";
  // Copied before the upload, because the upload changes the id inside the shared record. The
  // filename must survive that change, so the file on disk keeps belonging to the draft.
  const std::string localId = meta->id, filename = meta->filename;
  store->Save(meta, LevelFile());
  engine::Engine::StepFrames(2);
  editorOpen = false;
  // Both conditions are needed: a queue may already be empty while its last request is still in
  // flight.
  ASSERT_TRUE(testkit::Pump([&] { return store->uploadQueue.empty() && !store->isProcessing; }));
  ASSERT_TRUE(meta->isUploaded);
  EXPECT_NE(meta->id, localId);
  EXPECT_EQ(meta->id.size(), 32u);
  EXPECT_EQ(meta->filename, filename);
  EXPECT_EQ(store->Find(meta->id), meta);
  EXPECT_EQ(store->Find(localId), nullptr);
  const auto onDisk = Folder().LoadManifest();
  ASSERT_EQ(onDisk.size(), 1u);
  EXPECT_EQ(onDisk[0].id, meta->id);
  EXPECT_TRUE(onDisk[0].isUploaded);

  // The server's copy is newer than the never-edited local record: its metadata wins.
  meta->name = "renamed here";
  std::optional<std::vector<DraftManager::MetaRef>> merged;
  store->GetManifest(DraftManager::Listener(store)).Done([&](const std::vector<DraftManager::MetaRef>& d) {
    merged = d;
  });
  ASSERT_TRUE(testkit::Pump([&] { return merged.has_value(); }));
  EXPECT_EQ(merged->size(), 1u);
  EXPECT_EQ(meta->name, "Snow Hill");

  // A later run reads the manifest's whole seconds; its merge leaves the draft without unsent edits.
  engine::Engine::Reset();
  store = Store();
  merged.reset();
  store->GetManifest(DraftManager::Listener(store)).Done([&](const std::vector<DraftManager::MetaRef>& d) {
    merged = d;
  });
  ASSERT_TRUE(testkit::Pump([&] { return merged.has_value(); }));
  ASSERT_EQ(store->manifest.size(), 1u);
  // The reset store builds new records from disk, so the old pointer no longer refers to anything
  // in its manifest.
  meta = store->manifest[0];
  EXPECT_LE(meta->modified, meta->lastSynced);

  const auto fresh = Await(store->LoadFile(meta, Folder().filePath(*meta)));
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->wasDownloaded);
  // Synced 21 s ago, its last edit before that.
  meta->lastSynced = meta->lastSynced - ZarnothUtils::TimeSpan::FromSeconds(21);
  meta->modified = meta->lastSynced;
  const auto stale = Await(store->LoadFile(meta, Folder().filePath(*meta)));
  ASSERT_TRUE(stale);
  EXPECT_TRUE(stale->wasDownloaded);
  EXPECT_EQ(stale->bytes, LevelFile());
  // Unsent edits keep the local copy first however old the last sync is.
  meta->modified = ZarnothUtils::DateTime::UtcNow();
  const auto edited = Await(store->LoadFile(meta, Folder().filePath(*meta)));
  ASSERT_TRUE(edited);
  EXPECT_FALSE(edited->wasDownloaded);
}

TEST_F(DraftServerSync, PublishingSendsTheTrackAsALevelOfThePlayers) {
  const auto level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), LapFile());
  ASSERT_TRUE(level);
  DraftManager* store = Store();
  DraftMeta meta = DraftMeta::New();
  meta.targetSnowmobileTier = 0;
  std::optional<std::string> id;
  bool failed = false;
  // The draft is published without being saved, so the manifest stays empty and the later clone is
  // its only entry.
  store->Publish(meta, *level, "Snow Hill", 1)
      .Fail([&](const Tessolt::Value&) { failed = true; })
      .Done([&](const std::string& levelId) { id = levelId; });
  ASSERT_TRUE(testkit::Pump([&] { return id || failed; }));
  ASSERT_TRUE(id) << "refused";
  // rfind with position 0 can match only at the start, so this checks that the id begins with the
  // prefix.
  EXPECT_EQ(id->rfind("u-", 0), 0u);

  // The published level back as a new draft of the player's, through the level manager.
  const std::string savedContent = engine::Application::ContentPath();
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  LevelEnvironments::RegisterAll();
  auto published = std::make_shared<LevelMeta>();
  published->id = *id;
  published->environment = "Sweden";
  bool cloned = false;
  store->Clone(DraftManager::Listener(store), published, "Snow Hill 2")
      .Fail([&](const Tessolt::Value&) { failed = true; })
      .Done([&] { cloned = true; });
  // The outcome is not asserted until the content path has been put back, because a failed ASSERT
  // returns at once and would leave the changed path to later tests.
  testkit::Pump([&] { return cloned || failed; });
  engine::Application::SetContentPath(savedContent);
  ASSERT_TRUE(cloned);
  ASSERT_EQ(store->manifest.size(), 1u);
  EXPECT_EQ(store->manifest[0]->name, "Snow Hill 2");
  EXPECT_EQ(store->manifest[0]->environment, std::optional<std::string>("Sweden"));
  // The level was parsed, published, fetched and written out again, and must still match the
  // fixture byte for byte.
  EXPECT_EQ(Folder().ReadFile(*store->manifest[0]), std::optional(LapFile()));
}

}  // namespace
