/*
 * Builds the login and store-offers popups entirely in code and logs their calls to one shared
 * list. Open closes the popup of its own kind if there is one, builds a new one through the shared
 * template and keeps it in a file-level pointer that current() hands out. Close clears that
 * pointer, destroys the object and runs onClose; destruction by another way clears the pointer
 * through OnDestroy and leaves onClose unrun. The pointers own nothing, so whatever removes a
 * popup must also clear its pointer.
 */
#include "race/core/standins/StandinPopups.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/standins/StandinView.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "race/RaceServices.h"

namespace {

std::vector<std::string>& Calls() {
  // Built on the first call, so the list is ready whichever static initializer asks for it first.
  static std::vector<std::string> calls;
  return calls;
}

// Forget clears each pointer; so does the reset listener, which Build registers once for each
// popup type and which clears both.
LoginPopup* g_login = nullptr;
ShowStoreOffersPopup* g_store = nullptr;

engine::Text* Label(engine::RectTransform& rt, float size, bool bold) {
  auto* t = rt.gameObject().AddComponent<engine::Text>();
  t->fontSize = size;
  t->bold = bold;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = engine::Color::white();
  // The text takes no pointers, so a tap on the close button's label reaches the button below it.
  t->raycastTarget = false;
  return t;
}

}  // namespace

// ---- the record

void StandinPopupCalls::Add(std::string call) {
  engine::Log::Debug("Popup: " + call);
  auto& calls = Calls();
  // At 256 entries the oldest is erased before the new one goes in, so the list never grows past
  // maxKept.
  if (calls.size() >= maxKept) calls.erase(calls.begin());
  calls.push_back(std::move(call));
}

const std::vector<std::string>& StandinPopupCalls::All() { return Calls(); }
void StandinPopupCalls::Clear() { Calls().clear(); }

// ---- the shared panel

template <class T>
T* StandinPopup::Build(std::string_view typeName) {
  // A reset drops every object without callbacks: forget the open popups with them.
  static const int resetListener = engine::Engine::AddResetListener([] { g_login = nullptr, g_store = nullptr; });
  (void)resetListener;
  auto root = engine::CreateUIObject(std::string(typeName));
  root->AddComponent<engine::Canvas>()->sortingOrder = StandinView::kSortingOrder;
  root->AddComponent<engine::CanvasScaler>();
  T* popup = root->AddComponent<T>();
  BuildPanel(*popup);
  return popup;
}

// Takes the base class, so one body serves both popups. The backdrop hangs from the root, the
// panel from the backdrop, and the title, message and button from the panel, so destroying the
// root takes them all.
void StandinPopup::BuildPanel(StandinPopup& popup) {
  engine::Transform& root = popup.transform();
  engine::RectTransform* backdrop = engine::AsRect(*engine::CreateUIObject("Background", &root));
  backdrop->Stretch();
  popup.background = backdrop->gameObject().AddComponent<engine::Image>();
  popup.SetOpaqueBackground(false);

  engine::RectTransform* panel = StandinView::Box(*backdrop, "Panel", {0.5f, 0.5f}, {0, 0}, {1000, 560});
  auto* panelImage = panel->gameObject().AddComponent<engine::Image>();
  panelImage->color = {0.08f, 0.12f, 0.22f, 0.97f};
  popup.title = Label(*StandinView::Box(*panel, "Title", {0.5f, 1}, {0, -80}, {920, 110}), 60, true);
  popup.message = Label(*StandinView::Box(*panel, "Message", {0.5f, 0.5f}, {0, 10}, {920, 200}), 44, false);

  engine::RectTransform* close = StandinView::Box(*panel, "Close", {0.5f, 0}, {0, 90}, {320, 110});
  close->gameObject().AddComponent<engine::Image>()->color = {0.25f, 0.6f, 1.0f, 1.0f};
  popup.closeButton = close->gameObject().AddComponent<engine::Button>();
  Label(*StandinView::Box(*close, "Label", {0.5f, 0.5f}, {0, 0}, {320, 110}), 48, true)
      ->SetText(LocalizationManager::GetTranslation("General/OK"));
  // The raw pointer is enough: the button hangs below the popup's own object and goes with it.
  StandinPopup* self = &popup;
  popup.closeButton->onClick.AddListener([self] { self->Close(); });
}

void StandinPopup::SetOpaqueBackground(bool opaque) {
  opaque_ = opaque;
  // Before the backdrop exists only the flag is kept; see-through means an alpha of 0.6.
  if (background) background->color = {0.02f, 0.03f, 0.08f, opaque ? 1.0f : 0.6f};
}

void StandinPopup::Close() {
  // A second call does nothing, which keeps onClose to one run and the record to one Close entry.
  if (closed_) return;
  closed_ = true;
  StandinPopupCalls::Add(std::string(typeName()) + ".Close");
  // Forgotten before the callback runs, so an Open inside it finds no popup to close.
  Forget();
  // Moved to a local because the member goes with the popup.
  auto callback = std::move(onClose);
  onClose = nullptr;
  engine::Destroy(gameObject());
  // After the popup is gone: the callback may open another.
  if (callback) callback();
}

// ---- login

LoginPopup* LoginPopup::Open() {
  if (g_login) g_login->Close();
  g_login = Build<LoginPopup>("LoginPopup");
  g_login->title->SetText(LocalizationManager::GetTranslation("Popup/LoginPopup/Title"));
  StandinPopupCalls::Add("LoginPopup.Open");
  return g_login;
}

LoginPopup* LoginPopup::current() { return g_login; }

void LoginPopup::LoggedIn(bool isNewAccount, std::string_view method) {
  // Stored before the callback, which may read it.
  analyticsLoginMethod.assign(method);
  StandinPopupCalls::Add("LoginPopup.LoggedIn " + std::string(isNewAccount ? "new " : "existing ") +
                         analyticsLoginMethod);
  if (onLoggedIn) onLoggedIn(isNewAccount);
}

void LoginPopup::ReloadMainMenu() { StandinPopupCalls::Add("LoginPopup.ReloadMainMenu"); }

void LoginPopup::Forget() {
  // An older popup's late OnDestroy must not clear the pointer to its successor.
  if (g_login == this) g_login = nullptr;
}

void LoginPopup::OnDestroy() { Forget(); }

// ---- store offers

ShowStoreOffersPopup* ShowStoreOffersPopup::Open() {
  if (g_store) g_store->Close();
  g_store = Build<ShowStoreOffersPopup>("ShowStoreOffersPopup");
  StandinPopupCalls::Add("ShowStoreOffersPopup.Open");
  return g_store;
}

ShowStoreOffersPopup* ShowStoreOffersPopup::current() { return g_store; }

void ShowStoreOffersPopup::InitBuyMoreRewind() {
  titleTerm.assign(kRewindsTitle);
  rewindCount = PlayerData().wallet().rewindAmount();
  const auto& rewindOffers = RaceServices::Get().rewindOffers;
  offers = rewindOffers ? rewindOffers() : std::vector<std::string>{};
  if (title) title->SetText(LocalizationManager::GetTranslation(titleTerm));
  // With 3 rewinds and two offers the message has three lines, the count first, and the record
  // ends in "3 2".
  std::string text = std::to_string(rewindCount);
  for (const std::string& offer : offers) text += "\n" + offer;
  if (message) message->SetText(text);
  StandinPopupCalls::Add("ShowStoreOffersPopup.InitBuyMoreRewind " + std::to_string(rewindCount) + " " +
                         std::to_string(offers.size()));
}

void ShowStoreOffersPopup::Forget() {
  if (g_store == this) g_store = nullptr;
}

void ShowStoreOffersPopup::OnDestroy() { Forget(); }
