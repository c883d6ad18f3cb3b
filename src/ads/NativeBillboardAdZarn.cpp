/*
 * Decides at Start whether a billboard is hidden, shows its advert child or shows its fallback
 * child. Initialize looks the id up in the remote map, IsEnabledTextValid screens the text, and
 * ConfigureBillboard picks the outcome. The id has to be set before Start runs, because an empty
 * one hides the billboard.
 */
#include "ads/NativeBillboardAdZarn.h"

#include <algorithm>
#include <cctype>

#include "ads/GadsmeZarnAdsManager.h"
#include "core/Log.h"
#include "foundation/remote/GameABTests.h"

void NativeBillboardAdZarn::Start() {
  if (id.empty()) engine::Log::Error("Billboard ID is empty");
  Initialize();
}

void NativeBillboardAdZarn::Initialize() {
  const auto enabled = GameABTests::nativeAds().GetAdsEnabled();
  if (!enabled.empty() && !id.empty()) {
    const auto entry = enabled.find(id);
    if (entry != enabled.end()) {
      if (IsEnabledTextValid(&entry->second)) {
        ConfigureBillboard(entry->second);
        return;
      }
      engine::Log::Error("Native Billboard, this enabledText from firebase remote config is not valid: " +
                         entry->second);
    }
  }
  gameObject().SetActive(false);
}

bool NativeBillboardAdZarn::IsEnabledTextValid(const std::string* text) {
  if (!text) return false;
  // A substring search that minds case: "adverty,DISABLED" passes because of "adverty".
  for (const char* word : {ADVERTY_ID, DISABLED_ID, FALLBACK_ID})
    if (text->find(word) != std::string::npos) return true;
  return false;
}

void NativeBillboardAdZarn::ConfigureBillboard(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Tested first, so hiding wins over any other word: "adverty,DISABLED" is lowered and ends here.
  if (lower.find(DISABLED_ID) != std::string::npos)
    gameObject().SetActive(false);
  else if (GadsmeZarnAdsManager::isEnabledFromFirebaseConfig() && lower.find(GADSME_ID) != std::string::npos)
    EnableGadsme();
  else
    EnableFallback();
}

void NativeBillboardAdZarn::EnableGadsme() {
  if (gadsme) gadsme->SetActive(true);
  if (fallback) fallback->SetActive(false);
}

void NativeBillboardAdZarn::EnableFallback() {
  if (gadsme) gadsme->SetActive(false);
  if (fallback) fallback->SetActive(true);
}
