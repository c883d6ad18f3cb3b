/*
 * Saves what a scene camera sees as a PNG with a transparent background, found by comparing one
 * drawing over black with one over white. A button on the panel only records a camera and sets a
 * flag on the camera rig; the rig's LateUpdate takes the picture, after ScreenshotPose has copied
 * the menu's current rider and sled in Update. The panel needs the rig in the scene and shows an
 * alert without it. Its visibility is kept in the shared menu state, so it can be set before a
 * panel exists.
 */
#include "menus/devtools/Screenshots.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "core/Application.h"
#include "core/Log.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/MenuObjects.h"
#include "menuscene/MenuBackground.h"
#include "race/presentation/compose/SledGraphicsComposer.h"
#include "race/presentation/graphics/SledGraphics.h"
#include "ui/framework/StandardPopups.h"

namespace CaptureScreenshot {

// A pixel of colour c and opacity a shows a*c over black and a*c + (1 - a) over white, so the
// difference gives a, and red alone is enough. Half-transparent red reads (128, 0, 0) and (255,
// 127, 127): alpha is 128 - 255 + 255 = 128, and the result is (255, 0, 0, 128). The output has
// the length of the shorter input.
std::vector<engine::Color32> Transparent(const std::vector<engine::Color32>& overBlack,
                                         const std::vector<engine::Color32>& overWhite) {
  std::vector<engine::Color32> out(std::min(overBlack.size(), overWhite.size()));
  for (size_t i = 0; i < out.size(); ++i) {
    const engine::Color32 b = overBlack[i], w = overWhite[i];
    // In 0..255 units: 255 * (black.r - white.r + 1); a sampling error may push it past 1.
    const int alpha = std::clamp(int{b.r} - int{w.r} + 255, 0, 255);
    // Also keeps the division in unmix away from zero.
    if (alpha == 0) {
      out[i] = {0, 0, 0, 0};
      continue;
    }
    // Adding half of alpha rounds to nearest: 50 at alpha 100 gives 12800 / 100 = 128. The cap
    // stops a channel brighter than alpha from wrapping in the byte.
    auto unmix = [alpha](uint8_t c) { return static_cast<uint8_t>(std::min(255, (c * 255 + alpha / 2) / alpha)); };
    out[i] = {unmix(b.r), unmix(b.g), unmix(b.b), static_cast<uint8_t>(alpha)};
  }
  return out;
}

bool CaptureTransparentScreenshot(engine::Camera& camera, int width, int height, const std::string& path) {
  const auto clearFlags = camera.clearFlags;
  const engine::Color background = camera.backgroundColor;
  engine::Texture2D black(width, height), white(width, height);
  camera.clearFlags = engine::Camera::ClearFlags::SolidColor;
  camera.backgroundColor = engine::Color(0, 0, 0, 1);
  bool drawn = engine::OffscreenCamera::Photograph(camera, black, 24);
  camera.backgroundColor = engine::Color(1, 1, 1, 1);
  drawn = drawn && engine::OffscreenCamera::Photograph(camera, white, 24);
  // Restored before the result is checked, so a failed drawing leaves the camera as it was too.
  camera.clearFlags = clearFlags;
  camera.backgroundColor = background;
  if (!drawn) {
    engine::Log::Error("The screenshot could not be drawn: no graphics");
    return false;
  }
  const std::vector<engine::Color32> picture = Transparent(black.pixels(), white.pixels());
  return engine::WritePNG(path, width, height, picture.data(), true);
}

}  // namespace CaptureScreenshot

// Only notes the request: 2 picks bikeCameras[1], -2 picks riderCameras[1], while 0 and anything
// beyond the arrays are ignored. A second call before LateUpdate replaces the first.
void HiResScreenShots::TakePhoto(int cameraIndex) {
  if (cameraIndex == 0) return;
  const size_t i = static_cast<size_t>(std::abs(cameraIndex)) - 1;
  if (i >= bikeCameras.size()) return;
  photoCamera = cameraIndex > 0 ? bikeCameras[i] : riderCameras[i];
  shouldTakePhoto = true;
}

std::string HiResScreenShots::PhotoPath() const {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  // The stamp is only as fine as a second, so two photos of one resolution within a second get the
  // same path; LateUpdate refuses the later one.
  return fmt::format("{0}/screenshot_{1}x{1}_{2}.png", engine::Application::PersistentDataPath(), resolution, stamp);
}

void HiResScreenShots::LateUpdate() {
  if (!shouldTakePhoto) return;
  // Cleared before anything can fail, so a failed photo is dropped and not retried every frame.
  shouldTakePhoto = false;
  const std::string path = PhotoPath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    engine::Log::Error(kChargingError);
    return;
  }
  if (!photoCamera) return;
  if (!CaptureScreenshot::CaptureTransparentScreenshot(*photoCamera, resolution, resolution, path)) return;
  const std::string said = "Cliiiiick!\nImage saved to\n" + path;
  engine::Log::Info(said);
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Screenshot", said, "", "", 0);
}

bool GarageScreenShotMenu::isEnabled() { return Menus().screenshotMenuEnabled; }

void GarageScreenShotMenu::SetEnabled(bool enabled) {
  // Stored first, so a panel that starts later picks the state up in Start.
  Menus().screenshotMenuEnabled = enabled;
  if (auto* panel = engine::FindObjectOfType<GarageScreenShotMenu>(true); panel && panel->hidable)
    panel->hidable->SetActive(enabled);
}

void GarageScreenShotMenu::Start() {
  if (hidable) hidable->SetActive(isEnabled());
  if (savePathLabel) savePathLabel->SetText("Images saved at: " + engine::Application::PersistentDataPath());
}

// Not a silent test: every call without a rig opens the alert.
bool GarageScreenShotMenu::Ready() const {
  if (HiResScreenShots::hasInstance()) return true;
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Error",
                               "Drag the rider and bike pose into the scene from Editor/Poses.\n\nHigh resolution "
                               "textures can be enabled from DebugVars > Screen > High resolution rider & bike",
                               "", "", 0);
  return false;
}

void GarageScreenShotMenu::OnSliderMoved() {
  if (!Ready() || !resolutionSlider) return;
  // The cast drops the fraction. The value sets both sides of the next picture and appears in its
  // file name.
  const int resolution = static_cast<int>(resolutionSlider->value());
  HiResScreenShots::weakInstance()->resolution = resolution;
  if (resolutionLabel) resolutionLabel->SetText(fmt::format("{0}x{0}", resolution));
}

void GarageScreenShotMenu::Take(int cameraIndex) {
  if (Ready()) HiResScreenShots::weakInstance()->TakePhoto(cameraIndex);
}

void ScreenshotPose::Awake() { transform().SetPosition({0, 400, 0}); }

namespace {

void CopyLook(engine::MeshFilter* into, const engine::MeshRef& mesh, const engine::MaterialRef& material) {
  if (!into) return;
  into->sharedMesh = mesh;
  if (auto* r = into->gameObject().GetComponent<engine::MeshRenderer>()) r->SetSharedMaterial(material);
}

// A missing source leaves the target as it was, but a source without a renderer sets a null
// material.
void CopyFilter(engine::MeshFilter* into, const engine::MeshFilter* from) {
  if (!from) return;
  const auto* r = from->gameObject().GetComponent<engine::Renderer>();
  CopyLook(into, from->sharedMesh, r ? r->sharedMaterial() : nullptr);
}

}  // namespace

void ScreenshotPose::Update() {
  MenuBackground* background = MenuBackground::current();
  if (!background) return;
  const MenuRiderGraphics& g = background->riderGraphics;
  // The order must match the slots of `rider`, as the two are paired by index. A missing part
  // keeps the look copied last.
  const engine::SkinnedMeshRenderer* parts[] = {g.torso, g.pants, g.helmet, g.boots, g.goggles, g.gloves};
  for (size_t i = 0; i < rider.size(); ++i)
    if (parts[i]) CopyLook(rider[i].Get(), parts[i]->sharedMesh, parts[i]->sharedMaterial());
  SledGraphics* sledGraphics = background->selectedSnowmobileGraphics();
  auto* composer =
      sledGraphics ? sledGraphics->gameObject().GetComponentInChildren<SledGraphicsComposer>(true) : nullptr;
  // The rider is already dressed here, so it follows the menu even when no sled is available.
  if (!composer) return;
  // Paired by index with `sled`, whose size drives the loop, so both need the same seven parts in
  // the same order.
  const engine::MeshFilter* from[] = {
      composer->bar.Get(),     composer->seatMesh0.Get(),     composer->hood.Get(),     composer->skiRight.Get(),
      composer->skiLeft.Get(), composer->baseFrameLod0.Get(), composer->trackLod0.Get()};
  for (size_t i = 0; i < sled.size(); ++i) CopyFilter(sled[i].Get(), from[i]);
}

void ScreenshotSettings::FetchLanguages() {
  // Emptied first, so a repeated call does not duplicate entries. The code doubles as the display
  // name.
  languages.clear();
  for (const std::string& code : LocalizationManager::GetAllLanguages()) languages.push_back({true, code, code});
}
