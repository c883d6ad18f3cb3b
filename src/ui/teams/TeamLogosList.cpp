/*
 * Turns the names in team records into sprites, falling back to the first entry of a list when a
 * name is empty or unknown. The small sprites come from two lists filled once from the atlas; the
 * large ones are looked up by a joined name on each call and have no fallback of their own, so
 * callers use the fallback names for a second try.
 */
#include "ui/teams/TeamLogosList.h"

#include <algorithm>
#include <cctype>

#include "ui/widgets/WidgetArt.h"

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // Taken as unsigned char because tolower is undefined for negative values, which plain char can
  // hold for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The list must not be empty, since a miss returns its front; both callers check that first.
engine::SpriteRef ByName(const std::vector<engine::SpriteRef>& list, std::string_view name) {
  for (const auto& s : list)
    if (s && s->name == name) return s;
  return list.front();
}

// Order matters: the first name whose sprite loads becomes the fallback icon.
constexpr const char* kIcons[] = {"Eagle_TeamIcon", "Panther_TeamIcon", "Wolf_TeamIcon",  "Bear_TeamIcon",
                                  "Star_TeamIcon",  "Flame_TeamIcon",   "Fox_TeamIcon",   "Moose_TeamIcon",
                                  "Owl_TeamIcon",   "Lynx_TeamIcon",    "Raven_TeamIcon", "Seal_TeamIcon"};
constexpr const char* kBackgrounds[] = {"TeamBackground_Shield",  "TeamBackground_Circle", "TeamBackground_Hexagon",
                                        "TeamBackground_Diamond", "TeamBackground_Square", "TeamBackground_Triangle",
                                        "TeamBackground_Star",    "TeamBackground_Wave"};

}  // namespace

bool IsMakersTeam(std::string_view teamName) { return Lower(teamName) == "zarnoth"; }

engine::SpriteRef TeamLogosList::GetTeamLogoIconSprite(std::string_view name) const {
  const std::string lower = Lower(name);
  // Matches "falcon" anywhere in the name, so "Red_Falcon" gives the eagle, while the panther's
  // old name must match whole. The new names are literals, so the view stays valid.
  if (lower.find("falcon") != std::string::npos)
    name = "Eagle_TeamIcon";
  else if (lower == "panther_icon_test")
    name = "Panther_TeamIcon";
  // Comes before any use of front(), and so an empty list gives no sprite even for the makers'
  // name.
  if (logoIcons.empty()) return nullptr;
  if (name.empty()) return logoIcons.front();
  if (IsMakersTeam(name)) return zarnothLogo;
  return ByName(logoIcons, name);
}

engine::SpriteRef TeamLogosList::GetTeamLogoBackgroundSprite(std::string_view name) const {
  if (logoBackgrounds.empty()) return nullptr;
  if (name.empty()) return logoBackgrounds.front();
  if (IsMakersTeam(name)) return nullptr;
  return ByName(logoBackgrounds, name);
}

std::string TeamLogosList::GetFallbackIconName() const {
  return logoIcons.empty() || !logoIcons.front() ? std::string() : logoIcons.front()->name;
}

std::string TeamLogosList::GetFallbackBackgroundName() const {
  return logoBackgrounds.empty() || !logoBackgrounds.front() ? std::string() : logoBackgrounds.front()->name;
}

const std::shared_ptr<const TeamLogosList>& TeamLogosList::Shipped() {
  // Filled on the first call and then shared; the language makes this initialisation run once even
  // with several threads.
  static const std::shared_ptr<const TeamLogosList> shipped = [] {
    auto list = std::make_shared<TeamLogosList>();
    for (const char* n : kIcons)
      if (auto s = widgets::FrameworkSprite(n)) list->logoIcons.push_back(s);
    for (const char* n : kBackgrounds)
      if (auto s = widgets::FrameworkSprite(n)) list->logoBackgrounds.push_back(s);
    list->zarnothLogo = widgets::FrameworkSprite("team_maker_logo");
    list->zarnothLogoLarge = widgets::FrameworkSprite("team_maker_logo_large");
    return std::shared_ptr<const TeamLogosList>(std::move(list));
  }();
  return shipped;
}

engine::SpriteRef TeamLogosList::LoadLarge(std::string_view folder, std::string_view name) {
  // The atlas keeps plain names: the folder joins the name with "_".
  if (name.empty()) return nullptr;
  // "LargeTeamIcons" and "Wolf_TeamIcon" become "LargeTeamIcons_Wolf_TeamIcon".
  return widgets::FrameworkSprite(std::string(folder) + "_" + std::string(name));
}
