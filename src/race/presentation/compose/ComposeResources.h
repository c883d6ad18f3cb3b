#pragma once
// The looks' resources from a content folder's Renderer/ files: the three photograph rigs
// ("Renderer/SledPartAtlasBuilder" from SledPartAtlasBuilder.json, "Renderer/BikePartTextureBuilder",
// "Renderer/TextureToTextureRenderer"), the skin booth "SkinGenerator" (SkinGenerator.json) and
// the sled mesh sets "CustomBikeMeshes" (CustomBikeMeshes.json) and the rider mesh pairs
// "MeshPairHandler" (MeshPairHandler.json). A file that cannot be read or
// parsed raises when its resource is first made, naming the file.
#include <filesystem>
#include <memory>
#include <string>

#include "garage/BikePart.h"

namespace compose {

void RegisterComposeResources(const std::filesystem::path& contentDir);

// The mesh sets of a CustomBikeMeshes.json text: {"sets": {name: {"hood0": mesh, ...}}} with the
// members hood0, hood1, bar0, bar1, skis0, skis1, skis2, seat0, seat1, track0, track1.
// `file` names the text in errors.
std::shared_ptr<CustomBikeMeshes> CustomBikeMeshesFromJsonText(const std::string& file, const std::string& text);

}  // namespace compose
