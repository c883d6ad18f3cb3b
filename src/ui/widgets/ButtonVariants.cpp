/*
 * Gives buttons looks and hit areas beyond the toolkit's tint: colours faded over gathered
 * graphics, labels or an icon, sprites swapped on the button's image, and a hit test against a
 * collider. The button subclasses override DoStateTransition, pick a colour for the state and fade
 * to it, in no time when the change is instant. Lists of children are kept once gathered, so a
 * later transition does not pick up new ones. The components work on the button or collider they
 * point to, and change nothing or refuse the hit without it.
 */
#include "ui/widgets/ButtonVariants.h"

#include "core/GameObject.h"
#include "engine/physics2d/Rigidbody.h"

using engine::Color;
using engine::Graphic;

namespace {
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
}  // namespace

void ExtendedButton::DoStateTransition(State state, bool instant) {
  if (!gameObject().activeInHierarchy()) return;
  Color c = Color::white();
  switch (state) {
    case State::Normal:
      c = colors.normalColor;
      break;
    case State::Highlighted:
      c = colors.highlightedColor;
      break;
    case State::Pressed:
      c = colors.pressedColor;
      break;
    case State::Disabled:
      c = colors.disabledColor;
      break;
    default:
      break;  // selected: white
  }
  if (transition != Transition::ColorTint) {
    Button::DoStateTransition(state, instant);
    return;
  }
  if (!targetGraphic) return;
  // Starting from the target's parent takes in its siblings; a target without a parent covers only
  // itself and what is below it. Graphics inactive at this moment stay out, as the search runs
  // once.
  if (!gathered_) {
    gathered_ = true;
    engine::Transform* root = targetGraphic->transform().parent();
    const engine::GameObject& from = root ? root->gameObject() : targetGraphic->gameObject();
    m_graphics = from.GetComponentsInChildren<Graphic>(false);
  }
  // The multiplier scales alpha too: at 0.5 a white state colour becomes (0.5, 0.5, 0.5, 0.5).
  const Color target = Scaled(c, colors.colorMultiplier);
  const float seconds = instant ? 0.0f : colors.fadeDuration;
  for (Graphic* g : m_graphics)
    if (g && !g->IsDestroyed() && g->isActiveAndEnabled()) g->CrossFadeColor(target, seconds, true, true);
}

void ClickableDisabledButton::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  if (button) Init();
}

void ClickableDisabledButton::Init() {
  if (!button) return;
  // The normal look is read from the selected slot. This must come before the refresh, which
  // overwrites that slot with the image's current sprite.
  normalSprite_ = button->spriteState.selectedSprite;
  disabledSprite_ = button->spriteState.disabledSprite;
  RefreshSpriteState();
}

void ClickableDisabledButton::RefreshSpriteState() {
  engine::Image* img = button ? button->image() : nullptr;
  if (!img) return;
  // Highlighted and selected follow the image's current sprite, so hovering or selecting does not
  // swap the shown look for the other one.
  button->spriteState.highlightedSprite = img->sprite;
  button->spriteState.selectedSprite = img->sprite;
}

bool ClickableDisabledButton::isButtonDisabled() const {
  const engine::Image* img = button ? button->image() : nullptr;
  // The look itself is the state: no flag is stored, so anything that sets the image's sprite
  // changes the answer.
  return img && img->sprite == disabledSprite_;
}

void ClickableDisabledButton::SetButtonDisabled(bool value) {
  engine::Image* img = button ? button->image() : nullptr;
  if (!img) return;
  const engine::SpriteRef& want = value ? disabledSprite_ : normalSprite_;
  // Only the sprite changes; interactable is left alone, which keeps the clicks coming.
  if (img->sprite != want) img->sprite = want;
  RefreshSpriteState();
}

void ClickableDisabledButton::ChangeSpriteStates(const engine::SpriteRef& sprite,
                                                 const engine::SpriteRef& pressedSprite) {
  engine::Image* img = button ? button->image() : nullptr;
  if (!img) return;
  if (img->sprite == sprite && normalSprite_ == sprite && disabledSprite_ == sprite &&
      button->spriteState.pressedSprite == pressedSprite)
    return;
  img->sprite = sprite;
  normalSprite_ = sprite;
  disabledSprite_ = sprite;
  button->spriteState.pressedSprite = pressedSprite;
  RefreshSpriteState();
}

void ButtonTintText::Gather() {
  texts_ = gameObject().GetComponentsInChildren<engine::Text>(false);
  // With no active label found the flag stays false, so Start tries once more.
  gathered_ = !texts_.empty();
  ApplyState();
}

void ButtonTintText::Start() {
  if (!gathered_) Gather();
}

void ButtonTintText::DoStateTransition(State state, bool instant) {
  Button::DoStateTransition(state, instant);
  if (texts_.empty()) return;
  Color c = colors.normalColor;
  switch (state) {
    case State::Highlighted:
      c = colors.highlightedColor;
      break;
    case State::Pressed:
      c = colors.pressedColor;
      break;
    case State::Selected:
      c = colors.selectedColor;
      break;
    case State::Disabled:
      c = colors.disabledColor;
      break;
    default:
      break;
  }
  const bool shown = !targetGraphic || targetGraphic->gameObject().activeInHierarchy();
  const float seconds = instant ? 0.0f : colors.fadeDuration;
  for (engine::Text* t : texts_) {
    if (!t || t->IsDestroyed()) continue;
    // Labels go off with a hidden target and come back at the next transition that finds it
    // active. The kept list makes that possible, since a new Gather would miss labels that are
    // switched off.
    t->gameObject().SetActive(shown);
    t->CrossFadeColor(c, seconds, true, true);
  }
}

void ButtonTextColor::FixedUpdate() {
  if (button && text) text->color = button->interactable() ? onColor : offColor;
}

void ButtonUsePolygonCollider::Awake() {
  if (!myCollider) myCollider = GetComponent<engine::Collider2D>();
  if (!rectTransform) rectTransform = engine::AsRect(transform());
}

bool ButtonUsePolygonCollider::IsRaycastLocationValid(engine::Vector2 screenPoint,
                                                      const engine::Camera* eventCamera) const {
  if (!myCollider || !rectTransform) return false;
  engine::Vector2 local;
  if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(*rectTransform, screenPoint, eventCamera, local))
    return false;
  // The collider is tested in world coordinates, so the screen point goes through the rectangle's
  // plane first; under a camera, screen and world positions differ.
  const engine::Vector3 world = rectTransform->TransformPoint({local.x, local.y, 0});
  return myCollider->OverlapPoint({world.x, world.y});
}

void TabButtonWithIcon::DoStateTransition(State state, bool instant) {
  Button::DoStateTransition(state, instant);
  if (!icon) return;
  Color c = normal;
  if (state == State::Pressed)
    c = pressed;
  else if (state == State::Disabled)
    c = diabled;
  // On game time: this one is not said to ignore the time scale.
  icon->CrossFadeColor(c, instant ? 0.0f : colors.fadeDuration, false, true);
}
