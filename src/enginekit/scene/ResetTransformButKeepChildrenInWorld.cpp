/*
 * Hands the children to the parent, resets the emptied transform and takes them back, keeping
 * their world placement.
 */
#include "enginekit/scene/ResetTransformButKeepChildrenInWorld.h"

#include <vector>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "enginekit/scene/SceneObjectExt.h"

namespace ZarnothUtils {

void ResetTransformButKeepChildrenInWorld::Start() {
  engine::Transform& self = transform();
  // A copy, because reparenting changes the child list during the loops.
  const std::vector<engine::Transform*> children = self.children();
  for (engine::Transform* child : children) child->SetParent(self.parent(), true);
  TransformExt::Reset(self);
  self.hasChanged = true;
  for (engine::Transform* child : children) child->SetParent(&self, true);
  // Must stay last: the component is gone afterwards.
  engine::DestroyImmediate(this);
}

}  // namespace ZarnothUtils
