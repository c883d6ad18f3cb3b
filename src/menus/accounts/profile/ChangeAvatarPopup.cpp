/*
 * Lets the player pick an avatar and, with at least two owned frames, a frame around it. Build
 * lays out the popup around an AvatarChooser, which holds the selection; Init copies the owned
 * frames and loads their pictures for it. Confirming uploads frame and avatar together under a
 * spinner, and the callbacks given to Init run only after both uploads succeed. Callbacks that may
 * outlive the popup reach it through handles.
 */
#include "menus/accounts/profile/ChangeAvatarPopup.h"

#include <any>

#include "core/GameObject.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/Value.h"
#include "foundation/util/Log.h"
#include "menus/accounts/avatars/AvatarChooser.h"
#include "net/Records.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;

// A request failure carries its own description; any other reason goes through the general value
// text.
std::string FailureText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->ToString();
  return Tessolt::ValueText(reason);
}

engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<ChangeAvatarPopup>("ChangeAvatarPopup", {1000, 760});
  ChangeAvatarPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  L::Title(panel, -70, {920, 100}, {.fontSize = 52, .bold = true, .term = "Popup/ChangeAvatarPopup/Title"});
  widgets::Label(*widgets::Box(panel, {.name = "Description", .position = {0, 250}, .size = {880, 60}}),
                 {.fontSize = 30, .term = "Popup/ChangeAvatarPopup/Description"});
  engine::RectTransform* chooser =
      widgets::Box(panel, {.name = "AvatarChooser", .position = {0, 60}, .size = {260, 260}});
  popup->avatarChooser = AvatarChooser::Build(*chooser);
  // The frame controls start hidden, and so does the chooser's frame text below. Init shows both
  // once it knows there is a choice.
  engine::RectTransform* controls =
      widgets::Box(panel, {.name = "FrameControls", .position = {0, -80}, .size = {520, 80}, .active = false});
  popup->frameControlsObject = &controls->gameObject();
  AvatarChooser* c = popup->avatarChooser;
  // The arrow handlers keep the chooser's plain pointer, so the chooser must live as long as these
  // buttons.
  L::Button(*controls, {.name = "FrameLeftButton", .anchor = {0, 0.5f}, .position = {40, 0}, .size = {70, 70}}, "<")
      ->onClick.AddListener([c] { c->OnClickFrameLeft(); });
  L::Button(*controls, {.name = "FrameRightButton", .anchor = {1, 0.5f}, .position = {-40, 0}, .size = {70, 70}}, ">")
      ->onClick.AddListener([c] { c->OnClickFrameRight(); });
  if (c->frameTextTransform) c->frameTextTransform->gameObject().SetActive(false);
  engine::RectTransform* changed =
      widgets::Box(panel, {.name = "ChangedIcon", .position = {0, -160}, .size = {600, 50}, .active = false});
  widgets::Label(*changed, {.fontSize = 28, .term = "Popup/ChangeAvatarPopup/MessageText"});
  popup->changedIcon = &changed->gameObject();
  L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-50, -50}, .size = {80, 80}}, "X")
      ->onClick.AddListener([popup] { popup->OnClickBackButton(); });
  L::Button(panel, {.name = "ConfirmButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {380, 120}},
            LocalizationManager::GetTranslation("General/Confirm"))
      ->onClick.AddListener([popup] { popup->OnClickConfirm(); });
  return parts.root;
}

}  // namespace

void ChangeAvatarPopup::Init(std::function<void()> avatarChanged, std::function<void()> frameChanged) {
  onAvatarChanged = std::move(avatarChanged);
  onFrameChanged = std::move(frameChanged);
  // Both lists are emptied first, so a repeated Init does not add to the frames of an earlier one.
  frameData.clear();
  frames.clear();
  const auto& handler = ProfileFrames().frameHandler;
  // The frame records are copied, so the popup does not hold pointers into the handler's data.
  if (handler)
    for (const auto* frame : handler->GetOwnedFrameData()) frameData.push_back(*frame);
  // Stepping needs at least two frames. With none or one the controls stay hidden and no pictures
  // are loaded.
  const bool choice = frameData.size() >= 2;
  if (frameControlsObject) frameControlsObject->SetActive(choice);
  if (avatarChooser && avatarChooser->frameTextTransform)
    avatarChooser->frameTextTransform->gameObject().SetActive(choice);
  if (!choice) return;
  const engine::Handle<ChangeAvatarPopup> self(this);
  handler->GetOwnedFrameSprites(engine::Handle<engine::Component>(this))
      .Fail([](const Tessolt::Value&) {})
      .Done([self](const std::vector<Tessolt::Value>& loaded) {
        ChangeAvatarPopup* popup = self.Get();
        if (!popup) return;
        popup->frames.clear();
        for (const Tessolt::Value& value : loaded) {
          engine::TextureRef texture;
          if (const auto* asset = std::any_cast<DownloadableAssetPtr>(&value); asset && *asset)
            if (auto decoded = engine::DecodeImage((*asset)->bytes.data(), (*asset)->bytes.size())) texture = *decoded;
          // A picture that is missing or cannot be decoded still adds an empty texture. This keeps
          // the positions in step with frameData: if the second of three fails, the third still
          // pairs with the third id.
          popup->frames.push_back(texture);
        }
        std::vector<std::pair<std::string, engine::TextureRef>> owned;
        // Stops at the shorter list, so 3 ids with 2 pictures give 2 pairs.
        for (size_t i = 0; i < popup->frameData.size() && i < popup->frames.size(); ++i)
          owned.emplace_back(popup->frameData[i].id, popup->frames[i]);
        if (popup->avatarChooser) popup->avatarChooser->SetOwnedFrames(std::move(owned));
      });
}

void ChangeAvatarPopup::Update() {
  // Refreshed on every update and tied to the avatar alone; picking another frame does not show
  // the message.
  if (changedIcon && avatarChooser) changedIcon->SetActive(!avatarChooser->isInUseAvatarSelected());
}

void ChangeAvatarPopup::OnClickConfirm() {
  // uploading_ turns away a second click while the first upload is still running.
  if (uploading_ || isDestroyed() || !avatarChooser) return;
  AvatarChooser& chooser = *avatarChooser;
  // Both comparisons are taken before the uploads start and captured by value, since the chooser's
  // state in use may differ once they finish.
  const bool avatarChanged = !chooser.isInUseAvatarSelected();
  const bool frameChanged = !chooser.isInUseFrameSelected();
  if (!avatarChanged && !frameChanged) {
    // With nothing changed the popup closes without any upload, spinner or callback.
    Close();
    return;
  }
  uploading_ = true;
  engine::Handle<GenericActivitySpinnerPopup> spinner;
  if (auto* opened = Popup<GenericActivitySpinnerPopup>::Open()) spinner = opened->Init(kSpinnerText);
  const engine::Handle<engine::Component> host(this);
  // Both uploads are started even if only one choice changed, and All succeeds only when both do.
  std::vector<Tessolt::Promise<>> uploads = {chooser.UploadFrameId(host), chooser.UploadAvatar(host, false)};
  const engine::Handle<ChangeAvatarPopup> self(this);
  // Copied into both outcomes. The handle is empty if the spinner did not open or has gone, and
  // then this does nothing.
  auto closeSpinner = [spinner] {
    if (GenericActivitySpinnerPopup* s = spinner.Get()) s->Close();
  };
  Tessolt::Promise<>::All(host, std::move(uploads))
      .Fail([self, closeSpinner](const Tessolt::Value& reason) {
        ZarnothUtils::Log::CrashlyticsLog(ZarnothUtils::Log::Format("Failed to load {0}", FailureText(reason)),
                                          "ChangeAvatarPopup:OnClickConfirm()", ZarnothUtils::LogType::Warning);
        // The spinner is a separate popup, so it is closed before checking whether this one still
        // exists.
        closeSpinner();
        ChangeAvatarPopup* popup = self.Get();
        if (!popup) return;
        // Clearing the flag is what makes another confirm possible.
        popup->uploading_ = false;
        // The player stays on the choice and can try again.
        if (auto* error = GenericErrorPopup::Open()) error->Init(reason, nullptr);
      })
      .Done([self, closeSpinner, avatarChanged, frameChanged](const std::vector<Tessolt::Value>&) {
        ChangeAvatarPopup* popup = self.Get();
        if (!popup) {
          closeSpinner();
          return;
        }
        // Only the callbacks for what changed are run, and they run while the popup is still open,
        // before the spinner and the popup close.
        if (frameChanged && popup->onFrameChanged) popup->onFrameChanged();
        if (avatarChanged && popup->onAvatarChanged) popup->onAvatarChanged();
        closeSpinner();
        popup->uploading_ = false;
        popup->Close();
      });
}

std::string ChangeAvatarPopup::StatusLine() {
  ChangeAvatarPopup* popup = nullptr;
  // The loop does not stop at a match, so the last live popup in the list is the one reported.
  for (Popup<>* p : Popup<>::popupList())
    if (auto* found = dynamic_cast<ChangeAvatarPopup*>(p); found && !found->isDestroyed()) popup = found;
  if (!popup) return {};
  const bool frames = popup->frameControlsObject && popup->frameControlsObject->activeSelf();
  const bool changed = popup->changedIcon && popup->changedIcon->activeSelf();
  std::string frame = "none";
  // selectedFrameId is used as a position in frameSprites, so it must stay within that list
  // whenever the list is not empty.
  if (const AvatarChooser* c = popup->avatarChooser; c && !c->frameSprites.empty())
    frame = c->frameSprites[static_cast<size_t>(c->selectedFrameId)].first;
  return std::string("avatar frames ") + (frames ? "on" : "off") + " owned " + std::to_string(popup->frameData.size()) +
         " changed " + (changed ? "yes" : "no") + " frame " + frame;
}

// Registers Build as the recipe for this popup type, so this has to run before the popup is first
// opened.
void ChangeAvatarPopup::RegisterTemplate() { UIResources::RegisterPopup<ChangeAvatarPopup>(&Build); }
