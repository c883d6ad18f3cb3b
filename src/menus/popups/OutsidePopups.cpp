/*
 * Builds and runs two popups, a poll and a video player. The poll shows one of four pages at a
 * time and keeps at most one option selected, with option rows reporting their toggles through
 * handlers and result rows working out their own percentages. The video popup goes from Init to a
 * request for the video's address, and the answer starts a coroutine that prepares and plays it; a
 * playback error leads back to a new request, up to a limit. Its fades and the hiding of its
 * controls are only scheduled by the other methods and carried out in Update.
 */
#include "menus/popups/OutsidePopups.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "menus/popups/PopupMessages.h"
#include "platform/activity/HostActivity.h"
#include "platform/video/VideoInfoService.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;

// An empty text leaves the page without a label, for pages that get their own content, such as the
// vote and results pages.
engine::GameObject* Page(engine::Transform& parent, const char* name, const std::string& text) {
  engine::RectTransform* page = widgets::Box(parent, {.name = name, .size = {1000, 560}});
  if (!text.empty())
    widgets::Label(*widgets::Box(*page, {.name = "Label", .position = {0, 40}, .size = {900, 120}}),
                   {.fontSize = 40, .text = text});
  return &page->gameObject();
}

PollPopupOption* BuildOption(engine::Transform& parent) {
  engine::RectTransform* row =
      widgets::Box(parent, {.name = "PollPopupOption", .anchor = {0.5f, 1}, .position = {0, -60}, .size = {800, 80}});
  auto* option = row->gameObject().AddComponent<PollPopupOption>();
  option->selectedTextBackground = row->gameObject().AddComponent<engine::Image>();
  option->selectedTextBackground->color = {0.25f, 0.6f, 1, 1};
  option->toggle = row->gameObject().AddComponent<engine::Toggle>();
  option->textLabel = widgets::Label(*widgets::Box(*row, {.name = "Text", .size = {780, 70}}), {.fontSize = 34});
  PollPopupOption* o = option;
  // The toggle sits on the same game object as the option it reports to, so the listener's bare
  // pointer and the option share one lifetime.
  option->toggle->onValueChanged.AddListener([o](bool on) { o->OnToggle(on); });
  return option;
}

PollPopupResult* BuildResult(engine::Transform& parent) {
  engine::RectTransform* row =
      widgets::Box(parent, {.name = "PollPopupResult", .anchor = {0.5f, 1}, .position = {0, -60}, .size = {800, 80}});
  auto* result = row->gameObject().AddComponent<PollPopupResult>();
  result->descriptionLabel = widgets::Label(
      *widgets::Box(*row, {.name = "Description", .anchor = {0, 0.5f}, .position = {200, 0}, .size = {400, 70}}),
      {.fontSize = 30});
  result->percentageLabel = widgets::Label(
      *widgets::Box(*row, {.name = "Percentage", .anchor = {1, 0.5f}, .position = {-100, 0}, .size = {200, 70}}),
      {.fontSize = 30, .bold = true});
  engine::RectTransform* bar =
      widgets::Box(*row, {.name = "Slider", .anchor = {0.5f, 0}, .position = {0, 6}, .size = {780, 10}});
  result->slider = bar->gameObject().AddComponent<engine::Slider>();
  // The range matches percentage(), which gives 0 to 100 and not 0 to 1.
  result->slider->minValue = 0;
  result->slider->maxValue = 100;
  return result;
}

engine::Handle<engine::GameObject> BuildPoll() {
  auto built = L::Animated<PollPopup>("PollPopup", {1100, 680});
  PollPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  popup->questionTextLabel = widgets::Label(
      *widgets::Box(*panel, {.name = "Question", .anchor = {0.5f, 1}, .position = {0, -60}, .size = {1000, 90}}),
      {.fontSize = 44, .bold = true});
  popup->loadingPage = Page(*panel, "LoadingPage", LocalizationManager::GetTranslation("General/Loading"));
  popup->votePage = Page(*panel, "VotePage", "");
  popup->resultsPage = Page(*panel, "ResultsPage", "");
  popup->endingPage = Page(*panel, "EndingPage", LocalizationManager::GetTranslation("Popup/PollPopup/Thanks"));
  // Both parents have to be set before the blueprints are built, because the next lines
  // dereference them.
  popup->optionsParent = &popup->votePage->transform();
  popup->resultParent = &popup->resultsPage->transform();
  popup->optionBlueprint = BuildOption(*popup->optionsParent);
  popup->resultBlueprint = BuildResult(*popup->resultParent);
  // A child of the vote page, so it appears and disappears with that page. The continue button
  // belongs to the results page in the same way.
  popup->voteButton = L::Button(*engine::AsRect(*popup->votePage),
                                {.name = "VoteButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {320, 110}},
                                LocalizationManager::GetTranslation("Popup/PollPopup/Vote"));
  PollPopup* p = popup;
  popup->voteButton->onClick.AddListener([p] { p->OnClickVote(); });
  L::Button(*engine::AsRect(*popup->resultsPage),
            {.name = "ContinueButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {320, 110}},
            LocalizationManager::GetTranslation("General/Confirm"))
      ->onClick.AddListener([p] { p->OnClickContinueFromResult(); });
  // Placed on the panel and not on a page, so SetPage never hides it; the same holds for the close
  // button below.
  L::Button(*panel, {.name = "DiscordButton", .anchor = {0, 0}, .position = {220, 70}, .size = {360, 100}},
            LocalizationManager::GetTranslation("Popup/PollPopup/Chat"))
      ->onClick.AddListener([p] { p->OnClickDiscord(); });
  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->Close(); });
  return built.root;
}

engine::Handle<engine::GameObject> BuildVideo() {
  auto built = L::Animated<YouTubePopup>("YouTubePopup", {1200, 700});
  YouTubePopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  engine::RectTransform* view = widgets::Box(*panel, {.name = "View", .position = {0, 20}, .size = {1120, 630}});
  popup->view = view->gameObject().AddComponent<engine::RawImage>();
  YouTubePopup* p = popup;
  // The picture itself is the button: a tap anywhere on it brings the controls back.
  view->gameObject().AddComponent<engine::Button>()->onClick.AddListener([p] { p->OnTapView(); });
  popup->videoPlayer = built.root->AddComponent<engine::VideoPlayer>();
  engine::RectTransform* controls =
      widgets::Box(*panel, {.name = "Controls", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {1120, 100}});
  popup->controlsGroup = controls->gameObject().AddComponent<engine::CanvasGroup>();
  popup->titleLabel = widgets::Label(
      *widgets::Box(*controls, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -20}, .size = {1100, 50}}),
      {.fontSize = 32, .bold = true});
  engine::RectTransform* bar =
      widgets::Box(*controls, {.name = "Slider", .anchor = {0.5f, 0}, .position = {0, 20}, .size = {1100, 24}});
  bar->gameObject().AddComponent<engine::Image>()->color = {1, 1, 1, 0.3f};
  bar->gameObject().AddComponent<engine::PlainColour>();
  popup->slider = bar->gameObject().AddComponent<engine::Slider>();
  popup->slider->onValueChanged.AddListener([p](float v) { p->OnSliderChanged(v); });
  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] { p->Close(); });
  return built.root;
}

}  // namespace

// ---------------------------------------------------------------- the poll's rows

void PollPopupOption::Initialize(const std::string& text, const std::string& optionId,
                                 std::function<void(bool on, const std::string& id)> handler) {
  if (textLabel) textLabel->SetText(text);
  id = optionId;
  // Handlers are added, not replaced: initialising a row twice with a handler makes one toggle
  // call both. An empty handler is left out, since calling it would throw.
  if (handler) onToggle.push_back(std::move(handler));
}

void PollPopupOption::OnToggle(bool on) {
  if (selectedTextBackground) selectedTextBackground->gameObject().SetActive(on);
  // Runs over a copy, so a handler that adds to or clears onToggle does not disturb the loop.
  for (const auto& handler : std::vector(onToggle)) handler(on, id);
}

// Changes the toggle without notifying, so that OnClickToggle can switch off other options without
// being called again through their handlers. OnToggle does not run either, which is why the
// background is switched off here as well.
void PollPopupOption::ToggleOff() {
  if (toggle) toggle->SetIsOnWithoutNotify(false);
  if (selectedTextBackground) selectedTextBackground->gameObject().SetActive(false);
}

// With no votes at all the result is 0, which avoids dividing by zero. Otherwise 3 votes of 8 give
// 37.5, shown as "37.50%".
float PollPopupResult::percentage() const {
  return totalVotes != 0 ? static_cast<float>(votes) / static_cast<float>(totalVotes) * 100.0f : 0.0f;
}

std::string PollPopupResult::PercentageText(float value) { return fmt::format("{:.2f}%", value); }

// Has to follow any change to votes or totalVotes, as the bar and the text are not updated by
// themselves.
void PollPopupResult::Refresh() {
  const float p = percentage();
  if (slider) slider->SetValueWithoutNotify(p);
  if (percentageLabel) percentageLabel->SetText(PercentageText(p));
}

void PollPopupResult::Initialize(const std::string& description, const std::string& resultId, int32_t votesIn,
                                 int32_t total) {
  if (descriptionLabel) descriptionLabel->SetText(description);
  id = resultId;
  votes = votesIn;
  totalVotes = total;
  Refresh();
}

// The two counts move separately. A row at 1 of 4 (25%) drops to 20% here, being 1 of 5, and
// AddOneVote then takes it to 2 of 5, or 40%.
void PollPopupResult::AddOneTotalVotes() {
  ++totalVotes;
  Refresh();
}

void PollPopupResult::AddOneVote() {
  ++votes;
  Refresh();
}

// Leaves the total alone, as fits a vote that moves to another row. It expects a vote to have been
// counted for this row before.
void PollPopupResult::RemoveOneVote() {
  --votes;
  Refresh();
}

// ---------------------------------------------------------------- PollPopup

void PollPopup::Awake() {
  // The blueprints are rows without content, so they stay hidden.
  if (optionBlueprint) optionBlueprint->gameObject().SetActive(false);
  if (resultBlueprint) resultBlueprint->gameObject().SetActive(false);
  // Nothing is selected yet; OnClickToggle enables the button once an option is.
  if (voteButton) voteButton->SetInteractable(false);
  SetPage(loadingPage);
}

// Compares pointers, so exactly the given page is shown. A null page hides all four.
void PollPopup::SetPage(engine::GameObject* page) {
  for (engine::GameObject* each : {loadingPage, votePage, resultsPage, endingPage})
    if (each) each->SetActive(each == page);
}

// Makes the options behave like radio buttons. With A selected, turning B on stores B and silently
// switches A off; turning B off again clears the choice and disables voting. An "off" from an
// option that is not the selected one leaves the choice unchanged.
void PollPopup::OnClickToggle(bool on, const std::string& optionId) {
  if (on)
    selectedOptionId = optionId;
  else if (optionId == selectedOptionId)
    selectedOptionId.clear();
  for (PollPopupOption* option : options)
    if (option && option->id != selectedOptionId) option->ToggleOff();
  if (voteButton) voteButton->SetInteractable(!selectedOptionId.empty());
}

void PollPopup::OnClickContinueFromResult() { SetPage(endingPage); }

bool PollPopup::OnClickDiscord() {
  const char* link = std::getenv(kChatLinkVariable);
  // An unset variable and an empty one are treated alike: a warning is logged and false returned.
  // Otherwise the result is that of opening the link.
  if (!link || !*link) {
    engine::Log::Warning(std::string("No community chat link is set (") + kChatLinkVariable + ")");
    return false;
  }
  return platform::HostActivity::OpenUrl(link);
}

void PollPopup::OnClickBackButton() { engine::Log::Warning(PopupMessages::kNoBackBehaviour); }

void PollPopup::RegisterTemplate() { UIResources::RegisterPopup<PollPopup>(&BuildPoll); }

// ---------------------------------------------------------------- YouTubePopup

void YouTubePopup::Awake() {
  if (videoPlayer) {
    // The player's callbacks can arrive after the popup is gone, so they hold a handle and test it
    // before touching any member.
    const engine::Handle<engine::Component> self(this);
    videoPlayer->started = [self](engine::VideoPlayer&) {
      if (self) engine::Log::Debug("Video started");
    };
    videoPlayer->errorReceived = [self](engine::VideoPlayer&, const std::string& message) {
      if (!self) return;
      auto* popup = static_cast<YouTubePopup*>(self.Get());
      engine::Log::Error("Video " + popup->videoId + ": " + message);
      // Asks for the address again instead of replaying the old one. Request counts these attempts
      // and stops at its limit, so a video that fails each time cannot loop.
      popup->Request();
    };
  }
  // At least 1 by 1, so a screen that reports no size still gives a texture with valid dimensions.
  const int width = std::max(1, engine::Canvas::screenWidth());
  const int height = std::max(1, engine::Canvas::screenHeight());
  renderTexture = std::make_shared<engine::RenderTexture>(width, height, 1);
  renderTexture->name = "YouTubePopup";
  // Fully transparent until Play starts the fade, so no empty picture shows while the video loads.
  if (view) view->color = {1, 1, 1, 0};
}

void YouTubePopup::OnDestroy() {
  renderTexture.reset();
  Popup<YouTubePopup>::OnDestroy();
}

void YouTubePopup::Init(const std::string& id, const std::string& title) {
  videoId = id;
  // The limit applies per call of Init: a new video starts with its full number of requests.
  requests_ = 0;
  if (titleLabel) titleLabel->SetText(title);
  Request();
}

void YouTubePopup::Request() {
  // A video that keeps failing is not asked for without end.
  if (requests_ >= kMaxRequests) {
    engine::Log::Error(fmt::format("Video {}: given up after {} requests", videoId, requests_));
    return;
  }
  // Counted when asking and not when answered, so the first request and the retries count alike.
  // Successful playback does not reset the count.
  ++requests_;
  const engine::Handle<engine::Component> self(this);
  platform::VideoInfoService::Request(videoId, [self](const platform::VideoInfoService::Answer& answer) {
    if (!self) return;
    auto* popup = static_cast<YouTubePopup*>(self.Get());
    // An error from the service ends the attempt; only an error from the player leads to another
    // request.
    if (!answer.error.empty()) {
      engine::Log::Error("Video " + popup->videoId + ": " + answer.error);
      return;
    }
    // The address has to be in place before Play runs, because Play prepares the player with it.
    if (popup->videoPlayer) popup->videoPlayer->url = answer.url;
    popup->StartRoutine(popup->Play(self));
  });
}

// The popup can be destroyed during any wait. The handle is a parameter and so lives in the
// coroutine's own frame, where it can still be tested after a wait, before any member is used.
engine::Routine YouTubePopup::Play(engine::Handle<engine::Component> self) {
  co_await engine::NextFrame{};
  if (!self || !videoPlayer) co_return;
  videoPlayer->Prepare();
  while (self && !videoPlayer->isPrepared()) co_await engine::NextFrame{};
  if (!self) co_return;
  videoPlayer->Play();
  if (slider) {
    slider->minValue = 0;
    // Set only after preparing, when the length is known. The slider counts frames: a video of 300
    // frames gives a range of 0 to 300, and slider values can go straight to SetFrame.
    slider->maxValue = static_cast<float>(videoPlayer->frameCount());
  }
  // Only sets the flag; Update raises the picture's alpha from here on. Fading the controls out at
  // the same time leaves the picture clear until the first tap.
  viewFadingIn_ = true;
  FadeControls(false);
}

void YouTubePopup::FadeControls(bool in) { controlsTarget_ = in ? 1.0f : 0.0f; }

void YouTubePopup::ScheduleHide() { hideIn_ = kHideControlsAfter; }

void YouTubePopup::Update() {
  const float dt = engine::Time::deltaTime();
  if (viewFadingIn_ && view) {
    // The step depends on the elapsed time and not on the frame rate: if viewFade were 0.5, a
    // frame of 0.02 seconds would add 0.04 and the full fade would take half a second.
    view->color.a = std::min(1.0f, view->color.a + dt / viewFade);
    if (view->color.a >= 1) viewFadingIn_ = false;
  }
  // A negative target means that no fade is running.
  if (controlsTarget_ >= 0 && controlsGroup) {
    const float step = dt / controlFade;
    float& a = controlsGroup->alpha;
    // Clamping to the target makes the last step land on it exactly, which the equality test below
    // relies on. At alpha 0.95 with a step of 0.1 towards 1 the result is 1, not 1.05.
    a = controlsTarget_ > a ? std::min(controlsTarget_, a + step) : std::max(controlsTarget_, a - step);
    if (a == controlsTarget_) controlsTarget_ = -1;
  }
  // A negative value means no countdown. The frame that takes it below zero starts the fade-out,
  // and the test then fails on later frames, so it happens once per ScheduleHide.
  if (hideIn_ >= 0) {
    hideIn_ -= dt;
    if (hideIn_ < 0) FadeControls(false);
  }
  // Left alone during a drag, or playback would pull the slider from under the finger. Setting it
  // without notifying keeps playback from being reported as a change by the user.
  if (!isDraggingSlider && slider && videoPlayer)
    slider->SetValueWithoutNotify(static_cast<float>(videoPlayer->frame()));
}

// The fade starts from the current alpha, so a tap during a fade-out turns it around without a
// jump. Further taps restart the countdown.
void YouTubePopup::OnTapView() {
  FadeControls(true);
  ScheduleHide();
}

void YouTubePopup::OnSliderDown() {
  isDraggingSlider = true;
  // Stops the countdown so that the controls do not start to hide during a long drag; OnSliderUp
  // starts it afresh.
  hideIn_ = -1;
  if (videoPlayer) videoPlayer->Pause();
}

void YouTubePopup::OnSliderUp() {
  isDraggingSlider = false;
  ScheduleHide();
  if (videoPlayer) videoPlayer->Play();
}

void YouTubePopup::OnSliderChanged(float value) {
  // Seeks only during a drag, so other slider changes do not move the video. The cast drops the
  // fraction: 41.7 seeks to frame 41.
  if (isDraggingSlider && videoPlayer) videoPlayer->SetFrame(static_cast<int64_t>(value));
}

void YouTubePopup::OnClickBackButton() { engine::Log::Warning(PopupMessages::kNoBackBehaviour); }

void YouTubePopup::RegisterTemplate() { UIResources::RegisterPopup<YouTubePopup>(&BuildVideo); }
