// glimra-icons: packs the interface icons into one atlas so a screen's icons draw in one batch:
//
//   glimra-icons SOURCE_DIR OUT_PNG OUT_JSON
//
// SOURCE_DIR/icons.csv lists "sprite name,svg file,size" (lines starting with # are comments);
// each SVG is drawn square at its size and placed, in the list's order, on shelves 512 px wide
// with 2 px of clear space around every icon. The list (OUT_JSON) gives each sprite's rectangle
// from the picture's bottom-left corner, as the engine's sprite atlases count. The same sources
// give the same bytes on every run.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SvgAtlas.h"
#include "foundation/util/CliExit.h"

namespace {

constexpr int kWidth = 512;
constexpr int kPad = 2;

struct Icon {
  std::string name, file;
  int size = 0;
  std::vector<engine::Color32> px;  // top row first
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
    if (!svgatlas::DrawSvg(fs::path(source) / icon.file, icon.size, icon.size, icon.px)) return 1;

  std::vector<svgatlas::Piece> pieces;
  for (const Icon& icon : icons) pieces.push_back({icon.name, icon.size, icon.size, {}, &icon.px});
  const svgatlas::Atlas atlas = svgatlas::Pack(pieces, kWidth, kPad);
  if (!svgatlas::Write(atlas, outPng, outJson)) return 1;
  std::cout << icons.size() << " icons in a " << kWidth << "x" << atlas.height << " atlas\n";
  return 0;
}
