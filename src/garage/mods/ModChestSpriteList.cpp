/*
 * Reads the chest icons named by a JSON asset and finds them by chest kind. Loading is all or
 * nothing: the list is returned only once its entries have their three images decoded, and the
 * first bad one ends the load with an exception.
 */
#include "garage/mods/ModChestSpriteList.h"

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "enginekit/cache/CachedImage.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"

using ZarnothUtils::FormatError;
using ZarnothUtils::PathUtil;

namespace {

// Every entry's images are small icons; a far larger file is not one of them.
constexpr size_t kMaxBytes = 8u << 20;

std::vector<uint8_t> ReadBounded(const std::string& path) {
  auto bytes = ZarnothUtils::FileIO::ReadAllBytes(path);
  // Applies to the asset itself as well as its images; a file of exactly 8 MiB still passes.
  if (bytes.size() > kMaxBytes) throw FormatError(path + " is too large");
  return bytes;
}

}  // namespace

std::shared_ptr<ModChestSpriteList> ModChestSpriteList::Load(const std::string& contentDir) {
  const std::string assetFile = PathUtil::Combine(contentDir, assetPath);
  const auto bytes = ReadBounded(assetFile);
  const nlohmann::json json = ZarnothUtils::ReadContentJson(
      assetFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  auto list = std::make_shared<ModChestSpriteList>();
  try {
    for (const auto& entry : json.at("chests")) {
      ModChestSprites sprites;
      sprites.chestID = entry.at("chestID").get<std::string>();
      // Uses sprites.chestID for the texture name, so the ID has to be read before the first
      // image.
      auto image = [&](const char* key) {
        const std::string path = PathUtil::Combine(contentDir, entry.at(key).get<std::string>());
        // Tested before the read, so a path that leaves the folder is never opened.
        if (!PathUtil::IsInside(contentDir, path))
          throw FormatError(assetFile + ": the image " + path + " lies outside the content folder");
        const auto texture = ZarnothUtils::CachedImage::Decode(ReadBounded(path));
        texture->name = sprites.chestID + "." + key;
        return texture;
      };
      sprites.closedImg = image("closedImg");
      sprites.readyImg = image("readyImg");
      sprites.openImg = image("openImg");
      list->chests.push_back(std::move(sprites));
    }
  } catch (const nlohmann::json::exception& e) {
    // Missing keys and wrong value types become a FormatError naming the asset; errors thrown by
    // the image helper pass through unchanged.
    throw FormatError(assetFile + ": " + e.what());
  }
  if (list->chests.empty()) throw FormatError(assetFile + ": no chest images");
  return list;
}

// The match is case-sensitive. The reference points into `chests`, so it must not be kept across a
// change to that list.
const ModChestSprites& ModChestSpriteList::Get(std::string_view chestId) const {
  for (const auto& sprites : chests)
    if (sprites.chestID == chestId) return sprites;
  static const ModChestSprites none;
  return chests.empty() ? none : chests.front();
}
