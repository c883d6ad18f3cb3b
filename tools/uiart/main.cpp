// glimra-uiart: draws the menus' and popups' sprites into one atlas and the loading pictures
// each into its own file:
//
//   glimra-uiart SOURCE_DIR OUT_DIR
//
// SOURCE_DIR/uiart.csv lists "sprite,NAME,FILE,WIDTH,HEIGHT,BORDER" (packed in the list's order on
// shelves 1024 px wide with 2 px of clear space around each, into OUT_DIR/Framework.png and
// Framework.json; BORDER is "left bottom right top" in pixels for slicing, or empty) and
// "picture,NAME,FILE,WIDTH,HEIGHT," (OUT_DIR/Loading/NAME.png) and "tile,..." alike
// (OUT_DIR/Tiles/NAME.png, a picture drawn repeated). Lines starting with # are
// comments. Rectangles count from the atlas's bottom-left corner, as the engine's sprite
// atlases do. The same sources give the same bytes on every run; a broken list writes nothing.
#include <SDL.h>
#include <SDL_image.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "foundation/util/CliExit.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kPad = 2;
constexpr int kMaxPicture = 4096;

struct Art {
  bool picture = false;  // a picture or a tile: a file of its own
  std::string folder;    // the picture's folder: "Loading" or "Tiles"
  std::string name, file;
  int width = 0, height = 0;
  std::array<int, 4> border{};      // left, bottom, right, top
  std::vector<engine::Color32> px;  // top row first
  int x = 0, top = 0;               // sprites: place in the atlas, from its top-left corner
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
    if (cells.size() != 6 || (cells[0] != "sprite" && cells[0] != "picture" && cells[0] != "tile"))
      return bad("expected \"sprite|picture|tile,name,file.svg,width,height,border\"");
    Art art;
    art.picture = cells[0] != "sprite";
    art.folder = cells[0] == "tile" ? "Tiles" : "Loading";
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

bool Draw(const std::filesystem::path& svg, Art& art) {
  std::ifstream in(svg, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, art.width, art.height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!drawn) {
    std::cerr << svg.string() << ": cannot draw: " << (bytes.empty() ? "unreadable" : IMG_GetError()) << "\n";
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba || rgba->w != art.width || rgba->h != art.height) {
    std::cerr << svg.string() << ": not drawn at " << art.width << "x" << art.height << " px\n";
    if (rgba) SDL_FreeSurface(rgba);
    return false;
  }
  const size_t w = static_cast<size_t>(art.width);
  art.px.resize(w * static_cast<size_t>(art.height));
  for (int y = 0; y < art.height; ++y)
    std::memcpy(&art.px[static_cast<size_t>(y) * w],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                w * 4);
  SDL_FreeSurface(rgba);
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
  app.add_option("out", out, "folder to write Framework.png, Framework.json, Loading/ and Tiles/ into (data/UI)")
      ->required();
  GLIMRA_CLI_PARSE(app, argc, argv);

  namespace fs = std::filesystem;
  std::vector<Art> arts;
  if (!ReadList(fs::path(source) / "uiart.csv", arts)) return 1;
  for (Art& art : arts)
    if (!Draw(fs::path(source) / art.file, art)) return 1;

  // Shelves in list order: a sprite that does not fit the shelf's rest starts a new one.
  int x = kPad, top = kPad, shelf = 0, sprites = 0;
  for (Art& art : arts) {
    if (art.picture) continue;
    ++sprites;
    if (x + art.width + kPad > kWidth) x = kPad, top += shelf + kPad, shelf = 0;
    art.x = x, art.top = top;
    x += art.width + kPad;
    shelf = std::max(shelf, art.height);
  }
  int height = 1;
  while (height < top + shelf + kPad) height *= 2;

  std::vector<engine::Color32> atlas(static_cast<size_t>(kWidth) * static_cast<size_t>(height),
                                     engine::Color32{0, 0, 0, 0});
  nlohmann::ordered_json list;
  list["width"] = kWidth;
  list["height"] = height;
  list["sprites"] = nlohmann::ordered_json::array();
  for (const Art& art : arts) {
    if (art.picture) continue;
    for (int y = 0; y < art.height; ++y) {
      const int row = height - 1 - (art.top + y);  // bottom row first
      std::memcpy(&atlas[static_cast<size_t>(row) * kWidth + static_cast<size_t>(art.x)],
                  &art.px[static_cast<size_t>(y) * static_cast<size_t>(art.width)], static_cast<size_t>(art.width) * 4);
    }
    nlohmann::ordered_json entry = {
        {"name", art.name}, {"x", art.x}, {"y", height - art.top - art.height}, {"w", art.width}, {"h", art.height}};
    if (art.border != std::array<int, 4>{}) entry["border"] = art.border;
    list["sprites"].push_back(entry);
  }

  std::error_code ec;
  for (const char* folder : {"Loading", "Tiles"}) {
    fs::create_directories(fs::path(out) / folder, ec);
    if (ec) {
      std::cerr << "cannot make " << (fs::path(out) / folder).string() << ": " << ec.message() << "\n";
      return 1;
    }
  }
  if (!engine::WritePNG((fs::path(out) / "Framework.png").string(), kWidth, height, atlas.data(), true)) return 1;
  std::ofstream json(fs::path(out) / "Framework.json", std::ios::binary);
  json << list.dump(2) << "\n";
  if (!json) {
    std::cerr << "cannot write " << (fs::path(out) / "Framework.json").string() << "\n";
    return 1;
  }
  int pictures = 0;
  for (const Art& art : arts) {
    if (!art.picture) continue;
    const std::vector<engine::Color32> rows = BottomFirst(art);
    if (!engine::WritePNG((fs::path(out) / art.folder / (art.name + ".png")).string(), art.width, art.height,
                          rows.data(), false))
      return 1;
    pictures += art.folder == "Loading";
  }
  std::cout << sprites << " sprites in a " << kWidth << "x" << height << " atlas, " << pictures
            << " loading pictures\n";
  return 0;
}
