// Bodies still to come.
#include "ui/widgets/ButtonExtras.h"
#include "ui/widgets/ButtonVariants.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/ResponsiveButton.h"
#include "ui/widgets/SwipeButton.h"
#include "ui/widgets/TabSwitcher.h"
#include "ui/widgets/ToggleButton.h"

namespace Zarnoth::Glimra::UI {
// The event parameters stay unnamed because these bodies don't read them.
void ResponsiveButton::OnPointerDown(engine::PointerEventData&) {}
void ResponsiveButton::OnPointerUp(engine::PointerEventData&) {}
void ResponsiveButton::OnPointerExit(engine::PointerEventData&) {}
void ResponsiveButton::OnDrag(engine::PointerEventData&) {}
void ResponsiveButton::Awake() {}
void ResponsiveButton::OnEnable() {}
void ResponsiveButton::OnDestroy() {}
}  // namespace Zarnoth::Glimra::UI

// Stores the value as given: no range check, no sprite change and no event.
void ToggleButton::SetState(State s) { state = s; }
void ToggleButton::OnClickedLeft() {}
void ToggleButton::OnClickedRight() {}
void ToggleIconColor::Update() {}

// The qualified name runs Button's own transition; an unqualified call would find this function
// again and recurse without end.
void ExtendedButton::DoStateTransition(State state, bool instant) { Button::DoStateTransition(state, instant); }
// Answers false whatever SetButtonDisabled was given, as that setter stores nothing.
bool ClickableDisabledButton::isButtonDisabled() const { return false; }
void ClickableDisabledButton::SetButtonDisabled(bool) {}
void ClickableDisabledButton::ChangeSpriteStates(const engine::SpriteRef&, const engine::SpriteRef&) {}
void ClickableDisabledButton::Awake() {}
void ButtonTintText::Awake() {}
void ButtonTintText::DoStateTransition(State state, bool instant) { Button::DoStateTransition(state, instant); }
void ButtonTextColor::FixedUpdate() {}
// True for any point and any camera, so this check by itself rejects no raycast.
bool ButtonUsePolygonCollider::IsRaycastLocationValid(engine::Vector2, const engine::Camera*) const { return true; }
void ButtonUsePolygonCollider::Awake() {}
void TabButtonWithIcon::DoStateTransition(State state, bool instant) { Button::DoStateTransition(state, instant); }

void MultiToggle::Start() {}
void MultiToggle::Update() {}
// Adds nothing of its own, but the base has to be called by name or Toggle's transition would not
// run.
void MultiToggle::DoStateTransition(State state, bool instant) { Toggle::DoStateTransition(state, instant); }
void MultiToggleWithGraphics::Awake() {}
// Toggle's enable work runs here only through this explicit call; an empty body would drop it.
void MultiToggleWithGraphics::OnEnable() { Toggle::OnEnable(); }
void MultiToggleWithGraphics::Update() {}
void MultiToggleWithGraphics::DoStateTransition(State state, bool instant) {
  Toggle::DoStateTransition(state, instant);
}

void TabButton::Select(bool) {}
// Records the index without touching buttons or contents.
void TabSwitcher::ChangeTab(int index) { tabIndex = index; }
// The pair is ignored and tabIndex keeps its value.
void TabSwitcher::ChangeTab(const TabButtonPair&) {}
void TabSwitcher::Wire() {}
void TabSwitcher::OnDestroy() {}
void TabSwitcher::Apply() {}

void SwipeButton::OnPointerDown(engine::PointerEventData&) {}
void SwipeButton::OnPointerUp(engine::PointerEventData&) {}
void SwipeButton::OnPointerExit(engine::PointerEventData&) {}
void SwipeButton::OnDrag(engine::PointerEventData&) {}
void SwipeButton::Update() {}
void SwipeButton::Release() {}

void ListItemOptionClicker::OnPointerDown(engine::PointerEventData&) {}
void ListItemOptionClicker::OnPointerUp(engine::PointerEventData&) {}
void ListItemOptionClicker::Awake() {}
// The co_return makes this a coroutine, so a caller gets a Routine that ends without waiting; an
// empty body without it would return no value.
engine::Routine ListItemOptionClicker::RevealAfterHold() { co_return; }
void NotificationCenterButton::SetNotificationMark(bool) {}
void NotificationCenterButton::Awake() {}
void AnnouncementButtonAnimations::Activate() {}
// Stays false after Activate too, which starts nothing.
bool AnnouncementButtonAnimations::isRunning() const { return false; }
void AnnouncementButtonAnimations::Awake() {}
engine::Routine AnnouncementButtonAnimations::Idle() { co_return; }
