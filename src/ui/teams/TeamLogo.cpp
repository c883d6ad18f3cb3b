/*
 * Draws a team's logo from its record's names and colours, in a normal and a large form. Both
 * start with ShowCountry, which sets the flag and reports whether teams are on; when they are off,
 * the names are blanked so that the no-team path runs. The makers' team gets its own picture with
 * the background made transparent. Only Init stores the team id that a tap passes on.
 */
#include "ui/teams/TeamLogo.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/UIServices.h"
#include "ui/teams/TeamLogosList.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/nations/UserNation.h"

namespace {

// A callback that was never installed counts as teams being off.
bool TeamsOn() {
  const auto& on = UIServices::Get().areTeamsEnabled;
  return on && on();
}

void SetImage(engine::Image* image, engine::SpriteRef sprite, engine::Color color) {
  if (!image) return;
  image->sprite = std::move(sprite);
  image->color = color;
}

constexpr engine::Color kClear{1, 1, 1, 0};
constexpr engine::Color kWhite{1, 1, 1, 1};

}  // namespace

const TeamLogosList& TeamLogo::logos() const { return teamLogoList ? *teamLogoList : *TeamLogosList::Shipped(); }

// The flag shows only when teams are on and the country resolves to a nation. The result depends
// on the teams switch alone, so an unknown country still lets the logo show.
bool TeamLogo::ShowCountry(std::string_view teamCountry) {
  const bool on = TeamsOn();
  if (flag) {
    std::shared_ptr<UserNation> nation;
    if (on && !teamCountry.empty()) nation = UserNation::GetNation(std::string(teamCountry));
    flag->gameObject().SetActive(nation != nullptr);
    if (nation) flag->SetNation(nation);
  }
  return on;
}

void TeamLogo::Init(const ZarnNet::API::Keltrin::Team& team) {
  Init(team.teamCountry, team.teamId, team.teamName, team.teamLogo, team.teamLogoBackground, team.GetBackgroundColor(),
       team.GetIconColor());
}

void TeamLogo::Init(std::string_view teamCountry, std::string_view id, std::string_view teamName,
                    std::string_view teamLogo, std::string_view teamLogoBackground, engine::Color backgroundColor,
                    engine::Color iconColor) {
  if (!ShowCountry(teamCountry)) id = teamName = teamLogo = teamLogoBackground = {};
  // Set before the name check, so a nameless team hides the logo but still leaves its id here. The
  // copy is needed because the argument is only a view.
  teamId.assign(id);
  gameObject().SetActive(!teamName.empty());
  if (teamName.empty()) return;
  if (IsMakersTeam(teamName)) {
    SetImage(bgImage, nullptr, kClear);
    SetImage(iconImage, logos().zarnothLogo, kWhite);
    return;
  }
  // The background's alpha is forced to 1 whatever the team's colour carries; the icon keeps its
  // own alpha.
  SetImage(bgImage, logos().GetTeamLogoBackgroundSprite(teamLogoBackground),
           {backgroundColor.r, backgroundColor.g, backgroundColor.b, 1});
  SetImage(iconImage, logos().GetTeamLogoIconSprite(teamLogo), iconColor);
}

void TeamLogo::InitWithLargeIcon(const ZarnNet::API::Keltrin::Team& team) {
  InitWithLargeIcon(team.teamCountry, team.teamName, team.teamLogo, team.teamLogoBackground, team.GetBackgroundColor(),
                    team.GetIconColor());
}

// Switches the two images rather than the whole object, so the flag can stay visible for a team
// without a name. It does not activate the object either: a logo fresh from Make stays hidden
// until something else turns it on.
void TeamLogo::InitWithLargeIcon(std::string_view teamCountry, std::string_view teamName, std::string_view teamLogo,
                                 std::string_view teamLogoBackground, engine::Color backgroundColor,
                                 engine::Color iconColor) {
  if (!ShowCountry(teamCountry)) teamName = teamLogo = teamLogoBackground = {};
  const bool shown = !teamName.empty();
  if (bgImage) bgImage->SetEnabled(shown);
  if (iconImage) iconImage->SetEnabled(shown);
  if (!shown) return;
  if (IsMakersTeam(teamName)) {
    SetImage(bgImage, nullptr, kClear);
    SetImage(iconImage, logos().zarnothLogoLarge, kWhite);
    return;
  }
  engine::SpriteRef icon = TeamLogosList::LoadLarge("LargeTeamIcons", teamLogo);
  // An empty or unknown name ends up here. The fallback is the catalogue's first icon by name,
  // loaded in its large version; the background below works the same way.
  if (!icon) {
    engine::Log::Warning("Failed to load team logo from resources! Tried to load " + std::string(teamLogo) +
                         ", using fallback icon instead");
    icon = TeamLogosList::LoadLarge("LargeTeamIcons", logos().GetFallbackIconName());
  }
  engine::SpriteRef background = TeamLogosList::LoadLarge("LargeTeamBackgrounds", teamLogoBackground);
  if (!background) {
    engine::Log::Warning("Failed to load team background from resources! Tried to load " +
                         std::string(teamLogoBackground) + ", using fallback background instead");
    background = TeamLogosList::LoadLarge("LargeTeamBackgrounds", logos().GetFallbackBackgroundName());
  }
  SetImage(bgImage, background, {backgroundColor.r, backgroundColor.g, backgroundColor.b, 1});
  SetImage(iconImage, icon, iconColor);
}

// Without an id, or with no handler installed, a tap does nothing.
void TeamLogo::ShowTeamInfoPopup() {
  if (teamId.empty()) return;
  if (const auto& open = UIServices::Get().openTeamInfo) open(teamId);
}

TeamLogo* TeamLogo::Make(engine::Transform& parent, const widgets::BoxDef& at) {
  engine::RectTransform* rt = widgets::Box(parent, at);
  const float size = at.size.x;
  auto* logo = rt->gameObject().AddComponent<TeamLogo>();
  logo->bgImage = rt->gameObject().AddComponent<engine::Image>();
  logo->bgImage->preserveAspect = true;
  // Sizes follow the box's width alone: for 100 the icon is 70 by 70 and the flag 45 by 30, in the
  // lower right corner.
  engine::RectTransform* iconRt = widgets::Box(*rt, {.name = "Icon", .size = {size * 0.7f, size * 0.7f}});
  logo->iconImage = iconRt->gameObject().AddComponent<engine::Image>();
  logo->iconImage->raycastTarget = false;
  logo->iconImage->preserveAspect = true;
  engine::RectTransform* flagRt = widgets::Box(
      *rt, {.name = "Flag", .anchor = {1, 0}, .pivot = {1, 0}, .size = {size * 0.45f, size * 0.3f}, .active = false});
  logo->flag = flagRt->gameObject().AddComponent<ZarnNet::CountryFlag>();
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  button->targetGraphic = logo->bgImage;
  // A handle rather than the raw pointer, so a tap after the logo is destroyed is ignored.
  engine::Handle<TeamLogo> self(logo);
  button->onClick.AddListener([self] {
    if (self) self->ShowTeamInfoPopup();
  });
  rt->gameObject().SetActive(false);
  return logo;
}
