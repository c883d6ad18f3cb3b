/*
 * Builds and runs two reward popups. A build function lays out the widgets and stores pointers to
 * them in the popup component; the opener then fills it with Init or SetAmount, and Update watches
 * from there whether the offer still stands. Whether one is open is kept as a flag in Menus(), not
 * in the instance, so a claim or a drop clears the flag before it calls Close. The daily popup
 * leaves the grant to the callback in onClosed, while the inactivity popup pays by itself after
 * downloading the profile again.
 */
#include "menus/popups/RewardPopups.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/MenuObjects.h"
#include "menus/popups/PopupMessages.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/WebRequest.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/StoreInfo.h"

namespace {

namespace L = PopupLayout;

// The service is a function that may be unset and may itself return null; both give nullptr, so
// callers need one test.
TopBarView* TopBar() {
  const auto& bar = UIServices::Get().topBar;
  return bar ? bar() : nullptr;
}

// Gold and nitro get separate root objects so that Init can show either without the other. The
// amount label is one text for both.
engine::Handle<engine::GameObject> BuildDaily() {
  auto built = L::Animated<DailyRewardPopup>("DailyRewardPopup", {900, 560});
  DailyRewardPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  L::Title(*panel, -70, {800, 90},
           {.fontSize = 52, .bold = true, .text = LocalizationManager::GetTranslation("Popup/DailyRewardPopup/Title")});
  engine::RectTransform* gold = widgets::Box(*panel, {.name = "GoldRoot", .position = {-120, 60}, .size = {120, 120}});
  gold->gameObject().AddComponent<engine::Image>()->color = {1, 0.82f, 0.2f, 1};
  engine::RectTransform* nitro = widgets::Box(*panel, {.name = "NitroRoot", .position = {120, 60}, .size = {120, 120}});
  nitro->gameObject().AddComponent<engine::Image>()->color = {0.3f, 0.8f, 1, 1};
  popup->goldRoot = &gold->gameObject();
  popup->nitroRoot = &nitro->gameObject();
  popup->amountLabel =
      widgets::Label(*widgets::Box(*panel, {.name = "AmountLabel", .position = {0, -70}, .size = {800, 80}}),
                     {.fontSize = 44, .bold = true});
  DailyRewardPopup* p = popup;
  L::Button(*panel, {.name = "ClaimButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {380, 120}},
            LocalizationManager::GetTranslation("General/Button/Claim"))
      ->onClick.AddListener([p] { p->OnClaim(); });
  return built.root;
}

engine::Handle<engine::GameObject> BuildInactivity() {
  auto built = L::Animated<InactivityRewardPopup>("InactivityRewardPopup", {900, 520});
  InactivityRewardPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  L::Title(
      *panel, -70, {800, 90},
      {.fontSize = 52, .bold = true, .text = LocalizationManager::GetTranslation("Popup/InactivityRewardPopup/Title")});
  popup->amountLabel =
      widgets::Label(*widgets::Box(*panel, {.name = "AmountLabel", .position = {0, 20}, .size = {800, 100}}),
                     {.fontSize = 44, .bold = true});
  InactivityRewardPopup* p = popup;
  L::Button(*panel, {.name = "ClaimButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {380, 120}},
            LocalizationManager::GetTranslation("General/Button/Claim"))
      ->onClick.AddListener([p] { p->OnClaim(); });
  return built.root;
}

// Hosts the profile download of one inactivity claim, so its short time-outs touch no other
// request; it goes once the download has settled.
class InactivityDownloadHost : public engine::Component {};

}  // namespace

// ---------------------------------------------------------------- DailyRewardPopup

bool& DailyRewardPopup::isOpen() { return Menus().dailyRewardPopupOpen; }
// Returns a reference into the shared menu state, so callers change the flag by assigning to the
// call.
bool& InactivityRewardPopup::isOpen() { return Menus().inactivityRewardPopupOpen; }

// Hides both icons until the amounts are known. It has to run before Init: afterwards it would
// hide what Init had just shown.
void DailyRewardPopup::Awake() {
  if (goldRoot) goldRoot->SetActive(false);
  if (nitroRoot) nitroRoot->SetActive(false);
}

// Fills the popup and marks it open. Gold 50 with nitro 0 shows only the gold icon. forUserId is
// kept because Update compares it with the signed-in user for as long as the popup stands.
DailyRewardPopup* DailyRewardPopup::Init(const std::string& amount, const std::string& forUserId, int32_t gold,
                                         int32_t nitro) {
  if (goldRoot) goldRoot->SetActive(gold > 0);
  if (nitroRoot) nitroRoot->SetActive(nitro > 0);
  isOpen() = true;
  if (amountLabel) amountLabel->SetText(amount);
  goldAmount = gold;
  nitroAmount = nitro;
  userId = forUserId;
  return this;
}

// No credential reads as an empty user ID, which differs from that of a popup made for a signed-in
// user. Data that becomes unloaded while the popup is up counts as a switch too.
bool DailyRewardPopup::didSwitchUser() const {
  const auto& credential = ZarnNet::Net().credential;
  const std::string signedIn = credential ? credential->userId : std::string();
  UserDataManager& data = PlayerData();
  return userId != signedIn || !data.didLoadAll || !data.storeInfo.isLoaded;
}

// onClosed is not run on this path, which is why nothing is granted.
void DailyRewardPopup::Update() {
  if (!didSwitchUser()) return;
  isOpen() = false;
  Close();
}

// The flight is only for show: without a top bar, its particles or the label, the grant and the
// close still happen. It starts before Close because it takes off from the popup's own label.
void DailyRewardPopup::OnClaim() {
  isOpen() = false;
  TopBarView* bar = TopBar();
  CurrencyParticlesToTopBar* flight = bar ? bar->particlesToTopBar() : nullptr;
  if (flight && amountLabel) {
    flight->PlayHardCurrencyToTopBar(amountLabel->transform(), bar->particleTarget(TopBarView::Currency::Hard),
                                     goldAmount);
    if (nitroAmount > 0)
      flight->PlayNitroCurrencyToTopBar(amountLabel->transform(), bar->particleTarget(TopBarView::Currency::Nitro),
                                        nitroAmount);
  }
  // The callback is moved out and the member emptied before it runs, so a second press finds
  // nothing left to grant. The explicit nullptr is needed because a moved-from std::function may
  // hold anything.
  if (auto grant = std::move(onClosed)) {
    onClosed = nullptr;
    grant();
  }
  Close();
}

void DailyRewardPopup::RegisterTemplate() { UIResources::RegisterPopup<DailyRewardPopup>(&BuildDaily); }

// ---------------------------------------------------------------- InactivityRewardPopup

void InactivityRewardPopup::SetAmount(const std::string& amount, int32_t reward, int32_t forRewardNumber) {
  // Update starts comparing once the flag is set, so the comeback number is stored before it.
  if (amountLabel) amountLabel->SetText(amount);
  rewardAmount = reward;
  rewardNumber = forRewardNumber;
  isOpen() = true;
}

// With rewardNumber 2, a counter of 1 keeps the popup and a counter of 2 closes it. The flag is
// tested first because an unfilled popup has number 0, which a counter of 0 already reaches, and
// because OnClaim clears it before closing by itself.
void InactivityRewardPopup::Update() {
  if (isOpen() && PlayerData().profile.data.inactiveCount >= rewardNumber) {
    isOpen() = false;
    Close();
  }
}

// Closes at once without waiting for the download, which goes on without the popup.
void InactivityRewardPopup::OnClaim() {
  isOpen() = false;
  ClaimInactivityReward();
  Close();
}

// Pays only after a forced profile download has succeeded; a failed one grants nothing. The
// download hangs on an object of its own that survives scene loads, so neither closing the popup
// nor changing scene takes it away.
void InactivityRewardPopup::ClaimInactivityReward() {
  auto host = engine::GameObject::Create("InactivityRewardDownload");
  engine::DontDestroyOnLoad(*host);
  const engine::Handle<engine::Component> listener(host->AddComponent<InactivityDownloadHost>());
  // Copied because the popup may be gone when the download ends; the continuations below touch
  // none of its members.
  const int32_t number = rewardNumber;
  const int32_t amount = rewardAmount;
  // Runs after success and failure alike, so the host does not stay behind.
  auto finished = [host] {
    if (host) engine::Destroy(host);
  };
  PlayerData()
      .profile.Download(listener, true)
      .Then([number, amount] {
        UserDataManager& data = PlayerData();
        // Compares with the counter just downloaded, so a comeback already counted is not paid
        // twice. For number 3, a counter of 3 stops here, while a counter of 2 becomes 3 and earns
        // the amount.
        if (data.profile.data.inactiveCount >= number) return;
        data.profile.data.inactiveCount = number;
        data.profile.Save();
        Wallet& wallet = data.wallet();
        wallet.EarnHard(amount, kSource);
        wallet.Save();
        wallet.Synchronize();
      })
      .Finally(finished);
  // Short time-outs for this download only: other requests keep theirs.
  for (ZarnNet::WebRequest* request : host->GetComponents<ZarnNet::WebRequest>()) {
    // The requests are components of the host, so they can be found only after Download has added
    // them.
    request->connectTimeoutSeconds = 5;
    request->totalTimeoutSeconds = 5;
  }
}

// OnClickBack leads here as well; the popup stays open and its flag stays set.
void InactivityRewardPopup::OnClickBackButton() { engine::Log::Warning(PopupMessages::kNoBackBehaviour); }

void InactivityRewardPopup::RegisterTemplate() { UIResources::RegisterPopup<InactivityRewardPopup>(&BuildInactivity); }
