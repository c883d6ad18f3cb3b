#pragma once
// Stand-in until the event information panel comes.
// The events menu's panel of the centred card: the event's name, its number of tracks, its free
// sessions a day, whether it has prizes, and the button that opens it.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class EventCard;
namespace engine {
class RectTransform;
}

class EventMenuEventInfo : public engine::Component {
 public:
  static constexpr const char* sessionsTerm = "Menus/Events/Sessions";
  static constexpr const char* openTerm = "Menus/Events/Open";

  engine::Handle<engine::Text> nameLabel;
  engine::Handle<engine::Text> tracksLabel;
  engine::Handle<engine::Text> sessionsLabel;
  engine::Handle<engine::Text> prizesLabel;
  engine::Handle<engine::Button> openButton;

  // The panel "EventInfo" under `parent`, with its "OpenButton".
  static EventMenuEventInfo* Make(engine::RectTransform& parent);

  void ToggleJamInfo(EventCard* card, bool instant);
  void ClearJamInfo();
  void Hide(bool instant);
  void RefreshRanks() {}
  EventCard* card() const { return card_.Get(); }
  // "info NAME tracks N sessions TERM P button TERM prizes yes|no", or "info none".
  std::string StatusLine() const;

 private:
  engine::Handle<EventCard> card_;
  engine::Handle<engine::GameObject> body_;
};
