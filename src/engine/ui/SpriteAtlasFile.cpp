/*
 * Reads the JSON list before the picture, so a malformed list is refused without decoding an
 * image. The list's size is then held against the texture, and each sprite's rectangle against the
 * picture and its border against the rectangle. A refused sprite ends the load with a Failure, so
 * the caller gets a complete atlas or none.
 */
#include "engine/ui/SpriteAtlasFile.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/JsonText.h"
#include "engine/render/ImageFile.h"

namespace engine {

Result<SpriteAtlasRef> LoadSpriteAtlas(const std::string& picturePath, const std::string& listPath) {
  std::ifstream in(listPath, std::ios::binary);
  if (!in) return Failure{"cannot read " + listPath};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  nlohmann::json list;
  if (auto fault = ParseJsonText(text, list))
    return Failure{listPath + (fault->line > 0 ? " line " + std::to_string(fault->line) : std::string()) + ": " +
                   fault->what};
  if (!list.is_object() || !list.contains("sprites") || !list["sprites"].is_array())
    return Failure{listPath + ": not a sprite list"};
  auto loaded = LoadImageFile(picturePath);
  if (!loaded) return Failure{loaded.error()};
  TextureRef texture = std::move(loaded).value();
  // A missing width or height reads as -1, which no texture size matches, so the list must state
  // both.
  if (list.value("width", -1) != texture->width() || list.value("height", -1) != texture->height())
    return Failure{listPath + ": the picture is not the size the list gives"};
  texture->SetWrapMode(TextureWrapMode::Clamp);
  auto atlas = std::make_shared<SpriteAtlas>(texture);
  try {
    for (const auto& s : list["sprites"]) {
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
        return Failure{listPath + ": a sprite without a name"};
      const std::string name = s["name"].get<std::string>();
      // Missing fields fall back to values the next test refuses: -1 for a position, 0 for a size.
      const int x = s.value("x", -1), y = s.value("y", -1), w = s.value("w", 0), h = s.value("h", 0);
      // A rectangle may touch the edge: in a picture 128 wide, x 100 with w 28 passes and w 29
      // does not.
      if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texture->width() || y + h > texture->height())
        return Failure{listPath + ": the sprite \"" + name + "\" lies outside the picture"};
      // Optional slicing borders: [left, bottom, right, top] pixels inside the rectangle.
      Vector4 border;
      if (s.contains("border")) {
        const auto& b = s["border"];
        if (!b.is_array() || b.size() != 4)
          return Failure{listPath + ": the sprite \"" + name + "\" has a border that is not four numbers"};
        border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
        // Opposite borders may meet: a sprite 32 wide takes 16 and 16, leaving no middle.
        if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > w ||
            border.y + border.w > h)
          return Failure{listPath + ": the sprite \"" + name + "\" has a border wider than itself"};
      }
      atlas->Add(name, Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)},
                 border);
    }
  } catch (const nlohmann::json::exception&) {
    // value() and get() throw when a field has the wrong type, such as a string for x.
    return Failure{listPath + ": a sprite entry is not made of numbers"};
  }
  return atlas;
}

}  // namespace engine
