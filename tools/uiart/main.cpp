// glimra-uiart: draws the menus' and popups' sprites into one atlas and the loading pictures
// each into its own file:
//
//   glimra-uiart SOURCE_DIR OUT_DIR
//
// SOURCE_DIR/uiart.csv lists "sprite,NAME,FILE,WIDTH,HEIGHT,BORDER" (packed in the list's order on
// shelves 1024 px wide with 2 px of clear space around each, into OUT_DIR/Framework.png and
// Framework.json; BORDER is "left bottom right top" in pixels for slicing, or empty) and
// "picture,NAME,FILE,WIDTH,HEIGHT," (OUT_DIR/Loading/NAME.png), "tile,..." alike
// (OUT_DIR/Tiles/NAME.png, a picture drawn repeated) and "banner,..." alike (OUT_DIR/BattlePass/
// NAME.png, a battle pass season's banner, named by the season's banner address). Lines starting with # are
// comments. Rectangles count from the atlas's bottom-left corner, as the engine's sprite
// atlases do. The same sources give the same bytes on every run; a broken list writes nothing.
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

#include "SvgAtlas.h"
#include "engine/render/RenderTexture.h"
#include "foundation/util/CliExit.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kPad = 2;
constexpr int kMaxPicture = 4096;

struct Art {
  bool picture = false;  // a picture or a tile: a file of its own
  std::string folder;    // the picture's folder: "Loading", "Tiles" or "BattlePass"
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
    if (cells.size() != 6 ||
        (cells[0] != "sprite" && cells[0] != "picture" && cells[0] != "tile" && cells[0] != "banner"))
      return bad("expected \"sprite|picture|tile|banner,name,file.svg,width,height,border\"");
    Art art;
    art.picture = cells[0] != "sprite";
    art.folder = cells[0] == "tile" ? "Tiles" : cells[0] == "banner" ? "BattlePass" : "Loading";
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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the interface sprites (one atlas) and the loading pictures from their SVG sources"};
  std::string source, out;
  app.add_option("source", source, "folder holding uiart.csv and the SVG files (data/UI/src)")->required();
  app.add_option("out", out,
                 "folder to write Framework.png, Framework.json, Loading/, Tiles/ and BattlePass/ into (data/UI)")
      ->required();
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

  std::error_code ec;
  for (const char* folder : {"Loading", "Tiles", "BattlePass"}) {
    fs::create_directories(fs::path(out) / folder, ec);
    if (ec) {
      std::cerr << "cannot make " << (fs::path(out) / folder).string() << ": " << ec.message() << "\n";
      return 1;
    }
  }
  if (!svgatlas::Write(atlas, fs::path(out) / "Framework.png", fs::path(out) / "Framework.json")) return 1;
  int pictures = 0;
  for (const Art& art : arts) {
    if (!art.picture) continue;
    const std::vector<engine::Color32> rows = BottomFirst(art);
    if (!engine::WritePNG((fs::path(out) / art.folder / (art.name + ".png")).string(), art.width, art.height,
                          rows.data(), false))
      return 1;
    pictures += art.folder == "Loading";
  }
  std::cout << sprites << " sprites in a " << kWidth << "x" << atlas.height << " atlas, " << pictures
            << " loading pictures\n";
  return 0;
}
