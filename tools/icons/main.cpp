// glimra-icons: packs the interface icons into one atlas so a screen's icons draw in one batch:
//
//   glimra-icons SOURCE_DIR OUT_PNG OUT_JSON
//
// SOURCE_DIR/icons.csv lists "sprite name,svg file,size" (lines starting with # are comments);
// each SVG is drawn square at its size and placed, in the list's order, on shelves 512 px wide
// with 2 px of clear space around every icon. The list (OUT_JSON) gives each sprite's rectangle
// from the picture's bottom-left corner, as the engine's sprite atlases count. The same sources
// give the same bytes on every run.
#include <SDL.h>
#include <SDL_image.h>

#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <nlohmann/json.hpp>

#include <algorithm>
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

namespace {

constexpr int kWidth = 512;
constexpr int kPad = 2;

struct Icon {
  std::string name, file;
  int size = 0;
  std::vector<engine::Color32> px;  // top row first
  int x = 0, top = 0;               // place in the atlas, from its top-left corner
};

bool ReadList(const std::filesystem::path& csv, std::vector<Icon>& icons) {
  std::ifstream in(csv);
  if (!in) {
    std::cerr << "cannot read " << csv.string() << "\n";
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::stringstream cells(line);
    Icon icon;
    std::string size;
    std::getline(cells, icon.name, ',');
    std::getline(cells, icon.file, ',');
    std::getline(cells, size, ',');
    try {
      icon.size = std::stoi(size);
    } catch (...) {
      icon.size = 0;
    }
    const bool plainFile = !icon.file.empty() && icon.file.find('/') == std::string::npos && icon.file != "..";
    if (icon.name.empty() || !plainFile || icon.size <= 0 || icon.size > kWidth - 2 * kPad) {
      std::cerr << csv.string() << ":" << n << ": expected \"name,file.svg,size\" with a size of 1 to "
                << kWidth - 2 * kPad << "\n";
      return false;
    }
    for (const Icon& other : icons)
      if (other.name == icon.name) {
        std::cerr << csv.string() << ":" << n << ": the sprite \"" << icon.name << "\" is listed twice\n";
        return false;
      }
    icons.push_back(std::move(icon));
  }
  return true;
}

bool Draw(const std::filesystem::path& svg, Icon& icon) {
  std::ifstream in(svg, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) bytes.clear();
  SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, icon.size, icon.size) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!drawn) {
    std::cerr << svg.string() << ": cannot draw: " << (bytes.empty() ? "unreadable" : IMG_GetError()) << "\n";
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba || rgba->w != icon.size || rgba->h != icon.size) {
    std::cerr << svg.string() << ": not drawn at " << icon.size << " px\n";
    if (rgba) SDL_FreeSurface(rgba);
    return false;
  }
  icon.px.resize(static_cast<size_t>(icon.size) * static_cast<size_t>(icon.size));
  for (int y = 0; y < icon.size; ++y)
    std::memcpy(&icon.px[static_cast<size_t>(y) * static_cast<size_t>(icon.size)],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(icon.size) * 4);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Packs the interface icons (SVG) into one atlas picture and its sprite list"};
  std::string source, outPng, outJson;
  app.add_option("source", source, "folder holding icons.csv and the SVG files")->required();
  app.add_option("png", outPng, "atlas picture to write")->required();
  app.add_option("json", outJson, "sprite list to write")->required();
  GLIMRA_CLI_PARSE(app, argc, argv);

  namespace fs = std::filesystem;
  std::vector<Icon> icons;
  if (!ReadList(fs::path(source) / "icons.csv", icons)) return 1;
  for (Icon& icon : icons)
    if (!Draw(fs::path(source) / icon.file, icon)) return 1;

  // Shelves in list order: an icon that does not fit the shelf's rest starts a new one.
  int x = kPad, top = kPad, shelf = 0;
  for (Icon& icon : icons) {
    if (x + icon.size + kPad > kWidth) x = kPad, top += shelf + kPad, shelf = 0;
    icon.x = x, icon.top = top;
    x += icon.size + kPad;
    shelf = std::max(shelf, icon.size);
  }
  int height = 1;
  while (height < top + shelf + kPad) height *= 2;

  std::vector<engine::Color32> atlas(static_cast<size_t>(kWidth) * static_cast<size_t>(height),
                                     engine::Color32{0, 0, 0, 0});
  nlohmann::ordered_json list;
  list["width"] = kWidth;
  list["height"] = height;
  list["sprites"] = nlohmann::ordered_json::array();
  for (const Icon& icon : icons) {
    for (int y = 0; y < icon.size; ++y)
      for (int c = 0; c < icon.size; ++c) {
        const int row = height - 1 - (icon.top + y);  // bottom row first
        atlas[static_cast<size_t>(row) * kWidth + static_cast<size_t>(icon.x + c)] =
            icon.px[static_cast<size_t>(y) * static_cast<size_t>(icon.size) + static_cast<size_t>(c)];
      }
    list["sprites"].push_back(
        {{"name", icon.name}, {"x", icon.x}, {"y", height - icon.top - icon.size}, {"w", icon.size}, {"h", icon.size}});
  }
  if (!engine::WritePNG(outPng, kWidth, height, atlas.data(), true)) return 1;
  std::ofstream out(outJson, std::ios::binary);
  out << list.dump(2) << "\n";
  if (!out) {
    std::cerr << "cannot write " << outJson << "\n";
    return 1;
  }
  std::cout << icons.size() << " icons in a " << kWidth << "x" << height << " atlas\n";
  return 0;
}
