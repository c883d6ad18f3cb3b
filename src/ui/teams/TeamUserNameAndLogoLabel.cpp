/*
 * Switches a player label between a plain name and a team layout of name, team name and logo. Both
 * SetUsername forms mark the label as set, pick the layout through SetActive and then fill that
 * layout's parts, while SetUsernameKeepTeam and SetTextColor write to both layouts and leave the
 * choice alone. ShowUnset puts in the placeholder and does nothing once hasBeenSet is true. Make
 * builds separate texts for the two layouts; OnText points both at one text, which is why some
 * methods compare nameLabel with teamUsernameLabel.
 */
#include "ui/teams/TeamUserNameAndLogoLabel.h"

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/UIServices.h"
#include "ui/teams/TeamLogo.h"

namespace {

// The setting is a callable that may be empty; an empty one counts as teams being off.
bool TeamsOn() {
  const auto& on = UIServices::Get().areTeamsEnabled;
  return on && on();
}

void Put(engine::Text* label, std::string_view text) {
  if (label) label->SetText(std::string(text));
}

bool Shown(const engine::Component* c) { return c && c->gameObject().activeSelf(); }

}  // namespace

// When one text serves both layouts, the first two lines skip it and it keeps its active state.
// Without the comparison, SetActive(false) would show that text in the first line and hide it
// again in the second.
void TeamUserNameAndLogoLabel::SetActive(bool isInATeam) {
  if (nameLabel && nameLabel != teamUsernameLabel) nameLabel->gameObject().SetActive(!isInATeam);
  if (teamUsernameLabel && teamUsernameLabel != nameLabel) teamUsernameLabel->gameObject().SetActive(isInATeam);
  if (teamNameLabel) teamNameLabel->gameObject().SetActive(isInATeam);
  if (teamLogo) teamLogo->gameObject().SetActive(isInATeam);
}

void TeamUserNameAndLogoLabel::SetUsername(std::string_view username, std::string_view teamId,
                                           std::string_view teamName, std::string_view teamLogoIcon,
                                           std::string_view teamLogoBackground, std::string_view backgroundColor,
                                           std::string_view iconColor) {
  // With teams off the team arguments are emptied, so the teamName test below picks the plain
  // layout even for a player who has a team.
  if (!TeamsOn()) teamId = teamName = teamLogoIcon = teamLogoBackground = backgroundColor = iconColor = {};
  hasBeenSet = true;
  // The name decides here, not the id: a team with an id but an empty name is shown plain.
  if (teamName.empty()) {
    SetActive(false);
    Put(nameLabel, username);
    return;
  }
  SetActive(true);
  Put(teamUsernameLabel, username);
  Put(teamNameLabel, teamName);
  using ZarnNet::API::Keltrin::Team;
  if (teamLogo)
    teamLogo->Init({}, teamId, teamName, teamLogoIcon, teamLogoBackground,
                   Team::GetBackgroundColor(std::string(backgroundColor)), Team::GetIconColor(std::string(iconColor)));
}

void TeamUserNameAndLogoLabel::SetUsername(std::string_view username, const ZarnNet::API::Keltrin::Team* team) {
  hasBeenSet = true;
  // The null test has to come first, as the next one reads the team. A team with an id but an
  // empty name still gets the team layout here.
  if (!team || team->teamId.empty() || !TeamsOn()) {
    SetActive(false);
    Put(nameLabel, username);
    return;
  }
  SetActive(true);
  Put(teamUsernameLabel, username);
  Put(teamNameLabel, team->teamName);
  if (teamLogo)
    teamLogo->Init({}, team->teamId, team->teamName, team->teamLogo, team->teamLogoBackground,
                   team->GetBackgroundColor(), team->GetIconColor());
}

// Leaves hasBeenSet as it is, so a SetUsername call must have come before for the name to outlast
// a later OnEnable.
void TeamUserNameAndLogoLabel::SetUsernameKeepTeam(std::string_view username) {
  Put(nameLabel, username);
  Put(teamUsernameLabel, username);
}

void TeamUserNameAndLogoLabel::SetTextColor(engine::Color color) {
  for (engine::Text* t : {teamUsernameLabel, teamNameLabel, nameLabel})
    if (t) t->color = color;
}

std::string TeamUserNameAndLogoLabel::ShownText() const {
  // Player "Ann" in team "Reds" reads "Ann [Reds]". A text shared by both layouts fails the second
  // test and gives the plain name.
  if (Shown(teamUsernameLabel) && teamUsernameLabel != nameLabel)
    return teamUsernameLabel->text() + " [" + (teamNameLabel ? teamNameLabel->text() : std::string()) + "]";
  return nameLabel ? nameLabel->text() : std::string();
}

void TeamUserNameAndLogoLabel::OnEnable() { ShowUnset(); }

void TeamUserNameAndLogoLabel::ShowUnset() {
  // Under an inactive parent nothing is written yet; OnEnable calls this again when the label
  // becomes active.
  if (hasBeenSet || !gameObject().activeInHierarchy()) return;
  SetActive(false);
  Put(nameLabel, "???");
}

TeamUserNameAndLogoLabel* TeamUserNameAndLogoLabel::Make(engine::Transform& parent, const widgets::BoxDef& at,
                                                         const widgets::LabelDef& text) {
  engine::RectTransform* rt = widgets::Box(parent, at);
  auto* label = rt->gameObject().AddComponent<TeamUserNameAndLogoLabel>();
  // In a box of 400 by 100 the logo is a square of 100 at the left, and both team texts start at
  // 108 and are 292 wide. The player's name takes the upper 60 of the height and the team's name
  // the lower 40.
  const float w = at.size.x, h = at.size.y;
  label->nameLabel = widgets::Label(*widgets::Box(*rt, {.name = "Name", .stretch = widgets::Insets{}}), text);
  label->teamLogo = TeamLogo::Make(*rt, {.name = "TeamLogo", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {h, h}});
  widgets::LabelDef small = text;
  small.fontSize = text.fontSize * 0.6f;
  label->teamUsernameLabel = widgets::Label(*widgets::Box(*rt, {.name = "TeamUserName",
                                                                .anchor = {0, 1},
                                                                .pivot = {0, 1},
                                                                .position = {h + 8, 0},
                                                                .size = {w - h - 8, h * 0.6f},
                                                                .active = false}),
                                            text);
  label->teamNameLabel = widgets::Label(*widgets::Box(*rt, {.name = "TeamName",
                                                            .anchor = {0, 0},
                                                            .pivot = {0, 0},
                                                            .position = {h + 8, 0},
                                                            .size = {w - h - 8, h * 0.4f},
                                                            .active = false}),
                                        small);
  // Its parts came after it: what its activation shows, now.
  label->ShowUnset();
  return label;
}

TeamUserNameAndLogoLabel* TeamUserNameAndLogoLabel::OnText(engine::Text& text) {
  auto* label = text.gameObject().AddComponent<TeamUserNameAndLogoLabel>();
  label->nameLabel = &text;
  // Pointing both layouts at the same text makes SetUsername write the name there whichever layout
  // it picks. teamNameLabel and teamLogo stay null, and the null tests skip them.
  label->teamUsernameLabel = &text;
  label->ShowUnset();
  return label;
}
