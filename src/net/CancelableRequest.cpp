#include "net/CancelableRequest.h"

#include "core/GameObject.h"

engine::Handle<CancelableRequest> CancelableRequest::CancelAndMakeNewRequest(
    const engine::Handle<engine::Component>& owner, const engine::Handle<CancelableRequest>& previous,
    const std::string& name) {
  if (CancelableRequest* old = previous.Get()) old->CancelRequest();
  engine::Component* parent = owner.Get();
  if (!parent) return {};
  engine::Handle<engine::GameObject> object = engine::GameObject::Create(name);
  object->transform().SetParent(&parent->transform(), false);
  return engine::Handle<CancelableRequest>(object->AddComponent<CancelableRequest>());
}

void CancelableRequest::CancelRequest() { engine::Destroy(&gameObject()); }
