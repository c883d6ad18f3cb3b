#pragma once
// The level's mesh batcher: groups the level's renderers by material and by the two flags their
// authors set (moving, transparent), sorts each batch by depth, hands out one running drawing
// order and merges static batches with the engine's static batching in chunks below 60,000
// vertices.
#include <map>
#include <vector>

#include "core/Component.h"
#include "engine/render/Renderer.h"

class BatchSettings : public engine::Component {
 public:
  bool isDynamic = false;
  bool isTransparent = false;
  float sortingOffset = 0.0f;
};

class Batch {
 public:
  Batch(bool dynamic, bool transparent) : isDynamic(dynamic), isTransparent(transparent) {}
  int32_t vertexCount = 0;
  bool isDynamic;
  bool isTransparent;
  std::vector<engine::Renderer*> renderers;
  std::map<engine::Renderer*, float> rendererOffset;
  float closestZPosition() const { return closestZPosition_; }

  void SortFrontToBack();
  void SortBackToFront();
  void SortLeftToRight();

 private:
  float closestZPosition_ = 0.0f;
};

class Batcher : public engine::Component {
 public:
  enum class Mode { Disabled = 0, Sort = 1, SortCombine = 2, SortCombineDebug = 3 };
  static constexpr int kMaxVertices = 60000;
  class IsBatched : public engine::Component {};
  struct MeshResult {
    int32_t staticMeshCount = 0;
    int32_t dynamicMeshCount = 0;
  };

  void Batch(Mode mode);
  void SetMaterialsEditFriendly() { RenderQueuePass(false); }

 private:
  void RenderQueuePass(bool allToGeometry);
  MeshResult Combine(std::vector<::Batch>& list, int startOrder, Mode mode, engine::GameObject* debugRoot,
                     int& endOrder);
};
