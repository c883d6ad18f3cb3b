/*
 * Lays out the league qualifier's end-of-race screen, fills it from a race result and passes its
 * button clicks back to the race. RegisterTemplate stores a builder that creates the widgets and
 * hands their pointers to the menu component, and CreateEndRaceMenu opens the screen as the
 * interface type. Init has to follow, because its copy in race_ supplies both the label texts and
 * the callbacks that the buttons run later.
 */
#include "menus/events/LeagueQualifyEventEndRaceMenu.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "net/GlobalSettings.h"
#include "race/core/GameMode.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetArt.h"

std::string LeagueQualifyEventEndRaceMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menus/LeagueQualifyEndRace/Title");
}

// A missing time is told apart from a time of zero: no value gives "N/A", while zero and negative
// values both give "0:00.000".
std::string LeagueQualifyEventEndRaceMenu::BestTimeText(std::optional<float> seconds) {
  if (!seconds) return "N/A";
  // Whole milliseconds first, so 59.9996 reads 1:00.000 and not 0:59.1000.
  const auto ms = static_cast<int64_t>(std::llround(static_cast<double>(std::max(*seconds, 0.0f)) * 1000));
  // All three parts come from the one rounded count, so they cannot disagree. 83.456 seconds is
  // 83456 ms: 83456 / 60000 is 1, 83456 / 1000 % 60 is 23 and 83456 % 1000 is 456, giving
  // "1:23.456". Minutes are not wrapped into hours, so 3600 seconds reads "60:00.000".
  return fmt::format("{}:{:02}.{:03}", ms / 60000, ms / 1000 % 60, ms % 1000);
}

std::string LeagueQualifyEventEndRaceMenu::TimeLeftText(float seconds) {
  // The five characters of "mm:ss" fill the array and leave no room for a terminator, so the
  // string is built with an explicit length.
  std::array<char, 5> text{};
  ZarnothUtils::RaceTimeUtil::FormatShortTimeFast(seconds, text);
  return std::string(text.data(), text.size());
}

LeagueEndRaceScreen* LeagueQualifyEventEndRaceMenu::CreateEndRaceMenu() {
  return Menu<LeagueQualifyEventEndRaceMenu>::Open();
}

// Keeps the whole race record, since the restart and exit callbacks are needed long after this
// call returns. Each widget is checked before use, so a template lacking one of them still shows
// the rest.
void LeagueQualifyEventEndRaceMenu::Init(const LeagueEndRace& race) {
  race_ = race;
  if (yourAvatar) yourAvatar->LoadAvatar(engine::Handle<engine::Component>(this));
  if (username) username->SetText(ZarnNet::GlobalSettings::playerUsername());
  const GameMode* mode = race.mode;
  // Every link from the mode down to the level's meta may be null. If one is, the label keeps the
  // text it had.
  if (trackNameLabel && mode && mode->level && mode->level->levelData && mode->level->levelData->meta)
    trackNameLabel->SetText(mode->level->levelData->meta->GetDisplayName());
  if (timeLeftLabel) timeLeftLabel->SetText(TimeLeftText(race.timeLeft));
  if (playerBestTimeLabel) playerBestTimeLabel->SetText(BestTimeText(race.qualifierTime));
}

// Whether the time is out is read from the copy made in Init, so the answer is the one that held
// when the screen was filled.
void LeagueQualifyEventEndRaceMenu::OnClickRestart() {
  if (race_.hasTimedOut) {
    AlertPopup::ShowNonLocalized(DialogType::Ok, "Time out", "You cannot restart because your time is out!", "", "",
                                 40);
    return;
  }
  // The race closes this screen as it restarts.
  if (race_.restart) race_.restart();
}

// Reached from the exit button and also from OnClickClose. Without a callback, as before Init,
// nothing happens.
void LeagueQualifyEventEndRaceMenu::OnClickGoToMenu() {
  if (race_.exitToMenu) race_.exitToMenu();
}

// Registers a builder and not a finished object. Texts that depend on the race stay empty here and
// are filled by Init through the pointers stored on the menu, so a new label has to be assigned to
// its field as well as created.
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
    // The builder adds a canvas group but no animator component.
    menu->useAnimator = false;
    widgets::Label(
        *widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -140}, .size = {1400, 140}}),
        {.fontSize = 80, .term = "Menus/LeagueQualifyEndRace/Title"});
    menu->trackNameLabel = widgets::Label(
        *widgets::Box(*rt, {.name = "TrackName", .anchor = {0.5f, 1}, .position = {0, -260}, .size = {1400, 90}}),
        {.fontSize = 56, .bold = true});

    engine::RectTransform* avatar = widgets::Box(*rt, {.name = "Avatar", .position = {-420, 60}, .size = {220, 220}});
    menu->yourAvatar = avatar->gameObject().AddComponent<ProfilePicture>();
    menu->yourAvatar->avatarImage = avatar->gameObject().AddComponent<engine::RawImage>();
    // The default picture until Init asks for the player's own.
    menu->yourAvatar->UseDefaultAvatar();
    menu->username =
        widgets::Label(*widgets::Box(*rt, {.name = "Username", .position = {-420, -110}, .size = {500, 70}}),
                       {.fontSize = 40, .bold = true});

    // Makes one line of the table: a translated caption aligned right and a value aligned left, so
    // the two texts meet at the gap between their boxes. Only the value label is returned, as the
    // caption never changes after this.
    const auto row = [rt](const char* name, const char* term, float y) {
      widgets::Label(
          *widgets::Box(*rt, {.name = std::string(name) + "Caption", .position = {140, y}, .size = {440, 70}}),
          {.fontSize = 40, .alignment = engine::TextAnchor::MiddleRight, .term = term});
      return widgets::Label(*widgets::Box(*rt, {.name = name, .position = {560, y}, .size = {360, 70}}),
                            {.fontSize = 44, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
    };
    menu->playerBestTimeLabel = row("BestTime", "Menus/LeagueQualifyEndRace/BestTime", 110);
    menu->timeLeftLabel = row("TimeLeft", "Menus/LeagueQualifyEndRace/TimeLeft", 10);

    struct Button {
      const char* name;
      const char* term;
      void (LeagueQualifyEventEndRaceMenu::*click)();
      float x;
    };
    // Both buttons differ only in this table. Their positions are 440 apart and each is 360 wide,
    // which leaves 80 between them; a wider button needs a larger x.
    for (const Button& b :
         {Button{"RestartButton", "Menus/EndRaceMenu/Restart", &LeagueQualifyEventEndRaceMenu::OnClickRestart, -220},
          Button{"ExitButton", "Menus/EndRaceMenu/Menu", &LeagueQualifyEventEndRaceMenu::OnClickGoToMenu, 220}}) {
      engine::RectTransform* button =
          widgets::Box(*rt, {.name = b.name, .anchor = {0.5f, 0}, .position = {b.x, 140}, .size = {360, 120}});
      button->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
      button->gameObject().AddComponent<engine::PlainColour>();
      widgets::Label(*widgets::Box(*button, {.name = "Label", .size = {360, 120}}), {.fontSize = 46, .term = b.term});
      // The member pointer is copied out because b refers to a temporary list that is gone once
      // the loop ends, while the listener lives as long as the button.
      auto click = b.click;
      // The handle tells the listener whether the menu still exists; the raw pointer beside it is
      // used only after that check.
      engine::Handle<engine::Component> alive(menu);
      button->gameObject().AddComponent<engine::Button>()->onClick.AddListener([menu, alive, click] {
        if (alive) (menu->*click)();
      });
    }
    return go;
  });
}
