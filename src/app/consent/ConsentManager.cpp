#include "app/consent/ConsentManager.h"

#include "core/Preferences.h"

bool ConsentManager::agreedToTos() { return engine::Preferences::GetInt(agreedToTosKey, 0) == 1; }

int32_t ConsentManager::playerAge() { return engine::Preferences::GetInt(playerAgeKey, -1); }

engine::Routine ConsentManager::ResolveConsent() { co_return; }
