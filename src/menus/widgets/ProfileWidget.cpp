/*
 * Shows a player's profile: name, level, nation, team, sled, rider and a column of statistics.
 * Build makes a loading label and a hidden content panel, and from then on one of the two is shown
 * at a time: InitPlayer fills the panel and reveals it, SetLoadingText goes back to the label. One
 * table of stat fields feeds the name list, the rows and their values, so these cannot drift
 * apart. Texts go through a helper that falls back to English when a term is not found.
 */
#include "menus/widgets/ProfileWidget.h"

#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Achievements.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;

// The term's text with "{[0]}", "{[1]}", ... filled in order; the English fallback without a
// table (tests).
std::string Term(const std::string& key, std::string fallback, const std::vector<std::string>& values = {}) {
  std::string text;
  if (!LocalizationManager::TryGetTranslation(key, text)) text = std::move(fallback);
  // Marks are filled by index: "Level {[0]} ({[1]} xp)" with 7 and 350 becomes "Level 7 (350 xp)".
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string mark = "{[" + std::to_string(i) + "]}";
    // The search goes on behind the inserted value, so a value that contains its own mark cannot
    // make the loop run forever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[i].size()))
      text.replace(at, mark.size(), values[i]);
  }
  return text;
}

// A colour id's name ("team_velmora" -> "Team Velmora"), the id itself when it has none.
std::string ColourName(const std::string& id) {
  // The dash is what FirstValue returns for no colour, so it is passed through without a lookup.
  if (id == "-") return id;
  std::string name;
  return LocalizationManager::TryGetTranslation("CSV/Color_" + id, name) ? name : id;
}

// Each entry sets exactly one of the two member pointers: count for whole numbers, amount for
// fractional ones. StatText tests count first and reads amount otherwise, so an entry with neither
// must not be added.
struct StatField {
  const char* name;
  int64_t UD::Stats::*count = nullptr;
  double UD::Stats::*amount = nullptr;
};

// The order here is the order of the rows on screen. The name is also used for the row's object
// name and its translation term, so renaming an entry changes both.
const std::vector<StatField>& StatFields() {
  static const std::vector<StatField> fields = {
      {"backflips", &UD::Stats::backflips},
      {"frontflips", &UD::Stats::frontflips},
      {"wheelies", nullptr, &UD::Stats::wheelies},
      {"longestWheelie", nullptr, &UD::Stats::longestWheelie},
      {"airtime", nullptr, &UD::Stats::airtime},
      {"longestAirtime", nullptr, &UD::Stats::longestAirtime},
      {"crashes", &UD::Stats::crashes},
      {"timePlayed", nullptr, &UD::Stats::timePlayed},
      {"totalAttempts", &UD::Stats::totalAttempts},
      {"distanceTraveled", nullptr, &UD::Stats::distanceTraveled},
      {"careerTracksPlayed", &UD::Stats::careerTracksPlayed},
      {"careerWins", &UD::Stats::careerWins},
      {"careerTop3", &UD::Stats::careerTop3},
      {"eventRacesWon", &UD::Stats::eventRacesWon},
      {"eventsEntered", &UD::Stats::eventsEntered},
      {"highestJamGlobalRank", &UD::Stats::highestJamGlobalRank},
  };
  return fields;
}

// The first colour choice of a map, or "-".
template <class Map>
std::string FirstValue(const Map& map) {
  // Takes the first value in the map's own order that is not empty, whatever its key.
  for (const auto& [key, value] : map)
    if (!value.empty()) return value;
  return "-";
}

}  // namespace

const std::vector<std::string>& ProfileWidget::StatNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const StatField& f : StatFields()) out.emplace_back(f.name);
    return out;
  }();
  return names;
}

// Finds the stat by name and reads it through the table's member pointer. Fractional amounts are
// rounded to the nearest whole number, halves away from zero, so 12.5 becomes "13". An unknown
// name gives an empty string.
std::string ProfileWidget::StatText(const UD::Stats& stats, const std::string& name) {
  for (const StatField& f : StatFields()) {
    if (name != f.name) continue;
    if (f.count) return std::to_string(stats.*f.count);
    return std::to_string(std::llround(stats.*f.amount));
  }
  return {};
}

ProfileWidget* ProfileWidget::Build(engine::Transform& parent) {
  auto* widget = parent.gameObject().AddComponent<ProfileWidget>();
  widget->loadingLabel =
      widgets::Label(*widgets::Box(parent, {.name = "LoadingLabel", .size = {900, 80}}),
                     {.fontSize = 40, .text = LocalizationManager::GetTranslation("General/Loading")});
  engine::RectTransform* content = widgets::Box(parent, {.name = "Content", .size = {1040, 520}});
  widget->content = &content->gameObject();
  widget->nameLabel = widgets::Label(
      *widgets::Box(*content, {.name = "Name", .anchor = {0, 1}, .position = {260, -40}, .size = {500, 70}}),
      {.fontSize = 46, .bold = true});
  widget->levelLabel = widgets::Label(
      *widgets::Box(*content, {.name = "Level", .anchor = {0, 1}, .position = {260, -100}, .size = {500, 50}}),
      {.fontSize = 34});
  widget->nationLabel = widgets::Label(
      *widgets::Box(*content, {.name = "Nation", .anchor = {0, 1}, .position = {260, -150}, .size = {500, 50}}),
      {.fontSize = 30});
  widget->teamLabel = widgets::Label(
      *widgets::Box(*content, {.name = "Team", .anchor = {0, 1}, .position = {260, -200}, .size = {500, 50}}),
      {.fontSize = 30});
  widget->sledLabel = widgets::Label(
      *widgets::Box(*content, {.name = "Sled", .anchor = {0, 1}, .position = {260, -260}, .size = {500, 50}}),
      {.fontSize = 30});
  widget->riderLabel = widgets::Label(
      *widgets::Box(*content, {.name = "Rider", .anchor = {0, 1}, .position = {260, -310}, .size = {500, 50}}),
      {.fontSize = 30});
  // Rows start 30 below the top edge and step down by 30, which puts the sixteenth and last at
  // -480 in a panel 520 high. An eighteenth, at -540, would lie below the panel's edge.
  float y = -30;
  for (const StatField& f : StatFields()) {
    engine::RectTransform* row = widgets::Box(
        *content, {.name = std::string("Stat_") + f.name, .anchor = {1, 1}, .position = {-260, y}, .size = {500, 30}});
    engine::Text* label = widgets::Label(*row, {.fontSize = 24});
    label->alignment = engine::TextAnchor::MiddleLeft;
    // The stat's name is kept with its label, so InitPlayer can find the value and the term
    // without relying on row order.
    widget->statLabels.emplace_back(f.name, label);
    y -= 30;
  }
  // Hidden until InitPlayer has real values, so the empty labels are not seen beside the loading
  // text.
  content->gameObject().SetActive(false);
  return widget;
}

// Writes all values anew on each call, so the same widget can show one player after another. The
// career section is accepted but not read.
void ProfileWidget::InitPlayer(const std::string& userId, const std::string& name, const UD::Profile& profile,
                               const UD::Stats& stats, const UD::Career&, const UD::Equipment& equipment,
                               const UD::PlayerProgression& progression, const UD::Achievements& achievements,
                               const std::shared_ptr<ZarnNet::API::Keltrin::Team>& team) {
  userId_ = userId;
  filled_ = true;
  if (loadingLabel) loadingLabel->gameObject().SetActive(false);
  if (content) content->SetActive(true);
  if (nameLabel) nameLabel->SetText(name);
  if (levelLabel)
    levelLabel->SetText(Term("Popup/ProfilePopup/Level", "Level {[0]} ({[1]} xp)",
                             {std::to_string(progression.level), std::to_string(progression.currentXp)}));
  if (nationLabel) nationLabel->SetText(profile.nation ? profile.nation->name : std::string("-"));
  if (teamLabel) {
    // Set in both directions: a player without a team hides the line, and the next one with a team
    // brings it back.
    teamLabel->gameObject().SetActive(team != nullptr);
    if (team) teamLabel->SetText(team->teamName);
  }
  if (sledLabel) {
    // Looks up the sled of the equipped tier. When there is none, the line still appears, with
    // power 0 and a dash for the colour.
    const UD::Equipment::Bike* sled = equipment.FindBike(equipment.bikeTier);
    const int32_t power = sled ? sled->totalStats() : 0;
    const std::string color = sled ? FirstValue(sled->overrideBikePartColor0) : std::string("-");
    sledLabel->SetText(Term("Popup/ProfilePopup/Sled", "Tier {[0]} sled, power {[1]}, {[2]}",
                            {std::to_string(equipment.bikeTier), std::to_string(power), ColourName(color)}));
  }
  // These flip counts come from the achievements, while the rows below read the stats, so the two
  // sources may show different numbers.
  if (riderLabel)
    riderLabel->SetText(Term("Popup/ProfilePopup/Rider", "Rider in {[0]}, {[1]} backflips and {[2]} frontflips",
                             {ColourName(FirstValue(equipment.rider.riderGearColor0)),
                              std::to_string(achievements.backflips), std::to_string(achievements.frontflips)}));
  // The raw stat name is the fallback title, so without a translation 12 crashes read "crashes
  // 12".
  for (auto& [statName, label] : statLabels)
    if (label) label->SetText(Term("Popup/ProfilePopup/Stat_" + statName, statName) + " " + StatText(stats, statName));
}

void ProfileWidget::SetLoadingText(const std::string& text) {
  // Each text is added to a list even when there is no label to show it, so the order of loading
  // messages is kept.
  loadingTexts_.push_back(text);
  if (loadingLabel) {
    loadingLabel->gameObject().SetActive(true);
    loadingLabel->SetText(text);
  }
  // The panel is only hidden and its labels keep their old values; the next InitPlayer overwrites
  // them before anyone sees the panel again.
  if (content) content->SetActive(false);
}
