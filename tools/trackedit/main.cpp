// glimra-trackedit points FILE: one line per lap point, "x y material lx ly rx ry", then
// "lap L laps N", then a line "prop ID X Y R" per placed prop (R in radians).
// glimra-trackedit apply IN OPS.json OUT: runs the edits of OPS.json on IN's track as the editor
// does and writes the level to OUT. OPS.json is a list of objects, each with "op":
//   select (from, to: world x), copy, cut, paste, mirror, delete, level-cliff (index, default 0:
//   which levelling button of the selection), split (x: world x), clean (epsilon, default 0.01),
//   balance-water, undo, redo.
// An edit the editor refuses prints "refused TERM" (the alert's title term) and changes nothing.
// glimra-trackedit duplicates FILE: "duplicates yes" when two control points share one of the
// developer drawing's 0.2 samples, else "duplicates no".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "level/LevelDataFormat.h"
#include "menus/devtools/DebugGraphicsUtils.h"
#include "menus/editor/geometry/EditorClipboard.h"
#include "menus/editor/geometry/LevelTerrain.h"
#include "menus/editor/geometry/TrackUtil.h"

namespace fs = std::filesystem;
using namespace LevelEditor;

namespace {

// Level files and op lists beyond this are not an editor's.
constexpr std::uintmax_t kMaxInputBytes = 64u << 20;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) throw std::runtime_error("cannot read " + path.string());
  if (size > kMaxInputBytes) throw std::runtime_error(path.string() + " is too large");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

// Written beside the target and renamed over it, so a failed write leaves the old file whole.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  fs::rename(temp, path);
}

std::shared_ptr<LevelData> ReadLevel(const fs::path& path) {
  return LevelDataFormat::Read(std::make_shared<LevelMeta>(), ReadBytes(path));
}

std::string Num(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

const char* MaterialName(TrackMaterial m) {
  switch (m) {
    case TrackMaterial::Packed:
      return "Packed";
    case TrackMaterial::Powder:
      return "Powder";
    case TrackMaterial::Ice:
      return "Ice";
    case TrackMaterial::Ramp:
      return "Ramp";
    case TrackMaterial::Water:
      return "Water";
  }
  return "Packed";
}

int Duplicates(const fs::path& file) {
  const auto level = ReadLevel(file);
  const bool found = devtools::DebugGraphicsUtils::RenderTrackPointDuplicateGraphics(level->trackData.get(), 0);
  std::cout << "duplicates " << (found ? "yes" : "no") << '\n';
  return 0;
}

int Points(const fs::path& file) {
  const std::shared_ptr<LevelData> level = ReadLevel(file);
  const TrackData& t = *level->trackData;
  for (const TrackPointRef& p : t.points) {
    std::cout << Num(p->position.x) << ' ' << Num(p->position.y) << ' ' << MaterialName(p->material) << ' '
              << Num(p->controlLocalLeft.x) << ' ' << Num(p->controlLocalLeft.y) << ' ' << Num(p->controlLocalRight.x)
              << ' ' << Num(p->controlLocalRight.y) << '\n';
  }
  std::cout << "lap " << Num(t.lapLength()) << " laps " << t.laps << '\n';
  for (const TrackPropDataRef& p : t.trackProps)
    if (p)
      std::cout << "prop " << p->propID << ' ' << Num(p->position.x) << ' ' << Num(p->position.y) << ' '
                << fmt::format("{:.4f}", p->rotation) << '\n';
  return 0;
}

float NumberField(const nlohmann::json& op, const char* key, float fallback, bool required) {
  if (!op.contains(key)) {
    if (required) throw std::runtime_error(std::string("op ") + op.value("op", "") + " needs \"" + key + "\"");
    return fallback;
  }
  if (!op[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
  return op[key].get<float>();
}

int Apply(const fs::path& in, const fs::path& opsFile, const fs::path& out) {
  const std::shared_ptr<LevelData> level = ReadLevel(in);
  const std::vector<uint8_t> opsBytes = ReadBytes(opsFile);
  const nlohmann::json ops = nlohmann::json::parse(opsBytes.begin(), opsBytes.end());
  if (!ops.is_array()) throw std::runtime_error(opsFile.string() + ": a list of ops is expected");

  EditContext editor(level);
  ChangeLog log(editor);
  EditorClipboard clipboard(editor, log);
  LevelTerrain terrain;
  for (const nlohmann::json& op : ops) {
    if (!op.is_object() || !op.contains("op") || !op["op"].is_string()) {
      throw std::runtime_error("an op is an object with a string \"op\"");
    }
    const std::string name = op["op"].get<std::string>();
    const size_t alerts = editor.alerts.size();
    TrackData& track = editor.track();
    if (name == "select") {
      editor.selection.Select(NumberField(op, "from", 0, true), NumberField(op, "to", 0, true), true);
    } else if (name == "copy") {
      clipboard.Copy();
    } else if (name == "cut") {
      clipboard.Cut();
    } else if (name == "paste") {
      clipboard.Paste(true);
    } else if (name == "mirror") {
      clipboard.Mirror(true);
    } else if (name == "delete") {
      clipboard.Delete(false);
    } else if (name == "level-cliff") {
      terrain.UpdateHandles(editor);
      const float index = NumberField(op, "index", 0, false);
      if (index >= 0 && index < static_cast<float>(terrain.buttons.size())) {
        const LevelTerrain::Button button = terrain.buttons[static_cast<size_t>(index)];
        terrain.LevelPoints(editor, log, button.p1, button.p2);
      }
    } else if (name == "split") {
      TrackUtil::SplitCurve(track.points, TrackUtil::ToLocalLapX(track, NumberField(op, "x", 0, true)));
      track.InvalidateCache();
    } else if (name == "clean") {
      TrackUtil::RemoveRedundantTrackPoints(track, NumberField(op, "epsilon", 0.01f, false));
      track.InvalidateCache();
    } else if (name == "balance-water") {
      TrackUtil::BalanceWater(track);
      track.InvalidateCache();
    } else if (name == "undo") {
      log.Undo();
    } else if (name == "redo") {
      log.Redo();
    } else {
      throw std::runtime_error("unknown op \"" + name + "\"");
    }
    for (size_t i = alerts; i < editor.alerts.size(); ++i)
      std::cout << "refused " << editor.alerts[i].titleTerm << '\n';
  }
  WriteBytes(out, LevelDataFormat::Write(*level));
  return 0;
}

const char* const kUsage =
    "usage: glimra-trackedit points FILE\n"
    "       glimra-trackedit duplicates FILE\n"
    "       glimra-trackedit apply IN OPS.json OUT\n"
    "OPS.json: a list of {\"op\": ...}: select (from, to), copy, cut, paste, mirror, delete,\n"
    "level-cliff (index), split (x), clean (epsilon), balance-water, undo, redo\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  try {
    if (args.size() == 2 && args[0] == "points") return Points(args[1]);
    if (args.size() == 4 && args[0] == "apply") return Apply(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "duplicates") return Duplicates(args[1]);
  } catch (const std::exception& e) {
    std::cerr << "glimra-trackedit: " << e.what() << '\n';
    return 1;
  }
  std::cerr << kUsage;
  return 2;
}
