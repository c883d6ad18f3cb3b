#pragma once
// The developer menu harness's side of the menus and popups: opening a screen by its type name,
// the stacks as names, the menu canvas's safe-area margins, and `DevMenu`, the harness's menu.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuShell.h"
#include "ui/widgets/WidgetArt.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The developer menu: a button per standard popup and a race started as a player starts one.
class DevMenu : public Menu<DevMenu> {
 public:
  static constexpr const char* kAlert = "Alert";
  static constexpr const char* kQuestion = "Question";
  static constexpr const char* kError = "Error";
  static constexpr const char* kSpinner = "Spinner";
  static constexpr const char* kRace = "Race";
  // The request code the "Error" button's failure carries.
  static constexpr int kErrorCode = 12;
  // How long the "Spinner" button's spinner stays.
  static constexpr float kSpinnerSeconds = 2.0f;
  // The level the "Race" button races.
  static constexpr const char* kRaceLevel = "forest_first_tracks";

  std::string localizedTitle() const override { return "Developer menu"; }
  void OnClickAction(const std::string& action);

 protected:
  void Update() override;

 private:
  // The spinner's wait: it settles this long after the press, on the unscaled clock.
  std::optional<Tessolt::Deferred<>> spinnerWait_;
  double spinnerUntil_ = 0;
};

namespace engine {
class InputField;
}

namespace DevMenuScreens {

// A developer menu's root: the one menu shell, named `name`.
template <class M>
M* MenuRoot(engine::Handle<engine::GameObject>& root, const char* name) {
  MenuShell<M> shell({.name = name});
  root = shell.go;
  return shell.menu;
}

// A bold white label filling its parent, not taking touches: the developer screens' buttons and titles.
engine::Text* AddLabel(engine::Transform& parent, const std::string& text, float size);

// The developer screens' panel and button colours.
inline const engine::Color kPanelColor{0.12f, 0.16f, 0.24f, 0.85f};
inline const engine::Color kButtonColor{0.2f, 0.45f, 0.8f, 1};
// Anchors the object at `anchor`, centred, of that size, at that offset.
engine::RectTransform* Place(engine::GameObject& go, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 at);
// A plain coloured panel placed by `box`.
engine::GameObject* AddPanel(engine::Transform& parent, const widgets::BoxDef& box, engine::Color color);
// A plain button placed by `box`, labelled with its name.
engine::Button* AddButton(engine::Transform& parent, const widgets::BoxDef& box, std::function<void()> onClick);
// A one-line text field placed by `box` on a plain panel of that colour.
engine::InputField* AddField(engine::Transform& parent, const widgets::BoxDef& box, engine::Color color);
// A form's screen: a full backdrop that takes no touches and the one text field "Field" on top.
engine::InputField* AddBackdropAndField(engine::Transform& root);

struct Margins {
  float left = 0, right = 0, bottom = 0, top = 0;
};

// Whether NAME is a menu ("Menu/Menus/NAME") or popup ("Menu/Popups/NAME") type.
bool IsKnownType(const std::string& name);
// Registers the harness's menu and the standard popups' settle line (type, result).
void Register(std::function<void(const std::string&, int)> settled);
// The main menu, then NAME over it; the problem when NAME cannot be opened.
// The profile popup opens as the mini profile opens it, or for profileUser when given.
std::optional<std::string> OpenOverMainMenu(const std::string& name, const std::string& profileUser = {});
// The open menus bottom first, the open popups oldest first.
std::vector<std::string> MenuNames();
std::vector<std::string> PopupNames();
// The top popup is open with its blurred backdrop shown (false without a popup).
bool TopPopupShowsBlur();
// The menu canvas's safe area, in canvas units from each edge.
Margins MenuCanvasMargins();

}  // namespace DevMenuScreens
