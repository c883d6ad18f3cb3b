#pragma once
// One tab of an event's boards: the board's kind (the player's nation or region by name, with the
// nation's flag), the player's position on it, and the highlight of the selected tab, which
// cannot be pressed again.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "menus/events/EventLeaderboardPage.h"
#include "net/endpoints/ScoreRecords.h"
#include "ui/widgets/WidgetArt.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace ZarnNet {
class CountryFlag;
}  // namespace ZarnNet

class TeamUserNameAndLogoLabel;

// A board row's name "UserName": the user's name, beside their team's name and logo when the row
// has a team (and teams are on).
TeamUserNameAndLogoLabel* EventBoardRowName(engine::RectTransform& row, const ZarnNet::API::LeaderboardScore& score,
                                            engine::Vector2 position, engine::Vector2 size, float fontSize);

class EventLeaderboardTab : public engine::Component {
 public:
  using Type = EventLeaderboardPage::Tab;
  static constexpr const char* noPosition = "<size=80%>No position</size>";

  engine::Text* label = nullptr;
  engine::Text* positionLabel = nullptr;
  engine::Image* background = nullptr;
  engine::Button* button = nullptr;
  ZarnNet::CountryFlag* flag = nullptr;  // the National tab's
  Type type = Type::Global;
  BoardRank rank;

  // The tab "<Type>Tab" in `box` under `parent`, labelled with the term until Init names it.
  static EventLeaderboardTab* Make(engine::RectTransform& parent, Type type, const char* term, widgets::BoxDef box,
                                   std::function<void()> onClick);

  // An empty rank and position; the National tab takes the player's nation's name and flag, the
  // Regional tab the region's name.
  void Init();
  void SetHighlighted(bool highlighted);
  // "#R", or the no-position text for a rank that is not above 0.
  void SetRank(const BoardRank& value);
  // A zero-based place: "#" and the place + 1, the no-position text for -1.
  void SetRank(int64_t position);
};
