#include "race/modes/skillschool/DrillyardSign.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"

void DrillyardSign::Initialize(SignType type) {
  kind = type;
  sprite = signData ? signData->GetSprite(type) : std::string();
}

void DrillyardHUDMarker::OnStayInZone(MarkingType type) {
  counter = TimeToExit;
  hasExited = false;
  if (type == lastType) return;
  if (auto kind = SignTypeOfMarking(type)) ChangeIcon(*kind);
  ++changes;
  if (animator && animator->HasParameter(ChangeTrigger)) animator->SetTrigger(ChangeTrigger);
  if (raceButtonsAnimator) {
    if (type == MarkingType::LeanForward) {
      raceButtonsAnimator->SetBool(LeanBackwardBool, false);
      raceButtonsAnimator->SetBool(LeanForwardBool, true);
    } else if (type == MarkingType::LeanBack) {
      raceButtonsAnimator->SetBool(LeanBackwardBool, true);
      raceButtonsAnimator->SetBool(LeanForwardBool, false);
    }
  }
  lastType = type;
}

void DrillyardHUDMarker::ChangeIcon(DrillyardSignType kind) {
  spriteKey = signData ? signData->GetSprite(kind) : std::string();
  // A kind without a text entry shows no label.
  const std::string key = signData ? signData->GetLocalizationKey(kind) : std::string();
  label = key.empty() ? std::string() : LocalizationManager::GetTranslation("DrillyardChallenges/" + key);
  if (text) text->SetText(label);
}

void DrillyardHUDMarker::Tick(float deltaTime) {
  counter -= deltaTime;
  if (counter > 0 || hasExited) return;
  ++exits;
  if (animator && animator->HasParameter(ExitTrigger)) animator->SetTrigger(ExitTrigger);
  if (raceButtonsAnimator) {
    raceButtonsAnimator->SetBool(LeanBackwardBool, false);
    raceButtonsAnimator->SetBool(LeanForwardBool, false);
  }
  hasExited = true;
  lastType = MarkingType::green;
}

void DrillyardHUDMarker::Update() {
  if (!animator || !animator->isActiveAndEnabled()) return;
  Tick(engine::Time::deltaTime());
}
