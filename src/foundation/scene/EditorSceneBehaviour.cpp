#include "foundation/scene/EditorSceneBehaviour.h"

#include "core/GameObject.h"
#include "core/Object.h"

EditorSceneBehaviour* EditorSceneBehaviour::Create(const std::string& name) {
  auto host = engine::GameObject::Create(name.empty() ? std::string("EditorSceneBehaviour") : name);
  return host->AddComponent<EditorSceneBehaviour>();
}
