/*
 * Turns the bones' current transforms into skin matrices and the world box they can reach.
 * SkinMatrices does the work for both; bounds() falls back to the plain mesh box when it returns
 * 0. Bones are held as handles, so a destroyed one is noticed at use.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "core/Transform.h"

namespace engine {

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
  std::vector<Transform*> out;
  out.reserve(bones_.size());
  // Dead bones come back as null so that positions still match bone indices.
  for (const auto& b : bones_) out.push_back(b.IsAlive() ? b.Get() : nullptr);
  return out;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) { bones_.assign(bones.begin(), bones.end()); }

namespace {
// Grows the box by eight transformed corners; `first` carries over between calls, so only the very
// first corner replaces the box.
void Join(Bounds& box, bool& first, const Matrix4x4& m, const Bounds& local) {
  const Vector3 lo = local.min(), hi = local.max();
  for (int i = 0; i < 8; ++i) {
    const Vector3 w = m.MultiplyPoint3x4({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    if (first) {
      box = Bounds(w, Vector3::zero());
      first = false;
    } else {
      box.Encapsulate(w);
    }
  }
}
}  // namespace

int SkinnedMeshRenderer::SkinMatrices(Matrix4x4* out, int max, Bounds* worldBox) const {
  const Mesh* m = sharedMesh.get();
  if (!m || !m->isSkinned()) return 0;
  const auto& bind = m->bindposes();
  const int count = std::min({static_cast<int>(bind.size()), max, kMaxBones});
  if (count <= 0) return 0;
  const Matrix4x4 self = LocalToWorldMatrix(transform());
  bool first = true;
  for (int i = 0; i < count; ++i) {
    const Handle<Transform>* b = i < static_cast<int>(bones_.size()) ? &bones_[static_cast<size_t>(i)] : nullptr;
    if (b && b->IsAlive())
      out[i] = LocalToWorldMatrix(*b->Get()) * bind[static_cast<size_t>(i)];
    else
      out[i] = self;
    if (worldBox) Join(*worldBox, first, out[i], m->bounds());
  }
  return count;
}

Bounds SkinnedMeshRenderer::bounds() const {
  Matrix4x4 skin[kMaxBones];
  Bounds box;
  // A return of 0 leaves box untouched, so the fallback below starts afresh.
  if (SkinMatrices(skin, kMaxBones, &box) > 0) return box;
  const Mesh* m = sharedMesh.get();
  if (!m) return Bounds(transform().position(), Vector3::zero());
  bool first = true;
  Join(box, first, LocalToWorldMatrix(transform()), m->bounds());
  return box;
}

}  // namespace engine
