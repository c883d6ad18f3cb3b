#pragma once
// The chest images of the garage screens: per chest kind a closed, a ready and an open image,
// read from the data asset "Mods/ModChestSpriteList.json" (image paths inside the content
// folder). An unknown kind gets the list's first entry, so the list is never empty.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture2D;
}

struct ModChestSprites {
  std::string chestID;
  std::shared_ptr<engine::Texture2D> closedImg;
  std::shared_ptr<engine::Texture2D> readyImg;
  std::shared_ptr<engine::Texture2D> openImg;
};

class ModChestSpriteList {
 public:
  static constexpr const char* assetPath = "Mods/ModChestSpriteList.json";
  using Image = std::shared_ptr<engine::Texture2D>;

  std::vector<ModChestSprites> chests;

  // Reads the asset and decodes its images; FormatError (naming the file) for an asset that is
  // not a list of chests, names an image outside the folder, or holds no entry; the image
  // decoder's error for a missing or broken image.
  static std::shared_ptr<ModChestSpriteList> Load(const std::string& contentDir);

  // The entry of the kind, else the first entry (an empty one for an empty list).
  const ModChestSprites& Get(std::string_view chestId) const;
  Image GetClosedSprite(std::string_view chestId) const { return Get(chestId).closedImg; }
  Image GetReadySprite(std::string_view chestId) const { return Get(chestId).readyImg; }
  Image GetOpenSprite(std::string_view chestId) const { return Get(chestId).openImg; }
  void ApplyClosedSprite(std::string_view chestId, Image& element) const { element = GetClosedSprite(chestId); }
  void ApplyReadySprite(std::string_view chestId, Image& element) const { element = GetReadySprite(chestId); }
  void ApplyOpenSprite(std::string_view chestId, Image& element) const { element = GetOpenSprite(chestId); }
};
