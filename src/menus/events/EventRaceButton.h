#pragma once
// The race widget of one track of a race event, on the track cards and the event's end-of-race
// screen: each frame it shows what is left to race (sessions from the backend, or the seconds
// kept on the device for time events) and which of race, buy more or nothing applies; it sells
// more time or sessions and explains the time budget. Pressing race is its owner's business.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/time/DateTime.h"
#include "userdata/RaceEvent.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class EventRaceButton : public engine::Component {
 public:
  static constexpr engine::Color clockNormalColor{0.35f, 0.8f, 0.4f, 1};
  static constexpr engine::Color clockWarningColor{0.95f, 0.35f, 0.25f, 1};
  static constexpr const char* endedText = "this event has ended";
  static constexpr const char* outOfTimeText = "Out of time";
  static constexpr const char* addTimeText = "Add more time";
  static constexpr const char* noSessionsText = "wait or buy more sessions";
  static constexpr const char* sessionsLeftText = "{0} sessions left";
  static constexpr const char* newSessionsText = "New sessions in\n";

  engine::Handle<engine::Button> raceButton;
  engine::Handle<engine::Button> raceTeamEventButton;
  engine::Handle<engine::Text> raceLabel;
  std::string raceLabelTerm;
  engine::Handle<engine::Text> sessionsLabel;
  engine::Handle<engine::Button> buySessionsButton;
  engine::Handle<engine::Text> buySessionsButtonLabel;
  engine::Handle<engine::GameObject> clockNode;
  engine::Handle<engine::Graphic> clockFillerImage;
  float clockAngle = 360;  // the radial slider, degrees left of the budget

  // The menu's event: a purchase answer replaces its userStats for every widget of the screen.
  std::shared_ptr<RaceEvent> raceEvent;
  int32_t trackIndex = 0;
  bool isEndRaceMenu = false;
  bool isLocked = false;
  int32_t sessions = -1;
  ZarnothUtils::TimeSpan timeUntilFreeSessions{INT64_MAX};
  bool canNotRace = false;

  // Built under `parent` ("RaceButton", "BuySessionsButton", "ClockButton", the sessions label).
  static EventRaceButton* Make(engine::RectTransform& parent);

  void Init(std::shared_ptr<RaceEvent> event, int32_t track, bool endRaceMenu, bool locked);
  void ShowRestartText(bool restart);
  bool hasEventEnded() const;
  bool IsPlayerBlockedFromRacing() const { return canNotRace; }
  void Update() override;

  void OnClickBuySessions();
  void OnClickBuySessionWithTicket();
  void OnClickClock();

  // "sessions LABEL race shown|hidden buy shown|hidden"
  std::string StatusLine() const;

 private:
  bool isTimeEvent() const;
  void ShowOnly(bool race, bool team, bool buy);
  void SetSessionsText(const std::string& text);
  void BuyTime(const Price& price, const std::string& source);
  void BuySessions(const Price& price, const std::string& source);
};
