#pragma once
// The hub the main menu's race button opens: a sideways strip of cards (career, daily dash, one
// per race event worth showing, past events, the locked-events panel) over two snow panels that
// follow the scrolling. The strip's position is kept in the preferences between visits. Made
// from "Menu/Menus/GameModeMenu" (MainMenuTemplate.h).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/time/DateTime.h"
#include "menus/career/WorldTourCard.h"
#include "progression/events/RaceEventsManager.h"
#include "menus/dailydash/DailyDashCard.h"
#include "menus/events/RaceEventCard.h"
#include "menus/events/NewEventsTitle.h"
#include "ui/framework/Menu.h"

class GameModeMenu : public Menu<GameModeMenu> {
 public:
  static constexpr const char* kScreen = "game_mode_menu";
  static constexpr const char* kScrollPositionKey = "gameModeScrollPosition";

  // Template values.
  engine::Handle<engine::Image> careerHighlight;
  engine::Handle<engine::GameObject> dailyDashNotificationDot;
  engine::Handle<engine::GameObject> eventsLockedRoot, pastEventsRoot;
  engine::Handle<RaceEventCard> raceEventCardTemplate;
  // A copy of the template under the given parent (objects are copied by their factory).
  std::function<RaceEventCard*(engine::Transform& parent)> makeRaceEventCard;
  engine::MaterialRef snowPanelMaterial;
  engine::Handle<engine::Image> snowPanelBg, snowPanelFg;
  engine::Handle<engine::ScrollRect> scroll;
  float snowPanelBgSpeed = 0.6f;
  float snowPanelFgSpeed = 0.8f;
  engine::Handle<WorldTourCard> worldTourCard;
  engine::Handle<DailyDashCard> dailyDashCard;
  engine::Handle<NewEventsTitle> newEventsTitle;

  std::map<int64_t, engine::Handle<RaceEventCard>> raceEventCards;
  float oneSecondTimer = 0;

  static float scrollPosition();
  static void SetScrollPosition(float value);
  bool highlightPlayButton() const;
  void SetHighlightPlayButton(bool on);

  void UpdateEvents(bool synchronize);
  void InitRaceEventCards(const RaceEventList& raceEvents);
  static bool ShouldShowEvent(const RaceEvent& raceEvent, const ZarnothUtils::DateTime& now);

  void OnClickCareer();
  void OnClickDailyDash();
  void OnClickPastEvents();
  void OnClickLockedEvents();
  void OnClickLogin();
  static void OpenCareer();
  static void OpenDailyDash();
  static void OpenPastEvents();

  void BeforeEnter() override;
  void BeforeLeave() override;
  void OnEnter() override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Frames at which the strip's position is restored and the new-events title shown (-1: none).
  int64_t scrollRestoreFrame_ = -1;
  int64_t titleFrame_ = -1;
};
