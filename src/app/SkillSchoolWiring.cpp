/*
 * Sets up the skill school's race in three parts: the mode's template with its sign and marking
 * tile, the popup and menu templates, and the hooks through which race and level code reach them.
 * The mode is registered as a factory, so its sign and tile are built when that factory runs, from
 * shader, pictures and sign data put in place beforehand. The sign data is one shared record held
 * in a function-local static; registration may replace it, and the factory reads whichever record
 * is current.
 */
#include "app/SkillSchoolWiring.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "level/LevelServices.h"
#include "level/builder/LevelTrack.h"
#include "level/builder/Prefab.h"
#include "level/builder/StartingLine.h"
#include "level/effects/LevelTrackMarking.h"
#include "menus/skillschool/DrillyardEndRaceMenu.h"
#include "menus/skillschool/DrillyardTeacherPopup.h"
#include "menus/skillschool/DrillyardVideoManager.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "race/RaceServices.h"
#include "race/core/hud/HUD.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "race/modes/skillschool/DrillyardSign.h"

namespace glimra::app {

namespace {

// Used both to register the shader and to create the tile's material, so the two names cannot
// drift apart.
constexpr const char* kMarkingShader = "Glimra/TrackMarking";

// The pictures of a marking type: "Drillyard/Markings/<type>_Lit" and "_Grey".
LevelTrackMarking::TwoTextures MarkingPictures(const char* type) {
  // The result has to match the names given by RegisterSkillSchoolPictures, letter case included:
  // "Brake" gives "Drillyard/Markings/Brake_Lit" first, then "Drillyard/Markings/Brake_Grey".
  const std::string base = std::string("Drillyard/Markings/") + type;
  return {base + "_Lit", base + "_Grey"};
}

// A one-metre tile of one strip layer on the sleds' lane (its zone reaches a little beyond).
engine::Handle<engine::GameObject> MarkingTileTemplate() {
  // Created outside the builder and captured, so each run of the builder reuses this one material,
  // while the strip mesh is made anew inside it.
  auto material = std::make_shared<engine::Material>(kMarkingShader);
  auto templ = Prefab::Make([material] {
    engine::ConstructionScope scope;
    auto go = engine::GameObject::Create("Drillyard marking tile");
    go->AddComponent<engine::MeshCollider>();
    auto layerGo = engine::GameObject::Create("layer");
    layerGo->transform().SetParent(&go->transform(), false);
    auto mesh = std::make_shared<engine::Mesh>("marking strip");
    std::vector<engine::Vector3> v;
    const float lane = StartingLine::nearestLaneDepth;
    // Vertices zigzag across the lane as x falls in eighths: k = 0 gives x 1 at lane - 2, k = 1
    // gives x 0.875 at lane + 2, and k = 7 ends at x 0.125.
    for (int k = 0; k < 8; ++k) v.push_back({static_cast<float>(8 - k) / 8, 0, lane + (k % 2 ? 2.0f : -2.0f)});
    mesh->SetVertices(v);
    mesh->RecalculateBounds();
    layerGo->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    layerGo->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* layer = layerGo->AddComponent<LevelTrackLayer>();
    // The layer gets the same mesh object that the filter holds, not a copy.
    layer->meshes = {mesh};
    layer->snapToTrack = true;
    auto* tile = go->AddComponent<LevelTrackMarking>();
    tile->greenTextures = MarkingPictures("green");
    tile->leanBackTextures = MarkingPictures("LeanBack");
    tile->leanForwardTextures = MarkingPictures("LeanForward");
    tile->brakeTextures = MarkingPictures("Brake");
    tile->whipTextures = MarkingPictures("Whip");
    tile->scrubTextures = MarkingPictures("Scrub");
    tile->wheelieTextures = MarkingPictures("Wheelie");
    tile->trackLayers = {layer};
    // Centred on the same lane depth as the strip's vertices; change one and the other has to
    // follow.
    tile->trackBounds = engine::Bounds(engine::Vector3(0.5f, 0, lane), engine::Vector3(1, 1, 4));
    return go;
  });
  // Only the template waits; its copies are live tiles from the start.
  if (templ) templ->SetActive(false);
  return templ;
}

// A square of `size` standing on a post of `height`, facing the race camera (-z).
engine::MeshRef Quad(const char* name, float x0, float x1, float y0, float y1, engine::Color colour) {
  auto m = std::make_shared<engine::Mesh>(name);
  m->SetVertices({{x0, y0, 0}, {x0, y1, 0}, {x1, y0, 0}, {x1, y1, 0}});
  m->SetColors({colour, colour, colour, colour});
  m->SetUVs(0, {engine::Vector2{0, 0}, engine::Vector2{0, 1}, engine::Vector2{1, 0}, engine::Vector2{1, 1}});
  // Corners run bottom left, top left, bottom right, top right, with the UVs in the same order.
  // Both triangles wind so that their cross product points to -z; swapping two indices would turn
  // that face away. The normals are derived from these triangles, so they come afterwards.
  m->SetTriangles({0, 1, 2, 2, 1, 3});
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

engine::Handle<engine::GameObject> SignTemplate(std::shared_ptr<const DryxSignData> data) {
  // The post spans y 0 to 1.6 and the face 1.6 to 2.8, with x from -0.6 to 0.6, so they meet at an
  // edge without overlapping in their shared plane.
  constexpr float kPost = 1.6f, kFace = 1.2f;
  auto post = Quad("sign post", -0.06f, 0.06f, 0, kPost, {0.33f, 0.30f, 0.28f, 1});
  auto face = Quad("sign face", -kFace / 2, kFace / 2, kPost, kPost + kFace, engine::Color::white());
  auto postMaterial = std::make_shared<engine::Material>("Glimra/VertexLit");
  auto faceMaterial = std::make_shared<engine::Material>("Glimra/UnlitTransparent");
  return Prefab::Make([data, post, face, postMaterial, faceMaterial] {
    engine::ConstructionScope scope;
    auto go = engine::GameObject::Create("DrillyardSign");
    auto* sign = go->AddComponent<DrillyardSign>();
    sign->signData = data;
    // Returns the renderer so that the caller can keep the face's one as signSprite; the post's is
    // ignored.
    auto part = [&go](const char* name, engine::MeshRef mesh, engine::MaterialRef material) {
      auto p = engine::GameObject::Create(name);
      p->transform().SetParent(&go->transform(), false);
      p->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
      auto* renderer = p->AddComponent<engine::MeshRenderer>();
      renderer->SetSharedMaterial(std::move(material));
      return renderer;
    };
    part("post", post, postMaterial);
    sign->signSprite = part("face", face, faceMaterial);
    // Switched off inside the builder, unlike the marking tile, which is switched off only after
    // Prefab::Make returns.
    go->SetActive(false);
    return go;
  });
}

// Starts as a default record, so readers get a non-null pointer even when no file was loaded. It
// returns a reference so that registration can swap the pointer; whoever already holds the old
// record keeps it alive unchanged.
std::shared_ptr<const DryxSignData>& SignData() {
  static std::shared_ptr<const DryxSignData> data = std::make_shared<DryxSignData>();
  return data;
}

}  // namespace

void RegisterSkillSchoolPictures(const std::filesystem::path& contentDir) {
  // Every picture of the skill school's folders, by its path under the content folder without
  // ".png" ("Drillyard/Signs/LeanBack"), read on first use.
  for (const char* folder :
       {"Drillyard", "Drillyard/Signs", "Drillyard/Markings", "Drillyard/Thumbnails", "Drillyard/Difficulty"})
    DrillyardVideoManager::RegisterPictures(contentDir.string(), folder);
}

void RegisterSkillSchoolMode(const std::filesystem::path& contentDir) {
  engine::Shader::Register({kMarkingShader,
                            {{"_Color", engine::Color::white()},
                             {"_Lit", engine::TextureRef()},
                             {"_Unlit", engine::TextureRef()},
                             {"_gray", 0.0f}},
                            2000,
                            "TrackMarking",
                            {},
                            {},
                            true});
  RegisterSkillSchoolPictures(contentDir);
  const std::filesystem::path file = contentDir / "Drillyard" / "SignData.json";
  // A missing file only logs a warning, and a file for which Load returns nothing leaves the
  // current record in place; in both cases the mode is still registered.
  if (std::filesystem::exists(file)) {
    if (auto read = DryxSignData::Load(file.string())) SignData() = std::make_shared<DryxSignData>(std::move(*read));
  } else {
    engine::Log::Warning("Skill school: no sign data at " + file.string());
  }
  GameModeTemplates::Add(DrillyardMode::templateName, [] {
    auto object = engine::GameObject::Create(DrillyardMode::templateName);
    auto* mode = object->AddComponent<DrillyardMode>();
    // Read when the factory runs, not when it is added. The mode and its sign blueprint receive
    // the same record.
    mode->signData = SignData();
    mode->signBlueprint = SignTemplate(SignData());
    // Stored under the name that a skill's markingTile refers to, so the key must stay equal to
    // that constant.
    mode->markingTiles[kDrillyardMarkingTile] = MarkingTileTemplate();
    return static_cast<GameMode*>(mode);
  });
}

// Covers the two classes that the hooks from WireSkillSchoolRace open.
void RegisterSkillSchoolRaceScreens() {
  DrillyardTeacherPopup::RegisterTemplate();
  DrillyardEndRaceMenu::RegisterTemplate();
}

// Installs captureless callbacks that look up their targets only when called, so no popup, menu or
// HUD has to exist yet.
void WireSkillSchoolRace() {
  RaceServices::Edit([](RaceServices& race) {
    race.openDrillyardTeacherPopup = [](const std::string& key, float minimum, bool cornerOnly,
                                        std::function<void()> onQuit) -> DrillyardTeacherPopupView* {
      return DrillyardTeacherPopup::Show(key, minimum, cornerOnly, std::move(onQuit));
    };
    race.openDrillyardEndRaceMenu = [] { return DrillyardEndRaceMenu::CreateEndRaceMenu(); };
  });
  LevelServices::Edit([](LevelServices& level) {
    // A stay report is dropped, not queued, when there is no HUD or it has no racing part. The
    // hasInstance check comes first so that instance() is not called without one.
    level.onStayInMarker = [](LevelTrackMarking::MarkingType type) {
      if (HUD::hasInstance())
        if (HUDGame* racing = HUD::instance()->existingGame()) racing->OnStayInDryxMarker(type);
    };
  });
}

}  // namespace glimra::app
