#include "platform/ui/UiHooks.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/PlatformServices.h"

namespace platform {

namespace {

struct State {
  std::vector<UiCall> calls;
  bool topBar = false;
};

State& state() {
  static State s;
  return s;
}

void Record(std::string kind, std::string detail, int32_t fontSize = 0) {
  engine::Log::Debug("UI: " + kind + " " + detail);
  state().calls.push_back({std::move(kind), std::move(detail), fontSize});
}

}  // namespace

const std::vector<UiCall>& UiHooks::calls() { return state().calls; }
void UiHooks::Clear() { state() = State{}; }

void UiHooks::ShowNonLocalizedAlert(int32_t type, const std::string& title, const std::string& message,
                                    const std::string& yes, const std::string& no, int32_t largestFontSize) {
  Record("alert", std::to_string(type) + "|" + title + "|" + message + "|" + yes + "|" + no, largestFontSize);
  if (const auto& show = PlatformServices::Get().showNonLocalizedAlert)
    show(type, title, message, yes, no, largestFontSize);
}

void UiHooks::ShowLevelUpPopup(int32_t oldLevel, int32_t newLevel) {
  Record("levelUp", std::to_string(oldLevel) + "->" + std::to_string(newLevel));
  if (const auto& show = PlatformServices::Get().showLevelUpPopup) show(oldLevel, newLevel);
}

void UiHooks::ShowModUnboxingPopup(const std::string& chestId, const UnboxedChest& content) {
  std::string cards;
  for (const auto& [modId, count] : content.mods)
    cards += (cards.empty() ? "" : ",") + modId + ":" + std::to_string(count);
  Record("unboxing", chestId + "|coins " + std::to_string(content.modCoins) + " cards " + cards);
  if (const auto& show = PlatformServices::Get().showModUnboxingPopup) show(chestId, content);
}

void UiHooks::InitBuyMoreModCoins(int64_t coinsNeeded) {
  Record("buyMoreModCoins", std::to_string(coinsNeeded));
  if (const auto& offer = PlatformServices::Get().initBuyMoreModCoins) offer(coinsNeeded);
}

void UiHooks::UpdateGarageDot() {
  Record("garageDot", "");
  if (const auto& dot = PlatformServices::Get().topBarUpdateGarageDot) dot();
}

bool UiHooks::TopBarHasInstance() {
  if (const auto& exists = PlatformServices::Get().topBarExists) return exists();
  return state().topBar;
}
void UiHooks::SetTopBarHasInstance(bool value) { state().topBar = value; }

void UiHooks::TopBarAddXpProgress(int32_t levelBefore, int32_t levelAfter, int64_t xpBefore, int64_t xpAfter) {
  Record("xpProgress", std::to_string(levelBefore) + "->" + std::to_string(levelAfter) + " " +
                           std::to_string(xpBefore) + "->" + std::to_string(xpAfter));
  if (const auto& add = PlatformServices::Get().topBarAddXpProgress) add(levelBefore, levelAfter, xpBefore, xpAfter);
}

bool UiHooks::SetGarageUnseenFlag(bool value) {
  engine::Preferences::SetInt(kUnseenGarageItemsKey, value ? 1 : 0);
  const bool saved = engine::Preferences::Save();
  if (!saved) engine::Log::Error("Could not save the unseen-garage flag");
  if (TopBarHasInstance()) Record("garageUnseen", value ? "true" : "false");
  return saved;
}

}  // namespace platform
