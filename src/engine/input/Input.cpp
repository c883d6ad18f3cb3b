// The per-frame input state and the one queue every source injects into.
#include "engine/input/Input.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "core/FrameStages.h"

namespace engine {

namespace {

constexpr float kDefaultDeadZone = 0.15f;
// Stays below 1 because the rescaling divides by 1 - zone.
constexpr float kMaxDeadZone = 0.95f;
// Working sizes reserved up front, so a frame allocates nothing unless these are outgrown.
constexpr size_t kEventReserve = 256;
constexpr size_t kTouchReserve = 16;
constexpr size_t kKeyReserve = 32;
constexpr size_t kPadReserve = 8;

enum class Kind : uint8_t {
  TouchBegan,
  TouchMoved,
  TouchEnded,
  TouchCanceled,
  CancelAll,
  KeyDown,
  KeyUp,
  PadAdded,
  PadRemoved,
  PadButtonDown,
  PadButtonUp,
  PadAxisMotion,
};

// One shape serves every kind of input, so a single queue keeps the order in which things happened
// across touches, keys and pads. Fields a kind does not use stay zero.
struct Event {
  Kind kind;
  int id = 0;    // finger or pad id
  int code = 0;  // key code, pad button or axis; a pad's name index
  Vector2 position;
  float value = 0;
};

// An entry exists while the key is held and through the frame of its release. ApplyKey never lets
// down and up be true together: a release waits while down is set, and a press waits while up is
// set.
struct KeyState {
  int32_t code;
  bool held, down, up;
};

// The arrays are indexed by the PadButton and PadAxis values. Axes hold the raw injected values;
// the dead zone is applied when they are read, so a changed zone counts at once.
struct PadState {
  int id;
  std::array<bool, kPadButtonCount> held{}, down{}, up{};
  std::array<float, kPadAxisCount> axes{};
};

// What a batch holds back for the next frame: a finger, a key, or one pad's button.
struct Blocked {
  // A finger leaves code at 0 and a key leaves id at 0, so the defaulted comparison matches
  // exactly the same finger, key or button.
  enum class What : uint8_t { Finger, Key, PadButton } what;
  int id;
  int code;
  bool operator==(const Blocked&) const = default;
};

// Everything the input functions share. Inject calls append to pending; InputBeginFrame applies
// that batch to touches, keys and pads, which the queries read until the next frame. What would
// hide a change not yet seen by a frame goes to carry and opens the next batch.
struct State {
  State() {
    pending.reserve(kEventReserve);
    carry.reserve(kEventReserve);
    blocked.reserve(kEventReserve);
    touches.reserve(kTouchReserve);
    ignored.reserve(kTouchReserve);
    keys.reserve(kKeyReserve);
    pads.reserve(kPadReserve);
    padList.reserve(kPadReserve);
    fingerInUse.reserve(kTouchReserve);
  }
  std::vector<Event> pending, carry;
  // Names of pads waiting to be added. The event stores an index into this list in its code field.
  std::vector<std::string> pendingNames;
  std::string pendingText, frameText;
  std::vector<Blocked> blocked;
  std::vector<Touch> touches;
  std::vector<int> ignored;  // fingers kept out while multi-touch is off, until they lift
  std::vector<KeyState> keys;
  std::vector<PadState> pads;
  std::vector<GamePad> padList;  // in step with pads
  // Indexed by finger id; true while the id is handed out.
  std::vector<bool> fingerInUse;
  // The finger the pressed mouse button plays, or -1 while it is up.
  int mouseFinger = -1;
  bool multiTouch = true;
  float deadZone = kDefaultDeadZone;
  float pendingScroll = 0, frameScroll = 0;
};

State& S() {
  static State s;
  return s;
}

bool IsEnded(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// The pointer goes into the vector, so it is good only until a touch is added or removed. FindKey
// and FindPad have the same limit.
Touch* FindTouch(int fingerId) {
  for (auto& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

KeyState* FindKey(int32_t code) {
  for (auto& k : S().keys)
    if (k.code == code) return &k;
  return nullptr;
}

PadState* FindPad(int padId) {
  for (auto& p : S().pads)
    if (p.id == padId) return &p;
  return nullptr;
}

bool IsBlocked(const Blocked& b) {
  const auto& v = S().blocked;
  return std::find(v.begin(), v.end(), b) != v.end();
}

// Moves an event to the next frame and blocks its finger, key or button for the rest of this
// batch. Without the block, a later event of the same source could overtake the one held back.
void HoldBack(const Event& e, const Blocked& b) {
  S().carry.push_back(e);
  if (!IsBlocked(b)) S().blocked.push_back(b);
}

bool IsIgnored(int fingerId) {
  const auto& v = S().ignored;
  return std::find(v.begin(), v.end(), fingerId) != v.end();
}

// Touches that ended this frame are still listed but do not count as down.
bool AnyFingerDown() {
  for (const auto& t : S().touches)
    if (!IsEnded(t.phase)) return true;
  return false;
}

// Makes sure a frame gets to see each Began before the touch goes on. With Began, Moved and Ended
// in one batch, the first frame shows Began; Moved is held back and Ended follows it into carry.
// The next frame applies both and shows Ended, with the whole distance in deltaPosition. The frame
// after that drops the touch.
void ApplyTouch(const Event& e) {
  auto& s = S();
  const Blocked b{Blocked::What::Finger, e.id, 0};
  if (IsBlocked(b)) {
    s.carry.push_back(e);
    return;
  }
  Touch* t = FindTouch(e.id);
  switch (e.kind) {
    case Kind::TouchBegan:
      if (t) {
        // The id's touch ended this frame: the new one begins in the next. Still down: a
        // repeated press is only a move.
        if (IsEnded(t->phase)) {
          HoldBack(e, b);
        } else if (t->phase == TouchPhase::Began) {
          // Passed on as a move, since the finger is already down; the next frame then measures
          // the distance from the position shown in this one.
          HoldBack(Event{Kind::TouchMoved, e.id, 0, e.position, 0}, b);
        } else {
          // Steps add up within a frame: moves from 0 to 3 and then to 5 give a delta of 5.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Moved;
        }
        return;
      }
      // Comes before the push below, so a repeated press cannot list a finger twice.
      if (IsIgnored(e.id)) return;
      // With multi-touch off, a second finger is shut out until it lifts itself, even if the first
      // finger lifts earlier.
      if (!s.multiTouch && AnyFingerDown()) {
        s.ignored.push_back(e.id);
        return;
      }
      s.touches.push_back(Touch{e.id, e.position, Vector2::zero(), TouchPhase::Began});
      return;
    case Kind::TouchMoved:
      if (!t || IsEnded(t->phase)) return;  // an ignored finger, or one already gone
      if (t->phase == TouchPhase::Began) {
        HoldBack(e, b);
        return;
      }
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = TouchPhase::Moved;
      return;
    case Kind::TouchEnded:
    case Kind::TouchCanceled:
      // A finger without a touch may be an ignored one. Its lift clears the mark, so its next
      // press can begin a touch.
      if (!t) {
        auto& ig = s.ignored;
        ig.erase(std::remove(ig.begin(), ig.end(), e.id), ig.end());
        return;
      }
      if (IsEnded(t->phase)) return;
      if (t->phase == TouchPhase::Began) {
        HoldBack(e, b);
        return;
      }
      if (e.kind == Kind::TouchEnded) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Ended;
      } else {
        // Unlike an end, a cancel leaves position and delta as they were.
        t->phase = TouchPhase::Canceled;
      }
      return;
    default:
      return;
  }
}

// Becomes one cancel per live finger, sent through ApplyTouch so that the usual delays hold: a
// touch that began in this batch still shows Began now and Canceled in the next frame. Forgetting
// the ignored fingers lets them begin anew on their next press.
void ApplyCancelAll() {
  auto& s = S();
  s.ignored.clear();
  // Indexed: a held-back cancel never adds to the list being walked.
  for (size_t i = 0; i < s.touches.size(); ++i) {
    const Touch& t = s.touches[i];
    if (!IsEnded(t.phase)) ApplyTouch(Event{Kind::TouchCanceled, t.fingerId, 0, t.position, 0});
  }
}

// Spreads quick taps over frames so that none is lost. Down, up, down in one batch gives a press
// in the first frame, the release in the second and the new press in the third. The first event
// held back blocks the key, and those behind it follow in order.
void ApplyKey(const Event& e) {
  auto& s = S();
  const Blocked b{Blocked::What::Key, 0, e.code};
  if (IsBlocked(b)) {
    s.carry.push_back(e);
    return;
  }
  KeyState* k = FindKey(e.code);
  if (e.kind == Kind::KeyDown) {
    if (k && k->held) return;  // already down (auto-repeat)
    if (k && k->up) {
      HoldBack(e, b);  // pressed again after a release in this same batch
      return;
    }
    if (!k) {
      s.keys.push_back(KeyState{e.code, false, false, false});
      k = &s.keys.back();
    }
    k->held = k->down = true;
    return;
  }
  // A release of a key that is not held changes nothing.
  if (!k || !k->held) return;
  if (k->down) {
    HoldBack(e, b);
    return;
  }
  k->held = false;
  k->up = true;
}

// Only buttons are spread over frames. Adding, removing and axis motion apply at once, so the last
// axis value in a batch is the one the frame sees.
void ApplyPad(const Event& e) {
  auto& s = S();
  switch (e.kind) {
    case Kind::PadAdded:
      if (FindPad(e.id)) return;
      s.pads.push_back(PadState{e.id});
      // The index into pendingNames is valid because a PadAdded event is never carried over: it is
      // applied in the batch whose names are still there.
      s.padList.push_back(GamePad{e.id, std::move(s.pendingNames[static_cast<size_t>(e.code)])});
      return;
    case Kind::PadRemoved:
      for (size_t i = 0; i < s.pads.size(); ++i)
        if (s.pads[i].id == e.id) {
          // Both lists lose the same index, which keeps pads and padList in step.
          s.pads.erase(s.pads.begin() + static_cast<std::ptrdiff_t>(i));
          s.padList.erase(s.padList.begin() + static_cast<std::ptrdiff_t>(i));
          return;
        }
      return;
    case Kind::PadAxisMotion:
      if (PadState* p = FindPad(e.id)) p->axes[static_cast<size_t>(e.code)] = e.value;
      return;
    case Kind::PadButtonDown:
    case Kind::PadButtonUp: {
      const Blocked b{Blocked::What::PadButton, e.id, e.code};
      if (IsBlocked(b)) {
        s.carry.push_back(e);
        return;
      }
      PadState* p = FindPad(e.id);
      // Buttons of a pad that is not connected are dropped, including those carried over from
      // before its removal.
      if (!p) return;
      const auto i = static_cast<size_t>(e.code);
      if (e.kind == Kind::PadButtonDown) {
        if (p->held[i]) return;
        // Released earlier in this batch: the new press waits, so the frame can report the
        // release.
        if (p->up[i]) {
          HoldBack(e, b);
          return;
        }
        p->held[i] = p->down[i] = true;
      } else {
        if (!p->held[i]) return;
        if (p->down[i]) {
          HoldBack(e, b);
          return;
        }
        p->held[i] = false;
        p->up[i] = true;
      }
      return;
    }
    default:
      return;
  }
}

void Push(const Event& e) { S().pending.push_back(e); }

float Clamp(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;  // also not-a-number
  return v > hi ? hi : v;
}

// Stretches what lies beyond the dead zone back to 0..1, so the value rises from 0 without a jump.
// With a zone of 0.15, a raw 0.575 gives 0.425 / 0.85 = 0.5.
float TriggerValue(float raw, float zone) {
  if (raw <= zone) return 0;
  return std::min(1.0f, (raw - zone) / (1 - zone));
}

// The zone is a circle around the centre, and scaling the whole vector keeps its direction. Length
// is capped at 1: a raw (1, 1) becomes about (0.707, 0.707). A centred stick returns early, even
// with a zone of 0, so the division by m never meets zero.
Vector2 StickValue(Vector2 raw, float zone) {
  const float m = raw.magnitude();
  if (m <= zone) return Vector2::zero();
  const float scaled = (std::min(m, 1.0f) - zone) / (1 - zone);
  return raw * (scaled / m);
}

Vector2 PadStickOf(const PadState& p, PadStick stick) {
  const auto x = static_cast<size_t>(stick == PadStick::Left ? PadAxis::LeftX : PadAxis::RightX);
  const auto y = static_cast<size_t>(stick == PadStick::Left ? PadAxis::LeftY : PadAxis::RightY);
  return StickValue({p.axes[x], p.axes[y]}, S().deadZone);
}

// A single stick axis is taken from the whole stick, so it agrees with GetPadStick. With the
// default zone, x = 0.1 and y = 0.8 give an x of about 0.096, although 0.1 alone would lie inside
// the zone.
float PadAxisOf(const PadState& p, PadAxis axis) {
  switch (axis) {
    case PadAxis::LeftX:
      return PadStickOf(p, PadStick::Left).x;
    case PadAxis::LeftY:
      return PadStickOf(p, PadStick::Left).y;
    case PadAxis::RightX:
      return PadStickOf(p, PadStick::Right).x;
    case PadAxis::RightY:
      return PadStickOf(p, PadStick::Right).y;
    default:
      return TriggerValue(p.axes[static_cast<size_t>(axis)], S().deadZone);
  }
}

bool ValidButton(PadButton b) { return static_cast<int>(b) >= 0 && static_cast<int>(b) < kPadButtonCount; }
bool ValidAxis(PadAxis a) { return static_cast<int>(a) >= 0 && static_cast<int>(a) < kPadAxisCount; }

// Shared by the three button queries; flag picks the held, down or up array of a pad. With kAnyPad
// one matching pad is enough. An invalid button or an unknown pad gives false.
template <class Flag>
bool AnyPadFlag(int padId, PadButton button, Flag flag) {
  if (!ValidButton(button)) return false;
  const auto i = static_cast<size_t>(button);
  for (const auto& p : S().pads)
    if ((padId == Input::kAnyPad || p.id == padId) && flag(p)[i]) return true;
  return false;
}

}  // namespace

// ---- touches

std::span<const Touch> Input::touches() { return S().touches; }

// The reference points into the touch list, which InputBeginFrame rearranges, so it should not be
// kept across frames.
const Touch& Input::GetTouch(int index) {
  GLIMRA_ASSERT(index >= 0 && index < touchCount(), "touch index out of range");
  return S().touches[static_cast<size_t>(index)];
}

bool Input::multiTouchEnabled() { return S().multiTouch; }

// Switching off keeps the first live touch in the list and queues a cancel for the others, which
// shows from the next InputBeginFrame on. Switching on does not revive ignored fingers; they must
// lift first.
void Input::SetMultiTouchEnabled(bool enabled) {
  auto& s = S();
  if (s.multiTouch == enabled) return;
  s.multiTouch = enabled;
  if (enabled) return;
  bool first = true;
  for (const auto& t : s.touches) {
    if (IsEnded(t.phase)) continue;
    if (first) {
      first = false;
      continue;
    }
    Push(Event{Kind::TouchCanceled, t.fingerId, 0, t.position, 0});
  }
}

// ---- keys

bool Input::GetKey(KeyCode key) {
  const KeyState* k = FindKey(static_cast<int32_t>(key));
  return k && k->held;
}

bool Input::GetKeyDown(KeyCode key) {
  const KeyState* k = FindKey(static_cast<int32_t>(key));
  return k && k->down;
}

bool Input::GetKeyUp(KeyCode key) {
  const KeyState* k = FindKey(static_cast<int32_t>(key));
  return k && k->up;
}

// ---- pads

std::span<const GamePad> Input::pads() { return S().padList; }

bool Input::IsPadConnected(int padId) { return FindPad(padId) != nullptr; }

// The lambdas name a reference as their return type so that AnyPadFlag reads the pad's own array
// and not a copy.
bool Input::GetPadButton(int padId, PadButton button) {
  return AnyPadFlag(
      padId, button, [](const PadState& p) -> const auto& { return p.held; });
}

bool Input::GetPadButtonDown(int padId, PadButton button) {
  return AnyPadFlag(
      padId, button, [](const PadState& p) -> const auto& { return p.down; });
}

bool Input::GetPadButtonUp(int padId, PadButton button) {
  return AnyPadFlag(
      padId, button, [](const PadState& p) -> const auto& { return p.up; });
}

// With several pads the strongest deflection wins and keeps its sign: -0.8 and 0.5 give -0.8. No
// matching pad gives 0.
float Input::GetPadAxis(int padId, PadAxis axis) {
  if (!ValidAxis(axis)) return 0;
  float best = 0;
  for (const auto& p : S().pads) {
    if (padId != kAnyPad && p.id != padId) continue;
    const float v = PadAxisOf(p, axis);
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

// Takes the longest vector whole, so x and y always come from the same pad.
Vector2 Input::GetPadStick(int padId, PadStick stick) {
  Vector2 best;
  for (const auto& p : S().pads) {
    if (padId != kAnyPad && p.id != padId) continue;
    const Vector2 v = PadStickOf(p, stick);
    if (v.sqrMagnitude() > best.sqrMagnitude()) best = v;
  }
  return best;
}

float Input::padDeadZone() { return S().deadZone; }

// Not-a-number becomes 0 through Clamp.
void Input::SetPadDeadZone(float zone) { S().deadZone = Clamp(zone, 0, kMaxDeadZone); }

// ---- injection

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
  Kind kind;
  switch (phase) {
    case TouchPhase::Began:
      kind = Kind::TouchBegan;
      break;
    case TouchPhase::Moved:
      kind = Kind::TouchMoved;
      break;
    case TouchPhase::Ended:
      kind = Kind::TouchEnded;
      break;
    case TouchPhase::Canceled:
      kind = Kind::TouchCanceled;
      break;
    // Stationary is not an event: InputBeginFrame sets it itself for touches that nothing moved.
    default:
      return;
  }
  Push(Event{kind, fingerId, 0, position, 0});
}

void Input::InjectMouseButton(bool down, Vector2 position) {
  auto& s = S();
  // Drops a second press while the button is down and a release without a press.
  if (down == (s.mouseFinger >= 0)) return;
  if (down) {
    s.mouseFinger = AcquireFingerId();
    InjectTouch(s.mouseFinger, TouchPhase::Began, position);
  } else {
    InjectTouch(s.mouseFinger, TouchPhase::Ended, position);
    // The id may be handed out again before the queued end is applied. That works because
    // ApplyTouch holds back a new Began while the old touch of the same id is still listed as
    // ended.
    ReleaseFingerId(s.mouseFinger);
    s.mouseFinger = -1;
  }
}

void Input::InjectMouseMove(Vector2 position) {
  if (S().mouseFinger >= 0) InjectTouch(S().mouseFinger, TouchPhase::Moved, position);
}

void Input::InjectCancelTouches() {
  auto& s = S();
  if (s.mouseFinger >= 0) ReleaseFingerId(s.mouseFinger);
  // With no mouse finger left, the button's later release and moves are ignored until a new press.
  s.mouseFinger = -1;
  Push(Event{Kind::CancelAll, 0, 0, {}, 0});
}

void Input::InjectKey(KeyCode key, bool down) {
  Push(Event{down ? Kind::KeyDown : Kind::KeyUp, 0, static_cast<int>(key), {}, 0});
}

void Input::InjectText(std::string_view utf8) { S().pendingText.append(utf8); }

void Input::InjectScroll(float notches) { S().pendingScroll += notches; }

float Input::mouseScrollDelta() { return S().frameScroll; }

const std::string& Input::inputString() { return S().frameText; }

void Input::InjectPadAdded(int padId, std::string name) {
  auto& s = S();
  s.pendingNames.push_back(std::move(name));
  Push(Event{Kind::PadAdded, padId, static_cast<int>(s.pendingNames.size() - 1), {}, 0});
}

void Input::InjectPadRemoved(int padId) { Push(Event{Kind::PadRemoved, padId, 0, {}, 0}); }

void Input::InjectPadButton(int padId, PadButton button, bool down) {
  if (!ValidButton(button)) return;
  Push(Event{down ? Kind::PadButtonDown : Kind::PadButtonUp, padId, static_cast<int>(button), {}, 0});
}

void Input::InjectPadAxis(int padId, PadAxis axis, float value) {
  if (!ValidAxis(axis)) return;
  const bool trigger = axis == PadAxis::TriggerLeft || axis == PadAxis::TriggerRight;
  // Triggers run from 0 to 1, sticks from -1 to 1. Not-a-number becomes the lower bound.
  Push(Event{Kind::PadAxisMotion, padId, static_cast<int>(axis), {}, Clamp(value, trigger ? 0.0f : -1.0f, 1)});
}

// Hands out the lowest free id and grows the list only when all are taken, so ids stay small. Each
// must be given back through ReleaseFingerId.
int Input::AcquireFingerId() {
  auto& used = S().fingerInUse;
  for (size_t i = 0; i < used.size(); ++i)
    if (!used[i]) {
      used[i] = true;
      return static_cast<int>(i);
    }
  used.push_back(true);
  return static_cast<int>(used.size() - 1);
}

void Input::ReleaseFingerId(int fingerId) {
  auto& used = S().fingerInUse;
  if (fingerId >= 0 && static_cast<size_t>(fingerId) < used.size()) used[static_cast<size_t>(fingerId)] = false;
}

// ---- the frame

namespace detail {

// Runs once per frame, in three steps: drop what the last frame finished and clear its one-frame
// flags, apply the queued events, then make the held-back events the start of the next batch.
// Clearing must come first, because the Apply functions read those flags to decide what has to
// wait.
void InputBeginFrame() {
  auto& s = S();
  auto& ts = s.touches;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [](const Touch& t) { return IsEnded(t.phase); }), ts.end());
  for (auto& t : ts) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero();
  }
  auto& ks = s.keys;
  // Released keys stayed listed for one frame so that GetKeyUp could see them; now they go.
  ks.erase(std::remove_if(ks.begin(), ks.end(), [](const KeyState& k) { return !k.held; }), ks.end());
  for (auto& k : ks) k.down = k.up = false;
  for (auto& p : s.pads) {
    p.down.fill(false);
    p.up.fill(false);
  }

  // A block lasts for one batch. The events it held back now lead pending and get their turn
  // before newer ones.
  s.blocked.clear();
  s.carry.clear();
  for (const Event& e : s.pending) {
    switch (e.kind) {
      case Kind::TouchBegan:
      case Kind::TouchMoved:
      case Kind::TouchEnded:
      case Kind::TouchCanceled:
        ApplyTouch(e);
        break;
      case Kind::CancelAll:
        ApplyCancelAll();
        break;
      case Kind::KeyDown:
      case Kind::KeyUp:
        ApplyKey(e);
        break;
      default:
        ApplyPad(e);
        break;
    }
  }
  // Injections from here on are appended behind the carried events. Swapping also keeps the
  // reserved memory of both lists in use.
  s.pending.swap(s.carry);
  s.carry.clear();
  s.pendingNames.clear();
  // Typed text and scroll are visible for exactly one frame, then replaced by what came in since.
  s.frameText.swap(s.pendingText);
  s.pendingText.clear();
  s.frameScroll = s.pendingScroll;
  s.pendingScroll = 0;
}

// Returns to the starting state, settings included. Finger ids are forgotten too, so ids acquired
// before the reset may be handed out again.
void InputReset() {
  auto& s = S();
  s.pending.clear();
  s.carry.clear();
  s.pendingNames.clear();
  s.pendingText.clear();
  s.frameText.clear();
  s.blocked.clear();
  s.touches.clear();
  s.ignored.clear();
  s.keys.clear();
  s.pads.clear();
  s.padList.clear();
  s.fingerInUse.clear();
  s.mouseFinger = -1;
  s.pendingScroll = s.frameScroll = 0;
  s.multiTouch = true;
  s.deadZone = kDefaultDeadZone;
}

}  // namespace detail

// ---- names

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // SDL needs a terminated string, which a string_view does not promise.
  const std::string text(name);
  if (text.size() == 1) {
    // One character names the key of that character (letters in lower case).
    const SDL_Keycode k = SDL_GetKeyFromName(text.c_str());
    if (k == SDLK_UNKNOWN) return std::nullopt;
    return static_cast<KeyCode>(k);
  }
  // Other names by their key's place, on SDL's default layout: the same with or without a
  // keyboard, so a headless run reads a script as the window does.
  const SDL_Scancode sc = SDL_GetScancodeFromName(text.c_str());
  // SDL gives the keys named here character codes, such as 13 for Return. SDL_SCANCODE_TO_KEYCODE
  // would set a marker bit instead, which is right for keys without a character, such as arrows
  // and F1.
  switch (sc) {
    case SDL_SCANCODE_UNKNOWN:
      return std::nullopt;
    case SDL_SCANCODE_RETURN:
      return static_cast<KeyCode>(SDLK_RETURN);
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
      return static_cast<KeyCode>(SDLK_TAB);
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    default:
      return static_cast<KeyCode>(SDL_SCANCODE_TO_KEYCODE(sc));
  }
}

std::string KeyCodeName(KeyCode key) { return SDL_GetKeyName(static_cast<SDL_Keycode>(key)); }

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  std::string text(name);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(text.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  // The cast relies on PadButton having the same numbers as SDL's buttons; PadAxisFromName does
  // the same for axes.
  return static_cast<PadButton>(b);
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
  std::string text(name);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(text.c_str());
  if (a == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
  return static_cast<PadAxis>(a);
}

namespace {
// The frame loop's input stages, there as soon as input is linked in.
[[maybe_unused]] const bool kFrameStagesFilled = [] {
  // Runs during static initialisation, so no explicit set-up call is needed.
  FrameStages::Edit([](FrameStages& stages) {
    stages.inputBeginFrame = detail::InputBeginFrame;
    stages.inputReset = detail::InputReset;
  });
  return true;
}();
}  // namespace

}  // namespace engine
