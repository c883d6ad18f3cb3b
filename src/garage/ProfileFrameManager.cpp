/*
 * Reads the profile frames from JSON, tells which are owned or new, and loads their pictures.
 * ProfileFrameManager holds the handler and answers with false or an empty list while there is
 * none. The handler owns the frame list, and its lookups return references or pointers into that
 * list. Ownership and newness come from the wallet at the time of the call.
 */
#include "garage/ProfileFrameManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "foundation/json/ContentJson.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "garage/DataAsset.h"
#include "foundation/util/Log.h"
#include "garage/GarageWallet.h"

using nlohmann::json;
using ZarnothUtils::Log;

bool ProfileFrameHandler::ProfileFrameData::isOwned() const { return isDefault() || GarageWallet::Owns(id); }
bool ProfileFrameHandler::ProfileFrameData::isNew() const { return GarageWallet::IsNew(id); }

// Only "id" is required of an entry; the other fields fall back to false or empty text. A missing
// "frameList" or "id" raises, as at() does.
std::shared_ptr<ProfileFrameHandler> ProfileFrameHandler::FromJsonText(const std::string& text) {
  const json j = ZarnothUtils::ReadContentJson(std::string(ProfileFrameManager::handlerPath) + ".json", text);
  auto h = std::make_shared<ProfileFrameHandler>();
  bool hasNone = false;
  for (const auto& f : j.at("frameList")) {
    ProfileFrameData d;
    d.hidden = f.value("hidden", false);
    d.frameReference = f.value("frameReference", std::string());
    d.id = f.at("id").get<std::string>();
    d.purchasable = f.value("purchasable", false);
    hasNone = hasNone || d.isDefault();
    h->frameList.push_back(std::move(d));
  }
  // This also rejects an empty list, so the front() fallbacks below have an element to return.
  if (!hasNone) throw std::runtime_error("the frame list has no frame \"none\"");
  return h;
}

// An unknown id gives the first frame in the list, whichever that is, while ChooseFrame prefers
// "none".
const ProfileFrameHandler::ProfileFrameData& ProfileFrameHandler::GetProfileFrameData(const std::string& id) const {
  for (const auto& f : frameList)
    if (f.id == id) return f;
  return frameList.front();
}

// The pointers stay valid only while the handler lives and frameList is unchanged.
std::vector<const ProfileFrameHandler::ProfileFrameData*> ProfileFrameHandler::GetOwnedFrameData() const {
  std::vector<const ProfileFrameData*> out;
  for (const auto& f : frameList)
    if (f.isOwned() && !f.hidden) out.push_back(&f);
  return out;
}

namespace {
// Tries the exact id, then "none", then the first entry. For a list of "gold", "none", the id
// "silver" gives "none", not "gold".
const ProfileFrameHandler::ProfileFrameData& ChooseFrame(const ProfileFrameHandler& h, const std::string& id) {
  for (const auto& f : h.frameList)
    if (f.id == id) return f;
  for (const auto& f : h.frameList)
    if (f.isDefault()) return f;
  return h.frameList.front();
}
}  // namespace

Tessolt::Promise<DownloadableAssetPtr> ProfileFrameHandler::GetFrameSprite(const Listener& host,
                                                                           const std::string& id) const {
  const ProfileFrameData& frame = ChooseFrame(*this, id);
  Tessolt::Deferred<DownloadableAssetPtr> deferred;
  // Copied because the failure callback may run after this call has returned, when the frame
  // reference can no longer be relied on.
  const std::string frameId = frame.id;
  DownloadableAssetManager::LoadAsset(host, frame.frameReference)
      .Then([deferred](const DownloadableAssetPtr& asset) mutable { deferred.Resolve(asset); })
      .Fail([deferred, frameId](const Tessolt::Value&) mutable {
        Log::CrashlyticsLog("Failed to load " + frameId, "GetFrameSprite", ZarnothUtils::LogType::Warning);
        // Resolving with null turns a failed load into an ordinary result, so callers test the
        // pointer instead of handling a failure.
        deferred.Resolve(DownloadableAssetPtr());
      });
  return deferred.Promise();
}

Tessolt::Promise<std::vector<Tessolt::Value>> ProfileFrameHandler::GetOwnedFrameSprites(const Listener& host) const {
  std::vector<Tessolt::Promise<>> loads;
  for (const ProfileFrameData* frame : GetOwnedFrameData()) {
    const std::string frameId = frame->id;
    auto load = DownloadableAssetManager::LoadAsset(host, frame->frameReference);
    // Logs which frame failed, by id; the handler on the combined promise below has only the
    // reason to log.
    load.Fail([frameId](const Tessolt::Value&) {
      Log::CrashlyticsLog("Failed to load " + frameId, "GetOwnedFrameSprites", ZarnothUtils::LogType::Warning);
    });
    loads.push_back(load);
  }
  auto all = Tessolt::Promise<>::All(std::move(loads));
  all.Fail([](const Tessolt::Value& reason) {
    Log::CrashlyticsLog("Failed to load " + Tessolt::ValueText(reason), "GetOwnedFrameSprites",
                        ZarnothUtils::LogType::Warning);
  });
  return all;
}

Tessolt::Promise<engine::TextureRef> ProfileFrameHandler::CreateEmptyProfileFrame(const Listener& host) {
  return Tessolt::PromiseFactory::StartNew<engine::TextureRef>(host, [] {
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    texture->format = engine::TextureFormat::ARGB32;
    // Four entries, one for each pixel of the 2 x 2 texture.
    texture->SetPixels32(std::vector<engine::Color32>(4, engine::Color32{0, 0, 0, 0}));
    texture->Apply();
    return texture;
  });
}

engine::Result<void> ProfileFrameManager::LoadFromText(const std::string& text) {
  try {
    // Assigned only once parsing succeeds, so a malformed text leaves the previous handler in
    // place here and comes back as a Failure.
    frameHandler = ProfileFrameHandler::FromJsonText(text);
    return {};
  } catch (const std::exception& e) {
    return engine::Failure{e.what()};
  }
}

bool ProfileFrameManager::Load() {
  return garage::LoadDataAsset(
      handlerPath, "ProfileFrameManager:Load()", "ProfileFrameHandler is null",
      [this](const std::string& text) { return LoadFromText(text); }, [this] { frameHandler.reset(); });
}

bool ProfileFrameManager::ContainsValue(const std::string& id) {
  if (!frameHandler) return false;
  for (const auto& f : frameHandler->frameList)
    if (f.id == id) return true;
  return false;
}

bool ProfileFrameManager::HasNewFrames() {
  if (!frameHandler) return false;
  for (const auto& f : frameHandler->frameList)
    if (f.isNew()) return true;
  return false;
}

// Marks each new frame as looked at, so HasNewFrames stops counting it. During an active pro pass
// no frame is new, so none is marked.
void ProfileFrameManager::AddFramesToSeenItems() {
  if (!frameHandler) return;
  const auto& s = GarageServices::Get();
  for (const auto& f : frameHandler->frameList)
    if (f.isNew() && s.addLookedAt) s.addLookedAt(f.id);
  // Saved once after the loop, not per frame, and even when nothing was marked.
  if (s.saveEquipment) s.saveEquipment();
}

// Ids in list order, hidden frames and "none" included.
std::vector<std::string> ProfileFrameManager::Keys() {
  std::vector<std::string> out;
  if (frameHandler)
    for (const auto& f : frameHandler->frameList) out.push_back(f.id);
  return out;
}
