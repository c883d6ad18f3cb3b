#include "menus/dailydash/DailyDashMenu.h"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/LevelData.h"
#include "level/manager/LevelManager.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "progression/ProgressionServices.h"
#include "race/modes/DailyDashMode.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/Popup.h"
#include "ui/framework/PopupLayout.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/DailyDash.h"

using ZarnNet::Glimra::UserData::DailyDash;
using ZarnNet::Glimra::UserData::DailyDashClock;
using ZarnothUtils::DateTime;

namespace {

constexpr const char* kTitleTerm = "Menu/DailyDashMenu/Title";
constexpr int64_t kTicksPerMinute = 600'000'000;

std::string Term(const char* term) { return LocalizationManager::GetTranslation(term); }

std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

Tessolt::Promise<> Background(bool load) {
  const auto& services = ProgressionServices::Get();
  const auto& step = load ? services.loadMenuBackground : services.unloadMenuBackground;
  if (step) return step();
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

engine::Text* Label(engine::RectTransform& parent, const char* name, engine::Vector2 at, int size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetAnchoredPosition(at);
  rt->SetSizeDelta({1400, 140});
  auto* text = rt->gameObject().AddComponent<engine::Text>();
  text->fontSize = size;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  return text;
}

engine::Handle<engine::GameObject> MakeMenu() {
  MenuShell<DailyDashMenu> shell({.tint = engine::Color{0.1f, 0.12f, 0.2f, 1.0f}});
  engine::Handle<engine::GameObject> go = shell.go;
  engine::RectTransform* rt = shell.rect;
  DailyDashMenu* menu = shell.menu;
  engine::Text* title = Label(*rt, "Title", {0, 160}, 80);
  title->bold = true;
  LocalizeLabel(*title, kTitleTerm);
  menu->attemptsText = Label(*rt, "AttemptsText", {0, 20}, 48);
  menu->raceButton =
      PopupLayout::Button(*rt, {.name = DailyDashMenu::raceButtonName, .position = {0, -160}, .size = {420, 130}},
                          Term("Menu/DailyDashMenu/Race"));
  DailyDashMenu* self = menu;
  menu->raceButton->onClick.AddListener([self] { self->StartRace().Fail([](const Tessolt::Value&) {}); });
  return go;
}

}  // namespace

DailyDashSeason DailyDashMenu::SeasonOf(const DateTime& date) {
  DailyDashSeason season;
  season.date = DateTime(date.Year(), date.Month(), 1);
  return season;
}

void DailyDashMenu::PrepareSeason(const DateTime& date) {
  auto& section = PlayerData().dailyDash;
  section.data.CreateAndMoveToSeason(date);
  section.Save();
}

std::string DailyDashMenu::DayLevelOf(const DateTime& date) {
  if (!LevelManager::hasInstance()) return {};
  // The skill school's training courses ("drillyard_...") ship among the built-in levels but are
  // no day's track.
  std::vector<std::string> ids;
  for (const auto& [id, meta] : LevelManager::instance()->bundledLevelMetas)
    if (!id.starts_with("drillyard_")) ids.push_back(id);
  if (ids.empty()) return {};
  return ids[static_cast<size_t>(date.Day() - 1) % ids.size()];
}

void DailyDashMenu::Init() {
  // Without the server's time there is no today to show.
  if (!shownDate && !ZarnothUtils::TimeUtil::hasServerTime()) {
    Refresh();
    return;
  }
  if (!shownDate) shownDate = DailyDashClock::now().Date();
  if (shownLevelId.empty()) shownLevelId = DayLevelOf(*shownDate);
  PrepareSeason(*shownDate);
  Refresh();
}

void DailyDashMenu::BeforeEnter() {
  Menu<DailyDashMenu>::BeforeEnter();
  Init();
}

void DailyDashMenu::Update() {
  if (!shownDate && ZarnothUtils::TimeUtil::hasServerTime()) Init();
}

std::string DailyDashMenu::localizedTitle() const { return Term(kTitleTerm); }

void DailyDashMenu::ShowDay(const DateTime& date, const std::string& levelId) {
  shownDate = date.Date();
  shownLevelId = levelId;
  PrepareSeason(*shownDate);
  Refresh();
}

void DailyDashMenu::Refresh() {
  const DailyDash::Day* day = shownDate ? PlayerData().dailyDash.data.GetDayProgress(*shownDate) : nullptr;
  const int left = day ? day->remainingAttempts() : 0;
  if (attemptsText) attemptsText->SetText(fmt::format("{}", left));
  if (raceButton) raceButton->SetInteractable(!shownLevelId.empty() && left > 0);
}

Tessolt::Promise<DailyDashMode*> DailyDashMenu::StartRace(engine::Component* host) {
  Tessolt::Deferred<DailyDashMode*> result;
  const DailyDash::Day* progress = shownDate ? PlayerData().dailyDash.data.GetDayProgress(*shownDate) : nullptr;
  if (shownLevelId.empty() || !progress || progress->remainingAttempts() <= 0) {
    const std::string text = shownLevelId.empty() ? "No daily dash track today" : "No daily dash attempts left today";
    return Tessolt::Promise<>::Reject<DailyDashMode*>(text);
  }
  const DateTime date = *shownDate;
  const std::string levelId = shownLevelId;
  const int group = progress->group;
  engine::Handle<engine::Component> listener(host ? host : this);

  auto fail = [result](const Tessolt::Value& reason) {
    const std::string text = ReasonText(reason);
    engine::Log::Warning("The daily dash race did not start: " + text);
    Background(true).Finally([result, text] {
      Menu<>::Unstash([result, text] {
        if (const auto& bar = UIServices::Get().topBar)
          if (TopBarView* view = bar()) {
            view->SetActive(true);
            view->Show();
          }
        if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init(Term("General/Error"), text, {});
        if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
        result.Reject(text);
      });
    });
  };

  LevelManager::LoadLevelMeta(listener, levelId)
      .Then([listener, levelId, date, group, result, fail](const LevelManager::MetaRef& meta) {
        LevelManager::LoadLevelData(listener, meta)
            .Then([meta, date, group, result, fail](const LevelDataRef& levelData) {
              DailyDashSeason season = SeasonOf(date);
              DailyDashDay day;
              day.date = date;
              day.levelMeta = meta;
              std::vector<OpponentRef> opponents = DailyDashMode::GetOpponents(*levelData, group);
              for (const OpponentRef& o : opponents) day.opponentTimes.push_back(o->replay->header.finishTime);
              LoadingScreen& loading = LoadingScreen::Open();
              loading.InitDailyDash(meta->GetDisplayName(), fmt::format("{}", date.Day()),
                                    Term("Menu/GameModeMenu/DailyDash"), true, false);
              loading.InitOpponentBikePowerWarning(false, true, static_cast<int32_t>(opponents.size()));
              loading.AddOnFadeInComplete([season, day, levelData, opponents, result, fail] {
                if (Popup<>* popup = Popup<>::current()) popup->Close();
                auto begin = [season, day, levelData, opponents, result, fail] {
                  Background(false).Finally([season, day, levelData, opponents, result, fail] {
                    DailyDashMode::LoadGame(season, day, levelData, false, LoadingScreen::weakInstance(), opponents)
                        .Then([result](DailyDashMode* mode) { result.Resolve(mode); })
                        .Fail(fail);
                  });
                };
                if (Menu<>::current())
                  Menu<>::Stash(begin);
                else
                  begin();
              });
            })
            .Fail(fail);
      })
      .Fail(fail);
  return result.Promise();
}

void DailyDashMenu::BeforeLeave() {
  Menu<DailyDashMenu>::BeforeLeave();
  if (!shownDate) return;
  const DailyDash::Day* day = PlayerData().dailyDash.data.GetDayProgress(*shownDate);
  if (!day || day->isCompleted() || day->remainingAttempts() <= 0) return;
  platform::Notifications::Schedule(
      DailyDashMode::attemptsLeftNotificationId,
      platform::LocalNotification::LocalNowTicks() + attemptsLeftReminderMinutes * kTicksPerMinute,
      Term("Notifications/Local/DailyDashAttemptsLeft"), "dailyDash");
}

void RegisterDailyDashMenu() { UIResources::RegisterMenu<DailyDashMenu>(MakeMenu); }
