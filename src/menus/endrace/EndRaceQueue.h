#pragma once
// What the end-of-race screens share: their frame (a canvas of its own above the race's HUD with
// the backdrop, the layers' holder and the two bars hanging from their edges) and the queue of
// layers with its two waits (the first layer's, at most a limit, and the spinner's, unbounded).
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/promise/Promise.h"

class EndRaceMenuLayer;
namespace engine {
class Button;
class CanvasGroup;
class Component;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

class EndRaceLayerQueue {
 public:
  static constexpr float firstLayerWaitSeconds = 2.0f;

  // `screen` names the screen in the log.
  explicit EndRaceLayerQueue(std::string screen) : screen_(std::move(screen)) {}

  void Push(EndRaceMenuLayer* layer) { waterfall_.push_back(layer); }
  // Starts the first layer's wait; resolves once it has shown.
  Tessolt::Promise<> WaitForFirst();
  // The head shown when it is ready, else the spinner until it is; false with the queue empty.
  bool ShowNext();
  // A frame of the waits. When the first wait ends `firstReady` runs (it shows the head), then
  // the promise resolves.
  void Tick(const std::function<void()>& firstReady);
  // Closes the spinner and empties the queue; the shown list stays.
  void Clear();
  // The first wait's promise rejected with `why`, when it is pending.
  void RejectFirst(const std::string& why);
  void ClearShown() { shown_.clear(); }

  bool idle() const { return wait_ == Wait::None && waterfall_.empty(); }
  const std::deque<EndRaceMenuLayer*>& waterfall() const { return waterfall_; }
  EndRaceMenuLayer* currentLayer() const { return current_; }
  const std::vector<std::string>& shownLayers() const { return shown_; }

 private:
  void ShowLayer(EndRaceMenuLayer* layer);

  std::string screen_;
  std::deque<EndRaceMenuLayer*> waterfall_;
  EndRaceMenuLayer* current_ = nullptr;
  std::vector<std::string> shown_;
  enum class Wait { None, FirstLayer, Spinner };
  Wait wait_ = Wait::None;
  bool waitFirstFrame_ = false;
  float waitTimer_ = 0;
  std::optional<Tessolt::Deferred<>> first_;
  engine::Handle<engine::Component> spinner_;
};

namespace EndRaceView {

inline constexpr float barSlideSeconds = 0.5f;
// Above the race's HUD.
inline constexpr int kSortingOrder = 100;

struct Frame {
  engine::Handle<engine::GameObject> root;
  engine::CanvasGroup* canvasGroup = nullptr;
  engine::Transform* layers = nullptr;
  // Both inactive until shown, each placed off screen to slide in.
  engine::RectTransform* trackNameBar = nullptr;
  engine::RectTransform* bottomBar = nullptr;

  // The view destroyed now and every part forgotten.
  void Destroy();
  bool isShown(const engine::RectTransform* bar) const;
};
Frame BuildFrame(const char* name, bool interactable);
// A term button at `x` in a bar's group that calls `onClick`.
engine::Button* BarButton(engine::RectTransform& group, const char* name, float x, const char* term,
                          std::function<void()> onClick);
// Slides a bar from where it is to its edge, while `view` lives.
void SlideIn(engine::RectTransform* bar, const engine::Handle<engine::GameObject>& view);
// `then` once the race's level-complete interstitial for `placement` settled (at once without one).
void AfterInterstitial(const char* placement, std::function<void()> then);
// The alert of a screen this game leaves out ("Store", "Garage", "Battlepass").
void ShowDisabled(const char* title);

}  // namespace EndRaceView
