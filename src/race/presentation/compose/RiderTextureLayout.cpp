/*
 * Reads the rectangles that place each gear piece in the rider texture and looks them up by gear
 * type and side. Both entry points parse the JSON and pass the section to FromJson, which checks
 * all regions before a layout is returned, so a caller gets a complete layout or an exception.
 * FromJsonText takes the section itself, while Load takes a whole catalogue file and puts its path
 * in front of the errors that lack it.
 */
#include "race/presentation/compose/RiderTextureLayout.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"

namespace compose {

namespace {

struct Key {
  const char* name;
  RiderGearType type;
  bool isLeft;
};
// The JSON names and the key each is stored under. The jersey's region is called "torso", and the
// two left entries share the gear type of their right-hand piece, differing only in isLeft.
constexpr std::array<Key, 8> kKeys = {{{"helmet", RiderGearType::Helmet, false},
                                       {"goggles", RiderGearType::Goggles, false},
                                       {"torso", RiderGearType::Jersey, false},
                                       {"gloves", RiderGearType::Gloves, false},
                                       {"pants", RiderGearType::Pants, false},
                                       {"boots", RiderGearType::Boots, false},
                                       {"glovesLeft", RiderGearType::Gloves, true},
                                       {"bootsLeft", RiderGearType::Boots, true}}};

RiderTextureLayout FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("textureLayout: expected an object of regions");
  RiderTextureLayout l;
  // The loop runs over the known names, not over the JSON, so a missing region is an error while
  // an extra name in the section is ignored.
  for (const Key& k : kKeys) {
    if (!j.contains(k.name)) throw std::runtime_error(std::string("textureLayout: no region \"") + k.name + "\"");
    const auto& r = j.at(k.name);
    if (!r.is_array() || r.size() != 4 || !std::all_of(r.begin(), r.end(), [](const auto& v) { return v.is_number(); }))
      throw std::runtime_error(std::string("textureLayout.") + k.name + ": a region is [x, y, width, height]");
    // An x of 0.75 with a width of 0.25 ends at 1 and passes; with a width of 0.3 it ends at 1.05
    // and is refused. The limit of 1.0001 leaves room for float rounding at the far edge. The test
    // is a negated "all hold", so a NaN would be refused too.
    const RigRect rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    // Inside the unit square with some area: a region outside it would sample nothing.
    if (!(rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= 1.0001f &&
          rect.y + rect.h <= 1.0001f))
      throw std::runtime_error(std::string("textureLayout.") + k.name + ": the region leaves the unit square");
    l.regions[{k.type, k.isLeft}] = rect;
  }
  return l;
}

}  // namespace

RigRect RiderTextureLayout::Region(RiderGearType type, bool isLeft) const {
  auto it = regions.find({type, isLeft});
  // Asking for the left helmet finds no left entry and gives the ordinary helmet region, so
  // callers may pass isLeft for any type.
  if (it == regions.end() && isLeft) it = regions.find({type, false});
  return it == regions.end() ? RigRect{} : it->second;
}

RiderTextureLayout RiderTextureLayout::FromJsonText(const std::string& file, const std::string& sectionText) {
  // Parsing stays outside the try so that its ContentFormatError reaches the caller unchanged;
  // only errors of the JSON library raised while reading regions are turned into
  // std::runtime_error.
  const auto j = ZarnothUtils::ReadContentJson(file, sectionText);
  try {
    return FromJson(j);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("textureLayout: ") + e.what());
  }
}

RiderTextureLayout RiderTextureLayout::Load(const std::filesystem::path& riderMetaFile) {
  std::ifstream in(riderMetaFile, std::ios::binary);
  if (!in) throw std::runtime_error(riderMetaFile.string() + " cannot be read");
  std::stringstream s;
  s << in.rdbuf();
  try {
    const auto j = ZarnothUtils::ReadContentJson(riderMetaFile.string(), s.str());
    // contains is also false when the top level is not an object, so such a file is reported here
    // as having no section.
    if (!j.contains("textureLayout")) throw std::runtime_error("no textureLayout section");
    return FromJson(j.at("textureLayout"));
  } catch (const ZarnothUtils::ContentFormatError&) {
    // This handler must stand before the general one, which would otherwise add the path a second
    // time.
    throw;  // names the file already
  } catch (const std::exception& e) {
    throw std::runtime_error(riderMetaFile.string() + ": " + e.what());
  }
}

}  // namespace compose
