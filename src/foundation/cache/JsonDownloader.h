#pragma once
// A document fetched by address and read as JSON into a requested type. The download runs on the
// caller's object: when that object goes first, the promise never settles. A failed request
// rejects with its error text; a document that is not valid JSON for the type logs
// "Failed to parse Json into <type>. Data:\n<text>" and rejects with the reader's message.
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Component.h"
#include "core/Log.h"
#include "core/Object.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/Promise.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/singleton/TypeNames.h"

namespace ZarnothUtils {

class JsonDownloader {
 public:
  using Listener = engine::Handle<engine::Component>;

  // The hidden object that starts the downloads (a "JsonDownloadListener" kept across scene loads).
  class JsonDownloadListener : public engine::Component {
   public:
    // A GET of the address on the listener's object; the deferred gets the body as text, or the
    // request's error text.
    void Download(const Listener& listener, const std::string& uri, Tessolt::Deferred<std::string> text);
  };

  // Made on first use.
  static JsonDownloadListener* downloadListener();

  template <class T>
  static Tessolt::Promise<T> Download(const Listener& listener, const std::string& uri);

 private:
  static void LogParseFailure(const std::string& typeName, const std::string& text);
};

template <class T>
Tessolt::Promise<T> JsonDownloader::Download(const Listener& listener, const std::string& uri) {
  Tessolt::Deferred<T> result;
  Tessolt::PromiseFactory::StartNew(listener, [listener, uri, result]() mutable {
    Tessolt::Deferred<std::string> text;
    text.Promise()
        .Then([result](const std::string& body) mutable {
          try {
            T value = JsonUtil::Deserialize<T>(body);
            result.Resolve(std::move(value));
          } catch (const nlohmann::json::exception& e) {
            LogParseFailure(FullTypeName<T>(), body);
            result.Reject(std::string(e.what()));
          } catch (const std::exception& e) {
            engine::Log::Error(std::string("Json download: ") + e.what());
            result.Reject(std::string(e.what()));
          }
        })
        .Fail([result](const Tessolt::Value& reason) mutable { result.Reject(reason); });
    if (auto* hidden = downloadListener()) hidden->Download(listener, uri, text);
  });
  return result.Promise();
}

}  // namespace ZarnothUtils
