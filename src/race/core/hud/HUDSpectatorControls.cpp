/*
 * Drives the watching of recorded runs: a progress bar over the longest run, scrubbing through the
 * race clock, and a picker that sends the race camera after a chosen participant.
 * HUDSpectator::Setup measures the runs and hands the mode to the camera controls, whose Init
 * orders the participants, fills the avatars and follows one. Avatar taps and the previous and
 * next buttons end in OnClickAvatar, which identifies participants by username. That call and
 * scrubbing both bring up the timed elements, and Tick takes them down again once their timer runs
 * out.
 */
#include "race/core/hud/HUDSpectatorControls.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/core/hud/HUD.h"
#include "ui/widgets/ProfilePicture.h"
#include "race/participant/Player.h"
#include "race/replay/PlayerReplay.h"
#include "race/presentation/camera/RaceCamera.h"
#include "net/GlobalSettings.h"

namespace {

const Replay* RunOf(const Player& p) { return p.replay && p.replay->replay ? p.replay->replay.get() : nullptr; }

}  // namespace

// ---- HUDSpectator

void HUDSpectator::Tournament::SetNetworkTime(const std::string& text) {
  if (networkTime) networkTime->SetText(text);
  if (root) root->SetActive(true);
}

void HUDSpectator::Setup(GameMode* mode, bool showCameraControls) {
  gameMode = mode;
  // The longest run sets the bar's full length: runs of length 61 and 75 give 75. With no runs it
  // stays 0, which Progress turns into an empty bar.
  maxTime = 0;
  if (mode)
    for (const Player* p : mode->players)
      if (const Replay* run = p ? RunOf(*p) : nullptr) maxTime = std::max(maxTime, run->recordingLength());
  if (cameraControls) {
    cameraControls->gameObject().SetActive(showCameraControls);
    if (cameraControls->cameraButtons) cameraControls->cameraButtons->SetActive(showCameraControls);
    // Init follows a participant when there is one, which also shows the scrub elements and starts
    // their timer through this.
    if (showCameraControls) cameraControls->Init(mode, this);
  }
}

float HUDSpectator::Progress(float raceTime, float longest) {
  // Written as a negation so that a NaN length is caught as well as zero. A time of 30 in a
  // longest run of 75 gives 0.4.
  if (!(longest > 0) || !std::isfinite(raceTime)) return 0;
  return std::clamp(raceTime / longest, 0.0f, 1.0f);
}

void HUDSpectator::Tick(float deltaTime) {
  if (progressBar && gameMode && gameMode->gameCore)
    progressBar->SetValueWithoutNotify(Progress(gameMode->gameCore->raceClock.pausableTime, maxTime));
  if (showScrubTimeHudElementTimer > 0) {
    showScrubTimeHudElementTimer -= deltaTime;
    if (showScrubTimeHudElementTimer <= 0) HideScrubTimeHudElements();
  }
}

void HUDSpectator::Update() { Tick(engine::Time::deltaTime()); }

void HUDSpectator::ShowScrubTimeHudElements() {
  if (progressBarAnimator) progressBarAnimator->SetBool("Show", true);
  if (avatarPickerAnimator) avatarPickerAnimator->SetBool("Show", true);
  if (avatarPickerCanvasGroup) {
    avatarPickerCanvasGroup->interactable = true;
    avatarPickerCanvasGroup->blocksRaycasts = true;
  }
  // Each call starts the full time again, so continued scrubbing keeps the elements up.
  showScrubTimeHudElementTimer = kScrubElementsSeconds;
}

void HUDSpectator::HideScrubTimeHudElements() {
  if (progressBarAnimator) progressBarAnimator->SetBool("Show", false);
  if (avatarPickerAnimator) avatarPickerAnimator->SetBool("Show", false);
  if (avatarPickerCanvasGroup) {
    // A hidden picker would otherwise go on taking touches meant for what lies beneath it.
    avatarPickerCanvasGroup->interactable = false;
    avatarPickerCanvasGroup->blocksRaycasts = false;
  }
  showScrubTimeHudElementTimer = 0;
}

void HUDSpectator::Control(float stepLength) {
  ShowScrubTimeHudElements();
  if (!gameMode || !gameMode->gameCore) return;
  gameMode->gameCore->raceClock.SetMaxTime(maxTime);
  gameMode->gameCore->OverrideTick(stepLength);
}

// Ends the override of the tick and drops the bar at once; the avatar picker stays until the timer
// ends.
void HUDSpectator::Resume() {
  if (gameMode && gameMode->gameCore) gameMode->gameCore->StopOverrideTick();
  if (progressBarAnimator) progressBarAnimator->SetBool("Show", false);
}

RaceCamera* HUDSpectator::GetRaceCamera() const { return gameMode ? gameMode->raceCamera() : nullptr; }

void HUDSpectator::OnClickRestart() {
  if (gameMode) gameMode->Restart();
}

void HUDSpectator::OnClickBack() {
  // Each mode leaves its watch its own way; the menu-bound ones exit from their back handler.
  if (gameMode) gameMode->OnBackButton();
}

// ---- HudSpectatorPlayerAvatar

void HudSpectatorPlayerAvatar::Awake() {
  if (selectedGraphicsObject) selectedGraphicsObject->SetActive(false);
  if (isPlayerGraphicsObject) isPlayerGraphicsObject->SetActive(false);
}

void HudSpectatorPlayerAvatar::Initialize(const Player& participant, bool isPlayer,
                                          std::function<void(const std::string&)> onClick, const GameMode* mode) {
  userName = participant.username;
  onClickCallback = std::move(onClick);
  if (mode && mode->gameModeType() == GameModeType::Drillyard) {
    InitDrillyard(isPlayer, participant);
    return;
  }
  InitCareer(isPlayer, participant);
}

void HudSpectatorPlayerAvatar::InitDrillyard(bool isPlayer, const Player& participant) {
  if (teacherProfileImage) teacherProfileImage->SetActive(!isPlayer);
  if (isPlayer) {
    InitCareer(true, participant);
    return;
  }
  if (isPlayerGraphicsObject) isPlayerGraphicsObject->SetActive(false);
}

void HudSpectatorPlayerAvatar::InitCareer(bool isPlayer, const Player& participant) {
  if (isPlayerGraphicsObject) isPlayerGraphicsObject->SetActive(isPlayer);
  if (!avatar) return;
  if (isPlayer) {
    avatar->LoadAvatar(avatar);
    return;
  }
  // The default goes in before the load is requested, since in the other order it could replace a
  // picture that had already arrived.
  avatar->UseDefaultAvatar();
  avatar->LoadAvatar(participant.userId, avatar);
}

void HudSpectatorPlayerAvatar::Select() {
  if (selectedGraphicsObject) selectedGraphicsObject->SetActive(true);
  if (avatarAnimator && avatarAnimator->gameObject().activeInHierarchy()) avatarAnimator->SetBool("selected", true);
}

void HudSpectatorPlayerAvatar::DeSelect() {
  if (selectedGraphicsObject) selectedGraphicsObject->SetActive(false);
  if (avatarAnimator && avatarAnimator->gameObject().activeInHierarchy()) avatarAnimator->SetBool("selected", false);
}

void HudSpectatorPlayerAvatar::OnClick() {
  if (onClickCallback) onClickCallback(userName);
}

// ---- HUDSpectatorCameraControls

void HUDSpectatorCameraControls::isShowing(bool show) {
  m_isShowing = show;
  if (animatorMain) animatorMain->SetBool("Show", show);
}

std::vector<Player*> HUDSpectatorCameraControls::SortedByRun(const std::vector<Player*>& participants) {
  std::vector<Player*> sorted;
  for (Player* p : participants)
    if (p) sorted.push_back(p);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Player* a, const Player* b) {
    const Replay* ra = RunOf(*a);
    const Replay* rb = RunOf(*b);
    // Having a run beats having none, and two without one compare equal, which keeps the ordering
    // valid for the sort. Finish times 62, none and 58 come out as 58, 62, none.
    if (!ra || !rb) return ra && !rb;
    return ra->header.finishTime < rb->header.finishTime;
  });
  return sorted;
}

bool HUDSpectatorCameraControls::IsPlayer(const Player& participant) const {
  if (gameMode && gameMode->currentPlayer() == &participant) return true;
  const std::string me = ZarnNet::GlobalSettings::playerUsername();
  // An empty own name must match nobody, or participants without a username would be taken for the
  // player.
  return !me.empty() && participant.username == me;
}

void HUDSpectatorCameraControls::Init(GameMode* mode, HUDSpectator* owner) {
  gameMode = mode;
  spectator = owner;
  // Avatars left from an earlier, larger race are switched off first; OnClickAvatar does not
  // select inactive ones.
  for (HudSpectatorPlayerAvatar* a : playerAvatars)
    if (a) a->gameObject().SetActive(false);
  sortedPlayers = mode ? SortedByRun(mode->players) : std::vector<Player*>{};
  // Participants beyond the template's avatars are still followed by the camera buttons.
  const size_t shown = std::min(sortedPlayers.size(), playerAvatars.size());
  for (size_t i = 0; i < shown; ++i) {
    HudSpectatorPlayerAvatar* a = playerAvatars[i];
    if (!a) continue;
    // Activation comes before Initialize: Awake clears the player mark, so an Awake running
    // afterwards would undo it.
    a->gameObject().SetActive(true);
    a->Initialize(
        *sortedPlayers[i], IsPlayer(*sortedPlayers[i]), [this](const std::string& n) { OnClickAvatar(n); }, mode);
  }
  FollowCurrentPlayerIfAvailable();
}

void HUDSpectatorCameraControls::FollowCurrentPlayerIfAvailable() {
  if (!gameMode || gameMode->players.empty()) return;
  bool followed = false;
  for (const Player* p : gameMode->players)
    if (p && IsPlayer(*p)) {
      OnClickAvatar(p->username);
      followed = true;
    }
  // The fallback is the first in the mode's own order, not the fastest run.
  if (!followed && gameMode->players.front()) OnClickAvatar(gameMode->players.front()->username);
}

RaceCamera* HUDSpectatorCameraControls::camera() const { return gameMode ? gameMode->raceCamera() : nullptr; }

// A name without an avatar still works: the avatars are all deselected and the camera is told to
// follow it regardless.
void HUDSpectatorCameraControls::OnClickAvatar(const std::string& name) {
  currentlyFollowingUserName = name;
  if (playerNameLabel) playerNameLabel->SetText(name);
  for (HudSpectatorPlayerAvatar* a : playerAvatars) {
    if (!a) continue;
    if (a->gameObject().activeSelf() && a->GetUsername() == name)
      a->Select();
    else
      a->DeSelect();
  }
  if (RaceCamera* cam = camera()) {
    cam->SetMode(RaceCamera::Mode::SpectatePlayer);
    cam->FollowName(name);
  }
  if (spectator) spectator->ShowScrubTimeHudElements();
}

void HUDSpectatorCameraControls::FollowBy(int step) {
  if (sortedPlayers.empty()) return;
  const int n = static_cast<int>(sortedPlayers.size());
  int at = 0;
  // A name that is not in the list leaves at 0, so the next button goes to the second entry.
  for (int i = 0; i < n; ++i)
    if (sortedPlayers[static_cast<size_t>(i)]->username == currentlyFollowingUserName) at = i;
  // Adding n handles negative remainders: with 4 participants, one step back from entry 0 gives
  // -1, then 3.
  const int next = ((at + step) % n + n) % n;
  OnClickAvatar(sortedPlayers[static_cast<size_t>(next)]->username);
}

void HUDSpectatorCameraControls::OnClickCameraLead() {
  // The followed name is kept, so the previous and next buttons carry on from the last chosen
  // participant.
  if (RaceCamera* cam = camera()) cam->SetMode(RaceCamera::Mode::SpectateLeader);
}

void HUDSpectatorCameraControls::OnClickCameraAction() {
  if (RaceCamera* cam = camera()) cam->SetMode(RaceCamera::Mode::SpectateAction);
}
