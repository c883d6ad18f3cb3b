#pragma once
// The main menu's cross-promotion: the remote "crosspromo_settings" list of other games'
// promotions, each shown as its downloaded picture with a button to its store page, within its
// date window, session count, show count and interval. Remote addresses are taken over https only
// (http on loopback); a picture is capped in bytes and sides before decoding and cached in the
// temporary "CrossPromotion" folder under the FNV-1a hash of its address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "ui/framework/Popup.h"

namespace engine {
class RawImage;
class RectTransform;
class Text;
}  // namespace engine

struct CrossPromoPopupSettings {
  std::string id;
  std::string imageUrl;
  std::string storePageUrl;
  ZarnothUtils::DateTime startDate;
  ZarnothUtils::DateTime endDate;
  int32_t startAfterSession = 0;
  int32_t showNumTimes = 0;
  int32_t minMinutesBetweenShows = 0;
  std::string buttonTextLocKey;
  std::string buttonText;
  std::string dependentId;

  // The picture's cache name without extension: FNV-1a 32 of imageUrl in lower-case hex.
  std::string filename() const;
};

namespace crosspromo {

uint32_t Fnv1a32(std::string_view text);
// https, or http to this machine; anything else is not fetched or opened.
bool IsAllowedAddress(std::string_view url);
// The promotions of the setting's text (field names in any case). Text that is no JSON list
// gives none (logged); a record with an address not allowed is dropped (logged).
std::vector<CrossPromoPopupSettings> ParseSettings(std::string_view text);

}  // namespace crosspromo

class CrossPromoPopup : public Popup<CrossPromoPopup> {
 public:
  static constexpr int32_t kNeverAgain = 99999;
  static constexpr std::size_t kMaxImageBytes = std::size_t{2} << 20;
  static constexpr int kMaxImageSide = 2048;

  CrossPromoPopupSettings settings;
  engine::RectTransform* popupRectTransform = nullptr;
  engine::RawImage* backgroundImage = nullptr;
  engine::Text* buttonLabel = nullptr;

  // The main menu's checks so far (every three seconds while it is active).
  static int64_t& showIfNeededCalls();
  // A picture is loading for display: the one guard against two promotions at once.
  static bool& isLoadingPopup();
  static void ShowIfNeeded(bool force);
  // The first promotion due at `now` (its index), or -1; marks dependants never-again and starts
  // the pre-fetch of pictures whose window has not begun, as the walk meets them.
  static int FindDue(const std::vector<CrossPromoPopupSettings>& list, const ZarnothUtils::DateTime& now, bool force);
  // The cached picture, else the download (saved to the cache); next frame at the earliest.
  static Tessolt::Promise<engine::TextureRef> LoadBackgroundImage(const CrossPromoPopupSettings& settings);
  static std::string CachePath(const CrossPromoPopupSettings& settings);

  static int32_t GetNumTimesDisplayed(const std::string& id);
  static void SetNumTimesDisplayed(const std::string& id, int32_t count);
  static ZarnothUtils::DateTime GetLastDisplayDate(const std::string& id);
  static void SetLastDisplayDate(const std::string& id, const ZarnothUtils::DateTime& when);
  static void SetNeverShowAgain(const std::string& id) { SetNumTimesDisplayed(id, kNeverAgain); }
  static bool ShouldNeverShowAgain(const std::string& id) { return GetNumTimesDisplayed(id) > kNeverAgain - 1; }
  static bool isMenuSystemBusy();

  void Init(const engine::TextureRef& picture, const CrossPromoPopupSettings& promotion);
  void OnClickDownload();
  void OnClickBackButton() override { Close(); }

  // "crosspromo ID size WxH button TEXT", or "crosspromo none".
  static std::string StatusLine();
  static void RegisterTemplate();
};
