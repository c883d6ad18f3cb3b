// The poll popup's pages, toggles and result rows, and the video popup's requests: a failing
// video is asked for three times, not without end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "menus/popups/OutsidePopups.h"
#include "platform/PlatformServices.h"
#include "platform/activity/HostActivity.h"
#include "platform/video/VideoInfoService.h"
#include "shared/ServicesScope.h"
#include "ui/framework/StandardPopups.h"

namespace {

// Drives the poll and video popups through their own handlers, with the platform services
// replaceable for each test. The platformServices member is built before SetUp and outlives
// TearDown, so a popup never runs without it here. Tests that need an outside address set an
// environment variable. These belong to the whole process, so TearDown unsets them to keep one
// test's address out of the next.
class OutsidePopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    PollPopup::RegisterTemplate();
    YouTubePopup::RegisterTemplate();
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    ::unsetenv(platform::VideoInfoService::kAddressVariable);
    ::unsetenv(PollPopup::kChatLinkVariable);
    engine::Engine::Reset();
  }
  // Two option rows of the popup's own template.
  static std::vector<PollPopupOption*> TwoOptions(PollPopup& poll) {
    // The rows are built by hand, so no poll has to be downloaded. Each id also serves as the
    // shown text.
    for (const char* id : {"a", "b"}) {
      auto row = engine::CreateUIObject(std::string("Option_") + id, poll.optionsParent);
      auto* option = row->AddComponent<PollPopupOption>();
      option->toggle = row->AddComponent<engine::Toggle>();
      option->selectedTextBackground =
          engine::CreateUIObject("Background", &row->transform())->AddComponent<engine::Image>();
      // A toggle change travels in two steps: the listener calls the option's OnToggle, and the
      // callback given to Initialize passes the id on to the poll's OnClickToggle. Both lambdas
      // hold raw pointers, so the popup must outlive its rows' events.
      option->toggle->onValueChanged.AddListener([option](bool on) { option->OnToggle(on); });
      PollPopup* p = &poll;
      option->Initialize(id, id, [p](bool on, const std::string& optionId) { p->OnClickToggle(on, optionId); });
      poll.options.push_back(option);
    }
    return poll.options;
  }
  ServicesScope<platform::PlatformServices> platformServices;
};

TEST_F(OutsidePopupsTest, PollShowsItsLoadingPageAndPagesOneAtATime) {
  PollPopup* poll = Popup<PollPopup>::Open();
  ASSERT_TRUE(poll);
  EXPECT_TRUE(poll->loadingPage->activeSelf());
  EXPECT_FALSE(poll->votePage->activeSelf() || poll->resultsPage->activeSelf() || poll->endingPage->activeSelf());
  EXPECT_FALSE(poll->optionBlueprint->gameObject().activeSelf());
  EXPECT_FALSE(poll->resultBlueprint->gameObject().activeSelf());
  // With no option selected there is nothing to vote for. The next test shows the button come
  // alive with a selection.
  EXPECT_FALSE(poll->voteButton->interactable());
  poll->SetPage(poll->resultsPage);
  EXPECT_TRUE(poll->resultsPage->activeSelf());
  EXPECT_FALSE(poll->loadingPage->activeSelf());
  poll->OnClickContinueFromResult();
  EXPECT_TRUE(poll->endingPage->activeSelf());
  EXPECT_FALSE(poll->resultsPage->activeSelf());
}

TEST_F(OutsidePopupsTest, PollTogglesKeepOneSelection) {
  PollPopup* poll = Popup<PollPopup>::Open();
  ASSERT_TRUE(poll);
  auto options = TwoOptions(*poll);
  // Setting the toggle itself, rather than calling OnClickToggle, runs the whole chain that
  // TwoOptions wired.
  options[0]->toggle->SetIsOn(true);
  EXPECT_EQ(poll->selectedOptionId, "a");
  EXPECT_TRUE(poll->voteButton->interactable());
  options[1]->toggle->SetIsOn(true);
  // The first row goes off during this change. If its going off cleared the selection, the id
  // would be empty here instead of "b".
  EXPECT_EQ(poll->selectedOptionId, "b");
  EXPECT_FALSE(options[0]->toggle->isOn()) << "switching the second on switches the first off";
  EXPECT_FALSE(options[0]->selectedTextBackground->gameObject().activeSelf());
  EXPECT_TRUE(options[1]->selectedTextBackground->gameObject().activeSelf());
  options[1]->toggle->SetIsOn(false);
  // An empty id means no selection, and the vote button follows it.
  EXPECT_EQ(poll->selectedOptionId, "");
  EXPECT_FALSE(poll->voteButton->interactable());
}

TEST_F(OutsidePopupsTest, ResultRowsShowTheirShare) {
  auto go = engine::CreateUIObject("Result");
  auto* row = go->AddComponent<PollPopupResult>();
  row->percentageLabel = engine::CreateUIObject("P", &go->transform())->AddComponent<engine::Text>();
  row->slider = go->AddComponent<engine::Slider>();
  // The row writes a percentage to the slider, not a fraction, so the range has to reach 100.
  row->slider->maxValue = 100;
  // 1 vote of 8 is 12.5%.
  row->Initialize("Forest", "f", 1, 8);
  EXPECT_EQ(row->percentageLabel->text(), "12.50%");
  EXPECT_FLOAT_EQ(row->slider->value(), 12.5f);
  // Only the row's own votes rise, the total stays at 8: 2 of 8 is 25%.
  row->AddOneVote();
  EXPECT_EQ(row->percentageLabel->text(), "25.00%");
  // Now only the total rises: 2 of 9 is 22.22%. Taking a vote away below leaves the 9 alone, so 1
  // of 9 gives 11.11%.
  row->AddOneTotalVotes();
  EXPECT_EQ(row->percentageLabel->text(), "22.22%");
  row->RemoveOneVote();
  EXPECT_EQ(row->percentageLabel->text(), "11.11%");
  // A total of zero must not be divided by; the row shows zero instead.
  row->Initialize("None yet", "n", 0, 0);
  EXPECT_EQ(row->percentageLabel->text(), "0.00%") << "no votes at all";
}

TEST_F(OutsidePopupsTest, ChatLinkIsASetting) {
  PollPopup* poll = Popup<PollPopup>::Open();
  ASSERT_TRUE(poll);
  EXPECT_FALSE(poll->OnClickDiscord()) << "no link set";
  ::setenv(PollPopup::kChatLinkVariable, "https://chat.example/glimra", 1);
  // The popup was opened before the variable was set, so the link has to be read at the click, not
  // at opening.
  EXPECT_TRUE(poll->OnClickDiscord());
  EXPECT_EQ(platform::HostActivity::openedUrls().back(), "https://chat.example/glimra");
}

TEST_F(OutsidePopupsTest, AVideoThatCannotPlayIsAskedForThreeTimes) {
  ::setenv(platform::VideoInfoService::kAddressVariable, "http://127.0.0.1:9", 1);
  int fetches = 0;
  platformServices->fetchUrl = [&](const std::string&, size_t, auto done) {
    ++fetches;
    const std::string body = R"({"videos":[{"url":"https://cdn.example/v.mp4"}]})";
    done(std::vector<uint8_t>(body.begin(), body.end()), "");
  };
  YouTubePopup* video = Popup<YouTubePopup>::Open();
  ASSERT_TRUE(video);
  ASSERT_TRUE(video->renderTexture);
  EXPECT_EQ(video->renderTexture->width(), 1280);
  video->Init("abc", "Trailer");
  EXPECT_EQ(video->titleLabel->text(), "Trailer");
  // The frames run well past the third request, so a fourth one would be counted too.
  for (int i = 0; i < 120; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(fetches, 3);
  // The popup's own count has to agree with the calls that reached the service.
  EXPECT_EQ(video->requests(), 3);
}

TEST_F(OutsidePopupsTest, VideoControlsFadeOnATapAndHideAgain) {
  YouTubePopup* video = Popup<YouTubePopup>::Open();
  ASSERT_TRUE(video);
  video->controlsGroup->alpha = 0;
  video->OnTapView();
  // At 60 frames a second this is half a second: past the fade in, well short of the hiding.
  for (int i = 0; i < 30; ++i) engine::Engine::StepFrame();
  EXPECT_FLOAT_EQ(video->controlsGroup->alpha, 1) << "0.3 s fade in";
  // Together with the first 30 frames this is about 3.8 seconds, which leaves time for the fade
  // out after the 3 seconds.
  for (int i = 0; i < 200; ++i) engine::Engine::StepFrame();
  EXPECT_FLOAT_EQ(video->controlsGroup->alpha, 0) << "hidden 3 s after the tap";
  video->OnSliderDown();
  EXPECT_TRUE(video->isDraggingSlider);
  // The slider's value is a frame number, cut down to a whole one: 41.7 seeks to 41. The change
  // comes between down and up, as in a real drag.
  video->OnSliderChanged(41.7f);
  EXPECT_EQ(video->videoPlayer->frame(), 41);
  video->OnSliderUp();
  EXPECT_FALSE(video->isDraggingSlider);
}

}  // namespace
