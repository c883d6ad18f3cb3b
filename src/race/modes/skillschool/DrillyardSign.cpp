/*
 * Puts a skill's hints in front of the player, on roadside signs and in a HUD marker, both taking
 * their pictures from the shared sign data. The marker is driven from two sides: zone contact
 * refills a countdown and switches picture, label and lean lights when the marking type changes,
 * while the frame update drains it and hides the marker once contact stops. Missing data, pictures
 * or animators are skipped, not treated as errors.
 */
#include "race/modes/skillschool/DrillyardSign.h"

#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"

void DrillyardSign::Initialize(SignType type) {
  kind = type;
  sprite = signData ? signData->GetSprite(type) : std::string();
  if (!signSprite) return;
  // A picture not registered leaves the face plain.
  if (auto texture = sprite.empty() ? nullptr : engine::Resources::Load<engine::Texture2D>(sprite))
    if (auto material = signSprite->material()) material->SetTexture("_MainTex", texture);
}

engine::SpriteRef DrillyardHUDMarker::PictureSprite(const std::string& key) {
  auto texture = engine::Resources::Load<engine::Texture2D>(key);
  if (!texture) return nullptr;
  auto s = std::make_shared<engine::Sprite>();
  s->name = key;
  s->texture = texture;
  s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return s;
}

void DrillyardHUDMarker::OnStayInZone(MarkingType type) {
  // Refilled before the same-type return, so staying on one marking keeps the marker up without
  // retriggering its animation.
  counter = TimeToExit;
  hasExited = false;
  if (type == lastType) return;
  if (auto kind = SignTypeOfMarking(type)) ChangeIcon(*kind);
  ++changes;
  if (content) content->SetActive(true);
  if (animator && animator->HasParameter(ChangeTrigger)) animator->SetTrigger(ChangeTrigger);
  if (type == MarkingType::LeanForward)
    SetLeans(false, true);
  else if (type == MarkingType::LeanBack)
    SetLeans(true, false);
  lastType = type;
}

void DrillyardHUDMarker::ChangeIcon(DrillyardSignType kind) {
  spriteKey = signData ? signData->GetSprite(kind) : std::string();
  if (image) {
    // A failed lookup clears the previous picture, and the image is then disabled.
    image->sprite = spriteLookup && !spriteKey.empty() ? spriteLookup(spriteKey) : nullptr;
    image->SetEnabled(image->sprite != nullptr);
  }
  // A kind without a text entry shows no label.
  const std::string key = signData ? signData->GetLocalizationKey(kind) : std::string();
  label = key.empty() ? std::string() : LocalizationManager::GetTranslation("DrillyardChallenges/" + key);
  if (text) text->SetText(label);
}

void DrillyardHUDMarker::Tick(float deltaTime) {
  counter -= deltaTime;
  // The counter keeps falling below zero, so hasExited limits the exit to once per contact.
  if (counter > 0 || hasExited) return;
  ++exits;
  if (animator && animator->HasParameter(ExitTrigger)) animator->SetTrigger(ExitTrigger);
  SetLeans(false, false);
  if (content) content->SetActive(false);
  hasExited = true;
  // Forgetting the last type lets a second LeanBack zone after an exit count as a change and show
  // again.
  lastType = MarkingType::green;
}

void DrillyardHUDMarker::SetLeans(bool back, bool forward) {
  leanBackwardLit = back;
  leanForwardLit = forward;
  if (raceButtonsAnimator && raceButtonsAnimator->HasParameter(LeanBackwardBool)) {
    raceButtonsAnimator->SetBool(LeanBackwardBool, back);
    raceButtonsAnimator->SetBool(LeanForwardBool, forward);
  }
  // Called even when there is no buttons animator.
  if (onLeanHighlight) onLeanHighlight(back, forward);
}

void DrillyardHUDMarker::Update() {
  // The countdown stands still while the animator is missing or inactive.
  if (!animator || !animator->isActiveAndEnabled()) return;
  Tick(engine::Time::deltaTime());
}
