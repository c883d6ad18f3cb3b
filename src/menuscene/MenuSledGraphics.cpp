/*
 * Puts a composed sled on a menu carousel slot. The loader finds or adds the component on the
 * slot's object and gives it a copy of the saved equipment set to the slot's tier, first for the
 * mod visuals, then for the composed look. Both calls go through Build, which makes the model
 * once, so either may come first. The slot's callback runs when the look's promise settles.
 */
#include "menuscene/MenuSledGraphics.h"

#include <string>

#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/QualityUtil.h"
#include "garage/mods/ModTypes.h"
#include "race/mods/PlayerModVisual.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "menuscene/MenuBackground.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

bool MenuSledGraphics::Available() { return engine::Resources::Has(kLooksResource) && ComposedSled::Available(); }

std::shared_ptr<PlayerLooks> MenuSledGraphics::Looks() {
  if (!engine::Resources::Has(kLooksResource)) return nullptr;
  return engine::Resources::Load<PlayerLooks>(kLooksResource);
}

bool MenuSledGraphics::Build() {
  // The graphics pointer doubles as the built flag. It is still unset after a failed resource
  // check, so the next call tries again.
  if (sled_.graphics) return true;
  looks_ = Looks();
  if (!looks_ || !ComposedSled::Available()) return false;
  sled_ = BuildSledGraphics(looks_->sled, &transform());
  // The composer's look replaces the plain parts.
  composed_ = std::make_unique<ComposedSled>(looks_->sled, sled_, QualityUtil::menuBikeResolution());
  // The graphics get a bare pointer while composed_ keeps the ownership, so composed_ must stay
  // alive as long as the graphics draw with it.
  sled_.graphics->composer = composed_.get();
  sled_.composer.reset();
  // All mod visuals start hidden, and UpdateModVisuals later switches only the roll cage. Entries
  // may be null.
  for (PlayerModVisual* v : sled_.graphics->modVisuals)
    if (v) v->SetVisualActive(false);
  return true;
}

void MenuSledGraphics::UpdateModVisuals(const Equipment& equipment) {
  if (!Build()) return;
  const bool rollCage = equipment.mods.frameMod == static_cast<int32_t>(ModKinds::FrameMod::RollCage);
  if (PlayerModVisual* cage = sled_.graphics->GetPlayerModVisual<PlayerModVisualRollCage>())
    cage->SetVisualActive(rollCage);
}

bool MenuSledGraphics::rollCageShown() const {
  const PlayerModVisual* cage =
      sled_.graphics ? sled_.graphics->GetPlayerModVisual<PlayerModVisualRollCage>() : nullptr;
  return cage && cage->isVisualActive();
}

Tessolt::Promise<> MenuSledGraphics::SetEquipment(const Equipment& equipment, int resolution, int lod,
                                                  const BikePart* highlightPart) {
  // The level and size are stored before composing ends, so composedLod and composedResolution
  // tell what was last asked for, even if that look fails.
  if (!Build()) return Tessolt::Promise<>::Reject(std::string("No sled looks to draw the menu's sled with"));
  lod_ = lod;
  resolution_ = resolution;
  return composed_->Compose(equipment, nullptr, lod, resolution, highlightPart);
}

std::function<void(MenuSledSlot&, std::function<void()>)> MenuSledLoader(MenuBackground& background) {
  // The loader can outlive the background, so it holds a handle and looks it up on each call. With
  // the background or the slot's object gone, it reports done at once.
  engine::Handle<MenuBackground> owner(&background);
  return [owner](MenuSledSlot& slot, std::function<void()> done) {
    MenuBackground* b = owner.Get();
    if (!b || !slot.object) {
      done();
      return;
    }
    auto* g = slot.object->GetComponent<MenuSledGraphics>();
    if (!g) g = slot.object->AddComponent<MenuSledGraphics>();
    // The saved look of this tier: parts, colours, decals, plate and mods.
    MenuSledGraphics::Equipment copy(PlayerData().equipment.data, MenuSledGraphics::Equipment::CopySetting::Everything);
    // Only the copy changes tier, so the player's saved current tier stays as it was.
    copy.bikeTier = slot.tier;
    g->UpdateModVisuals(copy);
    const bool saveMemory = QualityUtil::shouldSaveMemoryInGarage();
    const int size = b->skinGenerator ? b->skinGenerator->bikeResolution : QualityUtil::menuBikeResolution();
    auto drawn = g->SetEquipment(copy, saveMemory ? 256 : size, saveMemory ? 0 : b->lod());
    // A failed look still counts as loaded: the carousel must not wait for it.
    drawn.Finally([done] { done(); });
  };
}
