#pragma once
// The small pieces that tell a player about events: the information popups about jams and about
// championships, and an event's more-information card (a picture and a link to a web page).
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/framework/Popup.h"

class JamsInfoPopup : public Popup<JamsInfoPopup> {
 public:
  static constexpr const char* infoUrl = "https://glimra.invalid/jams";
  engine::Handle<engine::Text> infoLabel;

  void Update() override;
  void OnClickOpenLink();
  // The device back key does nothing here; the close button runs OnClickBack.
  void OnClickBackButton() override;

  // Escapes the translated text writes for a bullet become the bullet.
  static std::string WithBullets(std::string text);
  static void RegisterTemplate();

 private:
  bool firstFrameDone_ = false;
};

class ChampionshipInfoPopup : public Popup<ChampionshipInfoPopup> {
 public:
  static constexpr const char* infoUrl = "https://glimra.invalid/championships";
  engine::Handle<engine::Text> header;

  void Init(bool showAsUnlock);
  void OnClickBack() override;
  void OnClickBackButton() override { OnClickBack(); }
  void OnClickOpenLink();
  // Whether a popup is open between its Init and its back action.
  static bool isOpen();

  static void RegisterTemplate();

 private:
  bool open_ = false;
};

class EventMoreInfoCard : public engine::Component {
 public:
  engine::Handle<engine::Image> image;
  engine::Handle<engine::GameObject> moreInfoGroup;
  std::string externalUrl;

  void Init(const engine::TextureRef& texture, const std::string& url);
  void OnClickMoreInfo();
};
