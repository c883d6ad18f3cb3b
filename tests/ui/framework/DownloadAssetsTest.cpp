// The download popup over a scripted store: shown percentages (halves to even, 99 at most until
// the group is present), the bar's pace, the error view with a retry spaced 2 s on the UTC clock,
// cancel, the back key leaving it open, following start-up's own pack download, and the two
// opening operations' answers.
#include <gtest/gtest.h>

#include <memory>

#include "PopupFixture.h"
#include "engine/ui/Text.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/DateTime.h"
#include "shared/FakeAssetPacks.h"
#include "shared/FreshFoundation.h"
#include "ui/framework/DownloadAssets.h"

namespace {

using engine::Engine;
using platform::AssetPackDeliveryType;
using platform::AssetPackStatus;
using ZarnothUtils::DateTime;
using ZarnothUtils::PlayAssetDeliveryDownloader;

// The UTC clock that FakeNow hands to the code under test. It moves only when a test adds seconds,
// so stepping frames never uses up the retry's waiting time. SetUp does not set it back, so tests
// work with differences from gNow and not with the date written here.
DateTime gNow(2026, 3, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
DateTime FakeNow() { return gNow; }

struct Outcome {
  bool resolved = false, rejected = false;
};

// Both callbacks hold the Outcome through the shared pointer, so a promise that settles after the
// caller has dropped the result, as SetUp does with Initialize's, still writes to a live object.
// Both flags stay false until the promise settles.
std::shared_ptr<Outcome> Watch(Tessolt::Promise<> promise) {
  auto o = std::make_shared<Outcome>();
  promise.Then([o] { o->resolved = true; });
  promise.Fail([o] { o->rejected = true; });
  return o;
}

class DownloadAssetsTest : public PopupFixture {
 protected:
  void SetUp() override {
    glimra::testkit::FreshFoundation();
    PopupFixture::SetUp();
    DownloadableAssetManager::Settings().isUsingPlayAssetDelivery = true;
    DateTime::SetUtcNowSource(&FakeNow);
    packs_->AddPack("p", AssetPackDeliveryType::FastFollow, AssetPackStatus::NotInstalled);
    host_ = engine::GameObject::Create("host");
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
    Watch(DownloadableAssetManager::Initialize(listener_));
    Engine::StepFrames(2);
    // The list holds a single bundle, in the main group. The optional group has no entry, yet
    // asking for it in a test below still starts the one pack download.
    DownloadableAssetManager::instance()->assetBundleGroups =
        AssetBundleGroups::Parse(R"({"assetBundles":[{"key":"SledParts","priority":"main"}]})");
    PlayAssetDeliveryDownloader::GetStatus(listener_);
    Engine::StepFrames(2);
  }
  // The popups and the foundation go down while FakeNow still answers; the time source is taken
  // out last.
  void TearDown() override {
    PopupFixture::TearDown();
    glimra::testkit::FreshFoundation();
    DateTime::SetUtcNowSource(nullptr);
  }
  // Replaces done_ with the outcome of this request, then returns the popup now on top. The cast
  // gives null when no popup is open or when it is of another type, so callers assert on the
  // result before using it.
  DownloadAssets* Open() {
    done_ = Watch(DownloadAssets::EnsureDownloadCompleted(listener_, AssetBundleGroup::main, true));
    Engine::StepFrames(2);
    Settle();
    return dynamic_cast<DownloadAssets*>(Popup<>::current());
  }
  // Ends the newest store download. On success the pack's own state changes along with the
  // download's list, and both are set before done, so nothing sees a finished download with its
  // pack still missing. On failure the pack's state is left alone. The ASSERT returns from this
  // helper only, not from the test that called it.
  void Finish(bool ok) {
    ASSERT_NE(packs_->lastDownload, nullptr);
    if (ok) {
      packs_->lastDownload->downloaded = {"p"};
      packs_->states["p"] = AssetPackStatus::Completed;
    } else {
      packs_->lastDownload->failed = {"p"};
    }
    packs_->lastDownload->done = true;
    Engine::StepFrames(12);
  }
  static std::string Text(DownloadAssets* popup) { return popup->progressText->text(); }

  // Declared before the handles and done_, so it is destroyed after them, and it lives through the
  // whole of SetUp and TearDown.
  glimra::testkit::FakeAssetPacksScope packs_;
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;
  std::shared_ptr<Outcome> done_;
};

TEST_F(DownloadAssetsTest, ThePercentageRoundsHalvesToEvenAndStopsAt99) {
  struct Case {
    float bar;
    int32_t shown;
  };
  // 0.125, 0.375 and 0.625 are exact in a float, so they give true halves: 12.5 goes down to 12,
  // 37.5 up to 38 and 62.5 down to 62. 0.998 would round to 100 and is held at 99, as is a full
  // bar.
  for (const Case& c : {Case{0, 0}, Case{0.004f, 0}, Case{0.125f, 12}, Case{0.375f, 38}, Case{0.625f, 62},
                        Case{0.5f, 50}, Case{0.998f, 99}, Case{1.0f, 99}}) {
    EXPECT_EQ(DownloadAssets::ShownPercentage(c.bar), c.shown) << c.bar;
  }
}

TEST_F(DownloadAssetsTest, TheBarFollowsTheDownloadAndTheGroupClosesIt) {
  DownloadAssets* popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown("DownloadCancelButton"));
  EXPECT_FALSE(Shown("RetryButton"));
  packs_->lastDownload->fraction = 0.998f;
  Engine::StepFrames(30);
  // At 0.25 a second the bar needs 0.56 s to reach 0.14, so the thirty frames must span less than
  // that, although the download already stands at 0.998.
  EXPECT_LT(popup->progressBar->value(), 0.14f) << "at most 0.25 a second";
  // The whole way to 0.998 takes about 4 s at that pace; these frames cover the rest of it.
  Engine::StepFrames(300);
  EXPECT_NEAR(popup->progressBar->value(), 0.998f, 1e-4f);
  EXPECT_EQ(Text(popup), "99%");
  // The shown percentage never goes down.
  popup->progressBar->SetValueWithoutNotify(0.2f);
  Engine::StepFrames(1);
  EXPECT_EQ(Text(popup), "99%");
  EXPECT_FALSE(done_->resolved);
  Finish(true);
  EXPECT_TRUE(done_->resolved);
  EXPECT_EQ(settled, std::vector<std::string>{"DownloadAssets 1"});
  Settle();
  EXPECT_FALSE(Popup<>::IsOpen<DownloadAssets>());
}

TEST_F(DownloadAssetsTest, AFailureShowsTheErrorViewWithItsRetryAndCancel) {
  DownloadAssets* popup = Open();
  ASSERT_NE(popup, nullptr);
  Finish(false);
  EXPECT_TRUE(Shown("RetryButton"));
  EXPECT_FALSE(Shown("DownloadCancelButton"));
  // The back key leaves it open.
  popup->OnClickBackButton();
  Engine::StepFrames(2);
  EXPECT_TRUE(Popup<>::IsOpen<DownloadAssets>());

  gNow = gNow.AddSeconds(1.5);
  Click("RetryButton");
  Engine::StepFrames(3);
  // The clock stands 1.5 s after the failure, so the click is refused: the count is still the
  // first download's, and the error view stays.
  EXPECT_EQ(packs_->downloads.size(), 1u) << "within 2 s of the failure nothing starts";
  EXPECT_TRUE(Shown("RetryButton"));
  // Now 2.5 s after the failure, which is past the spacing, so the same click starts a second
  // download and brings the cancel button back.
  gNow = gNow.AddSeconds(1);
  Click("RetryButton");
  Engine::StepFrames(3);
  EXPECT_EQ(packs_->downloads.size(), 2u);
  EXPECT_TRUE(Shown("DownloadCancelButton"));
  Finish(false);
  Click("ErrorCancelButton");
  Engine::StepFrames(2);
  EXPECT_TRUE(done_->rejected);
  EXPECT_EQ(settled, std::vector<std::string>{"DownloadAssets 8"});
}

// Start-up's own download has no record of the manager's: the popup follows the downloader.
TEST_F(DownloadAssetsTest, ItFollowsAPackDownloadStartUpBegan) {
  auto startup = Watch(PlayAssetDeliveryDownloader::DownloadAll(listener_));
  Engine::StepFrames(3);
  // FinishStartedDownload rejects when nothing is running, as the next test shows, so the download
  // has to be under way before the popup is asked for.
  ASSERT_TRUE(PlayAssetDeliveryDownloader::isDownloading());
  auto finished = Watch(DownloadAssets::FinishStartedDownload(listener_, AssetBundleGroup::main));
  Engine::StepFrames(2);
  Settle();
  auto* popup = dynamic_cast<DownloadAssets*>(Popup<>::current());
  ASSERT_NE(popup, nullptr);
  packs_->lastDownload->fraction = 0.5f;
  Engine::StepFrames(240);
  EXPECT_TRUE(Shown("DownloadCancelButton")) << "not the error view";
  EXPECT_EQ(Text(popup), "50%");
  // The popup joined the running download and did not start one of its own, so a single finish
  // settles both promises below.
  EXPECT_EQ(packs_->downloads.size(), 1u);
  Finish(true);
  EXPECT_TRUE(startup->resolved);
  EXPECT_TRUE(finished->resolved);
}

TEST_F(DownloadAssetsTest, TheOpeningOperationsAnswerWithoutThePopup) {
  // Nothing running: FinishStartedDownload fails; EnsureDownloadCompleted without the popup fails
  // at once yet starts the download.
  auto finished = Watch(DownloadAssets::FinishStartedDownload(listener_, AssetBundleGroup::main));
  Engine::StepFrames(2);
  EXPECT_TRUE(finished->rejected);
  auto quiet = Watch(DownloadAssets::EnsureDownloadCompleted(listener_, AssetBundleGroup::optional, false));
  Engine::StepFrames(4);
  EXPECT_TRUE(quiet->rejected);
  EXPECT_EQ(packs_->downloads.size(), 1u);
  EXPECT_FALSE(Popup<>::IsOpen<DownloadAssets>());
  Finish(true);
  // Present: both resolve at once, no popup.
  auto present = Watch(DownloadAssets::EnsureDownloadCompleted(listener_, AssetBundleGroup::main, true));
  Engine::StepFrames(2);
  EXPECT_TRUE(present->resolved);
  EXPECT_FALSE(Popup<>::IsOpen<DownloadAssets>());
}

// In an asset-pack build a Completed store status is the main group's presence.
TEST_F(DownloadAssetsTest, ACompletedPackStatusResolvesAtOnce) {
  // Only the downloader's status is set; the fake store still has the pack as not installed. The
  // request must therefore be answered from the status alone, without starting a download.
  PlayAssetDeliveryDownloader::State().status = PlayAssetDeliveryDownloader::Status::Completed;
  auto present = Watch(DownloadAssets::EnsureDownloadCompleted(listener_, AssetBundleGroup::main, true));
  Engine::StepFrames(1);
  EXPECT_TRUE(present->resolved);
  EXPECT_TRUE(packs_->downloads.empty());
}

}  // namespace
