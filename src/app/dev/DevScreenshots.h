#pragma once
// The screenshot test scene (`--dev-menu DevScreenshots`): the screenshot panel with its buttons
// (Bike1Button..Bike3Button, Rider1Button..Rider3Button, the resolution slider) above the popups,
// and a rig of high-resolution cameras at the pose, which stands a plain subject before the
// cameras until the menu's rider and sled dress it. On the right, the test panels' buttons
// (NextPartButton, PreviousPartButton, PauseButton, PlayButton, CompareBonesButton, Sound1Button,
// LoadHighButton, DecelerateButton).
#include "core/Object.h"
#include "ui/framework/Menu.h"

namespace engine {
class GameObject;
}

class DevScreenshots : public Menu<DevScreenshots> {
 public:
  std::string localizedTitle() const override { return "Developer screenshots"; }
  // Registers "Menu/Menus/DevScreenshots".
  static void Register();

 protected:
  void OnEnter() override;
  void OnDestroy() override;

 private:
  engine::Handle<engine::GameObject> rig_, panel_;
};
