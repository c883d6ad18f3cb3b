#pragma once
// The debug displays scene (`--dev-menu DevDebugDisplays`), far below the menu background and seen
// by a camera of its own: a mesh whose normals `DisplayNormals` shows (blue rays to the right),
// one whose texture coordinates `DisplayUVs` shows (red and green rays up) and a track with two
// control points 0.05 apart whose markers `DebugGraphicsUtils` draws every 0.95 s. The rays show
// with `--debug-lines`; the meshes themselves are not drawn.
#include "core/Object.h"
#include "ui/framework/Menu.h"

namespace engine {
class GameObject;
}

class DevDebugDisplays : public Menu<DevDebugDisplays> {
 public:
  std::string localizedTitle() const override { return "Developer debug displays"; }
  // Registers "Menu/Menus/DevDebugDisplays".
  static void Register();

 protected:
  void OnEnter() override;
  void OnDestroy() override;

 private:
  engine::Handle<engine::GameObject> world_;
};
