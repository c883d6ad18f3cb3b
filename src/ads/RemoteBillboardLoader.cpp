/*
 * Keeps the run's billboard pictures in one id-to-texture list and fills it asynchronously.
 * LoadTextures adds a null entry for each new id and starts a load, from the cache file when it
 * exists and else from the url. A load that succeeds stores its texture in that entry; one that
 * fails removes the entry, so a later LoadTextures tries again. GetTextures starts whatever is
 * missing and returns what is ready without waiting, so callers that want the rest ask again
 * later.
 */
#include "ads/RemoteBillboardLoader.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>

#include "core/Log.h"
#include "core/Scene.h"
#include "engine/render/ImageFile.h"
#include "foundation/binary/Stream.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/Value.h"
#include "foundation/remote/GameABTests.h"

using ZarnothUtils::FileUtil;
using ZarnothUtils::UrlRequestPtr;

namespace {

// A picture tried again at every race start is reported once a run.
void WarnOnce(const std::string& url, const std::string& text) {
  static std::set<std::string> told;
  // Keyed by url, not by text: after one warning about a url, a different problem with the same
  // url stays quiet too.
  if (told.insert(url).second) engine::Log::Warning(text);
}

}  // namespace

void RemoteBillboardLoader::Awake() {
  SceneSingleton::Awake();
  // The pictures serve every race of the run.
  engine::DontDestroyOnLoad(gameObject());
}

void RemoteBillboardLoader::Init() {
  SceneSingleton::Init();
  LoadTextures();
}

bool RemoteBillboardLoader::Has(const std::string& id) const {
  return std::any_of(loadedTextures_.begin(), loadedTextures_.end(), [&id](const auto& e) { return e.first == id; });
}

void RemoteBillboardLoader::Remove(const std::string& id) {
  std::erase_if(loadedTextures_, [&id](const auto& e) { return e.first == id; });
}

void RemoteBillboardLoader::Store(const std::string& id, engine::TextureRef texture) {
  // Only an existing entry is filled, so the picture keeps the place it got when its load began,
  // and an id already removed stays out.
  for (auto& e : loadedTextures_)
    if (e.first == id) e.second = std::move(texture);
}

void RemoteBillboardLoader::LoadTextures() {
  for (const auto& info : GameABTests::ads().GetRemoteBillboardInfos()) {
    const std::string id = info.id();
    if (Has(id)) continue;
    // The null entry goes in before the load starts: it makes Has true, so a call during the load
    // does not start a second one, and it is the slot that Store fills.
    loadedTextures_.emplace_back(id, nullptr);
    const std::string name = info.name + " (" + id + ")";
    const auto path = GamePaths::remoteBillboardsPath().WithFileName(id + ".png");
    if (path.Exists())
      LoadFromCache(id, name, info.url, path.unsafePath());
    else
      Download(id, name, info.url, path.unsafePath());
  }
}

void RemoteBillboardLoader::LoadFromCache(const std::string& id, const std::string& name, const std::string& url,
                                          const std::string& path) {
  // The callbacks hold a handle instead of a bare this, because the loader may be gone when the
  // file answers.
  engine::Handle<RemoteBillboardLoader> self(this);
  FileUtil::LoadFile(engine::Handle<engine::Component>(this), path)
      .Then([self, id, name, url, path](const UrlRequestPtr& request) {
        if (!self) return;
        auto texture = CreateBillboardTextureFromBytes(request->bytes(), name, url);
        if (!texture) {
          self->Remove(id);
          // With the file gone, the next LoadTextures takes the download path instead of reading
          // the same bad bytes again.
          FileUtil::SafeDeleteFile(path);
          return;
        }
        self->Store(id, std::move(texture));
      })
      .Fail([self, id, path] {
        if (self) self->Remove(id);
        FileUtil::SafeDeleteFile(path);
      });
}

void RemoteBillboardLoader::Download(const std::string& id, const std::string& name, const std::string& url,
                                     const std::string& path) {
  engine::Handle<RemoteBillboardLoader> self(this);
  FileUtil::LoadURL(engine::Handle<engine::Component>(this), url, engine::kMaxPictureBytes)
      .Then([self, id, name, url, path](const UrlRequestPtr& request) {
        if (!self) return;
        auto texture = CreateBillboardTextureFromBytes(request->bytes(), name, url);
        // Leaving here, before the save, keeps bytes that do not decode out of the cache.
        if (!texture) {
          self->Remove(id);
          return;
        }
        // Stored before the save, so the picture is usable in this run whatever becomes of the
        // file.
        self->Store(id, std::move(texture));
        // One attempt, atomically; a failed save only means the next run downloads again.
        // The folder is made first: the saver writes beside the target.
        FileUtil::SaveFile(ZarnothUtils::Path::FromFilepath(path).safePath(),
                           std::make_shared<ZarnothUtils::MemoryStream>(request->bytes(), false))
            .Fail([path] { engine::Log::Warning("Could not cache the billboard picture " + path); });
      })
      .Fail([self, id, url](const Tessolt::Value& reason) {
        WarnOnce(url, "The billboard picture " + url + " did not download: " + Tessolt::ValueText(reason));
        if (self) self->Remove(id);
      });
}

std::vector<engine::TextureRef> RemoteBillboardLoader::GetTextures() {
  LoadTextures();
  std::vector<engine::TextureRef> textures;
  for (const auto& [id, texture] : loadedTextures_)
    if (texture) textures.push_back(texture);
  return textures;
}

engine::TextureRef RemoteBillboardLoader::CreateBillboardTextureFromBytes(const std::vector<uint8_t>& bytes,
                                                                          const std::string& name,
                                                                          const std::string& url) {
  try {
    auto decoded = engine::DecodeImage(bytes.data(), bytes.size());
    if (!decoded) {
      WarnOnce(url, "The billboard picture " + url + " is refused: " + decoded.error());
      return nullptr;
    }
    engine::TextureRef texture = decoded.value();
    texture->name = name;
    return texture;
  } catch (const std::exception& e) {
    // Reached by a throw, whereas a refusal comes back as an error value above; this warning is
    // logged each time.
    engine::Log::Warning(std::string("A billboard picture did not decode: ") + e.what());
    return nullptr;
  }
}
