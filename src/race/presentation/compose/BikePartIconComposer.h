#pragma once
// The model behind a sled part's icon: the player's sled all in a dark material, and the one
// part on offer (with an optional decal) in full colour. Requests queue one after another on a
// shared model: each starts once the one before has settled, whether it succeeded or failed; a
// failed request's own promise rejects with its error. The dark sled is composed once per
// distinct equipment; later requests only swap the highlighted part.
// Also here: IconRenderer (a camera rendering into a temporary target) and TweenRotation (an
// object swinging along three curves).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "engine/render/Camera.h"
#include "core/Curves.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"
#include "race/presentation/compose/ComposeAssets.h"

class BikePartIconComposer : public engine::Component {
 public:
  using Listener = engine::Handle<engine::Component>;

  engine::MaterialRef bikeMaterial, bikeMaterialBar, darkBikeMaterial, spokesMaterial, darkSpokesMaterial;
  engine::Handle<engine::MeshFilter> hood, bar, seat, seatFlap, track, skiLeft, skiRight, baseFrame, frontplate,
      sideplate;

  std::optional<Tessolt::Promise<>> lastPromise;
  std::optional<compose::Equipment> equipment;
  std::vector<engine::Handle<engine::MeshFilter>> highlightedMeshFilters;
  std::vector<engine::MeshRef> originalBlackMeshes;
  std::vector<engine::MaterialRef> originalBlackMaterials;
  // How many times the dark sled was composed (tests).
  int blackBikeCompositions = 0;

  static BikePartIconComposer* Build(engine::Transform* parent = nullptr);

  Tessolt::Promise<> HighlightPart(const Listener& listener, const compose::Equipment& equipment,
                                   const CustomBikeMeshes* customBikeMeshes, const BikePart& part,
                                   const BikePartDecal* decal);
  Tessolt::Promise<> ComposeBlackBike(const Listener& listener, const compose::Equipment& equipment,
                                      const CustomBikeMeshes* customBikeMeshes);
  engine::MeshFilter* GetMeshFilter(const BikePart& part, int meshIndex) const;
  static bool HandleDestroyedListener(const Listener& listener) { return !listener; }

 private:
  uint64_t lastSerial_ = 0;
};

class IconRenderer : public engine::Component {
 public:
  engine::Handle<engine::Camera> iconRenderCamera;
  // The camera's picture in a temporary target of that size with a 32-bit depth buffer; the
  // caller gives it back (RenderTargetPool::ReleaseTemporary).
  engine::RenderTextureRef RenderIcon(int width, int height);
  void RenderAndSaveIcon(int, int, const std::string&) {}
};

class TweenRotation : public engine::Component {
 public:
  engine::AnimationCurve xAnimationCurve, yAnimationCurve, zAnimationCurve;
  bool pingPong = false;
  float speed = 1.0f;
  float range = 180.0f;
  engine::Vector3 startRotation;
  float t = 0;
  int dir = 1;

  void Start() override;
  void Update() override;
  // One step of `seconds`: moves t and turns the object.
  void Step(float seconds);
};
