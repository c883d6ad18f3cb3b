/*
 * Builds the two event information popups and fills the card that links to an event's web page.
 * Both popups use the same panel size and the same pair of buttons, whose callbacks lead to the
 * popup's back action and its link. The jams popup also rewrites its label once on its first
 * frame, and the championship popup keeps a flag that isOpen looks up across the popups in the
 * scene.
 */
#include "menus/events/EventInfoPopups.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "platform/browser/OpenUrl.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace L = PopupLayout;

namespace {
constexpr engine::Vector2 kPanel{1100, 760};

// The caller passes both actions, so each popup keeps its own way of closing. The buttons are 400
// wide with centres 460 apart, which leaves 60 between them.
void CloseAndLinkButtons(engine::RectTransform& panel, const std::function<void()>& back,
                         const std::function<void()>& link) {
  L::Button(panel, {.name = "LinkButton", .anchor = {0.5f, 0}, .position = {-230, 80}, .size = {400, 100}},
            LocalizationManager::GetTranslation("Menus/Events/MoreInfo"))
      ->onClick.AddListener(link);
  L::Button(panel, {.name = "BackButton", .anchor = {0.5f, 0}, .position = {230, 80}, .size = {400, 100}},
            LocalizationManager::GetTranslation("Menus/Events/Close"))
      ->onClick.AddListener(back);
}
}  // namespace

std::string JamsInfoPopup::WithBullets(std::string text) {
  // Six plain characters, a backslash followed by u2022, and not the bullet itself. Each is
  // replaced by the bullet's three UTF-8 bytes, which is why the search goes on from at + 3.
  static constexpr std::string_view escape = "\\u2022";
  for (size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at + 3))
    text.replace(at, escape.size(), "\xE2\x80\xA2");
  return text;
}

void JamsInfoPopup::Update() {
  // The label gets its text from a translation term, so the rewrite waits for the first frame and
  // then edits whatever the label shows. Text set later is not converted.
  if (firstFrameDone_) return;
  firstFrameDone_ = true;
  if (infoLabel) infoLabel->SetText(WithBullets(infoLabel->text()));
}

void JamsInfoPopup::OnClickOpenLink() { platform::OpenUrl(infoUrl); }

void JamsInfoPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void JamsInfoPopup::RegisterTemplate() {
  UIResources::RegisterPopup<JamsInfoPopup>([] {
    auto parts = L::Animated<JamsInfoPopup>("JamsInfoPopup", kPanel);
    JamsInfoPopup* p = parts.popup;
    L::Title(*parts.panel, 70, {1000, 90}, {.fontSize = 54, .bold = true, .term = "Menus/Events/JamsInfoTitle"});
    p->infoLabel =
        widgets::Label(*widgets::Box(*parts.panel, {.name = "Info", .position = {0, 40}, .size = {960, 420}}),
                       {.fontSize = 34, .alignment = engine::TextAnchor::UpperLeft, .term = "Menus/Events/JamsInfo"});
    CloseAndLinkButtons(
        *parts.panel, [p] { p->OnClickBack(); }, [p] { p->OnClickOpenLink(); });
    return parts.root;
  });
}

void ChampionshipInfoPopup::Init(bool) { open_ = true; }

void ChampionshipInfoPopup::OnClickBack() {
  // Cleared before Close, so isOpen already answers false even if the popup object is still in the
  // scene.
  open_ = false;
  Close();
}

void ChampionshipInfoPopup::OnClickOpenLink() { platform::OpenUrl(infoUrl); }

bool ChampionshipInfoPopup::isOpen() {
  // A popup merely existing is not enough: one that was never initialised, or whose back action
  // has run, does not count.
  for (const ChampionshipInfoPopup* p : engine::FindObjectsOfType<ChampionshipInfoPopup>(true))
    if (p->open_) return true;
  return false;
}

void ChampionshipInfoPopup::RegisterTemplate() {
  UIResources::RegisterPopup<ChampionshipInfoPopup>([] {
    auto parts = L::Animated<ChampionshipInfoPopup>("ChampionshipInfoPopup", kPanel);
    ChampionshipInfoPopup* p = parts.popup;
    p->header = L::Title(*parts.panel, 70, {1000, 90},
                         {.fontSize = 54, .bold = true, .term = "Menus/Events/ChampionshipInfoTitle"});
    widgets::Label(
        *widgets::Box(*parts.panel, {.name = "Info", .position = {0, 40}, .size = {960, 420}}),
        {.fontSize = 34, .alignment = engine::TextAnchor::UpperLeft, .term = "Menus/Events/ChampionshipInfo"});
    CloseAndLinkButtons(
        *parts.panel, [p] { p->OnClickBack(); }, [p] { p->OnClickOpenLink(); });
    return parts.root;
  });
}

void EventMoreInfoCard::Init(const engine::TextureRef& texture, const std::string& url) {
  externalUrl = url;
  // Decided before the picture is looked at, so a card without a texture still shows or hides its
  // link group correctly. The early return below then leaves the image as it was.
  if (moreInfoGroup) moreInfoGroup->SetActive(!externalUrl.empty());
  if (!image || !texture) return;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "eventMoreInfo";
  sprite->texture = texture;
  // The sprite covers the whole texture, and preserveAspect keeps the picture from being stretched
  // to the card's shape.
  sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->pixelsPerUnit = 100;
  image->sprite = sprite;
  image->preserveAspect = true;
}

void EventMoreInfoCard::OnClickMoreInfo() {
  if (!externalUrl.empty()) platform::OpenUrl(externalUrl);
}
