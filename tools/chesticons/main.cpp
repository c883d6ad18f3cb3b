// glimra-chesticons: draws the closed, ready and open image of every mod chest kind, in the
// chest's colour, and writes them with the sprite list asset into a content folder:
//
//   glimra-chesticons DIR     DIR/Mods/Chests/<kind>_{closed,ready,open}.png and
//                             DIR/Mods/ModChestSpriteList.json
//
// The drawing is plain integer arithmetic, so a run writes the same bytes every time.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "garage/mods/ModChestSpriteList.h"
#include "garage/mods/ModItemManager.h"

namespace {

constexpr int kSize = 64;

enum class Look { Closed, Ready, Open };

struct Canvas {
  std::vector<engine::Color32> px = std::vector<engine::Color32>(kSize * kSize, engine::Color32{0, 0, 0, 0});
  // y counts from the bottom row, as the PNG writer takes it.
  void Fill(int x0, int y0, int x1, int y1, engine::Color32 c) {
    for (int y = std::max(0, y0); y < std::min(kSize, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(kSize, x1); ++x) px[static_cast<size_t>(y * kSize + x)] = c;
  }
  void Box(int x0, int y0, int x1, int y1, engine::Color32 fill, engine::Color32 edge) {
    Fill(x0, y0, x1, y1, edge);
    Fill(x0 + 2, y0 + 2, x1 - 2, y1 - 2, fill);
  }
};

engine::Color32 Scaled(engine::Color32 c, int percent) {
  auto s = [percent](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
  return {s(c.r), s(c.g), s(c.b), 255};
}

Canvas Draw(engine::Color32 colour, Look look) {
  Canvas c;
  const engine::Color32 edge = Scaled(colour, 40), band{90, 70, 50, 255}, lock{250, 220, 90, 255};
  if (look == Look::Ready) c.Fill(4, 6, 60, 50, {255, 240, 150, 255});  // the glow around a ready chest
  c.Box(8, 8, 56, 34, colour, edge);                                    // body
  c.Fill(8, 18, 56, 22, band);
  if (look == Look::Open) {
    c.Box(10, 30, 54, 36, {40, 30, 25, 255}, edge);   // the dark inside
    c.Box(8, 40, 56, 52, Scaled(colour, 110), edge);  // the lid, lifted
  } else {
    c.Box(8, 32, 56, 46, Scaled(colour, 110), edge);  // the lid, shut
    c.Fill(8, 36, 56, 39, band);
    c.Box(28, 26, 36, 38, lock, edge);
  }
  return c;
}

engine::Color32 ChestColour(const char* id) {
  const engine::Color c = ModItems().GetChestRarityColor(id);
  auto b = [](float v) { return static_cast<uint8_t>(v * 255.0f); };
  return {b(c.r), b(c.g), b(c.b), 255};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the mod chest images and their sprite list"};
  std::string out;
  app.add_option("dir", out, "content folder to write into")->required();
  GLIMRA_CLI_PARSE(app, argc, argv);

  namespace fs = std::filesystem;
  const fs::path chests = fs::path(out) / "Mods" / "Chests";
  std::error_code ec;
  fs::create_directories(chests, ec);
  if (ec) {
    std::cerr << "cannot make " << chests.string() << ": " << ec.message() << "\n";
    return 1;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const char* id :
       {ModItemManager::victoryChestId, ModItemManager::freeChestId, ModItemManager::commonChestId,
        ModItemManager::rareChestId, ModItemManager::legendaryChestId, ModItemManager::onboardingChestId}) {
    nlohmann::ordered_json entry = {{"chestID", id}};
    for (const auto& [key, suffix, look] :
         {std::tuple{"closedImg", "closed", Look::Closed}, std::tuple{"readyImg", "ready", Look::Ready},
          std::tuple{"openImg", "open", Look::Open}}) {
      const std::string name = std::string(id) + "_" + suffix + ".png";
      const Canvas canvas = Draw(ChestColour(id), look);
      if (!engine::WritePNG((chests / name).string(), kSize, kSize, canvas.px.data(), true)) return 1;
      entry[key] = "Mods/Chests/" + name;
    }
    list.push_back(entry);
  }
  const fs::path asset = fs::path(out) / ModChestSpriteList::assetPath;
  std::ofstream file(asset, std::ios::binary | std::ios::trunc);
  file << nlohmann::ordered_json{{"chests", list}}.dump(1, '\t') << "\n";
  if (!file) {
    std::cerr << "cannot write " << asset.string() << "\n";
    return 1;
  }
  std::cout << "wrote " << asset.string() << " and 18 images\n";
  return 0;
}
