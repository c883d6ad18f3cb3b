/*
 * Starts text downloads through one hidden component that is created on demand, and settles the
 * caller's deferred from the request: the body text on success, the reason on failure. The
 * header's template parses that text and comes back here to log a document that does not parse.
 */
#include "foundation/cache/JsonDownloader.h"

#include "core/GameObject.h"
#include "foundation/files/FileUtil.h"

namespace ZarnothUtils {

JsonDownloader::JsonDownloadListener* JsonDownloader::downloadListener() {
  static engine::Handle<JsonDownloadListener> hidden;
  // The handle is tested on every call, so an empty one is filled again.
  if (!hidden) {
    auto go = engine::GameObject::Create("JsonDownloadListener");
    engine::DontDestroyOnLoad(go);
    hidden = engine::Handle<JsonDownloadListener>(go->AddComponent<JsonDownloadListener>());
  }
  return hidden.Get();
}

void JsonDownloader::JsonDownloadListener::Download(const Listener& listener, const std::string& uri,
                                                    Tessolt::Deferred<std::string> text) {
  // The loader lives on the caller's object, so the download ends with it.
  FileUtil::LoadURL(listener, uri)
      .Then([text](const UrlRequestPtr& request) mutable { text.Resolve(request->text()); })
      .Fail([text](const Tessolt::Value& reason) mutable { text.Reject(reason); });
}

void JsonDownloader::LogParseFailure(const std::string& typeName, const std::string& text) {
  engine::Log::Error("Failed to parse Json into " + typeName + ". Data:\n" + text);
}

}  // namespace ZarnothUtils
