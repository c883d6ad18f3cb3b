#include "race/core/PausePopup.h"

#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/GameInput.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/standins/StandinView.h"
#include "race/presentation/audio/Audio.h"

namespace {
bool gRaceRunning = false;
}

void RaceEscape::SetRaceRunning(bool running) { gRaceRunning = running; }
bool RaceEscape::raceRunning() { return gRaceRunning; }

namespace {
constexpr const char* kClick = "UI_interaction_general";
}

namespace {
// The panel's buttons, in order; the rewind only while the race can be rewound.
template <class Act>
std::vector<StandinView::Action> Actions(const PausePopup& popup, Act act) {
  std::vector<StandinView::Action> actions{{"Popup/PausePopup/Resume", act(&PausePopup::Resume)},
                                           {"Popup/PausePopup/Restart", act(&PausePopup::Restart)}};
  if (popup.onRewind) actions.push_back({"Popup/PausePopup/Rewind", act(&PausePopup::Rewind)});
  actions.push_back({"Popup/PausePopup/Exit", act(&PausePopup::Exit)});
  return actions;
}
}  // namespace

void PausePopup::Open(GameInput* input) {
  input_ = input;
  open_ = true;
  engine::Log::Debug("Pause popup: open");
  engine::Time::SetTimeScale(0.0f);
  Audio::OnPause();
  Audio::PlaySound(kClick);
  shown_ = std::make_shared<bool>(true);
  std::weak_ptr<bool> shown = shown_;
  // A button acts only while this popup is the one it was drawn for.
  auto act = [this, shown](void (PausePopup::*what)()) {
    return [this, shown, what] {
      if (auto s = shown.lock(); s && *s) (this->*what)();
    };
  };
  StandinView* view =
      StandinView::Open("PausePopup", "Popup/PausePopup/Title",
                        LocalizationManager::GetTranslation("Popup/PausePopup/Keys"), Actions(*this, act));
  view->keepWhile = [shown] {
    auto s = shown.lock();
    return s && *s;
  };
}

void PausePopup::Close() {
  open_ = false;
  if (shown_) *shown_ = false;
  shown_.reset();
}

void PausePopup::ResumeAudio() { Audio::OnUnpause(currentPlayerAudio ? currentPlayerAudio() : nullptr); }

void PausePopup::Resume() {
  if (!open_) return;
  engine::Log::Debug("Pause popup: resume");
  Close();
  if (input_) {
    input_->SetIsWaitingForInputToResume(true);
    input_->SetIsResuming(true);
  }
  // Without an input there is no race button to wait for.
  if (!input_ || !input_->isWaitingForInputToResume()) engine::Time::SetTimeScale(1.0f);
  ResumeAudio();
  Audio::PlaySound(kClick);
}

void PausePopup::Restart() {
  if (!open_) return;
  engine::Log::Debug("Pause popup: restart");
  Close();
  engine::Time::SetTimeScale(1.0f);
  if (input_) input_->SetRestart(true);
  if (onRestart) onRestart();
  ResumeAudio();
  Audio::PlaySound(kClick);
}

void PausePopup::Rewind() {
  if (!open_ || !onRewind) return;
  engine::Log::Debug("Pause popup: rewind");
  Close();
  // The rewind view keeps the race frozen and its sounds paused until it returns to the race.
  onRewind();
  Audio::PlaySound(kClick);
}

void PausePopup::Exit() {
  if (!open_) return;
  Close();
  engine::Time::SetTimeScale(1.0f);
  // Leaving: the exit changes the music and the unload leaves the race audio.
  if (onExit) onExit();
  Audio::PlaySound(kClick);
}

void UpdateLocalRaceInput(GameInput& input, RaceButtonHandler* panel, const PlayerInput* actions) {
  if (panel) panel->UpdateNitroDisplay(false);
  input.ClearRaceButtons();
  if (panel) panel->UpdateInput();
  if (actions) input.UpdateControllerInput(*actions);
}
