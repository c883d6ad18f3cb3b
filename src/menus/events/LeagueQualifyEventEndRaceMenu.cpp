#include "menus/events/LeagueQualifyEventEndRaceMenu.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/StandinView.h"
#include "ui/framework/UIResources.h"

namespace {

engine::Text* Label(engine::RectTransform& rt, float size) {
  auto* t = rt.gameObject().AddComponent<engine::Text>();
  t->fontSize = size;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = engine::Color::white();
  t->raycastTarget = false;
  return t;
}

std::string Seconds(float t) { return fmt::format("{:.3f}", t); }

}  // namespace

std::string LeagueQualifyEventEndRaceMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menus/LeagueQualifyEndRace/Title");
}

std::string LeagueQualifyEventEndRaceMenu::ResultText(const LeagueEndRace& race) {
  std::string text;
  for (size_t i = 0; i < race.results.players.size(); ++i) {
    const auto& row = race.results.players[i];
    text += fmt::format("{}. {} {}\n", i + 1, row.username, Seconds(row.time));
  }
  text += "Qualifier time: " + (race.qualifierTime ? Seconds(*race.qualifierTime) : std::string("none")) + "\n";
  text += "Time left: " + Seconds(race.timeLeft) + (race.hasTimedOut ? " (time out)" : "");
  return text;
}

LeagueEndRaceScreen* LeagueQualifyEventEndRaceMenu::CreateEndRaceMenu() {
  return Menu<LeagueQualifyEventEndRaceMenu>::Open();
}

void LeagueQualifyEventEndRaceMenu::Init(const LeagueEndRace& race) {
  race_ = race;
  if (body) body->SetText(ResultText(race));
}

void LeagueQualifyEventEndRaceMenu::OnClickRestart() {
  if (race_.hasTimedOut || !race_.restart) return;
  // The race closes this screen as it restarts.
  race_.restart();
}

void LeagueQualifyEventEndRaceMenu::OnClickExit() {
  if (race_.exitToMenu) race_.exitToMenu();
}

void LeagueQualifyEventEndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<LeagueQualifyEventEndRaceMenu>([] {
    engine::Handle<engine::GameObject> go =
        engine::CreateUIObject(UIResources::ShortTypeName<LeagueQualifyEventEndRaceMenu>());
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.02f, 0.03f, 0.08f, 0.85f};
    go->AddComponent<engine::PlainColour>();
    auto* menu = go->AddComponent<LeagueQualifyEventEndRaceMenu>();
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    Label(*StandinView::Box(*rt, "Title", {0.5f, 1}, {0, -140}, {1400, 140}), 80)
        ->SetText(LocalizationManager::GetTranslation("Menus/LeagueQualifyEndRace/Title"));
    menu->body = Label(*StandinView::Box(*rt, "Results", {0.5f, 0.5f}, {0, 40}, {1400, 560}), 44);
    struct Button {
      const char* name;
      const char* term;
      void (LeagueQualifyEventEndRaceMenu::*click)();
      float x;
    };
    for (const Button& b :
         {Button{"RestartButton", "Menus/EndRaceMenu/Restart", &LeagueQualifyEventEndRaceMenu::OnClickRestart, -220},
          Button{"ExitButton", "Menus/EndRaceMenu/Menu", &LeagueQualifyEventEndRaceMenu::OnClickExit, 220}}) {
      engine::RectTransform* button = StandinView::Box(*rt, b.name, {0.5f, 0}, {b.x, 140}, {360, 120});
      button->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
      button->gameObject().AddComponent<engine::PlainColour>();
      Label(*StandinView::Box(*button, "Label", {0.5f, 0.5f}, {0, 0}, {360, 120}), 46)
          ->SetText(LocalizationManager::GetTranslation(b.term));
      auto click = b.click;
      engine::Handle<engine::Component> alive(menu);
      button->gameObject().AddComponent<engine::Button>()->onClick.AddListener([menu, alive, click] {
        if (alive) (menu->*click)();
      });
    }
    return go;
  });
}
