/*
 * Reads the mods' tuning from a JSON file and checks it strictly while copying it into a
 * PlayerModSettings. Load hands the parsed document to FromJson, which fills the record field by
 * field through small readers for single numbers, attribute records and materials. The readers
 * report through one throwing helper, so the first bad field ends the load with its name in the
 * message and no half-filled record reaches the caller. The text passed along as `what` opens each
 * of those messages; Load uses the file's path for it.
 */
#include "race/mods/PlayerModSettings.h"

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"

using Json = nlohmann::ordered_json;

namespace {

// Never returns, which is why the callers can use the checked value on the next line without an
// else branch.
[[noreturn]] void Fail(const char* what, const std::string& detail) {
  throw ZarnothUtils::FormatError(fmt::format("{}: {}", what, detail));
}

// The result refers into `o` and is valid only as long as that object is.
const Json& Member(const Json& o, const char* what, const std::string& name) {
  if (!o.is_object()) Fail(what, fmt::format("\"{}\" is not inside an object", name));
  auto it = o.find(name);
  if (it == o.end()) Fail(what, fmt::format("\"{}\" is missing", name));
  return *it;
}

// `name` is the field's full name in messages ("a.speed"), `field` its key inside `o`.
double Number(const Json& o, const char* what, const std::string& name, const std::string& field) {
  // The presence test has to come first: on a const object, nlohmann's operator[] requires the key
  // to exist.
  if (!o.is_object() || !o.contains(field)) Fail(what, fmt::format("\"{}\" is missing", name));
  const Json& j = o[field];
  // Text such as "0.5" in quotes, true and null are refused here too; nothing is converted to a
  // number.
  if (!j.is_number() || !std::isfinite(j.get<double>())) Fail(what, fmt::format("\"{}\" is not a finite number", name));
  return j.get<double>();
}

float Float(const Json& o, const char* what, const char* name) {
  return static_cast<float>(Number(o, what, name, name));
}

// The nested names go into the messages in full, so a missing speed in
// rollCagePassiveAttributeBonus is reported as "rollCagePassiveAttributeBonus.speed".
BikePartAttributes Attributes(const Json& o, const char* what, const char* name) {
  const Json& a = Member(o, what, name);
  auto field = [&](const char* f) { return Number(a, what, fmt::format("{}.{}", name, f), f); };
  // The values are passed by position, so this order must stay that of the record. Braces evaluate
  // from left to right, so with several bad fields the leftmost is the one reported.
  return {field("speed"), field("acceleration"), field("traction"), field("weight"), field("handling")};
}

TrackMaterialSettings Material(const Json& o, const char* what, const char* name) {
  const Json& m = Member(o, what, name);
  auto field = [&](const char* f) { return Number(m, what, fmt::format("{}.{}", name, f), f); };
  TrackMaterialSettings s;
  // The name is the one optional part: if it is absent or not a string, the material keeps its
  // default name and loading goes on.
  if (auto it = m.find("name"); it != m.end() && it->is_string()) s.name = it->get<std::string>();
  s.friction = field("friction");
  s.tracksRollDamp = field("tracksRollDamp");
  s.density = field("density");
  s.maxSinkDepth = field("maxSinkDepth");
  s.surfaceTension = field("surfaceTension");
  s.fluidDrag = field("fluidDrag");
  return s;
}

}  // namespace

PlayerModSettings PlayerModSettings::FromJson(const Json& o, const char* what) {
  if (!o.is_object()) Fail(what, "not an object");
  PlayerModSettings s;
// #f turns the member's name into the JSON key, so renaming a member of the struct also changes
// the key the content file must use.
#define GLIMRA_ATTR(f) s.f = Attributes(o, what, #f)
#define GLIMRA_MAT(f) s.f = Material(o, what, #f)
#define GLIMRA_FLOAT(f) s.f = Float(o, what, #f)
  GLIMRA_ATTR(comebackBoostPassiveAttributeBonus);
  GLIMRA_ATTR(comebackBoostEffectAttributePercentage);
  GLIMRA_ATTR(comebackBoostEffectAttributeAdditive);
  GLIMRA_MAT(studdedTrackOverrideIceMaterial);
  GLIMRA_ATTR(studdedTrackPassiveAttributeBonus);
  GLIMRA_ATTR(fastTrackPassiveAttributeBonus);
  GLIMRA_ATTR(fastTrackEffectAttributePercentage);
  GLIMRA_ATTR(fastTrackEffectAttributeAdditive);
  GLIMRA_ATTR(uphillBoostPassiveAttributeBonus);
  GLIMRA_ATTR(uphillBoostEffectAttributePercentage);
  GLIMRA_ATTR(uphillBoostEffectAttributeAdditive);
  GLIMRA_FLOAT(uphillBoostStartTimer);
  GLIMRA_MAT(floatingSkisOverrideWaterMaterial);
  GLIMRA_ATTR(floatingSkisPassiveAttributeBonus);
  GLIMRA_FLOAT(landingBoostEffectMultiplierPercentage);
  GLIMRA_ATTR(landingBoostPassiveAttributeBonus);
  GLIMRA_FLOAT(flipBoostSingleFlipTime);
  GLIMRA_ATTR(flipBoostPassiveAttributeBonus);
  GLIMRA_ATTR(flipBoostEffectAttributePercentage);
  GLIMRA_ATTR(flipBoostEffectAttributeAdditive);
  GLIMRA_MAT(wideSkisOverridePowderMaterial);
  GLIMRA_ATTR(wideSkisPassiveAttributeBonus);
  GLIMRA_ATTR(downhillBoostPassiveAttributeBonus);
  GLIMRA_ATTR(downhillBoostEffectAttributePercentage);
  GLIMRA_ATTR(downhillBoostEffectAttributeAdditive);
  GLIMRA_FLOAT(xlNitroTankSizeMultiplier);
  GLIMRA_ATTR(xlNitroTankPassiveAttributeBonus);
  GLIMRA_FLOAT(carbonFiberChassisMaxLevelLeanDragMultiplier);
  GLIMRA_FLOAT(carbonFiberChassisMinLevelLeanDragMultiplier);
  GLIMRA_ATTR(carbonFiberChassisPassiveAttributeBonus);
  GLIMRA_FLOAT(aerodynamicChassisStartBonusSeconds);
  GLIMRA_FLOAT(aerodynamicChassisBoostMagnitude);
  GLIMRA_ATTR(aerodynamicChassisPassiveAttributeBonus);
  {
    const Json& hp = Member(o, what, "rollCageMaximumHitPoints");
    // A value written as 3.0 is a floating-point number in JSON terms and is refused. The range is
    // tested on 64 bits before the value is narrowed to int below.
    if (!hp.is_number_integer() || hp.get<int64_t>() < 1 || hp.get<int64_t>() > 1000)
      Fail(what, "\"rollCageMaximumHitPoints\" must be a whole number from 1 to 1000");
    s.rollCageMaximumHitPoints = hp.get<int>();
  }
  GLIMRA_FLOAT(rollCageCollisionCooldownTimer);
  GLIMRA_ATTR(rollCagePassiveAttributeBonus);
#undef GLIMRA_ATTR
#undef GLIMRA_MAT
#undef GLIMRA_FLOAT
  return s;
}

PlayerModSettings PlayerModSettings::Load(const std::filesystem::path& file) {
  const std::string what = file.string();
  // `what` is a local string that outlives the call, so the pointer passed here stays valid for
  // messages built during parsing.
  return FromJson(ZarnothUtils::ReadContentOrderedJson(file), what.c_str());
}
