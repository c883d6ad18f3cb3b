/*
 * Runs the screen from finish to exit. InitDailyDash on the template opens a copy, whose Fill
 * builds the view, queues the layers and picks the button set. The view's Update calls Tick each
 * frame; Tick drives the queue, and each layer's callback asks for the next until the bottom bar
 * appears. Watching and rewinding only make the view invisible and set away_, and Tick notices the
 * return. The exit and restart flags block a second choice until the next Fill.
 */
#include "menus/dailydash/DailyDashEndRaceMenu.h"

#include "menus/accounts/prompts/RateUsPopup.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "menus/endrace/DailyDashEndRaceLayers.h"
#include "menus/endrace/EndRaceLayers.h"
#include "menus/endrace/EndRaceMenu.h"
#include "menus/endrace/EndRaceView.h"
#include "progression/events/DailyDashManager.h"
#include "race/core/GameMode.h"
#include "race/core/Rewind.h"
#include "race/modes/DailyDashMode.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/DailyDash.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/Teams.h"

namespace {

const char* RestartText(DailyDashEndRaceMenu::RestartState s) {
  switch (s) {
    case DailyDashEndRaceMenu::RestartState::Shown:
      return "shown";
    case DailyDashEndRaceMenu::RestartState::Hidden:
      return "hidden";
    case DailyDashEndRaceMenu::RestartState::OutOfAttempts:
      return "OutOfAttempts";
    case DailyDashEndRaceMenu::RestartState::SeasonExpired:
      return "SeasonExpired";
  }
  // Reached only by a value outside the enum, since each state returns above.
  return "";
}

}  // namespace

DailyDashEndRaceMenu::RestartState DailyDashEndRaceMenu::RestartStateFor(bool canRace, int32_t remainingAttempts,
                                                                         bool isDayActive) {
  if (canRace) return RestartState::Shown;
  // Attempts left on a day still running: the dash itself went away, so no reason is given.
  if (remainingAttempts > 0 && isDayActive) return RestartState::Hidden;
  // Here either the attempts are used up or the day is over, and when both hold the attempts win:
  // 0 left on an ended day gives OutOfAttempts, 2 left on an ended day gives SeasonExpired.
  return remainingAttempts <= 0 ? RestartState::OutOfAttempts : RestartState::SeasonExpired;
}

// ---------------------------------------------------------------- factories

void DailyDashEndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<DailyDashEndRaceMenu>([] {
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(menuName);
    engine::AsRect(*go)->Stretch();
    // Drawn by its own view above the HUD; the menu itself holds the place in the stack.
    go->AddComponent<DailyDashEndRaceMenu>()->useAnimator = false;
    return go;
  });
}

DailyDashEndRaceScreen* DailyDashEndRaceMenu::Create() {
  // A menu already registered under this path is kept and used.
  if (!UIResources::Has(UIResources::MenuPath(menuName))) RegisterTemplate();
  DailyDashEndRaceMenu* menu = Menu<DailyDashEndRaceMenu>::Create();
  if (!menu) return nullptr;
  menu->gameObject().name = "DailyDashEndRaceMenu Template";
  // From here on InitDailyDash, Close and SetInteractable act on the copy instead of this object,
  // and instance() passes it over.
  menu->isTemplate_ = true;
  return menu;
}

DailyDashEndRaceMenu* DailyDashEndRaceMenu::instance() {
  // A copy without a frame root has no view built or has already torn it down, so it does not
  // count as open.
  for (DailyDashEndRaceMenu* menu : engine::FindObjectsOfType<DailyDashEndRaceMenu>(true))
    if (!menu->isTemplate_ && menu->frame_.root) return menu;
  return nullptr;
}

void DailyDashEndRaceMenu::Reset() {
  for (DailyDashEndRaceMenu* menu : engine::FindObjectsOfType<DailyDashEndRaceMenu>(true))
    engine::DestroyImmediate(menu->gameObject());
}

std::string DailyDashEndRaceMenu::StatusLine() {
  DailyDashEndRaceMenu* menu = instance();
  if (!menu) return "ddend closed";
  return fmt::format("ddend placement {} podium {} restart {}", menu->placement_, menu->hasPodium_ ? "yes" : "no",
                     RestartText(menu->restartState_));
}

// ---------------------------------------------------------------- life

void DailyDashEndRaceMenu::OnClose() { DestroyView(); }

// The view is a canvas of its own and has to be taken down separately from the menu object.
// DestroyView can run several times for one screen, through Close, OnClose and here, so it must
// cope with an already empty frame.
void DailyDashEndRaceMenu::OnDestroy() {
  DestroyView();
  Menu<DailyDashEndRaceMenu>::OnDestroy();
}

void DailyDashEndRaceMenu::Close() {
  // The template itself survives this and can open another copy for a later finish.
  if (isTemplate_) {
    if (DailyDashEndRaceMenu* copy = copy_.Get()) copy->Close();
    copy_.Reset();
    return;
  }
  DestroyView();
  Menu<DailyDashEndRaceMenu>::CloseImmediate();
}

void DailyDashEndRaceMenu::SetInteractable(bool value) {
  if (isTemplate_) {
    if (DailyDashEndRaceMenu* copy = copy_.Get()) copy->SetInteractable(value);
    return;
  }
  // While the player is away the invisible view must not take input. The wanted value is still
  // remembered below: true set during a rewind leaves the group off, and Unstash applies it on the
  // return. A value set before the view exists is used by BuildView in the same way.
  if (frame_.canvasGroup) frame_.canvasGroup->interactable = value && away_ == Away::None;
  pendingInteractable_ = value;
}

bool DailyDashEndRaceMenu::interactable() const {
  return frame_.canvasGroup ? frame_.canvasGroup->interactable : pendingInteractable_;
}

bool DailyDashEndRaceMenu::isBottomBarShown() const { return frame_.isShown(frame_.bottomBar); }
bool DailyDashEndRaceMenu::isTrackNameBarShown() const { return frame_.isShown(frame_.trackNameBar); }
// Stash hides the view through alpha and leaves its objects active, so having a root is not enough
// to count as shown.
bool DailyDashEndRaceMenu::isViewShown() const {
  return frame_.root && frame_.canvasGroup && frame_.canvasGroup->alpha > 0;
}

void DailyDashEndRaceMenu::BuildView() {
  DestroyView();
  frame_ = EndRaceView::BuildFrame("DailyDashEndRaceMenuView", pendingInteractable_);
  // This component is what makes Tick run.
  frame_.root->AddComponent<DailyDashEndRaceMenuView>()->menu = engine::Handle<DailyDashEndRaceMenu>(this);
  podiumLayer_ = EndRacePodiumLayer::Build(*frame_.layers);
  resultLayer_ = DailyDashEndRaceResultLayer::Build(*frame_.layers);
  trackName_ =
      widgets::Label(*widgets::Box(*frame_.trackNameBar, {.name = "TrackName", .size = {1200, 130}}), {.fontSize = 56});

  auto button = [this](engine::RectTransform& group, const char* name, float x, const char* term,
                       void (DailyDashEndRaceMenu::*onClick)()) {
    return EndRaceView::BarButton(group, name, x, term, [this, onClick] { (this->*onClick)(); });
  };
  // Both sets are built up front and Fill activates one of them. The restart button and the
  // NoAttempts panel share one spot in each set, and UpdateRestartUI shows at most one of the two.
  auto group = [&](const char* name, RestartUI& restart, bool won) {
    engine::RectTransform* set = widgets::Box(*frame_.bottomBar, {.name = name, .size = {1920, 170}});
    button(*set, "MenuButton", -660, "Menus/EndRaceMenu/Menu", &DailyDashEndRaceMenu::OnClickMenuButton);
    // The buttons of both sets are collected so that Fill can switch them together.
    rewindButtons_.push_back(
        button(*set, "RewindButton", -330, "Menu/EndRaceMenu/Rewind", &DailyDashEndRaceMenu::OnClickRewind));
    button(*set, "WatchButton", 0, "Menus/EndRaceMenu/Watch", &DailyDashEndRaceMenu::OnClickWatchButton);
    if (!won) button(*set, "StoreButton", 330, "Menus/EndRaceMenu/Store", &DailyDashEndRaceMenu::OnClickStore);
    engine::RectTransform* restartRoot =
        widgets::Box(*set, {.name = "RestartPart", .position = {660, 0}, .size = {300, 120}});
    restart.restartButtonRoot = &button(*restartRoot, "RestartButton", 0, "Menus/EndRaceMenu/Restart",
                                        &DailyDashEndRaceMenu::OnClickRestartButton)
                                     ->gameObject();
    engine::RectTransform* none = widgets::Box(*restartRoot, {.name = "NoAttempts", .size = {300, 120}});
    widgets::Panel(*none, EndRaceView::Tint({0.2f, 0.2f, 0.25f, 0.97f}));
    restart.noAttemptsRoot = &none->gameObject();
    restart.restartDisabledLabel =
        widgets::Label(*widgets::Box(*none, {.name = "Label", .size = {290, 110}}), {.fontSize = 28});
    return &set->gameObject();
  };
  // The list must be emptied before the two group calls, which append to it.
  rewindButtons_.clear();
  wonButtons_ = group("WonButtons", wonRestartUI_, true);
  lostButtons_ = group("LostButtons", lostRestartUI_, false);
}

void DailyDashEndRaceMenu::DestroyView() {
  // The queue lets go of its layers before the frame that holds them is destroyed. The raw
  // pointers are cleared next, because they point into that frame.
  queue_.Clear();
  frame_.Destroy();
  podiumLayer_ = nullptr;
  resultLayer_ = nullptr;
  trackName_ = nullptr;
  wonButtons_ = lostButtons_ = nullptr;
  rewindButtons_.clear();
  // currentRestartUI_ points at one of these members and not at a scene object, so it stays valid;
  // the null button root then makes UpdateRestartUI return early.
  wonRestartUI_ = lostRestartUI_ = RestartUI{};
  away_ = Away::None;
  // The rejection comes last, so a handler that runs at once finds the screen already reset.
  queue_.RejectFirst("The daily dash end-of-race screen closed");
}

// ---------------------------------------------------------------- set-up

Tessolt::Promise<> DailyDashEndRaceMenu::InitDailyDash(const DailyDashEndRace& race) {
  if (!isTemplate_) {
    Fill(race);
    // The wait has to be taken after Fill, because rebuilding the view goes through DestroyView,
    // which rejects the first-layer wait.
    return queue_.WaitForFirst();
  }
  // A finish after a rewound one: the screen it left behind goes first.
  if (DailyDashEndRaceMenu* old = copy_.Get()) old->Close();
  DailyDashEndRaceMenu* copy = Menu<DailyDashEndRaceMenu>::Create();
  if (!copy) return Tessolt::Promise<>::Reject(Tessolt::Value(std::string("No daily dash end-of-race screen")));
  Menu<DailyDashEndRaceMenu>::OpenImmediate(copy);
  copy->gameObject().SetActive(true);
  // The copy works out its day by itself, so an override set on the template has to be carried
  // over.
  copy->dayOverride = dayOverride;
  copy_ = engine::Handle<DailyDashEndRaceMenu>(copy);
  // The copy is not a template, so this call takes the branch at the top and goes no deeper.
  return copy->InitDailyDash(race);
}

void DailyDashEndRaceMenu::Fill(const DailyDashEndRace& race) {
  // Everything below uses the new view's widgets without null checks, so the view has to be built
  // first.
  BuildView();
  race_ = race;
  queue_.ClearShown();
  isExitingToMenu_ = isRestarting_ = false;
  placement_ = race.placement;
  auto& data = PlayerData();
  if (data.stats.isLoaded) data.stats.Save();

  GameMode* mode = race.mode;
  // Without level metadata the bar keeps its label without a track name.
  if (mode && mode->level && mode->level->levelData && mode->level->levelData->meta)
    trackName_->SetText(mode->level->levelData->meta->GetDisplayName());

  didPlayerWin_ = ZarnNet::Glimra::UserData::Career::DidWinByPlacement(race.placement);
  didPlayerGetFirstPlace_ = race.placement == 0;
  wonButtons_->SetActive(didPlayerWin_);
  lostButtons_->SetActive(!didPlayerWin_);
  // UpdateRestartUI writes to the current set, so the set must be chosen before that call.
  currentRestartUI_ = didPlayerWin_ ? &wonRestartUI_ : &lostRestartUI_;
  UpdateRestartUI();

  const bool rewind = mode && mode->isRewindEnabled();
  for (engine::Button* b : rewindButtons_) b->gameObject().SetActive(rewind);
  podiumLayer_->gameObject().SetActive(false);
  resultLayer_->gameObject().SetActive(false);

  // Placements count from 0. A placement of -1 or 3 skips the podium and goes straight to the
  // result.
  hasPodium_ = race.placement >= 0 && race.placement <= 2 && !QualityUtil::isLowEndDevice();
  if (hasPodium_) {
    podiumLayer_->Initialize(race.results, race.preloadedPodium, [this] { ShowNextLayer(); });
    // Push order is display order: the podium goes in before the result.
    queue_.Push(podiumLayer_);
  }
  resultLayer_->Initialize(race.results, race.placement, [this] { ShowNextLayer(); });
  queue_.Push(resultLayer_);
}

std::optional<ZarnothUtils::DateTime> DailyDashEndRaceMenu::day() const {
  if (dayOverride) return dayOverride;
  if (race_) {
    // The cast gives null for a missing mode or one of another kind, and the day is then unknown.
    if (auto* mode = dynamic_cast<DailyDashMode*>(race_->mode)) return mode->dailyDashDay.date;
  }
  return std::nullopt;
}

void DailyDashEndRaceMenu::UpdateRestartUI() {
  // Nothing to update before the view is built or after it is destroyed.
  if (!currentRestartUI_ || !currentRestartUI_->restartButtonRoot) return;
  const std::optional<ZarnothUtils::DateTime> date = day();
  const bool can = date && DailyDashManager::CanRace(*date);
  const auto* record = date ? PlayerData().dailyDash.data.GetDayProgress(*date) : nullptr;
  // A missing record counts as 0 attempts, which matters only when the day cannot be raced. With
  // no day at all the inputs are false, 0 and false, so the state is OutOfAttempts.
  const int32_t remaining = record ? record->remainingAttempts() : 0;
  const bool active = date && DailyDashManager::IsDateActive(*date);
  restartState_ = RestartStateFor(can, remaining, active);
  RestartUI& ui = *currentRestartUI_;
  // Hidden turns off both the button and the panel, leaving the spot empty.
  ui.restartButtonRoot->SetActive(restartState_ == RestartState::Shown);
  const bool reason = restartState_ == RestartState::OutOfAttempts || restartState_ == RestartState::SeasonExpired;
  ui.noAttemptsRoot->SetActive(reason);
  if (reason) {
    ui.restartDisabledLocalize = restartState_ == RestartState::OutOfAttempts ? outOfAttemptsTerm : seasonExpiredTerm;
    ui.restartDisabledLabel->SetText(LocalizationManager::GetTranslation(ui.restartDisabledLocalize));
  }
}

// ---------------------------------------------------------------- the queue

void DailyDashEndRaceMenu::ShowNextLayer() {
  // The root check stops a layer callback that arrives after the view is gone. With a podium, the
  // first call shows it, its callback shows the result, and the result's callback finds the queue
  // used up and brings in the bottom bar.
  if (!frame_.root || queue_.ShowNext()) return;
  frame_.bottomBar->gameObject().SetActive(true);
  EndRaceView::SlideIn(frame_.bottomBar, frame_.root);
  if (didPlayerGetFirstPlace_) RateUsPopup::OpenIfNeeded(rateUsPlacement);
}

void DailyDashEndRaceMenu::Tick() {
  // The track name bar and the first layer start together, from the callback the queue is given
  // here.
  queue_.Tick([this] {
    frame_.trackNameBar->gameObject().SetActive(true);
    EndRaceView::SlideIn(frame_.trackNameBar, frame_.root);
    ShowNextLayer();
  });
  // OnClickWatchButton stashed the menu stack, so being the current menu again is the sign that
  // watching has ended.
  if (away_ == Away::Watching && Menu<>::current() == this) {
    // The watched run is over and the stack came back.
    Unstash();
  } else if (away_ == Away::Rewinding) {
    GameMode* mode = race_ ? race_->mode : nullptr;
    // The comparison with the current mode comes before mode->rewind is read, so a mode that has
    // been replaced is not touched. Only the waiting ends then; the view stays invisible.
    if (!mode || GameMode::current() != mode || !mode->rewind) {
      away_ = Away::None;
    } else if (!mode->rewind->isShowing) {
      // Back from the rewind: at the finish again, or racing on from the moment restored.
      if (mode->gameCore && !mode->gameCore->allowPlayerInput) {
        Unstash();
      } else {
        // This destroys the view whose Update is running, so nothing that needs the frame may
        // follow it in Tick.
        Close();
      }
    }
  }
}

// ---------------------------------------------------------------- buttons

void DailyDashEndRaceMenu::OnClickRestartButton() {
  if (isExitingToMenu_ || isRestarting_ || !race_) return;
  // The attempts may have run out since the part was shown.
  const std::optional<ZarnothUtils::DateTime> date = day();
  if (!date || !DailyDashManager::CanRace(*date)) {
    // The button gives way to the reason, and since isRestarting_ is not yet set the other buttons
    // keep working.
    UpdateRestartUI();
    return;
  }
  GameMode* mode = race_->mode;
  if (!mode) return;
  // Set before any of the work below, so a second click or the menu button does nothing while the
  // equipment update is pending.
  isRestarting_ = true;
  auto& teams = PlayerData().teams;
  if (PlayerData().IsUserInATeam() && teams.isLoaded)
    teams.data.UploadAndRefreshProgress(engine::Handle<engine::Component>(this), [](bool) {});
  // The race's own restart, when given, takes the place of the mode's.
  if (race_->restart)
    race_->restart();
  else
    mode->Restart();
  engine::Handle<engine::Component> self(this);
  // Finally closes the screen whether the update succeeds or fails. The handle covers a screen
  // destroyed in the meantime.
  mode->UpdateCurrentPlayerEquipment(self).Finally([self] {
    if (auto* menu = static_cast<DailyDashEndRaceMenu*>(self.Get())) menu->Close();
  });
}

void DailyDashEndRaceMenu::OnClickMenuButton() {
  if (isExitingToMenu_ || isRestarting_ || !race_) return;
  isExitingToMenu_ = true;
  GameMode* mode = race_->mode;
  const std::function<void()> exit = race_->exitToMenu;
  // The exit may run after this screen is gone, so the lambda holds its own copies and not this.
  // It compares the mode with the current one before using it, and a mode that is no longer
  // current is left alone.
  auto leave = [mode, exit] {
    if (!mode || GameMode::current() != mode) return;
    if (exit)
      exit();
    else
      mode->ExitToMenu();
  };
  EndRaceView::AfterInterstitial("dailydash", leave);
}

void DailyDashEndRaceMenu::OnClickWatchButton() {
  if (isExitingToMenu_ || isRestarting_ || !race_ || !race_->watch) return;
  Stash();
  // The state is set and the stack stashed within this one call, so by the next Tick this is no
  // longer the current menu and the wait does not end at once.
  away_ = Away::Watching;
  Menu<>::Stash();
  race_->watch();
}

void DailyDashEndRaceMenu::OnClickRewind() {
  if (isExitingToMenu_ || isRestarting_ || !race_) return;
  GameMode* mode = GameMode::current();
  // Rewinding works on the live race, so the finished mode must still be the current one, not be
  // exiting, and have a rewind that can open.
  if (!mode || mode != race_->mode || mode->isExiting || !mode->rewind || !mode->rewind->canOpen()) return;
  // The stack stays: the rewind comes back here or races on, and then this screen closes.
  Stash();
  away_ = Away::Rewinding;
  mode->isWatchingReplay = false;
  mode->rewind->Open();
}

void DailyDashEndRaceMenu::OnClickToBattlepassMenu() {
  if (isExitingToMenu_) return;
  EndRaceView::ShowDisabled("Battlepass");
}

void DailyDashEndRaceMenu::OnClickStore() {
  if (isExitingToMenu_) return;
  EndRaceView::ShowDisabled("Store");
}

void DailyDashEndRaceMenu::OnClickGarage() {
  if (isExitingToMenu_) return;
  EndRaceView::ShowDisabled("Garage");
}

// The view stays active while away so that it keeps stepping; it is only made invisible.
void DailyDashEndRaceMenu::Stash() {
  if (!frame_.canvasGroup) return;
  frame_.canvasGroup->alpha = 0;
  // pendingInteractable_ is left alone here, because Unstash restores from it.
  frame_.canvasGroup->interactable = false;
  frame_.canvasGroup->blocksRaycasts = false;
}

void DailyDashEndRaceMenu::Unstash() {
  away_ = Away::None;
  if (!frame_.canvasGroup) return;
  frame_.canvasGroup->alpha = 1;
  frame_.canvasGroup->interactable = pendingInteractable_;
  frame_.canvasGroup->blocksRaycasts = true;
  // Attempts or the day may have run out while the player was away, so the restart part is worked
  // out again.
  UpdateRestartUI();
}

void DailyDashEndRaceMenuView::Update() {
  // The view does not sit under the menu object, so once the handle is empty it has to remove
  // itself.
  if (DailyDashEndRaceMenu* m = menu.Get())
    m->Tick();
  else
    engine::Destroy(gameObject());
}
