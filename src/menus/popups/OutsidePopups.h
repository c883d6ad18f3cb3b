#pragma once
// Popups that show outside content: the poll of the event tracks menu (its filling and voting
// are empty, so it shows its loading page and the community chat link) and the video player
// popup, which asks the video-information service for a playable address.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "engine/render/RenderTexture.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RawImage;
class Slider;
class Text;
class Toggle;
class VideoPlayer;
}  // namespace engine

class PollPopupOption : public engine::Component {
 public:
  engine::Text* textLabel = nullptr;
  engine::Toggle* toggle = nullptr;
  engine::Image* selectedTextBackground = nullptr;
  std::string id;
  std::vector<std::function<void(bool on, const std::string& id)>> onToggle;

  void Initialize(const std::string& text, const std::string& optionId,
                  std::function<void(bool on, const std::string& id)> handler);
  // The selection background follows the state; then the handlers hear it with the id.
  void OnToggle(bool on);
  // Off without telling anyone, the background hidden.
  void ToggleOff();
};

class PollPopupResult : public engine::Component {
 public:
  engine::Text* descriptionLabel = nullptr;
  engine::Text* percentageLabel = nullptr;
  engine::Slider* slider = nullptr;
  std::string id;
  int32_t votes = 0;
  int32_t totalVotes = 0;

  void Initialize(const std::string& description, const std::string& resultId, int32_t votesIn, int32_t total);
  void AddOneTotalVotes();
  void AddOneVote();
  void RemoveOneVote();
  // votes / totalVotes * 100 (0 without votes at all).
  float percentage() const;
  // "12.50%".
  static std::string PercentageText(float percentage);

 private:
  void Refresh();
};

class PollPopup : public Popup<PollPopup> {
 public:
  // The game's community chat invite link; unset, the chat button only logs.
  static constexpr const char* kChatLinkVariable = "GLIMRA_CHAT_LINK";

  PollPopupOption* optionBlueprint = nullptr;
  engine::Transform* optionsParent = nullptr;
  engine::Button* voteButton = nullptr;
  engine::Text* questionTextLabel = nullptr;
  PollPopupResult* resultBlueprint = nullptr;
  engine::Transform* resultParent = nullptr;
  engine::GameObject* loadingPage = nullptr;
  engine::GameObject* votePage = nullptr;
  engine::GameObject* resultsPage = nullptr;
  engine::GameObject* endingPage = nullptr;
  std::vector<PollPopupOption*> options;
  std::vector<PollPopupResult*> results;
  std::string selectedOptionId;
  std::string pollActivityId;
  std::string previousOptionSelectedId;

  // Empty in this configuration.
  void Initialize() {}
  void SetPage(engine::GameObject* page);
  void OnClickToggle(bool on, const std::string& optionId);
  void OnClickVote() {}
  void OnClickContinueFromResult();
  // Opens the chat link in the system browser; false when none is set.
  bool OnClickDiscord();
  void OnClickBackButton() override;
  void OnClickBack() override { OnClickBackButton(); }

  static void RegisterTemplate();

 protected:
  void Awake() override;
};

class YouTubePopup : public Popup<YouTubePopup> {
 public:
  // Requests after playback errors stop after this many in a row.
  static constexpr int32_t kMaxRequests = 3;
  static constexpr float kHideControlsAfter = 3;

  engine::RawImage* view = nullptr;
  engine::VideoPlayer* videoPlayer = nullptr;
  engine::CanvasGroup* controlsGroup = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* titleLabel = nullptr;
  float controlFade = 0.3f;
  float viewFade = 0.3f;
  engine::RenderTextureRef renderTexture;
  bool isDraggingSlider = false;
  std::string videoId;

  void Init(const std::string& id, const std::string& title);
  void OnTapView();
  void OnSliderDown();
  void OnSliderUp();
  void OnSliderChanged(float value);
  void OnClickBackButton() override;
  void OnClickBack() override { OnClickBackButton(); }

  // Requests made so far for this video (the first included).
  int32_t requests() const { return requests_; }

  static void RegisterTemplate();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Request();
  void FadeControls(bool in);
  void ScheduleHide();
  engine::Routine Play(engine::Handle<engine::Component> self);
  int32_t requests_ = 0;
  // The controls' fade target (1 in, 0 out); negative: none running.
  float controlsTarget_ = -1;
  bool viewFadingIn_ = false;
  // Seconds until the controls hide; negative: none pending.
  float hideIn_ = -1;
};
