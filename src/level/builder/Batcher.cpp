/*
 * Groups the renderers below this object by material, gives them a draw order and merges static
 * meshes to save draw calls. Batch first swaps materials for per-call copies, then splits each
 * material group by the static or dynamic and opaque or transparent settings. The resulting
 * batches are sorted by depth and handed to Combine, opaque ones first, so that transparent ones
 * continue the same run of sorting orders. Combine numbers the renderers and, depending on the
 * mode, merges static batches, cutting those that reach the vertex limit into chunks.
 */
#include "level/builder/Batcher.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"

using engine::GameObject;
using engine::Renderer;

namespace {
// Smaller z counts as nearer throughout the sorting here.
float MinZ(const Renderer* r) { return r->bounds().min().z; }

int MeshVertices(const Renderer* r) {
  auto* f = r->GetComponent<engine::MeshFilter>();
  // A renderer without a mesh counts as 0 vertices and so takes no room in a chunk.
  return f && f->sharedMesh ? f->sharedMesh->vertexCount() : 0;
}

std::string Continuation(const Batch& b) {
  return fmt::format("{}, Verts: {}, {}", b.renderers.size(), b.vertexCount,
                     b.isTransparent ? "Transparent " : "Opaque ");
}

GameObject* DebugNode(GameObject* parent, const std::string& name, const std::vector<Renderer*>& members) {
  // Without a parent nothing is created and the members keep their place in the hierarchy.
  if (!parent) return nullptr;
  auto node = GameObject::Create(name);
  node->transform().SetParent(&parent->transform(), false);
  for (Renderer* r : members) r->transform().SetParent(&node->transform(), true);
  return node.Get();
}

std::vector<GameObject*> Objects(const std::vector<Renderer*>& rs) {
  std::vector<GameObject*> out;
  for (Renderer* r : rs) out.push_back(&r->gameObject());
  return out;
}
}  // namespace

void Batch::SortFrontToBack() {
  if (renderers.empty()) return;
  std::sort(renderers.begin(), renderers.end(), [](Renderer* a, Renderer* b) { return MinZ(a) < MinZ(b); });
  closestZPosition_ = MinZ(renderers.front());
}

void Batch::SortBackToFront() {
  if (renderers.empty()) return;
  std::sort(renderers.begin(), renderers.end(), [](Renderer* a, Renderer* b) { return MinZ(a) > MinZ(b); });
  Renderer* last = renderers.back();
  auto it = rendererOffset.find(last);
  // The nearest renderer is last in this order. Its offset shifts the batch's place among other
  // batches, not the order inside it: depths 5 and 2 with an offset of -1 on the second give 1.
  closestZPosition_ = MinZ(last) + (it == rendererOffset.end() ? 0.0f : it->second);
}

// Used before an opaque batch is split, so that each chunk gathers neighbours along x instead of
// meshes scattered over the track.
void Batch::SortLeftToRight() {
  if (renderers.size() < 2) return;
  std::sort(renderers.begin(), renderers.end(),
            [](Renderer* a, Renderer* b) { return a->bounds().center.x < b->bounds().center.x; });
}

void Batcher::RenderQueuePass(bool allToGeometry) {
  // Maps each source material to one copy. Renderers that shared a material must go on sharing its
  // copy, or Batch would put them in separate groups.
  std::map<const engine::Material*, engine::MaterialRef> copies;
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(false)) {
    if (!r->enabled() || !r->gameObject().activeInHierarchy() || r->isParticleRenderer()) continue;
    auto mats = r->sharedMaterials();
    if (mats.empty()) {
      engine::Log::Error(r->gameObject().name + " is trying to renders a mesh without any material!");
      continue;
    }
    auto* settings = r->GetComponent<BatchSettings>();
    const int queue = (allToGeometry || !settings) ? engine::Material::kGeometryQueue
                      : settings->isTransparent    ? engine::Material::kTransparentQueue
                                                   : engine::Material::kGeometryQueue;
    std::vector<engine::MaterialRef> out;
    bool failed = false;
    for (auto& m : mats) {
      if (!m) {
        engine::Log::Error("Error batching game object \"" + r->gameObject().name + "\": Material is null");
        engine::Log::Error("Material is null");
        failed = true;
        break;
      }
      auto& copy = copies[m.get()];
      // Cloning keeps the queue change below away from the source material, which other objects
      // may use.
      if (!copy) copy = m->Clone();
      if (copy->renderQueue != queue) copy->renderQueue = queue;
      out.push_back(copy);
    }
    // With the third of four slots null, the result is two copies followed by the original third
    // and fourth slots, so the slot count doesn't change.
    if (failed) {
      // Keep what was processed, then the rest as it was.
      for (size_t i = out.size(); i < mats.size(); ++i) out.push_back(mats[i]);
    }
    r->SetSharedMaterials(std::move(out));
  }
}

void Batcher::Batch(Mode mode) {
  RenderQueuePass(true);
  // Even when batching is disabled, the materials have been copied and set to the geometry queue
  // by now.
  if (mode == Mode::Disabled) return;

  // Remembers materials in the order they are met. Walking the map instead would follow pointer
  // values, which vary between runs, and the stable sorts below would then break ties differently
  // each time.
  std::vector<const engine::Material*> order;
  std::map<const engine::Material*, std::vector<Renderer*>> groups;
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(false)) {
    GameObject& go = r->gameObject();
    if (!r->enabled() || !go.activeInHierarchy() || go.GetComponent<IsBatched>() || r->isParticleRenderer()) continue;
    const auto& mats = r->sharedMaterials();
    if (mats.empty()) {
      engine::Log::Error(go.name + " is trying to render a mesh without any material!");
      continue;
    }
    if (mats.size() > 1) {
      engine::Log::Error(go.name + " renders a mesh with more than one material, which prevents batching!");
      continue;
    }
    if (!mats[0]) {
      engine::Log::Error(go.name + " is trying to render a mesh with a material that is null!");
      continue;
    }
    if (!groups.count(mats[0].get())) order.push_back(mats[0].get());
    groups[mats[0].get()].push_back(r);
    // Marked after the material checks, so a later call skips this renderer but tries the rejected
    // ones again.
    go.AddComponent<IsBatched>();
  }

  std::vector<::Batch> transparent, opaque;
  for (const engine::Material* m : order) {
    ::Batch dt(true, true), dop(true, false), st(false, true), so(false, false);
    for (Renderer* r : groups[m]) {
      // A renderer without settings is treated as static and opaque.
      auto* s = r->GetComponent<BatchSettings>();
      ::Batch& b = !s ? so : s->isDynamic ? (s->isTransparent ? dt : dop) : (s->isTransparent ? st : so);
      b.renderers.push_back(r);
      if (s && &b != &dop) b.rendererOffset[r] = s->sortingOffset;
    }
    // Sorting also sets closestZPosition, so it must come before the batches are copied into the
    // lists that are ordered by it.
    dt.SortBackToFront();
    st.SortBackToFront();
    dop.SortFrontToBack();
    so.SortFrontToBack();
    if (!dt.renderers.empty()) transparent.push_back(dt);
    if (!dop.renderers.empty()) opaque.push_back(dop);
    if (!st.renderers.empty()) transparent.push_back(st);
    if (!so.renderers.empty()) opaque.push_back(so);
  }
  // Transparent batches go farthest first because blending needs what lies behind to be drawn
  // already. Opaque ones go nearest first, so the depth test can reject hidden pixels.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const ::Batch& a, const ::Batch& b) { return a.closestZPosition() > b.closestZPosition(); });
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const ::Batch& a, const ::Batch& b) { return a.closestZPosition() < b.closestZPosition(); });

  GameObject* debugRoot = nullptr;
  if (mode == Mode::SortCombineDebug) {
    auto root = GameObject::Create("ALL BATCHED MESHES (DEBUG)");
    root->transform().SetParent(&transform(), false);
    debugRoot = root.Get();
  }
  int end = 0;
  Combine(opaque, 0, mode, debugRoot, end);
  // The start order is passed by value, so writing end through the reference doesn't disturb it.
  // Five opaque renderers take 0 to 4 and the first transparent one gets 5.
  Combine(transparent, end, mode, debugRoot, end);
}

Batcher::MeshResult Batcher::Combine(std::vector<::Batch>& list, int startOrder, Mode mode, GameObject* debugRoot,
                                     int& endOrder) {
  MeshResult result;
  const bool debug = mode == Mode::SortCombineDebug;
  int s = startOrder;
  for (::Batch& batch : list) {
    int verts = 0;
    for (size_t i = 0; i < batch.renderers.size(); ++i) {
      Renderer* r = batch.renderers[i];
      r->sortingLayerName = "Default";
      r->sortingOrder = s + static_cast<int>(i);
      if (debug) r->gameObject().name += " so: " + std::to_string(r->sortingOrder);
      verts += MeshVertices(r);
    }
    batch.vertexCount = verts;
    const int batchStart = s;
    // Advances by the full renderer count even for batches that are later split, so the ranges of
    // different batches don't overlap.
    s += static_cast<int>(batch.renderers.size());
    if (mode == Mode::Sort) continue;
    const bool many = batch.renderers.size() > 1;
    // Dynamic renderers keep their own meshes and get consecutive orders, without a static merge.
    if (batch.isDynamic) {
      if (debug)
        DebugNode(debugRoot,
                  std::string(many ? "Dynamic batch, Meshes: " : "Dynamic unbatchable, Meshes: ") + Continuation(batch),
                  batch.renderers);
      if (many) ++result.dynamicMeshCount;
      continue;
    }
    if (batch.vertexCount < kMaxVertices) {
      if (debug)
        DebugNode(debugRoot,
                  std::string(many ? "Static batch, Meshes: " : "Static unbatchable, Meshes: ") + Continuation(batch),
                  batch.renderers);
      if (many) {
        engine::StaticBatching::Combine(Objects(batch.renderers), &batch.renderers.front()->gameObject());
        ++result.staticMeshCount;
      }
      continue;
    }
    // Too big: split into chunks below the limit.
    GameObject* container =
        debug ? DebugNode(debugRoot, "Too big Static batch, Meshes: " + Continuation(batch), {}) : nullptr;
    // Transparent renderers must keep their depth order across chunks, so they are cut in that
    // order; opaque ones can be cut by position.
    if (batch.isTransparent)
      batch.SortBackToFront();
    else
      batch.SortLeftToRight();
    std::vector<::Batch> chunks;
    ::Batch chunk(batch.isDynamic, batch.isTransparent);
    // Chunks renumber within the range the batch already owns: a batch of four starting at 10
    // still uses 10 to 13.
    int running = batchStart;
    int chunkVerts = 0;
    auto close = [&](::Batch& c) {
      if (c.isTransparent)
        c.SortBackToFront();
      else
        c.SortFrontToBack();
      int v = 0;
      for (Renderer* r : c.renderers) v += MeshVertices(r);
      c.vertexCount = v;
      if (debug) DebugNode(container, "Static batch splitter, Meshes: " + Continuation(c), c.renderers);
      // Numbered after the chunk's own sort, so the orders match its final sequence.
      for (Renderer* r : c.renderers) {
        r->sortingOrder = running++;
        if (debug) r->gameObject().name += " -> so: " + std::to_string(r->sortingOrder);
      }
      chunks.push_back(c);
    };
    for (Renderer* r : batch.renderers) {
      const int rv = MeshVertices(r);
      // Fills greedily: with a limit of 100, meshes of 60, 30 and 20 vertices give one chunk of 90
      // and one of 20. A mesh that reaches the limit alone still gets a chunk to itself.
      if (chunkVerts + rv < kMaxVertices) {
        chunk.renderers.push_back(r);
        chunkVerts += rv;
      } else {
        close(chunk);
        chunk = ::Batch(batch.isDynamic, batch.isTransparent);
        chunk.renderers.push_back(r);
        chunkVerts = rv;
      }
    }
    // The last chunk is still open when the loop ends, and its renderers would otherwise be left
    // out of the merge.
    close(chunk);
    for (auto& c : chunks) {
      // An empty chunk appears when the very first mesh reaches the limit by itself; calling
      // front() on it would be undefined.
      if (c.renderers.empty()) continue;
      engine::StaticBatching::Combine(Objects(c.renderers), &c.renderers.front()->gameObject());
      ++result.staticMeshCount;
    }
  }
  endOrder = s;
  return result;
}
