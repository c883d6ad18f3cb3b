#include "foundation/files/EditorFileLoader.h"

#include "core/GameObject.h"
#include "core/Object.h"
#include "foundation/scene/SceneBehaviourExt.h"

namespace ZarnothUtils {

Tessolt::Promise<UrlRequestPtr> EditorFileLoader::LoadURL(const std::string& url, std::size_t maxBytes) {
  Tessolt::Deferred<UrlRequestPtr> result;
  auto host = engine::GameObject::Create("File Downloader - " + url);
  auto* loader = host->AddComponent<EditorFileLoader>();
  SceneBehaviourExt::InvokeAfterFrames(
      *loader, [loader, result, url, maxBytes] { loader->Init(result, UrlRequest::Create(url, maxBytes)); });
  return result.Promise();
}

void EditorFileLoader::Init(Tessolt::Deferred<UrlRequestPtr> d, UrlRequestPtr download) {
  deferred = std::move(d);
  www = std::move(download);
}

void EditorFileLoader::Update() {
  if (!deferred || !www) return;
  www->Poll();
  deferred->Notify(www);
  if (!www->error().empty()) {
    auto d = *deferred;
    deferred.reset();
    engine::Destroy(gameObject());
    d.Reject(www->error());
  } else if (www->isDone()) {
    auto d = *deferred;
    deferred.reset();
    engine::Destroy(gameObject());
    d.Resolve(www);
  }
}

}  // namespace ZarnothUtils
