/*
 * Keeps the race's HUD values and texts and forwards the calls made here to the drawn HUD that
 * shows at that moment: the racing one first, else the spectator one. Mid-screen texts and
 * commentator resets reach the racing HUD only. The record is written even when neither HUD shows,
 * so its readers do not depend on a drawn one.
 */
#include "race/core/RaceHud.h"

#include "engine/render/Camera.h"
#include "race/core/hud/HUD.h"

HUDGame* RaceHud::ShownGame() {
  if (!HUD::hasInstance()) return nullptr;
  HUD& hud = HUD::instance();
  return hud.isShowingGame() ? hud.existingGame() : nullptr;
}

HUDSpectator* RaceHud::ShownSpectator() {
  if (!HUD::hasInstance()) return nullptr;
  HUD& hud = HUD::instance();
  return hud.isShowingSpectator() ? hud.spectator() : nullptr;
}

void RaceHud::ShowMidScreenText(std::string text, float duration, float scale) {
  if (HUDGame* g = ShownGame()) g->ShowMidScreenText(text, duration, scale);
  // The string is moved into the record only after the HUD has read it; moved any earlier, the HUD
  // would be handed an emptied text.
  midScreenTexts.push_back({std::move(text), duration, scale});
}

void RaceHud::PlaySpeedBoostText(engine::Vector3 at) {
  speedBoostTexts.push_back(at);
  HUDGameCommentatorText* commentator = nullptr;
  if (HUDGame* g = ShownGame()) commentator = g->commentatorText;
  else if (HUDSpectator* s = ShownSpectator()) commentator = s->commentatorText;
  if (commentator) commentator->PlaySpeedBoostText(at, engine::Camera::main());
}

void RaceHud::SetTime(float t) {
  time = t;
  if (HUDGame* g = ShownGame()) g->SetTime(t);
  else if (HUDSpectator* s = ShownSpectator()) s->SetTime(t);
}

void RaceHud::SetLap(int l, int of) {
  lap = l;
  lapCount = of;
  if (HUDGame* g = ShownGame()) g->SetLap(l, of);
  else if (HUDSpectator* s = ShownSpectator()) s->SetLap(l, of);
}

void RaceHud::SetPosition(int p, int of) {
  place = p;
  placeOf = of;
  if (HUDGame* g = ShownGame()) g->SetPosition(p, of);
  else if (HUDSpectator* s = ShownSpectator()) s->SetPosition(p, of);
}

void RaceHud::ResetCommentatorTriggers() {
  ++commentatorResets;
  if (HUDGame* g = ShownGame(); g && g->commentatorText) g->commentatorText->ResetAnimationTrigger();
}
