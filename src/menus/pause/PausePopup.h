#pragma once
// The popup a running race opens when the player pauses: the track's name (or "Paused" in the
// developer and editor modes), the track's challenges in career and skill-school races, the
// attempts left in daily dash races, and resume, restart, rewind, options and a leave button
// whose label says where leaving goes. The race opens it through RaceServices::openPausePopup
// (Open then Init) and sees it as a PausePopupView; its buttons go to the race's RacePause.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "race/core/PausePopup.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class GameInput;
class HUDTrackChallengeToast;

class PausePopup : public Popup<PausePopup>, public PausePopupView {
 public:
  static constexpr const char* kClick = "UI_interaction_general";
  static constexpr size_t kChallengeRows = 3;

  engine::Text* title = nullptr;
  engine::Text* challengesTitle = nullptr;
  std::array<HUDTrackChallengeToast*, kChallengeRows> trackChallengeToasts{};
  engine::GameObject* challengeList = nullptr;
  engine::Text* menuLabel = nullptr;
  engine::Button* resumeButton = nullptr;
  engine::Button* restartButton = nullptr;
  engine::Text* restartNumberText = nullptr;
  engine::Button* optionsButton = nullptr;
  engine::Button* rewindButton = nullptr;
  engine::Text* rewindNumberText = nullptr;
  engine::GameObject* mainMenuButton = nullptr;
  GameMode* gameMode = nullptr;
  GameInput* gameInput = nullptr;
  // The race's pause this popup serves; null once it has let go.
  RacePause* pause = nullptr;
  bool goToRewindAfterLeaving = false;

  // What RaceServices::openPausePopup does: opens the popup for the pause and fills it.
  static PausePopup* OpenFor(GameMode* mode, RacePause& pause);
  // Fills the popup for the mode, the track's level id and the zone tier (not used).
  void Init(GameMode* mode, const std::string& trackId, int32_t zoneTier);
  // One line per shown challenge row, "row ID saved|new green|red|neutral": saved when it was
  // completed before this race (its progress bar hidden), and the colour its status shows.
  std::vector<std::string> ChallengeRowLines() const;

  void OnClickedResume();
  void OnClickedRestart();
  void OnClickedRewind();
  void OnClickedOptions();
  void OnClickedMainMenu();
  void OnClickUpgrade() {}
  void OnClickUnlock() {}

  void OnClickBackButton() override { OnClickedResume(); }
  void OnClickBack() override { OnClickBackButton(); }
  void ClosePause(bool immediate) override;

  // The template ("Menu/Popups/PausePopup").
  static engine::Handle<engine::GameObject> Build();
  static void Register();

 protected:
  void Update() override;
  void OnDestroy() override;
};
