/*
 * Keeps one top bar alive behind a shared handle, and loads it switched off the first time it is
 * asked for. Whether it is drawn is worked out again on each Show call from its own switch and
 * from the current menu, so a change of menu needs a Show to take effect. Currency calls pass
 * through to the counters and answer null or false without them. Build assembles the objects and
 * leaves references to them in the bar's public handles, which the other methods mostly test
 * before use.
 */
#include "ui/standins/TopBar.h"

#include <string>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "platform/ui/UiHooks.h"
#include "ui/framework/Menu.h"
#include "ui/framework/UIResources.h"
#include "net/GlobalSettings.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"
#include "ui/widgets/FormWidgets.h"

namespace {
// Function-local, so the handle is constructed on first use, whatever order other statics start
// in.
engine::Handle<TopBar>& Single() {
  static engine::Handle<TopBar> bar;
  return bar;
}

constexpr float kHeight = 140;
}  // namespace

// A load that fails stores nothing, so the next call tries again. The handle is set here as well
// as in Awake, so it is filled whichever of the two gets there first.
TopBar* TopBar::instance() {
  if (TopBar* bar = Single().Get()) return bar;
  MenuCanvas* canvas = MenuCanvas::instance();
  TopBar* bar = UIResources::Load<TopBar>(templatePath, canvas ? &canvas->root() : nullptr);
  if (!bar) return nullptr;
  bar->gameObject().SetActive(false);
  Single() = engine::Handle<TopBar>(bar);
  return bar;
}

bool TopBar::hasInstance() { return Single().IsAlive(); }

void TopBar::Awake() {
  if (!Single()) Single() = engine::Handle<TopBar>(this);
  platform::UiHooks::SetTopBarHasInstance(true);
}

// Only the registered bar clears the handle and the platform flag; destroying a second bar leaves
// the first one registered.
void TopBar::OnDestroy() {
  if (Single().Identity() == this) {
    Single().Reset();
    platform::UiHooks::SetTopBarHasInstance(false);
  }
}

bool TopBar::isShown() const {
  const Menu<>* menu = Menu<>::current();
  return active_ && menu && menu->showTopbar();
}

// The switch is remembered even when the current menu hides the bar, so a later Show under a menu
// that wants it brings it back without another SetActive.
void TopBar::SetActive(bool active) {
  active_ = active;
  Show();
}

void TopBar::Show() {
  const Menu<>* menu = Menu<>::current();
  if (title && menu) title->SetText(menu->localizedTitle());
  gameObject().SetActive(isShown());
}

void TopBar::EnableBackButton(bool enabled) {
  // Stored before the button check, because OnClickCloseSafe relies on the flag even when there is
  // no button.
  backEnabled_ = enabled;
  if (!backButton) return;
  backButton->SetInteractable(enabled);
  // Faded while it does nothing (the main menu).
  if (auto* image = backButton->GetComponent<engine::Image>()) image->color.a = enabled ? 1.0f : 0.3f;
}

void TopBar::OnClickCloseSafe() {
  if (isShown() && backEnabled_) OnClickBack();
}

// Does not test the back flag itself: OnClickCloseSafe checks it first, and the button is made
// non-interactable by EnableBackButton.
void TopBar::OnClickBack() {
  if (Menu<>* menu = Menu<>::current()) menu->Close();
}

void TopBar::MoveToFront() { transform().SetAsLastSibling(); }

void TopBar::InitProfile() {
  if (!miniProfile) return;
  miniProfile->Init(ZarnNet::GlobalSettings::playerUsername(), 0, 0, 0, 0, this);
  const auto& teams = PlayerData().teams;
  const auto& team = teams.data;
  // Team data not loaded yet is treated like having no team. Passing empty strings, rather than
  // skipping the call, replaces whatever an earlier call had set.
  if (!teams.isLoaded || !team.isInTeam()) {
    miniProfile->InitTeamData("", "", "", "", "", "");
    return;
  }
  miniProfile->InitTeamData(team.teamId.str(), team.teamName.str(), team.teamLogo.str(), team.teamLogoBackground.str(),
                            team.teamLogoColor.str(), team.teamLogoBackgroundColor.str());
}

engine::Transform* TopBar::particleTarget(Currency currency) {
  return counters ? counters->particleTarget(currency) : nullptr;
}

bool TopBar::isCountPaused(Currency currency) const { return counters && counters->isCountPaused(currency); }

void TopBar::SetCountPaused(Currency currency, bool paused) {
  if (counters) counters->SetCountPaused(currency, paused);
}

CurrencyParticlesToTopBar* TopBar::particlesToTopBar() { return counters ? counters->particlesToTopBar : nullptr; }

engine::Handle<engine::GameObject> TopBar::Build() {
  engine::Handle<engine::GameObject> go = engine::CreateUIObject("TopBar");
  engine::RectTransform* rt = engine::AsRect(*go);
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetAnchoredPosition({0, 0});
  // With anchors spanning the parent's full width, a width delta of 0 means exactly as wide as the
  // parent; the height is the fixed 140, hanging down from the top edge.
  rt->SetSizeDelta({0, kHeight});
  go->AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.16f, 0.92f};
  auto* bar = go->AddComponent<TopBar>();

  engine::RectTransform* back = engine::AsRect(*engine::CreateUIObject("BackButton", rt));
  back->SetAnchors({0, 0.5f}, {0, 0.5f});
  back->SetPivot({0, 0.5f});
  back->SetAnchoredPosition({30, 0});
  back->SetSizeDelta({240, 100});
  back->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
  auto* button = back->gameObject().AddComponent<engine::Button>();
  // The listener holds a handle rather than the raw pointer, so a click that comes after the bar
  // is gone does nothing.
  engine::Handle<TopBar> self(bar);
  button->onClick.AddListener([self] {
    if (self) self->OnClickBack();
  });
  bar->backButton = engine::Handle<engine::Button>(button);
  engine::RectTransform* backLabel = engine::AsRect(*engine::CreateUIObject("Label", back));
  backLabel->Stretch();
  auto* label = backLabel->gameObject().AddComponent<engine::Text>();
  label->fontSize = 44;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = engine::Color::white();
  label->raycastTarget = false;
  LocalizeLabel(*label, "Menu/TopBar/Back");

  engine::RectTransform* titleRect = engine::AsRect(*engine::CreateUIObject("Title", rt));
  // The left inset clears the back button, which ends at 30 + 240 = 270.
  titleRect->Stretch(300, 0, 300, 0);
  auto* text = titleRect->gameObject().AddComponent<engine::Text>();
  text->fontSize = 56;
  text->bold = true;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  bar->title = engine::Handle<engine::Text>(text);
  bar->counters = engine::Handle<TopBarCounters>(TopBarCounters::Build(*rt));
  bar->miniProfile = engine::Handle<PlayerMiniProfile>(PlayerMiniProfile::Build(*rt, 290));
  return go;
}
