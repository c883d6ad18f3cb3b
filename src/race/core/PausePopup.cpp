#include "race/core/PausePopup.h"

#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/GameInput.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/standins/StandinPopups.h"

namespace {
bool gRaceRunning = false;
}

void RaceEscape::SetRaceRunning(bool running) { gRaceRunning = running; }
bool RaceEscape::raceRunning() { return gRaceRunning; }

namespace {
constexpr const char* kClick = "UI_interaction_general";
}

// ---------------------------------------------------------------- the popup

engine::Handle<engine::GameObject> PausePopup::Build() {
  namespace L = PopupLayout;
  auto root = L::Root("PausePopup");
  auto* popup = root->AddComponent<PausePopup>();
  popup->blurBackground = true;
  // Its own click plays as it opens and closes.
  popup->useDefaultOpenSound = false;
  popup->useDefaultCloseSound = false;
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), {1300, 860});
  L::Label(*L::Box(*panel, "Title", {0.5f, 1}, {0, -80}, {1200, 110}), 64, true,
           LocalizationManager::GetTranslation("Popup/PausePopup/Title"));
  popup->keys = L::Label(*L::Box(*panel, "Keys", {0.5f, 0.5f}, {0, 20}, {1160, 300}), 40, false,
                         LocalizationManager::GetTranslation("Popup/PausePopup/Keys"));
  struct Slot {
    const char* name;
    const char* term;
    engine::Button** button;
    void (RacePause::*act)();
  } slots[] = {{"ResumeButton", "Popup/PausePopup/Resume", &popup->resumeButton, &RacePause::Resume},
               {"RestartButton", "Popup/PausePopup/Restart", &popup->restartButton, &RacePause::Restart},
               {"RewindButton", "Popup/PausePopup/Rewind", &popup->rewindButton, &RacePause::Rewind},
               {"ExitButton", "Popup/PausePopup/Exit", &popup->exitButton, &RacePause::Exit}};
  const float width = 280, gap = 30, span = 4 * width + 3 * gap;
  float x = -span / 2 + width / 2;
  for (const Slot& slot : slots) {
    *slot.button =
        L::Button(*panel, slot.name, {0.5f, 0}, {x, 90}, {width, 110}, LocalizationManager::GetTranslation(slot.term));
    PausePopup* self = popup;
    auto act = slot.act;
    (*slot.button)->onClick.AddListener([self, act] {
      if (RacePause* pause = self->pause) (pause->*act)();
    });
    x += width + gap;
  }
  return root;
}

void PausePopup::OnClickBackButton() {
  if (pause) pause->Resume();
}

void PausePopup::OnDestroy() {
  if (pause && pause->popup_.Identity() == this) pause->popup_.Reset();
  pause = nullptr;
  Popup<PausePopup>::OnDestroy();
}

// ---------------------------------------------------------------- the pause

RacePause::~RacePause() { Close(); }

void RacePause::Open(GameInput* input) {
  input_ = input;
  open_ = true;
  engine::Log::Debug("Pause popup: open");
  // Time stops first: the popup opened at time scale 0 plays its animator on real time.
  engine::Time::SetTimeScale(0.0f);
  Audio::OnPause();
  Audio::PlaySound(kClick);
  if (PausePopup* old = popup_.Get()) {
    old->pause = nullptr;
    old->CloseImmediate();
  }
  PausePopup* popup = Popup<PausePopup>::Open();
  popup_ = engine::Handle<PausePopup>(popup);
  if (!popup) return;
  popup->pause = this;
  popup->rewindButton->gameObject().SetActive(static_cast<bool>(onRewind));
}

void RacePause::Close() {
  open_ = false;
  if (PausePopup* popup = popup_.Get()) {
    popup->pause = nullptr;
    popup->Close();
  }
  popup_.Reset();
}

void RacePause::Reset() {
  Close();
  onRestart = nullptr;
  onExit = nullptr;
  onRewind = nullptr;
  currentPlayerAudio = nullptr;
  levelId.clear();
  zoneTier = -1;
  input_ = nullptr;
}

void RacePause::ResumeAudio() { Audio::OnUnpause(currentPlayerAudio ? currentPlayerAudio() : nullptr); }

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
  ResumeAudio();
  Audio::PlaySound(kClick);
}

void RacePause::Restart() {
  if (!open_) return;
  engine::Log::Debug("Pause popup: restart");
  Close();
  engine::Time::SetTimeScale(1.0f);
  if (input_) input_->SetRestart(true);
  if (onRestart) onRestart();
  ResumeAudio();
  Audio::PlaySound(kClick);
}

void RacePause::Rewind() {
  if (!open_ || !onRewind) return;
  engine::Log::Debug("Pause popup: rewind");
  Close();
  // The rewind view keeps the race frozen and its sounds paused until it returns to the race.
  onRewind();
  Audio::PlaySound(kClick);
}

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
  engine::Resources::Register(std::string(UIResources::kPopups) + "PausePopup", &PausePopup::Build);
}

void UpdateLocalRaceInput(GameInput& input, RaceButtonHandler* panel, const PlayerInput* actions) {
  if (panel) panel->UpdateNitroDisplay(false);
  input.ClearRaceButtons();
  if (panel) panel->UpdateInput();
  if (actions) input.UpdateControllerInput(*actions);
}
