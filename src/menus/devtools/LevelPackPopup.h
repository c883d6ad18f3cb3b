#pragma once
// A moderator's tool: adds the track `levelId` to a server level pack or removes it. The drop-down
// offers the ten pack ids and opens on the one chosen last ("level_pack_popup_pack_index", held
// to the last pack). The pack requests go to the backend's disabled "keltrin/" family, so they
// end in the generic error popup with the failure's message.
#include <string>
#include <vector>

#include "ui/framework/Popup.h"

namespace engine {
class Button;
class Dropdown;
}  // namespace engine

class LevelPackPopup : public Popup<LevelPackPopup> {
 public:
  static constexpr const char* kPackIndexPref = "level_pack_popup_pack_index";
  static const std::vector<std::string>& packs();

  engine::Dropdown* packDropdown = nullptr;
  engine::Button* addButton = nullptr;
  engine::Button* removeButton = nullptr;
  std::string levelId;

  static void RegisterTemplate();
  static LevelPackPopup* Open();

  void Init(const std::string& id) { levelId = id; }
  void OnClickAdd();
  void OnClickRemove();
  // Stays open.
  void OnClickBackButton() override;
  void OnClickBack() override {}

  // The stored pack index held within the packs.
  static int StoredPackIndex();

 protected:
  void BeforeEnter() override;

 private:
  void Update(bool add);
};
