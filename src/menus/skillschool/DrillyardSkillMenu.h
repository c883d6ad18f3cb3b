#pragma once
// The skill school's first screen: a card per skill in the order of data/Drillyard/Skills.json,
// rebuilt on every entry. A skill opens once every track of every skill before it is completed,
// and stays open. The list scrolls once per menu to the last open card. The partner's logo opens
// the about popup.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "progression/skillschool/DrillyardSkill.h"
#include "ui/framework/Menu.h"

class DrillyardSkillCard;

class DrillyardSkillMenu : public Menu<DrillyardSkillMenu> {
 public:
  static constexpr const char* kSkillsAsset = "Drillyard/Skills.json";

  std::vector<DrillyardSkill> skills;
  engine::RectTransform* skillCardParent = nullptr;
  engine::RectTransform* contentParent = nullptr;
  std::vector<DrillyardSkillCard*> allCards;
  engine::GameObject* giveawayButton = nullptr;
  bool scroll = false;
  // The card the last scroll went to (-1: none yet).
  int32_t scrolledToIndex = -1;

  void Rebuild();
  void OnClickDrillyardLogo();
  std::string localizedTitle() const override;

  // The shipped skills in display order; none (logged) when the asset cannot be read.
  static std::vector<DrillyardSkill> ShippedSkills();
  // "skill ID locked|unlocked|grey marks C/N" for each card of the open skill menu.
  static std::vector<std::string> StatusLines();
  static void RegisterTemplate();

 protected:
  void Awake() override;
  void BeforeEnter() override;

 private:
  engine::Routine ScrollTo(int32_t index);
};
