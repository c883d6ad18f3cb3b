/*
 * Decides when a cross promotion is due and shows it as a popup over the main menu. ShowIfNeeded
 * parses the remote settings, FindDue picks the first entry that passes its limits,
 * LoadBackgroundImage takes the picture from the disk cache or the network, and only then does the
 * popup open and count as shown. Display counts live in the player's stats, last display times in
 * the preferences, and the loading flag in shared menu state, where it keeps a second load for
 * display from starting.
 */
#include "menus/offers/CrossPromoPopup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/binary/Stream.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "menus/MenuObjects.h"
#include "menus/mainmenu/MainMenu.h"
#include "platform/browser/OpenUrl.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"

using ZarnothUtils::DateTime;

namespace {

namespace L = PopupLayout;

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<DateTime> ParseDate(const std::string& text) {
  if (auto round = DateTime::TryParseRoundTrip(text)) return round;
  return DateTime::TryParseInvariant(text);
}

std::string LastShownKey(const std::string& id) { return "cross_promo_" + id + "_last_shown"; }

engine::Handle<engine::GameObject> Build() {
  auto built = L::Unanimated<CrossPromoPopup>("CrossPromoPopup", {800, 600});
  CrossPromoPopup* popup = built.popup;
  popup->popupRectTransform = built.panel;
  engine::RectTransform* picture = widgets::Box(*built.panel, {.name = "Background", .stretch = widgets::Insets{}});
  popup->backgroundImage = picture->gameObject().AddComponent<engine::RawImage>();
  // Shown once a picture is set.
  picture->gameObject().SetActive(false);
  engine::Text* label = nullptr;
  L::Button(*built.panel, {.name = "DownloadButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {380, 110}},
            LocalizationManager::GetTranslation("Popup/CrossPromoPopup/Download"), &label)
      ->onClick.AddListener([popup] { popup->OnClickDownload(); });
  popup->buttonLabel = label;
  L::Button(*built.panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-50, -50}, .size = {80, 80}}, "X")
      ->onClick.AddListener([popup] { popup->OnClickBackButton(); });
  return built.root;
}

}  // namespace

// ---- the settings

uint32_t crosspromo::Fnv1a32(std::string_view text) {
  // 32-bit FNV-1a: xor first, then multiply, with unsigned wraparound; "a" gives e40c292c. Cached
  // pictures are named by this value, so a change here would leave the existing cache files
  // unfound.
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::string CrossPromoPopupSettings::filename() const {
  // Eight hex digits at most plus the terminator fill the nine bytes. Leading zeros are not
  // written, so a name can be shorter.
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%x", crosspromo::Fnv1a32(imageUrl));
  return buffer;
}

// Accepts https for other hosts but http only for this machine. The scheme matches in any letter
// case, and a bare scheme with nothing behind it is refused.
bool crosspromo::IsAllowedAddress(std::string_view url) {
  const std::string lower = Lower(url);
  if (lower.rfind("https://", 0) == 0) return lower.size() > 8;
  if (lower.rfind("http://", 0) != 0) return false;
  // The host part: up to the first '/', '?' or '#', a port after ':' dropped.
  std::string host = lower.substr(7, lower.find_first_of("/?#", 7) - 7);
  // An '@' has to be caught before the port is cut off: in localhost:80@other the real host is the
  // part after the '@', yet the cut would leave localhost.
  if (host.find('@') != std::string::npos) return false;
  if (!host.empty() && host.front() == '[') return host.rfind("[::1]", 0) == 0;
  host = host.substr(0, host.find(':'));
  return host == "localhost" || host == "127.0.0.1";
}

std::vector<CrossPromoPopupSettings> crosspromo::ParseSettings(std::string_view text) {
  std::vector<CrossPromoPopupSettings> out;
  // Exceptions are off: malformed JSON gives a discarded value, which is no array and so ends in
  // the same error as a wrong top-level type.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_array()) {
    engine::Log::Error("Cross promotion: the settings are no JSON list: " + std::string(text.substr(0, 200)));
    return out;
  }
  for (const nlohmann::json& record : parsed) {
    if (!record.is_object()) continue;
    nlohmann::json fields = nlohmann::json::object();
    // Keys match in any letter case. If a record holds both Id and id, the lower case one wins,
    // since it comes later in key order.
    for (auto it = record.begin(); it != record.end(); ++it) fields[Lower(it.key())] = it.value();
    auto text = [&](const char* name) {
      const auto f = fields.find(name);
      return f != fields.end() && f->is_string() ? f->get<std::string>() : std::string();
    };
    // Takes an integer or a string that starts with one, so 3 and "3" both give 3; a missing field
    // or a fractional number such as 2.5 gives 0.
    auto number = [&](const char* name) {
      const auto f = fields.find(name);
      if (f == fields.end()) return 0;
      if (f->is_number_integer()) return f->get<int32_t>();
      if (f->is_string()) return std::atoi(f->get<std::string>().c_str());
      return 0;
    };
    CrossPromoPopupSettings s;
    s.id = text("id");
    s.imageUrl = text("imageurl");
    s.storePageUrl = text("storepageurl");
    // A missing or unreadable date becomes the earliest one: for the start that means already
    // begun, for the end already over. An entry without an end date is therefore picked only by
    // force.
    s.startDate = ParseDate(text("startdate")).value_or(DateTime::MinValue());
    s.endDate = ParseDate(text("enddate")).value_or(DateTime::MinValue());
    s.startAfterSession = number("startaftersession");
    // Left out, this is 0 and FindDue skips the entry unless forced, as 0 displays already reach
    // the limit.
    s.showNumTimes = number("shownumtimes");
    s.minMinutesBetweenShows = number("minminutesbetweenshows");
    s.buttonTextLocKey = text("buttontextlockey");
    s.buttonText = text("buttontext");
    s.dependentId = text("dependentid");
    // Remote addresses steer a download and the browser: plain http elsewhere is refused.
    if (!IsAllowedAddress(s.imageUrl) || !IsAllowedAddress(s.storePageUrl)) {
      engine::Log::Warning("Cross promotion " + s.id + ": skipped, its addresses must be https");
      continue;
    }
    out.push_back(std::move(s));
  }
  return out;
}

// ---- the persistent state

int64_t& CrossPromoPopup::showIfNeededCalls() { return Menus().showIfNeededCalls; }
// A reference into shared menu state, so the load callbacks can clear the flag after ShowIfNeeded
// has returned.
bool& CrossPromoPopup::isLoadingPopup() { return Menus().crossPromoLoading; }

int32_t CrossPromoPopup::GetNumTimesDisplayed(const std::string& id) {
  const auto& seen = PlayerData().stats.data.crossPromoPopupsSeen;
  const auto it = seen.find(id);
  return it == seen.end() ? 0 : it->second;
}

void CrossPromoPopup::SetNumTimesDisplayed(const std::string& id, int32_t count) {
  PlayerData().stats.data.crossPromoPopupsSeen[id] = count;
  PlayerData().stats.Save();
}

DateTime CrossPromoPopup::GetLastDisplayDate(const std::string& id) {
  const std::string text = engine::Preferences::GetString(LastShownKey(id), "0");
  // The text must be a non-negative decimal number to its end; "12x" falls back to MinValue. That
  // and the default "0" lie so far back that the minimum interval does not hold up a promotion
  // never shown before.
  char* end = nullptr;
  const long long ticks = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || ticks < 0) return DateTime::MinValue();
  return DateTime(ticks, ZarnothUtils::DateTimeKind::Utc);
}

void CrossPromoPopup::SetLastDisplayDate(const std::string& id, const DateTime& when) {
  engine::Preferences::SetString(LastShownKey(id), std::to_string(when.Ticks()));
  engine::Preferences::Save();
}

bool CrossPromoPopup::isMenuSystemBusy() {
  const auto& overlay = UIServices::Get().onboardingOverlayExists;
  return Popup<>::isShowingPopup() || MenuTransition::isTransitioning() || (overlay && overlay());
}

// The name comes from the image address alone, so promotions with the same address share a file,
// and a changed picture needs a new address while the old file is cached.
std::string CrossPromoPopup::CachePath(const CrossPromoPopupSettings& s) {
  return GamePaths::crossPromoPath().WithFileName(s.filename() + ".png").unsafePath();
}

// ---- showing

int CrossPromoPopup::FindDue(const std::vector<CrossPromoPopupSettings>& list, const DateTime& now, bool force) {
  const int32_t sessions = PlayerData().settings.data.totalSessionCount;
  for (size_t i = 0; i < list.size(); ++i) {
    const CrossPromoPopupSettings& s = list[i];
    // Force takes the first entry without looking at its dates, counts or sessions.
    if (force) return static_cast<int>(i);
    if (now > s.endDate) continue;
    if (GetNumTimesDisplayed(s.id) >= s.showNumTimes) continue;
    // Once the promotion this one depends on is marked never to show, this one gets the same mark.
    if (!s.dependentId.empty() && ShouldNeverShowAgain(s.dependentId)) {
      SetNeverShowAgain(s.id);
      continue;
    }
    // With a minimum of 60, a promotion last shown 45 minutes ago is passed over; at exactly 60 it
    // goes on.
    if ((now - GetLastDisplayDate(s.id)).TotalMinutes() < s.minMinutesBetweenShows) continue;
    // Before the start the picture is only fetched into the cache, and a failure is ignored. The
    // session test comes later, so too few sessions do not hold the fetch back.
    if (now < s.startDate) {
      if (!std::filesystem::exists(CachePath(s))) LoadBackgroundImage(s).Fail([] {});
      continue;
    }
    if (sessions < s.startAfterSession) continue;
    return static_cast<int>(i);
  }
  return -1;
}

void CrossPromoPopup::ShowIfNeeded(bool force) {
  // Counts also the calls that return at the next test. Force does not lift those conditions; it
  // only changes FindDue's choice.
  ++showIfNeededCalls();
  if (isLoadingPopup() || !ZarnothUtils::TimeUtil::hasServerTime() || !PlayerData().didLoadAll || isMenuSystemBusy())
    return;
  const DateTime now = ZarnothUtils::TimeUtil::serverTime();
  const auto list = crosspromo::ParseSettings(GameABTests::crossPromoPopup().settings.Get());
  const int due = FindDue(list, now, force);
  if (due < 0) return;
  // Copied because the list is gone by the time the picture arrives.
  const CrossPromoPopupSettings promotion = list[due];
  isLoadingPopup() = true;
  LoadBackgroundImage(promotion)
      .Then([promotion, now](engine::TextureRef picture) {
        // Cleared before the checks, so an early return leaves the flag free for another attempt.
        // The menus may have changed during the load, hence the second busy test; the display is
        // recorded only once the popup has opened.
        isLoadingPopup() = false;
        if (isMenuSystemBusy() || !dynamic_cast<MainMenu*>(Menu<>::current())) return;
        CrossPromoPopup* popup = Popup<CrossPromoPopup>::Open();
        if (!popup) return;
        popup->Init(picture, promotion);
        SetNumTimesDisplayed(promotion.id, GetNumTimesDisplayed(promotion.id) + 1);
        SetLastDisplayDate(promotion.id, now);
      })
      .Fail([](const Tessolt::Value&) { isLoadingPopup() = false; });
}

Tessolt::Promise<engine::TextureRef> CrossPromoPopup::LoadBackgroundImage(const CrossPromoPopupSettings& settings) {
  const std::string path = CachePath(settings);
  const std::string url = settings.imageUrl;
  return Tessolt::PromiseFactory::StartNewDeferred<engine::TextureRef>(
      [path, url](Tessolt::Deferred<engine::TextureRef> done) {
        const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
        // Failed, empty, oversized and undecodable data all become no value, so cached and
        // downloaded pictures pass the same checks.
        auto decode = [](const ZarnothUtils::UrlRequestPtr& r) -> std::optional<engine::TextureRef> {
          if (!r || !r->error().empty() || r->bytes().empty() || r->bytes().size() > kMaxImageBytes)
            return std::nullopt;
          auto picture = engine::DecodeImage(r->bytes().data(), r->bytes().size(), kMaxImageSide);
          if (!picture) return std::nullopt;
          return std::move(picture).value();
        };
        // A cached file is the only source tried when it exists: if it is damaged, this attempt is
        // rejected without turning to the network.
        if (std::filesystem::exists(path)) {
          auto bad = [path, done]() mutable {
            // A damaged cache file goes, so the next attempt downloads afresh.
            ZarnothUtils::FileUtil::SafeDeleteFile(path);
            done.Reject(Tessolt::Value(std::string("Failed to load background image.")));
          };
          ZarnothUtils::FileUtil::LoadFile(host, path)
              .Then([decode, bad, done](ZarnothUtils::UrlRequestPtr r) mutable {
                if (auto picture = decode(r))
                  done.Resolve(*picture);
                else
                  bad();
              })
              .Fail([bad](const Tessolt::Value&) mutable { bad(); });
          return;
        }
        auto failed = [done]() mutable {
          done.Reject(Tessolt::Value(std::string("Failed to download background image.")));
        };
        ZarnothUtils::FileUtil::LoadURL(host, url, kMaxImageBytes)
            .Then([decode, failed, done, path](ZarnothUtils::UrlRequestPtr r) mutable {
              auto picture = decode(r);
              if (!picture) {
                failed();
                return;
              }
              // The checked bytes themselves are cached; the decoder reads them by their content.
              std::filesystem::create_directories(std::filesystem::path(path).parent_path());
              // A failed save is ignored: the picture is already decoded and still reaches the
              // caller.
              ZarnothUtils::FileUtil::SaveFile(path, std::make_shared<ZarnothUtils::MemoryStream>(r->bytes(), false))
                  .Fail([] {});
              done.Resolve(*picture);
            })
            .Fail([failed](const Tessolt::Value&) mutable { failed(); });
      });
}

void CrossPromoPopup::Init(const engine::TextureRef& picture, const CrossPromoPopupSettings& promotion) {
  settings = promotion;
  // One pixel becomes one layout unit: a 640 by 480 picture makes the panel 640 by 480, and the
  // stretched background follows.
  if (picture && popupRectTransform)
    popupRectTransform->SetSizeDelta({static_cast<float>(picture->width()), static_cast<float>(picture->height())});
  if (backgroundImage) {
    backgroundImage->texture = picture;
    backgroundImage->gameObject().SetActive(picture != nullptr);
  }
  // Three sources in falling order: a non-empty translation of the key, the settings' plain text,
  // and the label Build gave the button, which stays when the other two are empty.
  std::string text = promotion.buttonText;
  std::string translated;
  if (!promotion.buttonTextLocKey.empty() &&
      LocalizationManager::TryGetTranslation(promotion.buttonTextLocKey, translated) && !translated.empty())
    text = translated;
  if (!text.empty() && buttonLabel) buttonLabel->SetText(text);
}

void CrossPromoPopup::OnClickDownload() {
  platform::OpenUrl(settings.storePageUrl);
  // FindDue passes this mark on to promotions that name this id as the one they depend on.
  SetNeverShowAgain(settings.id);
  Close();
}

std::string CrossPromoPopup::StatusLine() {
  CrossPromoPopup* popup = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* o = dynamic_cast<CrossPromoPopup*>(p)) popup = o;
  if (!popup) return "crosspromo none";
  // The const reference keeps the temporary made here alive to the end of the function.
  const engine::TextureRef& picture = popup->backgroundImage ? popup->backgroundImage->texture : engine::TextureRef();
  const std::string size =
      picture ? std::to_string(picture->width()) + "x" + std::to_string(picture->height()) : std::string("0x0");
  // A 640 by 480 picture reads "size 640x480"; with no picture it is "size 0x0".
  return "crosspromo " + popup->settings.id + " size " + size + " button " +
         (popup->buttonLabel ? popup->buttonLabel->text() : std::string());
}

void CrossPromoPopup::RegisterTemplate() { UIResources::RegisterPopup<CrossPromoPopup>(&Build); }
