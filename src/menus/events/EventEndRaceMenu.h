#pragma once
// The event race's end-of-race screen until the event screens come: a drawn menu with the
// result lines (the place, the rows, the time left and whether the event has ended) and the
// buttons of the race (restart while time is left, next race, exit). Each button is the mode's.
#include <optional>
#include <string>
#include <vector>

#include "race/core/EndRaceScreen.h"
#include "ui/framework/Menu.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class EventEndRaceMenu : public Menu<EventEndRaceMenu>, public EventEndRaceScreen {
 public:
  static constexpr const char* restartButtonName = "RestartButton";
  static constexpr const char* nextButtonName = "NextRaceButton";
  static constexpr const char* exitButtonName = "ExitButton";

  engine::Text* lines = nullptr;
  engine::Button* restartButton = nullptr;
  engine::Button* nextButton = nullptr;
  engine::Button* exitButton = nullptr;

  // The race's factory: made from its template and opened as the current menu; null without one.
  static EventEndRaceScreen* OpenForRace();
  static void RegisterTemplate();

  void Init(const EventEndRace& race) override;
  void OnHighscoreUpdated(std::optional<float> newBestTime) override;
  void Close() override;
  // What the screen shows, line by line.
  const std::vector<std::string>& shownLines() const { return shown_; }
  std::string localizedTitle() const override;

 private:
  void Refresh();
  EventEndRace race_;
  std::optional<float> bestTime_;
  std::vector<std::string> shown_;
  bool closed_ = false;
};
