/*
 * Each frame Update looks for a flag until one source yields it: first the bundle, asked once per
 * nation, then a download through the disk cache. A sprite goes to the Image and a downloaded
 * texture to the RawImage, and showing one hides the other. SetNation clears the state that stops
 * Update, which is what starts a new search. Download results arrive through callbacks that reach
 * the component by handle.
 */
#include "userdata/nations/CountryFlag.h"

#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Application.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "foundation/files/GamePaths.h"
#include "foundation/util/Log.h"
#include "net/ZNRequestHandler.h"

namespace ZarnNet {

using engine::Handle;

// Accepts exactly two ASCII letters: "US" gives "us", while "usa", "u1" and ".." give none, so no
// dot or separator can reach the path or the address built from the id.
std::optional<std::string> CountryFlag::SafeId(const std::string& nationId) {
  if (nationId.size() != 2) return std::nullopt;
  std::string id = nationId;
  for (char& c : id) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return std::nullopt;
  }
  return id;
}

std::string CountryFlag::DownloadUrl(const std::string& id) {
  return ZNRequestHandler::serverUrl() + "/flags/png250px/" + id + ".png";
}

ZarnothUtils::Path CountryFlag::DiskPath(const std::string& id) {
  return GamePaths::flagsPath().WithFileName(id + ".png");
}

std::shared_ptr<engine::SpriteBundle> CountryFlag::ShippedFlags() {
  // Only a weak reference is kept here, so the bundle goes away with its last holder and the next
  // call builds a new one. Callers must hold on to the returned pointer.
  static std::weak_ptr<engine::SpriteBundle> shared;
  if (auto bundle = shared.lock()) return bundle;
  auto bundle = std::make_shared<engine::SpriteBundle>();
  bundle->load = [](std::string_view name) -> engine::SpriteRef {
    const std::optional<std::string> id = SafeId(std::string(name));
    // Only the lower-case spelling is answered: "US" turns into "us", differs from the asked name
    // and finds nothing.
    if (!id || *id != name) return nullptr;
    const std::filesystem::path file =
        std::filesystem::path(engine::Application::ContentPath()) / "Flags" / (*id + ".png");
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sprite = std::make_shared<engine::Sprite>();
    try {
      sprite->texture = ZarnothUtils::CachedImage::Decode(bytes);
    } catch (const std::exception& e) {
      // A file that does not decode is treated like a missing one, so Update goes on to the
      // download.
      ZarnothUtils::Log::Warning("The shipped flag {0} does not decode: {1}", file.string(), std::string(e.what()));
      return nullptr;
    }
    sprite->texture->name = *id;
    sprite->name = *id;
    sprite->rect = {0, 0, static_cast<float>(sprite->texture->width()), static_cast<float>(sprite->texture->height())};
    return sprite;
  };
  shared = bundle;
  return bundle;
}

void CountryFlag::SetNation(std::shared_ptr<UserNation> value) {
  // An equal id keeps the flag on show and also the nation object already held, even when the new
  // one is a different instance. Two nulls count as the same too.
  const bool same = value == m_nation || (value && m_nation && value->id == m_nation->id);
  if (same) return;
  m_nation = std::move(value);
  isLoaded_ = false;
  hasCheckedForBuiltInImage_ = false;
  refused_ = false;
  // The cached image was built for the old id's address and path, so Update has to make another
  // for the new id.
  cachedImage_.reset();
  if (engine::RawImage* raw = RawElement()) {
    raw->texture = nullptr;
    raw->SetEnabled(false);
  }
  // Nothing shows until a flag is found: an image without its sprite draws as a white box.
  if (engine::Image* img = image.Get()) img->SetEnabled(false);
}

engine::RawImage* CountryFlag::RawElement() {
  if (!rawImage) rawImage = GetComponent<engine::RawImage>();
  return rawImage.Get();
}

void CountryFlag::Awake() {
  if (engine::RawImage* raw = RawElement()) raw->SetEnabled(false);
}

// The builder has given the image by now; a flag not yet found leaves no white box.
void CountryFlag::Start() {
  if (engine::Image* img = image.Get(); img && !isLoaded_) img->SetEnabled(false);
}

void CountryFlag::Update() {
  if (isLoaded_ || !m_nation || refused_) return;
  const std::optional<std::string> id = SafeId(m_nation->id);
  if (!id) {
    // Set so that later frames return at the top and the warning is logged once until the nation
    // changes.
    refused_ = true;
    // Shown bounded and printable: the id may be anything the server sent.
    std::string shown = m_nation->id.substr(0, 16);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
    ZarnothUtils::Log::Warning("CountryFlag: refused the nation id \"{0}\": not two letters", shown);
    return;
  }
  // A miss in the bundle falls through to the download in this same frame.
  if (builtInFlags && !hasCheckedForBuiltInImage_) {
    hasCheckedForBuiltInImage_ = true;
    if (image) {
      if (engine::SpriteRef sprite = builtInFlags->Find(*id)) {
        isLoaded_ = true;
        SetSprite(sprite);
        return;
      }
    } else {
      ZarnothUtils::Log::Warning(
          "You must add an Image component to the CountryFlag object to use the built in images.");
    }
  }
  if (!cachedImage_) cachedImage_.emplace(DownloadUrl(*id), DiskPath(*id), CacheSeconds);
  // Update runs every frame, so a request starts only when none is running and the wait after a
  // failure is over.
  if (downloadCooldown_ <= 0.0f && !cachedImage_->isLoading()) {
    // The callbacks can run after this component is gone, so they hold a handle and test it
    // instead of capturing this.
    const Handle<CountryFlag> self(this);
    const std::string name = m_nation->name;
    auto pending = cachedImage_->GetTexture2D(Handle<engine::Component>(this));
    pending.Done([self](const engine::TextureRef& texture) {
      CountryFlag* flag = self.Get();
      if (!flag) return;
      flag->isLoaded_ = true;
      flag->SetTexture(texture);
    });
    pending.Fail([self, name](const Tessolt::Value& reason) {
      const auto* text = std::any_cast<std::string>(&reason);
      ZarnothUtils::Log::Warning("Failed to download flag image for {0}: {1}", name,
                                 text ? *text : std::string("unknown error"));
      if (CountryFlag* flag = self.Get()) flag->downloadCooldown_ = DownloadCooldownSeconds;
    });
  }
  // Counts down only while no flag is found. It may pass below zero, which the test above accepts.
  downloadCooldown_ -= engine::Time::unscaledDeltaTime();
}

void CountryFlag::SetSprite(const engine::SpriteRef& sprite) {
  engine::Image* img = image.Get();
  if (!img) return;
  img->sprite = sprite;
  img->SetEnabled(true);
  if (engine::RawImage* raw = rawImage.Get()) raw->SetEnabled(false);
  if (sprite) Resize(img->rectTransform(), static_cast<int>(sprite->rect.width), static_cast<int>(sprite->rect.height));
}

void CountryFlag::SetTexture(const engine::TextureRef& texture) {
  engine::RawImage* raw = RawElement();
  if (!raw) return;
  raw->texture = texture;
  raw->SetEnabled(true);
  if (engine::Image* img = image.Get()) img->SetEnabled(false);
  if (texture) Resize(raw->rectTransform(), texture->width(), texture->height());
}

// Keeps one side of the rectangle and derives the other from the picture's proportions. A 250 by
// 125 picture in a rectangle 40 high becomes 80 wide under BasedOnHeight; in one 100 wide it
// becomes 50 high under BasedOnWidth. The size check also prevents a division by zero.
void CountryFlag::Resize(engine::RectTransform* rt, int width, int height) const {
  if (!rt || width <= 0 || height <= 0) return;
  const engine::Rect r = rt->rect();
  using Axis = engine::RectTransform::Axis;
  if (aspect == Aspect::BasedOnHeight)
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, r.height * static_cast<float>(width) / static_cast<float>(height));
  else
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, r.width * static_cast<float>(height) / static_cast<float>(width));
}

}  // namespace ZarnNet
