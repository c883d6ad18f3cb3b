#pragma once
// A sled trail shown behind a sled composed from a given equipment: the sled is composed at the
// menu background's sled size, then the trail's effect is copied under the trail holder and
// tinted with the equipment's trail colour. Every frame the trail's attachment turns about its
// vertical axis (so the ribbon draws a ring) and the tracks about their x axis. Everything is
// built on the off-screen rigs' layer; the trail render camera draws it (see CameraImageTarget).
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Curves.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "userdata/sections/Equipment.h"

class MenuSledGraphics;
class TrailEmissionHandler;
namespace engine {
class Camera;
class Transform;
}  // namespace engine

class TrailPreview : public engine::Component {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  // The alpha the default trail's second key takes.
  static constexpr float kDefaultTrailMiddleAlpha = 0.235f;

  MenuSledGraphics* sledGraphics = nullptr;  // the composer's model
  engine::Transform* tracks = nullptr;
  engine::Camera* trailRenderCamera = nullptr;
  engine::Transform* trailAttachmentParent = nullptr;
  engine::Transform* trailHolder = nullptr;
  float speed = 5;                               // degrees a second about the vertical axis
  float tracksSpeed = 5;                         // degrees a second about the tracks' x axis
  engine::GameObject* loadingSpinner = nullptr;  // may be absent

  engine::Handle<engine::GameObject> currentTrailEffect;
  TrailEmissionHandler* trailEmissionHandler = nullptr;
  std::optional<Equipment> visualEquipment;

  // The rig under parent: sled, tracks, trail attachment and holder, a spinner and the camera
  // looking at the sled's back (disabled until the trail is shown).
  static TrailPreview* Build(engine::Transform& parent);

  // Keeps the equipment, shows the spinner turning, composes the sled and, once composed, shows
  // the trail and hides the spinner. The composition is bound to the listener (none: the preview).
  Tessolt::Promise<> Init(const std::string& trailId, const Equipment& equipment);
  Tessolt::Promise<> Init(engine::Component* listener, const std::string& trailId, const Equipment& equipment);
  // The trail's effect (an unknown id: the catalogue's first trail) copied under the holder and
  // tinted; the default trail's ribbon fades in its middle.
  void UpdateTrail(const std::string& trailId);
  void UpdateTrailColor(std::optional<engine::Color> color);
  void DisableTrail();

  // The default trail's gradient: the same colour keys and as many alpha keys; the first and
  // third copied, the second at its time with kDefaultTrailMiddleAlpha, any further ones zero.
  // A gradient with fewer keys has only those rewritten.
  static engine::Gradient DefaultTrailGradient(const engine::Gradient& old);

  // How many compositions finished, and the trail id shown last (empty: none).
  int composedCount() const { return composed_; }
  const std::string& shownTrailId() const { return shownTrail_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  int composed_ = 0;
  uint64_t serial_ = 0;
  std::string shownTrail_;
};
