#pragma once
// The developer menus over the menu background and the widget set (`--dev-menu DevSceneMenu`,
// `--dev-menu DevWidgetsMenu`) and the lines their scripts print.
//   DevSceneMenu: "Rider" (back to the equipped sled with the rider), "Tier2" (scrolls to tier
//   2), "Gloves" (the gloves close-up), "AllSleds" (every carousel sled), "Cover" (a popup hiding
//   the background), "HideSleds" (the sleds put out of view, for pictures to compare), and the
//   touch area over the rest of the screen.
//   DevWidgetsMenu: one of each widget, each named by its kind; "T print widgets" writes a line
//   "widget NAME VALUE" for each.
#include <string>
#include <vector>

#include "ui/framework/Menu.h"

class DevSceneMenu : public Menu<DevSceneMenu> {
 public:
  static constexpr const char* kRider = "Rider";
  static constexpr const char* kTier2 = "Tier2";
  static constexpr const char* kGloves = "Gloves";
  static constexpr const char* kAllSleds = "AllSleds";
  static constexpr const char* kCover = "Cover";
  static constexpr const char* kHideSleds = "HideSleds";

  std::string localizedTitle() const override { return "Developer scene"; }
  void OnClickAction(const std::string& action);
};

class DevWidgetsMenu : public Menu<DevWidgetsMenu> {
 public:
  std::string localizedTitle() const override { return "Developer widgets"; }
  // The "widget NAME VALUE" lines, in the menu's order.
  std::vector<std::string> Lines() const;

  struct Entry {
    std::string name;
    std::function<std::string()> value;
  };
  std::vector<Entry> entries;
};

namespace DevScene {

// "background SCENE tier T view V done|moving sleds N rider shown|hidden covered C": V is the
// camera's target viewpoint less its "Camera" ending, or none; N the carousel sleds shown.
// "background none" without a loaded background.
std::string BackgroundLine();
// The open DevWidgetsMenu's lines; none without one.
std::vector<std::string> WidgetLines();
// Registers both menus' templates.
void Register();

}  // namespace DevScene
