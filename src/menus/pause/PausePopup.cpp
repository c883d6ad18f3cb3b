/*
 * Lays out the pause popup, fills it from the race's mode when it opens, and passes its buttons on
 * to the race. Build creates the layout with the challenge rows hidden, and Init then shows the
 * rows that have a challenge. After that, Update refreshes only what can change while the popup is
 * up: which buttons can be pressed, and whether an onboarding event ends the pause. The link to
 * the race is the pause pointer; ClosePause clears it, and from then on the resume, restart,
 * rewind and leave buttons do nothing.
 */
#include "menus/pause/PausePopup.h"

#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/LevelMeta.h"
#include "menus/topbar/TopBarScreens.h"
#include "level/manager/LevelManager.h"
#include "race/RaceServices.h"
#include "race/core/GameInput.h"
#include "race/core/GameMode.h"
#include "race/core/Rewind.h"
#include "race/core/hud/HUDTrackChallengeToast.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/MissionManager.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "userdata/sections/Career.h"
#include "userdata/Wallet.h"

namespace {

// Opens a popup by its type name, so the options button can show one without knowing its class.
// The caller gets the common base and has to cast for more.
class NamedPopup : public Popup<void> {
 public:
  static Popup<>* Open(const std::string& typeName) { return CreateNamed(typeName, {}, true); }
};

std::string Term(const char* term) { return LocalizationManager::GetTranslation(term); }

constexpr const char* kMenuTerm = "Menus/EventEndRaceMenu/Menu";

// The mission system's current career track: its challenges in slot order (a slot without one
// stays empty), and whether they are unlocked.
struct TrackChallengeRows {
  std::vector<const TrackChallenge*> challenges;
  bool unlocked = false;
};
// Without a mission manager or a current track the list stays empty, which makes Init hide the
// career rows. The pointers are borrowed from the track, which keeps ownership.
TrackChallengeRows CurrentCareerChallenges() {
  TrackChallengeRows out;
  if (!MissionManager::hasInstance()) return out;
  const MissionManager& missions = MissionManager::instance();
  out.unlocked = missions.areTrackChallengesUnlocked();
  // Null challenges are pushed too, because Init matches challenges to rows by index: dropping an
  // empty slot 1 would move the challenge of slot 2 up a row.
  if (const MissionManager::Track* track = missions.currentTrack())
    for (const auto& challenge : track->challenges) out.challenges.push_back(challenge.get());
  return out;
}

// The career's leave rule: a completed track in the current zone, another zone than the first, or
// not the application's first start-up.
bool CareerLeaveShown() {
  const auto& career = PlayerData().career;
  // A career that is not loaded counts as zone 1, so the decision then rests on the start-up test
  // alone.
  const int32_t zone = career.isLoaded ? career.data.currentZone() : 1;
  if (zone != 1) return true;
  if (career.isLoaded && career.data.GetZoneProgress(zone).completedTracks() > 0) return true;
  // The callback may be unset, which counts as not the first start-up. Leaving is hidden only when
  // all three tests fail: zone 1, no completed track there, and first() returning true.
  const auto& first = UIServices::Get().isFirstStartup;
  return !(first && first());
}

}  // namespace

// ---------------------------------------------------------------- opening and filling

std::vector<std::string> PausePopup::ChallengeRowLines() const {
  std::vector<std::string> lines;
  for (const HUDTrackChallengeToast* row : trackChallengeToasts) {
    // activeInHierarchy also covers the parent, so no row is listed while the whole challenge list
    // is hidden.
    if (!row || !row->trackChallenge || !row->gameObject().activeInHierarchy()) continue;
    using Status = HUDTrackChallengeToast::Status;
    const char* colour = row->status == Status::InTheGreen     ? "green"
                         : row->status == Status::NotCompleted ? "red"
                                                               : "neutral";
    // Saved shows as the progress bar taken away.
    const bool savedShown = row->isSaved && !(row->progressBar && row->progressBar->activeSelf());
    // A row counts as saved only once its bar is gone: with the id "abc" and the status InTheGreen
    // it reads "row abc saved green", but "row abc new green" while the bar is still active.
    // Without a progress bar, isSaved decides alone.
    lines.push_back("row " + row->trackChallenge->id + (savedShown ? " saved " : " new ") + colour);
  }
  return lines;
}

// Returns null when the popup could not be opened, so the caller has to check before using it.
PausePopup* PausePopup::OpenFor(GameMode* mode, RacePause& pause) {
  PausePopup* popup = Popup<PausePopup>::Open();
  if (!popup) return nullptr;
  // Held without ownership: the RacePause has to stay alive until ClosePause or OnDestroy clears
  // this pointer.
  popup->pause = &pause;
  popup->Init(mode, pause.levelId, pause.zoneTier);
  return popup;
}

void PausePopup::Init(GameMode* mode, const std::string& trackId, int32_t /*zoneTier*/) {
  gameMode = mode;
  gameInput = mode ? &mode->gameInput : nullptr;
  const bool rewindEnabled = mode && mode->isRewindEnabled();
  // An unset callback means that nobody asks for the button to be hidden, so the mode's own
  // setting decides.
  const auto& hideRewind = RaceServices::Get().wantToHideRewindButton;
  if (rewindButton) rewindButton->gameObject().SetActive(rewindEnabled && !(hideRewind && hideRewind()));
  // The number is read once, at opening; Update does not refresh it.
  if (rewindEnabled && rewindNumberText)
    rewindNumberText->SetText(std::to_string(PlayerData().wallet().rewindAmount()));

  if (title) {
    if (mode && mode->isDeveloperTestMode()) {
      title->SetText("Paused");
    } else {
      // A level with no cached meta, or one without a name, gets an empty title rather than its
      // id.
      const LevelManager::MetaRef meta = LevelManager::GetCachedLevelMeta(trackId);
      title->SetText(meta && meta->name ? *meta->name : std::string());
    }
  }
  // Hidden for all modes first; only the career and skill-school cases below turn it on again.
  if (challengeList) challengeList->SetActive(false);

  // A null mode becomes Unknown and lands in the default case. The other cases depend on this, as
  // they use mode without testing it.
  const GameModeType type = mode ? mode->gameModeType() : GameModeType::Unknown;
  auto setLeave = [this](const std::string& text) {
    if (menuLabel) menuLabel->SetText(text);
  };
  switch (type) {
    case GameModeType::Career: {
      setLeave(Term(kMenuTerm));
      if (mainMenuButton) mainMenuButton->SetActive(CareerLeaveShown());
      const TrackChallengeRows career = CurrentCareerChallenges();
      bool any = false;
      for (size_t i = 0; i < trackChallengeToasts.size(); ++i) {
        HUDTrackChallengeToast* row = trackChallengeToasts[i];
        if (!row) continue;
        // Rows and challenges are paired by index, and both bounds matter: with two challenges and
        // three rows the third row is hidden, and a fourth challenge would find no row.
        const bool has = i < career.challenges.size() && career.challenges[i];
        row->gameObject().SetActive(has);
        if (!has) continue;
        // Rows are filled even while the challenges are locked; the flag goes to the row, and the
        // heading below then tells the player how to unlock them.
        row->Init(career.challenges[i], career.unlocked);
        row->currentPlayerPosition = mode->localPlayerPosition();
        any = true;
      }
      // Without a single filled row the whole list goes, heading included, since the heading is a
      // child of the list.
      if (challengeList) challengeList->SetActive(any);
      if (challengesTitle)
        challengesTitle->SetText(career.unlocked ? Term("Popup/TrackChallengeInfoPopup/ChallengesTitle")
                                                 : "<color=#F1BF54>Challenges</color>\nPlace <color=white>#1</color> "
                                                   "to unlock");
      break;
    }
    case GameModeType::Drillyard: {
      setLeave(Term(kMenuTerm));
      // The skill school's challenges are the mode's own; rows beyond them are hidden.
      auto* skill = dynamic_cast<DrillyardMode*>(mode);
      // If the cast fails the count is 0. The test i < count then fails before skill is
      // dereferenced, the list is hidden and the heading is empty.
      const size_t count = skill ? skill->trackChallenges.size() : 0;
      if (challengeList) challengeList->SetActive(count > 0);
      for (size_t i = 0; i < trackChallengeToasts.size(); ++i) {
        HUDTrackChallengeToast* row = trackChallengeToasts[i];
        if (!row) continue;
        const bool has = i < count && skill->trackChallenges[i];
        row->gameObject().SetActive(has);
        if (has) row->InitSkillSchool(skill->trackChallenges[i].get(), true);
      }
      if (challengesTitle) challengesTitle->SetText(count ? Term("Popup/TrackChallengeInfoPopup/ChallengesTitle") : "");
      break;
    }
    case GameModeType::Event:
      // The same button either ends an event session or goes to the menu, so the mode is asked
      // which label applies.
      setLeave(Term(mode->pauseLeavesEventSession() ? "Popup/PausePopup/EndSession" : kMenuTerm));
      break;
    case GameModeType::Versus:
      setLeave(Term(mode->isFriendlyChallenge() ? "Popup/AlertPopup/GiveUp" : kMenuTerm));
      break;
    case GameModeType::DailyDash: {
      // No leave label is set here, so the menu text given in Build stays. Attempts without a
      // value show as an empty number, which keeps them apart from "0".
      const std::optional<int32_t> left = mode->dailyDashAttemptsLeft();
      if (restartNumberText) restartNumberText->SetText(left ? std::to_string(*left) : std::string());
      break;
    }
    default:
      // Also reached with a null mode, hence the test before the call.
      setLeave(mode && mode->isEditorTestMode() ? std::string("Level Editor") : Term(kMenuTerm));
      break;
  }
}

// ---------------------------------------------------------------- every frame

void PausePopup::Update() {
  Popup<PausePopup>::Update();
  if (!gameMode) return;
  // Asked again on each update because the answer can change while the popup is open; Init sets
  // neither button's pressable state.
  if (restartButton) restartButton->SetInteractable(gameMode->canRestart());
  if (rewindButton)
    rewindButton->SetInteractable(gameMode->rewind && gameMode->rewind->canOpen() && gameMode->hasRaceStarted());
  const auto& onboarding = RaceServices::Get().isAnyOnboardingEventActive;
  // Kept as the last step, after the mode and the buttons have been used, since dismissing the
  // pause can end this popup's work. A popup that has already let go of its pause skips it.
  if (onboarding && onboarding() && pause) pause->Dismiss();
}

// ---------------------------------------------------------------- buttons

void PausePopup::OnClickedResume() {
  // The pointer is null after ClosePause, so a click during the closing has no effect. The other
  // buttons that go to the race follow the same pattern.
  if (RacePause* p = pause) p->Resume();
}

void PausePopup::OnClickedRestart() {
  if (RacePause* p = pause) p->Restart();
}

void PausePopup::OnClickedRewind() {
  goToRewindAfterLeaving = true;
  if (RacePause* p = pause) p->Rewind();
}

void PausePopup::OnClickedOptions() {
  // Init runs only if the opened popup is a TopBarInitScreen; any other popup, or a failed
  // opening, is left as it is. The pause popup itself stays open.
  if (auto* popup = NamedPopup::Open("OptionsPopup"))
    if (auto* screen = dynamic_cast<TopBarInitScreen*>(popup)) screen->Init();
}

void PausePopup::OnClickedMainMenu() {
  if (RacePause* p = pause) p->Exit();
}

void PausePopup::ClosePause(bool immediate) {
  // Cleared before closing, so that the OnDestroy that follows does not report PopupGone to the
  // race for a closing requested through this method.
  pause = nullptr;
  if (immediate)
    CloseImmediate();
  else
    Close();
}

void PausePopup::OnDestroy() {
  // The pointer is still set only if the popup goes away without ClosePause, for example when its
  // object is destroyed from elsewhere. The race has to be told then, or it would keep a view that
  // no longer exists.
  if (RacePause* p = pause) p->PopupGone(*this);
  pause = nullptr;
  Popup<PausePopup>::OnDestroy();
}

// ---------------------------------------------------------------- the template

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
  engine::RectTransform* panel = L::Panel(root->transform(), {1400, 900});
  popup->title = widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {1300, 100}}),
      {.fontSize = 60, .bold = true});

  // The challenge rows.
  engine::RectTransform* list =
      widgets::Box(*panel, {.name = "ChallengeList", .position = {0, 110}, .size = {1200, 330}});
  popup->challengeList = &list->gameObject();
  popup->challengesTitle = widgets::Label(
      *widgets::Box(*list, {.name = "ChallengesTitle", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {1200, 60}}),
      {.fontSize = 36, .bold = true});
  // Rows are 70 high and placed 80 apart, at -100, -180 and -260 from the top of the list, which
  // leaves a gap of 10 between them. Raising kChallengeRows also needs a taller list.
  for (size_t i = 0; i < kChallengeRows; ++i) {
    engine::RectTransform* row = widgets::Box(*list, {.name = "ChallengeRow" + std::to_string(i + 1),
                                                      .anchor = {0.5f, 1},
                                                      .position = {0, -100 - 80.0f * i},
                                                      .size = {1100, 70}});
    row->gameObject().AddComponent<engine::Image>()->color = {0.1f, 0.14f, 0.26f, 0.9f};
    auto* toast = row->gameObject().AddComponent<HUDTrackChallengeToast>();
    toast->titleLabel = widgets::Label(*widgets::Box(*row, {.name = "Title", .position = {-120, 0}, .size = {820, 60}}),
                                       {.fontSize = 30});
    toast->progressText = widgets::Label(
        *widgets::Box(*row, {.name = "Progress", .anchor = {1, 0.5f}, .position = {-110, 0}, .size = {200, 60}}),
        {.fontSize = 30});
    // Rows start hidden so that one without a challenge never shows; Init turns on those it fills.
    row->gameObject().SetActive(false);
    popup->trackChallengeToasts[i] = toast;
  }
  list->gameObject().SetActive(false);

  // Resume, restart (with its number), rewind (with the player's rewinds), options and leave.
  const float width = 240, gap = 24;
  // Centres the five buttons: the span is 5 * 240 + 4 * 24 = 1296, so the first centre is at -648
  // + 120 = -528 and the next ones follow at steps of 264 up to 528. The panel is 1400 wide, so a
  // sixth button at this width would not fit.
  const float span = 5 * width + 4 * gap;
  float x = -span / 2 + width / 2;
  // Places a button at the current x and moves x on, so the order of the calls below is the order
  // on screen from left to right. A non-null label receives the button's text object, for texts
  // that change later.
  auto add = [&](const char* name, const std::string& text, void (PausePopup::*act)(), engine::Text** label) {
    engine::Button* button =
        L::Button(*panel, {.name = name, .anchor = {0.5f, 0}, .position = {x, 100}, .size = {width, 120}}, text, label);
    // The click holds a handle instead of a bare pointer, so a click that arrives after the popup
    // is gone finds null and does nothing.
    engine::Handle<PausePopup> self(popup);
    button->onClick.AddListener([self, act] {
      if (PausePopup* p = self.Get()) (p->*act)();
    });
    x += width + gap;
    return button;
  };
  popup->resumeButton = add("ResumeButton", Term("Popup/PausePopup/Resume"), &PausePopup::OnClickedResume, nullptr);
  popup->restartButton = add("RestartButton", Term("Popup/PausePopup/Restart"), &PausePopup::OnClickedRestart, nullptr);
  popup->restartNumberText = widgets::Label(
      *widgets::Box(popup->restartButton->transform(),
                    {.name = "RestartNumber", .anchor = {1, 1}, .position = {-24, -20}, .size = {60, 40}}),
      {.fontSize = 28, .bold = true});
  popup->rewindButton = add("RewindButton", Term("Popup/PausePopup/Rewind"), &PausePopup::OnClickedRewind, nullptr);
  popup->rewindNumberText = widgets::Label(
      *widgets::Box(popup->rewindButton->transform(),
                    {.name = "RewindNumber", .anchor = {1, 1}, .position = {-24, -20}, .size = {60, 40}}),
      {.fontSize = 28, .bold = true});
  popup->optionsButton = add("OptionsButton", Term("Popup/PausePopup/Options"), &PausePopup::OnClickedOptions, nullptr);
  // The only button whose label is kept, because Init rewrites it for the mode.
  engine::Button* leave = add("ExitButton", Term(kMenuTerm), &PausePopup::OnClickedMainMenu, &popup->menuLabel);
  if (popup->menuLabel) popup->menuLabel->gameObject().name = "MenuLabel";
  popup->mainMenuButton = &leave->gameObject();
  return root;
}

void PausePopup::Register() {
  engine::Resources::Register(std::string(UIResources::kPopups) + "PausePopup", &PausePopup::Build);
}
