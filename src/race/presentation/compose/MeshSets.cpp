/*
 * Holds the rules for dressing riders and for sharing sled meshes. MeshPairHandler tells which
 * gear types belong together in a set, and SkinBase gives the texture paths of a skin part.
 * MaterialSetter::Awake gathers one material for each part and puts it on all riders; PartChanged
 * and BaseTextureChanged then write to those materials, so they have no effect on a part that has
 * none yet. BikeGraphicsUtil moves a mesh between skinned renderers and puts the bones in the
 * matching order.
 */
#include "race/presentation/compose/MeshSets.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/ImageFile.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/json/ContentJson.h"
#include "race/presentation/compose/ComposeShaders.h"

namespace {

// An unknown name throws, so a misspelt gear type stops the load instead of dropping out of its
// pair.
RiderGearType GearTypeNamed(const std::string& name) {
  static const std::map<std::string, RiderGearType> kNames = {
      {"helmet", RiderGearType::Helmet}, {"goggles", RiderGearType::Goggles},  {"gloves", RiderGearType::Gloves},
      {"jersey", RiderGearType::Jersey}, {"pants", RiderGearType::Pants},      {"boots", RiderGearType::Boots},
      {"set", RiderGearType::Set},       {"monosuit", RiderGearType::Monosuit}};
  auto it = kNames.find(name);
  if (it == kNames.end()) throw std::runtime_error("no gear type \"" + name + "\"");
  return it->second;
}

// A missing or unreadable picture gives null, which callers set on the material as an empty
// texture.
engine::TextureRef ResourceTexture(const std::string& key) {
  auto path = DownloadableAssetManager::Locate(key);
  return path ? engine::LoadImageFile(*path).value_or(nullptr) : nullptr;
}

}  // namespace

// The first group that holds the decal's type wins, and the answer includes that type itself. With
// the groups {jersey, pants} and {gloves, boots}, a boots decal gets {gloves, boots}. An unknown
// set, or a type in no group, gives nothing.
std::optional<std::vector<RiderGearType>> MeshPairHandler::GetGearPairs(const RiderGearDecal& decal) const {
  auto set = setItemsToPair.find(decal.decalSetName);
  if (set == setItemsToPair.end()) return std::nullopt;
  for (const auto& pair : set->second.pairs)
    if (std::find(pair.gearTypesToPair.begin(), pair.gearTypesToPair.end(), decal.type) != pair.gearTypesToPair.end())
      return pair.gearTypesToPair;
  return std::nullopt;
}

// Each set is a list of lists of gear names, such as {"sets": {"a": [["jersey", "pants"]]}}. The
// inner lists may have any length.
MeshPairHandler MeshPairHandler::FromJsonText(const std::string& file, const std::string& text) {
  const auto j = ZarnothUtils::ReadContentJson(file, text);
  MeshPairHandler h;
  for (const auto& [set, pairs] : j.at("sets").items()) {
    MeshPairs out;
    for (const auto& pair : pairs) {
      MeshPair p;
      for (const auto& name : pair) p.gearTypesToPair.push_back(GearTypeNamed(name.get<std::string>()));
      out.pairs.push_back(std::move(p));
    }
    h.setItemsToPair[set] = std::move(out);
  }
  return h;
}

// The full skin has no single base picture and gives an empty path. The switch has no default, so
// a compiler can warn when a new part is not handled; the last return is for values outside the
// enum.
std::string SkinBase::GetBasePath(SkinPart part) const {
  switch (part) {
    case SkinPart::helmet:
      return helmetBase;
    case SkinPart::goggles:
      return gogglesBase;
    case SkinPart::shirt:
      return shirtBase;
    case SkinPart::gloves:
      return glovesBase;
    case SkinPart::pants:
      return pantsBase;
    case SkinPart::boots:
      return bootsBase;
    case SkinPart::full:
      return {};
  }
  return {};
}

std::string SkinBase::GetMaskPath(SkinPart part) const {
  switch (part) {
    case SkinPart::helmet:
      return helmetMask;
    case SkinPart::goggles:
      return gogglesMask;
    case SkinPart::shirt:
      return shirtMask;
    case SkinPart::gloves:
      return glovesMask;
    case SkinPart::pants:
      return pantsMask;
    case SkinPart::boots:
      return bootsMask;
    case SkinPart::full:
      return {};
  }
  return {};
}

std::string SkinBase::GetDefaultBasePath(SkinPart part) const {
  // Indexed by the enum's number, so this order must follow SkinPart: number 2 with the folder "X"
  // gives "X/Default_Shirt_AO". Numbers outside 0 to 5 give an empty path.
  static const char* kNames[] = {"/Default_Helmet_AO", "/Default_Goggles_AO", "/Default_Shirt_AO",
                                 "/Default_Gloves_AO", "/Default_Pants_AO",   "/Default_Boots_AO"};
  const int i = static_cast<int>(part);
  return i >= 0 && i < 6 ? baseFolder + kNames[i] : std::string();
}

// The first rider's materials become the ones that all riders wear, so one later change shows on
// every rider. If the first rider is missing, nothing is shared.
void MaterialSetter::Awake() {
  if (riders.empty() || !riders.front()) return;
  const RiderEquipment& first = *riders.front();
  const std::pair<SkinPart, engine::SkinnedMeshRenderer*> own[] = {
      {SkinPart::helmet, first.helmet.Get()}, {SkinPart::goggles, first.goggles.Get()},
      {SkinPart::gloves, first.gloves.Get()}, {SkinPart::shirt, first.torso.Get()},
      {SkinPart::pants, first.pants.Get()},   {SkinPart::boots, first.boots.Get()}};
  for (const auto& [part, r] : own)
    if (r) materials[part] = r->material();
  for (const auto& handle : riders) {
    const RiderEquipment* rider = handle.Get();
    if (!rider) continue;
    const std::pair<SkinPart, engine::SkinnedMeshRenderer*> all[] = {
        {SkinPart::helmet, rider->helmet.Get()}, {SkinPart::goggles, rider->goggles.Get()},
        {SkinPart::gloves, rider->gloves.Get()}, {SkinPart::shirt, rider->torso.Get()},
        {SkinPart::pants, rider->pants.Get()},   {SkinPart::boots, rider->boots.Get()}};
    // A part the first rider lacks has no entry, and the other riders keep their own material
    // there. The count check also stops operator[] from adding an empty entry.
    for (const auto& [part, r] : all)
      if (r && materials.count(part)) r->SetSharedMaterial(materials[part]);
  }
}

// Maps 0..1 onto -pi..pi, clamping values outside: 0.5 is no turn and 0.75 a quarter turn.
float MaterialSetter::PatternRotation(float rotation01) {
  return static_cast<float>(-std::numbers::pi + 2 * std::numbers::pi * std::clamp(rotation01, 0.0f, 1.0f));
}

// Each axis is flipped and spread from 2 down to -2, so 0.5 means no shift, then the result is
// turned against the pattern's rotation. An offset of (0.25, 0.5) becomes (1, 0), and with a
// rotation of pi/2 it ends as (0, -1).
engine::Vector2 MaterialSetter::PatternOffset(engine::Vector2 offset01, float rotationRadians) {
  const float x = -2 + 4 * std::clamp(1 - offset01.x, 0.0f, 1.0f);
  const float y = -2 + 4 * std::clamp(1 - offset01.y, 0.0f, 1.0f);
  // Turned about z by the rotation in degrees times -1.
  const float a = rotationRadians * -1.0f;
  const float c = std::cos(a), s = std::sin(a);
  return {c * x - s * y, s * x + c * y};
}

// 0.5 is the natural size and 1 doubles the factor; values outside 0..1 are clamped.
engine::Vector2 MaterialSetter::PatternScale(engine::Vector2 scale01) {
  return {2 * std::clamp(scale01.x, 0.0f, 1.0f), 2 * std::clamp(scale01.y, 0.0f, 1.0f)};
}

void MaterialSetter::PartChanged(SkinVariation::Part& p) {
  auto it = materials.find(p.part);
  if (it == materials.end() || !it->second) return;
  engine::Material& m = *it->second;
  if (didCreatePattern) m.SetTexture("_Pattern", nullptr);  // the earlier copy goes with its last user
  // Written back into the caller's part, so after this call an unset pattern reads "empty", the
  // name that stands for no pattern.
  if (p.pattern.empty()) p.pattern = "empty";
  engine::TextureRef pattern;
  if (p.pattern != "empty") {
    if (auto source = ResourceTexture("Customization/Rider/Patterns/" + p.pattern)) {
      // The wrap modes are set on a copy, so the loaded texture keeps its own.
      pattern = std::make_shared<engine::Texture2D>(*source);
      pattern->wrapMode = p.patternWrapModeU;
      pattern->wrapModeV = p.patternWrapModeV;
    }
  }
  // Null when there is no pattern or its picture cannot be found, and the flag below then records
  // that there is no copy to release.
  m.SetTexture("_Pattern", pattern);
  didCreatePattern = static_cast<bool>(pattern);
  m.SetColor("_PrimaryColor", p.primaryColor);
  m.SetColor("_SecondaryColor", p.secondaryColor);
  // The pattern colour is dimmed to nine tenths, so 1.0 becomes 0.9, with its alpha kept. The
  // primary and secondary colours go in unchanged.
  m.SetColor("_PatternColor", engine::Color(p.patternColor.r * 0.9f, p.patternColor.g * 0.9f, p.patternColor.b * 0.9f,
                                            p.patternColor.a));
  // The offset needs the rotation in radians, so this comes first. With rotation, offsets and
  // scales all at 0.5, _Pattern_ST becomes (1, 1, 0, 0), the shader's default.
  const float rho = PatternRotation(p.patternRotation);
  m.SetFloat("_PatternRotation", rho);
  const engine::Vector2 offset = PatternOffset(p.patternOffset, rho);
  const engine::Vector2 scale = PatternScale(p.patternScale);
  m.SetVector("_Pattern_ST", engine::Vector4{scale.x, scale.y, offset.x, offset.y});
}

void MaterialSetter::BaseTextureChanged(const SkinBase& skinBase) {
  // Runs over the six parts that have pictures of their own and relies on SkinPart numbering them
  // 0 to 5.
  for (int i = 0; i < 6; ++i) {
    const auto part = static_cast<SkinPart>(i);
    auto it = materials.find(part);
    if (it == materials.end() || !it->second) continue;
    it->second->SetTexture("_Base", ResourceTexture(skinBase.GetBasePath(part)));
    it->second->SetTexture("_BaseMask", ResourceTexture(skinBase.GetMaskPath(part)));
  }
}

// Gives the target the source's mesh and reorders the target's own bones to suit. The mesh's
// weights refer to bones by index, so slot i must hold the target's bone with the name of the
// source's bone i. For the source A, B, C and the target C, A, B, the first swap gives A, C, B and
// the second A, B, C.
void BikeGraphicsUtil::SetSharedBikeMesh(engine::SkinnedMeshRenderer& target,
                                         const engine::SkinnedMeshRenderer& source) {
  target.sharedMesh = source.sharedMesh;
  const std::vector<engine::Transform*> b = source.bones();
  std::vector<engine::Transform*> c = target.bones();
  // Only the positions both lists have: a shorter source pairs its own bones and no more.
  const size_t common = std::min(b.size(), c.size());
  for (size_t i = 0; i < common; ++i) {
    if (!b[i]) continue;
    // The search starts at i because the slots before it are already settled. When no name
    // matches, the slot keeps the bone it has.
    for (size_t j = i; j < c.size(); ++j)
      if (c[j] && c[j]->gameObject().name == b[i]->gameObject().name) {
        std::swap(c[i], c[j]);
        break;
      }
  }
  // The swaps were made on a local list, so they take effect here. The target's root bone is not
  // touched.
  target.SetBones(c);
}
