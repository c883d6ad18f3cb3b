#pragma once
// The providers' identities kept between runs in the preferences.
#include <string>

class AppleSignIn {
 public:
  static constexpr const char* kUserIdKey = "apple_user_id";
  static constexpr const char* kEmailKey = "apple_user_email";
  static constexpr bool isSupported = false;

  static std::string appleId();
  static std::string email();
  // An empty e-mail keeps the one stored before.
  static void SaveCredentials(const std::string& appleId, const std::string& email, bool saveToDisk);
  static void DeleteCredentials();
};

class GoogleAccountSignIn {
 public:
  static constexpr const char* kUserIdKey = "google_sign_in_user_id";
  static constexpr const char* kEmailKey = "google_account_user_email";
  static constexpr bool isSupported = true;

  static std::string googleSignInId();
  static std::string email();
  static void SaveCredentials(const std::string& googleSignInId, const std::string& email, bool saveToDisk);
  static void DeleteCredentials();
};
