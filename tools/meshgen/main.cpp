// glimra-meshgen SOURCE_DIR BUNDLES_DIR: the low-poly sled part, rider gear and menu background
// meshes from the shape sources (sled.json, riders.json, menu.json; data/Meshes/src/README.md
// describes them) into BUNDLES_DIR/SledParts, RiderGear and MenuBackground as mesh files
// (engine/render/MeshFile.h).
// The same sources always give the same bytes. A broken source is refused, naming what is wrong,
// before anything is written.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "MeshBuilder.h"
#include "engine/render/MeshFile.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace meshgen;

namespace {

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a value is read for: the tier (1..tiers) of a sled part, the body of a rider piece.
struct Context {
  int tier = 1;
  int tiers = 1;
  std::string body;
};

// A value: a literal, {"from": a, "to": b} (from the first tier to the last), {"tiers": [...]}
// (one per tier) or {"male": a, "female": b}.
const json& Pick(const json& v, const Context& c, const std::string& where, json& scratch) {
  if (!v.is_object()) return v;
  if (v.contains("tiers")) {
    const json& list = v["tiers"];
    if (!list.is_array() || static_cast<int>(list.size()) != c.tiers)
      throw SourceError(fmt::format("{}: \"tiers\" needs {} values", where, c.tiers));
    return list[static_cast<size_t>(c.tier - 1)];
  }
  if (v.contains("from") && v.contains("to")) {
    const float t = c.tiers > 1 ? static_cast<float>(c.tier - 1) / static_cast<float>(c.tiers - 1) : 0.0f;
    const json &a = v["from"], &b = v["to"];
    if (a.is_number() && b.is_number()) {
      scratch = a.get<float>() + (b.get<float>() - a.get<float>()) * t;
      return scratch;
    }
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
      scratch = json::array();
      for (size_t i = 0; i < a.size(); ++i)
        scratch.push_back(a[i].get<float>() + (b[i].get<float>() - a[i].get<float>()) * t);
      return scratch;
    }
    throw SourceError(where + ": \"from\" and \"to\" must both be numbers or lists of one length");
  }
  if (!c.body.empty() && v.contains(c.body)) return v[c.body];
  throw SourceError(where + ": a value object needs \"tiers\", \"from\" and \"to\", or the body names");
}

float Number(const json& piece, const char* key, const Context& c, const std::string& where, float fallback) {
  if (!piece.contains(key)) {
    if (std::isnan(fallback)) throw SourceError(fmt::format("{}: \"{}\" is missing", where, key));
    return fallback;
  }
  json scratch;
  const json& v = Pick(piece[key], c, where + "." + key, scratch);
  if (!v.is_number()) throw SourceError(fmt::format("{}.{}: not a number", where, key));
  return v.get<float>();
}

// Three numbers; each may itself be a value of the forms above.
Vector3 Vec(const json& piece, const char* key, const Context& c, const std::string& where) {
  if (!piece.contains(key)) throw SourceError(fmt::format("{}: \"{}\" is missing", where, key));
  json scratch;
  const json& v = Pick(piece[key], c, where + "." + key, scratch);
  if (!v.is_array() || v.size() != 3) throw SourceError(fmt::format("{}.{}: not a list of three numbers", where, key));
  float out[3];
  for (size_t i = 0; i < 3; ++i) {
    json one;
    const json& e = Pick(v[i], c, where + "." + key, one);
    if (!e.is_number()) throw SourceError(fmt::format("{}.{}: not a list of three numbers", where, key));
    out[i] = e.get<float>();
  }
  return {out[0], out[1], out[2]};
}

constexpr float kRequired = NAN;

struct Skeleton {
  std::vector<std::string> names;
  std::vector<int> parents;
  std::vector<engine::Matrix4x4> bindposes;
  int Find(const std::string& name, const std::string& where) const {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) throw SourceError(fmt::format("{}: no bone \"{}\"", where, name));
    return static_cast<int>(it - names.begin());
  }
};

// Bones in order, each with its parent ("" for a root, else an earlier bone) and where it
// stands in the mesh's space; bound there unturned.
Skeleton ReadSkeleton(const json& list, const std::string& where) {
  Skeleton s;
  if (!list.is_array() || list.empty()) throw SourceError(where + ": needs a list of bones");
  for (const auto& b : list) {
    const std::string name = b.value("name", "");
    const std::string parent = b.value("parent", "");
    if (name.empty() || std::find(s.names.begin(), s.names.end(), name) != s.names.end())
      throw SourceError(fmt::format("{}: a bone without a name or named twice (\"{}\")", where, name));
    s.parents.push_back(parent.empty() ? -1 : s.Find(parent, where + "." + name));
    s.names.push_back(name);
    const Vector3 at = Vec(b, "at", Context{}, where + "." + name);
    s.bindposes.push_back(engine::Matrix4x4::Translate(-at));
  }
  return s;
}

// One piece's weights: on "bone"; a tube on "bones" [a, b] (its far end shared half and half,
// a bending joint); or "blend" {"bones": [a, b], "axis": 0..2, "lo", "hi"}, the share of b
// rising from lo to hi along the axis.
Weigh PieceWeights(const json& piece, const Skeleton* sk, const std::string& where, const std::string& fallbackBone) {
  if (!sk) return [](Vector3, float) { return OnBone(0); };
  if (piece.contains("blend")) {
    const json& b = piece["blend"];
    if (!b.contains("bones") || !b["bones"].is_array() || b["bones"].size() != 2)
      throw SourceError(where + ".blend: needs two \"bones\"");
    const int a = sk->Find(b["bones"][0].get<std::string>(), where),
              c = sk->Find(b["bones"][1].get<std::string>(), where);
    const int axis = b.value("axis", 0);
    const float lo = b.value("lo", 0.0f), hi = b.value("hi", 1.0f);
    if (axis < 0 || axis > 2 || hi <= lo) throw SourceError(where + ".blend: axis 0..2 and lo below hi");
    return [=](Vector3 p, float) {
      const float x = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
      return Blend(a, c, (x - lo) / (hi - lo));
    };
  }
  if (piece.contains("bones")) {
    const json& b = piece["bones"];
    if (!b.is_array() || b.size() != 2) throw SourceError(where + ".bones: needs two bones");
    const int a = sk->Find(b[0].get<std::string>(), where), c = sk->Find(b[1].get<std::string>(), where);
    return [=](Vector3, float along) { return Blend(a, c, along * 0.5f); };
  }
  const std::string bone = piece.value("bone", fallbackBone);
  if (bone.empty()) throw SourceError(where + ": a skinned piece needs \"bone\", \"bones\" or \"blend\"");
  const int i = sk->Find(bone, where);
  return [i](Vector3, float) { return OnBone(i); };
}

// Adds the pieces that show at this tier and level of detail. A piece is one of "box" (center,
// size, taper, lean, angle), "tube" (a, b, ra, rb) or "ball" (center, radius as three numbers);
// "fromTier" and "toTier" bound the tiers it shows at, "lod0Only" leaves it out of level 1,
// "mirror" adds a copy at -z, "repeat" {"count", "step"} adds copies moved by step.
void AddPieces(MeshBuilder& mb, const json& pieces, const Context& c, int lod, const std::vector<int>& segments,
               const Skeleton* sk, const std::string& where, const std::string& fallbackBone) {
  if (!pieces.is_array()) throw SourceError(where + ": \"pieces\" must be a list");
  for (size_t i = 0; i < pieces.size(); ++i) {
    const json& p = pieces[i];
    const std::string at = fmt::format("{}[{}]", where, i);
    if (c.tier < p.value("fromTier", 1) || c.tier > p.value("toTier", 1000)) continue;
    if (lod > 0 && p.value("lod0Only", false)) continue;
    if (p.contains("bodies")) {
      const auto& bodies = p["bodies"];
      if (std::find(bodies.begin(), bodies.end(), c.body) == bodies.end()) continue;
    }
    int count = 1;
    Vector3 step;
    if (p.contains("repeat")) {
      count = static_cast<int>(std::lround(Number(p["repeat"], "count", c, at + ".repeat", kRequired)));
      step = Vec(p["repeat"], "step", c, at + ".repeat");
      if (count < 0 || count > 64) throw SourceError(at + ".repeat: count must be 0..64");
    }
    const int seg =
        static_cast<int>(segments[static_cast<size_t>(std::min(lod, static_cast<int>(segments.size()) - 1))]);
    const int sides = p.contains("segments") ? p["segments"][static_cast<size_t>(std::min(lod, 1))].get<int>() : seg;
    mb.weigh = PieceWeights(p, sk, at, fallbackBone);
    const bool mirror = p.value("mirror", false);
    for (int m = 0; m < (mirror ? 2 : 1); ++m) {
      const float zs = m == 0 ? 1.0f : -1.0f;
      auto flip = [zs](Vector3 v) { return Vector3(v.x, v.y, v.z * zs); };
      for (int k = 0; k < count; ++k) {
        const Vector3 off = step * static_cast<float>(k);
        if (p.contains("box")) {
          const json& b = p["box"];
          mb.Box(flip(Vec(b, "center", c, at) + off), Vec(b, "size", c, at), Number(b, "taper", c, at, 1),
                 Number(b, "lean", c, at, 0), Number(b, "angle", c, at, 0));
        } else if (p.contains("tube")) {
          const json& t = p["tube"];
          const float ra = Number(t, "ra", c, at, kRequired);
          mb.Tube(flip(Vec(t, "a", c, at) + off), flip(Vec(t, "b", c, at) + off), ra, Number(t, "rb", c, at, ra),
                  sides);
        } else if (p.contains("ball")) {
          const json& b = p["ball"];
          mb.Ball(flip(Vec(b, "center", c, at) + off), Vec(b, "radius", c, at), sides);
        } else {
          throw SourceError(at + ": a piece is a \"box\", a \"tube\" or a \"ball\"");
        }
      }
    }
  }
}

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw SourceError("cannot read " + path.string());
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw SourceError(fmt::format("{}: {}", path.string(), e.what()));
  }
}

std::vector<int> Segments(const json& doc, const std::string& where) {
  if (!doc.contains("segments") || !doc["segments"].is_array() || doc["segments"].size() != 2)
    throw SourceError(where + ": \"segments\" needs the round pieces' sides at lod 0 and 1");
  return {doc["segments"][0].get<int>(), doc["segments"][1].get<int>()};
}

struct Output {
  std::string path;  // relative to the bundles folder, with its extension
  std::vector<uint8_t> bytes;
};

void Emit(std::vector<Output>& out, const std::string& folder, const std::string& name, const MeshBuilder& mb,
          const Skeleton* sk, const std::string& where) {
  if (mb.empty()) throw SourceError(fmt::format("{}: {} has no pieces", where, name));
  const engine::Mesh m = mb.Finish(name, sk ? &sk->bindposes : nullptr);
  out.push_back({folder + "/" + name + ".gmesh",
                 sk ? engine::MeshFile::Write(m, sk->names, sk->parents) : engine::MeshFile::Write(m, {}, {})});
}

// sled.json: "tiers", "segments", "skeleton" (bones of the skinned level-1 frame and tracks),
// "parts": each with "name" ("{tier}" stands for the tier number when "tiered"), "pieces" and
// "skinnedLod1".
void Sled(const fs::path& src, std::vector<Output>& out) {
  const json doc = ReadJson(src / "sled.json");
  const std::string where = "sled.json";
  const int tiers = doc.value("tiers", 0);
  if (tiers < 1) throw SourceError(where + ": \"tiers\" must be 1 or more");
  const auto segments = Segments(doc, where);
  const Skeleton sk = ReadSkeleton(doc.value("skeleton", json()), where + ".skeleton");
  for (const auto& part : doc.at("parts")) {
    const std::string pattern = part.value("name", "");
    if (pattern.empty()) throw SourceError(where + ": a part without a name");
    const bool tiered = part.value("tiered", false);
    const bool skinned = part.value("skinnedLod1", false);
    for (int tier = 1; tier <= (tiered ? tiers : 1); ++tier) {
      Context c{tier, tiered ? tiers : 1, ""};
      std::string name = pattern;
      if (const auto at = name.find("{tier}"); at != std::string::npos) name.replace(at, 6, std::to_string(tier));
      for (int lod = 0; lod < 2; ++lod) {
        MeshBuilder mb;
        const Skeleton* bones = skinned && lod == 1 ? &sk : nullptr;
        AddPieces(mb, part.at("pieces"), c, lod, segments, bones, where + "." + pattern, part.value("bone", ""));
        Emit(out, "SledParts", fmt::format("{}_lod{}", name, lod), mb, bones, where);
      }
    }
  }
}

// riders.json: "segments", "bodies" (["male", "female"]), "skeleton", "types" (the six gear
// types in order), "sets": set name -> gear type -> pieces. The "default" set has all six; a
// special set only the types it changes. Meshes are named "{set}_{body}_{type}_lod{lod}".
void Riders(const fs::path& src, std::vector<Output>& out) {
  const json doc = ReadJson(src / "riders.json");
  const std::string where = "riders.json";
  const auto segments = Segments(doc, where);
  const Skeleton sk = ReadSkeleton(doc.value("skeleton", json()), where + ".skeleton");
  const auto bodies = doc.at("bodies").get<std::vector<std::string>>();
  const auto types = doc.at("types").get<std::vector<std::string>>();
  const json& sets = doc.at("sets");
  if (!sets.contains("default")) throw SourceError(where + ": no \"default\" set");
  for (const auto& [set, pieces] : sets.items()) {
    for (const auto& [type, list] : pieces.items())
      if (std::find(types.begin(), types.end(), type) == types.end())
        throw SourceError(fmt::format("{}.{}: unknown gear type \"{}\"", where, set, type));
    for (const auto& type : types) {
      if (!pieces.contains(type)) {
        if (set == "default") throw SourceError(fmt::format("{}.default: no {}", where, type));
        continue;
      }
      for (const auto& body : bodies)
        for (int lod = 0; lod < 2; ++lod) {
          MeshBuilder mb;
          AddPieces(mb, pieces[type], Context{1, 1, body}, lod, segments, &sk,
                    fmt::format("{}.{}.{}", where, set, type), "");
          Emit(out, "RiderGear", fmt::format("{}_{}_{}_lod{}", set, body, type, lod), mb, &sk, where);
        }
    }
  }
}

// menu.json: "segments" and "meshes": name -> pieces, the menu background scenes' props and
// stage, each at both levels of detail ("{name}_lod{lod}"; the low-end scene uses level 1).
void Menu(const fs::path& src, std::vector<Output>& out) {
  const json doc = ReadJson(src / "menu.json");
  const std::string where = "menu.json";
  const auto segments = Segments(doc, where);
  if (!doc.contains("meshes") || !doc["meshes"].is_object() || doc["meshes"].empty())
    throw SourceError(where + ": \"meshes\" must name the meshes");
  for (const auto& [name, pieces] : doc["meshes"].items())
    for (int lod = 0; lod < 2; ++lod) {
      MeshBuilder mb;
      AddPieces(mb, pieces, Context{}, lod, segments, nullptr, where + "." + name, "");
      Emit(out, "MenuBackground", fmt::format("{}_lod{}", name, lod), mb, nullptr, where);
    }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glimra-meshgen: the sled part and rider gear meshes from their shape sources"};
  std::string src, bundles;
  app.add_option("sources", src, "the shape sources (data/Meshes/src)")->required()->check(CLI::ExistingDirectory);
  app.add_option("bundles", bundles, "the bundles folder (data/Bundles)")->required();
  GLIMRA_CLI_PARSE(app, argc, argv);
  std::vector<Output> out;
  try {
    Sled(src, out);
    Riders(src, out);
    Menu(src, out);
  } catch (const SourceError& e) {
    std::fprintf(stderr, "glimra-meshgen: %s\n", e.what());
    return 1;
  } catch (const json::exception& e) {
    std::fprintf(stderr, "glimra-meshgen: a source is not shaped as expected: %s\n", e.what());
    return 1;
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "glimra-meshgen: %s\n", e.what());
    return 1;
  }
  std::map<std::string, int> seen;
  for (const auto& o : out)
    if (++seen[o.path] > 1) {
      std::fprintf(stderr, "glimra-meshgen: %s is made twice\n", o.path.c_str());
      return 1;
    }
  // Each folder holds exactly what the sources make: stale meshes go.
  for (const char* folder : {"SledParts", "RiderGear", "MenuBackground"}) {
    const fs::path dir = fs::path(bundles) / folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (fs::exists(dir))
      for (const auto& f : fs::directory_iterator(dir))
        if (f.path().extension() == ".gmesh" && !seen.count(std::string(folder) + "/" + f.path().filename().string()))
          fs::remove(f.path());
  }
  size_t bytes = 0;
  for (const auto& o : out) {
    const fs::path path = fs::path(bundles) / o.path;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(o.bytes.data()), static_cast<std::streamsize>(o.bytes.size()));
    if (!f) {
      std::fprintf(stderr, "glimra-meshgen: cannot write %s\n", path.string().c_str());
      return 1;
    }
    bytes += o.bytes.size();
  }
  std::printf("%zu meshes, %zu bytes\n", out.size(), bytes);
  return 0;
}
