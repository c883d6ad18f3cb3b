#pragma once
// Dresses a rider model outside races (the menu background's rider, the profile and podium
// riders): the skin generator photographs the gear into three textures, which go on a fresh
// copy of the rider material put on all six gear meshes, with a pulsing glow. Only one skin
// generation runs at a time across every menu rider of the process.
//
// BuildMenuRider makes such a rider: the skeleton of the default gear meshes, six skinned gear
// renderers on it (also held by a RiderEquipment component on its root), a gender changer that swaps their meshes for
// the gear and body (mapped into the rider texture's layout), and the rider material.
#include <functional>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "engine/render/Material.h"
#include "foundation/promise/Promise.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "userdata/sections/Equipment.h"

class RiderMeta;
class RiderMeshGenderChanger;
struct RiderGearLook;
namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

class MenuRiderGraphics {
 public:
  using Rider = ZarnNet::Glimra::UserData::Equipment::Rider;
  // Asks for the rider's three textures (the skin generator's request in the game).
  using TextureRequest = std::function<Tessolt::Promise<RiderTextures>()>;

  engine::SkinnedMeshRenderer *helmet = nullptr, *goggles = nullptr, *torso = nullptr, *gloves = nullptr,
                              *pants = nullptr, *boots = nullptr;
  engine::MaterialRef material;      // the copy being prepared
  engine::MaterialRef origMaterial;  // the helmet's material when first dressed

  // The object holding the generation lock, or none. A destroyed holder frees it.
  static engine::Handle<engine::GameObject>& skinGeneratorLock();

  // Dresses the six meshes, in a routine on the listener: waits for the lock, has the skin
  // generator fill the three textures (detail 0, with default fallback, the gender changer
  // swapping the meshes first), then puts them on a new copy of the original material with the
  // environment map. Rejects (and frees the lock) when the generation fails or the listener goes.
  Tessolt::Promise<> SetEquipment(engine::Component* listener, const Rider& rider, SkinGenerator* skinGenerator,
                                  engine::TextureRef diffuse, engine::TextureRef normalMap, engine::TextureRef glow,
                                  engine::TextureRef environmentMap, RiderMeshGenderChanger* genderChanger);
  // The same with the textures from any request (tests give their own).
  Tessolt::Promise<> SetEquipment(engine::Component* listener, TextureRequest request,
                                  engine::TextureRef environmentMap);
  // Each mesh takes the other's shared mesh and material; false (nothing changed) without one.
  bool SetEquipment(const MenuRiderGraphics* other);

  // The gear type's mesh: the jersey is the torso's; sets and monosuits have none.
  engine::SkinnedMeshRenderer* GetMeshRenderer(RiderGearType type) const;

  // Every frame "_GlowColor" = start colour x a factor that rises from 0 to 2 once, then swings
  // between 0.85 and 2 at one unit a second. Reaches the meshes' own material copies too.
  engine::Routine PulsingGlow(engine::Color startColor, engine::MaterialRef material);
  // Stops the previous dressing's pulse and starts PulsingGlow in white on the listener.
  void StartGlow(engine::Component* listener, engine::MaterialRef material);
  // The pulse's current factor (0 before the first dressing).
  float glowFactor() const { return *glowFactor_; }

 private:
  engine::RoutineHandle glowRoutine_;
  engine::Handle<engine::Component> glowOwner_;
  std::shared_ptr<float> glowFactor_ = std::make_shared<float>(0.0f);
};

// A menu rider model and what dresses it; built under the parent.
struct MenuRiderModel {
  engine::GameObject* root = nullptr;
  RiderMeshGenderChanger* genderChanger = nullptr;
  MenuRiderGraphics graphics;
  // Bone of the skeleton by name (none when missing): the animators pose these.
  std::function<engine::Transform*(const std::string&)> bone;
};

// The gender changer's meshes for the gear and body at detail 0, mapped into the rider
// texture's layout (the catalogue's); resolves once they are on (next frame without a changer).
Tessolt::Promise<> UpdateMenuRiderMeshes(RiderMeshGenderChanger* changer, const RiderGearLook& equipment);

// A texture request that only swaps the gear's meshes and gives no textures: how a rider is
// dressed where no skin generator exists.
MenuRiderGraphics::TextureRequest MeshesOnlyRequest(RiderMeshGenderChanger* changer,
                                                    const MenuRiderGraphics::Rider& rider);

// The skeleton comes from the default torso mesh ("RiderGear/default_male_torso_lod0"); without
// it the six renderers still exist and draw unskinned. meta: the rider mesh catalogue (may be
// null: the meshes are then never swapped).
MenuRiderModel BuildMenuRider(engine::Transform* parent, const RiderMeta* meta);
