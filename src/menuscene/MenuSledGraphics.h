#pragma once
// The carousel's real sleds: the race's sled model ("Player/PlayerLooks"' sled template) with
// the composer's look of one tier of the saved equipment, at a given detail level and texture
// size. MenuSledLoader is what the game puts in MenuBackground::sledLoader.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/Component.h"
#include "foundation/promise/Promise.h"
#include "race/presentation/graphics/ComposedSled.h"
#include "race/presentation/graphics/GraphicsTemplates.h"
#include "userdata/sections/Equipment.h"

struct PlayerLooks;
struct MenuSledSlot;
class MenuBackground;

// On a carousel slot's object: the sled model, built on first use, and its composed look.
class MenuSledGraphics : public engine::Component {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  // The resource of the race's looks (sled and rider templates, the rider mesh catalogue).
  static constexpr const char* kLooksResource = "Player/PlayerLooks";

  // Whether the looks and the composer's resources are registered.
  static bool Available();
  static std::shared_ptr<PlayerLooks> Looks();

  // The equipment's current sled, composed at the level (0: the menus' full meshes and normal
  // atlas, 1: the race's) with atlases of resolution pixels; the model is built first if needed.
  // The caller's equipment is not kept. Rejects when the looks are missing. highlightPart (one
  // of the equipment's current parts, or none) is drawn highlighted.
  Tessolt::Promise<> SetEquipment(const Equipment& equipment, int resolution, int lod,
                                  const BikePart* highlightPart = nullptr);

  // The roll cage shows exactly when the equipment's frame mod is the roll cage; the race-only
  // mod looks (the skis' and track's glows) stay hidden. Builds the model first if needed.
  void UpdateModVisuals(const Equipment& equipment);
  bool rollCageShown() const;

  SledGraphics* graphics() const { return sled_.graphics; }
  ComposedSled* composed() const { return composed_.get(); }
  int triangles() const { return composed_ ? composed_->triangles() : 0; }
  int composedLod() const { return lod_; }
  int composedResolution() const { return resolution_; }

 private:
  bool Build();
  BuiltSled sled_;
  std::unique_ptr<ComposedSled> composed_;
  std::shared_ptr<PlayerLooks> looks_;
  int lod_ = -1, resolution_ = 0;
};

// The loader of MenuBackground::sledLoader: the slot's sled wears the saved equipment's look of
// its tier (a full copy with the tier current), at the background's detail level and its skin
// generator's sled size, or 256 at detail 0 when the device saves memory in the garage. A failed
// look still reports loaded.
std::function<void(MenuSledSlot&, std::function<void()>)> MenuSledLoader(MenuBackground& background);
