/*
 * Draws the race HUD: the HUD singleton builds the racing and spectator HUDs on first use and
 * switches between them, while HUDGame turns race values into labels, buttons, toasts and the
 * rewind view. Show ties a HUDGame to a game mode, exchanging input, touch buttons and the
 * rewind's view hooks; after that, setters push values in and click handlers act on the mode or
 * its input. The time, lap and position setters return early on an unchanged value. LateUpdate
 * copies the rewind view's state to its widgets.
 */
#include "race/core/hud/HUD.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "foundation/time/RaceTimeUtil.h"
#include "net/GlobalSettings.h"
#include "race/core/GameCore.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "userdata/Analytics.h"
#include "race/core/GameMode.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/core/hud/HUDRewind.h"
#include "race/core/hud/UpgradeUnlockBikeButton.h"
#include "race/core/Rewind.h"
#include "race/presentation/audio/Audio.h"
#include "engine/input/Input.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/teams/TeamLogo.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/framework/SafeArea.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Teams.h"
#include "race/RaceServices.h"
#include "race/modes/skillschool/DrillyardSign.h"
#include <fmt/format.h>

// ---- HUDPointerButton

void HUDPointerButton::OnPointerDown(engine::PointerEventData&) { Set(true); }
void HUDPointerButton::OnPointerUp(engine::PointerEventData&) { Set(false); }
// A hidden button must not keep its control held.
void HUDPointerButton::OnDisable() { Set(false); }

// Reports changes only: OnDisable after the finger has already lifted calls nothing. down_ is
// stored before onPress runs, so a handler that leads back here with the same value ends at once.
void HUDPointerButton::Set(bool down) {
  if (down == down_) return;
  down_ = down;
  if (onPress) onPress(down);
}

// ---- HUDGame

namespace {

// "RRGGBB" of a colour, for rich-text tags, into the caller's buffer.
std::string_view HexOf(const engine::Color& color, char (&out)[7]) {
  const float channels[] = {color.r, color.g, color.b};
  for (int i = 0; i < 3; ++i) {
    // Clamping keeps each channel to two hex digits: 0.5 gives 127.5, rounded to 128 and written
    // "80", while 1.7 counts as 1 and gives "FF".
    const int v = static_cast<int>(std::lround(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f));
    // Each write is two digits and a terminator. The next channel overwrites the terminator, and
    // the last one falls on the seventh char, which is why the buffer needs 7.
    std::snprintf(out + 2 * i, 3, "%02X", v);
  }
  // The view points into the caller's buffer, so it must be used or copied while that buffer
  // lives.
  return {out, 6};
}

// A team's logo, with the colours parsed from the record's texts.
void ShowTeam(TeamLogo& logo, const ZarnNet::API::Keltrin::Team& team) {
  logo.Init({}, team.teamId, team.teamName, team.teamLogo, team.teamLogoBackground, team.GetBackgroundColor(),
            team.GetIconColor());
}

}  // namespace

// The rewind view belongs to this object, so its callbacks may hold a plain `this`, unlike the
// hooks that Show gives to the mode's rewind.
HUDGame::HUDGame() : rewindView_(std::make_unique<HUDRewind>()) {
  // The view switches this HUD's own pause, rewind and login buttons off while it is open.
  rewindView_->readButtons = [this] {
    return HUDRewind::RacingButtons{isPauseButtonEnabled(), isRewindButtonEnabled(), isLoginButtonEnabled()};
  };
  rewindView_->writeButtons = [this](const HUDRewind::RacingButtons& b) {
    isPauseButtonEnabled(b.pauseActive);
    isRewindButtonEnabled(b.rewindEnabled);
    isLoginButtonEnabled(b.loginActive);
  };
}

// Defined here, where HUDRewind is a complete type, as destroying the unique_ptr requires.
HUDGame::~HUDGame() = default;

void HUDGame::Awake() {
  // The rewind slider's first drag removes the tutorial overlay.
  rewindView_->hideTutorial = [] {
    if (const auto& hide = RaceServices::Get().hideOnboardingOverlay) hide();
  };
  if (const auto& created = RaceServices::Get().onboardingHudCreated) created(this);
}

void HUDGame::OnDestroy() {
  if (const auto& destroyed = RaceServices::Get().onboardingHudDestroyed) destroyed();
}

void HUDGame::Show(GameMode* m) {
  // A null or exiting mode changes nothing: the HUD stays tied to the mode it had, and hidden or
  // shown as it was.
  if (!m || m->isExiting) return;
  if (gravityDisplay) gravityDisplay->gameObject().SetActive(false);
  // The display has just been switched off for the new race; a flag left set would make
  // UpdateRewindView switch it on again.
  gravityUnderRewind_ = false;
  hasStartedRace = true;
  mode = m;
  isRestartButtonEnabled(m->canRestart());
  gameInput = &m->gameInput;
  // All four hooks have to be empty before this HUD fills them, so a view that sets only one of
  // them is never mixed with this one.
  const auto unset = [](const Rewind::View& v) { return !v.show && !v.hide && !v.position && !v.setPosition; };
  if (m->rewind && unset(m->rewind->view)) {
    // This view unless the rewind has one; through a handle, as the mode may outlive this HUD.
    engine::Handle<HUDGame> self(this);
    Rewind::View& v = m->rewind->view;
    v.show = [self] {
      if (HUDGame* g = self.Get()) g->rewindView().Show();
    };
    v.hide = [self] {
      if (HUDGame* g = self.Get()) g->rewindView().Hide();
    };
    v.position = [self] {
      HUDGame* g = self.Get();
      // With the HUD gone the slider reads 1, the present, which is also what the rewind assumes
      // without a view.
      return g ? g->rewindView().normalizedRewindPosition() : 1.0f;
    };
    v.setPosition = [self](float p) {
      if (HUDGame* g = self.Get()) g->rewindView().normalizedRewindPosition(p);
    };
  }
  if (raceButtonHandler) {
    raceButtonHandler->gameInput = gameInput;
    // RemoveGame takes this pointer back before the handler is destroyed.
    m->raceButtons = raceButtonHandler;
  }
  // The duel, event and league-qualification races have the duel's top bar with its
  // countdowns; there, the challenge's header heads the race-end one, the team race's in a
  // team event.
  const bool duel = m->usesDuelTopBar();
  const bool teamEvent = duel && m->isTeamEvent();
  if (topBarCareer) topBarCareer->SetActive(!duel);
  if (topBarVersus) topBarVersus->SetActive(duel);
  if (versus.root) versus.root->SetActive(duel);
  if (versus.raceEndsInHeaderChallenge) versus.raceEndsInHeaderChallenge->SetActive(!teamEvent);
  if (versus.raceEndsInHeaderTeams) versus.raceEndsInHeaderTeams->SetActive(teamEvent);
  // One action drives three widgets: None hides the button, Pause and Exit each light their own
  // icon and switch the other off.
  const auto action = m->pauseExitAction();
  if (pauseButton) pauseButton->gameObject().SetActive(action != GameMode::PauseExitAction::None);
  if (pauseButtonPauseIcon) pauseButtonPauseIcon->SetActive(action == GameMode::PauseExitAction::Pause);
  if (pauseButtonExitIcon) pauseButtonExitIcon->SetActive(action == GameMode::PauseExitAction::Exit);
  if (versus.yourNameLabel) {
    char hex[7];
    versus.yourNameLabel->SetText("<color=#" + std::string(HexOf(versus.yellowColor, hex)) + ">" +
                                  ZarnNet::GlobalSettings::playerUsername() + "</color>");
  }
  if (versus.yourTeamLogo) {
    const bool inTeam = PlayerData().IsUserInATeam();
    versus.yourTeamLogo->gameObject().SetActive(inTeam);
    if (inTeam) {
      const auto yours = ZarnNet::Glimra::UserData::UserTeamData::FromSection(PlayerData().teams.data);
      if (yours.team) ShowTeam(*versus.yourTeamLogo, *yours.team);
    }
  }
  // Only the starting state: in career, while the player is logged out, Update sets the button
  // again every frame.
  isLoginButtonEnabled(!ZarnNet::GlobalSettings::isLoggedIn() && m->gameModeType() == GameModeType::Career);
  SetHidden(false);
  ShowOnboardingArrows(false);
  SetTrackChallengesVisibility(false);
  shouldUpdateAnimator = true;
  if (const auto& willStart = RaceServices::Get().onboardingRaceWillStart) willStart();
}

// Fills the toasts from the front with challenges that are still open. A slot is used up only by a
// challenge that passes the filters: with A completed and B and C open, B gets toast 0 and C toast
// 1. Challenges beyond the number of toasts are left out, and toasts beyond the last one filled
// keep their state.
void HUDGame::UpdateActiveTrackChallenges(const std::vector<const TrackChallenge*>& challenges, bool skillSchool) {
  size_t next = 0;
  for (const TrackChallenge* c : challenges) {
    if (next >= trackChallengeToasts.size()) break;
    if (!c) continue;
    // The skill school skips this test, so a challenge saved as completed is offered there again;
    // only one completed in the running race is left out.
    if (const auto& saved = RaceServices::Get().isTrackChallengeSavedCompleted; !skillSchool && saved && saved(c->id))
      continue;
    if (c->isCompleted()) continue;
    HUDTrackChallengeToast* toast = trackChallengeToasts[next++];
    if (!toast) continue;
    toast->gameObject().SetActive(true);
    if (skillSchool)
      toast->InitSkillSchool(c, true);
    else
      toast->Init(c, true);
  }
}

void HUDGame::SetTrackChallengesVisibility(bool visible) {
  for (HUDTrackChallengeToast* t : trackChallengeToasts)
    if (t) t->gameObject().SetActive(visible);
}

void HUDGame::StartMissions() {
  for (HUDTrackChallengeToast* t : trackChallengeToasts)
    if (t) t->StartRace();
}

void HUDGame::SetHidden(bool hidden) {
  HUDCallLog::Add("HUDGame.SetHidden", {hidden ? 1.0f : 0.0f});
  // Both objects are switched together, because isShowingGame() reads the safe area and isHidden()
  // the canvas; switching one alone would let the two disagree.
  if (safeArea) safeArea->gameObject().SetActive(!hidden);
  if (hudCanvas) hudCanvas->gameObject().SetActive(!hidden);
  // Shown or hidden, the canvas fits the safe area as it is now.
  if (auto* scaler = hudCanvas ? hudCanvas->GetComponent<ui::SafeAreaCanvasScaler>() : nullptr)
    scaler->m_HandleScaleWithScreenSize();
}

bool HUDGame::isHidden() const { return !hudCanvas || !hudCanvas->gameObject().activeSelf(); }

void HUDGame::SetTransparent(bool transparent) {
  // Faded out rather than disabled: a disabled graphic would stop taking pointers too.
  auto* group = gameObject().GetComponent<engine::CanvasGroup>();
  // The group is added on first use. Until then isTransparent() finds none and answers false.
  if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
  group->alpha = transparent ? 0.0f : 1.0f;
}

bool HUDGame::isTransparent() const {
  auto* group = gameObject().GetComponent<engine::CanvasGroup>();
  return group && group->alpha == 0;
}

void HUDGame::OnLoadLevel(int32_t zoneNumber, const GameMode* m) {
  HUDCallLog::Add("HUDGame.OnLoadLevel", {static_cast<float>(zoneNumber)});
  if (upgradeUnlockBikeButton) {
    upgradeUnlockBikeButton->Init(zoneNumber, m && m->gameModeType() == GameModeType::Versus);
    upgradeUnlockBikeButton->Activate();
  }
  hasStartedRace = false;
  shouldUpdateAnimator = true;
  // Only the duel that sets it up offers the chat.
  chatPeer = {};
  if (chatButton) chatButton->gameObject().SetActive(false);
  // Hidden until the rewind lesson has taught it.
  const auto& hideRewind = RaceServices::Get().wantToHideRewindButton;
  if (raceButtonHandler && raceButtonHandler->rewind)
    raceButtonHandler->rewind->gameObject().SetActive(m && m->isRewindEnabled() && !(hideRewind && hideRewind()));
}

void HUDGame::OnStartRace() { HUDCallLog::Add("HUDGame.OnStartRace"); }

void HUDGame::OnRestart() {
  HUDCallLog::Add("HUDGame.OnRestart");
  if (raceButtonHandler) raceButtonHandler->UpdateNitroDisplay(true);
  const RaceServices& services = RaceServices::Get();
  if (services.onboardingGameRestart) services.onboardingGameRestart();
  if (services.onboardingRaceWillStart) services.onboardingRaceWillStart();
}

void HUDGame::ApplySettings() {
  HUDCallLog::Add("HUDGame.ApplySettings");
  // The controls are read from the current settings on each call, so it has to be called again
  // after they change.
  if (raceButtonHandler) raceButtonHandler->Init(CurrentRaceControlSettings());
}

void HUDGame::SetTime(float seconds) {
  HUDCallLog::Add("HUDGame.SetTime", {seconds});
  // Repeated calls with the same time stop here, before any text is built or the warning is
  // touched.
  if (seconds == cachedTime) return;
  cachedTime = seconds;
  const std::string_view text = hudtext::TimeLabel(seconds, timeLabelText_, timeLabel_);
  if (timeLabel) timeLabel->SetText(text);
  if (versus.currentTimeLabel) versus.currentTimeLabel->SetText(text);
  // Once the clock is past two seconds, each new time switches the warning off, so a warning
  // raised later lasts only until the time changes.
  if (seconds > 2 && topBarAnimator) topBarAnimator->SetBool("ShowWarning", false);
}

void HUDGame::SetLap(int32_t lap, int32_t laps) {
  HUDCallLog::Add("HUDGame.SetLap", {static_cast<float>(lap), static_cast<float>(laps)});
  // This guard also protects the animation: without it the lap counter's trigger would fire on
  // every call instead of once per change.
  if (lap == cachedLapCurrent && laps == cachedLapAmount) return;
  cachedLapCurrent = lap;
  cachedLapAmount = laps;
  if (lapLabel) lapLabel->SetText(hudtext::LapLabel(lap, laps, lapLabel_));
  if (versus.lapLabel) {
    char hex[7];
    versus.lapLabel->SetText(hudtext::LapLabel(lap, laps, versusLapLabel_, HexOf(versus.blueColor, hex)));
  }
  // The counter of the top bar in use is animated. Show has decided which one that is by
  // activating the career or the versus bar.
  const bool duel = topBarVersus && topBarVersus->activeSelf();
  if (engine::Animator* counter = duel ? lapCounterAnimatorVersus : lapCounterAnimatorCareer)
    counter->SetTrigger("Trigger");
}

void HUDGame::SetPosition(int32_t place, int32_t count) {
  HUDCallLog::Add("HUDGame.SetPosition", {static_cast<float>(place), static_cast<float>(count)});
  if (place == cachedPosition && count == cachedTotal) return;
  cachedPosition = place;
  cachedTotal = count;
  char hex[7];
  // The colour's hex text lives in the local buffer, which is enough because the label text is
  // built within this statement.
  const std::string_view text = hudtext::PositionLabel(place, count, HexOf(versus.yellowColor, hex), positionLabel_);
  if (positionLabel) positionLabel->SetText(text);
  if (versus.positionLabel) versus.positionLabel->SetText(text);
}

void HUDGame::SetOpponent(std::string_view name, std::shared_ptr<engine::Texture2D> picture,
                          const ZarnNet::API::Keltrin::Team* team) {
  HUDCallLog::Add("HUDGame.SetOpponent", {}, name);
  if (opponentPicture) {
    // A new opponent without a picture must not keep the last one's.
    if (!picture) opponentPicture->UseDefaultAvatar();
    if (engine::RawImage* image = opponentPicture->avatarImage) {
      image->SetEnabled(picture != nullptr);
      image->texture = std::move(picture);
    }
  }
  // Set even when the name is empty; ShowOpponent keeps the opponent's root off until this method
  // has run once.
  opponentNamed_ = true;
  if (opponentNameLabel) opponentNameLabel->SetText(name);
  if (versus.opponentNameLabel) versus.opponentNameLabel->SetText(name);
  if (opponentTeamLogo) {
    opponentTeamLogo->gameObject().SetActive(team != nullptr);
    if (team) ShowTeam(*opponentTeamLogo, *team);
  }
}

void HUDGame::ShowOpponent(bool show) {
  HUDCallLog::Add("HUDGame.ShowOpponent", {show ? 1.0f : 0.0f});
  // `show` goes to the animator alone. Once an opponent was named and the label exists, the root
  // stays active for ShowOpponent(false) too.
  if (opponentRoot) opponentRoot->SetActive(opponentNamed_ && opponentNameLabel);
  if (animatorOpponent) animatorOpponent->SetBool("Show", show);
}

void HUDGame::ShowMidScreenText(std::string_view text, float duration, float scale) {
  HUDCallLog::Add("HUDGame.ShowMidScreenText", {duration, scale}, text);
  if (midScreenText) {
    midScreenText->SetText(text);
    midScreenText->transform().SetLocalScale({scale, scale, scale});
  }
  if (animatorShowMidScreenText) {
    animatorShowMidScreenText->SetTrigger("ShowFlashText");
    // Playback speed is the inverse of the duration: 2 seconds play at 0.5, 0.25 seconds at 4.
    // Zero would divide by zero and a negative duration would run backwards, so both play at
    // normal speed.
    animatorShowMidScreenText->speed = duration > 0 ? 1.0f / duration : 1.0f;
  }
}

void HUDGame::SetGravity(float value, float min, float max) {
  HUDCallLog::Add("HUDGame.SetGravity", {value, min, max});
  if (!gravityDisplay) return;
  // Show switches this display off, so the indicator appears only in races that send a gravity.
  // While the rewind view is open, UpdateRewindView hides it again.
  gravityDisplay->gameObject().SetActive(true);
  gravityDisplay->SetGravity(value, min, max);
}

void HUDGame::SetChallengeTime(float seconds) {
  HUDCallLog::Add("HUDGame.SetChallengeTime", {seconds});
  if (versus.challengeTime) versus.challengeTime->SetText(hudtext::WriteCountdown(seconds, challengeTimeText_));
}

void HUDGame::SetRaceEndTime(float seconds) {
  HUDCallLog::Add("HUDGame.SetRaceEndTime", {seconds});
  // This and ShowRaceEndOvertime both replace the challenge countdown, and each switches the
  // other's header off, so they can follow one another in either order. SetChallengeTime only
  // writes its label and does not bring its root back.
  if (versus.challengeTimeRoot) versus.challengeTimeRoot->SetActive(false);
  if (versus.raceEndTimeRoot) versus.raceEndTimeRoot->SetActive(true);
  if (versus.raceEndsInHeader) versus.raceEndsInHeader->SetActive(true);
  if (versus.raceEndOvertimeHeader) versus.raceEndOvertimeHeader->SetActive(false);
  if (!versus.raceendTime) return;
  versus.raceendTime->SetText(hudtext::WriteCountdown(seconds, raceEndText_));
  // Red stays once the last seconds came, even if time is added again.
  if (seconds <= kRaceEndWarningSeconds) versus.raceendTime->color = versus.redColor;
}

void HUDGame::ShowRaceEndOvertime() {
  HUDCallLog::Add("HUDGame.ShowRaceEndOvertime");
  if (versus.challengeTimeRoot) versus.challengeTimeRoot->SetActive(false);
  if (versus.raceEndTimeRoot) versus.raceEndTimeRoot->SetActive(true);
  if (versus.raceEndOvertimeHeader) versus.raceEndOvertimeHeader->SetActive(true);
  if (versus.raceEndsInHeader) versus.raceEndsInHeader->SetActive(false);
  // The label is emptied, not hidden, so a later SetRaceEndTime has only to write into it.
  if (versus.raceendTime) versus.raceendTime->SetText({});
}

void HUDGame::SetYourBestVersusTime(std::optional<double> time) {
  // Keeps the better time: with 41.2 stored, 40.8 replaces it and 42.0 does not. A first time is
  // taken as it is, and an empty one clears the stored time.
  if (time && versus.yourBestTime)
    versus.yourBestTime = std::min(*time, *versus.yourBestTime);
  else
    versus.yourBestTime = time;
  UpdateBestVersusTimes();
}

void HUDGame::SetOpponentBestVersusTime(std::optional<double> time) {
  // Stored without comparing, unlike your own time, so the caller has to pass the opponent's best
  // and a slower value replaces a faster one.
  versus.opponentBestTime = time;
  UpdateBestVersusTimes();
}

namespace {

std::string Colored(const engine::Color& color, std::string_view text) {
  char hex[7];
  return "<color=#" + std::string(HexOf(color, hex)) + ">" + std::string(text) + "</color>";
}

void MoveRow(engine::RectTransform* row, const engine::RectTransform* slot) {
  if (!row || !slot) return;
  // A move still running from an earlier change is ended first; two tweens would write the same
  // row's height every frame.
  engine::Tweens::Kill(row);
  // The start is the row's height right now, so a move that was cut short goes on from where it
  // stopped instead of jumping.
  const float from = row->anchoredPosition().y, to = slot->anchoredPosition().y;
  engine::Tween::Create(HUDGame::kBestTimeMoveSeconds,
                        [row, from, to](float t) {
                          // The x is read again at each step, so the tween changes the height
                          // only. From 0 to -60, an eased t of 0.25 puts the row at -15.
                          const engine::Vector2 p = row->anchoredPosition();
                          row->SetAnchoredPosition({p.x, from + (to - from) * t});
                        })
      .SetEase(engine::Ease::InOutExpo)
      .SetTarget(row);
}

}  // namespace

// Shows the faster side's time and, for the slower side, the difference to it, then slides the
// rows into that order. With yours at 40.5 and theirs at 41.0, your row goes first with 40.5 in
// green and theirs shows the half second between them. A side without a time shows the empty
// format and takes second place.
void HUDGame::UpdateBestVersusTimes() {
  using ZarnothUtils::RaceTimeUtil;
  const std::optional<double> yours = versus.yourBestTime, theirs = versus.opponentBestTime;
  const std::string empty = RaceTimeUtil::FormatTime(std::optional<double>{});
  std::string yourText, theirText;
  bool yoursFirst = false;
  if (!yours && !theirs) {
    yourText = theirText = empty;
  } else if (yours && theirs) {
    const auto y = static_cast<float>(*yours), o = static_cast<float>(*theirs);
    // Compared as doubles, before the narrowing done for the texts matters. Equal times count as
    // not faster, so the opponent's row is put first and yours shows a red difference.
    yoursFirst = *yours < *theirs;
    if (yoursFirst) {
      yourText = Colored(versus.greenColor, RaceTimeUtil::FormatTime(y));
      theirText = RaceTimeUtil::FormatTimeDiff(o, y);
    } else {
      theirText = RaceTimeUtil::FormatTime(o);
      yourText = Colored(versus.redColor, RaceTimeUtil::FormatTimeDiff(y, o));
    }
  } else if (theirs) {
    theirText = RaceTimeUtil::FormatTime(static_cast<float>(*theirs));
    yourText = empty;
  } else {
    theirText = empty;
    yourText = Colored(versus.greenColor, RaceTimeUtil::FormatTime(static_cast<float>(*yours)));
    yoursFirst = true;
  }
  if (versus.yourBestTimelabel) versus.yourBestTimelabel->SetText(yourText);
  if (versus.opponentBestTimeLabel) versus.opponentBestTimeLabel->SetText(theirText);
  // With neither time the rows stay where they are.
  if (!yours && !theirs) return;
  // The two calls take opposite slots from the same flag, so the rows cannot end in the same
  // place.
  MoveRow(versus.yourBestTimeObject, yoursFirst ? versus.firstPlaceParent : versus.secondPlaceParent);
  MoveRow(versus.opponentBestTimeObject, yoursFirst ? versus.secondPlaceParent : versus.firstPlaceParent);
}

void HUDGame::SetTopBarWarningState(bool shown) {
  HUDCallLog::Add("HUDGame.SetTopBarWarningState", {shown ? 1.0f : 0.0f});
  if (!topBarAnimator) return;
  // The bool is set along with the direct Play, because SetTime and Update clear the warning
  // through it.
  topBarAnimator->SetBool("ShowWarning", shown);
  topBarAnimator->Play(shown ? "ShowWarning" : "HideWarning", 0);
}

void HUDGame::AnimateRestartButton(bool animate) {
  if (animatorRestart && animatorRestart->gameObject().activeInHierarchy()) animatorRestart->SetBool("angry", animate);
}

void HUDGame::ForceWhipEnable(bool enabled) {
  HUDCallLog::Add("HUDGame.ForceWhipEnable", {enabled ? 1.0f : 0.0f});
  if (raceButtonHandler) raceButtonHandler->ForceWhipEnable(enabled);
}

void HUDGame::SetEventEnded(bool ended) {
  // Works one way only: true hides the restart button, and false does not bring it back.
  if (ended && restartButton) restartButton->gameObject().SetActive(false);
}

void HUDGame::ShowOnboardingArrows(bool show) {
  if (onboardingArrows) onboardingArrows->SetActive(show);
}

void HUDGame::ResetRestartCounter() {
  restartCount = 0;
  shouldUpdateAnimator = true;
}

void HUDGame::IncrementRestartCounter() {
  ++restartCount;
  shouldUpdateAnimator = true;
}

// Without a handler the answer is false and setting has no effect, so a value set before the
// handler exists is not remembered.
bool HUDGame::isRestartButtonEnabled() const { return raceButtonHandler && raceButtonHandler->isRestartButtonEnabled; }

void HUDGame::isRestartButtonEnabled(bool enabled) {
  if (raceButtonHandler) raceButtonHandler->isRestartButtonEnabled = enabled;
}

bool HUDGame::isPauseButtonEnabled() const { return pauseButton && pauseButton->gameObject().activeSelf(); }

void HUDGame::isPauseButtonEnabled(bool enabled) {
  if (pauseButton) pauseButton->gameObject().SetActive(enabled);
}

bool HUDGame::isLoginButtonEnabled() const { return loginButton && loginButton->gameObject().activeSelf(); }

void HUDGame::isLoginButtonEnabled(bool enabled) {
  if (loginButton) loginButton->gameObject().SetActive(enabled);
}

void HUDGame::InitChat(const std::string& socialUserId, const std::string& userId, const std::string& username) {
  chatPeer = {socialUserId, userId, username};
  if (chatButton) chatButton->gameObject().SetActive(true);
}

bool HUDGame::isChatButtonShown() const { return chatButton && chatButton->gameObject().activeInHierarchy(); }

void HUDGame::OnClickOpenChat() { chatPeer.Open(); }

// Freezes the race behind the login popup. Three endings follow: no popup opened, where everything
// is undone at once; a popup closed with the race resuming; or a login to an existing account,
// which leaves for the main menu.
void HUDGame::OnClickLogin() {
  HUDCallLog::Add("HUDGame.OnClickLogin");
  loginExiting_ = false;
  // Read before the popup opens, so that closing it can put the value back whatever happened to it
  // meanwhile.
  loginSyncingWasAllowed_ = ZarnNet::Net().isSyncingAllowed;
  if (mode && mode->gameCore) mode->gameCore->isPaused(true);
  engine::Time::SetTimeScale(0);
  const auto& open = UIServices::Get().openLoginPopup;
  engine::Handle<HUDGame> self(this);
  Popup<>* popup = open ? open(true,
                               [self](bool isNewAccount, const std::string& method) {
                                 // The time scale is global, so it is restored before the handle
                                 // is tested: a HUD destroyed meanwhile must not leave the whole
                                 // game frozen.
                                 engine::Time::SetTimeScale(1);
                                 Analytics::EventLogin("login_from_race", true, method);
                                 HUDGame* game = self.Get();
                                 if (!game) return;
                                 if (isNewAccount) {
                                   // The race waits, paused, until the popup closes.
                                   game->isLoginButtonEnabled(false);
                                 } else {
                                   // Set before the reload, so that onClose sees it and neither
                                   // resumes the race being left nor puts the old syncing value
                                   // back.
                                   game->loginExiting_ = true;
                                   if (const auto& reload = UIServices::Get().reloadMainMenu) reload();
                                 }
                               })
                        : nullptr;
  // Without a popup no onClose will ever run, so the pause and the time scale have to be undone
  // here.
  if (!popup) {
    engine::Time::SetTimeScale(1);
    if (mode && mode->gameCore) mode->gameCore->isPaused(false);
    return;
  }
  popup->SetOpaqueBackground(true);
  popup->onClose = [self] {
    engine::Time::SetTimeScale(1);
    HUDGame* game = self.Get();
    if (!game || game->loginExiting_) return;
    if (game->mode && game->mode->gameCore) game->mode->gameCore->isPaused(false);
    ZarnNet::Net().isSyncingAllowed = game->loginSyncingWasAllowed_;
  };
}

void HUDGame::OnClickPause() {
  HUDCallLog::Add("HUDGame.OnClickPause");
  // With the pause button hidden the call does nothing, also when it comes from Rewind::Open.
  // gameInput is null until Show has run with a mode.
  if (gameInput && isPauseButtonEnabled()) gameInput->SetPause(true);
}

void HUDGame::OnClickRestart() {
  HUDCallLog::Add("HUDGame.OnClickRestart");
  if (!gameInput) return;
  Audio::PlaySound("UI_interaction_general");
  gameInput->SetRestart(true);
  gameInput->Unpause();
}

void HUDGame::OnClickRewind() {
  HUDCallLog::Add("HUDGame.OnClickRewind");
  // The button's state is tested here as well, so a call that did not come from a pointer is
  // refused while the rewind view has the button switched off.
  if (!rewindButton || !rewindButton->gameObject().activeInHierarchy() || !rewindButton->interactable()) return;
  GameMode* current = GameMode::current();
  // canOpen() is false while the view is showing, so a second click neither reopens it nor plays
  // the sound.
  if (!current || current->isExiting || !current->rewind || !current->rewind->canOpen()) return;
  current->rewind->Open();
  Audio::PlaySound("UI_interaction_general");
}

bool HUDGame::isRewindButtonEnabled() const { return rewindButton && rewindButton->interactable(); }

void HUDGame::isRewindButtonEnabled(bool enabled) {
  // Only interactable changes, so the button stays visible while disabled; OnLoadLevel decides
  // whether it is seen at all.
  if (rewindButton) rewindButton->SetInteractable(enabled);
}

void HUDGame::SetRaceButtonsVisible(bool visible) {
  if (raceButtonHandler) raceButtonHandler->gameObject().SetActive(visible);
}

const char* HUDGame::TemporaryResultPlaceName(int32_t place) {
  static const char* const names[] = {"First", "Second", "Third"};
  // Places count from 0 here: 0 is "First", 2 is "Third", and 3 or more, like a negative place,
  // gives "Last".
  return place >= 0 && place < 3 ? names[place] : "Last";
}

void HUDGame::ShowTemporaryResult(int32_t place, std::string_view text, bool completed, bool firstTime) {
  TemporaryResult& r = temporaryResult;
  // Without a root there is nothing to show. The texts and marks are filled first and the root is
  // switched on last.
  if (!r.root) return;
  if (r.placeLabel) r.placeLabel->SetText(TemporaryResultPlaceName(place));
  if (r.resultLabel) r.resultLabel->SetText(std::string(text));
  if (r.completed) r.completed->SetActive(completed);
  if (r.firstTime) r.firstTime->SetActive(firstTime);
  r.root->SetActive(true);
}

void HUDGame::HideTemporaryResults() {
  if (temporaryResult.root) temporaryResult.root->SetActive(false);
}

// Runs every frame in three parts: it matches the widgets' visibility to the view, feeds the view
// the pointer and real time, then copies the view's new state to the widgets. The first part runs
// for a closed view too, as that is what hides the widgets after closing.
void HUDGame::UpdateRewindView() {
  HUDRewind& view = *rewindView_;
  RewindWidgets& w = rewindWidgets;
  for (engine::GameObject* o : {w.root, w.background ? &w.background->gameObject() : nullptr})
    if (o && o->activeSelf() != view.isActive) o->SetActive(view.isActive);
  // The rewinds counter takes the indicator's corner: it must not show through the counter's plate.
  if (gravityDisplay) {
    engine::GameObject& gravity = gravityDisplay->gameObject();
    if (view.isActive && gravity.activeSelf()) {
      gravity.SetActive(false);
      // Remembers that it was the view that hid the display. One that was already off when the
      // view opened stays off when it closes.
      gravityUnderRewind_ = true;
    } else if (!view.isActive && gravityUnderRewind_) {
      gravity.SetActive(true);
      gravityUnderRewind_ = false;
    }
  }
  if (!view.isActive) return;
  // The first finger (the mouse is one) in the touch surface's own space; the timeline is
  // the surface's width.
  std::optional<engine::Vector2> pointer;
  if (w.touchSurface) {
    const engine::Rect surface = w.touchSurface->rect();
    // Handed over before view.Tick, so the slider measures this frame's pointer against this
    // frame's surface, even after the screen changed size.
    view.slider.touchSurfaceTransform = surface;
    view.slider.fillTransform = surface;
    for (const engine::Touch& t : engine::Input::touches()) {
      // Finished touches are passed over, or a finger just lifted would still count as holding the
      // slider.
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
      engine::Vector2 local;
      if (engine::RectTransform::ScreenPointToLocalPointInRectangle(*w.touchSurface, t.position, hudCamera, local))
        pointer = local;
      // The first live touch settles it, even if it could not be converted and `pointer` stays
      // empty, so a second finger does not take the slider over.
      break;
    }
  }
  // Unscaled time, because the time scale is 0 while the view is open and the scaled delta would
  // hold every animation still.
  view.Tick(pointer, engine::Time::unscaledDeltaTime());
  if (w.background && w.background->material) {
    w.background->material->SetTexture("_FrameTex", view.renderTexture);
    w.background->material->SetFloat("_Amount", view.greyscaleTint);
    // Without a frame texture the background is disabled, so the material is never drawn with
    // nothing to show.
    w.background->SetEnabled(view.renderTexture != nullptr);
  }
  if (w.fill) w.fill->fillAmount = view.slider.fillAmount();
  if (w.handle && w.touchSurface) {
    const engine::Rect surface = w.touchSurface->rect();
    const engine::Vector2 at = w.handle->anchoredPosition();
    // On a surface 800 wide, a value of 0.25 puts the handle at x = 200; its own height is kept.
    w.handle->SetAnchoredPosition({surface.width * view.slider.value(), at.y});
  }
  auto show = [](engine::GameObject* o, bool shown) {
    // Only a real change reaches SetActive, as this runs for each widget every frame.
    if (o && o->activeSelf() != shown) o->SetActive(shown);
  };
  show(w.rewindButton, view.rewindButtonShown);
  show(w.buyMoreButton, view.buyMoreButtonShown);
  show(w.slideToRewind, view.slideToRewindShown);
  if (w.rewindsText) w.rewindsText->SetText(view.rewindsText);
  if (w.invalidPositionText) {
    show(&w.invalidPositionText->gameObject(), view.invalidPositionShown);
    if (view.invalidPositionShown)
      w.invalidPositionText->SetText(LocalizationManager::GetTranslation(view.invalidPositionTerm));
  }
}

// The view reads the rewind after the frame's other work, the mode's scrub among it.
void HUDGame::LateUpdate() { UpdateRewindView(); }

void HUDGame::Update() {
  // The flag stays set while the top bar is inactive, so a restart or load asks for the clearing
  // at any time and it happens once the bar can be seen.
  if (shouldUpdateAnimator && topBarAnimator && topBarAnimator->gameObject().activeInHierarchy()) {
    shouldUpdateAnimator = false;
    if (topBarAnimator->GetBool("ShowWarning")) topBarAnimator->SetBool("ShowWarning", false);
  }
  // For a logged-out player the button is offered only before the start. This repeats each frame,
  // so a value set elsewhere, even by the login handler, lasts only until the next Update in this
  // mode.
  if (mode && mode->gameModeType() == GameModeType::Career && !ZarnNet::GlobalSettings::isLoggedIn())
    isLoginButtonEnabled(!mode->hasRaceStarted());
}

// ---- HUDSpectator

void HUDSpectator::SetTime(float seconds) {
  HUDCallLog::Add("HUDSpectator.SetTime", {seconds});
  if (seconds == cachedTime_) return;
  cachedTime_ = seconds;
  if (timeLabel) timeLabel->SetText(hudtext::SpectatorTimeLabel(seconds, timeLabel_));
}

void HUDSpectator::SetLap(int32_t lap, int32_t laps) {
  HUDCallLog::Add("HUDSpectator.SetLap", {static_cast<float>(lap), static_cast<float>(laps)});
  if (lap == cachedLap_ && laps == cachedLaps_) return;
  cachedLap_ = lap;
  cachedLaps_ = laps;
  if (lapLabel) lapLabel->SetText(hudtext::SpectatorLapLabel(lap, laps, lapLabel_));
}

void HUDSpectator::OnPointerPause(bool down) {
  // The spectator's buttons write their held state to the HUD input device, true while pressed and
  // false on release, instead of calling the mode. Without a device manager the press is dropped.
  if (HudInputDeviceManager* hud = HudInputDeviceManager::instance) hud->device.pause = down;
}

void HUDSpectator::OnPointerRestart(bool down) {
  if (HudInputDeviceManager* hud = HudInputDeviceManager::instance) hud->device.restart = down;
}

void HUDSpectator::SetPosition(int32_t place, int32_t count) {
  HUDCallLog::Add("HUDSpectator.SetPosition", {static_cast<float>(place), static_cast<float>(count)});
  if (place == cachedPlace_ && count == cachedTotal_) return;
  cachedPlace_ = place;
  cachedTotal_ = count;
  // Uses a fixed colour, while the racing HUD takes its yellow from the versus widgets.
  if (positionLabel) positionLabel->SetText(hudtext::PositionLabel(place, count, HUDColors::yellow, positionLabel_));
}

// ---- HUD

engine::Handle<engine::GameObject> HUD::CreateInstanceObject() {
  auto root = hudlayout::BuildRoot();
  root->AddComponent<HUD>();
  return root;
}

void HUD::Awake() {
  // A second HUD destroys its own object and returns before the singleton's Awake, so the first
  // one stays the instance.
  if (hasInstance() && weakInstance() != this) {
    engine::Destroy(gameObject());
    return;
  }
  SceneSingleton::Awake();
  engine::DontDestroyOnLoad(gameObject());
  DisableAll(false, false);
  // Created only when there is none yet; without an event system the HUD's buttons would get no
  // pointer events.
  if (!engine::EventSystem::current()) engine::CreateUIObject("EventSystem")->AddComponent<engine::EventSystem>();
}

HUDGame* HUD::game() {
  // Builds on the first call and again after RemoveGame. A mere query should read m_game, as
  // isShowingGame() does, since calling this creates the HUD.
  if (!m_game) {
    m_game = hudlayout::BuildGame(transform());
    m_game->hud = this;
  }
  return m_game.Get();
}

HUDSpectator* HUD::spectator() {
  if (!m_spectator) {
    m_spectator = hudlayout::BuildSpectator(transform());
    // Starts inactive, so asking for the spectator HUD does not show it; ShowSpectator is what
    // activates it.
    m_spectator->gameObject().SetActive(false);
    m_spectator->hud = this;
  }
  return m_spectator.Get();
}

bool HUD::isShowingGame() const {
  HUDGame* g = m_game.Get();
  return g && g->safeArea && g->safeArea->gameObject().activeInHierarchy();
}

bool HUD::isShowingSpectator() const {
  HUDSpectator* s = m_spectator.Get();
  return s && s->gameObject().activeInHierarchy();
}

void HUD::ShowGame(GameMode* mode) {
  HUDCallLog::Add("HUD.ShowGame");
  // A racing HUD that already shows is left alone, so its temporary result stays up and it is not
  // hidden and shown again within the call.
  DisableAll(isShowingGame(), false);
  inputEnabled = true;
  game()->Show(mode);
  // Runs after game(), which may only now have built the HUD it acts on.
  UpdateTransparency();
}

void HUD::ShowGameWithSettings(GameMode* mode) {
  ShowGame(mode);
  if (HUDGame* racing = game()) racing->ApplySettings();
}

void HUD::ShowSpectator(GameMode* mode, bool showCameraControls) {
  HUDCallLog::Add("HUD.ShowSpectator");
  DisableAll(false, true);
  inputEnabled = true;
  // Activated before Setup, so Setup works on an active object.
  spectator()->gameObject().SetActive(true);
  spectator()->Setup(mode, showCameraControls);
}

// True leaves that HUD as it is. Only HUDs already built are touched, so nothing is created just
// to be hidden.
void HUD::DisableAll(bool ignoreGame, bool ignoreSpectator) {
  if (!ignoreGame && m_game) {
    m_game->HideTemporaryResults();
    m_game->SetHidden(true);
  }
  if (!ignoreSpectator && m_spectator) m_spectator->gameObject().SetActive(false);
}

void HUD::UpdateTransparency() {
  const auto& transparent = RaceServices::Get().transparentHud;
  // With no transparency service set, the HUD is drawn opaque.
  if (m_game) m_game->SetTransparent(transparent && transparent());
}

void HUD::Hide() {
  HUDCallLog::Add("HUD.Hide");
  DisableAll(false, false);
}

void HUD::RemoveGame() {
  HUDCallLog::Add("HUD.RemoveGame");
  if (!m_game) return;
  // The mode reads its touch panel every step: it must not keep the destroyed one.
  if (m_game->mode && m_game->mode->raceButtons == m_game->raceButtonHandler) m_game->mode->raceButtons = nullptr;
  engine::DestroyImmediate(m_game->gameObject());
  // Emptied at once, so the next game() builds a new HUD and queries find none until then.
  m_game.Reset();
}

// ---------------------------------------------------------------- the skill school

bool HUDGame::isDrillyardTeacherButtonEnabled() const {
  return drillyardTeacherButton && drillyardTeacherButton->activeSelf();
}

void HUDGame::isDrillyardTeacherButtonEnabled(bool enabled) {
  if (drillyardTeacherButton) drillyardTeacherButton->SetActive(enabled);
  // The teacher button and the infinite-wheelie indicator share their place.
  if (drillyardBackButton) drillyardBackButton->SetActive(drillyardBackButtonShown_ && !enabled);
}

void HUDGame::OnClickDrillyardTeacher() {
  // Called through a copy, so the handler may replace or clear onClickDrillyardTeacher while it
  // runs.
  if (auto click = onClickDrillyardTeacher) click();
}

void HUDGame::SetDrillyardBackButton(bool shown) {
  // The wish is remembered even while the teacher button covers the place: asked for then, the
  // back button stays hidden and appears once the teacher button is switched off.
  drillyardBackButtonShown_ = shown;
  if (drillyardBackButton) drillyardBackButton->SetActive(shown && !isDrillyardTeacherButtonEnabled());
}

void HUDGame::OnStayInDryxMarker(LevelTrackMarking::MarkingType type) {
  if (!showDrillyardSigns || !mode || mode->gameModeType() != GameModeType::Drillyard) return;
  if (drillyardMarker) drillyardMarker->OnStayInZone(type);
}

std::string HUDGame::WheelieRecordText(double current, double stored) {
  // One decimal for the running value and two for the stored one: 12.34 and 15.678 give "12.3 /
  // 15.68".
  return fmt::format("{:.1f} / {:.2f}", current, stored);
}

// Borrows the first challenge toast for the record display; without that toast all three record
// methods do nothing.
void HUDGame::ShowWheelieRecordToast(const TrackChallenge* first) {
  if (trackChallengeToasts.empty() || !trackChallengeToasts.front()) return;
  HUDTrackChallengeToast& toast = *trackChallengeToasts.front();
  toast.gameObject().SetActive(true);
  toast.trackChallenge = first;
  if (toast.titleLabel)
    toast.titleLabel->SetText(LocalizationManager::GetTranslation("DrillyardChallenges/Drillyard_Beat_Last_wheelie"));
  toast.Show();
  for (size_t i = 0; i < toast.statusNodes.size(); ++i)
    if (toast.statusNodes[i]) toast.statusNodes[i]->SetActive(i == 0);
  if (toast.failedNode) toast.failedNode->SetActive(false);
  if (toast.checkmarkNode) toast.checkmarkNode->SetActive(false);
}

void HUDGame::SetWheelieRecord(double current, double stored) {
  if (trackChallengeToasts.empty() || !trackChallengeToasts.front()) return;
  HUDTrackChallengeToast& toast = *trackChallengeToasts.front();
  toast.Show();
  // Clears the line in which ShowWheelieNewRecord writes its message, so the message lasts until
  // the next record update.
  if (toast.progressText) toast.progressText->SetText("");
  toast.SetBiggerProgressText(WheelieRecordText(current, stored));
  if (toast.currentSlider) {
    // The range is set before the value, so the value is taken against the new record and not the
    // previous one. A wheelie of 6 against a stored 12 stands at half.
    toast.currentSlider->minValue = 0;
    toast.currentSlider->maxValue = static_cast<float>(stored);
    toast.currentSlider->SetValue(static_cast<float>(current));
  }
}

void HUDGame::ShowWheelieNewRecord(bool shown) {
  if (trackChallengeToasts.empty() || !trackChallengeToasts.front()) return;
  HUDTrackChallengeToast& toast = *trackChallengeToasts.front();
  if (toast.checkmarkNode) toast.checkmarkNode->SetActive(shown);
  // Passing false hides the checkmark but leaves the text, which SetWheelieRecord empties.
  if (shown && toast.progressText)
    toast.progressText->SetText(LocalizationManager::GetTranslation("DrillyardChallenges/New_Record"));
}
