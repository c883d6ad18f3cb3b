#pragma once
// The developer skill-school menu (`--dev-menu DevSkillSchool`): a button per shipped skill,
// named by its id, that opens the skill's tracks menu as a skill card does, its levels answered
// from the shipped levels instead of the backend (`ShippedLevelSource`): the pack's level ids from
// data/Drillyard/LevelPacks.json (a pack it lacks: the skill's tracks' levelIDs in order), each
// level from the built-in levels.
#include <memory>
#include <string>
#include <vector>

#include "menus/skillschool/DrillyardTracksMenu.h"
#include "ui/framework/Menu.h"

class ShippedLevelSource : public DrillyardLevelSource {
 public:
  static constexpr const char* kPacksAsset = "Drillyard/LevelPacks.json";

  explicit ShippedLevelSource(std::vector<DrillyardSkill> skills) : skills_(std::move(skills)) {}
  Tessolt::Promise<std::vector<std::string>> LevelPack(const Listener& listener, const std::string& packId) override;
  Tessolt::Promise<Levels> PublishedLevels(const Listener& listener, const std::vector<std::string>& ids) override;

  // The pack's ids in the asset; none when the asset or the pack is missing (or unreadable).
  static std::optional<std::vector<std::string>> PackOf(const std::string& file, const std::string& packId);

 private:
  std::vector<DrillyardSkill> skills_;
};

class DevSkillSchool : public Menu<DevSkillSchool> {
 public:
  std::vector<DrillyardSkill> skills;

  std::string localizedTitle() const override { return "Developer skill school"; }
  void OpenSkill(const std::string& skillId);

  static void Register();
  // Shows the first shipped skill on the menu, its levels the shipped ones; nothing without skills.
  static void ShowFirstSkill(DrillyardTracksMenu& menu);

 protected:
  void OnDestroy() override;
};
