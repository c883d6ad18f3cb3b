#pragma once
// A billboard's choice of what it shows, by the remote map "native_ads_enabled" under its id:
// "disabled" hides it, "adverty" shows the in-track advert placement while the in-track service
// is switched on remotely, anything else valid ("fallback", or "adverty" with the service off)
// the fallback picture. An id missing from the map, an empty map (an unreadable text) or a text
// with none of the three lower-case words hides the billboard.
#include <string>

#include "core/Component.h"
#include "core/GameObject.h"

class NativeBillboardAdZarn : public engine::Component {
 public:
  // The word that selects the in-track advert service.
  static constexpr const char* ADVERTY_ID = "adverty";
  static constexpr const char* GADSME_ID = "adverty";
  static constexpr const char* FALLBACK_ID = "fallback";
  static constexpr const char* DISABLED_ID = "disabled";

  engine::GameObject* gadsme = nullptr;
  engine::GameObject* fallback = nullptr;
  // "start_N", "track_N" or "end_N", set when placed.
  std::string id;

  void SetId(const std::string& newId) { id = newId; }
  void Initialize();
  static bool IsEnabledTextValid(const std::string* text);
  void ConfigureBillboard(const std::string& text);
  void EnableGadsme();
  void EnableFallback();
  static bool IsIOS() { return false; }

 protected:
  void Start() override;
};
