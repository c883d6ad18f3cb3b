#pragma once
// Stand-in until the race event's screen comes.
// The tracks of one race event: a drawn menu with a button per track ("Track<i>", its name) that
// starts the event race on it as the track cards do (no chosen opponent, a new session, the
// player's best local time on the track's board). The event opened last is remembered, so the
// menus come back to it after a race.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "ui/framework/Menu.h"
#include "userdata/RaceEvent.h"

class EventMode;
namespace engine {
class Button;
class Text;
}  // namespace engine

class EventTracksMenu : public Menu<EventTracksMenu> {
 public:
  engine::Text* title = nullptr;
  std::vector<engine::Button*> trackButtons;

  static void RegisterTemplate();
  // Opens the menu on the event (remembered as the last viewed); null without a template.
  static EventTracksMenu* OpenFor(const RaceEvent& event, Action onComplete = {});
  static bool CanRestoreLastViewedEvent();
  // Shows the last viewed event again.
  void RestoreLastViewedEvent();
  static void ForgetLastViewedEvent();

  const std::optional<RaceEvent>& event() const { return event_; }
  // Starts the event race on the track; rejects with the failure text.
  Tessolt::Promise<EventMode*> StartTrack(int32_t trackIndex);
  std::string localizedTitle() const override;

 private:
  void Show(const RaceEvent& event);
  std::optional<RaceEvent> event_;
  engine::Handle<engine::GameObject> list_;
};
