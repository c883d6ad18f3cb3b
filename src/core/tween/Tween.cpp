/*
 * Plays tweens by keeping each one's position in clock ticks and showing whatever lies at that
 * position. New tweens join a list of roots; once a frame AdvanceTweens adds the clock's progress
 * to each root that may move, and Show turns the position into callbacks, descending into a
 * sequence's items. An item is flagged as nested and moved by its sequence alone. Killing just
 * sets flags, and Compact later takes killed and nested entries off the list, so callbacks can
 * kill or create tweens while the list is being played.
 */
#include "core/tween/Tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Time.h"

namespace engine {
namespace detail {

// Stands for the total of an endless tween. Finite sums saturate one below it, so a very long
// tween is not mistaken for an endless one.
constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

struct TweenCore {
  bool isSequence = false;
  int64_t duration = 0;  // one loop, ticks
  int64_t delay = 0;
  int loops = 1;  // < 0: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  std::shared_ptr<const AnimationCurve> curve;  // Ease::Custom
  const void* target = nullptr;
  bool unscaled = false;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;

  int64_t position = 0;   // since the start, delay included
  int64_t rendered = -1;  // position last shown, -1 before the first
  bool killed = false;
  bool complete = false;
  bool paused = false;
  bool moved = false;   // has been advanced once: a sequence takes no more items
  bool nested = false;  // played by a sequence
  int64_t createdFrame = 0;

  struct Item {
    int64_t start = 0;
    std::shared_ptr<TweenCore> tween;  // empty for an interval
  };
  std::vector<Item> items;
  // Start of the item added last, which is where Join places the next one.
  int64_t lastStart = 0;

  static int64_t Add(int64_t a, int64_t b) { return a > kForever - 1 - b ? kForever - 1 : a + b; }
  // A loop of no length counts once whatever was set, so an endless setting cannot turn it into a
  // tween that has no end.
  int Loops() const { return duration == 0 ? 1 : loops; }
  int64_t Total() const {
    const int n = Loops();
    if (n < 0) return kForever;
    // Dividing first tests for overflow without performing the multiplication that would overflow.
    if (duration > (kForever - delay) / n) return kForever - 1;
    return delay + duration * n;
  }
};

namespace {

struct Service {
  std::vector<std::shared_ptr<TweenCore>> roots;
  int64_t lastScaled = 0;
  int64_t lastUnscaled = 0;
  Service() : lastScaled(Time::timeTicks()), lastUnscaled(Time::unscaledTimeTicks()) {}
};

// Flags the tween and everything beneath it without calling back. Handles may still point to these
// cores, so they are marked and not emptied.
void KillTree(TweenCore& c) {
  c.killed = true;
  for (auto& item : c.items)
    if (item.tween) KillTree(*item.tween);
}

// Makes a subtree look unshown, so the next loop can start its items and complete them again.
// Killed items stay killed.
void ForgetShown(TweenCore& c) {
  c.rendered = -1;
  c.complete = false;
  for (auto& item : c.items)
    if (item.tween) ForgetShown(*item.tween);
}

Service& S() {
  // The listener is a static as well, so it is registered once, on first use, after the service it
  // refers to exists.
  static Service service;
  static const int listener = Engine::AddResetListener([] {
    // The clock is back at 0: drop everything without callbacks.
    for (auto& r : service.roots) KillTree(*r);
    service.roots.clear();
    service.lastScaled = Time::timeTicks();
    service.lastUnscaled = Time::unscaledTimeTicks();
  });
  (void)listener;
  return service;
}

void Show(TweenCore& c, int64_t pos);

// Moves a sequence's items to the timeline position lp (0..duration).
void ShowItems(TweenCore& seq, int64_t lp) {
  for (auto& item : seq.items) {
    if (seq.killed) return;
    if (!item.tween || item.tween->killed) continue;
    TweenCore& child = *item.tween;
    if (lp < item.start && child.rendered < 0) continue;  // not reached yet
    // Clamping also finishes items that a long frame jumped over: with start 30, length 20 and lp
    // 100, the child is shown at 20 and completes.
    Show(child, std::clamp<int64_t>(lp - item.start, 0, child.Total()));
  }
}

// Splits a position into a loop index and a place within that loop. With length 60, two loops and
// no delay, 60 gives loop 1 at 0, while 120 gives loop 1 at 60: the very end belongs to the last
// loop, not to the start of another.
void CycleAt(const TweenCore& c, int64_t pos, int64_t& cycle, int64_t& local) {
  const int64_t t = std::max<int64_t>(pos - c.delay, 0);
  if (c.duration == 0) {
    cycle = 0;
    local = 0;
  } else if (c.Loops() >= 0 && pos >= c.Total()) {
    cycle = c.Loops() - 1;
    local = c.duration;
  } else {
    cycle = t / c.duration;
    local = t % c.duration;
  }
}

bool Backwards(const TweenCore& c, int64_t cycle) { return c.loopType == LoopType::Yoyo && (cycle % 2) == 1; }

// Shows the tween at pos (0..Total): its update, its items, and its completion when pos reaches
// the end moving forward.
void Show(TweenCore& c, int64_t pos) {
  if (c.killed) return;
  const int64_t prev = c.rendered;
  if (pos == prev) return;
  // Recorded before any callback runs, so a callback that kills this tween with completion finds
  // the end already shown and does not complete it twice.
  c.rendered = pos;
  if (pos < c.delay && prev <= c.delay) return;  // still waiting (or moved back within the wait)

  int64_t cycle = 0, local = 0;
  CycleAt(c, pos, cycle, local);
  if (c.isSequence) {
    if (prev >= 0) {
      int64_t prevCycle = 0, prevLocal = 0;
      CycleAt(c, prev, prevCycle, prevLocal);
      // Only the loop being left is played out; loops skipped entirely within one step are not
      // shown one by one.
      if (prevCycle != cycle) {
        // Finish the loop that was left, in the direction of travel, before entering the new one.
        const bool forward = pos > prev;
        const bool back = Backwards(c, prevCycle);
        // Forward through a normal loop ends at the full length, forward through a reversed one at
        // 0; travelling backward swaps the two.
        ShowItems(c, forward != back ? c.duration : 0);
        if (c.killed) return;
        // A yoyo's items carry on from where they stand, so their shown state must survive the
        // turn.
        if (c.loopType != LoopType::Yoyo)
          for (auto& item : c.items)
            if (item.tween) ForgetShown(*item.tween);
      }
    }
    // A reversed loop reads the timeline from its far end: length 60 at local 15 shows 45.
    ShowItems(c, Backwards(c, cycle) ? c.duration - local : local);
    if (c.killed) return;
    if (c.onUpdate) {
      float p = c.duration == 0 ? 1.0f : static_cast<float>(static_cast<double>(local) / c.duration);
      if (Backwards(c, cycle)) p = 1.0f - p;
      c.onUpdate(p);
    }
  } else if (c.onUpdate) {
    float p = c.duration == 0 ? 1.0f : static_cast<float>(static_cast<double>(local) / c.duration);
    if (Backwards(c, cycle)) p = 1.0f - p;
    float v = c.ease == Ease::Custom && c.curve ? c.curve->Evaluate(p) : Evaluate(c.ease, p);
    if (c.loopType == LoopType::Incremental) v += static_cast<float>(cycle);
    c.onUpdate(v);
  }
  // The update callback may have killed the tween, in which case completion must not follow.
  if (c.killed) return;
  const int64_t total = c.Total();
  // Testing for the crossing keeps completion from repeating while the tween rests at its end. An
  // item that is taken back and reaches its end again does complete again.
  if (pos >= total && prev < total) {
    c.complete = true;
    if (c.onComplete) c.onComplete();
  }
}

void KillCore(TweenCore& c, bool complete) {
  if (c.killed) return;
  if (complete) {
    // An endless tween has no end to move to, so its loop count is cut to include the current
    // loop: in loop index 2 it becomes 3, and Total turns finite.
    if (c.Loops() < 0) {
      int64_t cycle = 0, local = 0;
      CycleAt(c, c.position, cycle, local);
      c.loops = static_cast<int>(std::min<int64_t>(cycle + 1, std::numeric_limits<int>::max()));
    }
    c.position = c.Total();
    Show(c, c.position);
  }
  KillTree(c);
}

// A matching item is killed with its contents and counts as one; the search goes deeper only into
// items that do not match.
int KillNested(TweenCore& seq, const void* target, bool complete) {
  int n = 0;
  for (auto& item : seq.items) {
    if (!item.tween || item.tween->killed) continue;
    if (item.tween->target == target) {
      KillCore(*item.tween, complete);
      ++n;
    } else {
      n += KillNested(*item.tween, target, complete);
    }
  }
  return n;
}

// Nested tweens leave the root list here as well; their sequence's item keeps them alive.
void Compact() {
  auto& roots = S().roots;
  roots.erase(std::remove_if(roots.begin(), roots.end(), [](const auto& r) { return r->killed || r->nested; }),
              roots.end());
}

void LogCallbackError(const char* what) { Log::Error(std::string("Tween callback threw: ") + what); }

}  // namespace

void AdvanceTweens() {
  Service& s = S();
  const int64_t scaled = Time::timeTicks() - s.lastScaled;
  const int64_t unscaled = Time::unscaledTimeTicks() - s.lastUnscaled;
  // Both clocks are read even when no tween moves, so time spent paused is not caught up on
  // resuming.
  s.lastScaled = Time::timeTicks();
  s.lastUnscaled = Time::unscaledTimeTicks();
  const auto roots = s.roots;  // callbacks may add or kill tweens
  for (const auto& r : roots) {
    TweenCore& c = *r;
    // Checked again for each entry because an earlier callback in this pass may have killed,
    // paused or nested it.
    if (c.killed || c.nested || c.paused || c.createdFrame >= Time::frameCount()) continue;
    // Set before the time check, so a sequence stops taking items even if the clock is held at 0.
    c.moved = true;
    const int64_t dt = c.unscaled ? unscaled : scaled;
    if (dt <= 0) continue;
    const int64_t total = c.Total();
    // Compares the remaining time with the step, so the position lands exactly on the total: at 90
    // of 100, a step of 16 gives 100.
    c.position = total - c.position <= dt ? total : c.position + dt;
    try {
      Show(c, c.position);
    } catch (const std::exception& e) {
      LogCallbackError(e.what());
      // An exception ends this tween alone; the rest of the pass goes on.
      KillTree(c);
    } catch (...) {
      LogCallbackError("unknown exception");
      KillTree(c);
    }
    if (c.complete) KillTree(c);
  }
  Compact();
}

}  // namespace detail

using detail::TweenCore;

namespace {
// Seconds to ticks through the float's shortest decimal form, so 1/3 s written as a float still
// makes exactly 20 frames (its binary value is a little more than a third).
int64_t Ticks(float seconds) {
  if (!(seconds > 0)) return 0;  // also not-a-number
  if (std::isinf(seconds)) return Time::ToTicks(seconds);
  char text[32];
  // One byte is held back for the terminator, which to_chars does not write and strtod needs.
  const auto r = std::to_chars(text, text + sizeof text - 1, seconds);
  *r.ptr = '\0';
  return Time::ToTicks(std::strtod(text, nullptr));
}

// Registers the core as a root at once, so it plays without a call to Play. The frame number is
// what holds it still until the next frame.
std::shared_ptr<TweenCore> NewCore(bool isSequence) {
  auto c = std::make_shared<TweenCore>();
  c->isSequence = isSequence;
  c->createdFrame = Time::frameCount();
  detail::S().roots.push_back(c);
  return c;
}
}  // namespace

Tween Tween::Create(float seconds, std::function<void(float)> onUpdate) {
  auto c = NewCore(false);
  c->duration = Ticks(seconds);
  c->onUpdate = std::move(onUpdate);
  return Tween(std::move(c));
}

Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = Ticks(seconds);
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  if (core_) {
    core_->ease = Ease::Custom;
    core_->curve = std::make_shared<const AnimationCurve>(std::move(curve));
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    // An endless item would leave its sequence without a finite length, so a nested tween falls
    // back to one loop.
    core_->loops = loops == 0 ? 1 : (loops < 0 && core_->nested ? 1 : loops);
    core_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (core_) core_->target = target;
  return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
  // AdvanceTweens reads this for roots only; an item inside a sequence follows the clock of the
  // sequence that holds it.
  if (core_) core_->unscaled = unscaled;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void(float)> onUpdate) {
  if (core_) core_->onUpdate = std::move(onUpdate);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> onComplete) {
  if (core_) core_->onComplete = std::move(onComplete);
  return *this;
}

void Tween::Play() {
  if (core_) core_->paused = false;
}

void Tween::Pause() {
  if (core_) core_->paused = true;
}

void Tween::Kill(bool complete) {
  if (core_) detail::KillCore(*core_, complete);
}

bool Tween::IsActive() const { return core_ && !core_->killed; }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }
bool Tween::IsComplete() const { return core_ && core_->complete; }

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  constexpr double kTick = 1.0 / static_cast<double>(Time::kTicksPerSecond);
  if (!includeLoops) return static_cast<float>(core_->duration * kTick);
  const int64_t total = core_->Total();
  return total == detail::kForever ? std::numeric_limits<float>::infinity() : static_cast<float>(total * kTick);
}

const void* Tween::target() const { return core_ ? core_->target : nullptr; }

Sequence Sequence::Create() {
  Sequence s;
  s.core_ = NewCore(true);
  return s;
}

namespace {
// Why an item cannot be added now, or nullptr.
const char* Refusal(const TweenCore* seq, const TweenCore* item) {
  if (!seq) return "no sequence";
  if (seq->killed) return "the sequence was killed";
  if (seq->moved || seq->nested) return "the sequence has started or is inside another";
  if (!item) return "no tween";
  if (item == seq) return "a sequence cannot hold itself";
  if (item->killed) return "the tween was killed";
  if (item->nested) return "the tween is already in a sequence";
  if (item->moved) return "the tween has started";
  return nullptr;
}

enum class Place { Append, Prepend, Join };

void Insert(TweenCore* seq, const std::shared_ptr<TweenCore>& item, Place place) {
  if (const char* why = Refusal(seq, item.get())) {
    Log::Warning(std::string("Sequence: tween not added: ") + why);
    return;
  }
  item->nested = true;
  // Must come before Total is taken, or the sequence would be given an endless length.
  if (item->loops < 0) item->loops = 1;
  if (place == Place::Prepend) {
    const int64_t total = item->Total();
    // Everything already placed moves later by the new item's full length, delay and loops
    // included.
    for (auto& it : seq->items) it.start = TweenCore::Add(it.start, total);
    seq->items.insert(seq->items.begin(), {0, item});
    seq->lastStart = 0;
    seq->duration = TweenCore::Add(seq->duration, total);
    return;
  }
  const bool join = place == Place::Join;
  // After appending 2 s and joining 3 s, the sequence lasts 3 s, so the next append starts at 3,
  // not at 2.
  const int64_t start = join ? seq->lastStart : seq->duration;
  seq->items.push_back({start, item});
  seq->lastStart = start;
  const int64_t total = item->Total();
  seq->duration = std::max(seq->duration, TweenCore::Add(start, total));
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
  Insert(core_.get(), tween.core_, Place::Append);
  return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
  Insert(core_.get(), tween.core_, Place::Prepend);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  Insert(core_.get(), tween.core_, Place::Join);
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (const char* why = core_ ? (core_->killed || core_->moved || core_->nested ? "the sequence has started" : nullptr)
                              : "no sequence") {
    Log::Warning(std::string("Sequence: callback not added: ") + why);
    return *this;
  }
  // A tween of no length ends (and calls) the moment the timeline reaches it.
  auto call = std::make_shared<TweenCore>();
  call->nested = true;
  // With a total of 0 and nothing shown yet, the first Show at position 0 counts as crossing the
  // end and makes the call.
  call->onComplete = std::move(callback);
  const int64_t at = Ticks(seconds);
  core_->items.push_back({at, call});
  // A Join that follows starts together with the callback.
  core_->lastStart = at;
  core_->duration = std::max(core_->duration, at);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (const char* why = core_ ? (core_->killed || core_->moved || core_->nested ? "the sequence has started" : nullptr)
                              : "no sequence") {
    Log::Warning(std::string("Sequence: interval not added: ") + why);
    return *this;
  }
  core_->lastStart = core_->duration;
  // The empty item is passed over in playback; the gap itself exists in the sequence's length. A
  // Join that follows runs from the gap's start.
  core_->items.push_back({core_->duration, nullptr});
  core_->duration = TweenCore::Add(core_->duration, Ticks(seconds));
  return *this;
}

int Tweens::Kill(const void* target, bool complete) {
  int n = 0;
  if (!target) return n;  // untagged tweens are not one group
  // Works on a copy because completion callbacks may create tweens and so reallocate the live
  // list.
  const auto roots = detail::S().roots;
  for (const auto& r : roots) {
    if (r->killed || r->nested) continue;
    if (r->target == target) {
      detail::KillCore(*r, complete);
      ++n;
    } else {
      n += detail::KillNested(*r, target, complete);
    }
  }
  return n;
}

void Tweens::KillAll(bool complete) {
  // Tweens made by completion callbacks during this call are not in the copy and live on.
  const auto roots = detail::S().roots;
  for (const auto& r : roots)
    if (!r->killed && !r->nested) detail::KillCore(*r, complete);
}

int Tweens::ActiveCount() {
  int n = 0;
  // Killed and nested entries can linger in the list until the next Compact, so they are filtered
  // out here.
  for (const auto& r : detail::S().roots)
    if (!r->killed && !r->nested) ++n;
  return n;
}

}  // namespace engine
