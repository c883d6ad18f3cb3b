#pragma once
// Helpers over the UI toolkit and engine input: a per-image material copy, the count of
// fingers down, the keeper of the one UI event system, and unloading unused assets by promise.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Graphic.h"
#include "foundation/singleton/SceneSingleton.h"
#include "foundation/promise/Promise.h"

class ImageExt {
 public:
  static constexpr const char* nameExtension = " (Clone)";
  // The image's own copy of its material (of the UI's material when it has none), made once:
  // a material whose name ends in " (Clone)" is taken to be that copy already.
  static engine::MaterialRef GetMaterialInstance(engine::Graphic& image);
};

namespace ZarnothUtils {

class InputUtil {
 public:
  // Fingers down now (neither ended nor cancelled). Where the mouse stands in for touches it is
  // the only finger: 1 while its button is held, else 0.
  static int GetTouchCount();
  // Whether the platform has real touches; false on desktops (the default), settable for tests.
  static bool isMobilePlatform;
};

}  // namespace ZarnothUtils

class ResourcesUtil {
 public:
  // With the global host as the listener.
  static Tessolt::Promise<> UnloadUnusedAssets();
  // One frame later, asks the engine to drop every asset nothing references and resolves when
  // it has; the promise never settles when the listener is destroyed first.
  static Tessolt::Promise<> UnloadUnusedAssets(engine::Component& listener);
};

// The keeper of the UI's event system: one object that holds the engine::EventSystem, so
// screens can switch all interface input off and on.
class EventSystemManager : public ZarnothUtils::SceneSingleton<EventSystemManager> {
 public:
  // The keeper made when the scenes hold none: a stray event system object is destroyed first,
  // then the "EventSystem" resource is instantiated (a bare keeper object when there is none).
  static engine::Handle<engine::GameObject> CreateInstanceObject();
  // Deactivates (activates) the keeper's object, making one first when needed.
  static void DisableEventSystem();
  static void EnableEventSystem();

 protected:
  // A second keeper destroys its object.
  void Awake() override;
};
