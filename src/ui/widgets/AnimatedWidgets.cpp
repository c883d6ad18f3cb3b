/*
 * Changes colours, a rotation and a texture offset by time or by frame, and switches which child
 * of a deck is active. The chaser builds one endless sequence in Start and from then on plays,
 * pauses or kills it with its object, while the oscillating colour, the spinner and the scroller
 * advance in Update. UIDeck either applies a new state at once or marks itself dirty and lets its
 * next Update do it.
 */
#include "ui/widgets/AnimatedWidgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/Material.h"

using engine::Color;

namespace {
Color MixColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

engine::Tween ColorTween(engine::Graphic* g, Color from, Color to, float seconds) {
  // The callback may run after the graphic is gone, so it keeps a handle and looks the graphic up
  // at each step.
  engine::Handle<engine::Graphic> h(g);
  return engine::Tween::Create(seconds,
                               [h, from, to](float t) {
                                 if (h.Get()) h.Get()->color = MixColor(from, to, t);
                               })
      .SetEase(engine::Ease::InOutSine);
}
}  // namespace

// ---- AnimatedUISprite ----

void AnimatedUISprite::Start() {
  // The chase uses the first three images. Further ones are set to startColor below and never
  // light up.
  if (animateSprites.size() < 3 || !animateSprites[0] || !animateSprites[1] || !animateSprites[2]) {
    engine::Log::Warning("AnimatedUISprite needs three images");
    return;
  }
  for (engine::Graphic* g : animateSprites)
    if (g) g->color = startColor;
  engine::Graphic *a = animateSprites[0], *b = animateSprites[1], *c = animateSprites[2];
  sequence_ = engine::Sequence::Create();
  // A Join runs beside the Append before it: with fadeTime 0.5 one image brightens for 0.5 seconds
  // while the previous one dims for 0.75. The last step brings the third image back to startColor,
  // so the restart shows no jump.
  sequence_.Append(ColorTween(a, startColor, endColor, fadeTime))
      .Append(ColorTween(b, startColor, endColor, fadeTime))
      .Join(ColorTween(a, endColor, startColor, fadeTime * 1.5f))
      .Append(ColorTween(c, startColor, endColor, fadeTime))
      .Join(ColorTween(b, endColor, startColor, fadeTime * 1.5f))
      .Append(ColorTween(c, endColor, startColor, fadeTime));
  sequence_.SetLoops(-1, engine::LoopType::Restart);
}

void AnimatedUISprite::OnEnable() { sequence_.Play(); }
void AnimatedUISprite::OnDisable() { sequence_.Pause(); }
void AnimatedUISprite::OnDestroy() { sequence_.Kill(); }

// ---- OscillatingColor ----

void OscillatingColor::Awake() { graphic_ = GetComponent<engine::Graphic>(); }

engine::Graphic* OscillatingColor::Target() {
  // Looked up again here because color() and SetColor() can be called before Awake has run.
  if (!graphic_) graphic_ = GetComponent<engine::Graphic>();
  return graphic_;
}

Color OscillatingColor::color() {
  engine::Graphic* g = Target();
  return g ? g->color : Color::white();
}

void OscillatingColor::SetColor(Color c) {
  if (engine::Graphic* g = Target()) g->color = c;
}

void OscillatingColor::OnEnable() { Apply(); }

void OscillatingColor::Update() {
  // Written as a negated test so that NaN is held as well as zero and negative periods; it also
  // guards the division below.
  if (!(period > 0)) return;
  counter += engine::Time::deltaTime() / period;
  Apply();
}

void OscillatingColor::Apply() {
  // Maps the sine from -1..1 to 0..1. Counter 0 gives the midpoint of the two colours, 0.25 gives
  // secondColor and 0.75 gives firstColor.
  const float t = std::clamp(std::sin(2 * std::numbers::pi_v<float> * counter) * 0.5f + 0.5f, 0.0f, 1.0f);
  SetColor(MixColor(firstColor, secondColor, t));
}

// ---- Spinner ----

void Spinner::Update() {
  // The step is not scaled by time, so the speed follows the frame rate: 60 frames a second make
  // 1500 degrees a second.
  transform().SetLocalRotation(transform().localRotation() * engine::Quaternion::AngleAxis(25, {0, 0, 1}));
}

// ---- TextureScroller ----

void TextureScroller::Update() {
  if (!renderer) return;
  const auto& materials = renderer->materials();
  if (materials.empty() || !materials[0]) return;
  engine::Material& m = *materials[0];
  const std::string key = propertyName + "_ST";
  // An existing vector keeps its scale in x and y. The offset is worked out from total time, not
  // added up: at 3 seconds a ScrollX of 0.5 gives 1.5.
  engine::Vector4 st = m.properties().count(key) ? m.GetVector(key) : engine::Vector4{1, 1, 0, 0};
  const float t = engine::Time::time();
  st.z = t * ScrollX;
  st.w = t * ScrollY;
  m.SetVector(key, st);
}

// ---- UIDeck ----

void UIDeck::Awake() {
  if (!awakeChildren) return;
  const auto children = transform().children();
  for (engine::Transform* c : children)
    if (!c->gameObject().activeSelf()) c->gameObject().SetActive(true);
}

void UIDeck::Start() {
  // A state other than the default that was set before the first frame is kept; otherwise the
  // default is applied here.
  if (!wasChanged_) {
    state_ = defaultState;
    Refresh();
  }
}

void UIDeck::SetState(const std::string& name, bool updateImmediately) {
  if (name != state_) isDirty_ = true;
  // Returning to the default name clears this flag again, so it tells the present difference and
  // not whether SetState was ever called.
  wasChanged_ = name != defaultState;
  state_ = name;
  if (updateImmediately) Refresh();
}

engine::GameObject* UIDeck::GetCurrentState() const {
  for (engine::Transform* c : transform().children())
    if (c->gameObject().name == state_) return &c->gameObject();
  return nullptr;
}

void UIDeck::Refresh() {
  isDirty_ = false;
  const auto children = transform().children();
  // Children sharing the state's name are all shown, and a name that matches none hides the whole
  // deck.
  for (engine::Transform* c : children) c->gameObject().SetActive(c->gameObject().name == state_);
}

void UIDeck::Update() {
  if (isDirty_) Refresh();
}
