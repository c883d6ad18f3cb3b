#pragma once
// A copy of a live UI subtree: the objects with their names, active flags and layout, and the
// pictures, texts, groups, masks and layout elements on them. Buttons and toggles come over
// emptied of their handlers (a toggle keeps whether it is on), their target graphics the
// copy's own; components of other kinds stay behind.
#include "core/GameObject.h"
#include "core/Transform.h"

namespace engine {

// Under parent (none: at the top). keepWorld: the copy's root stays where the source is on the
// screen, at its size, whatever its new parent; otherwise it keeps the source's layout values.
Handle<GameObject> Instantiate(const GameObject& source, Transform* parent, bool keepWorld);

}  // namespace engine
