#pragma once
// The developer avatar rows (`--dev-menu DevAvatars --dev-users ID,...`): a row a user id, each
// showing the picture the avatar service gives for it, asked one row after the other.
#include <string>
#include <vector>

#include "ui/framework/Menu.h"

namespace engine {
class RawImage;
}

class DevAvatars : public Menu<DevAvatars> {
 public:
  std::vector<engine::RawImage*> pictures;
  int settled = 0;

  std::string localizedTitle() const override { return "Developer avatars"; }
  // The ids the rows show (from --dev-users).
  static void SetUsers(std::vector<std::string> ids);
  static void Register();

 protected:
  void OnEnter() override;

 private:
  void Ask(size_t row);
  bool asked_ = false;
};
