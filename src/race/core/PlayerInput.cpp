/*
 * Turns keyboard, game pad and on-screen pad state into race actions that can be rebound and
 * stored. One shared PlayerInput is created on demand with default bindings, over which the saved
 * ones are laid. Actions keep no state of their own: their value is computed from the bindings
 * whenever it is asked for. The on-screen pad takes part as a source of pad buttons, found through
 * HudInputDeviceManager::instance. Rebinding begins with ListenForBinding, after which
 * UpdateListening has to be called until a press ends it.
 */
#include "race/core/PlayerInput.h"

#include <SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/input/Input.h"

using engine::Input;
using engine::KeyCode;
using engine::PadAxis;
using engine::PadButton;

namespace {

// An analogue control counts as pressed past this.
constexpr float kPressPoint = 0.5f;

// Owns the shared set; null until CreateWithDefaultBindings runs and again after Clearbindings.
std::unique_ptr<PlayerInput>& TheSet() {
  static std::unique_ptr<PlayerInput> set;
  return set;
}

// Real pads are asked first, then the on-screen pad if there is one, so a touch control works
// through the same button bindings as a game pad.
bool PadButtonHeld(PadButton b) {
  if (Input::GetPadButton(Input::kAnyPad, b)) return true;
  auto* hud = HudInputDeviceManager::instance;
  return hud && hud->device.GetButton(b);
}

// Gives one half of an axis as a value from zero up. With the axis at -0.8, direction -1 yields
// 0.8 and direction 1 yields 0, so one stick can serve two opposite actions.
float AxisValue(PadAxis axis, int direction) {
  return std::max(0.0f, Input::GetPadAxis(Input::kAnyPad, axis) * static_cast<float>(direction));
}

std::string PadButtonName(int code) {
  const char* s = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
  return s ? s : "button" + std::to_string(code);
}

std::string PadAxisName(int code) {
  const char* s = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(code));
  return s ? s : "axis" + std::to_string(code);
}

// The shape written here is what BindingFromJson reads back; change both together or saved
// bindings are lost.
nlohmann::ordered_json BindingToJson(const InputBinding& b) {
  switch (b.kind) {
    case InputBinding::Kind::Key:
      return {{"key", engine::KeyCodeName(static_cast<KeyCode>(b.code))}};
    case InputBinding::Kind::PadButton:
      return {{"button", PadButtonName(b.code)}};
    case InputBinding::Kind::PadAxis:
      return {{"axis", PadAxisName(b.code)}, {"direction", b.direction}};
  }
  return {};
}

// Gives nothing for an entry it cannot use, and the caller skips it. The first of key, button and
// axis that holds a string decides the kind: an unknown key name is not retried as a button.
std::optional<InputBinding> BindingFromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  auto text = [&](const char* k) -> std::optional<std::string> {
    auto it = j.find(k);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  if (auto k = text("key")) {
    auto code = engine::KeyCodeFromName(*k);
    if (code && *code != KeyCode::None) return InputBinding::Key(*code);
  } else if (auto b = text("button")) {
    if (auto code = engine::PadButtonFromName(*b)) return InputBinding::Button(*code);
  } else if (auto a = text("axis")) {
    auto d = j.find("direction");
    if (d == j.end() || !d->is_number_integer()) return std::nullopt;
    const int dir = d->get<int>();
    // Only the sign is stored, as AxisValue multiplies by it; another number would scale the axis.
    if (dir != 1 && dir != -1) return std::nullopt;
    if (auto code = engine::PadAxisFromName(*a)) return InputBinding::Axis(*code, dir);
  }
  return std::nullopt;
}

}  // namespace

bool PlayerInput::didUseNitro = false;
HudInputDeviceManager* HudInputDeviceManager::instance = nullptr;

// ---- bindings and actions

std::string InputBinding::Name() const {
  switch (kind) {
    case Kind::Key:
      return engine::KeyCodeName(static_cast<KeyCode>(code));
    case Kind::PadButton:
      return PadButtonName(code);
    case Kind::PadAxis:
      return PadAxisName(code) + (direction < 0 ? " -" : " +");
  }
  return {};
}

std::string InputBinding::DeviceName() const { return kind == Kind::Key ? "Keyboard" : "Controller"; }

// The strongest binding wins and values are not added: a stick at 0.4 with a held key gives 1, and
// the stick alone gives 0.4. No bindings give 0.
float PlayerAction::Value() const {
  float v = 0.0f;
  for (const InputBinding& b : bindings) {
    switch (b.kind) {
      case InputBinding::Kind::Key:
        if (Input::GetKey(static_cast<KeyCode>(b.code))) v = 1.0f;
        break;
      case InputBinding::Kind::PadButton:
        if (PadButtonHeld(static_cast<PadButton>(b.code))) v = 1.0f;
        break;
      case InputBinding::Kind::PadAxis:
        v = std::max(v, AxisValue(static_cast<PadAxis>(b.code), b.direction));
        break;
    }
  }
  return v;
}

// Strictly above the press point, so an axis resting at exactly 0.5 is not pressed.
bool PlayerAction::IsPressed() const { return Value() > kPressPoint; }

// ---- the virtual pad

bool HudInputDevice::GetButton(PadButton b) const {
  // The index found in kControls is used on committed_, so the two must list the controls in the
  // same order.
  for (size_t i = 0; i < kControls.size(); ++i)
    if (kControls[i].button == b) return committed_[i];
  return false;
}

// Publishes the flags set since the last call; until then GetButton answers with the earlier
// state. The order must match kControls.
void HudInputDevice::Update() { committed_ = {leanLeft, leanRight, throttle, brake, scrub, restart, pause}; }

// Clears the committed copy as well as the flags, so a held button is released at once without
// waiting for Update.
void HudInputDevice::ClearInputState() {
  committed_ = {};
  throttle = brake = leanLeft = leanRight = scrub = restart = pause = false;
}

HudInputDeviceManager::HudInputDeviceManager() {
  instance = this;
  Update();
}

HudInputDeviceManager::~HudInputDeviceManager() { Destroy(); }

// Checks for itself first, so destroying an older manager does not unhook a newer one that has
// taken its place.
void HudInputDeviceManager::Destroy() {
  if (instance == this) instance = nullptr;
}

namespace {
std::unique_ptr<HudInputDeviceManager>& TheManager() {
  static std::unique_ptr<HudInputDeviceManager> m;
  return m;
}
}  // namespace

// Enabling twice keeps the existing manager and its state.
bool HudInputDeviceManager::Enable() {
  if (!TheManager()) TheManager() = std::make_unique<HudInputDeviceManager>();
  return true;
}

// Destroying the manager also clears instance through its destructor, so PadButtonHeld goes back
// to real pads alone.
void HudInputDeviceManager::Disable() { TheManager().reset(); }

// ---- the action set

float PlayerInput::lean() const {
  if (isDisabled) return 0.0f;
  // Opposite leans cancel: both keys held give 0, and right at 1 with left at 0.25 gives 0.75.
  return leanRight.Value() - leanLeft.Value();
}

engine::Vector2 PlayerInput::lean2D() const {
  if (isDisabled) return {0, 0};
  engine::Vector2 v{leanRight.Value() - leanLeft.Value(), leanUp.Value() - leanDown.Value()};
  // A stick pushed diagonally stays within the unit circle.
  const float m = v.magnitude();
  // Right and up both at 1 have length about 1.41 and come out as about 0.71 each; shorter vectors
  // keep their length, so a half-pushed stick stays half.
  return m > 1.0f ? v * (1.0f / m) : v;
}

std::array<PlayerAction*, 12> PlayerInput::Actions() {
  return {&throttle, &brake,   &leanLeft, &leanRight, &leanUp, &leanDown,
          &scrub,    &restart, &pause,    &rocket,    &whip,   &nitro};
}

std::array<const PlayerAction*, 12> PlayerInput::Actions() const {
  return {&throttle, &brake,   &leanLeft, &leanRight, &leanUp, &leanDown,
          &scrub,    &restart, &pause,    &rocket,    &whip,   &nitro};
}

// Scrub, restart, pause and rocket are left out, so pressing one of those does not count as a race
// control and does not end the wait after a pause.
bool PlayerInput::AnyRaceControlPressed() const {
  for (const PlayerAction* a : {&throttle, &brake, &leanLeft, &leanRight, &leanUp, &leanDown, &whip, &nitro})
    if (Pressed(*a)) return true;
  return false;
}

// An exact match on the name; null for an unknown one, which lets LoadFromText skip actions it
// does not know.
PlayerAction* PlayerInput::Find(std::string_view actionName) {
  for (PlayerAction* a : Actions())
    if (a->name == actionName) return a;
  return nullptr;
}

void PlayerInput::SetDefaultBindings() {
  using B = InputBinding;
  using K = KeyCode;
  using P = PadButton;
  using A = PadAxis;
  throttle.bindings = {B::Key(K::X), B::Key(K::UpArrow), B::Button(P::A)};
  brake.bindings = {B::Key(K::C), B::Key(K::DownArrow), B::Button(P::X), B::Button(P::Back)};
  leanLeft.bindings = {B::Key(K::A), B::Key(K::Keypad4), B::Key(K::LeftArrow), B::Axis(A::LeftX, -1),
                       B::Button(P::DPadLeft)};
  leanRight.bindings = {B::Key(K::D), B::Key(K::Keypad6), B::Key(K::RightArrow), B::Axis(A::LeftX, 1),
                        B::Button(P::DPadRight)};
  leanUp.bindings = {B::Key(K::W), B::Key(K::Keypad8), B::Axis(A::LeftY, 1), B::Button(P::DPadUp)};
  leanDown.bindings = {B::Key(K::S), B::Key(K::Keypad2), B::Axis(A::LeftY, -1), B::Button(P::DPadDown)};
  // The pad's command (Guide) and menu (Start) buttons.
  restart.bindings = {B::Key(K::R), B::Key(K::Delete), B::Button(P::Y)};
  // Escape (and the pad's B) is the back key, which reaches the race through its mode's back
  // action: bound here too, one press would pause and resume at once.
  pause.bindings = {B::Key(K::Backspace), B::Button(P::Guide), B::Button(P::Start)};
  rocket.bindings = {B::Key(K::E)};
  whip.bindings = {B::Key(K::Space)};
  nitro.bindings = {B::Key(K::N)};
  // Scrub has no default; it gets a binding only from saved text or from listening.
  scrub.bindings = {};
}

// The defaults go in before the saved bindings, so an action the saved text does not mention keeps
// its default. Later calls return the same set and reload nothing.
PlayerInput& PlayerInput::CreateWithDefaultBindings() {
  auto& set = TheSet();
  if (set) return *set;
  set = std::make_unique<PlayerInput>();
  set->SetDefaultBindings();
  set->LoadBindings();
  return *set;
}

// Does not create the set, so callers must handle null.
PlayerInput* PlayerInput::existing() { return TheSet().get(); }

// Destroys the shared set along with the saved text. References and pointers taken from it earlier
// are dead; the next CreateWithDefaultBindings starts from the defaults.
void PlayerInput::Clearbindings() {
  engine::Preferences::DeleteKey(saveKey);
  TheSet().reset();
}

std::string PlayerInput::SaveToText() const {
  nlohmann::ordered_json actions = nlohmann::ordered_json::array();
  for (const PlayerAction* a : Actions()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InputBinding& b : a->bindings) list.push_back(BindingToJson(b));
    actions.push_back({{"name", a->name}, {"bindings", std::move(list)}});
  }
  return nlohmann::ordered_json{{"actions", std::move(actions)}}.dump();
}

// Returns false only when the text has no list of actions, and then changes nothing. Single bad
// entries are skipped and the result is still true. An action listed with an empty array ends up
// unbound, and if an action is listed twice the later entry stands.
bool PlayerInput::LoadFromText(std::string_view text) {
  // Parsing is told not to throw; bad text gives a discarded value, which is not an object and so
  // falls into the error branch below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  auto it = j.is_object() ? j.find("actions") : j.end();
  if (it == j.end() || !it->is_array()) {
    engine::Log::Error("Input bindings could not be read; the defaults stand");
    return false;
  }
  // Read the whole text before changing anything, so a bad entry cannot leave half a set.
  std::vector<std::pair<PlayerAction*, std::vector<InputBinding>>> read;
  for (const auto& entry : *it) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
    PlayerAction* a = Find(entry["name"].get<std::string>());
    auto list = entry.find("bindings");
    if (!a || list == entry.end() || !list->is_array()) continue;
    std::vector<InputBinding> bindings;
    for (const auto& jb : *list) {
      auto b = BindingFromJson(jb);
      // Sets saved while Escape was the pause's keep it for the back key.
      if (!b || *b == InputBinding::Key(KeyCode::Escape) ||
          std::find(bindings.begin(), bindings.end(), *b) != bindings.end())
        continue;
      // Bindings past the limit are dropped, so the earliest in the text are kept.
      if (static_cast<int>(bindings.size()) < kMaxStoredBindings) bindings.push_back(*b);
    }
    read.emplace_back(a, std::move(bindings));
  }
  for (auto& [a, bindings] : read) a->bindings = std::move(bindings);
  return true;
}

void PlayerInput::SaveBindings() const { engine::Preferences::SetString(saveKey, SaveToText()); }

void PlayerInput::LoadBindings() {
  // With nothing saved this returns quietly, sparing a first start the error that empty text would
  // log.
  if (!engine::Preferences::HasKey(saveKey)) return;
  LoadFromText(engine::Preferences::GetString(saveKey));
}

// ---- listening

void PlayerInput::ListenForBinding(PlayerAction& action) { listening_ = &action; }

// Ends the listening whether the binding is taken or refused. False means that nothing was
// listening or that Escape was offered, and in both cases the bindings are unchanged.
bool PlayerInput::OfferBinding(const InputBinding& binding) {
  if (!listening_) return false;
  if (binding == InputBinding::Key(KeyCode::Escape)) {
    listening_ = nullptr;
    engine::Log::Info("Binding rejected... Escape is reserved for the pause");
    return false;
  }
  PlayerAction& target = *listening_;
  listening_ = nullptr;
  // Taken from every action, the target included, so one control never drives two actions after a
  // rebind, and offering a binding the target already has moves it to the end.
  for (PlayerAction* a : Actions()) std::erase(a->bindings, binding);
  // Makes room for one more by dropping from the front, where the oldest bindings are.
  while (static_cast<int>(target.bindings.size()) >= kMaxBindingsPerAction)
    target.bindings.erase(target.bindings.begin());
  target.bindings.push_back(binding);
  engine::Log::Info("Binding added... " + binding.DeviceName() + ": " + binding.Name());
  return true;
}

// Takes at most one control per call, since each find returns at once; when several go down
// together the order of the checks decides.
void PlayerInput::UpdateListening() {
  if (!listening_) return;
  // Keys (Escape first, so it ends the listening), then pad buttons and axes.
  if (Input::GetKeyDown(KeyCode::Escape)) {
    OfferBinding(InputBinding::Key(KeyCode::Escape));
    return;
  }
  // Keys that stand for a character have that character's code, below 0x80.
  for (int key = 1; key < 0x80; ++key)
    if (Input::GetKeyDown(static_cast<KeyCode>(key))) {
      OfferBinding(InputBinding::Key(static_cast<KeyCode>(key)));
      return;
    }
  // Other keys have codes made from their scancode with a high bit set, far beyond the loop above:
  // Caps Lock is scancode 0x39 and key code 0x40000039. Starting there passes over the letters and
  // digits already covered.
  for (int sc = SDL_SCANCODE_CAPSLOCK; sc < SDL_NUM_SCANCODES; ++sc) {
    const auto key = static_cast<KeyCode>(SDL_SCANCODE_TO_KEYCODE(sc));
    if (Input::GetKeyDown(key)) {
      OfferBinding(InputBinding::Key(key));
      return;
    }
  }
  for (int b = 0; b < engine::kPadButtonCount; ++b)
    if (Input::GetPadButtonDown(Input::kAnyPad, static_cast<PadButton>(b))) {
      OfferBinding(InputBinding::Button(static_cast<PadButton>(b)));
      return;
    }
  // An axis has no press event, so its current level is used: -0.7 is offered as direction -1,
  // while 0.3 is taken for a stick near rest and ignored.
  for (int a = 0; a < engine::kPadAxisCount; ++a) {
    const float v = Input::GetPadAxis(Input::kAnyPad, static_cast<PadAxis>(a));
    if (std::abs(v) > kPressPoint) {
      OfferBinding(InputBinding::Axis(static_cast<PadAxis>(a), v < 0 ? -1 : 1));
      return;
    }
  }
}

bool PlayerInput::multiTouchEnabled() { return Input::multiTouchEnabled(); }

void PlayerInput::SetMultiTouchEnabled(bool enabled) {
  // Only a real change is passed on to the input layer.
  if (enabled != Input::multiTouchEnabled()) Input::SetMultiTouchEnabled(enabled);
}
