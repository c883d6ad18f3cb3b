/*
 * Turns a finished race into a sequence of screen steps. InitCareer or InitGeneralPlayMode
 * rebuilds the view, fills it from the race and pushes layers on a queue; each layer's
 * continuation calls ShowNextLayer, which shows the next one or, with none left, slides in the
 * bottom bar. The view steps the menu every frame through Tick, which lets the queue advance and
 * reads the arcade key. The buttons share two flags, isExitingToMenu_ and isRestarting_, that make
 * later clicks do nothing until ResetScreen clears them. shown_ tells a stashed view, kept for a
 * return from a replay or rewind, from a closed one, whose widgets are gone.
 */
#include "menus/endrace/EndRaceMenu.h"

#include "menus/accounts/prompts/RateUsPopup.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Assert.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModChestInstance.h"
#include "garage/mods/ModItemManager.h"
#include "garage/GarageCatalogues.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "menus/endrace/EndRaceLayers.h"
#include "menus/endrace/EndRaceView.h"
#include "race/core/GameMode.h"
#include "race/core/Rewind.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Stats.h"

// ---------------------------------------------------------------- factories

void EndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EndRaceMenu>([] {
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(menuName);
    engine::AsRect(*go)->Stretch();
    // Drawn by its own view above the HUD; the menu itself holds the place in the stack.
    go->AddComponent<EndRaceMenu>()->useAnimator = false;
    return go;
  });
}

// A live screen that is already current is returned untouched, a live one that is not current is
// opened again, and a new one is created only when none is live. The template has to be registered
// before Create can make the menu from it.
EndRaceMenu& EndRaceMenu::Open() {
  if (!UIResources::Has(UIResources::MenuPath(menuName))) RegisterTemplate();
  EndRaceMenu* menu = instance();
  if (menu && Menu<>::current() == menu) return *menu;
  if (!menu) menu = Menu<EndRaceMenu>::Create();
  GLIMRA_ASSERT(menu, "the end-of-race screen's template makes the screen");
  Menu<EndRaceMenu>::Open(menu);
  menu->SetLive(true);
  return *menu;
}

// Null also when the live end-of-race screen is of another class, since the cast then fails.
EndRaceMenu* EndRaceMenu::instance() { return dynamic_cast<EndRaceMenu*>(EndRaceScreen::live()); }

void EndRaceMenu::Reset() {
  for (EndRaceMenu* menu : engine::FindObjectsOfType<EndRaceMenu>(true)) engine::DestroyImmediate(menu->gameObject());
}

EndRaceScreen* EndRaceMenu::OpenScreen() { return &Open(); }

// Makes the menu without opening it or marking it live, so instance() does not find it through
// this call. Returns null when the creation fails.
EndRaceScreen* EndRaceMenu::CreateTemplate() {
  if (!UIResources::Has(UIResources::MenuPath(menuName))) RegisterTemplate();
  EndRaceMenu* menu = Menu<EndRaceMenu>::Create();
  if (menu) menu->gameObject().name = "EndRaceMenu Template";
  return menu;
}

// Makes a further screen from the registered template and reads no state of the one it is called
// on. The copy becomes the live screen, and the Init call that follows has to be made on it.
EndRaceScreen* EndRaceMenu::OpenCopy() {
  EndRaceMenu* copy = Menu<EndRaceMenu>::Create();
  if (!copy) return nullptr;
  Menu<EndRaceMenu>::OpenImmediate(copy);
  copy->gameObject().SetActive(true);
  copy->SetLive(true);
  return copy;
}

// A stashed screen still reports, as only Closed gives the short answer. A general screen before
// its first layer prints "endrace general place -1 won 0 shown - bar 0".
std::vector<std::string> EndRaceMenu::StatusLines() {
  EndRaceMenu* menu = instance();
  if (!menu || menu->shown_ == Shown::Closed) return {"endrace closed"};
  std::string shown;
  for (const std::string& name : menu->queue_.shownLayers()) shown += (shown.empty() ? "" : ",") + name;
  std::vector<std::string> lines = {fmt::format(
      "endrace {} place {} won {} shown {} bar {}", menu->kind_ == Kind::Career ? "career" : "general",
      menu->placement_, menu->didPlayerWin_ ? 1 : 0, shown.empty() ? "-" : shown, menu->isBottomBarShown() ? 1 : 0)};
  if (EndRaceRewardsLayer* rewards = menu->rewardLayer_; rewards && rewards->hasLoaded && !rewards->isClosing)
    lines.push_back(rewards->StatusLine());
  return lines;
}

// ---------------------------------------------------------------- life

void EndRaceMenu::Awake() { Menu<EndRaceMenu>::Awake(); }

// shown_ is set before DestroyView because DestroyView keeps a Stashed state; in the other order a
// screen closed while stashed would go on counting as stashed.
void EndRaceMenu::OnClose() {
  shown_ = Shown::Closed;
  DestroyView();
  SetLive(false);
}

void EndRaceMenu::OnDestroy() {
  DestroyView();
  SetLive(false);
  Menu<EndRaceMenu>::OnDestroy();
}

void EndRaceMenu::Close() {
  shown_ = Shown::Closed;
  DestroyView();
  Menu<EndRaceMenu>::Close();
}

// The view is a canvas of its own and does not follow the menu object, so it is switched here too.
// Activating a stashed menu leaves its view hidden; Unstash brings that back.
void EndRaceMenu::SetActive(bool active) {
  gameObject().SetActive(active);
  if (frame_.root) frame_.root->SetActive(active && shown_ == Shown::Open);
}

// The value is kept beside the canvas group so that a call made before the view exists is not
// lost: BuildView hands it to the new frame, and a rebuilt view starts with the last value set.
void EndRaceMenu::SetInteractable(bool value) {
  if (frame_.canvasGroup) frame_.canvasGroup->interactable = value;
  pendingInteractable_ = value;
}

bool EndRaceMenu::interactable() const {
  return frame_.canvasGroup ? frame_.canvasGroup->interactable : pendingInteractable_;
}

// Replaces any earlier view. The layer, label and button pointers set here point into the new
// frame, so they are good only until the next DestroyView.
void EndRaceMenu::BuildView() {
  DestroyView();
  frame_ = EndRaceView::BuildFrame("EndRaceMenuView", pendingInteractable_);
  // The view holds a handle, not a plain pointer, because it can outlive the menu; Update checks
  // it each frame.
  frame_.root->AddComponent<EndRaceMenuView>()->menu = engine::Handle<EndRaceMenu>(this);
  engine::Transform& layers = *frame_.layers;
  podiumLayer_ = EndRacePodiumLayer::Build(layers);
  resultLayer_ = EndRaceResultLayer::Build(layers);
  rewardLayer_ = EndRaceRewardsLayer::Build(layers);
  levelUpLayer_ = EndRaceLevelUpLayer::Build(layers);
  table_ =
      widgets::Label(*widgets::Box(resultLayer_->transform(),
                                   {.name = "Table", .anchor = {0.5f, 0}, .position = {0, 260}, .size = {1600, 200}}),
                     {.fontSize = 28});

  trackNumber_ = widgets::Label(
      *widgets::Box(*frame_.trackNameBar,
                    {.name = "TrackNumber", .anchor = {0, 0.5f}, .position = {200, 0}, .size = {300, 130}}),
      {.fontSize = 56});
  trackName_ = widgets::Label(
      *widgets::Box(*frame_.trackNameBar, {.name = "TrackName", .position = {100, 0}, .size = {1200, 130}}),
      {.fontSize = 56});

  engine::RectTransform* won = widgets::Box(*frame_.bottomBar, {.name = "WonButtons", .size = {1920, 170}});
  engine::RectTransform* lost = widgets::Box(*frame_.bottomBar, {.name = "LostButtons", .size = {1920, 170}});
  wonButtons_ = &won->gameObject();
  lostButtons_ = &lost->gameObject();
  // Takes a member function so that each button below is one line. The five buttons of a group
  // stand 330 apart, from -660 to 660 around the bar's middle.
  auto button = [this](engine::RectTransform& group, const char* name, float x, const char* term,
                       void (EndRaceMenu::*onClick)()) {
    return EndRaceView::BarButton(group, name, x, term, [this, onClick] { (this->*onClick)(); });
  };
  // The won group leads with the next track, the lost one with the restart; both end with the menu.
  button(*won, "MenuButton", -660, "Menus/EndRaceMenu/Menu", &EndRaceMenu::OnClickMenuButton);
  rewindButtonWon_ = button(*won, "RewindButton", -330, "Menu/EndRaceMenu/Rewind", &EndRaceMenu::OnClickRewind);
  button(*won, "WatchButton", 0, "Menus/EndRaceMenu/Watch", &EndRaceMenu::OnClickWatchButton);
  button(*won, "RestartButton", 330, "Menus/EndRaceMenu/Restart", &EndRaceMenu::OnClickRestartButton);
  button(*won, "NextTrackButton", 660, "Menus/EndRaceMenu/NextTrack", &EndRaceMenu::OnClickNextTrackButton);
  button(*lost, "MenuButton", -660, "Menus/EndRaceMenu/Menu", &EndRaceMenu::OnClickMenuButton);
  rewindButtonLost_ = button(*lost, "RewindButton", -330, "Menu/EndRaceMenu/Rewind", &EndRaceMenu::OnClickRewind);
  button(*lost, "GarageButton", 0, "Menus/EndRaceMenu/Garage", &EndRaceMenu::OnClickGarage);
  button(*lost, "StoreButton", 330, "Menus/EndRaceMenu/Store", &EndRaceMenu::OnClickStore);
  button(*lost, "RestartButton", 660, "Menus/EndRaceMenu/Restart", &EndRaceMenu::OnClickRestartButton);
}

// The queue is emptied before the frame goes, since it holds pointers to the layers inside that
// frame. It may be called with no view built, as BuildView does the first time.
void EndRaceMenu::DestroyView() {
  queue_.Clear();
  frame_.Destroy();
  podiumLayer_ = nullptr;
  resultLayer_ = nullptr;
  rewardLayer_ = nullptr;
  levelUpLayer_ = nullptr;
  if (shown_ != Shown::Stashed) shown_ = Shown::Closed;
}

// Has to run before an Init method fills in the race: it makes the widgets they write to and
// clears the win flags they set. onContinue is left as it was, so a caller may set it beforehand.
void EndRaceMenu::ResetScreen() {
  BuildView();
  shown_ = Shown::Open;
  queue_.ClearShown();
  isExitingToMenu_ = isRestarting_ = doublingGranted_ = false;
  didPlayerWin_ = didPlayerGetFirstPlace_ = false;
  for (EndRaceMenuLayer* layer :
       std::initializer_list<EndRaceMenuLayer*>{podiumLayer_, resultLayer_, rewardLayer_, levelUpLayer_})
    layer->gameObject().SetActive(false);
}

// ---------------------------------------------------------------- set-up

Tessolt::Promise<> EndRaceMenu::InitCareer(const CareerEndRace& race) {
  SetLive(true);
  kind_ = Kind::Career;
  career_ = race;
  ResetScreen();
  placement_ = race.placement;
  gameMode_ = race.mode;
  results_ = race.results;
  trackReward_ = race.trackReward;
  xpProgress_ = race.xpProgress;
  auto& data = PlayerData();
  if (data.stats.isLoaded) data.stats.Save();

  // A first place brings the victory chest a key while it cannot open yet.
  if (race.placement == 0 && race.areModsUnlocked && GarageObjects::Get().catalogues) {
    // The key goes to the chest at once, while the matching victory point is added only to the
    // screen's copy of the reward; race.trackReward stays as passed. From here on trackReward_ is
    // the one to read.
    std::shared_ptr<ModChestInstance> chest = ModItems().GetVictoryChest();
    if (chest && ModChestRules::isVictoryChestEnabled(chest) && !ModChestRules::canBeOpened(chest)) {
      trackReward_.victoryPoints += 1;
      ModChestRules::GainChestKey(chest, 1);
    }
  }

  trackNumber_->gameObject().SetActive(true);
  trackNumber_->SetText(std::to_string(race.zoneTrackNumber));
  if (gameMode_ && gameMode_->level && gameMode_->level->levelData && gameMode_->level->levelData->meta)
    trackName_->SetText(gameMode_->level->levelData->meta->GetDisplayName());

  // Placements count from 0: 0 is first place, and 0 to 2 are the places that get the podium layer
  // below.
  didPlayerWin_ = ZarnNet::Glimra::UserData::Career::DidWinByPlacement(race.placement);
  didPlayerGetFirstPlace_ = race.placement == 0;
  if (didPlayerWin_) RateUsPopup::IncrementRacesWonThisSession();
  wonButtons_->SetActive(didPlayerWin_);
  lostButtons_->SetActive(!didPlayerWin_);
  // Rewind is offered only from fourth place down: placement 3 in a mode with rewind enabled and
  // not hidden gives true, placement 2 gives false. Only the button of the visible group is
  // updated.
  const bool rewind = gameMode_ && gameMode_->isRewindEnabled() && !race.hideRewindButton && race.placement > 2;
  (didPlayerWin_ ? rewindButtonWon_ : rewindButtonLost_)->SetInteractable(rewind);

  if (race.placement <= 2 && !QualityUtil::isLowEndDevice()) {
    podiumLayer_->Initialize(race.results, race.preloadedPodium, [this] { ShowNextLayer(); });
    Queue(podiumLayer_);
  }
  resultLayer_->Initialize(race.results, race.placement, [this] { ShowNextLayer(); });
  Queue(resultLayer_);
  // Completed challenges bring up the rewards layer even when the track reward is empty. A
  // level-up is not queued yet in this case, because doubling may still change the experience;
  // QueueLevelUpAndContinue decides it when the rewards close.
  if (!trackReward_.isEmpty() || !race.challengesCompleted.empty()) {
    rewardLayer_->grantDoubling = [this] { GrantDoubling(); };
    rewardLayer_->Initialize(race, didPlayerWin_, trackReward_,
                             [this](bool doubled) { QueueLevelUpAndContinue(doubled); });
    Queue(rewardLayer_);
  } else if (xpProgress_ && xpProgress_->didLevelUp()) {
    levelUpLayer_->Initialize(*xpProgress_, [this] { ShowNextLayer(); });
    Queue(levelUpLayer_);
  } else {
    // With neither rewards nor a level-up the result is the last layer, so its continuation takes
    // the chance to show the incomplete challenges before the bar comes in. It is assigned after
    // Initialize to replace the continuation passed there.
    resultLayer_->onContinue = [this] {
      if (career_ && resultLayer_) resultLayer_->ShowIncompleteChallenges(*career_);
      ShowNextLayer();
    };
  }
  return FirstLayerShown();
}

// Shows only the result layer, with no placement (-1) and no rewards. Clearing career_ makes
// GrantDoubling do nothing and the watch button return early. The won group is shown although
// didPlayerWin_ stays false, so the arcade key restarts here.
Tessolt::Promise<> EndRaceMenu::InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result) {
  SetLive(true);
  kind_ = Kind::General;
  career_.reset();
  ResetScreen();
  gameMode_ = mode;
  results_ = result;
  placement_ = -1;
  trackReward_ = Reward();
  xpProgress_.reset();
  trackNumber_->gameObject().SetActive(false);
  if (mode && mode->level && mode->level->levelData && mode->level->levelData->meta)
    trackName_->SetText(mode->level->levelData->meta->GetDisplayName());
  wonButtons_->SetActive(true);
  lostButtons_->SetActive(false);
  rewindButtonWon_->SetInteractable(mode && mode->isRewindEnabled());
  resultLayer_->Initialize(result, -1, [this] { ShowNextLayer(); });
  Queue(resultLayer_);
  return FirstLayerShown();
}

Tessolt::Promise<> EndRaceMenu::FirstLayerShown() { return queue_.WaitForFirst(); }

void EndRaceMenu::Show(std::string table) {
  if (table_) table_->SetText(table);
}

// ---------------------------------------------------------------- the queue

void EndRaceMenu::ShowNextLayer() {
  // ShowNext returns true when it has put up another layer. The root check lets a continuation
  // that arrives after the view was destroyed end here instead of touching the bar.
  if (!frame_.root || queue_.ShowNext()) return;
  frame_.bottomBar->gameObject().SetActive(true);
  EndRaceView::SlideIn(frame_.bottomBar, frame_.root);
  engine::Log::Debug("End-of-race screen: shown");
  if (kind_ == Kind::Career && didPlayerGetFirstPlace_) RateUsPopup::OpenIfNeeded("career_end_race_menu");
}

void EndRaceMenu::Tick() {
  // The queue calls this back when the first layer may appear: the name bar comes in and
  // ShowNextLayer puts that layer up.
  queue_.Tick([this] {
    frame_.trackNameBar->gameObject().SetActive(true);
    EndRaceView::SlideIn(frame_.trackNameBar, frame_.root);
    ShowNextLayer();
  });
  // The arcade key: the won race's next track, else the restart, once the bar is up.
  if (queue_.idle() && isBottomBarShown() && interactable() && EndRaceInput::ArcadeThrottleDown()) {
    if (didPlayerWin_)
      OnClickNextTrackButton();
    else
      OnClickRestartButton();
  }
}

// The doubling's experience must be merged before the level-up test, as it can be what tips the
// player into a new level. The level-up layer is queued before ShowNextLayer, or the bottom bar
// would come in its place.
void EndRaceMenu::QueueLevelUpAndContinue(bool doubleRewards) {
  if (doubleRewards && !doublingGranted_) GrantDoubling();
  if (doubleRewards && doubledXp_) {
    if (!xpProgress_) {
      xpProgress_ = doubledXp_;
    } else {
      // The doubling was earned after the race, so its end state replaces the old one while the
      // gains add up: a race that gained 1 level to reach 5 and a doubling that gained 1 to reach
      // 6 give levelAfter 6 and levelsGained 2.
      xpProgress_->levelAfter = doubledXp_->levelAfter;
      xpProgress_->levelXpAfter = doubledXp_->levelXpAfter;
      xpProgress_->levelsGained += doubledXp_->levelsGained;
      xpProgress_->xpGained += doubledXp_->xpGained;
    }
    // Cleared once merged, so a second continuation cannot add the same gains again.
    doubledXp_.reset();
  }
  if (!xpProgress_) {
    ShowNextLayer();
    return;
  }
  if (xpProgress_->didLevelUp()) {
    levelUpLayer_->Initialize(*xpProgress_, [this] { ShowNextLayer(); });
    Queue(levelUpLayer_);
  }
  ShowNextLayer();
}

// A challenge counts only if the track lists it and its id is among the completed ones. With 100
// soft for the track, a completed challenge worth 50 and an open one worth 30, the total is 150.
Reward EndRaceMenu::GetTotalReward() const {
  Reward total = Reward() + trackReward_;
  if (!career_) return total;
  for (const EndRaceChallenge& challenge : career_->trackChallenges)
    if (std::find(career_->challengesCompleted.begin(), career_->challengesCompleted.end(), challenge.id) !=
            career_->challengesCompleted.end() &&
        !challenge.reward.isEmpty())
      total = total + challenge.reward;
  return total;
}

void EndRaceMenu::GrantDoubling() {
  if (doublingGranted_ || !career_) return;
  // Set before the wallet is touched, so a repeated call, such as the one from
  // QueueLevelUpAndContinue, pays nothing more. A screen without a career race returns above and
  // leaves the flag unset.
  doublingGranted_ = true;
  Reward doubled = GetTotalReward();
  // Only the currencies are paid twice.
  doubled.itemRewards.clear();
  // This also drops the point that InitCareer added for the chest key, so the key is not doubled.
  doubled.victoryPoints = 0;
  // Zone 2, track 5 gives "career_double_reward_zone2_track5".
  const std::string source = fmt::format(doubleRewardSource, career_->zoneNumber, career_->zoneTrackNumber);
  Wallet& wallet = PlayerData().wallet();
  const Wallet::EarnRewardResult earned = wallet.EarnReward(&doubled, source, false, "");
  if (earned.needToSave) Wallet::SaveNow();
  if (earned.xpProgress.levelsGained > 0 || earned.xpProgress.xpGained > 0) doubledXp_ = earned.xpProgress;
  engine::Log::Debug(fmt::format("End-of-race screen: doubled soft {} xp {} ({})", doubled.soft, doubled.xp, source));
}

// ---------------------------------------------------------------- bars and buttons

bool EndRaceMenu::isBottomBarShown() const { return frame_.isShown(frame_.bottomBar); }
bool EndRaceMenu::isTrackNameBarShown() const { return frame_.isShown(frame_.trackNameBar); }
bool EndRaceMenu::isWonGroupActive() const { return wonButtons_ && wonButtons_->activeSelf(); }
bool EndRaceMenu::isRewindInteractable() const {
  const engine::Button* b = isWonGroupActive() ? rewindButtonWon_ : rewindButtonLost_;
  return b && b->interactable();
}

void EndRaceMenu::OnClickRestartButton() {
  if (blocked()) return;
  // Tested before the flag is set: without a mode nothing would ever close the screen, and the
  // flag would leave the buttons blocked.
  if (!gameMode_) return;
  // Every other button waits until the screen has closed.
  isRestarting_ = true;
  engine::Log::Debug("End-of-race screen: restart");
  GameMode* mode = gameMode_;
  mode->Restart();
  // The equipment update may finish after the menu is destroyed, so the callback goes through a
  // handle. Finally runs on failure as well, which closes the screen either way.
  engine::Handle<engine::Component> self(this);
  mode->UpdateCurrentPlayerEquipment(self).Finally([self] {
    if (auto* menu = static_cast<EndRaceMenu*>(self.Get())) {
      menu->DestroyView();
      menu->CloseImmediate();
    }
  });
}

void EndRaceMenu::OnClickNextTrackButton() {
  if (blocked()) return;
  isExitingToMenu_ = true;
  LeaveToMenus();
}

void EndRaceMenu::OnClickMenuButton() {
  if (blocked()) return;
  isExitingToMenu_ = true;
  LeaveToMenus();
}

// A set onContinue takes over completely: neither the interstitial nor the mode's exit runs.
void EndRaceMenu::LeaveToMenus() {
  engine::Log::Debug("End-of-race screen: leaving to the menus");
  if (onContinue) {
    onContinue();
    return;
  }
  GameMode* mode = gameMode_;
  const auto exitToCareer = career_ ? career_->exitToCareerMenu : std::function<bool()>();
  // Captures copies and not the menu, which may be gone when the interstitial ends. The mode is
  // compared with the current one before it is used, so a race that has been replaced meanwhile is
  // not exited. The career menu is chosen only if exitToCareerMenu is set and returns true.
  auto leave = [mode, exitToCareer] {
    if (!mode || GameMode::current() != mode) return;
    if (exitToCareer && exitToCareer())
      mode->ExitToCareerMenu();
    else
      mode->ExitToMenu();
  };
  EndRaceView::AfterInterstitial("career", leave);
}

// Does nothing in a general race or when the career race came without a replay callback. The view
// is stashed, not closed, so that Unstash can bring the same result back.
void EndRaceMenu::OnClickWatchButton() {
  if (blocked()) return;
  if (!career_ || !career_->restartFromReplay) return;
  Stash();
  career_->restartFromReplay();
}

// All conditions are tested before Stash, since a rewind that could not open would leave the
// screen hidden. beforeRewind runs once the view is hidden and before the rewind opens, and
// openedFromEndRaceMenu is set ahead of Open so that it already holds during that call.
void EndRaceMenu::OnClickRewind() {
  GameMode* mode = GameMode::current();
  if (!mode || mode != gameMode_ || mode->isExiting || !mode->rewind || !mode->rewind->canOpen()) return;
  Stash();
  mode->isWatchingReplay = false;
  if (beforeRewind) beforeRewind();
  mode->rewind->openedFromEndRaceMenu = true;
  mode->rewind->Open();
}

void EndRaceMenu::OnClickToBattlepassMenu() {
  if (blocked()) return;
  EndRaceView::ShowDisabled("Battlepass");
}

void EndRaceMenu::OnClickStore() {
  if (blocked()) return;
  EndRaceView::ShowDisabled("Store");
}

void EndRaceMenu::OnClickGarage() {
  if (blocked()) return;
  EndRaceView::ShowDisabled("Garage");
}

// Hides the view but keeps its layers, queue and texts. Acts only on an open screen, so a second
// call, or one on a closed screen, changes nothing.
void EndRaceMenu::Stash() {
  if (shown_ != Shown::Open) return;
  shown_ = Shown::Stashed;
  if (frame_.root) frame_.root->SetActive(false);
}

void EndRaceMenu::Unstash() {
  if (shown_ != Shown::Stashed) return;
  engine::Log::Debug("End-of-race screen: back from the rewind");
  shown_ = Shown::Open;
  if (frame_.root) frame_.root->SetActive(true);
}

// The view removes itself once its menu no longer exists; otherwise the canvas would stay above
// the HUD.
void EndRaceMenuView::Update() {
  if (EndRaceMenu* m = menu.Get())
    m->Tick();
  else
    engine::Destroy(gameObject());
}
