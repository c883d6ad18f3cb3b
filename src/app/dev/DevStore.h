#pragma once
// The developer store menu (`--dev-menu DevStoreMenu`): a "Buy_KEY" button per product of the
// shipped catalogue, labelled with its price, and "Restore". A settled purchase prints
// "purchase KEY Complete" or its rejection ("purchase KEY UserCancelled", "purchase KEY
// Pending", a refusal's text) and shows the failure's alert; a restore prints "restore
// Complete" or its rejection.
#include <string>

#include "foundation/promise/Value.h"
#include "ui/framework/Menu.h"

class DevStoreMenu : public Menu<DevStoreMenu> {
 public:
  static constexpr const char* kBuyPrefix = "Buy_";
  static constexpr const char* kRestore = "Restore";
  // The analytics source of the menu's purchases.
  static constexpr const char* kSource = "dev_store_menu";

  std::string localizedTitle() const override { return "Developer store"; }
  void Buy(const std::string& shortKey);
  void Restore();
};

namespace DevStore {

// The text a purchase promise's rejection prints: the result or reason by name, or the text.
std::string RejectionText(const Tessolt::Value& rejection);
// From now on the game is killed (SIGKILL) once a purchase's grant is written, before the
// store hears it was applied: a crash at the worst moment.
void ArmCrashBeforeConfirm();
void Register();

}  // namespace DevStore
