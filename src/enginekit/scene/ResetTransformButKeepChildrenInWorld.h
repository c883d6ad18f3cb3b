#pragma once
// On its first frame, resets its object's local placement while every child stays where it is
// in the world, then removes itself.
#include "core/Component.h"

namespace ZarnothUtils {

class ResetTransformButKeepChildrenInWorld : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace ZarnothUtils
