#pragma once
// The race's action set over the keyboard and game pads (engine/input), with the default
// bindings, rebinding by listening, the stored bindings under "InputBindings" and the
// virtual pad of on-screen buttons (HudInputDevice). One set per process, made on first use.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "engine/input/InputCodes.h"

// One control an action listens to: a key, a pad button, or one direction of a pad axis.
struct InputBinding {
  enum class Kind { Key, PadButton, PadAxis };
  Kind kind = Kind::Key;
  int code = 0;       // KeyCode, PadButton or PadAxis value
  int direction = 1;  // axes: +1 or -1
  static InputBinding Key(engine::KeyCode k) { return {Kind::Key, static_cast<int>(k), 1}; }
  static InputBinding Button(engine::PadButton b) { return {Kind::PadButton, static_cast<int>(b), 1}; }
  static InputBinding Axis(engine::PadAxis a, int dir) {
    return {Kind::PadAxis, static_cast<int>(a), dir < 0 ? -1 : 1};
  }
  bool operator==(const InputBinding&) const = default;
  std::string Name() const;        // "X", "Escape", "a", "leftx -"
  std::string DeviceName() const;  // "Keyboard" or "Controller"
};

class PlayerAction {
 public:
  explicit PlayerAction(std::string n) : name(std::move(n)) {}
  std::string name;
  std::vector<InputBinding> bindings;
  float Value() const;  // 0..1, the strongest binding
  bool IsPressed() const;
};

// A controller whose controls on-screen buttons press. Its controls read as pad buttons of
// any pad while its manager exists.
class HudInputDevice {
 public:
  static constexpr std::string_view kName = "HUD Controller";
  static constexpr std::string_view kMeta = "HUD Device";
  struct Control {
    engine::PadButton button;
    std::string_view label;
  };
  static constexpr std::array<Control, 7> kControls{{
      {engine::PadButton::DPadLeft, "Left Lean"},
      {engine::PadButton::DPadRight, "Right Lean"},
      {engine::PadButton::A, "Throttle"},
      {engine::PadButton::X, "Brake"},
      {engine::PadButton::B, "Scrub"},
      {engine::PadButton::Y, "Restart"},
      {engine::PadButton::Start, "Menu"},
  }};

  bool throttle = false, brake = false, leanLeft = false, leanRight = false, scrub = false, restart = false,
       pause = false;

  // Every control takes its flag; the state then holds until the next update.
  void Update();
  void ClearInputState();
  bool IsConnected() const { return true; }
  void Vibrate(float, float) {}
  bool GetButton(engine::PadButton b) const;

 private:
  std::array<bool, 7> committed_{};
};

class HudInputDeviceManager {
 public:
  HudInputDeviceManager();
  ~HudInputDeviceManager();
  HudInputDeviceManager(const HudInputDeviceManager&) = delete;
  HudInputDeviceManager& operator=(const HudInputDeviceManager&) = delete;
  static HudInputDeviceManager* instance;
  HudInputDevice device;
  void Update() { device.Update(); }
  void Destroy();
  static bool CheckPlatformSupport() { return true; }
  // Makes the one manager (kept until Disable) and answers true.
  static bool Enable();
  static void Disable();
};

class PlayerInput {
 public:
  static constexpr std::string_view saveKey = "InputBindings";
  // Listening keeps an action at four; the defaults give Lean Left five. A stored text is
  // read up to a bound of its own.
  static constexpr int kMaxBindingsPerAction = 4;
  static constexpr int kMaxStoredBindings = 16;

  bool isDisabled = false;
  PlayerAction throttle{"Throttle"}, brake{"Brake"}, leanLeft{"Lean Left"}, leanRight{"Lean Right"}, leanUp{"Lean Up"},
      leanDown{"Lean Down"}, scrub{"Scrub"}, restart{"Restart"}, pause{"Pause"}, rocket{"Rocket"}, whip{"Whip"},
      nitro{"Nitro"};

  // Lean Left (negative) to Lean Right; the pair adds Lean Down to Lean Up as y.
  float lean() const;
  engine::Vector2 lean2D() const;
  // Pressed and not disabled.
  bool Pressed(const PlayerAction& a) const { return !isDisabled && a.IsPressed(); }
  // A control that drives the sled is pressed (throttle, brake, a lean, whip or nitro), as a
  // race button's touch would be; pause and restart are not.
  bool AnyRaceControlPressed() const;

  std::array<PlayerAction*, 12> Actions();
  std::array<const PlayerAction*, 12> Actions() const;
  PlayerAction* Find(std::string_view actionName);

  // The one set: made with the default bindings and the stored ones on first call.
  static PlayerInput& CreateWithDefaultBindings();
  static PlayerInput* existing();
  void SetDefaultBindings();
  // The bindings as "InputBindings" (a JSON text); Load keeps the defaults without it, and
  // keeps them (an error logged) for a text it cannot read.
  void SaveBindings() const;
  void LoadBindings();
  std::string SaveToText() const;
  bool LoadFromText(std::string_view text);
  // Deletes the stored bindings and forgets the set.
  static void Clearbindings();

  // Rebinding. While listening, the first key or pad control that goes down is offered to
  // the action: Escape ends the listening and is refused; a binding another action (or this
  // one) holds is taken from it; an action at its limit drops its oldest binding.
  void ListenForBinding(PlayerAction& action);
  bool isListening() const { return listening_ != nullptr; }
  void StopListening() { listening_ = nullptr; }
  // Polls this frame's key and pad edges for the action being listened for.
  void UpdateListening();
  // False when refused (or nothing is being listened for).
  bool OfferBinding(const InputBinding& binding);

  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  // Nitro was burnt in the current race (set by the sled physics while nitro burns).
  static bool didUseNitro;

 private:
  PlayerAction* listening_ = nullptr;
};
