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

#include "core/Component.h"
#include "core/Math.h"
#include "core/Result.h"
#include "core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "level/effects/LevelEffects.h"

class MenuBackground;
namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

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

// One decoration object (a "copies" entry of the description makes one each, "<name>_<i>").
struct Placed {
  std::string name;
  std::string group;  // the entry's own name: its copies are drawn as one mesh of that name
  std::string mesh;   // "MenuBackground/<mesh>_lod<scene's lod>"
  engine::Color color = engine::Color::white();
  engine::Vector3 position;
  engine::Vector3 rotation;  // degrees
  engine::Vector3 scale = engine::Vector3::one();
  bool unlit = false;
};

struct Snow {
  float rate = 40;  // flakes a second; 0: no snow
  int maxParticles = 400;
  engine::Vector3 box{26, 10, 16};  // across, the height the flakes fall, deep
  engine::Vector3 center{0, 14, 8};
};

struct Fog {
  engine::Color color;
  float from = 30, to = 140;
};

struct SkyLook {
  engine::Color top, horizon;
};

// One scene's description.
struct SceneDescription {
  std::string name;
  int lod = 0;  // the meshes' level of detail: the low-end scene's are lighter
  engine::Vector3 carouselStart;
  engine::Vector3 carouselDirection{0, 0, 1};  // unit
  float sledSpacing = 4;
  engine::Vector3 riderOffset;  // the rider's place from the carousel's start
  engine::Vector3 riderTurn;    // degrees
  engine::Vector3 podium;
  engine::Color podiumColor = engine::Color::white();
  engine::Vector3 backdropAt;
  engine::Color backdropColor = engine::Color::white();
  engine::Color customizationColor = engine::Color::white();
  std::map<std::string, Viewpoint> viewpoints;  // by kViewpoints name, plus kMainCamera
  engine::Color cameraBackground;
  std::array<engine::Color, 3> environment;  // the environment map's top, horizon, ground
  std::optional<Fog> fog;
  Snow snow;
  float duckChance = 0.05f;
  Placed duck;
  std::vector<Placed> decoration;
};

// The whole description: the scenes and the sky materials by name.
struct Description {
  std::map<std::string, SceneDescription> scenes;
  std::map<std::string, SkyLook> skies;
};

inline constexpr const char* kDescriptionFile = "Menu/MenuBackgroundScenes.json";

// Reads a description (inheritance resolved); an error names what is wrong.
engine::Result<Description> ParseDescription(const std::string& jsonText);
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

// A mesh and a lit material on the object, the mesh by its key ("MenuBackground/podium_lod0"),
// as the scenes dress their stage; the mesh stays empty (warned) when it cannot be read.
engine::MeshRenderer* AddSceneMesh(engine::GameObject& go, const std::string& key, engine::Color color);

}  // namespace menuscene

// A decoration shown by chance: when created, its object stays active only when a uniform
// random number from 0 to 1 is at most `percentage`.
class RubberDuckSurprise : public engine::Component {
 public:
  float percentage = 0;
  std::string authoringText() const;  // "Chance of showing: {0}%"

  void Awake() override;
};

// Gives the scene objects the look of a level: once its look's textures are loaded, the fog
// (when the look has it), the sky texture on `skyRenderer` and the colour look-up texture go on
// the renderers of its object and its children. The look's textures go when it does.
class MenuBackgroundLevelEffects : public engine::Component {
 public:
  engine::Renderer* skyRenderer = nullptr;
  LevelEffects::Setting setting;
  bool isLoading = false;
  engine::TextureRef fogRamp;  // the scene's own fog ramp, when its look names none

  // Loads the look's textures once (a request while loading is ignored), then applies it.
  void Load();
  void Apply();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadAndApply();
};
