/*
 * Runs the queue of end-of-race layers and builds the canvas frame they sit in. Layers wait in
 * waterfall_ as plain pointers the queue never deletes, so each must stay alive while it is queued
 * or current. WaitForFirst and ShowNext only set the wait state, and Tick, called once a frame,
 * ends the wait by polling the head's hasLoaded. A wait begun by WaitForFirst can drop late
 * layers, while one begun by ShowNext holds a spinner until the head is ready. The EndRaceView
 * helpers keep no state beyond the Frame they return.
 */
#include "menus/endrace/EndRaceQueue.h"

#include <utility>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/endrace/EndRaceMenuLayer.h"
#include "menus/endrace/EndRaceView.h"
#include "race/RaceServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// Further than either bar is tall (130 and 170). The top bar uses it negated, +400 above its edge,
// and the bottom bar as it is, 400 below.
constexpr float kBarHidden = -400;

}  // namespace

// ---------------------------------------------------------------- the queue

Tessolt::Promise<> EndRaceLayerQueue::WaitForFirst() {
  Tessolt::Deferred<> shown;
  first_ = shown;
  wait_ = Wait::FirstLayer;
  // The first Tick after this call just clears the flag, so the time of the frame in which the
  // wait began does not count against the limit.
  waitFirstFrame_ = true;
  waitTimer_ = 0;
  return shown.Promise();
}

void EndRaceLayerQueue::ShowLayer(EndRaceMenuLayer* layer) {
  current_ = layer;
  shown_.push_back(layer->layerName());
  layer->gameObject().SetActive(true);
  layer->Show();
}

// True means that a layer was shown or is being waited for, so a caller learns from false alone
// that nothing is left. A second call during the wait keeps the spinner already open.
bool EndRaceLayerQueue::ShowNext() {
  if (waterfall_.empty()) return false;
  EndRaceMenuLayer* head = waterfall_.front();
  if (head->hasLoaded) {
    waterfall_.pop_front();
    ShowLayer(head);
    return true;
  }
  // Until the head is ready, with no time limit.
  if (!spinner_) {
    if (auto* spinner = Popup<GenericActivitySpinnerPopup>::Open())
      spinner_ =
          engine::Handle<engine::Component>(spinner->Init(LocalizationManager::GetTranslation("General/Loading")));
  }
  wait_ = Wait::Spinner;
  return true;
}

void EndRaceLayerQueue::Tick(const std::function<void()>& firstReady) {
  if (wait_ == Wait::FirstLayer) {
    if (waitFirstFrame_) {
      waitFirstFrame_ = false;
      waitTimer_ = 0;
      return;
    }
    for (;;) {
      // An empty queue also ends the wait: firstReady still runs and the promise still resolves,
      // even when every layer was dropped.
      if (waterfall_.empty() || waterfall_.front()->hasLoaded) break;
      waitTimer_ += engine::Time::deltaTime();
      if (waitTimer_ <= firstLayerWaitSeconds) return;
      // A layer not ready in time is never shown.
      waitTimer_ = 0;
      engine::Log::Warning(screen_ + ": the " + waterfall_.front()->layerName() + " layer was not ready in time");
      // The timer is back at 0, so the next head gets a limit of its own: with two layers that
      // never load, the first goes after just over 2 s and the second after about 2 s more. A next
      // head that has already loaded ends the wait in this same frame.
      waterfall_.pop_front();
      // Tested again at once, without another frame's time.
      if (!waterfall_.empty() && !waterfall_.front()->hasLoaded) return;
    }
    // Cleared before the callback, because firstReady may call ShowNext, which can start a spinner
    // wait that a later reset would wipe out.
    wait_ = Wait::None;
    firstReady();
    // Empty when RejectFirst settled the promise during the wait. It is reset before resolving, so
    // a handler that calls WaitForFirst again keeps its new promise.
    if (first_) {
      Tessolt::Deferred<> shown = *first_;
      first_.reset();
      shown.Resolve();
    }
  } else if (wait_ == Wait::Spinner) {
    if (waterfall_.empty() || waterfall_.front()->hasLoaded) {
      wait_ = Wait::None;
      if (auto* popup = dynamic_cast<Popup<>*>(spinner_.Get())) popup->Close();
      spinner_.Reset();
      if (!waterfall_.empty()) {
        EndRaceMenuLayer* head = waterfall_.front();
        // Removed before it is shown, so a layer that finishes inside Show and leads to another
        // ShowNext finds the following layer at the head, not itself.
        waterfall_.pop_front();
        ShowLayer(head);
      }
    }
  }
}

void EndRaceLayerQueue::Clear() {
  if (spinner_) {
    if (auto* popup = dynamic_cast<Popup<>*>(spinner_.Get())) popup->Close();
    spinner_.Reset();
  }
  // The first wait's promise is not settled here. With the wait stopped Tick no longer reaches it,
  // so RejectFirst is what ends a pending one.
  waterfall_.clear();
  current_ = nullptr;
  wait_ = Wait::None;
}

void EndRaceLayerQueue::RejectFirst(const std::string& why) {
  if (!first_) return;
  Tessolt::Deferred<> shown = *first_;
  first_.reset();
  shown.Reject(Tessolt::Value(why));
}

// ---------------------------------------------------------------- the frame

namespace EndRaceView {

Frame BuildFrame(const char* name, bool interactable) {
  Frame frame;
  frame.root = engine::CreateUIObject(name);
  engine::GameObject& root = *frame.root;
  root.AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  root.AddComponent<engine::CanvasScaler>();
  frame.canvasGroup = root.AddComponent<engine::CanvasGroup>();
  frame.canvasGroup->interactable = interactable;
  engine::RectTransform* backdrop =
      widgets::Box(root.transform(), {.name = "Background", .stretch = widgets::Insets{}});
  widgets::Panel(*backdrop, Tint({0.03f, 0.05f, 0.1f, 0.9f}));
  engine::Handle<engine::GameObject> layersObject = engine::CreateUIObject("Layers", &root.transform());
  frame.layers = &layersObject->transform();
  engine::AsRect(*frame.layers)->Stretch();

  // Both bars hang from their own edge (pivot there): shown at 0 they lie wholly on the screen.
  frame.trackNameBar = widgets::Box(root.transform(), {.name = "TrackNameBar",
                                                       .anchor = {0.5f, 1},
                                                       .pivot = {0.5f, 1},
                                                       .position = {0, -kBarHidden},
                                                       .size = {1920, 130}});
  widgets::Panel(*frame.trackNameBar, Tint({0.08f, 0.12f, 0.22f, 0.97f}));
  frame.trackNameBar->gameObject().SetActive(false);
  frame.bottomBar = widgets::Box(
      root.transform(),
      {.name = "BottomBar", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, kBarHidden}, .size = {1920, 170}});
  widgets::Panel(*frame.bottomBar, Tint({0.08f, 0.12f, 0.22f, 0.97f}));
  frame.bottomBar->gameObject().SetActive(false);
  return frame;
}

void Frame::Destroy() {
  if (root) engine::DestroyImmediate(*root);
  *this = Frame{};
}

bool Frame::isShown(const engine::RectTransform* bar) const { return bar && bar->gameObject().activeInHierarchy(); }

engine::Button* BarButton(engine::RectTransform& group, const char* name, float x, const char* term,
                          std::function<void()> onClick) {
  engine::Button* b = widgets::Button(group, TermButton({.name = name, .position = {x, 0}, .size = {300, 120}}, term));
  b->onClick.AddListener(std::move(onClick));
  return b;
}

// The offset shrinks to 0 from wherever the bar stands: from y = 400 it is at 200 when the eased t
// is 0.5 and at 0 at the end, with x unchanged. The bar is a plain pointer, so the view's handle
// is tested on each step before it is touched.
void SlideIn(engine::RectTransform* bar, const engine::Handle<engine::GameObject>& view) {
  const engine::Vector2 from = bar->anchoredPosition();
  engine::Tween::Create(barSlideSeconds, [view, bar, from](float t) {
    if (view) bar->SetAnchoredPosition({from.x, from.y * (1 - t)});
  }).SetEase(engine::Ease::OutSine);
}

void AfterInterstitial(const char* placement, std::function<void()> then) {
  const auto& ads = RaceServices::Get().adsLevelCompleted;
  if (!ads) {
    then();
    return;
  }
  // A failed ad continues the flow just as a finished one does, so the player is not held on this
  // screen by it.
  ads(placement).Then(then).Fail([then](const Tessolt::Value&) { then(); });
}

void ShowDisabled(const char* title) {
  AlertPopup::ShowNonLocalized(DialogType::Ok, title, "This feature is currently disabled in Glimra.", "", "", 30);
}

}  // namespace EndRaceView
