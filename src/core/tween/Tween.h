#pragma once
// Tweens and sequences driven by the frame clock.
//
// A tween runs for `duration` seconds after an optional delay and calls its update callback with
// the eased progress (0..1) every frame it moves, then its completion callback once at the end.
// Tweens and sequences play from the frame after the one they were made in (a tween made between
// frames moves with the next frame), on game time (timeScale applies, 0 holds them) unless set to
// unscaled time. A finished or killed tween is dropped and never calls back again.
//
// A sequence is a tween made of others on one timeline: Append puts a tween after everything added
// so far, Prepend before it (moving the rest later), Join starts it together with the item added
// before it (a tween, an interval or a callback), AppendInterval adds a gap and InsertCallback a
// call at a time of the timeline (made again on every restarting loop). A tween given to a sequence is played by it
// alone; a sequence takes items only until it first moves. Durations and loops of an item are taken when it is added;
// a sequence's own ease is not used, and its update callback gets its linear progress.
//
// Tweens are handles: copies refer to the same tween, and an empty handle does nothing.
// Time is kept in clock ticks, so a tween ends exactly on the frame its summed time is reached.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/Curves.h"
#include "core/tween/Ease.h"

namespace engine {

enum class LoopType {
  Restart,  // every loop runs from the start again
  Yoyo,     // every other loop runs backwards
  // Every loop carries on from where the last ended: the progress reported grows by one each
  // loop (loop k reports k + eased progress), so a value lerped by it keeps going. A sequence
  // looping so restarts its items.
  Incremental,
};

namespace detail {
struct TweenCore;
}

class Tween {
 public:
  Tween() = default;

  // A tween of `seconds` (negative or not-a-number: 0) that calls onUpdate with the eased progress.
  static Tween Create(float seconds, std::function<void(float)> onUpdate = {});

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // Eases by a curve over progress 0..1 (its value at 1 ends the tween; it may overshoot).
  Tween& SetEase(AnimationCurve curve);
  // loops < 0: forever (inside a sequence: once); 0 is taken as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // A tag for Tweens::Kill(target); not dereferenced.
  Tween& SetTarget(const void* target);
  // true: runs on unscaled time, so timeScale does not slow or hold it.
  Tween& SetUnscaledTime(bool unscaled);
  Tween& OnUpdate(std::function<void(float)> onUpdate);
  Tween& OnComplete(std::function<void()> onComplete);

  // Resumes a paused tween (tweens play by themselves once made).
  void Play();
  void Pause();
  // Stops the tween for good. complete: first moves it to its end, with its last update and its
  // completion callback (a forever-looping tween ends with its current loop).
  void Kill(bool complete = false);

  bool IsActive() const;    // made, not finished and not killed
  bool IsPlaying() const;   // active and not paused
  bool IsComplete() const;  // reached its end
  // One loop's length, or with includeLoops all of it with the delay (forever: infinity).
  float Duration(bool includeLoops = true) const;
  const void* target() const;

  explicit operator bool() const { return core_ != nullptr; }
  bool operator==(const Tween& other) const { return core_ == other.core_; }

 protected:
  friend class Sequence;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> core_;
};

class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();

  Sequence& Append(Tween tween);
  Sequence& Prepend(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& AppendInterval(float seconds);
  // Calls `callback` when the timeline reaches `seconds` (beyond the end: the sequence grows).
  Sequence& InsertCallback(float seconds, std::function<void()> callback);
};

// The service that plays every tween.
class Tweens {
 public:
  // Kills every tween and sequence tagged with target, and every tween so tagged inside a
  // sequence (the sequence goes on without it). Returns how many were killed.
  static int Kill(const void* target, bool complete = false);
  static void KillAll(bool complete = false);
  // Tweens and sequences playing on their own (not inside a sequence).
  static int ActiveCount();
};

namespace detail {
// Moves every tween by this frame's time; called by the frame loop after Update.
void AdvanceTweens();
}  // namespace detail

}  // namespace engine
