#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Application.h"
#include "core/Engine.h"
#include "menus/editor/drafts/DraftManager.h"
#include "shared/FreshNet.h"
#include "shared/Pump.h"

using namespace LevelEditor;
namespace fs = std::filesystem;

namespace {

class DraftManagerTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("draftmanager-" + NewDraftId());
  DraftFolder folder{dir.string()};

  void SetUp() override {
    engine::Engine::Reset();
    fs::create_directories(dir);
    DraftManager::folderOverride = dir.string();
    // No editor, but keep the worker from reaching a backend in these tests.
    DraftManager::isEditorOpen = [] { return editorOpen; };
    editorOpen = true;
  }
  void TearDown() override {
    engine::Engine::Reset();
    DraftManager::folderOverride.reset();
    DraftManager::isEditorOpen = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static inline bool editorOpen = true;
};

TEST_F(DraftManagerTest, StartUpQueuesOnlyPendingDeletions) {
  DraftMeta deleted, local, uploaded;
  deleted.isDeleted = true;
  uploaded.isUploaded = true;
  ASSERT_TRUE(folder.SaveManifest({local, deleted, uploaded}));
  DraftManager* store = DraftManager::instance();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->manifest.size(), 3u);
  ASSERT_EQ(store->deleteQueue.size(), 1u);
  EXPECT_EQ(store->deleteQueue.front()->id, deleted.id);
  EXPECT_TRUE(store->uploadQueue.empty());
}

TEST_F(DraftManagerTest, SaveTakesTwoFramesAndQueuesOnce) {
  DraftManager* store = DraftManager::instance();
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
  EXPECT_EQ(folder.ReadFile(*meta), std::optional(std::vector<uint8_t>{4, 5}));
  const auto onDisk = folder.LoadManifest();
  ASSERT_EQ(onDisk.size(), 1u);
  EXPECT_EQ(onDisk[0].id, meta->id);
}

TEST_F(DraftManagerTest, NeverUploadedDraftsGoWithoutARequest) {
  DraftManager* store = DraftManager::instance();
  auto kept = std::make_shared<DraftMeta>(DraftMeta::New());
  auto gone = std::make_shared<DraftMeta>(DraftMeta::New());
  store->Save(kept, std::vector<uint8_t>{1});
  store->Save(gone, std::vector<uint8_t>{2});
  engine::Engine::StepFrames(2);
  store->Delete(gone->id);
  EXPECT_TRUE(folder.LoadManifest()[1].isDeleted);
  store->deleteQueue.erase(std::remove(store->deleteQueue.begin(), store->deleteQueue.end(), kept),
                           store->deleteQueue.end());
  // Only the delete step may run: the upload queue is emptied of requests first.
  store->uploadQueue.clear();
  editorOpen = false;
  engine::Engine::StepFrames(1);
  EXPECT_FALSE(store->isProcessing);
  ASSERT_EQ(store->manifest.size(), 1u);
  EXPECT_EQ(store->manifest[0], kept);
  EXPECT_FALSE(folder.ReadFile(*gone).has_value());
  EXPECT_EQ(folder.LoadManifest().size(), 1u);
}

TEST_F(DraftManagerTest, ADeletedDraftLeavesTheUploadQueueUnsent) {
  DraftManager* store = DraftManager::instance();
  auto meta = std::make_shared<DraftMeta>(DraftMeta::New());
  store->Save(meta, std::vector<uint8_t>{1});
  engine::Engine::StepFrames(2);
  meta->isDeleted = true;  // deleted while queued, its deletion not yet started
  editorOpen = false;
  engine::Engine::StepFrames(1);
  EXPECT_TRUE(store->uploadQueue.empty());
  EXPECT_FALSE(store->isProcessing);
}

// Nothing listens on the backend's port, so every request fails.
class DraftWorkerFailureTest : public DraftManagerTest {
 protected:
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
  DraftManager* store = DraftManager::instance();
  auto upload = std::make_shared<DraftMeta>(DraftMeta::New());
  auto remove = std::make_shared<DraftMeta>(DraftMeta::New());
  remove->isUploaded = true;
  store->Save(upload, std::vector<uint8_t>{1});
  store->Save(remove, std::vector<uint8_t>{2});
  engine::Engine::StepFrames(2);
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
  ASSERT_EQ(store->deleteQueue.size(), 1u);
  EXPECT_EQ(store->Find(remove->id), remove);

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
