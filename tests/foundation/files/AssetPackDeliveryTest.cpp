// The store's asset packs over a scripted store: the status each set of pack states gives, the
// one download of every missing pack and its messages, the abort, the bundle provider's refusal;
// and the bundle groups above them: membership, the download's start rules (nothing to fetch, a
// running download, the 2 s spacing on the UTC clock), the record's progress, loads from a pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/files/AssetCatalogue.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/DateTime.h"
#include "foundation/util/Errors.h"
#include "platform/assetpacks/LocalAssetPacks.h"
#include "shared/FakeAssetPacks.h"
#include "shared/FreshFoundation.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;
using ZarnothUtils::PlayAssetDeliveryAssetBundleProvider;
using ZarnothUtils::PlayAssetDeliveryDownloader;
using ZarnothUtils::PlayAssetDeliveryRuntimeData;
using ZarnothUtils::PlayAssetDeliveryUtil;
using Status = PlayAssetDeliveryDownloader::Status;
using platform::AssetPackDeliveryType;
using platform::AssetPackStatus;

// Shared by the whole test program and not set back by the fixture: a test that moves it leaves
// the later time to the tests after it. Compare with gNow, not with noon.
DateTime gNow(2026, 3, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
// Reads gNow at each call, so assigning to it moves the clock at once for code that asks the time
// through DateTime.
DateTime FakeNow() { return gNow; }

// What became of one promise. Both flags stay false while it is pending, so a test can tell "not
// yet" from either end.
struct Outcome {
  bool resolved = false, rejected = false;
  std::string reason;
  std::optional<Status> status;
};

// The callbacks hold the outcome by shared pointer, so a caller may drop the result, as Initialize
// does, and a promise that settles later still writes to live memory.
template <class P>
std::shared_ptr<Outcome> Watch(P promise) {
  auto o = std::make_shared<Outcome>();
  promise.Then([o] { o->resolved = true; });
  promise.Fail([o](const Tessolt::Value& v) {
    o->rejected = true;
    // The value of a rejection can be of any type. Only a string fills the reason, so an empty
    // reason means that no text came with the refusal.
    if (const auto* s = std::any_cast<std::string>(&v)) o->reason = *s;
  });
  return o;
}

// Listens for success only: a rejection would leave both flags false, and QueryStatus reports that
// as a query that did not resolve.
std::shared_ptr<Outcome> WatchStatus(Tessolt::Promise<Status> promise) {
  auto o = std::make_shared<Outcome>();
  promise.Then([o](const Status& s) {
    o->resolved = true;
    o->status = s;
  });
  return o;
}

// Holds the scripted store, a content folder of its own and the component the asset calls run on.
// Nothing advances by itself: a test changes the fake, steps frames and then looks at the
// promises.
class AssetPackDeliveryTest : public ::testing::Test {
 protected:
  // The group file is written before a test can call Initialize. Its SledParts entry in the main
  // group is the key that the catalogue tests below attach their bundle to.
  void SetUp() override {
    previous_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(dir_.string());
    std::ofstream(dir_.path() / "AssetBundleGroups.json")
        << R"({"assetBundles":[{"key":"Player","priority":"vital"},{"key":"SledParts","priority":"main"},)"
           R"({"key":"Extras","priority":"main"},{"key":"Frames","priority":"optional"}]})";
    glimra::testkit::FreshFoundation();
    // Selects the road through the store's packs, where the groups are one. AssetCatalogueTest
    // switches it off again after this SetUp has run.
    DownloadableAssetManager::Settings().isUsingPlayAssetDelivery = true;
    DateTime::SetUtcNowSource(&FakeNow);
    host_ = engine::GameObject::Create("host");
    // The downloader and the manager take this component as the listener of their calls, so it has
    // to live as long as their promises are pending.
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  }
  // Undoes what outlives a test in this process: the engine's objects, the foundation's state, the
  // fake clock and the content path that SetUp replaced.
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshFoundation();
    DateTime::SetUtcNowSource(nullptr);
    engine::Application::SetContentPath(previous_);
  }
  // The asset system's initialisation over the fake's pack list.
  void Initialize() {
    // Tests add their packs to the fake before calling this. The promise itself is not checked;
    // the two frames give the initialisation time to finish.
    Watch(DownloadableAssetManager::Initialize(listener_));
    engine::Engine::StepFrames(2);
  }
  Status QueryStatus() {
    auto o = WatchStatus(PlayAssetDeliveryDownloader::GetStatus(listener_));
    engine::Engine::StepFrames(2);
    EXPECT_TRUE(o->resolved);
    // Uninitialized is also a genuine answer, the one for no game packs, so the expectation above
    // is what tells it from a query that never resolved.
    return o->status.value_or(Status::Uninitialized);
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the fake store stands in
  // for the real one while the foundation is renewed at both ends.
  glimra::testkit::FakeAssetPacksScope packs_;
  testkit::TempDir dir_{"asset-packs"};
  std::string previous_;
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;
};

TEST_F(AssetPackDeliveryTest, TheStatusFollowsThePacksStates) {
  // One real folder serves every pack that is meant to be on the device; the fake only hands out
  // its path.
  const fs::path onDisk = dir_.path() / "on-disk";
  fs::create_directories(onDisk);
  struct Case {
    const char* name;
    std::vector<std::pair<AssetPackStatus, bool>> packs;  // state, folder on the device
    // One missing pack decides for the whole set: Completed beside Unknown without a folder gives
    // NeedsDownload. An Unknown pack whose folder exists counts as present.
    Status status;
    // Two packs waiting for wi-fi still lead to a single request to use the mobile network, and
    // the other states lead to none.
    int cellularRequests;
  };
  const Case cases[] = {
      {"no game packs", {}, Status::Uninitialized, 0},
      {"every pack completed",
       {{AssetPackStatus::Completed, false}, {AssetPackStatus::Completed, true}},
       Status::Completed,
       0},
      {"unknown with its folder", {{AssetPackStatus::Unknown, true}}, Status::Completed, 0},
      {"unknown without it",
       {{AssetPackStatus::Completed, false}, {AssetPackStatus::Unknown, false}},
       Status::NeedsDownload,
       0},
      {"not installed", {{AssetPackStatus::NotInstalled, false}}, Status::NeedsDownload, 0},
      {"waiting for wi-fi",
       {{AssetPackStatus::WaitingForWifi, false}, {AssetPackStatus::WaitingForWifi, false}},
       Status::NeedsDownload,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The downloader's state and the fake are both renewed for each case. Otherwise a Completed
    // from one case would answer the next query, and the fake's counters would run on.
    glimra::testkit::FreshAssetPacks();
    *packs_.fake = glimra::testkit::FakeAssetPacks();
    for (size_t i = 0; i < c.packs.size(); ++i) {
      const std::string name = "pack" + std::to_string(i);
      packs_->AddPack(name, AssetPackDeliveryType::FastFollow, c.packs[i].first);
      // A Completed pack may lack a location and still counts as present, since its state is
      // enough.
      if (c.packs[i].second) packs_->locations[name] = onDisk.string();
    }
    Initialize();
    EXPECT_EQ(QueryStatus(), c.status);
    EXPECT_EQ(PlayAssetDeliveryDownloader::cachedStatus(), c.status);
    EXPECT_EQ(packs_->cellularRequests, c.cellularRequests) << "once per query, whatever the answer";
    for (size_t i = 0; i < c.packs.size(); ++i) {
      // The answer for one pack does not follow the overall status: with Completed beside a
      // missing Unknown the set needs a download, yet pack0 is reported as downloaded.
      const bool present = c.packs[i].first == AssetPackStatus::Completed ||
                           (c.packs[i].first == AssetPackStatus::Unknown && c.packs[i].second);
      EXPECT_EQ(PlayAssetDeliveryUtil::IsAssetPackDownloaded("pack" + std::to_string(i)), present) << i;
    }
  }
  // Once Completed the store is not asked again.
  glimra::testkit::FreshAssetPacks();
  *packs_.fake = glimra::testkit::FakeAssetPacks();
  packs_->AddPack("p", AssetPackDeliveryType::FastFollow, AssetPackStatus::Completed);
  Initialize();
  EXPECT_EQ(QueryStatus(), Status::Completed);
  // The store now says otherwise, but the kept Completed answers and the count of state queries
  // stays at 1. Tests that need a fresh query put State().status back first.
  packs_->states["p"] = AssetPackStatus::NotInstalled;
  EXPECT_EQ(QueryStatus(), Status::Completed);
  EXPECT_EQ(packs_->stateQueries, 1);
}

TEST_F(AssetPackDeliveryTest, DownloadAllEndsWithEachOfItsMessages) {
  struct Case {
    const char* name;
    // hasPack adds one missing pack "p"; the other two make the fake store refuse before there is
    // a download to follow.
    bool hasPack, libraryMissing, noOperation;
    std::vector<std::string> downloaded, failed;
    // What the store says about "p" when the operation has ended. Being listed as downloaded is
    // not enough: with Pending the promise is rejected. A pack listed as failed gives Failed even
    // though the state here is Completed.
    AssetPackStatus stateAfter;
    bool resolves;
    std::string message;
    Status status;
  };
  const Case cases[] = {
      {"no game packs",
       false,
       false,
       false,
       {},
       {},
       AssetPackStatus::Completed,
       false,
       "Could not access the missing pack names.",
       Status::Uninitialized},
      {"no library",
       true,
       true,
       false,
       {},
       {},
       AssetPackStatus::Completed,
       false,
       "PlayCore Plugin is not installed: no library here",
       Status::NeedsDownload},
      {"no operation", true, false, true, {}, {}, AssetPackStatus::Completed, false, "", Status::NeedsDownload},
      {"a failed pack",
       true,
       false,
       false,
       {},
       {"p"},
       AssetPackStatus::Completed,
       false,
       "Some packs failed to download.",
       Status::Failed},
      {"nothing downloaded",
       true,
       false,
       false,
       {},
       {},
       AssetPackStatus::Completed,
       false,
       "No packs were downloaded.",
       Status::NeedsDownload},
      {"not registered",
       true,
       false,
       false,
       {"p"},
       {},
       AssetPackStatus::Pending,
       false,
       "All bundles did not register as completed.",
       Status::NeedsDownload},
      {"downloaded", true, false, false, {"p"}, {}, AssetPackStatus::Completed, true, "", Status::Completed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glimra::testkit::FreshAssetPacks();
    *packs_.fake = glimra::testkit::FakeAssetPacks();
    if (c.hasPack) packs_->AddPack("p", AssetPackDeliveryType::FastFollow, AssetPackStatus::NotInstalled);
    packs_->libraryMissing = c.libraryMissing;
    packs_->noOperation = c.noOperation;
    Initialize();
    // The query also leaves the status that several refusals keep: without the library, or without
    // an operation, it is still NeedsDownload at the end.
    EXPECT_NE(QueryStatus(), Status::Completed);
    auto done = Watch(PlayAssetDeliveryDownloader::DownloadAll(listener_));
    engine::Engine::StepFrames(3);
    // The first three cases start no operation, so there is nothing to drive and their promise has
    // to settle by itself.
    if (packs_->lastDownload) {
      EXPECT_TRUE(PlayAssetDeliveryDownloader::isDownloading());
      packs_->lastDownload->fraction = 0.4f;
      // The downloader polls the operation as frames pass, so the new fraction shows up only after
      // some have been stepped.
      engine::Engine::StepFrames(8);
      EXPECT_FLOAT_EQ(PlayAssetDeliveryDownloader::downloadProgress(), 0.4f) << "copied from the operation";
      packs_->lastDownload->downloaded = c.downloaded;
      packs_->lastDownload->failed = c.failed;
      packs_->states["p"] = c.stateAfter;
      // No frame runs between these assignments, so the downloader meets the finished flag, the
      // lists and the new state together.
      packs_->lastDownload->done = true;
    }
    engine::Engine::StepFrames(12);
    EXPECT_FALSE(PlayAssetDeliveryDownloader::isDownloading());
    EXPECT_EQ(done->resolved, c.resolves);
    // Exactly one of the two flags has to be set; a promise left pending fails one of these checks
    // in every case.
    EXPECT_EQ(done->rejected, !c.resolves);
    EXPECT_EQ(done->reason, c.message);
    EXPECT_EQ(PlayAssetDeliveryDownloader::cachedStatus(), c.status);
    if (c.resolves) {
      // The operation's fraction was left at 0.4, so the 1 comes from the successful end and not
      // from the store.
      EXPECT_FLOAT_EQ(PlayAssetDeliveryDownloader::downloadProgress(), 1.0f);
    }
  }
}

TEST_F(AssetPackDeliveryTest, ABusyDownloaderRefusesASecondAndPresentPacksNeedNone) {
  packs_->AddPack("p", AssetPackDeliveryType::FastFollow, AssetPackStatus::NotInstalled);
  Initialize();
  QueryStatus();
  auto first = Watch(PlayAssetDeliveryDownloader::DownloadAll(listener_));
  engine::Engine::StepFrames(3);
  // The first call is still waiting on the store, so this one is rejected, and the count of one
  // download shows that it never got as far as the store.
  auto second = Watch(PlayAssetDeliveryDownloader::DownloadAll(listener_));
  engine::Engine::StepFrames(3);
  EXPECT_TRUE(second->rejected);
  EXPECT_EQ(second->reason, "Downloader is busy.");
  EXPECT_EQ(packs_->downloads.size(), 1u);
  packs_->lastDownload->downloaded = {"p"};
  packs_->states["p"] = AssetPackStatus::Completed;
  packs_->lastDownload->done = true;
  engine::Engine::StepFrames(12);
  EXPECT_TRUE(first->resolved) << "the first goes on untouched";

  // Every pack present: no download, resolved after the status query.
  PlayAssetDeliveryDownloader::State().status = Status::NeedsDownload;
  const int queries = packs_->stateQueries;
  auto again = Watch(PlayAssetDeliveryDownloader::DownloadAll(listener_));
  engine::Engine::StepFrames(4);
  EXPECT_TRUE(again->resolved);
  EXPECT_EQ(packs_->downloads.size(), 1u);
  EXPECT_EQ(packs_->stateQueries, queries + 1);
}

TEST_F(AssetPackDeliveryTest, AbortCancelsTheRunningDownload) {
  auto idle = Watch(PlayAssetDeliveryDownloader::AbortDownload(listener_));
  // Even with nothing to cancel the promise does not settle inside the call, so a caller has time
  // to attach its handlers.
  EXPECT_FALSE(idle->resolved);
  engine::Engine::StepFrames(1);
  EXPECT_TRUE(idle->resolved) << "nothing runs: the next frame";

  packs_->AddPack("p", AssetPackDeliveryType::FastFollow, AssetPackStatus::NotInstalled);
  Initialize();
  QueryStatus();
  auto download = Watch(PlayAssetDeliveryDownloader::DownloadAll(listener_));
  engine::Engine::StepFrames(3);
  ASSERT_TRUE(PlayAssetDeliveryDownloader::isDownloading());
  // Settles two promises: the abort resolves and the running download is rejected without a
  // reason, so a caller can tell a cancelled download from one that failed with a message.
  auto abort = Watch(PlayAssetDeliveryDownloader::AbortDownload(listener_));
  engine::Engine::StepFrames(10);
  EXPECT_TRUE(abort->resolved);
  EXPECT_TRUE(download->rejected);
  EXPECT_EQ(download->reason, "") << "no reason";
  // One call to the store with the list of packs, not one call for each pack.
  ASSERT_EQ(packs_->cancels.size(), 1u);
  EXPECT_EQ(packs_->cancels[0], std::vector<std::string>{"p"});
  EXPECT_FALSE(PlayAssetDeliveryDownloader::isDownloading());
  // The pending abort has to be gone once it is answered. The status returns to NeedsDownload and
  // not to Failed: an abort does not count as a failure.
  EXPECT_FALSE(PlayAssetDeliveryDownloader::State().abortDeferred.has_value());
  EXPECT_EQ(PlayAssetDeliveryDownloader::cachedStatus(), Status::NeedsDownload);
}

// A returned text is the refusal and no value lets the bundle load. The pack is found from the
// last part of the path: lateBundle belongs to "late" and baseBundle to "base", whichever folder
// stands before them.
TEST_F(AssetPackDeliveryTest, TheProviderRefusesOnlyBundlesOfPacksNotArrived) {
  const fs::path installed = dir_.path() / "installed";
  fs::create_directories(installed);
  packs_->AddPack("late", AssetPackDeliveryType::FastFollow, AssetPackStatus::NotInstalled);
  packs_->AddPack("base", AssetPackDeliveryType::InstallTime, AssetPackStatus::Completed);
  packs_->locations["base"] = installed.string();
  Initialize();
  EXPECT_EQ(PlayAssetDeliveryAssetBundleProvider::Provide("/x/Bundles/lateBundle"),
            "Play Asset Delivery bundle lateBundle has not been downloaded.");
  EXPECT_EQ(PlayAssetDeliveryAssetBundleProvider::Provide("/x/Bundles/Other.bundle"), std::nullopt)
      << "a bundle of no game pack";
  EXPECT_EQ(PlayAssetDeliveryAssetBundleProvider::Provide("/x/baseBundle"), std::nullopt)
      << "its pack is on the device, though another is missing";
  // An overall Completed settles the question before the single pack is looked at: "late" is still
  // NotInstalled in the store, yet its bundle is let through.
  PlayAssetDeliveryDownloader::State().status = Status::Completed;
  EXPECT_EQ(PlayAssetDeliveryAssetBundleProvider::Provide("/x/Bundles/lateBundle"), std::nullopt);
}

TEST_F(AssetPackDeliveryTest, GroupsTakeTheirPriorities) {
  const auto groups =
      AssetBundleGroups::Parse(R"({"assetBundles":[{"key":"a","priority":"vital"},{"key":"b","priority":"main"},)"
                               R"({"key":"c","priority":"optional"},{"key":"d","priority":"main"}]})");
  EXPECT_EQ(groups.KeysOf(AssetBundleGroup::vital), std::vector<std::string>{"a"});
  EXPECT_EQ(groups.KeysOf(AssetBundleGroup::main), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(groups.KeysOf(AssetBundleGroup::optional), std::vector<std::string>{"c"});
  // File order, not order by group: c stands before d although d shares its group with b.
  EXPECT_EQ(groups.KeysOf(AssetBundleGroup::all), (std::vector<std::string>{"a", "b", "c", "d"}));
  // In turn: a list at the root, an unknown priority, a key that is a number and a text that
  // breaks off. All of them raise the same error type, so a caller needs one handler.
  for (const char* bad : {"[]", R"({"assetBundles":[{"key":"a","priority":"high"}]})",
                          R"({"assetBundles":[{"key":1,"priority":"main"}]})", "{"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(AssetBundleGroups::Parse(bad), ZarnothUtils::FormatError);
  }
  try {
    AssetBundleGroups::Parse("{\n  \"assetBundles\": [,]\n}");
    ADD_FAILURE() << "malformed JSON read";
  } catch (const ZarnothUtils::FormatError& e) {
    // Compares only the start of the message, so the exact column is left open. The stray comma is
    // on the second line of the text, which is the line that must be named.
    EXPECT_EQ(std::string(e.what()).rfind("AssetBundleGroups.json line 2: column ", 0), 0u) << e.what();
  }
  // Packs are fetched together, so on this road each group stands for all of them and they share
  // one record. Without packs a group keeps its own identity.
  EXPECT_EQ(DownloadableAssetManager::MapGroup(AssetBundleGroup::main), AssetBundleGroup::all);
  DownloadableAssetManager::Settings().isUsingPlayAssetDelivery = false;
  EXPECT_EQ(DownloadableAssetManager::MapGroup(AssetBundleGroup::main), AssetBundleGroup::main);
}

TEST_F(AssetPackDeliveryTest, AGroupDownloadStartsOnlyWhenItShould) {
  packs_->AddPack("p", AssetPackDeliveryType::FastFollow, AssetPackStatus::NotInstalled);
  Initialize();
  QueryStatus();
  auto* manager = DownloadableAssetManager::instance();
  ASSERT_NE(manager, nullptr);

  // A group without entries never downloads (the catalogue road keeps groups apart).
  DownloadableAssetManager::Settings().isUsingPlayAssetDelivery = false;
  // Leaves the vital group without keys, while main keeps one.
  manager->assetBundleGroups = AssetBundleGroups::Parse(R"({"assetBundles":[{"key":"x","priority":"main"}]})");
  auto empty = Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::vital));
  EXPECT_FALSE(empty->resolved);
  engine::Engine::StepFrames(1);
  EXPECT_TRUE(empty->resolved) << "the next frame";
  // Resolving means that there was nothing to do, not that the group was downloaded.
  EXPECT_FALSE(DownloadableAssetManager::HasDownloadedGroup(AssetBundleGroup::vital));
  DownloadableAssetManager::Settings().isUsingPlayAssetDelivery = true;

  auto first = Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::main));
  // The flag is up as soon as the call returns, before any frame runs, so a second call in the
  // same frame already sees the running download.
  EXPECT_TRUE(manager->isDownloading);
  EXPECT_TRUE(DownloadableAssetManager::IsDownloadingGroup(AssetBundleGroup::optional)) << "every group is all";
  // Unlike the downloader, which rejects a second call as busy, the manager resolves it and lets
  // the first one go on.
  auto second = Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::optional));
  engine::Engine::StepFrames(3);
  EXPECT_TRUE(second->resolved) << "nothing started beside the running one";
  ASSERT_EQ(packs_->downloads.size(), 1u);

  // The record keeps the largest value reported.
  const auto record = DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all);
  // Reported 0.3, 0.2 and 0.5 are kept as 0.3, 0.3 and 0.5: a value that drops does not take the
  // shown progress back.
  for (auto [reported, kept] : {std::pair{0.3f, 0.3f}, {0.2f, 0.3f}, {0.5f, 0.5f}}) {
    packs_->lastDownload->fraction = reported;
    engine::Engine::StepFrames(14);
    EXPECT_FLOAT_EQ(record->progress, kept) << reported;
  }
  // A failure: idle again, with its time.
  packs_->lastDownload->failed = {"p"};
  packs_->lastDownload->done = true;
  engine::Engine::StepFrames(12);
  EXPECT_TRUE(first->rejected);
  // The downloader's reason reaches the manager's caller unchanged.
  EXPECT_EQ(first->reason, "Some packs failed to download.");
  EXPECT_FALSE(record->isDownloadingAssets);
  EXPECT_FALSE(manager->isDownloading);
  // The failed attempt is stamped too, and the 2 s spacing below is measured from this time.
  EXPECT_EQ(record->lastDownload, gNow);

  // Within 2 s nothing starts; after them a new attempt does.
  gNow = gNow.AddSeconds(1.9);
  Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::main));
  engine::Engine::StepFrames(3);
  EXPECT_EQ(packs_->downloads.size(), 1u);
  // Now 2.1 s after the failure but only 0.2 s after the refused attempt. That the download starts
  // shows that the refused attempt did not renew the stamp.
  gNow = gNow.AddSeconds(0.2);
  auto retry = Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::main));
  engine::Engine::StepFrames(3);
  ASSERT_EQ(packs_->downloads.size(), 2u);
  packs_->lastDownload->downloaded = {"p"};
  packs_->states["p"] = AssetPackStatus::Completed;
  packs_->lastDownload->done = true;
  engine::Engine::StepFrames(12);
  EXPECT_TRUE(retry->resolved);
  EXPECT_TRUE(record->hasDownloaded);
  EXPECT_FLOAT_EQ(record->progress, 1.0f);
  // Asking for main is answered through the shared record, so the one download of all packs marks
  // it as downloaded.
  EXPECT_TRUE(DownloadableAssetManager::hasDownloadedMainAssets());
}

TEST_F(AssetPackDeliveryTest, APackOnTheDeviceServesItsKeysOnceArrived) {
  const fs::path pack = dir_.path() / "packs" / "late";
  // A key is the path inside the pack without its extension: lateBundle/thing finds
  // lateBundle/thing.txt.
  fs::create_directories(pack / "lateBundle");
  std::ofstream(pack / "lateBundle" / "thing.txt") << "from the pack";
  packs_->AddPack("late", AssetPackDeliveryType::FastFollow, AssetPackStatus::NotInstalled);
  Initialize();
  EXPECT_EQ(DownloadableAssetManager::Locate("lateBundle/thing"), std::nullopt) << "not known to be present";
  QueryStatus();
  // The arrival takes two changes in the fake: the folder, which the key is resolved against, and
  // the state, which the next query reads.
  packs_->locations["late"] = pack.string();
  packs_->states["late"] = AssetPackStatus::Completed;
  // Any status but Completed will do here: the query has to reach the store to learn that the pack
  // has arrived.
  PlayAssetDeliveryDownloader::State().status = Status::NeedsDownload;
  EXPECT_EQ(QueryStatus(), Status::Completed);
  const auto found = DownloadableAssetManager::Locate("lateBundle/thing");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(fs::path(*found), pack / "lateBundle" / "thing.txt");

  std::shared_ptr<const DownloadableAsset> asset;
  // The callback writes to a local by reference, so the frames that run it have to be stepped
  // before this test returns.
  DownloadableAssetManager::LoadAsset(listener_, "lateBundle/thing").Then([&](const DownloadableAssetPtr& a) {
    asset = a;
  });
  engine::Engine::StepFrames(2);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(std::string(asset->bytes.begin(), asset->bytes.end()), "from the pack");
}

// Builds without asset packs: the group's bundles through the remote catalogue at the content
// host, checked file by file into the cache folder.
class AssetCatalogueTest : public AssetPackDeliveryTest {
 protected:
  void SetUp() override {
    // The base comes first because it switches the pack road on; the line after it turns that off
    // for the tests of this class.
    AssetPackDeliveryTest::SetUp();
    DownloadableAssetManager::Settings().isUsingPlayAssetDelivery = false;
    ZarnothUtils::AssetCatalogue::Reset();
    savedBackend_ = engine::Application::BackendUrl();
    savedCache_ = engine::Application::TemporaryCachePath();
    // A file address takes the place of the content host, so the download runs against a folder of
    // this test and needs no network. The cache lies in the same temporary folder.
    engine::Application::SetBackendUrl("file://" + (dir_.path() / "host").string() + "/");
    engine::Application::SetTemporaryCachePath((dir_.path() / "cache").string());
    Serve("Extras/a.txt", "alpha");
    Serve("Extras/deep/b.txt", "beta!");
  }
  // The addresses saved in SetUp go back before the base takes down the engine and the foundation.
  void TearDown() override {
    ZarnothUtils::AssetCatalogue::Reset();
    engine::Application::SetBackendUrl(savedBackend_);
    engine::Application::SetTemporaryCachePath(savedCache_);
    AssetPackDeliveryTest::TearDown();
  }
  // Puts a file on the host and notes its catalogue entry. The size and the SHA-256 are taken from
  // the text itself, so an entry made here matches its file: "beta!" is listed with size 5.
  void Serve(const std::string& path, const std::string& text) {
    const fs::path file = dir_.path() / "host" / "files" / "Bundles" / path;
    fs::create_directories(file.parent_path());
    // Binary mode keeps line ends as they are, so the bytes on disk agree with the listed size and
    // hash.
    std::ofstream(file, std::ios::binary) << text;
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    // The bundle name is cut off at the first slash: Extras/deep/b.txt is listed as deep/b.txt,
    // because paths in the catalogue are relative to their bundle.
    files_.push_back(R"({"path":")" + path.substr(path.find('/') + 1) + R"(","size":)" + std::to_string(text.size()) +
                     R"(,"sha256":")" + platform::LocalAssetPacks::Sha256Hex(bytes) + R"("})");
  }
  // Lists what has been served up to this call, so a file served later is on the host but not in
  // the catalogue. The extra entry is raw JSON and may disagree with its file. The bundle carries
  // the key SledParts, which puts it into the main group.
  void WriteCatalogue(const std::string& extraFile = "") {
    std::string list;
    for (const auto& f : files_) list += (list.empty() ? "" : ",") + f;
    if (!extraFile.empty()) list += "," + extraFile;
    std::ofstream(dir_.path() / "host" / "files" / "catalogue.json")
        << R"({"bundles":[{"name":"Extras","keys":["SledParts"],"files":[)" + list + "]}]}";
  }
  std::string savedBackend_, savedCache_;
  std::vector<std::string> files_;
};

TEST_F(AssetCatalogueTest, TheMainGroupDownloadsItsBundlesIntoTheCache) {
  WriteCatalogue();
  Initialize();
  engine::Engine::StepFrames(3);
  ASSERT_TRUE(ZarnothUtils::AssetCatalogue::loaded());
  // A loaded catalogue only says what can be had; a key has no location until its bundle is in the
  // cache.
  EXPECT_EQ(DownloadableAssetManager::Locate("Extras/a"), std::nullopt);
  auto done = Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::main));
  // Stops as soon as the promise settles either way, so a rejection shows its reason below and not
  // just a wait that ran out.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done->resolved || done->rejected; }, 120));
  EXPECT_TRUE(done->resolved) << done->reason;
  EXPECT_TRUE(DownloadableAssetManager::hasDownloadedMainAssets());
  EXPECT_FALSE(DownloadableAssetManager::hasDownloadedOptionalAssets()) << "groups stay apart";
  const auto found = DownloadableAssetManager::Locate("Extras/deep/b");
  ASSERT_TRUE(found.has_value());
  // The cache keeps the bundle's folders, and again the key leaves out the extension.
  EXPECT_EQ(fs::path(*found), dir_.path() / "cache" / "Bundles" / "Extras" / "deep" / "b.txt");
}

TEST_F(AssetCatalogueTest, ABadFileFailsTheGroupAndLeavesNothing) {
  // The listed size 3 is right for "cee", so only the hash can fail. The catalogue is written
  // before the file is served; in the other order it would list c.txt a second time with its true
  // hash.
  WriteCatalogue(R"({"path":"c.txt","size":3,"sha256":")" + std::string(64, '0') + R"("})");
  Serve("Extras/c.txt", "cee");
  // Drops the matching entry that Serve has just noted, so the list again holds just the two files
  // from SetUp.
  files_.pop_back();
  Initialize();
  engine::Engine::StepFrames(3);
  auto done = Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::main));
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done->resolved || done->rejected; }, 120));
  EXPECT_TRUE(done->rejected);
  EXPECT_EQ(done->reason, "Extras/c.txt: the SHA-256 does not match");
  // The two files that match are not kept either: a bundle arrives whole or not at all, and the
  // folder for the unfinished download is removed as well.
  EXPECT_FALSE(fs::exists(dir_.path() / "cache" / "Bundles" / "Extras"));
  EXPECT_FALSE(fs::exists(dir_.path() / "cache" / "Bundles" / "Extras.partial"));
  EXPECT_FALSE(DownloadableAssetManager::hasDownloadedMainAssets());
}

TEST_F(AssetCatalogueTest, UnsafeCataloguesAreRefused) {
  // Acceptable as a single entry; listed twice below, it makes a bundle that names the same path
  // two times.
  const std::string file = R"({"path":"a","size":1,"sha256":")" + std::string(64, 'a') + R"("})";
  // In turn: broken JSON, bundles that are no list, a name leading out of the folder, a name with
  // a slash, an absolute path, a path listed twice and a bundle listed twice. Names and paths
  // become places in the cache, so each has to stay inside its bundle's folder and be unique.
  for (const std::string& text :
       std::vector<std::string>{"{", R"({"bundles":{}})", R"({"bundles":[{"name":"../up","files":[]}]})",
                                R"({"bundles":[{"name":"x/y","files":[]}]})",
                                R"({"bundles":[{"name":"x","files":[{"path":"/etc/passwd","size":1,"sha256":")" +
                                    std::string(64, 'a') + R"("}]}]})",
                                R"({"bundles":[{"name":"x","files":[)" + file + "," + file + "]}]}",
                                R"({"bundles":[{"name":"x","files":[]},{"name":"x","files":[]}]})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ZarnothUtils::AssetCatalogue::Parse(text), std::runtime_error);
  }
  // Without a catalogue the road fails with its own message.
  Initialize();
  // SetUp served the files, but this test never writes catalogue.json, so the group is refused
  // before any file is fetched.
  auto done = Watch(DownloadableAssetManager::DownloadDependencies(listener_, AssetBundleGroup::main));
  engine::Engine::StepFrames(3);
  EXPECT_EQ(done->reason, "The remote content catalogue is not available.");
}

}  // namespace
