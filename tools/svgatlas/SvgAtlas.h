#pragma once
// Drawing SVG sources at a fixed size and packing them into one atlas, for the tools that make
// the interface's sprite atlases. The same sources give the same bytes on every run.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"

namespace svgatlas {

// Draws the SVG file at width x height into px (top row first); reports a failure on stderr.
bool DrawSvg(const std::filesystem::path& svg, int width, int height, std::vector<engine::Color32>& px);

struct Piece {
  std::string name;
  int width = 0, height = 0;
  std::array<int, 4> border{};               // left, bottom, right, top; all 0: none listed
  const std::vector<engine::Color32>* px{};  // top row first
  int x = 0, top = 0;                        // place in the atlas, from its top-left corner
};

struct Atlas {
  int width = 0, height = 0;
  std::vector<engine::Color32> px;  // bottom row first, as the PNG writer takes them
  nlohmann::ordered_json list;      // {"width","height","sprites":[{name,x,y,w,h[,border]}]}
};

// Places the pieces on shelves in their order (a piece that does not fit the shelf's rest starts
// a new one), pad pixels clear around each, and draws them into an atlas of the given width and
// the least power-of-two height. Rectangles in the list count from the bottom-left corner, as the
// engine's sprite atlases do.
Atlas Pack(std::vector<Piece>& pieces, int width, int pad);

// Writes the atlas picture and its sprite list; reports a failure on stderr.
bool Write(const Atlas& atlas, const std::filesystem::path& png, const std::filesystem::path& json);

}  // namespace svgatlas
