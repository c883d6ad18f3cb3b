/*
 * Builds a tab from a popup button and fills it in stages. Make sets up the button, the two text
 * lines and, for the National kind, the flag. Init then swaps the label's term for the nation's or
 * region's own name and clears the position, so it has to run before SetRank or the rank is lost.
 * Clicks go straight to the caller's callback, which leaves the highlight to whoever calls
 * SetHighlighted. The free function at the end builds the name label for a row of a board.
 */
#include "menus/events/EventLeaderboardTab.h"

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/GlobalSettings.h"
#include "ui/framework/PopupLayout.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/nations/UserNation.h"

namespace {
// Skips a missing label, and leaves one alone that already shows the text.
void SetText(engine::Text* label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}
}  // namespace

EventLeaderboardTab* EventLeaderboardTab::Make(engine::RectTransform& parent, Type type, const char* term,
                                               widgets::BoxDef box, std::function<void()> onClick) {
  box.name = std::string(EventLeaderboardPage::Name(type)) + "Tab";
  engine::Button* b = PopupLayout::Button(parent, box, "");
  auto* tab = b->gameObject().AddComponent<EventLeaderboardTab>();
  tab->type = type;
  tab->button = b;
  tab->background = b->gameObject().GetComponent<engine::Image>();
  auto* rt = engine::AsRect(b->transform());
  // Both lines scale with the tab's height. At a height of 100 the label gets font size 36 at an
  // offset of +18, and the position line gets 28 at -27.
  const float w = box.size.x, h = box.size.y;
  tab->label =
      widgets::Label(*widgets::Box(*rt, {.name = "Label", .position = {0, h * 0.18f}, .size = {w - 20, h * 0.55f}}),
                     {.fontSize = h * 0.36f, .bold = true, .term = term});
  tab->positionLabel =
      widgets::Label(*widgets::Box(*rt, {.name = "Position", .position = {0, -h * 0.27f}, .size = {w - 20, h * 0.4f}}),
                     {.fontSize = h * 0.28f});
  // Other kinds keep `flag` null, which is why Init tests it before use.
  if (type == Type::National) {
    engine::Image* image = widgets::Panel(*widgets::Box(*rt, {.name = "Flag",
                                                              .anchor = {0, 0.5f},
                                                              .pivot = {0, 0.5f},
                                                              .position = {8, 0},
                                                              .size = {h * 0.6f, h * 0.4f}}),
                                          {.plain = true});
    tab->flag = image->gameObject().AddComponent<ZarnNet::CountryFlag>();
    tab->flag->image = engine::Handle<engine::Image>(image);
    tab->flag->builtInFlags = ZarnNet::CountryFlag::ShippedFlags();
  }
  b->onClick.AddListener(std::move(onClick));
  return tab;
}

void EventLeaderboardTab::Init() {
  rank = BoardRank{};
  SetText(positionLabel, {});
  const std::string nationId = ZarnNet::GlobalSettings::nation().value_or(std::string());
  // Before the nations table is in, the names stay the layout's; the flag needs only the id.
  const std::shared_ptr<UserNation> nation =
      nationId.empty() || !UserNation::IsLoaded() ? nullptr : UserNation::GetNation(nationId);
  if (type == Type::National) {
    if (nation) SetText(label, nation->name);
    if (flag) {
      // A bare nation holding just the id stands in for the table's entry, so the flag doesn't
      // wait for the load.
      auto shown = std::make_shared<UserNation>();
      shown->id = nationId;
      flag->SetNation(std::move(shown));
    }
  } else if (type == Type::Regional && nation) {
    // An unknown or unset region leaves the label's term in place.
    if (const auto region = nation->GetRegion(ZarnNet::GlobalSettings::region().value_or(std::string())))
      SetText(label, region->name);
  }
}

void EventLeaderboardTab::SetHighlighted(bool highlighted) {
  // The button's own pressed-out look is the highlight.
  if (button) button->SetInteractable(!highlighted);
}

// This rank counts from one, so 1 shows as "#1" and 0 means no position. The value is also kept in
// `rank`.
void EventLeaderboardTab::SetRank(const BoardRank& value) {
  rank = value;
  SetText(positionLabel, value.rank > 0 ? "#" + std::to_string(value.rank) : std::string(noPosition));
}

// Changes just the text: `rank` keeps its earlier value. Here 0 is first place and shows as "#1".
void EventLeaderboardTab::SetRank(int64_t position) {
  SetText(positionLabel, position == -1 ? std::string(noPosition) : "#" + std::to_string(position + 1));
}

TeamUserNameAndLogoLabel* EventBoardRowName(engine::RectTransform& row, const ZarnNet::API::LeaderboardScore& score,
                                            engine::Vector2 position, engine::Vector2 size, float fontSize) {
  TeamUserNameAndLogoLabel* name = TeamUserNameAndLogoLabel::Make(
      row, {.name = "UserName", .position = position, .size = size}, {.fontSize = fontSize});
  const auto& user = score.user;
  name->SetUsername(user.username, user.teamId, user.teamName, user.logoIcon, user.logoBackground,
                    user.logoBackgroundColor, user.logoIconColor);
  return name;
}
