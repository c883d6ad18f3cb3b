#include "menus/dailydash/DailyDashEndRaceMenu.h"

#include "menus/profile/RateUsPopup.h"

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
#include "race/RaceServices.h"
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

constexpr float kBarHidden = -400;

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
  return "";
}

}  // namespace

DailyDashEndRaceMenu::RestartState DailyDashEndRaceMenu::RestartStateFor(bool canRace, int32_t remainingAttempts,
                                                                         bool isDayActive) {
  if (canRace) return RestartState::Shown;
  // Attempts left on a day still running: the dash itself went away, so no reason is given.
  if (remainingAttempts > 0 && isDayActive) return RestartState::Hidden;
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
  if (!UIResources::Has(UIResources::MenuPath(menuName))) RegisterTemplate();
  DailyDashEndRaceMenu* menu = Menu<DailyDashEndRaceMenu>::Create();
  if (!menu) return nullptr;
  menu->gameObject().name = "DailyDashEndRaceMenu Template";
  menu->isTemplate_ = true;
  return menu;
}

DailyDashEndRaceMenu* DailyDashEndRaceMenu::instance() {
  for (DailyDashEndRaceMenu* menu : engine::FindObjectsOfType<DailyDashEndRaceMenu>(true))
    if (!menu->isTemplate_ && menu->view_) return menu;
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

void DailyDashEndRaceMenu::OnDestroy() {
  DestroyView();
  Menu<DailyDashEndRaceMenu>::OnDestroy();
}

void DailyDashEndRaceMenu::Close() {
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
  if (canvasGroup_) canvasGroup_->interactable = value && away_ == Away::None;
  pendingInteractable_ = value;
}

bool DailyDashEndRaceMenu::interactable() const {
  return canvasGroup_ ? canvasGroup_->interactable : pendingInteractable_;
}

bool DailyDashEndRaceMenu::isBottomBarShown() const {
  return bottomBar_ && bottomBar_->gameObject().activeInHierarchy();
}
bool DailyDashEndRaceMenu::isTrackNameBarShown() const {
  return trackNameBar_ && trackNameBar_->gameObject().activeInHierarchy();
}
bool DailyDashEndRaceMenu::isViewShown() const { return view_ && canvasGroup_ && canvasGroup_->alpha > 0; }

void DailyDashEndRaceMenu::BuildView() {
  DestroyView();
  engine::Handle<engine::GameObject> root = engine::CreateUIObject("DailyDashEndRaceMenuView");
  root->AddComponent<engine::Canvas>()->sortingOrder = EndRaceMenuView::kSortingOrder;
  root->AddComponent<engine::CanvasScaler>();
  canvasGroup_ = root->AddComponent<engine::CanvasGroup>();
  canvasGroup_->interactable = pendingInteractable_;
  root->AddComponent<DailyDashEndRaceMenuView>()->menu = engine::Handle<DailyDashEndRaceMenu>(this);
  engine::RectTransform* backdrop =
      widgets::Box(root->transform(), {.name = "Background", .stretch = widgets::Insets{}});
  widgets::Panel(*backdrop, EndRaceView::Tint({0.03f, 0.05f, 0.1f, 0.9f}));
  engine::Handle<engine::GameObject> layersObject = engine::CreateUIObject("Layers", &root->transform());
  engine::Transform& layers = layersObject->transform();
  engine::AsRect(layers)->Stretch();
  podiumLayer_ = EndRacePodiumLayer::Build(layers);
  resultLayer_ = DailyDashEndRaceResultLayer::Build(layers);

  // Both bars hang from their own edge (pivot there): shown at 0 they lie wholly on the screen.
  trackNameBar_ = widgets::Box(root->transform(), {.name = "TrackNameBar",
                                                   .anchor = {0.5f, 1},
                                                   .pivot = {0.5f, 1},
                                                   .position = {0, -kBarHidden},
                                                   .size = {1920, 130}});
  widgets::Panel(*trackNameBar_, EndRaceView::Tint({0.08f, 0.12f, 0.22f, 0.97f}));
  trackName_ =
      widgets::Label(*widgets::Box(*trackNameBar_, {.name = "TrackName", .size = {1200, 130}}), {.fontSize = 56});
  trackNameBar_->gameObject().SetActive(false);

  bottomBar_ = widgets::Box(
      root->transform(),
      {.name = "BottomBar", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, kBarHidden}, .size = {1920, 170}});
  widgets::Panel(*bottomBar_, EndRaceView::Tint({0.08f, 0.12f, 0.22f, 0.97f}));
  auto button = [this](engine::RectTransform& group, const char* name, float x, const char* term,
                       void (DailyDashEndRaceMenu::*onClick)()) {
    engine::Button* b =
        widgets::Button(group, EndRaceView::TermButton({.name = name, .position = {x, 0}, .size = {300, 120}}, term));
    b->onClick.AddListener([this, onClick] { (this->*onClick)(); });
    return b;
  };
  auto group = [&](const char* name, RestartUI& restart, bool won) {
    engine::RectTransform* set = widgets::Box(*bottomBar_, {.name = name, .size = {1920, 170}});
    button(*set, "MenuButton", -660, "Menus/EndRaceMenu/Menu", &DailyDashEndRaceMenu::OnClickMenuButton);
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
  rewindButtons_.clear();
  wonButtons_ = group("WonButtons", wonRestartUI_, true);
  lostButtons_ = group("LostButtons", lostRestartUI_, false);
  bottomBar_->gameObject().SetActive(false);
  view_ = root;
}

void DailyDashEndRaceMenu::DestroyView() {
  if (spinner_) {
    if (auto* popup = dynamic_cast<Popup<>*>(spinner_.Get())) popup->Close();
    spinner_.Reset();
  }
  if (view_) engine::DestroyImmediate(*view_);
  view_.Reset();
  canvasGroup_ = nullptr;
  podiumLayer_ = nullptr;
  resultLayer_ = nullptr;
  trackNameBar_ = bottomBar_ = nullptr;
  trackName_ = nullptr;
  wonButtons_ = lostButtons_ = nullptr;
  rewindButtons_.clear();
  wonRestartUI_ = lostRestartUI_ = RestartUI{};
  layerWaterfall_.clear();
  currentLayer_ = nullptr;
  wait_ = Wait::None;
  away_ = Away::None;
  if (firstLayer_) {
    Tessolt::Deferred<> shown = *firstLayer_;
    firstLayer_.reset();
    shown.Reject(Tessolt::Value(std::string("The daily dash end-of-race screen closed")));
  }
}

// ---------------------------------------------------------------- set-up

Tessolt::Promise<> DailyDashEndRaceMenu::InitDailyDash(const DailyDashEndRace& race) {
  if (!isTemplate_) {
    Fill(race);
    Tessolt::Deferred<> shown;
    firstLayer_ = shown;
    return shown.Promise();
  }
  // A finish after a rewound one: the screen it left behind goes first.
  if (DailyDashEndRaceMenu* old = copy_.Get()) old->Close();
  DailyDashEndRaceMenu* copy = Menu<DailyDashEndRaceMenu>::Create();
  if (!copy) return Tessolt::Promise<>::Reject(Tessolt::Value(std::string("No daily dash end-of-race screen")));
  Menu<DailyDashEndRaceMenu>::OpenImmediate(copy);
  copy->gameObject().SetActive(true);
  copy->dayOverride = dayOverride;
  copy_ = engine::Handle<DailyDashEndRaceMenu>(copy);
  return copy->InitDailyDash(race);
}

void DailyDashEndRaceMenu::Fill(const DailyDashEndRace& race) {
  BuildView();
  race_ = race;
  shownLayers_.clear();
  isExitingToMenu_ = isRestarting_ = false;
  placement_ = race.placement;
  auto& data = PlayerData();
  if (data.stats.isLoaded) data.stats.Save();

  GameMode* mode = race.mode;
  if (mode && mode->level && mode->level->levelData && mode->level->levelData->meta)
    trackName_->SetText(mode->level->levelData->meta->GetDisplayName());

  didPlayerWin_ = ZarnNet::Glimra::UserData::Career::DidWinByPlacement(race.placement);
  didPlayerGetFirstPlace_ = race.placement == 0;
  wonButtons_->SetActive(didPlayerWin_);
  lostButtons_->SetActive(!didPlayerWin_);
  currentRestartUI_ = didPlayerWin_ ? &wonRestartUI_ : &lostRestartUI_;
  UpdateRestartUI();

  const bool rewind = mode && mode->isRewindEnabled();
  for (engine::Button* b : rewindButtons_) b->gameObject().SetActive(rewind);
  podiumLayer_->gameObject().SetActive(false);
  resultLayer_->gameObject().SetActive(false);

  hasPodium_ = race.placement >= 0 && race.placement <= 2 && !QualityUtil::isLowEndDevice();
  if (hasPodium_) {
    podiumLayer_->Initialize(race.results, race.preloadedPodium, [this] { ShowNextLayer(); });
    layerWaterfall_.push_back(podiumLayer_);
  }
  resultLayer_->Initialize(race.results, race.placement, [this] { ShowNextLayer(); });
  layerWaterfall_.push_back(resultLayer_);

  wait_ = Wait::FirstLayer;
  waitFirstFrame_ = true;
  waitTimer_ = 0;
}

std::optional<ZarnothUtils::DateTime> DailyDashEndRaceMenu::day() const {
  if (dayOverride) return dayOverride;
  if (race_) {
    if (auto* mode = dynamic_cast<DailyDashMode*>(race_->mode)) return mode->dailyDashDay.date;
  }
  return std::nullopt;
}

void DailyDashEndRaceMenu::UpdateRestartUI() {
  if (!currentRestartUI_ || !currentRestartUI_->restartButtonRoot) return;
  const std::optional<ZarnothUtils::DateTime> date = day();
  const bool can = date && DailyDashManager::CanRace(*date);
  const auto* record = date ? PlayerData().dailyDash.data.GetDayProgress(*date) : nullptr;
  const int32_t remaining = record ? record->remainingAttempts() : 0;
  const bool active = date && DailyDashManager::IsDateActive(*date);
  restartState_ = RestartStateFor(can, remaining, active);
  RestartUI& ui = *currentRestartUI_;
  ui.restartButtonRoot->SetActive(restartState_ == RestartState::Shown);
  const bool reason = restartState_ == RestartState::OutOfAttempts || restartState_ == RestartState::SeasonExpired;
  ui.noAttemptsRoot->SetActive(reason);
  if (reason) {
    ui.restartDisabledLocalize = restartState_ == RestartState::OutOfAttempts ? outOfAttemptsTerm : seasonExpiredTerm;
    ui.restartDisabledLabel->SetText(LocalizationManager::GetTranslation(ui.restartDisabledLocalize));
  }
}

// ---------------------------------------------------------------- the queue

void DailyDashEndRaceMenu::ShowLayer(EndRaceMenuLayer* layer) {
  currentLayer_ = layer;
  shownLayers_.push_back(layer->layerName());
  layer->gameObject().SetActive(true);
  layer->Show();
}

void DailyDashEndRaceMenu::ShowNextLayer() {
  if (!view_) return;
  if (!layerWaterfall_.empty()) {
    EndRaceMenuLayer* head = layerWaterfall_.front();
    if (head->hasLoaded) {
      layerWaterfall_.pop_front();
      ShowLayer(head);
      return;
    }
    if (!spinner_) {
      if (auto* spinner = Popup<GenericActivitySpinnerPopup>::Open())
        spinner_ =
            engine::Handle<engine::Component>(spinner->Init(LocalizationManager::GetTranslation("General/Loading")));
    }
    wait_ = Wait::Spinner;
    return;
  }
  bottomBar_->gameObject().SetActive(true);
  SlideIn(bottomBar_);
  if (didPlayerGetFirstPlace_) RateUsPopup::OpenIfNeeded("career_end_race_menu");
  // Until the rate-us prompt comes, its due check is only logged.
  if (didPlayerGetFirstPlace_) engine::Log::Info(std::string("RateUsPopup.OpenIfNeeded ") + rateUsPlacement);
}

void DailyDashEndRaceMenu::SlideIn(engine::RectTransform* bar) {
  const engine::Vector2 from = bar->anchoredPosition();
  engine::Handle<engine::Component> self(this);
  engine::Tween::Create(barSlideSeconds, [self, bar, from](float t) {
    if (self && static_cast<DailyDashEndRaceMenu*>(self.Get())->view_)
      bar->SetAnchoredPosition({from.x, from.y * (1 - t)});
  }).SetEase(engine::Ease::OutSine);
}

void DailyDashEndRaceMenu::Tick() {
  if (wait_ == Wait::FirstLayer) {
    if (waitFirstFrame_) {
      waitFirstFrame_ = false;
      waitTimer_ = 0;
      return;
    }
    for (;;) {
      if (layerWaterfall_.empty() || layerWaterfall_.front()->hasLoaded) break;
      waitTimer_ += engine::Time::deltaTime();
      if (waitTimer_ <= firstLayerWaitSeconds) return;
      // A layer not ready in time is never shown.
      waitTimer_ = 0;
      engine::Log::Warning("Daily dash end-of-race screen: the " + layerWaterfall_.front()->layerName() +
                           " layer was not ready in time");
      layerWaterfall_.pop_front();
    }
    wait_ = Wait::None;
    trackNameBar_->gameObject().SetActive(true);
    SlideIn(trackNameBar_);
    ShowNextLayer();
    if (firstLayer_) {
      Tessolt::Deferred<> shown = *firstLayer_;
      firstLayer_.reset();
      shown.Resolve();
    }
  } else if (wait_ == Wait::Spinner) {
    if (layerWaterfall_.empty() || layerWaterfall_.front()->hasLoaded) {
      wait_ = Wait::None;
      if (auto* popup = dynamic_cast<Popup<>*>(spinner_.Get())) popup->Close();
      spinner_.Reset();
      if (!layerWaterfall_.empty()) {
        EndRaceMenuLayer* head = layerWaterfall_.front();
        layerWaterfall_.pop_front();
        ShowLayer(head);
      }
    }
  }
  if (away_ == Away::Watching && Menu<>::current() == this) {
    // The watched run is over and the stack came back.
    Unstash();
  } else if (away_ == Away::Rewinding) {
    GameMode* mode = race_ ? race_->mode : nullptr;
    if (!mode || GameMode::current() != mode || !mode->rewind) {
      away_ = Away::None;
    } else if (!mode->rewind->isShowing) {
      // Back from the rewind: at the finish again, or racing on from the moment restored.
      if (mode->gameCore && !mode->gameCore->allowPlayerInput) {
        Unstash();
      } else {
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
    UpdateRestartUI();
    return;
  }
  GameMode* mode = race_->mode;
  if (!mode) return;
  isRestarting_ = true;
  auto& teams = PlayerData().teams;
  if (PlayerData().IsUserInATeam() && teams.isLoaded)
    teams.data.UploadAndRefreshProgress(engine::Handle<engine::Component>(this), [](bool) {});
  if (race_->restart)
    race_->restart();
  else
    mode->Restart();
  engine::Handle<engine::Component> self(this);
  mode->UpdateCurrentPlayerEquipment(self).Finally([self] {
    if (auto* menu = static_cast<DailyDashEndRaceMenu*>(self.Get())) menu->Close();
  });
}

void DailyDashEndRaceMenu::OnClickMenuButton() {
  if (isExitingToMenu_ || isRestarting_ || !race_) return;
  isExitingToMenu_ = true;
  GameMode* mode = race_->mode;
  const std::function<void()> exit = race_->exitToMenu;
  auto leave = [mode, exit] {
    if (!mode || GameMode::current() != mode) return;
    if (exit)
      exit();
    else
      mode->ExitToMenu();
  };
  const auto& ads = RaceServices::Get().adsLevelCompleted;
  if (!ads) {
    leave();
    return;
  }
  ads("dailydash").Then(leave).Fail([leave](const Tessolt::Value&) { leave(); });
}

void DailyDashEndRaceMenu::OnClickWatchButton() {
  if (isExitingToMenu_ || isRestarting_ || !race_ || !race_->watch) return;
  Stash();
  away_ = Away::Watching;
  Menu<>::Stash();
  race_->watch();
}

void DailyDashEndRaceMenu::OnClickRewind() {
  if (isExitingToMenu_ || isRestarting_ || !race_) return;
  GameMode* mode = GameMode::current();
  if (!mode || mode != race_->mode || mode->isExiting || !mode->rewind || !mode->rewind->canOpen()) return;
  // The stack stays: the rewind comes back here or races on, and then this screen closes.
  Stash();
  away_ = Away::Rewinding;
  mode->isWatchingReplay = false;
  mode->rewind->Open();
}

void DailyDashEndRaceMenu::OnClickToBattlepassMenu() {
  if (isExitingToMenu_) return;
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Battlepass", "This feature is currently disabled in Glimra.", "", "",
                               30);
}

void DailyDashEndRaceMenu::OnClickStore() {
  if (isExitingToMenu_) return;
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Store", "This feature is currently disabled in Glimra.", "", "", 30);
}

void DailyDashEndRaceMenu::OnClickGarage() {
  if (isExitingToMenu_) return;
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Garage", "This feature is currently disabled in Glimra.", "", "", 30);
}

// The view stays active while away so that it keeps stepping; it is only made invisible.
void DailyDashEndRaceMenu::Stash() {
  if (!canvasGroup_) return;
  canvasGroup_->alpha = 0;
  canvasGroup_->interactable = false;
  canvasGroup_->blocksRaycasts = false;
}

void DailyDashEndRaceMenu::Unstash() {
  away_ = Away::None;
  if (!canvasGroup_) return;
  canvasGroup_->alpha = 1;
  canvasGroup_->interactable = pendingInteractable_;
  canvasGroup_->blocksRaycasts = true;
  UpdateRestartUI();
}

void DailyDashEndRaceMenuView::Update() {
  if (DailyDashEndRaceMenu* m = menu.Get())
    m->Tick();
  else
    engine::Destroy(gameObject());
}
