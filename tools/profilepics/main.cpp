// glimra-profilepics CONTENT_DIR OUT_DIR [--count N] [--size PX]: N pictures "male1.png" ..
// "maleN.png", each a rider in gear of seeded colours seated on a sled, head and shoulders,
// drawn headless through a render target. Picture n depends only on n.
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"
#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <memory>
#include <random>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/presentation/graphics/PlayerGraphics.h"

namespace {

// Gear colours the pictures draw from: saturated team colours and plain ones.
constexpr std::array<engine::Color, 12> kPalette = {{
    {0.85f, 0.12f, 0.1f, 1},
    {0.1f, 0.3f, 0.8f, 1},
    {0.1f, 0.6f, 0.25f, 1},
    {0.95f, 0.75f, 0.1f, 1},
    {0.1f, 0.1f, 0.12f, 1},
    {0.9f, 0.9f, 0.92f, 1},
    {0.55f, 0.2f, 0.7f, 1},
    {0.95f, 0.45f, 0.1f, 1},
    {0.2f, 0.25f, 0.5f, 1},
    {0.1f, 0.65f, 0.75f, 1},
    {0.6f, 0.6f, 0.62f, 1},
    {0.8f, 0.2f, 0.5f, 1},
}};

// Each slot takes two draws from the caller's generator, color0 before color1, so a change in the
// draw order or in the number of slots also changes the sled tier and background drawn after it.
// The two colours of a slot can come out the same. The description names picture and slot, such as
// "picture3-0", so no two slots of a run share one.
RiderGearLook Gear(int n, std::mt19937& random) {
  RiderGearLook e;
  std::uniform_int_distribution<size_t> pick(0, kPalette.size() - 1);
  for (size_t s = 0; s < e.color0.size(); ++s) {
    e.color0[s] = kPalette[pick(random)];
    e.color1[s] = kPalette[pick(random)];
    e.descriptions[s] = fmt::format("picture{}-{}", n, s);
  }
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the rivals' profile pictures"};
  std::string content, out;
  int count = 99, size = 128;
  app.add_option("CONTENT_DIR", content, "the game's content folder")->required();
  app.add_option("OUT_DIR", out, "where the pictures go (e.g. data/Bundles/ProfilePictures)")->required();
  app.add_option("--count", count, "how many pictures")->check(CLI::Range(1, 999));
  app.add_option("--size", size, "their width and height in pixels")->check(CLI::Range(16, 1024));
  GLIMRA_CLI_PARSE(app, argc, argv);

  engine::Application::SetContentPath(content);
  engine::Application::SetHeadless(true);
  auto graphics = engine::Graphics::CreateHeadless(size, size);
  if (!graphics) {
    fmt::print(stderr, "glimra-profilepics: no GL context\n");
    return 1;
  }
  std::shared_ptr<PlayerLooks> looks;
  try {
    looks = PlayerLooks::Load(std::filesystem::path(content) / "Player");
  } catch (const std::exception& e) {
    fmt::print(stderr, "glimra-profilepics: {}\n", e.what());
    return 1;
  }
  std::error_code ec;
  // This overload does not throw. A folder that could not be made shows up later, when the first
  // picture cannot be saved.
  std::filesystem::create_directories(out, ec);

  // One sled and one rider are built here and dressed anew for every picture in the loop.
  engine::GameObject* holder = engine::GameObject::Create("Picture").Get();
  BuiltSled sled = BuildSledGraphics(looks->sled, &holder->transform());
  RiderGraphics* rider = BuildRiderGraphics(looks->rider, &looks->meta, sled, &holder->transform());
  // The rider keeps a bare pointer to this local object, so it has to stay in scope for as long as
  // the rider is updated.
  FlatRiderSkin skin;
  rider->skinSource = &skin;
  rider->Init(0, true, {});
  sled.graphics->InitInGameGraphics(0, {});

  // The physics of a sled standing level: its rider seated.
  PlayerSnapshot s;
  // No physics runs here, so the pose is set by hand. The ski lies at x = 1.287 and the rear band
  // reaches back to -1.04, so the sled faces +x.
  s.snowmobile.frontSki.position = {1.287f, -0.597f};
  s.snowmobile.rearBand.frontWheelPosition = {0.06f, -0.22f};
  s.snowmobile.rearBand.rearWheelPosition = {-1.04f, -0.284f};
  s.rider.position = {-0.49f, 0.56f};
  s.rider.angle = 68;

  engine::GameObject* camGo = engine::GameObject::Create("Camera").Get();
  auto* camera = camGo->AddComponent<engine::Camera>();
  camera->fieldOfView = 24;
  auto target = std::make_shared<engine::RenderTexture>(size, size);
  camera->targetTexture = target;

  for (int n = 1; n <= count; ++n) {
    // A fresh generator per picture makes the first five pictures the same for --count 5 and
    // --count 99. The multiplier is odd and the product wraps at 32 bits, so different n give
    // different seeds. The standard leaves the distributions' algorithm to the library, so another
    // standard library may pick other colours and tiers.
    std::mt19937 random(static_cast<uint32_t>(n) * 2654435761u);
    const RiderGearLook gear = Gear(n, random);
    std::uniform_int_distribution<size_t> tier(1, 9);
    sled.composer->Compose(looks->sled, sled.model, sled.graphics->snowmobileGraphicsInGame->snowguardPivot,
                           sled.graphics->snowmobileGraphicsInGame->skiMeshLeft,
                           sled.graphics->snowmobileGraphicsInGame->skiMeshRight, static_cast<int>(tier(random)), 0);
    rider->SetEquipment(gear);
    // The mesh must be built and its baking over before the rider can be drawn. A rider not ready
    // within the limit ends the run.
    if (!engine::Engine::StepUntil([rider] { return rider->didBuildMesh && !rider->isBakingMesh; }, 120)) {
      fmt::print(stderr, "glimra-profilepics: picture {}: the rider was not built\n", n);
      return 1;
    }
    engine::Engine::StepFrames(2);
    // The pose is applied after the engine steps and before the neck position is read below, so
    // the camera frames the rider as posed.
    rider->OnRestart();
    sled.graphics->UpdateGraphics(s);
    rider->UpdateGraphics(s, 1.0f / 60.0f);
    // Each channel is lifted into 0.55 to 1, which keeps the backdrop pale: 0.1 becomes 0.595 and
    // 0.95 becomes 0.9775.
    const engine::Color& back = kPalette[random() % kPalette.size()];
    camera->backgroundColor = engine::Color(0.55f + 0.45f * back.r, 0.55f + 0.45f * back.g, 0.55f + 0.45f * back.b, 1);
    // Head and shoulders, from the camera's side, a little from the front.
    const engine::Vector3 head = rider->riderHeadAim && rider->riderHeadAim->neck
                                     ? rider->riderHeadAim->neck->position()
                                     : engine::Vector3(0, 1, 0);
    // The yaw matches the sideways offset: 0.9 / 2.2 is about 0.41, close to the tangent of 22
    // degrees. Change one and the other has to follow, or the head leaves the middle.
    camGo->transform().SetPositionAndRotation(head + engine::Vector3(0.9f, -0.05f, -2.2f),
                                              engine::Quaternion::Euler(0, -22, 0));
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
    const std::string path = (std::filesystem::path(out) / fmt::format("male{}.png", n)).string();
    // The one target is reused, so each picture is saved before the next is drawn. A failure stops
    // the run and leaves the earlier pictures in place.
    if (!target->SavePNG(path)) {
      fmt::print(stderr, "glimra-profilepics: cannot write {}\n", path);
      return 1;
    }
  }
  fmt::print("{} pictures in {}\n", count, out);
  engine::Engine::Shutdown();
  return 0;
}
