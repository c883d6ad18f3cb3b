#include "race/core/PausePopup.h"

#include "engine/Time.h"
#include "race/core/GameInput.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"

namespace {
bool gRaceRunning = false;
}

void RaceEscape::SetRaceRunning(bool running) { gRaceRunning = running; }
bool RaceEscape::raceRunning() { return gRaceRunning; }

void PausePopup::Open(GameInput* input) {
    input_ = input;
    open_ = true;
    engine::Time::SetTimeScale(0.0f);
}

void PausePopup::Close() { open_ = false; }

void PausePopup::Resume() {
    if (!open_) return;
    Close();
    if (input_) {
        input_->SetIsWaitingForInputToResume(true);
        input_->SetIsResuming(true);
    }
    // Without an input there is no race button to wait for.
    if (!input_ || !input_->isWaitingForInputToResume()) engine::Time::SetTimeScale(1.0f);
}

void PausePopup::Restart() {
    if (!open_) return;
    Close();
    engine::Time::SetTimeScale(1.0f);
    if (input_) input_->SetRestart(true);
    if (onRestart) onRestart();
}

void PausePopup::Exit() {
    if (!open_) return;
    Close();
    engine::Time::SetTimeScale(1.0f);
    if (onExit) onExit();
}

void UpdateLocalRaceInput(GameInput& input, RaceButtonHandler* panel, const PlayerInput* actions) {
    if (panel) panel->UpdateNitroDisplay(false);
    input.ClearRaceButtons();
    if (panel) panel->UpdateInput();
    if (actions) input.UpdateControllerInput(*actions);
}
