#pragma once
// The race loading screen's equipped mods (track, frame, skis), each slot's icon greyed when
// empty. Once loading has finished a tap leaves the race for the sled garage's mods page
// (RaceServices.openModsGarageFromRace, run when the exit has landed on the menus).
#include "core/Component.h"
#include "core/Math.h"

#include <memory>

namespace engine {
class Button;
class GameObject;
class Image;
class Transform;
}  // namespace engine
class ModItem;

class ModsMiniWidget : public engine::Component {
 public:
  static constexpr engine::Color kEmptyIconTint{0.26f, 0.26f, 0.26f, 1};
  static constexpr engine::Color kEmptyFrameTint{0.31f, 0.31f, 0.31f, 1};
  // The icon atlas's picture for a slot without a mod (or a mod without a picture).
  static constexpr const char* kFallbackIcon = "bolt";

  engine::Image* trackIcon = nullptr;
  engine::Image* trackFrame = nullptr;
  engine::Image* frameIcon = nullptr;
  engine::Image* frameFrame = nullptr;
  engine::Image* skisIcon = nullptr;
  engine::Image* skisFrame = nullptr;
  engine::Button* button = nullptr;
  engine::GameObject* tapToEdit = nullptr;

  void EnableButton(bool enabled);
  void AppyIcon(const std::shared_ptr<ModItem>& mod, engine::Image* icon, engine::Image* frame);
  void OnClick();
  // The three slots' icons again, the button off.
  void Refresh();

  // The widget under parent, named "ModsMiniWidget", stretched over it.
  static ModsMiniWidget* Build(engine::Transform& parent);

 protected:
  void OnEnable() override { Refresh(); }
};
