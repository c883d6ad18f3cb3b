// glimra-uiart: draws the menus' and popups' sprites into one atlas and the loading pictures
// each into its own file:
//
//   glimra-uiart SOURCE_DIR OUT_DIR [--check]
//
// SOURCE_DIR/uiart.csv lists "sprite,NAME,FILE,WIDTH,HEIGHT,BORDER" (packed in the list's order on
// shelves 1024 px wide with 2 px of clear space around each, into OUT_DIR/Framework.png and
// Framework.json; BORDER is "left bottom right top" in pixels for slicing, or empty) and
// "picture,NAME,FILE,WIDTH,HEIGHT," (OUT_DIR/Loading/NAME.png), "tile,..." alike
// (OUT_DIR/Tiles/NAME.png, a picture drawn repeated) and "banner,..." alike (OUT_DIR/BattlePass/
// NAME.png, a battle pass season's banner, named by the season's banner address) and "store,..."
// alike (OUT_DIR/Store/NAME.png, a store offer's artwork, its address "Store/NAME"). Lines starting
// with # are comments. Rectangles count from the atlas's bottom-left corner, as the engine's sprite
// atlases do. The same sources give the same bytes on every run; a broken list writes nothing.
// --check writes nothing either: it draws everything and compares it with what OUT_DIR holds,
// naming each file that differs or is missing (exit 1).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "SvgAtlas.h"
#include "engine/render/RenderTexture.h"
#include "foundation/util/CliExit.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kPad = 2;
constexpr int kMaxPicture = 4096;

struct Art {
  bool picture = false;  // a picture or a tile: a file of its own
  std::string folder;    // the picture's folder: "Loading", "Tiles", "BattlePass" or "Store"
  std::string name, file;
  int width = 0, height = 0;
  std::array<int, 4> border{};      // left, bottom, right, top
  std::vector<engine::Color32> px;  // top row first
};

bool ParseInt(const std::string& text, int& out) {
  if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
  out = std::stoi(text);
  return true;
}

bool ReadList(const std::filesystem::path& csv, std::vector<Art>& arts) {
  std::ifstream in(csv);
  if (!in) {
    std::cerr << "cannot read " << csv.string() << "\n";
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    auto bad = [&](const std::string& why) {
      std::cerr << csv.string() << ":" << n << ": " << why << "\n";
      return false;
    };
    if (cells.size() != 6 || (cells[0] != "sprite" && cells[0] != "picture" && cells[0] != "tile" &&
                              cells[0] != "banner" && cells[0] != "store"))
      return bad("expected \"sprite|picture|tile|banner|store,name,file.svg,width,height,border\"");
    Art art;
    art.picture = cells[0] != "sprite";
    art.folder = cells[0] == "tile"     ? "Tiles"
                 : cells[0] == "banner" ? "BattlePass"
                 : cells[0] == "store"  ? "Store"
                                        : "Loading";
    art.name = cells[1];
    art.file = cells[2];
    const bool plainName = !art.name.empty() && art.name.find_first_of("/\\.") == std::string::npos;
    const bool plainFile = !art.file.empty() && art.file.find_first_of("/\\") == std::string::npos &&
                           art.file.size() > 4 && art.file.ends_with(".svg");
    if (!plainName || !plainFile) return bad("the name and the file must be plain names in the source folder");
    const int limit = art.picture ? kMaxPicture : kWidth - 2 * kPad;
    if (!ParseInt(cells[3], art.width) || !ParseInt(cells[4], art.height) || art.width < 1 || art.height < 1 ||
        art.width > limit || art.height > limit)
      return bad("the size must be 1 to " + std::to_string(limit) + " pixels each way");
    if (!cells[5].empty()) {
      std::stringstream b(cells[5]);
      std::string v, extra;
      for (int& side : art.border)
        if (!(b >> v) || !ParseInt(v, side)) return bad("a border is four pixel counts: left bottom right top");
      if ((b >> extra) || art.picture) return bad("a border is four pixel counts, and only for sprites");
      if (art.border[0] + art.border[2] > art.width || art.border[1] + art.border[3] > art.height)
        return bad("the border is wider than the sprite");
    }
    for (const Art& other : arts)
      if (other.name == art.name && other.picture == art.picture && other.folder == art.folder)
        return bad("\"" + art.name + "\" is listed twice");
    arts.push_back(std::move(art));
  }
  return true;
}

// Rows bottom first, as the PNG writer takes them.
std::vector<engine::Color32> BottomFirst(const Art& art) {
  const size_t w = static_cast<size_t>(art.width);
  std::vector<engine::Color32> out(art.px.size());
  for (int y = 0; y < art.height; ++y)
    std::memcpy(&out[static_cast<size_t>(art.height - 1 - y) * w], &art.px[static_cast<size_t>(y) * w], w * 4);
  return out;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the atlas and the pictures into out; false (reported) on failure.
bool WriteAll(const svgatlas::Atlas& atlas, const std::vector<Art>& arts, const std::filesystem::path& out,
              int& pictures) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* folder : {"Loading", "Tiles", "BattlePass", "Store"}) {
    fs::create_directories(out / folder, ec);
    if (ec) {
      std::cerr << "cannot make " << (out / folder).string() << ": " << ec.message() << "\n";
      return false;
    }
  }
  if (!svgatlas::Write(atlas, out / "Framework.png", out / "Framework.json")) return false;
  pictures = 0;
  for (const Art& art : arts) {
    if (!art.picture) continue;
    const std::vector<engine::Color32> rows = BottomFirst(art);
    if (!engine::WritePNG((out / art.folder / (art.name + ".png")).string(), art.width, art.height, rows.data(), false))
      return false;
    pictures += art.folder == "Loading";
  }
  return true;
}

// The files written into fresh, compared byte for byte with those in shipped: each one that
// differs, is missing or is not written is named. Returns how many.
int Compare(const std::filesystem::path& fresh, const std::filesystem::path& shipped) {
  namespace fs = std::filesystem;
  int differ = 0;
  auto files = [](const fs::path& root) {
    std::vector<std::string> names;
    for (const char* name : {"Framework.png", "Framework.json"})
      if (fs::exists(root / name)) names.push_back(name);
    for (const char* folder : {"Loading", "Tiles", "BattlePass", "Store"}) {
      std::error_code ec;
      for (const auto& f : fs::directory_iterator(root / folder, ec))
        names.push_back(std::string(folder) + "/" + f.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> made = files(fresh), held = files(shipped);
  for (const std::string& name : made) {
    if (!std::binary_search(held.begin(), held.end(), name)) {
      std::cerr << (shipped / name).string() << " is missing\n";
      ++differ;
    } else if (Slurp(fresh / name) != Slurp(shipped / name)) {
      std::cerr << (shipped / name).string() << " differs from what its sources draw\n";
      ++differ;
    }
  }
  for (const std::string& name : held)
    if (!std::binary_search(made.begin(), made.end(), name)) {
      std::cerr << (shipped / name).string() << " is not drawn from the list\n";
      ++differ;
    }
  return differ;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the interface sprites (one atlas) and the loading pictures from their SVG sources"};
  std::string source, out;
  app.add_option("source", source, "folder holding uiart.csv and the SVG files (data/UI/src)")->required();
  app.add_option(
         "out", out,
         "folder to write Framework.png, Framework.json, Loading/, Tiles/, BattlePass/ and Store/ into (data/UI)")
      ->required();
  bool check = false;
  app.add_flag("--check", check, "compare with what OUT_DIR holds instead of writing (exit 1 on a difference)");
  GLIMRA_CLI_PARSE(app, argc, argv);

  namespace fs = std::filesystem;
  std::vector<Art> arts;
  if (!ReadList(fs::path(source) / "uiart.csv", arts)) return 1;
  for (Art& art : arts)
    if (!svgatlas::DrawSvg(fs::path(source) / art.file, art.width, art.height, art.px)) return 1;

  std::vector<svgatlas::Piece> pieces;
  for (const Art& art : arts)
    if (!art.picture) pieces.push_back({art.name, art.width, art.height, art.border, &art.px});
  const svgatlas::Atlas atlas = svgatlas::Pack(pieces, kWidth, kPad);
  const int sprites = static_cast<int>(pieces.size());

  int pictures = 0;
  if (check) {
    // Drawn into a folder of its own and compared there, so nothing shipped is touched.
    const fs::path fresh = fs::temp_directory_path() / ("glimra-uiart-check-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(fresh, ec);
    const bool written = WriteAll(atlas, arts, fresh, pictures);
    const int differ = written ? Compare(fresh, fs::path(out)) : 0;
    fs::remove_all(fresh, ec);
    if (!written) return 1;
    if (differ) {
      std::cerr << differ << " file(s) of " << out << " do not match their sources; run glimra-uiart " << source << " "
                << out << "\n";
      return 1;
    }
    std::cout << sprites << " sprites and " << pictures << " loading pictures match their sources\n";
    return 0;
  }
  if (!WriteAll(atlas, arts, fs::path(out), pictures)) return 1;
  std::cout << sprites << " sprites in a " << kWidth << "x" << atlas.height << " atlas, " << pictures
            << " loading pictures\n";
  return 0;
}
