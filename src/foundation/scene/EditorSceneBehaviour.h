#pragma once
// A bare scene object for tools to hang asynchronous work on (downloads, routines).
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"

class EditorSceneBehaviour : public engine::Component {
 public:
  // A new object of that name carrying the component.
  static EditorSceneBehaviour* Create(const std::string& name = "EditorSceneBehaviour");

  std::vector<engine::Routine> routines;  // none of its own
};
