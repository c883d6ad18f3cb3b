/*
 * Shows the shipped product catalogue as buy buttons and prints to stdout how each purchase or
 * restore ended. The builder reads the catalogue for its keys and prices; a press goes to
 * Purchases, and the promise it returns settles into one printed line, a rejection being worded by
 * RejectionText first. The menu can be opened by name only once Register has handed the builder to
 * UIResources.
 */
#include "app/dev/DevStore.h"

#include <csignal>
#include <cstdio>

#include "app/dev/DevMenuScreens.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/purchases/ProductCatalog.h"
#include "progression/ProgressionServices.h"
#include "progression/economy/PurchaseFailureAlert.h"
#include "progression/economy/Purchases.h"
#include "ui/framework/UIResources.h"

namespace pp = platform::purchases;

namespace {

// Flushed line by line: stdout to a pipe or file is buffered in blocks, and a killed process loses
// what is still in the buffer.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The table price of a product (the catalogue's), 0 when it gives none.
ZarnothUtils::Decimal TablePrice(const std::string& shortKey) {
  // The catalogue is loaded anew on each call. A failed load, an unknown key and a price that does
  // not parse all end in the same default Decimal.
  auto catalogue = pp::ProductCatalog::Load(engine::Application::ContentPath());
  if (!catalogue) return {};
  if (const pp::CatalogProduct* p = catalogue->Find(Purchases::FullProductKey(shortKey)))
    if (auto price = ZarnothUtils::Decimal::Parse(p->price)) return *price;
  return {};
}

// A column of buy buttons, two columns when they do not fit one.
engine::Handle<engine::GameObject> BuildDevStoreMenu() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevStoreMenu>(root, "DevStoreMenu");
  DevMenuScreens::AddPanel(root->transform(), "Backdrop", {0.5f, 0.5f}, {1920, 1080}, {0, 0},
                           DevMenuScreens::kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  std::vector<std::string> keys;
  if (auto catalogue = pp::ProductCatalog::Load(engine::Application::ContentPath())) {
    for (const pp::CatalogProduct& p : catalogue->products) keys.push_back(Purchases::ShortProductKey(p.id));
  } else {
    // The keys stay empty after a failed load, so the menu still opens, with the restore button
    // alone.
    engine::Log::Error("Developer store: " + catalogue.error());
  }
  constexpr int kRows = 9;
  int i = 0;
  for (const std::string& key : keys) {
    // Fills a column downwards before moving right: product 10 has 10 / 9 = 1 and 10 % 9 = 1, so
    // it sits at x = 0, y = 335.
    const float x = -620.0f + 620.0f * static_cast<float>(i / kRows);
    const float y = 440.0f - 105.0f * static_cast<float>(i % kRows);
    ++i;
    const ZarnothUtils::Decimal price = TablePrice(key);
    engine::Button* button = DevMenuScreens::AddButton(root->transform(), DevStoreMenu::kBuyPrefix + key, {0.5f, 0.5f},
                                                       {600, 90}, {x, y}, [menu, key] { menu->Buy(key); });
    if (auto* label = button->GetComponentInChildren<engine::Text>()) {
      label->fontSize = 30;
      label->SetText(key + "  $" + price.ToString());
    }
  }
  DevMenuScreens::AddButton(root->transform(), DevStoreMenu::kRestore, {0.5f, 0.5f}, {400, 90}, {620, -480},
                            [menu] { menu->Restore(); });
  return root;
}

}  // namespace

void DevStoreMenu::Buy(const std::string& shortKey) {
  Purchases* purchases = Purchases::instance();
  if (!purchases) return;
  purchases->BuyProduct(shortKey, TablePrice(shortKey), kSource)
      .Then([shortKey] { Say("purchase " + shortKey + " Complete"); })
      .Fail([shortKey](const Tessolt::Value& rejection) {
        Say("purchase " + shortKey + " " + DevStore::RejectionText(rejection));
        PurchaseFailureAlert::ShowPopup(rejection);
      });
}

void DevStoreMenu::Restore() {
  Purchases* purchases = Purchases::instance();
  if (!purchases) return;
  purchases->RestorePurchases().Then([] { Say("restore Complete"); }).Fail([](const Tessolt::Value& rejection) {
    Say("restore " + DevStore::RejectionText(rejection));
  });
}

namespace DevStore {

std::string RejectionText(const Tessolt::Value& rejection) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the types
  // can be tried in turn. The match is exact; whatever is none of these falls through to
  // ValueText.
  if (const auto* result = std::any_cast<Purchases::Result>(&rejection)) {
    switch (*result) {
      case Purchases::Result::Complete:
        return "Complete";
      case Purchases::Result::Pending:
        return "Pending";
      case Purchases::Result::Failed:
        return "Failed";
    }
  }
  if (const auto* reason = std::any_cast<pp::PurchaseFailureReason>(&rejection)) return pp::ToString(*reason);
  if (const auto* text = std::any_cast<std::string>(&rejection)) return *text;
  return Tessolt::ValueText(rejection);
}

void ArmCrashBeforeConfirm() {
  ProgressionServices::Edit([](ProgressionServices& s) {
    s.purchaseWritten = [](const std::string& productId) {
      engine::Log::Info("Developer store: killed after the grant of " + productId + " was written");
      // SIGKILL cannot be caught and runs no exit handlers, so all open output streams are flushed
      // by hand before it.
      std::fflush(nullptr);
      std::raise(SIGKILL);
    };
  });
}

void Register() { UIResources::RegisterMenu<DevStoreMenu>(BuildDevStoreMenu); }

}  // namespace DevStore
