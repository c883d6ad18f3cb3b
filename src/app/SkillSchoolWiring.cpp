#include "app/SkillSchoolWiring.h"

#include <memory>
#include <vector>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Mesh.h"
#include "level/LevelServices.h"
#include "level/builder/LevelTrack.h"
#include "level/builder/Prefab.h"
#include "level/effects/LevelTrackMarking.h"
#include "menus/skillschool/DrillyardEndRaceMenu.h"
#include "menus/skillschool/DrillyardTeacherPopup.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "race/RaceServices.h"
#include "race/core/hud/HUD.h"
#include "race/modes/skillschool/DrillyardMode.h"
#include "race/modes/skillschool/DrillyardSign.h"

namespace glimra::app {

namespace {

// A one-metre tile of one strip layer, wide in z so its zone reaches the sled's lane.
engine::Handle<engine::GameObject> MarkingTileTemplate() {
  auto material = std::make_shared<engine::Material>("Glimra/Unlit");
  return Prefab::Make([material] {
    engine::ConstructionScope scope;
    auto go = engine::GameObject::Create("Drillyard marking tile");
    go->AddComponent<engine::MeshCollider>();
    auto layerGo = engine::GameObject::Create("layer");
    layerGo->transform().SetParent(&go->transform(), false);
    auto mesh = std::make_shared<engine::Mesh>("marking strip");
    std::vector<engine::Vector3> v;
    for (int k = 0; k < 8; ++k) v.push_back({static_cast<float>(8 - k) / 8, 0, k % 2 ? 4.0f : -4.0f});
    mesh->SetVertices(v);
    mesh->RecalculateBounds();
    layerGo->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    layerGo->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    auto* layer = layerGo->AddComponent<LevelTrackLayer>();
    layer->meshes = {mesh};
    layer->snapToTrack = true;
    auto* tile = go->AddComponent<LevelTrackMarking>();
    tile->trackLayers = {layer};
    tile->trackBounds = engine::Bounds(engine::Vector3(0.5f, 0, 0), engine::Vector3(1, 1, 8));
    go->SetActive(false);
    return go;
  });
}

engine::Handle<engine::GameObject> SignTemplate(std::shared_ptr<const DryxSignData> data) {
  return Prefab::Make([data] {
    engine::ConstructionScope scope;
    auto go = engine::GameObject::Create("DrillyardSign");
    go->AddComponent<DrillyardSign>()->signData = data;
    go->SetActive(false);
    return go;
  });
}

std::shared_ptr<const DryxSignData>& SignData() {
  static std::shared_ptr<const DryxSignData> data = std::make_shared<DryxSignData>();
  return data;
}

}  // namespace

void RegisterSkillSchoolMode(const std::filesystem::path& contentDir) {
  const std::filesystem::path file = contentDir / "Drillyard" / "SignData.json";
  if (std::filesystem::exists(file)) {
    if (auto read = DryxSignData::Load(file.string())) SignData() = std::make_shared<DryxSignData>(std::move(*read));
  } else {
    engine::Log::Warning("Skill school: no sign data at " + file.string());
  }
  GameModeTemplates::Add(DrillyardMode::templateName, [] {
    auto object = engine::GameObject::Create(DrillyardMode::templateName);
    auto* mode = object->AddComponent<DrillyardMode>();
    mode->signBlueprint = SignTemplate(SignData());
    mode->markingTiles[kDrillyardMarkingTile] = MarkingTileTemplate();
    return static_cast<GameMode*>(mode);
  });
}

void RegisterSkillSchoolRaceScreens() {
  DrillyardTeacherPopup::RegisterTemplate();
  DrillyardEndRaceMenu::RegisterTemplate();
}

void WireSkillSchoolRace() {
  RaceServices::Edit([](RaceServices& race) {
    race.openDrillyardTeacherPopup = [](const std::string& key, float minimum, bool cornerOnly,
                                        std::function<void()> onQuit) -> DrillyardTeacherPopupView* {
      return DrillyardTeacherPopup::Show(key, minimum, cornerOnly, std::move(onQuit));
    };
    race.openDrillyardEndRaceMenu = [] { return DrillyardEndRaceMenu::CreateEndRaceMenu(); };
  });
  LevelServices::Edit([](LevelServices& level) {
    level.onStayInMarker = [](LevelTrackMarking::MarkingType type) {
      if (HUD::hasInstance())
        if (HUDGame* racing = HUD::instance()->existingGame()) racing->OnStayInDryxMarker(type);
    };
  });
}

}  // namespace glimra::app
