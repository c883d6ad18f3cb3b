#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"

namespace engine::detail {

namespace {
void Fit(Transform& t) {
  if (!t.gameObject().activeSelf()) return;
  if (auto* f = t.gameObject().GetComponent<SafeAreaFitter>(); f && f->enabled()) f->Apply();
  for (Transform* c : t.children()) Fit(*c);
}
}  // namespace

void RunLayout(RectTransform& root) {
  Fit(root);
  root.Refresh(true);
}

}  // namespace engine::detail
