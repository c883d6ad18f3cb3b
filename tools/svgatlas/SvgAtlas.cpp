/*
 * Turns SVG files into pixel buffers, lays them out on one transparent sheet, and saves that sheet
 * as a PNG with a JSON list of the places. Packing takes two passes, because rows are flipped
 * against the atlas height, which is known only after the last piece is placed. Pieces merely
 * point at their pixels, so those buffers must stay alive and unmoved until Pack returns.
 */
#include "SvgAtlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "engine/render/RenderTexture.h"

namespace svgatlas {

bool DrawSvg(const std::filesystem::path& svg, int width, int height, std::vector<engine::Color32>& px) {
  std::ifstream in(svg, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) bytes.clear();
  // SDL reads straight from bytes without copying, so the vector must outlive rw.
  SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!drawn) {
    std::cerr << svg.string() << ": cannot draw: " << (bytes.empty() ? "unreadable" : IMG_GetError()) << "\n";
    return false;
  }
  // RGBA32 fixes the byte order at R, G, B, A on any platform, four bytes a pixel as the row copy
  // expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba || rgba->w != width || rgba->h != height) {
    std::cerr << svg.string() << ": not drawn at " << width << "x" << height << " px\n";
    if (rgba) SDL_FreeSurface(rgba);
    return false;
  }
  const size_t w = static_cast<size_t>(width);
  px.resize(w * static_cast<size_t>(height));
  // Copied row by row because a surface's pitch may exceed width * 4.
  for (int y = 0; y < height; ++y)
    std::memcpy(&px[static_cast<size_t>(y) * w],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                w * 4);
  SDL_FreeSurface(rgba);
  return true;
}

Atlas Pack(std::vector<Piece>& pieces, int width, int pad) {
  int x = pad, top = pad, shelf = 0;
  for (Piece& piece : pieces) {
    // With width 64 and pad 2, two 30x30 pieces need two shelves: the first leaves x at 34, and 34
    // + 30 + 2 exceeds 64, so the second goes to x 2, top 34. The height is then 128, the first
    // power of two to hold 66.
    if (x + piece.width + pad > width) x = pad, top += shelf + pad, shelf = 0;
    piece.x = x, piece.top = top;
    x += piece.width + pad;
    shelf = std::max(shelf, piece.height);
  }
  Atlas atlas;
  atlas.width = width;
  atlas.height = 1;
  while (atlas.height < top + shelf + pad) atlas.height *= 2;
  atlas.px.assign(static_cast<size_t>(width) * static_cast<size_t>(atlas.height), engine::Color32{0, 0, 0, 0});
  atlas.list["width"] = width;
  atlas.list["height"] = atlas.height;
  atlas.list["sprites"] = nlohmann::ordered_json::array();
  for (const Piece& piece : pieces) {
    for (int y = 0; y < piece.height; ++y) {
      // At height 128 and top 34, a 30-high piece fills rows 93 down to 64; its listed y is that
      // lowest row, 64.
      const int row = atlas.height - 1 - (piece.top + y);  // bottom row first
      std::memcpy(&atlas.px[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(piece.x)],
                  &(*piece.px)[static_cast<size_t>(y) * static_cast<size_t>(piece.width)],
                  static_cast<size_t>(piece.width) * 4);
    }
    nlohmann::ordered_json entry = {{"name", piece.name},
                                    {"x", piece.x},
                                    {"y", atlas.height - piece.top - piece.height},
                                    {"w", piece.width},
                                    {"h", piece.height}};
    if (piece.border != std::array<int, 4>{}) entry["border"] = piece.border;
    atlas.list["sprites"].push_back(entry);
  }
  return atlas;
}

bool Write(const Atlas& atlas, const std::filesystem::path& png, const std::filesystem::path& json) {
  // The picture goes first, so if it fails the JSON file is left untouched.
  if (!engine::WritePNG(png.string(), atlas.width, atlas.height, atlas.px.data(), true)) return false;
  std::ofstream out(json, std::ios::binary);
  out << atlas.list.dump(2) << "\n";
  if (!out) {
    std::cerr << "cannot write " << json.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace svgatlas
