#include "race/core/hud/HUD.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "race/core/GameMode.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUDCallLog.h"

// ---- HUDPointerButton

void HUDPointerButton::OnPointerDown(engine::PointerEventData&) { Set(true); }
void HUDPointerButton::OnPointerUp(engine::PointerEventData&) { Set(false); }
// A hidden button must not keep its control held.
void HUDPointerButton::OnDisable() { Set(false); }

void HUDPointerButton::Set(bool down) {
    if (down == down_) return;
    down_ = down;
    if (onPress) onPress(down);
}

// ---- HUDGame

void HUDGame::Show(GameMode* m) {
    if (!m || m->isExiting) return;
    if (gravityDisplay) gravityDisplay->gameObject().SetActive(false);
    hasStartedRace = true;
    mode = m;
    isRestartButtonEnabled(m->canRestart());
    gameInput = &m->gameInput;
    if (raceButtonHandler) {
        raceButtonHandler->gameInput = gameInput;
        m->raceButtons = raceButtonHandler;
    }
    // The duel's countdowns show in the duel only; there, the challenge's header (not the
    // team race's) heads the race-end countdown.
    const bool duel = m->gameModeType() == GameModeType::Versus;
    if (versus.root) versus.root->SetActive(duel);
    if (versus.raceEndsInHeaderChallenge) versus.raceEndsInHeaderChallenge->SetActive(true);
    if (versus.raceEndsInHeaderTeams) versus.raceEndsInHeaderTeams->SetActive(false);
    const auto action = m->pauseExitAction();
    if (pauseButton) pauseButton->gameObject().SetActive(action != GameMode::PauseExitAction::None);
    if (pauseButtonPauseIcon) pauseButtonPauseIcon->SetActive(action == GameMode::PauseExitAction::Pause);
    if (pauseButtonExitIcon) pauseButtonExitIcon->SetActive(action == GameMode::PauseExitAction::Exit);
    SetHidden(false);
    ShowOnboardingArrows(false);
    SetTrackChallengesVisibility(false);
    shouldUpdateAnimator = true;
}

void HUDGame::UpdateActiveTrackChallenges(const std::vector<const TrackChallengeView*>& challenges, bool skillSchool) {
    size_t next = 0;
    for (const TrackChallengeView* c : challenges) {
        if (next >= trackChallengeToasts.size()) break;
        if (!c) continue;
        if (!skillSchool && HUDTrackChallengeToast::hooks.isSavedCompleted && HUDTrackChallengeToast::hooks.isSavedCompleted(c->id()))
            continue;
        if (c->isCompleted()) continue;
        HUDTrackChallengeToast* toast = trackChallengeToasts[next++];
        if (!toast) continue;
        toast->gameObject().SetActive(true);
        if (skillSchool) toast->InitSkillSchool(c, true);
        else toast->Init(c, true);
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
    if (safeArea) safeArea->gameObject().SetActive(!hidden);
    if (hudCanvas) hudCanvas->gameObject().SetActive(!hidden);
}

bool HUDGame::isHidden() const { return !hudCanvas || !hudCanvas->gameObject().activeSelf(); }

void HUDGame::SetTransparent(bool transparent) {
    // Faded out rather than disabled: a disabled graphic would stop taking pointers too.
    auto* group = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
    group->alpha = transparent ? 0.0f : 1.0f;
}

bool HUDGame::isTransparent() const {
    auto* group = gameObject().GetComponent<engine::CanvasGroup>();
    return group && group->alpha == 0;
}

void HUDGame::OnLoadLevel(int32_t zoneNumber, const GameMode* m) {
    HUDCallLog::Add("HUDGame.OnLoadLevel", {static_cast<float>(zoneNumber)});
    hasStartedRace = false;
    shouldUpdateAnimator = true;
    if (raceButtonHandler && raceButtonHandler->rewind)
        raceButtonHandler->rewind->gameObject().SetActive(m && m->isRewindEnabled());
}

void HUDGame::OnStartRace() { HUDCallLog::Add("HUDGame.OnStartRace"); }

void HUDGame::OnRestart() {
    HUDCallLog::Add("HUDGame.OnRestart");
    if (raceButtonHandler) raceButtonHandler->UpdateNitroDisplay(true);
}

void HUDGame::ApplySettings() {
    HUDCallLog::Add("HUDGame.ApplySettings");
    if (raceButtonHandler) raceButtonHandler->Init(CurrentRaceControlSettings());
}

void HUDGame::SetTime(float seconds) {
    HUDCallLog::Add("HUDGame.SetTime", {seconds});
    if (seconds == cachedTime) return;
    cachedTime = seconds;
    if (timeLabel) timeLabel->SetText(hudtext::TimeLabel(seconds, timeLabelText_, timeLabel_));
    if (seconds > 2 && topBarAnimator) topBarAnimator->SetBool("ShowWarning", false);
}

void HUDGame::SetLap(int32_t lap, int32_t laps) {
    HUDCallLog::Add("HUDGame.SetLap", {static_cast<float>(lap), static_cast<float>(laps)});
    if (lap == cachedLapCurrent && laps == cachedLapAmount) return;
    cachedLapCurrent = lap;
    cachedLapAmount = laps;
    if (lapLabel) lapLabel->SetText(hudtext::LapLabel(lap, laps, lapLabel_));
    if (lapCounterAnimator) lapCounterAnimator->SetTrigger("Trigger");
}

void HUDGame::SetPosition(int32_t place, int32_t count) {
    HUDCallLog::Add("HUDGame.SetPosition", {static_cast<float>(place), static_cast<float>(count)});
    if (place == cachedPosition && count == cachedTotal) return;
    cachedPosition = place;
    cachedTotal = count;
    if (positionLabel) positionLabel->SetText(hudtext::PositionLabel(place, count, HUDColors::yellow, positionLabel_));
}

void HUDGame::ShowMidScreenText(std::string_view text, float duration, float scale) {
    HUDCallLog::Add("HUDGame.ShowMidScreenText", {duration, scale}, text);
    if (midScreenText) {
        midScreenText->SetText(text);
        midScreenText->transform().SetLocalScale({scale, scale, scale});
    }
    if (animatorShowMidScreenText) {
        animatorShowMidScreenText->SetTrigger("ShowFlashText");
        animatorShowMidScreenText->speed = duration > 0 ? 1.0f / duration : 1.0f;
    }
}

void HUDGame::SetGravity(float value, float min, float max) {
    HUDCallLog::Add("HUDGame.SetGravity", {value, min, max});
    if (!gravityDisplay) return;
    gravityDisplay->gameObject().SetActive(true);
    gravityDisplay->SetGravity(value, min, max);
}

void HUDGame::SetChallengeTime(float seconds) {
    HUDCallLog::Add("HUDGame.SetChallengeTime", {seconds});
    if (versus.challengeTime) versus.challengeTime->SetText(hudtext::WriteCountdown(seconds, challengeTimeText_));
}

void HUDGame::SetRaceEndTime(float seconds) {
    HUDCallLog::Add("HUDGame.SetRaceEndTime", {seconds});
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
    if (versus.raceendTime) versus.raceendTime->SetText({});
}

void HUDGame::SetTopBarWarningState(bool shown) {
    HUDCallLog::Add("HUDGame.SetTopBarWarningState", {shown ? 1.0f : 0.0f});
    if (!topBarAnimator) return;
    topBarAnimator->SetBool("ShowWarning", shown);
    topBarAnimator->Play(shown ? "ShowWarning" : "HideWarning", 0);
}

void HUDGame::AnimateRestartButton(bool animate) {
    if (animatorRestart && animatorRestart->gameObject().activeInHierarchy()) animatorRestart->SetBool("angry", animate);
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

bool HUDGame::isRestartButtonEnabled() const { return raceButtonHandler && raceButtonHandler->isRestartButtonEnabled; }

void HUDGame::isRestartButtonEnabled(bool enabled) {
    if (raceButtonHandler) raceButtonHandler->isRestartButtonEnabled = enabled;
}

bool HUDGame::isPauseButtonEnabled() const { return pauseButton && pauseButton->gameObject().activeSelf(); }

void HUDGame::isPauseButtonEnabled(bool enabled) {
    if (pauseButton) pauseButton->gameObject().SetActive(enabled);
}

void HUDGame::OnClickPause() {
    HUDCallLog::Add("HUDGame.OnClickPause");
    if (gameInput && isPauseButtonEnabled()) gameInput->SetPause(true);
}

void HUDGame::OnClickRestart() {
    HUDCallLog::Add("HUDGame.OnClickRestart");
    if (!gameInput) return;
    gameInput->SetRestart(true);
    gameInput->Unpause();
}

void HUDGame::Update() {
    if (shouldUpdateAnimator && topBarAnimator && topBarAnimator->gameObject().activeInHierarchy()) {
        shouldUpdateAnimator = false;
        if (topBarAnimator->GetBool("ShowWarning")) topBarAnimator->SetBool("ShowWarning", false);
    }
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
    if (positionLabel) positionLabel->SetText(hudtext::PositionLabel(place, count, HUDColors::yellow, positionLabel_));
}

// ---- HUD

HUD& HUD::instance() {
    // A reset drops every object without callbacks: forget the root with them.
    static const int resetListener = engine::Engine::AddResetListener([] { m_instance = nullptr; });
    (void)resetListener;
    if (!m_instance) {
        auto root = hudlayout::BuildRoot();
        root->AddComponent<HUD>();
    }
    return *m_instance;
}

void HUD::Awake() {
    if (m_instance && m_instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    m_instance = this;
    engine::DontDestroyOnLoad(gameObject());
    DisableAll(false, false);
    if (!engine::EventSystem::current()) engine::CreateUIObject("EventSystem")->AddComponent<engine::EventSystem>();
}

void HUD::OnDestroy() {
    if (m_instance == this) m_instance = nullptr;
}

HUDGame* HUD::game() {
    if (!m_game) {
        m_game = hudlayout::BuildGame(transform());
        m_game->hud = this;
    }
    return m_game.Get();
}

HUDSpectator* HUD::spectator() {
    if (!m_spectator) {
        m_spectator = hudlayout::BuildSpectator(transform());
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
    DisableAll(isShowingGame(), false);
    inputEnabled = true;
    game()->Show(mode);
    UpdateTransparency();
}

void HUD::ShowSpectator(GameMode* mode, bool showCameraControls) {
    HUDCallLog::Add("HUD.ShowSpectator");
    DisableAll(false, true);
    inputEnabled = true;
    spectator()->gameObject().SetActive(true);
    spectator()->Setup(mode, showCameraControls);
}

void HUD::DisableAll(bool ignoreGame, bool ignoreSpectator) {
    if (!ignoreGame && m_game) m_game->SetHidden(true);
    if (!ignoreSpectator && m_spectator) m_spectator->gameObject().SetActive(false);
}

void HUD::UpdateTransparency() {
    if (m_game) m_game->SetTransparent(transparentHudSetting && transparentHudSetting());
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
    m_game.Reset();
}
