// glimra-compose: composes a sled headless, as the game does, and writes what came out:
//
//   glimra-compose --content-dir data (--tier N | --equipment FILE) [--lod 0|1] [--resolution R]
//                  --out atlas.png [--normal n.png] [--rider PREFIX] [--icon PART_ID FILE] [--twice]
//
// --tier N takes the common sled of that tier (its plate drawn from the tier); --equipment FILE
// an equipment record (JSON). The diffuse atlas goes to --out (R x R, roughness in alpha), the
// normal atlas (lod 0 only) to --normal, the rider's three textures to PREFIX_diffuse.png,
// PREFIX_normal.png and PREFIX_glow.png, one part's icon to FILE. --twice composes the same sled
// again on the same model and writes that atlas beside the first (atlas-2.png for atlas.png);
// each composition prints "compose K: N meshes loaded".
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "core/Log.h"
#include "engine/render/RenderTexture.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/SledEquipment.h"
#include "userdata/UserDataServices.h"
#include "race/presentation/compose/ComposeAssets.h"
#include "race/presentation/compose/ComposeResources.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/compose/SledGraphicsComposer.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"
#include "race/presentation/graphics/RiderMeta.h"

namespace fs = std::filesystem;
using Equipment = ZarnNet::Glimra::UserData::Equipment;

namespace {

// The alpha channel is written only when the format has one; the diffuse atlas needs it for its
// roughness.
bool WriteTexture(const engine::Texture2D& t, const std::string& path) {
  return engine::WritePNG(path, t.width(), t.height(), t.pixels().data(), engine::FormatHasAlpha(t.format));
}

// Puts -2 between stem and extension: out/atlas.png becomes out/atlas-2.png.
std::string SecondName(const std::string& out) {
  const fs::path p(out);
  return (p.parent_path() / (p.stem().string() + "-2" + p.extension().string())).string();
}

// Steps the engine until the promise settles, for at most maxFrames steps, and returns whether it
// did. A true result says nothing about the value, so main still tests the atlases for null.
template <class T>
bool Wait(const Tessolt::Promise<T>& p, int maxFrames = 600) {
  bool settled = false;
  p.Finally([&settled] { settled = true; });
  return engine::Engine::StepUntil([&] { return settled; }, maxFrames);
}

}  // namespace

// Setup runs in a fixed order: content path, garage tables, compose resources, user data hooks and
// headless graphics come before the equipment is read and the first composition. Bad option
// combinations caught here return 2, later failures 1.
int main(int argc, char** argv) {
  CLI::App app{"glimra-compose: a sled's atlases composed headless from the shipped content"};
  std::string contentDir, equipmentFile, out, normalOut, riderPrefix;
  int tier = 0, lod = 0, resolution = 512;
  std::vector<std::string> icon;
  bool twice = false;
  app.add_option("--content-dir", contentDir, "content folder (data)")->required()->check(CLI::ExistingDirectory);
  auto* tierOption = app.add_option("--tier", tier, "the common sled of this tier")->check(CLI::Range(1, 20));
  auto* equipmentOption =
      app.add_option("--equipment", equipmentFile, "an equipment record (JSON)")->check(CLI::ExistingFile);
  // The parser refuses both options together and the test after parsing refuses neither, so
  // exactly one source of equipment is left.
  tierOption->excludes(equipmentOption);
  app.add_option("--lod", lod, "level of detail: 0 menus (normal atlas), 1 races")->check(CLI::IsMember({0, 1}));
  app.add_option("--resolution", resolution, "atlas side in pixels")->check(CLI::Range(16, 4096));
  app.add_option("--out", out, "diffuse atlas PNG")->required();
  app.add_option("--normal", normalOut, "normal atlas PNG (lod 0)");
  app.add_option("--rider", riderPrefix, "prefix of the rider's three texture PNGs");
  app.add_option("--icon", icon, "PART_ID FILE: a part's icon")->expected(2);
  app.add_flag("--twice", twice, "compose again and write OUT-2");
  GLIMRA_CLI_PARSE(app, argc, argv);
  if (tierOption->count() == 0 && equipmentOption->count() == 0) {
    std::cerr << "glimra-compose: give --tier N or --equipment FILE\n";
    return 2;
  }
  if (!normalOut.empty() && lod != 0) {
    std::cerr << "glimra-compose: --normal needs --lod 0 (races bake no normal atlas)\n";
    return 2;
  }

  engine::Application::SetContentPath(contentDir);
  std::vector<std::string> errors;
  // Errors from reading and from loading share one list; a single one stops the run, and the first
  // is shown.
  auto files = GarageContent::ReadFolder(contentDir, &errors);
  for (const auto& e : GarageContent::Load(files)) errors.push_back(e);
  if (!errors.empty()) {
    std::cerr << "glimra-compose: the garage tables: " << errors.front() << "\n";
    return 1;
  }
  compose::RegisterComposeResources(contentDir);
  // The record's repair asks the catalogue for the sleds it lacks.
  UserDataServices hooks = UserDataServices::Get();
  // Fills the hooks in a copy of the current set and installs that, so entries already there are
  // kept unless replaced. This must come before OnLoad below, which relies on them.
  EquipmentTools::FillUserDataServices(hooks);
  UserDataServices::Install(hooks);
  auto graphics = engine::Graphics::CreateHeadless(64, 64);
  if (!graphics) return 1;

  Equipment equipment;
  // One handler covers a missing or malformed file, a record of the wrong shape and a failing
  // OnLoad.
  try {
    if (!equipmentFile.empty()) {
      std::ifstream in(equipmentFile);
      const auto j = nlohmann::json::parse(in);
      Equipment read;
      from_json(j, read);
      // Runs after the fields are read and before the record is used, so the compositions see the
      // repaired record.
      read.OnLoad();
      equipment = read;
    } else {
      // bikeTier and the key in bikes must agree, so that the one sled made here is the chosen
      // one.
      equipment.bikeTier = tier;
      equipment.bikes[tier] = BikeTools::CreateWithRarity(BikePartRarity::Common, tier, tier);
      equipment.rider = RiderTools::CreateBasic();
    }
  } catch (const std::exception& e) {
    std::cerr << "glimra-compose: " << equipmentFile << ": " << e.what() << "\n";
    return 1;
  }

  SledGraphicsComposer* composer = compose::BuildComposerSled("Sled");
  const engine::Handle<engine::Component> listener = composer;
  const int rounds = twice ? 2 : 1;
  // Both rounds use the same composer, so the second count shows how many meshes a repeat still
  // loads.
  for (int round = 1; round <= rounds; ++round) {
    // The counter runs on across compositions, so each round reports the difference from this
    // value.
    const long before = compose::composeAssetStats().meshLoads;
    if (!Wait(composer->Compose(listener, resolution, false, lod, nullptr, equipment))) {
      std::cerr << "glimra-compose: the composition did not finish\n";
      return 1;
    }
    std::cout << fmt::format("compose {}: {} meshes loaded\n", round, compose::composeAssetStats().meshLoads - before);
    auto atlas = composer->diffuseAtlas();
    if (!atlas || !WriteTexture(*atlas, round == 1 ? out : SecondName(out))) return 1;
    // The normal atlas is written from the first round only; --twice adds just a second diffuse
    // one.
    if (round == 1 && !normalOut.empty()) {
      auto normal = composer->normalAtlas();
      if (!normal || !WriteTexture(*normal, normalOut)) return 1;
    }
  }

  // The option takes exactly two values, so icon is either empty or holds the part id and then the
  // file.
  if (!icon.empty()) {
    const BikePart* part = BikeUpgrades().GetBikePart(icon[0]);
    if (!part) {
      std::cerr << "glimra-compose: no part " << icon[0] << "\n";
      return 1;
    }
    engine::Texture2D t(256, 256);
    auto* builder = SledPartAtlasBuilder::instance();
    Equipment copy = equipment;
    const BikePartLook look = compose::LookOf(copy, *part);
    engine::TextureRef decal, roughness;
    // Both loads are started before either is waited for, and the callbacks fill decal and
    // roughness, so the two waits must come before the builder reads them. A base colour and a
    // fallback roughness are passed along as well.
    auto d = compose::LoadPartTexture(listener, *part, part->DecalDiffuseTexture(0, look.decal));
    d.Then([&](const engine::TextureRef& x) { decal = x; });
    auto r = compose::LoadPartTexture(listener, *part, part->RoughnessTexture(0, look.decal));
    r.Then([&](const engine::TextureRef& x) { roughness = x; });
    Wait(d);
    Wait(r);
    builder->BuildDiffuseAndRoughnessSingleTexture(decal, roughness, t, part->GetBaseDiffuseColor(0, look),
                                                   part->decalDiffuseColor, SledGraphicsComposer::HardcodedMudColor,
                                                   part->dirtyness, part->GetRoughnessFallbackValue(0));
    if (!WriteTexture(t, icon[1])) return 1;
  }
  if (!riderPrefix.empty()) {
    SkinGenerator* skin = SkinGenerator::Create(&composer->transform(), resolution, resolution);
    // The race's rider mesh catalogue, so special mesh sets get their own maps as in a race.
    RiderMeta meta;
    try {
      meta = RiderMeta::Load(std::filesystem::path(contentDir) / "Player" / "RiderMeta.json");
    } catch (const std::exception& e) {
      std::cerr << "glimra-compose: " << e.what() << "\n";
      return 1;
    }
    // The generator is given a pointer to this local, so meta has to stay alive until the textures
    // are ready.
    skin->riderMeta = &meta;
    RiderTextures textures;
    bool done = false;
    skin->GetRiderTexture(skin, equipment.rider, lod, nullptr, nullptr, nullptr, true)
        .Then([&](const RiderTextures& t) { textures = t, done = true; });
    // done is set only when the textures arrive, so a request that never delivers ends here after
    // 600 steps.
    if (!engine::Engine::StepUntil([&] { return done; }, 600)) {
      std::cerr << "glimra-compose: the rider's textures did not finish\n";
      return 1;
    }
    // The tests short-circuit: the first file that cannot be written stops the rest.
    if (!WriteTexture(*textures.diffuse, riderPrefix + "_diffuse.png") ||
        !WriteTexture(*textures.normal, riderPrefix + "_normal.png") ||
        !WriteTexture(*textures.glow, riderPrefix + "_glow.png"))
      return 1;
  }
  engine::Engine::Shutdown();
  return 0;
}
