#include "menus/events/EventEndRaceMenu.h"

#include <fmt/format.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

EventEndRaceScreen* EventEndRaceMenu::OpenForRace() { return Menu<EventEndRaceMenu>::Open(); }

void EventEndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EventEndRaceMenu>([] {
    namespace L = PopupLayout;
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<EventEndRaceMenu>());
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.08f, 0.12f, 0.22f, 0.92f};
    go->AddComponent<engine::PlainColour>();
    auto* menu = go->AddComponent<EventEndRaceMenu>();
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    menu->lines = L::Label(*L::Box(*rt, "Lines", {0.5f, 0.5f}, {0, 80}, {1400, 700}), 44, false);
    menu->restartButton = L::Button(*rt, restartButtonName, {0.5f, 0}, {-480, 120}, {420, 120},
                                    LocalizationManager::GetTranslation("Menus/EndRaceMenu/Restart"));
    menu->nextButton = L::Button(*rt, nextButtonName, {0.5f, 0}, {0, 120}, {420, 120},
                                 LocalizationManager::GetTranslation("Menus/EndRaceMenu/NextRace"));
    menu->exitButton = L::Button(*rt, exitButtonName, {0.5f, 0}, {480, 120}, {420, 120},
                                 LocalizationManager::GetTranslation("Menus/EndRaceMenu/Exit"));
    engine::Handle<engine::Component> self(menu);
    auto on = [self](auto pick) {
      return [self, pick] {
        if (!self) return;
        auto* m = static_cast<EventEndRaceMenu*>(self.Get());
        const auto& action = pick(m->race_);
        if (action) action();
      };
    };
    menu->restartButton->onClick.AddListener(on([](const EventEndRace& r) -> const auto& { return r.restart; }));
    menu->nextButton->onClick.AddListener(on([](const EventEndRace& r) -> const auto& { return r.startNewRace; }));
    menu->exitButton->onClick.AddListener(on([](const EventEndRace& r) -> const auto& { return r.exitToMenu; }));
    return go;
  });
}

std::string EventEndRaceMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menus/Events/Title");
}

void EventEndRaceMenu::Init(const EventEndRace& race) {
  race_ = race;
  Refresh();
}

void EventEndRaceMenu::OnHighscoreUpdated(std::optional<float> newBestTime) {
  bestTime_ = newBestTime;
  Refresh();
}

void EventEndRaceMenu::Refresh() {
  using ZarnothUtils::RaceTimeUtil;
  shown_.clear();
  const auto& rows = race_.results.players;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].type == UserTrackResult::PlayerType::Player)
      shown_.push_back(fmt::format("{} / {}", i + 1, rows.size()));
  for (size_t i = 0; i < rows.size(); ++i)
    shown_.push_back(fmt::format("{}. {}  {}", i + 1, rows[i].username, RaceTimeUtil::FormatTime(rows[i].time)));
  if (bestTime_) shown_.push_back("Best " + RaceTimeUtil::FormatTime(*bestTime_));
  shown_.push_back(race_.hasEventEnded ? LocalizationManager::GetTranslation("Popup/AlertPopup/EventEndedTitle")
                                       : RaceTimeUtil::FormatShortTime(race_.timeLeft));
  if (lines) {
    std::string text;
    for (const auto& line : shown_) text += (text.empty() ? "" : "\n") + line;
    lines->SetText(text);
  }
  if (restartButton) restartButton->gameObject().SetActive(!race_.hasEventEnded && race_.timeLeft > 0);
}

void EventEndRaceMenu::Close() {
  if (closed_) return;
  closed_ = true;
  Menu<>::Close();
}
