/*
 * Keeps the Apple and Google sign-in ids and emails in the engine's preferences, where the setters
 * write to disk only on request and the deletions do so at once.
 */
#include "menus/accounts/login/IdentityStores.h"

#include "core/Preferences.h"

std::string AppleSignIn::appleId() { return engine::Preferences::GetString(kUserIdKey); }
std::string AppleSignIn::email() { return engine::Preferences::GetString(kEmailKey); }

void AppleSignIn::SaveCredentials(const std::string& appleId, const std::string& email, bool saveToDisk) {
  engine::Preferences::SetString(kUserIdKey, appleId);
  // An empty email leaves the stored one alone, since Apple hands out the address only on the
  // first authorization.
  if (!email.empty()) engine::Preferences::SetString(kEmailKey, email);
  if (saveToDisk) engine::Preferences::Save();
}

void AppleSignIn::DeleteCredentials() {
  engine::Preferences::DeleteKey(kUserIdKey);
  engine::Preferences::DeleteKey(kEmailKey);
  engine::Preferences::Save();
}

std::string GoogleAccountSignIn::googleSignInId() { return engine::Preferences::GetString(kUserIdKey); }
std::string GoogleAccountSignIn::email() { return engine::Preferences::GetString(kEmailKey); }

void GoogleAccountSignIn::SaveCredentials(const std::string& googleSignInId, const std::string& email,
                                          bool saveToDisk) {
  engine::Preferences::SetString(kUserIdKey, googleSignInId);
  // Unlike the Apple store, this overwrites the stored email even with an empty one.
  engine::Preferences::SetString(kEmailKey, email);
  if (saveToDisk) engine::Preferences::Save();
}

void GoogleAccountSignIn::DeleteCredentials() {
  engine::Preferences::DeleteKey(kUserIdKey);
  engine::Preferences::DeleteKey(kEmailKey);
  engine::Preferences::Save();
}
