#pragma once
// The content of the three background scenes, built in code from the readable description in
// "Menu/MenuBackgroundScenes.json" (under the content folder) and the meshes glimra-meshgen
// makes from data/Meshes/src/menu.json ("MenuBackground/<name>"). Every scene has the same
// objects, found by the names below under the MenuBackground's root; what differs is their
// look, how much decoration stands around and the sky.
//
// Space: y up; the carousel's sleds stand nose to +x, the cameras look at them from -z.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

class MenuBackground;

namespace menuscene {

// Object names under the background's root ("Visibility", "Podium", "Bikes" and "Rider" are
// made by MenuBackground itself; the carousel's slots are "Bikes/Sled<tier>").
inline constexpr const char* kCameras = "Cameras";        // parent of the cameras below
inline constexpr const char* kMainCamera = "MainCamera";  // the enabled camera (tag "MainCamera")
inline constexpr const char* kRiderCameraNode = "RiderCameraNode";
inline constexpr const char* kCustomizationBackground = "CustomizationMenuBackground";
inline constexpr const char* kBackdrop = "SledSelectionBackdrop";       // under "Podium"
inline constexpr const char* kUnlockParticles = "UnlockSledParticles";  // under "Podium"
inline constexpr const char* kAmbientSnow = "AmbientSnow";
inline constexpr const char* kDuck = "RubberDuck";
inline constexpr const char* kSky = "Sky";
inline constexpr const char* kDecoration = "Decoration";  // ground, trees, hills, lights

// The garage viewpoints: disabled cameras under "Cameras", named as the camera manager's fields.
inline constexpr std::array<const char*, 17> kViewpoints = {
    "helmetCamera", "gogglesCamera", "glovesCamera",       "jerseyCamera", "pantsCamera",      "bootsCamera",
    "setCamera",    "ecuCamera",     "seatCamera",         "barCamera",    "trackCamera",      "skisCamera",
    "hoodCamera",   "engineCamera",  "bikeAndRiderCamera", "bikesCamera",  "bikesLockedCamera"};

struct Viewpoint {
  engine::Vector3 position;
  engine::Vector3 lookAt;
  float fieldOfView = 40;
};

struct Placed {
  std::string name;
  std::string mesh;  // "MenuBackground/<mesh>"
  engine::Color color = engine::Color::white();
  engine::Vector3 position;
  engine::Vector3 rotation;  // degrees
  engine::Vector3 scale = engine::Vector3::one();
  bool unlit = false;
};

struct Snow {
  bool enabled = true;
  float rate = 40;  // flakes a second
  int maxParticles = 400;
  engine::Vector3 box{40, 1, 30};
  engine::Vector3 center{0, 12, 6};
};

struct SkyLook {
  engine::Color top, horizon;
};

// One scene's description.
struct SceneDescription {
  std::string name;
  std::string inherits;                // another scene whose fields are taken first
  std::vector<engine::Vector3> slots;  // the ten carousel places, tier 1 first, in "Bikes"
  engine::Vector3 riderOffset;         // the rider's place from the viewed sled's
  engine::Vector3 podium;
  engine::Color podiumColor = engine::Color::white();
  engine::Color backdropColor = engine::Color::white();
  std::map<std::string, Viewpoint> viewpoints;  // by kViewpoints name, plus kMainCamera
  engine::Color cameraBackground;
  std::vector<Placed> decoration;
  Snow snow;
  float duckChance = 0.05f;
  std::array<engine::Color, 3> environment;  // the environment map's top, horizon, ground
  std::string levelLook;                     // the look's fog colour key, "" for none
  engine::Color fogColor;
  engine::Vector2 fogDistance{30, 120};
};

// The whole description: the scenes and the sky materials by name.
struct Description {
  std::map<std::string, SceneDescription> scenes;
  std::map<std::string, SkyLook> skies;
};

inline constexpr const char* kDescriptionFile = "Menu/MenuBackgroundScenes.json";

// Reads a description (inheritance resolved); an error names what is wrong.
Description ParseDescription(const std::string& jsonText, std::string* error);
// The content folder's description, read once (empty when missing or broken, logged).
const Description& LoadedDescription();

// Builds the named scene's content under the background (called when its scene is built).
// A scene the description lacks gets only the bare objects.
void Build(MenuBackground& background, const std::string& sceneName);

// The sky material of that name, made once from the description; null when unknown.
engine::MaterialRef SkyMaterial(const std::string& name);
// Puts the background's chosen sky (MenuBackground::skybox) on its sky object, when both exist.
void ApplySky(MenuBackground& background);

// The environment map of a scene: a small vertical gradient from the description's colours.
engine::TextureRef EnvironmentMap(const SceneDescription& scene);

}  // namespace menuscene
