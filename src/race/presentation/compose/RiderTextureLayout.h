#pragma once
// The rider texture's layout: where each gear piece's unit-square texture coordinates land in
// the rider's one texture (the gloves and boots have a second region for the left-hand piece).
// It is the rider mesh catalogue's (the "textureLayout" section of data/Player/RiderMeta.json):
// the race rider's combined mesh is mapped by it and the skin booth's slots are cut from it.
#include <filesystem>
#include <map>
#include <string>

#include "garage/RiderGearManager.h"
#include "race/presentation/compose/RigParts.h"

namespace compose {

struct RiderTextureLayout {
  // By (gear type, isLeft); the six gear types with a mesh, and the left gloves and boots.
  std::map<std::pair<RiderGearType, bool>, RigRect> regions;

  // The region of a piece; the right-hand one when the type has no left region, an empty
  // rectangle for a type with no mesh.
  RigRect Region(RiderGearType type, bool isLeft) const;
  // (u, v) in the piece's unit square into its region.
  static engine::Vector2 Map(const RigRect& r, engine::Vector2 uv) { return {r.x + uv.x * r.w, r.y + uv.y * r.h}; }

  // The section's text: an object of [x, y, width, height] by "helmet", "goggles", "torso"
  // (the jersey), "gloves", "pants", "boots", "glovesLeft", "bootsLeft"; all eight required,
  // each inside the unit square. Throws std::runtime_error naming what is wrong (malformed JSON:
  // ContentFormatError naming `file` and the line).
  static RiderTextureLayout FromJsonText(const std::string& file, const std::string& sectionText);
  // The section of a rider mesh catalogue file. Throws std::runtime_error.
  static RiderTextureLayout Load(const std::filesystem::path& riderMetaFile);
};

}  // namespace compose
