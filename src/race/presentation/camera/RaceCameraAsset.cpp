/*
 * Turns the race camera's JSON into a checked RaceCameraAsset. Load reads the text and passes the
 * parsed object to FromJson, which begins with the struct's default values and overwrites only the
 * members it finds. The helpers above it check one value each and throw at the first bad one, so a
 * caller gets a complete asset or an exception. Default runs Load once for the whole program and
 * keeps the built-in values when the file is absent or refused.
 */
#include "race/presentation/camera/RaceCameraAsset.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"

using Json = nlohmann::ordered_json;
using ZarnothUtils::FormatError;
using ZarnothUtils::IOError;

namespace {

// Never returns, so the readers can use a value right after its check without an else branch.
[[noreturn]] void Fail(const std::string& what, const std::string& detail) {
  throw FormatError(fmt::format("{}: {}", what, detail));
}

// The limit is tested on the double, before narrowing. It also keeps the later casts to int in
// range: a float holds whole numbers exactly up to 16,777,216, so an integer within 1,000,000
// comes back unchanged.
float Number(const Json& j, const std::string& what, const std::string& name) {
  if (!j.is_number()) Fail(what, fmt::format("\"{}\" is not a number", name));
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e6) Fail(what, fmt::format("\"{}\" is out of range", name));
  return static_cast<float>(v);
}

// An absent member leaves the default in out. A member that is present but null is not a number
// and fails.
void ReadNumber(const Json& o, const char* name, float& out, const std::string& what) {
  if (auto it = o.find(name); it != o.end()) out = Number(*it, what, name);
}

engine::Vector3 Vector(const Json& j, const std::string& what, const std::string& name) {
  if (!j.is_array() || j.size() != 3) Fail(what, fmt::format("\"{}\" is not [x, y, z]", name));
  return {Number(j[0], what, name), Number(j[1], what, name), Number(j[2], what, name)};
}

engine::Color ColorOf(const Json& j, const std::string& what, const std::string& name) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(what, fmt::format("\"{}\" is not [r, g, b, a]", name));
  // Three components mean opaque: [1, 0, 0] becomes (1, 0, 0, 1).
  return {Number(j[0], what, name), Number(j[1], what, name), Number(j[2], what, name),
          j.size() == 4 ? Number(j[3], what, name) : 1.0f};
}

// Keys [time, value] (linear between them) or [time, value, inTangent, outTangent].
engine::AnimationCurve Curve(const Json& keys, const std::string& what, const std::string& name) {
  if (!keys.is_array() || keys.empty()) Fail(what, fmt::format("\"{}\" is not a list of keys", name));
  std::vector<engine::Keyframe> out;
  for (const Json& k : keys) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      Fail(what, fmt::format("a key of \"{}\" is not [time, value] or [time, value, in, out]", name));
    engine::Keyframe key{Number(k[0], what, name), Number(k[1], what, name), 0, 0};
    if (k.size() == 4) {
      key.inTangent = Number(k[2], what, name);
      key.outTangent = Number(k[3], what, name);
    }
    // Times must rise strictly, because the slope below divides by their difference. The
    // comparison uses the stored floats, so two times that round to the same float are refused as
    // well.
    if (!out.empty() && !(key.time > out.back().time))
      Fail(what, fmt::format("the keys of \"{}\" must rise in time", name));
    out.push_back(key);
  }
  // The first key chooses the mode for the whole curve. With two numbers there, slopes are
  // computed for every segment and replace tangents that a later four-number key gave.
  if (keys.front().size() == 2) {
    // Linear: each tangent is the slope of its segment.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
      // Keys [0, 10], [2, 0], [3, 0] give slopes -5 and 0, so the middle key gets inTangent -5 and
      // outTangent 0 and the curve bends there without rounding. A single key has no segment and
      // keeps its zero tangents.
      const float slope = (out[i + 1].value - out[i].value) / (out[i + 1].time - out[i].time);
      out[i].outTangent = slope;
      out[i + 1].inTangent = slope;
    }
  }
  return engine::AnimationCurve(std::move(out));
}

// Length is read first, since the flat default curves and the range check of the events both
// depend on it.
RaceCameraClip Clip(const Json& o, const std::string& what) {
  if (!o.is_object()) Fail(what, "not an object");
  RaceCameraClip c;
  ReadNumber(o, "length", c.length, what);
  if (!(c.length > 0)) Fail(what, "\"length\" must be above 0");
  // A curve the clip leaves out becomes flat zero, so the clip adds no offset on that axis.
  const engine::AnimationCurve zero = engine::AnimationCurve::Constant(0, c.length, 0);
  auto curve = [&](const char* name) {
    auto it = o.find(name);
    return it == o.end() ? zero : Curve(*it, what, name);
  };
  c.x = curve("x");
  c.y = curve("y");
  c.z = curve("z");
  c.fieldOfView = curve("fieldOfView");
  if (auto it = o.find("events"); it != o.end()) {
    if (!it->is_array()) Fail(what, "\"events\" is not a list");
    for (const Json& e : *it) {
      if (!e.is_object() || !e.contains("function") || !e["function"].is_string())
        Fail(what, "an event needs a \"function\" name");
      RaceCameraClipEvent ev;
      ev.function = e["function"].get<std::string>();
      if (auto t = e.find("time"); t != e.end()) ev.time = Number(*t, what, "time");
      // The fraction is dropped: 1.9 becomes 1.
      if (auto p = e.find("int"); p != e.end()) ev.intParameter = static_cast<int>(Number(*p, what, "int"));
      // Both ends count as inside, so an event may sit exactly at the clip's length.
      if (ev.time < 0 || ev.time > c.length)
        Fail(what, fmt::format("the event \"{}\" is outside the clip", ev.function));
      // Equal times are accepted and keep their order in the list.
      if (!c.events.empty() && ev.time < c.events.back().time) Fail(what, "events must be in time order");
      c.events.push_back(std::move(ev));
    }
  }
  return c;
}

std::vector<RaceCameraConfetti> Confetti(const Json& list, const std::string& what) {
  if (!list.is_array()) Fail(what, "not a list");
  std::vector<RaceCameraConfetti> out;
  for (const Json& e : list) {
    if (!e.is_object()) Fail(what, "an entry is not an object");
    RaceCameraConfetti c;
    c.colorA = ColorOf(e.value("colorA", Json::array({1, 1, 1})), what, "colorA");
    c.colorB = ColorOf(e.value("colorB", Json::array({1, 1, 1})), what, "colorB");
    if (auto it = e.find("count"); it != e.end()) c.count = static_cast<int>(Number(*it, what, "count"));
    // The check sees the truncated count: 0.5 has become 0 and is refused, while 1000.9 has become
    // 1000 and passes.
    if (c.count < 1 || c.count > 1000) Fail(what, "\"count\" must be 1 to 1000");
    if (auto it = e.find("position"); it != e.end()) c.position = Vector(*it, what, "position");
    out.push_back(c);
  }
  return out;
}

}  // namespace

RaceCameraAsset RaceCameraAsset::FromJson(const Json& o, const std::string& what) {
  if (!o.is_object()) Fail(what, "not an object");
  RaceCameraAsset a;
  if (auto it = o.find("offset"); it != o.end()) a.offset = Vector(*it, what, "offset");
  if (auto it = o.find("offsetZoomedIn"); it != o.end()) a.offsetZoomedIn = Vector(*it, what, "offsetZoomedIn");
  if (auto it = o.find("zoomOutAnimation"); it != o.end()) a.zoomOutAnimation = Curve(*it, what, "zoomOutAnimation");
  ReadNumber(o, "fieldOfView", a.fieldOfView, what);
  // Both limits are exclusive, so exactly 1 or 179 is refused.
  if (!(a.fieldOfView > 1 && a.fieldOfView < 179)) Fail(what, "\"fieldOfView\" must be between 1 and 179 degrees");
  ReadNumber(o, "pitch", a.pitch, what);
  ReadNumber(o, "targetFollowPlayerVertically", a.targetFollowPlayerVertically, what);
  ReadNumber(o, "targetVerticalMarginLower", a.targetVerticalMarginLower, what);
  ReadNumber(o, "targetVerticalMarginUpper", a.targetVerticalMarginUpper, what);
  ReadNumber(o, "targetVerticalSampleLimit", a.targetVerticalSampleLimit, what);
  // ReadNumber writes floats, so the count passes through one. Here the range is tested before the
  // cast: 2.5 ends as 2, but 1.9 and 1000.5 are refused.
  float count = static_cast<float>(a.targetSampleCount);
  ReadNumber(o, "targetSampleCount", count, what);
  if (count < 2 || count > 1000) Fail(what, "\"targetSampleCount\" must be 2 to 1000");
  a.targetSampleCount = static_cast<int>(count);
  ReadNumber(o, "targetSampleRange", a.targetSampleRange, what);
  ReadNumber(o, "clampToTrackOffsetRestoreSpeed", a.clampToTrackOffsetRestoreSpeed, what);
  ReadNumber(o, "teleportDistanceOnReset", a.teleportDistanceOnReset, what);
  ReadNumber(o, "maxHeightAboveTrack", a.maxHeightAboveTrack, what);
  if (auto it = o.find("clips"); it != o.end()) {
    if (!it->is_object()) Fail(what, "\"clips\" is not an object");
    // Clip names are taken as they come. The name goes into the error prefix, as in:
    // RaceCamera.json clip "Start": "length" must be above 0.
    for (auto& [name, clip] : it->items()) a.clips[name] = Clip(clip, fmt::format("{} clip \"{}\"", what, name));
  }
  if (auto it = o.find("confetti"); it != o.end()) {
    if (!it->is_object()) Fail(what, "\"confetti\" is not an object");
    if (auto f = it->find("firstPlace"); f != it->end()) a.firstPlaceConfetti = Confetti(*f, what + " confetti");
    if (auto s = it->find("secondOrThirdPlace"); s != it->end())
      a.secondOrThirdPlaceConfetti = Confetti(*s, what + " confetti");
  }
  if (auto it = o.find("speedLines"); it != o.end()) {
    if (!it->is_object()) Fail(what, "\"speedLines\" is not an object");
    ReadNumber(*it, "rate", a.speedLinesRate, what);
    if (auto c = it->find("color"); c != it->end()) a.speedLinesColor = ColorOf(*c, what, "color");
    if (a.speedLinesRate < 0 || a.speedLinesRate > 2000) Fail(what, "\"speedLines\" \"rate\" must be 0 to 2000");
  }
  return a;
}

RaceCameraAsset RaceCameraAsset::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw IOError(fmt::format("cannot read the race camera asset {}", file.string()));
  std::stringstream text;
  text << in.rdbuf();
  const Json j = ZarnothUtils::ReadContentOrderedJson(file.filename().string(), text.str());
  return FromJson(j, file.filename().string());
}

// Threads that arrive during the first call wait until it is done. The asset is not replaced
// afterwards, so the reference can be kept, and later changes to the file are not seen.
const RaceCameraAsset& RaceCameraAsset::Default() {
  static std::once_flag once;
  static std::unique_ptr<RaceCameraAsset> asset;
  std::call_once(once, [] {
    const auto file = std::filesystem::path(engine::Application::ContentPath()) / "Player" / "RaceCamera.json";
    std::error_code ec;
    // Created before any step that can fail, so the dereference at the end has an object on every
    // path.
    asset = std::make_unique<RaceCameraAsset>();
    // With the error code, a failed lookup does not throw and counts as an absent file.
    if (!std::filesystem::exists(file, ec)) return;
    // An exception leaving call_once would leave the flag unset and make the next caller try
    // again. If Load throws, the assignment does not happen and the defaults stay whole.
    try {
      *asset = Load(file);
    } catch (const std::exception& e) {
      // A broken asset must not stop the race: the built-in framing is used.
      engine::Log::Error(fmt::format("race camera asset not used: {}", e.what()));
    }
  });
  return *asset;
}
