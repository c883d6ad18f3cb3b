/*
 * Shows one picture out of a growing list and one profile frame, and sends the selected entries to
 * the account on request. OnEnable empties both lists, puts the default picture at index 0, then
 * asks for the player's current picture and the game-service one in turn; arrivals are appended,
 * so earlier indexes stay valid. Callbacks reach the chooser through a handle and belong to a
 * separate host object, which is destroyed on disable so that nothing settles afterwards. Because
 * OnEnable also empties the frames, SetOwnedFrames has to come after it. The uploads compare the
 * selected index with the in-use one and send no request when they match.
 */
#include "menus/accounts/avatars/AvatarChooser.h"

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/accounts/avatars/AvatarManager.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "net/endpoints/AccountEndpoints.h"
#include "ui/accounts/AvatarManager.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"

using Tessolt::Promise;

namespace {

// Settles on the next frame without a request.
Promise<> NextFrame(const AvatarChooser::Listener& listener) {
  return Tessolt::PromiseFactory::StartNew(listener, [] {});
}

// The count is added before the second remainder to handle negative indexes: -1 of 3 gives -1,
// then 2, while 3 of 3 gives 0. An empty list also gives 0, so callers check for emptiness before
// indexing.
int32_t Wrap(int32_t index, size_t count) {
  if (count == 0) return 0;
  const auto n = static_cast<int32_t>(count);
  return ((index % n) + n) % n;
}

}  // namespace

engine::GameObject& AvatarChooser::downloadListener() {
  if (!downloads_) downloads_ = engine::GameObject::Create("AvatarDownloadListener");
  return *downloads_.Get();
}

// The handle is reset after the destroy so that the next downloadListener call makes a new host. A
// second call in a row does nothing.
void AvatarChooser::StopListeningForDownloads() {
  if (downloads_) engine::Destroy(downloads_);
  downloads_ = {};
}

void AvatarChooser::OnEnable() {
  Clear();
  // The list was just emptied, so this is index 0. It counts as in use until the download answers,
  // so an upload before then sends no request.
  defaultAvatarId = inUseAvatarId = AddAvailableAvatar(::AvatarManager::defaultAvatar());
  inUseFrameId = selectedFrameId = 0;
  SelectAvatarImage(defaultAvatarId);
  const auto& credential = ZarnNet::Net().credential;
  if (!credential) {
    LoadSocialAvatars();
    return;
  }
  engine::GameObject& host = downloadListener();
  const engine::Handle<AvatarChooser> self(this);
  accounts::AvatarManager::GetAvatar(engine::Handle<engine::Component>(&host.transform()), credential->userId, "",
                                     false)
      .Fail([self](const Tessolt::Value&) {
        // Failure and success both go on to the social picture, so it is requested only once the
        // current picture has settled and lands behind it in the list.
        if (AvatarChooser* c = self.Get()) c->LoadSocialAvatars();
      })
      .Done([self](const engine::TextureRef& picture) {
        AvatarChooser* c = self.Get();
        if (!c) return;
        c->inUseAvatarId = c->AddAvailableAvatar(picture);
        c->SelectAvatarImage(c->inUseAvatarId);
        c->LoadSocialAvatars();
      });
}

void AvatarChooser::Clear() {
  if (leftButton) leftButton->SetActive(false);
  if (rightButton) rightButton->SetActive(false);
  StopListeningForDownloads();
  selectedAvatarId = defaultAvatarId = inUseAvatarId = selectedFrameId = inUseFrameId = 0;
  availableAvatars.clear();
  frameSprites.clear();
}

// The first picture returns 0 and leaves the arrows hidden; the second returns 1 and shows them.
int32_t AvatarChooser::AddAvailableAvatar(engine::TextureRef picture) {
  availableAvatars.push_back(std::move(picture));
  ShowArrows();
  return static_cast<int32_t>(availableAvatars.size()) - 1;
}

void AvatarChooser::ShowArrows() {
  const bool several = availableAvatars.size() > 1;
  if (leftButton) leftButton->SetActive(several);
  if (rightButton) rightButton->SetActive(several);
}

void AvatarChooser::LoadSocialAvatars() {
  engine::GameObject& host = downloadListener();
  const engine::Handle<AvatarChooser> self(this);
  // A failure is swallowed and the list merely lacks this picture. A success only extends the list
  // and leaves the player's selection alone.
  accounts::AvatarManager::GetGooglePlayAvatar(engine::Handle<engine::Component>(&host.transform()))
      .Fail([](const Tessolt::Value&) {})
      .Done([self](const engine::TextureRef& picture) {
        if (AvatarChooser* c = self.Get(); c && picture) c->AddAvailableAvatar(picture);
      });
}

void AvatarChooser::SelectAvatarImage(int32_t index) {
  selectedAvatarId = Wrap(index, availableAvatars.size());
  if (avatarImage && !availableAvatars.empty())
    ::AvatarManager::SetPicture(availableAvatars[selectedAvatarId], avatarImage);
}

void AvatarChooser::SelectFrameImage(int32_t index) {
  selectedFrameId = Wrap(index, frameSprites.size());
  if (frameImage) {
    frameImage->texture = frameSprites.empty() ? nullptr : frameSprites[selectedFrameId].second;
    // Zero alpha hides the image while it has no texture.
    frameImage->color = {1, 1, 1, frameImage->texture ? 1.0f : 0.0f};
  }
  UpdateFrameText();
}

void AvatarChooser::UpdateFrameText() {
  if (frameText) frameText->SetText(frameSprites.empty() ? std::string() : frameSprites[selectedFrameId].first);
}

void AvatarChooser::SetOwnedFrames(std::vector<std::pair<std::string, engine::TextureRef>> frames) {
  frameSprites = std::move(frames);
  const std::string& inUse = PlayerData().profile.data.profileFrameId;
  inUseFrameId = 0;
  // With duplicate ids the last match wins; without a match index 0 stays marked as in use.
  for (size_t i = 0; i < frameSprites.size(); ++i)
    if (frameSprites[i].first == inUse) inUseFrameId = static_cast<int32_t>(i);
  SelectFrameImage(inUseFrameId);
}

Promise<> AvatarChooser::UploadFrameId(const Listener& listener) {
  if (frameSprites.size() < 2 || isInUseFrameSelected()) return NextFrame(listener);
  // Copied, because the frame list may be replaced before the request is answered.
  const std::string frameId = frameSprites[selectedFrameId].first;
  Tessolt::Deferred<> deferred;
  accounts::AvatarManager::UploadFrameId(listener, frameId)
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
      .Done([deferred, frameId] {
        // The local profile changes only after the account accepted the frame, so a failed request
        // leaves the stored id as it was.
        auto& profile = PlayerData().profile;
        profile.data.profileFrameId = frameId;
        profile.Save();
        deferred.Resolve();
      });
  return deferred.Promise();
}

Promise<> AvatarChooser::UploadAvatar(const Listener& listener, bool isAccountCreation) {
  // A new account that keeps the default picture has nothing to send; only the local copies of the
  // player's picture are dropped.
  if (availableAvatars.empty() || (isDefaultAvatarSelected() && isAccountCreation)) {
    accounts::AvatarManager::RemoveUserAvatarCache();
    return NextFrame(listener);
  }
  if (isInUseAvatarSelected()) return NextFrame(listener);
  auto& stats = PlayerData().stats;
  if (!stats.data.hasChosenProfilePicture) {
    stats.data.hasChosenProfilePicture = true;
    stats.Save();
  }
  // Choosing the default picture is stored as having no picture, so it clears the account's one
  // instead of uploading the default image.
  if (!isDefaultAvatarSelected())
    return accounts::AvatarManager::UploadAvatar(listener, availableAvatars[selectedAvatarId]);
  return accounts::AvatarManager::ClearAvatar(listener);
}

AvatarChooser* AvatarChooser::Build(engine::RectTransform& parent) {
  auto* chooser = parent.gameObject().AddComponent<AvatarChooser>();
  AvatarChooser* c = chooser;
  engine::RectTransform* picture = widgets::Box(parent, {.name = "Avatar", .size = {200, 200}});
  chooser->avatarImage = picture->gameObject().AddComponent<engine::RawImage>();
  chooser->avatarImage->raycastTarget = false;
  engine::RectTransform* frame = widgets::Box(parent, {.name = "Frame", .size = {230, 230}});
  chooser->frameImage = frame->gameObject().AddComponent<engine::RawImage>();
  chooser->frameImage->raycastTarget = false;
  chooser->frameImage->color = {1, 1, 1, 0};
  chooser->frameText =
      widgets::Label(*widgets::Box(parent, {.name = "FrameText", .position = {0, -140}, .size = {260, 40}}),
                     {.fontSize = 26, .wrap = false});
  auto arrow = [&](const char* name, float x, const char* text, void (AvatarChooser::*click)()) {
    engine::Button* b =
        widgets::Button(parent, {.box = {.name = name, .position = {x, 0}, .size = {60, 90}, .active = false},
                                 .panel = {.sprite = "button_secondary", .raycastTarget = true},
                                 .label = {.fontSize = 40, .bold = true, .text = text}});
    // The click handler copies the plain chooser pointer, since Build's locals are gone by the
    // time of a click. The buttons must not outlive the chooser, which sits on the parent they are
    // built under.
    b->onClick.AddListener([c, click] { (c->*click)(); });
    return &b->gameObject();
  };
  chooser->leftButton = arrow("AvatarLeftButton", -140, "<", &AvatarChooser::OnClickLeft);
  chooser->rightButton = arrow("AvatarRightButton", 140, ">", &AvatarChooser::OnClickRight);
  return chooser;
}
