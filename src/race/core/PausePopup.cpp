/*
 * Drives the race's side of a pause. Open stops time, sound and the HUD, and then asks the menus
 * for a popup; Resume, Restart, Rewind and Exit first close that popup and then set time, input
 * and presentation to suit. They do nothing unless the pause is open, so a second press is
 * ignored. The popup pointer is not owned, and the popup reports its own end through PopupGone.
 */
#include "race/core/PausePopup.h"

#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/GameInput.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/presentation/audio/Audio.h"
#include "race/RaceServices.h"
#include "race/core/hud/HUD.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"

namespace {
bool gRaceRunning = false;
}

void RaceEscape::SetRaceRunning(bool running) { gRaceRunning = running; }
bool RaceEscape::raceRunning() { return gRaceRunning; }

namespace {
constexpr const char* kClick = "UI_interaction_general";
}

PausePopupView::~PausePopupView() = default;

// ---------------------------------------------------------------- the pause

namespace {
HUDGame* RacingHud() { return HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr; }
}  // namespace

// The popup was opened with a reference to this object, so it has to let go before the object
// dies.
RacePause::~RacePause() { Close(); }

void RacePause::Open(GameInput* input) {
  input_ = input;
  open_ = true;
  engine::Log::Debug("Pause popup: open");
  if (input_) {
    input_->SetIsWaitingForInputToResume(false);
    input_->SetIsResuming(false);
  }
  // Time stops first: the popup opened at time scale 0 plays its animator on real time.
  engine::Time::SetTimeScale(0.0f);
  Audio::OnPause();
  if (HUDGame* racing = RacingHud()) racing->SetHidden(true);
  Audio::PlaySound(kClick);
  // Opening again replaces a popup still up. The pointer is cleared before the call, so a
  // PopupGone made from inside it changes nothing.
  if (PausePopupView* old = popup_) {
    popup_ = nullptr;
    old->ClosePause(true);
  }
  if (const auto& open = RaceServices::Get().openPausePopup) popup_ = open(mode, *this);
}

// The address is compared so that a replaced popup reporting late cannot clear its successor.
void RacePause::PopupGone(const PausePopupView& popup) {
  if (popup_ == &popup) popup_ = nullptr;
}

// State is cleared before the popup is told, so a button action arriving during ClosePause finds
// the pause already closed.
void RacePause::Close() {
  open_ = false;
  if (PausePopupView* popup = popup_) {
    popup_ = nullptr;
    popup->ClosePause(false);
  }
}

void RacePause::Reset() {
  Close();
  mode = nullptr;
  canRestart = nullptr;
  onRestart = nullptr;
  onExit = nullptr;
  onRewind = nullptr;
  currentPlayerAudio = nullptr;
  levelId.clear();
  zoneTier = -1;
  input_ = nullptr;
}

void RacePause::ResumePresentation() {
  if (HUDGame* racing = RacingHud()) {
    racing->ApplySettings();
    racing->SetHidden(false);
  }
  Audio::OnUnpause(currentPlayerAudio ? currentPlayerAudio() : nullptr);
}

// With an input, time stays at scale 0 after this returns, although HUD and sound are back; the
// race moves once the wait ends.
void RacePause::Resume() {
  if (!open_) return;
  engine::Log::Debug("Pause popup: resume");
  Close();
  if (input_) {
    input_->SetIsWaitingForInputToResume(true);
    input_->SetIsResuming(true);
  }
  // Without an input there is no race button to wait for.
  if (!input_ || !input_->isWaitingForInputToResume()) engine::Time::SetTimeScale(1.0f);
  ResumePresentation();
  Audio::PlaySound(kClick);
}

void RacePause::Restart() {
  if (!open_) return;
  // Asked before Close, so a refused restart leaves the popup open and the race frozen.
  if (canRestart && !canRestart()) {
    Audio::PlaySound(kClick);
    return;
  }
  engine::Log::Debug("Pause popup: restart");
  Close();
  engine::Time::SetTimeScale(1.0f);
  if (input_) {
    input_->SetRestart(true);
    input_->Unpause();
  }
  if (onRestart) onRestart();
  ResumePresentation();
  Audio::PlaySound(kClick);
}

void RacePause::Rewind() {
  if (!open_ || !onRewind) return;
  engine::Log::Debug("Pause popup: rewind");
  Close();
  // The rewind view keeps the race frozen, its HUD hidden and its sounds paused until it
  // returns to the race.
  onRewind();
  Audio::PlaySound(kClick);
}

// Unlike Resume and Restart, this does not bring back the HUD or the race sounds.
void RacePause::Exit() {
  if (!open_) return;
  Close();
  engine::Time::SetTimeScale(1.0f);
  // Leaving: the exit changes the music and the unload leaves the race audio.
  if (onExit) onExit();
  Audio::PlaySound(kClick);
}

void RegisterRacePopups() {
  RegisterStandardPopupResources();
  RegisterStandinPopups();
}

// The same order as GameMode's BeginParticipantInput followed by CollectParticipantInput, without
// the harness.
void UpdateLocalRaceInput(GameInput& input, RaceButtonHandler* panel, const PlayerInput* actions) {
  if (panel) panel->UpdateNitroDisplay(false);
  input.ClearRaceButtons();
  if (panel) panel->UpdateInput();
  if (actions) input.UpdateControllerInput(*actions);
}
