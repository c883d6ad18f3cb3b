/*
 * Sets up the editing context and shifts its selection and markers.
 */
#include "menus/editor/geometry/EditContext.h"

namespace LevelEditor {

// The selection looks the track up at each call, so it follows a replaced trackData; the lambda
// holds this object's address.
EditContext::EditContext(std::shared_ptr<LevelData> level)
    : levelData(std::move(level)), selection([this]() -> const TrackData* { return levelData->trackData.get(); }) {}

void EditContext::OffsetSelection(level::Vec3 offset) {
  if (!selection.hasSelection) return;
  selection.worldLeft += offset.x;
  selection.worldRight += offset.x;
  selection.worldBottom += offset.y;
  selection.worldTop += offset.y;
  selection.MarkAsDirty();
}

void EditContext::OffsetMarkers(level::Vec3 offset) {
  for (level::Vec3& m : markers) m += offset;
}

}  // namespace LevelEditor
