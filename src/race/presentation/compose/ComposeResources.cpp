/*
 * Registers a factory for each resource of the looks; the files are read inside the factories, not
 * at registration. A factory that needs a file reads its text, parses it and builds the object,
 * and turns a JSON error into a runtime_error that starts with the file's path. ReadText's own
 * error already carries the path and is no JSON exception, so it passes those handlers unchanged.
 * The folder paths are captured by value and outlive the call.
 */
#include "race/presentation/compose/ComposeResources.h"

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "core/Resources.h"
#include "foundation/json/ContentJson.h"
#include "race/presentation/compose/MeshSets.h"
#include "race/presentation/compose/PartTextureBuilders.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"

namespace compose {

namespace {

// Binary mode hands the parser the bytes as they are on disk. An empty file gives an empty string,
// not an error.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + " cannot be read");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Maps a member name to the part type and the index of the mesh within that part: "skis2" is mesh
// 2 of the Skis.
const std::map<std::string, std::pair<BikePartType, int32_t>>& MeshMembers() {
  static const std::map<std::string, std::pair<BikePartType, int32_t>> m = {
      {"hood0", {BikePartType::Hood, 0}},   {"hood1", {BikePartType::Hood, 1}},  {"bar0", {BikePartType::Bar, 0}},
      {"bar1", {BikePartType::Bar, 1}},     {"skis0", {BikePartType::Skis, 0}},  {"skis1", {BikePartType::Skis, 1}},
      {"skis2", {BikePartType::Skis, 2}},   {"seat0", {BikePartType::Seat, 0}},  {"seat1", {BikePartType::Seat, 1}},
      {"track0", {BikePartType::Track, 0}}, {"track1", {BikePartType::Track, 1}}};
  return m;
}

}  // namespace

std::shared_ptr<CustomBikeMeshes> CustomBikeMeshesFromJsonText(const std::string& file, const std::string& text) {
  const auto j = ZarnothUtils::ReadContentJson(file, text);
  auto out = std::make_shared<CustomBikeMeshes>();
  // A missing "sets" makes at() throw, so a file without it is not taken for an empty catalogue.
  for (const auto& [set, members] : j.at("sets").items()) {
    // Creates the set even when it turns out to name no mesh, so it can still be found by its
    // name.
    auto& meshes = out->sets[set];
    for (const auto& [member, mesh] : members.items()) {
      auto m = MeshMembers().find(member);
      if (m == MeshMembers().end())
        throw std::runtime_error("the mesh set " + set + " has no member \"" + member + "\"");
      const std::string name = mesh.get<std::string>();
      // A blank name leaves the slot out of the map, so a lookup finds no entry instead of an
      // empty mesh name.
      if (!name.empty()) meshes[m->second] = name;
    }
  }
  return out;
}

void RegisterComposeResources(const std::filesystem::path& contentDir) {
  const std::filesystem::path dir = contentDir / "Renderer";
  engine::Resources::Register("Renderer/SledPartAtlasBuilder", [dir] {
    const auto file = dir / "SledPartAtlasBuilder.json";
    try {
      return SledPartAtlasBuilder::Build(AtlasRigLayout::FromJsonText(file.string(), ReadText(file)));
    } catch (const nlohmann::json::exception& e) {
      throw std::runtime_error(file.string() + ": " + e.what());
    }
  });
  // A booth is built for every rider's skin: its layout is read once, on the first build that
  // succeeds.
  auto boothLayout = std::make_shared<std::optional<SkinBoothLayout>>();
  // The layout sits behind a shared pointer because the lambda's captures are const: it may fill
  // what the pointer leads to, but not a captured optional. If reading throws, the optional stays
  // empty and the next build reads again.
  engine::Resources::Register("SkinGenerator", [dir, contentDir, boothLayout] {
    if (!*boothLayout) {
      const auto file = dir / "SkinGenerator.json";
      // The booth paints where the rider meshes sample: their catalogue's layout.
      const RiderTextureLayout riderLayout = RiderTextureLayout::Load(contentDir / "Player" / "RiderMeta.json");
      // The rider layout is loaded before this try, so an error in RiderMeta.json is not reported
      // under the name of SkinGenerator.json.
      try {
        *boothLayout = SkinBoothLayout::FromJsonText(riderLayout, file.string(), ReadText(file));
      } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
      }
    }
    return SkinGenerator::Build(**boothLayout);
  });
  engine::Resources::RegisterData<MeshPairHandler>("MeshPairHandler", [dir] {
    const auto file = dir / "MeshPairHandler.json";
    try {
      return std::make_shared<MeshPairHandler>(MeshPairHandler::FromJsonText(file.string(), ReadText(file)));
    } catch (const nlohmann::json::exception& e) {
      throw std::runtime_error(file.string() + ": " + e.what());
    }
  });
  // These two rigs read no content file, so there is no parse error to put a name to.
  engine::Resources::Register("Renderer/BikePartTextureBuilder", [] { return BikePartTextureBuilder::Build(); });
  engine::Resources::Register("Renderer/TextureToTextureRenderer", [] { return TextureToTextureRenderer::Build(); });
  engine::Resources::RegisterData<CustomBikeMeshes>("CustomBikeMeshes", [dir]() -> std::shared_ptr<CustomBikeMeshes> {
    const auto file = dir / "CustomBikeMeshes.json";
    try {
      return CustomBikeMeshesFromJsonText(file.string(), ReadText(file));
    } catch (const nlohmann::json::exception& e) {
      throw std::runtime_error(file.string() + ": " + e.what());
    }
  });
}

}  // namespace compose
