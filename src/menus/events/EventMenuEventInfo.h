#pragma once
// The events menu's panel of the centred card: the jam number or the event's name, its tracks,
// the sessions or minutes a player gets, the required sled, the player's ranks and whether prizes
// are on offer. It slides aside while the carousel changes cards; its button opens the event.
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/time/DateTime.h"

class EventCard;
struct RaceEvent;
namespace engine {
class RectTransform;
}

class EventMenuEventInfo : public engine::Component {
 public:
  static constexpr const char* sessionsTerm = "Menus/Events/Sessions";
  static constexpr const char* sessionsMinutesTerm = "Menus/Events/SessionsMinutes";
  static constexpr const char* sessionsMinutesTrackTerm = "Menus/Events/SessionsMinutesTrack";
  static constexpr const char* unlimitedTerm = "Menus/Events/UnlimitedPlay";
  static constexpr const char* openTerm = "Menus/Events/Open";
  static constexpr const char* upcomingTerm = "Menus/Events/Upcoming";
  static constexpr const char* resultsTerm = "Menus/Events/Results";
  static constexpr const char* claimTerm = "General/Button/Claim";
  static constexpr const char* jamNumberTerm = "Menus/Events/JamNumber";
  static constexpr const char* tracksTerm = "Menus/Events/Tracks";
  static constexpr const char* sledTerm = "Menus/Events/RequiredSled";
  static constexpr float refreshTimeRate = 0.33f;
  static constexpr float moveSeconds = 0.3f;
  static constexpr engine::Color inactiveColor{0.65f, 0.65f, 0.65f, 1};

  engine::Handle<engine::RectTransform> root;  // the moving root
  engine::Handle<engine::Text> jamNumberLabel, jamNameLabel, customNameLabel;
  engine::Handle<engine::Text> trackCountText, sessionsText;
  engine::Handle<engine::Text> globalRankLabel, nationalRankLabel, regionalRankLabel;
  engine::Handle<engine::Image> flag;
  engine::Handle<engine::GameObject> sledGroup;
  engine::Handle<engine::Graphic> sledImage;
  engine::Handle<engine::Text> sledText;
  engine::Color sledActiveColor = engine::Color::white();
  engine::Color sledInactiveColor{0.6f, 0.6f, 0.6f, 1};
  engine::Handle<engine::Button> openButton;
  engine::Handle<engine::Text> openButtonLabel;
  engine::Handle<engine::GameObject> prizesGroup;

  bool isVisible = true;
  engine::Vector3 visiblePosition{0, 0, 0};
  engine::Vector3 hiddenPosition{2000, 0, 0};
  bool hasUnclaimedPrizes = false;

  // The panel "EventInfo" under `parent`, with its "OpenButton".
  static EventMenuEventInfo* Make(engine::RectTransform& parent);

  void ToggleJamInfo(EventCard* card, bool instant);
  void ClearJamInfo();
  void Show(std::function<void()> onDone = {}, bool instant = false);
  void Hide(std::function<void()> onDone = {}, bool instant = false);
  // The open button's state as of the server time (or `now`).
  void RefreshState();
  void RefreshState(const ZarnothUtils::DateTime& now);
  void UpdateTrackInfo();
  void UpdateTrackInfo(const ZarnothUtils::DateTime& now);
  void RefreshRanks();
  void OnClickOpen();
  void Update() override;

  EventCard* currentEventCard() const { return currentEventCard_.Get(); }
  int64_t currentEventId() const { return currentEventId_; }
  const std::string& buttonTerm() const { return buttonTerm_; }
  const std::string& sessionsTermShown() const { return sessionsTerm_; }
  int64_t sessionsParameter() const { return sessionsParameter_; }
  bool moving() const { return tween_.IsActive(); }
  // Seconds of a session in whole minutes, halves to the even number.
  static int64_t SessionMinutes(int32_t seconds);
  // "info NAME tracks N sessions TERM P button TERM prizes yes|no", or "info none".
  std::string StatusLine() const;

 protected:
  void OnDestroy() override;

 private:
  const RaceEvent* event() const;
  void MoveTo(const engine::Vector3& to, std::function<void()> onDone, bool instant);

  engine::Handle<EventCard> currentEventCard_;
  int64_t currentEventId_ = -1;
  float count_ = 1;
  engine::Tween tween_;
  std::string buttonTerm_ = openTerm;
  std::string sessionsTerm_ = sessionsTerm;
  int64_t sessionsParameter_ = 0;
};
