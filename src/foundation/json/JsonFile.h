#pragma once
// JSON files: UTF-8 with a byte-order mark, one tab per nesting level, "\n" line ends. Also the
// bodies of FileUtil::SaveJsonFile and FileUtil::LoadJsonFile, kept here so that the JSON
// reader stays out of the many files that only save and load bytes.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/binary/Stream.h"
#include "foundation/files/FileUtil.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/promise/Promise.h"

namespace ZarnothUtils {

class JsonFile {
 public:
  template <class T>
  static std::vector<uint8_t> ToFileBytes(const T& value) {
    Json j = value;
    return TextToFileBytes(j.dump(1, '\t'));
  }
  static std::vector<uint8_t> TextToFileBytes(std::string_view text);
  // Raises std::runtime_error "Failed to convert json to object" for a file that reads as
  // nothing, or the reader's message for malformed JSON, nesting deeper than
  // JsonCheck::maxDepth or wrong member types.
  template <class T>
  static T FromFileBytes(const std::vector<uint8_t>& bytes) {
    Json j = Parse(bytes);
    if (j.is_null()) throw std::runtime_error("Failed to convert json to object");
    return j.template get<T>();
  }
  static Json Parse(const std::vector<uint8_t>& bytes);
};

template <class T>
Tessolt::Promise<> FileUtil::SaveJsonFile(const Path& path, const T& object, bool atomically, bool verify,
                                          int32_t attemptCount) {
  auto stream = std::make_shared<MemoryStream>(JsonFile::ToFileBytes(object));
  return SaveFile(path, std::move(stream), atomically, verify, attemptCount);
}

template <class T>
Tessolt::Promise<T> FileUtil::LoadJsonFile(const Listener& listener, const Path& path) {
  Tessolt::Deferred<T> deferred;
  LoadFile(listener, path.unsafePath())
      .Then([deferred](const UrlRequestPtr& request) mutable {
        T value;
        try {
          value = JsonFile::FromFileBytes<T>(request->bytes());
        } catch (const std::exception& e) {
          deferred.Reject(std::string(e.what()));
          return;
        }
        deferred.Resolve(std::move(value));
      })
      .Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

}  // namespace ZarnothUtils
