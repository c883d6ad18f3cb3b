/*
 * Keeps the live props in trackProps in step with the prop data stored in the track. Loading
 * validates the stored entries and spawns a prop for each; saving goes the other way and rebuilds
 * the stored list from the live props. Spawning a prop raises isDirty, and EndOfFrame turns the
 * flag into one save while the mode is active. Init has to run first, because spawning uses the
 * registry and the preview node it sets up.
 */
#include "menus/editor/EditorPropsMode.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "level/TrackProp.h"
#include "level/environments/Props.h"
#include "menus/editor/tools/HUDPropsTool.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"

namespace LevelEditor {

EditorPropsMode::~EditorPropsMode() = default;

void EditorPropsMode::Init() {
  if (!propList) propList = LevelProps::Registry();
  if (editor_->hud && editor_->hud->propsEditorTool) {
    editor_->hud->propsEditorTool->Show(false);
    editor_->hud->propsEditorTool->CreatePropSelectionButtons();
  }
  propPreviewNode = engine::GameObject::Create("PropsPreview");
  if (editor_->trackSilhouette) {
    propPreviewNode->transform().SetParent(&editor_->trackSilhouette->transform(), false);
    propPreviewNode->layer = editor_->trackSilhouette->gameObject().layer;
  }
  // Comes after the preview node exists, since CreateProp parents each prop to it and copies its
  // layer.
  LoadFromTrackData();
  // What was loaded is the draft's own: nothing to save yet.
  isDirty = false;
}

bool EditorPropsMode::ValidatePropData(const TrackPropData& data) const {
  return propList && propList->ValidatePropData(data);
}

void EditorPropsMode::LoadFromTrackData() {
  // Clears the live props first, so loading again does not double them.
  DestroyAllProps();
  std::vector<TrackPropDataRef>& stored = editor_->track().trackProps;
  // A downloaded draft decides nothing but ids the registry knows.
  std::erase_if(stored, [&](const TrackPropDataRef& p) { return !p || !ValidatePropData(*p); });
  for (const TrackPropDataRef& p : stored) CreateProp(*p);
  if (editor_->hud && editor_->hud->propsEditorTool) editor_->hud->propsEditorTool->RecreatePropHandles(trackProps);
}

TrackProp* EditorPropsMode::CreateProp(int propID, float x, float y, float rotation) {
  TrackProp* prop =
      propList ? propList->Spawn(propID, propPreviewNode ? &propPreviewNode->transform() : nullptr) : nullptr;
  if (!prop) {
    engine::Log::Error(fmt::format("Failed to create prop, no prop with ID: {} was found", propID));
    return nullptr;
  }
  if (propPreviewNode) {
    prop->gameObject().layer = propPreviewNode->layer;
    for (engine::Transform* t : prop->gameObject().GetComponentsInChildren<engine::Transform>(true))
      t->gameObject().layer = propPreviewNode->layer;
  }
  prop->transform().SetPosition({x, y, 0});
  // The rotation comes in radians while the transform takes degrees: 1.5708 becomes about 90.
  prop->transform().SetEulerAngles({0, 0, rotation * 180 / 3.14159265358979f});
  prop->EditorDidChangePosition();
  trackProps.push_back(prop);
  isDirty = true;
  return prop;
}

TrackProp* EditorPropsMode::CreateProp(const TrackPropData& data) {
  return CreateProp(data.propID, data.position.x, data.position.y, data.rotation);
}

TrackProp* EditorPropsMode::SpawnProp() {
  HUDEditor* hud = editor_->hud;
  if (!hud || !editor_->camera) return nullptr;
  // Half the screen size is the centre, so 1920 by 1080 gives (960, 540), which then goes through
  // HUD space into world space.
  const engine::Vector2 centre = ZarnothUtils::CameraUtil::GetScreenSize(*editor_->camera) * 0.5f;
  const engine::Vector2 w = hud->TransformHUDPointToWorld(hud->TransformScreenPointToHUD(centre));
  return CreateProp(propListSelection, w.x, w.y, 0);
}

void EditorPropsMode::DestroyProp(TrackProp* prop) {
  if (!prop) return;
  // Leaves the list before the object is destroyed, so trackProps keeps no pointer to a dead prop.
  std::erase(trackProps, prop);
  engine::Destroy(&prop->gameObject());
}

void EditorPropsMode::DestroyAllProps() {
  for (TrackProp* prop : trackProps) engine::Destroy(&prop->gameObject());
  trackProps.clear();
  if (editor_->hud && editor_->hud->propsEditorTool) editor_->hud->propsEditorTool->ClearPropHandles();
}

void EditorPropsMode::SaveToTrackData() {
  if (!isDirty) return;
  std::vector<TrackPropDataRef>& stored = editor_->track().trackProps;
  stored.clear();
  // Stores fresh copies, so moving a live prop later does not alter the track until the next save.
  for (TrackProp* prop : trackProps)
    if (prop->propData) stored.push_back(std::make_shared<TrackPropData>(*prop->propData));
  editor_->Save().Fail([] {});
  isDirty = false;
}

void EditorPropsMode::EndOfFrame() {
  // A change made while the mode is off stays dirty until a frame ends with it on.
  if (active_) SaveToTrackData();
}

}  // namespace LevelEditor
