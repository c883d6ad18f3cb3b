/*
 * Turns the per-zone challenge sources into the text of the career asset and of the rewards table,
 * checking them on the way. Generate walks zones, tracks and slots: ReadLevel measures each
 * track's level, Expand rewrites each filled slot's compact entry, ParseBlueprint reads the result
 * and CheckTree holds it against the level. Content faults gather in one list, shared through
 * Context, so a single run can name many of them. An unreadable file, an unknown level or a
 * missing required key throws instead and ends the run. Nothing is written to disk here.
 */
#include "ChallengeContent.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "progression/challenges/CareerChallenges.h"
#include "progression/challenges/TrackChallengeBlueprint.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace challengecontent {
namespace {

constexpr const char* kTermPrefix = "CareerChallenges/";
constexpr size_t kMaxTracks = 30;

// Both failures come out as std::runtime_error with the path in the text. The ordered type keeps
// the keys in file order, and the asset inherits that order.
ordered_json ReadJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  try {
    return ordered_json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

// One run of a material along the lap: "ice1" from..to.
struct Run {
  std::string material;  // lower case
  std::string name;
  float from = 0, to = 0;
};

// A level source's features: stretches of lap-local x by name.
struct Level {
  std::string id;
  float lapLength = 0;
  std::map<std::string, std::pair<float, float>> features;
  std::set<std::string> materials;  // lower case
  std::vector<Run> runs;
  // Where the sled leaves the ground at speed: a ramp's lip (the end of a ramp run) and a drop's
  // edge (a sharp point the track falls from).
  std::vector<float> takeoffs;
};

// An avoided material can only be kept off in stretches a jump flies over: the career's jumps
// carry a sled at full speed 13-25 m past the lip, so a stretch must end within this of a ramp's
// lip or a drop's edge before it.
constexpr float kJumpReach = 20;
constexpr float kDropHeight = 2;  // a sharp point is an edge when the next point is this much lower

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The first folder that holds the file wins. Points must run by rising x, because the last one
// gives the lap length and each run ends where the next begins.
Level ReadLevel(const std::string& id, const std::vector<fs::path>& dirs) {
  for (const fs::path& dir : dirs) {
    const fs::path file = dir / (id + ".json");
    if (!fs::exists(file)) continue;
    const ordered_json src = ReadJson(file);
    Level level;
    level.id = id;
    const auto& points = src.at("points");
    if (!points.is_array() || points.empty()) throw std::runtime_error(file.string() + ": no points");
    level.lapLength = points.back().at("x").get<float>();
    std::map<std::string, int> runs;
    std::string current;
    std::string name;
    // Cuts the points into runs of one material. With ice at x 0, ramp at 10 and ice from 14 to
    // the last point at 100, this gives ice1 0..10, ramp1 10..14 and ice2 14..100, and a takeoff
    // at 14.
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& p = points[i];
      const std::string m = Lower(p.at("material").get<std::string>());
      const float x = p.at("x").get<float>();
      // This stands before the same-material skip, so an edge inside a run is found too. From y 5
      // a next point at 2.9 counts as a drop, one at exactly 3 does not.
      if (i + 1 < points.size() && p.value("corner", false) &&
          points[i + 1].at("y").get<float>() < p.at("y").get<float>() - kDropHeight)
        level.takeoffs.push_back(x);
      if (m == current) continue;
      if (!name.empty()) {
        level.features[name].second = x;
        level.runs.back().to = x;
        if (current == "ramp") level.takeoffs.push_back(x);
      }
      current = m;
      level.materials.insert(m);
      name = m + std::to_string(++runs[m]);
      level.features[name] = {x, level.lapLength};
      level.runs.push_back({m, name, x, level.lapLength});
    }
    std::map<std::string, int> props;
    for (const auto& p : src.value("props", ordered_json::array())) {
      const std::string prop = p.at("prop").get<std::string>();
      const int n = ++props[prop];
      const float x = p.at("x").get<float>();
      level.features[n == 1 ? prop : fmt::format("{} {}", prop, n)] = {x, x};
    }
    return level;
  }
  throw std::runtime_error("no level source for \"" + id + "\"");
}

// Made per slot by Generate. It holds references, so the level and the problem list must outlive
// it; id goes in front of each message.
struct Context {
  const Level& level;
  std::string id;
  std::vector<std::string>& problems;
};

float NumberOr(const ordered_json& j, const char* key, float def) {
  auto it = j.find(key);
  return it == j.end() ? def : it->get<float>();
}

// The compact entry in the blueprint's own form: "term" becomes the description, "stretch" the
// bounds.
ordered_json Expand(const ordered_json& in, Context& c) {
  if (!in.is_object()) return in;
  ordered_json out = ordered_json::object();
  for (const auto& [key, value] : in.items()) {
    if (key == "term") {
      out["description"] = kTermPrefix + value.get<std::string>();
    } else if (key == "stretch") {
      const std::string from = value.value("from", std::string());
      const std::string to = value.value("to", from);
      const auto f = c.level.features.find(from), t = c.level.features.find(to);
      if (f == c.level.features.end() || t == c.level.features.end()) {
        c.problems.push_back(fmt::format("{}: stretch {}: the level {} has no feature \"{}\"", c.id, value.dump(),
                                         c.level.id, f == c.level.features.end() ? from : to));
        // Zero bounds keep both keys in the entry, so the rest of it is still expanded and
        // checked; the recorded problem already marks the result as unfit.
        out["leftBound"] = 0;
        out["rightBound"] = 0;
        continue;
      }
      // "fromEnd": the stretch starts where the feature ends (a ramp's lip, a lake's far shore).
      const bool fromEnd = value.value("fromEnd", false);
      // With ramp1 at 10..14, before 2 and after 6 give 8..20; with fromEnd the left bound is 14 -
      // 2 = 12 and the stretch is 12..20.
      const float left = (fromEnd ? f->second.second : f->second.first) - NumberOr(value, "before", 0);
      const float right = t->second.second + NumberOr(value, "after", 0);
      if (left < 0 || right > c.level.lapLength || right < left)
        c.problems.push_back(fmt::format("{}: stretch {} is {}..{}, off the track of {} (0..{})", c.id, value.dump(),
                                         left, right, c.level.id, c.level.lapLength));
      out["leftBound"] = left;
      out["rightBound"] = right;
    } else if (value.is_object()) {
      out[key] = Expand(value, c);
    } else if (value.is_array()) {
      ordered_json list = ordered_json::array();
      for (const auto& e : value) list.push_back(Expand(e, c));
      out[key] = list;
    } else {
      out[key] = value;
    }
  }
  return out;
}

// Checks one node of the blueprint, then its children with the same Context, so a fault deep in
// the tree is reported under the slot's id. It only adds problems and goes on.
void CheckTree(const TrackChallengeBlueprint& b, Context& c, const std::set<std::string>& terms) {
  const std::string kind = b.kind();
  const auto& m = c.level.materials;
  const auto need = [&](const char* material, const std::string& what) {
    if (!m.count(material))
      c.problems.push_back(fmt::format("{}: {} on {}, which has no {}", c.id, what, c.level.id, material));
  };
  if (kind == "WaterDuration" || kind == "WaterSubmerge") need("water", kind);
  if (kind == "JumpWithRamp") need("ramp", kind);
  if (const auto* a = dynamic_cast<const AvoidMaterialChallengeBlueprint*>(&b)) {
    const bool any = (a->avoid.packedSnow && m.count("packed")) || (a->avoid.powderSnow && m.count("powder")) ||
                     (a->avoid.ice && m.count("ice")) || (a->avoid.ramp && m.count("ramp")) ||
                     (a->avoid.water && m.count("water"));
    if (!any) c.problems.push_back(fmt::format("{}: AvoidMaterial avoids nothing {} has", c.id, c.level.id));
    std::vector<std::string> avoided;
    if (a->avoid.packedSnow) avoided.push_back("packed");
    if (a->avoid.powderSnow) avoided.push_back("powder");
    if (a->avoid.ice) avoided.push_back("ice");
    if (a->avoid.ramp) avoided.push_back("ramp");
    if (a->avoid.water) avoided.push_back("water");
    for (const std::string& material : avoided)
      for (const Run& run : c.level.runs) {
        if (run.material != material) continue;
        // Finds the last takeoff at or before the start of the run, with -1 for none. A ramp's lip
        // is at its end, so it counts for the run right after it but not for the ramp itself.
        float takeoff = -1;
        for (float t : c.level.takeoffs)
          if (t <= run.from) takeoff = std::max(takeoff, t);
        // With a lip at 14, ice at 16..30 ends 16 m past it and passes, while ice at 16..36 ends
        // 22 m past it and is reported.
        if (takeoff >= 0 && run.to - takeoff <= kJumpReach) continue;
        c.problems.push_back(
            fmt::format("{}: AvoidMaterial avoids {} on {}, whose stretch {} ({:.1f}..{:.1f}, {:.1f} m) no jump "
                        "clears: it does not end within {} m past a ramp's lip or a drop's edge",
                        c.id, material, c.level.id, run.name, run.from, run.to, run.to - run.from, kJumpReach));
        break;  // one stretch names the fault
      }
  }
  if (const auto* bounds = dynamic_cast<const BoundsChallengeBlueprint*>(&b)) {
    using TM = BoundsChallenge::TrackMaterial;
    const TM t = bounds->settings.avoidTrackMaterial;
    if (t == TM::Ice) need("ice", "a bounds challenge about ice");
    if (t == TM::Ramp) need("ramp", "a bounds challenge about ramps");
    if (t == TM::Water) need("water", "a bounds challenge about water");
    // The sled rides on water as on snow: a stretch to be crossed without touching the ground
    // must be one a jump clears.
    const float width = bounds->settings.rightBound - bounds->settings.leftBound;
    // Only direct children are looked at, since the width belongs to this node's bounds. A stretch
    // of 20 m passes and one of 25 m is reported.
    for (const BlueprintRef& child : b.children())
      if (std::string_view(child->kind()) == "AvoidGround" && width > kJumpReach)
        c.problems.push_back(
            fmt::format("{}: AvoidGround over a {:.1f} m stretch ({:.1f}..{:.1f}), longer than a jump clears ({} m)",
                        c.id, width, bounds->settings.leftBound, bounds->settings.rightBound, kJumpReach));
  }
  // The bare prefix counts as no description and needs no text; other keys must be in the terms
  // table exactly as written, prefix included.
  if (b.descriptionLocalizationKey != kTermPrefix && !terms.count(b.descriptionLocalizationKey))
    c.problems.push_back(fmt::format("{}: no text for the term \"{}\"", c.id, b.descriptionLocalizationKey));
  for (const BlueprintRef& child : b.children()) CheckTree(*child, c, terms);
}

// Cells are joined without quoting, so none may hold a comma, a quote or a line break.
std::string Csv(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + row[i];
    out += "\n";
  }
  return out;
}

}  // namespace

// Both texts are filled in even when problems were found, so the caller must look at problems
// before it uses them.
Generated Generate(const fs::path& careerDir, const std::vector<fs::path>& levelDirs, const fs::path& termsFile) {
  Generated g;
  std::set<std::string> terms;
  const ordered_json termTable = ReadJson(termsFile);
  for (const auto& [key, value] : termTable.items()) terms.insert(key);

  ordered_json zones = ordered_json::array();
  std::vector<std::vector<std::pair<std::string, int64_t>>> rewards(kZones);
  for (int zone = 1; zone <= kZones; ++zone) {
    ordered_json tracks = ordered_json::array();
    const fs::path file = careerDir / "src" / "challenges" / fmt::format("zone{}.json", zone);
    // A zone without a source file still adds an entry with no tracks, so position in the asset
    // keeps matching the zone number.
    if (fs::exists(file)) {
      const ordered_json src = ReadJson(file);
      const auto& list = src.at("tracks");
      if (list.size() > kMaxTracks)
        g.problems.push_back(
            fmt::format("{}: {} tracks; a zone has at most {}", file.string(), list.size(), kMaxTracks));
      for (size_t t = 0; t < list.size(); ++t) {
        // The number comes from the position in the list and goes into the challenge id, so a
        // track put in the middle changes the ids of those after it.
        const int track = static_cast<int>(t) + 1;
        const Level level = ReadLevel(list[t].at("level").get<std::string>(), levelDirs);
        const auto& entries = list[t].at("challenges");
        if (!entries.is_array() || entries.size() > CareerChallenges::slotsPerTrack)
          g.problems.push_back(fmt::format("{} track {}: a track has two challenge slots", file.string(), track));
        ordered_json slots = ordered_json::array();
        for (size_t k = 0; k < std::min<size_t>(entries.size(), CareerChallenges::slotsPerTrack); ++k) {
          Context c{level, CareerChallenges::GetTrackChallengeId(zone, track, static_cast<int>(k) + 1), g.problems};
          ordered_json entry = entries[k];
          // An empty slot keeps its place with a null in the asset and a row of 0 in the table,
          // and is not a problem.
          if (entry.is_null()) {
            slots.push_back(nullptr);
            rewards[static_cast<size_t>(zone - 1)].push_back({c.id, 0});
            continue;
          }
          int64_t soft = 0;
          // The reward goes to the table alone, so it is taken out of the entry before Expand. 50
          // is accepted; 0, -5, 50.0 or no value at all leave soft at 0 and record a problem.
          if (auto r = entry.find("reward"); r != entry.end() && r->is_number_integer() && r->get<int64_t>() > 0) {
            soft = r->get<int64_t>();
            entry.erase("reward");
          } else {
            g.problems.push_back(fmt::format("{}: no reward row (\"reward\": soft currency above 0)", c.id));
            entry.erase("reward");
          }
          rewards[static_cast<size_t>(zone - 1)].push_back({c.id, soft});
          const ordered_json expanded = Expand(entry, c);
          try {
            // The detour through text converts the ordered document to the plain json type; the
            // asset itself is built from the ordered one.
            const BlueprintRef b = ParseBlueprint(json::parse(expanded.dump()), c.id);
            for (const std::string& why : WhyNoRaceCompletes(*b)) g.problems.push_back(c.id + ": " + why);
            CheckTree(*b, c, terms);
            g.listing.push_back(fmt::format("{}\t{}\t{}", c.id, b->kind(), b->descriptionLocalizationKey));
          } catch (const BlueprintError& e) {
            g.problems.push_back(e.what());
          }
          slots.push_back(expanded);
        }
        tracks.push_back({{"trackNumber", track}, {"trackChallengeBlueprints", slots}});
      }
    }
    zones.push_back({{"trackChallenges", tracks}});
  }
  g.asset = ordered_json{{"zoneChallenges", zones}}.dump(1, '\t') + "\n";

  // Two header rows, then two columns per zone. If zone 1 has four slots and zone 2 has two, the
  // third and fourth rows below have blank cells under zone 2, which keeps the columns aligned.
  std::vector<std::vector<std::string>> rows(2);
  size_t longest = 0;
  for (int zone = 1; zone <= kZones; ++zone) {
    rows[0].insert(rows[0].end(), {fmt::format("Zone {}", zone), ""});
    rows[1].insert(rows[1].end(), {"Challenge", "Soft"});
    longest = std::max(longest, rewards[static_cast<size_t>(zone - 1)].size());
  }
  for (size_t r = 0; r < longest; ++r) {
    std::vector<std::string> row;
    for (const auto& zone : rewards) {
      if (r < zone.size())
        row.insert(row.end(), {zone[r].first, std::to_string(zone[r].second)});
      else
        row.insert(row.end(), {"", ""});
    }
    rows.push_back(row);
  }
  g.rewardsCsv = Csv(rows);
  return g;
}

}  // namespace challengecontent
