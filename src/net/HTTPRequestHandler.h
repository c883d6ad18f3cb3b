#pragma once
// Turns named text fields and binary parts into a GET or POST WebRequest.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/WebRequest.h"

namespace ZarnNet {

class HTTPRequestHandler {
 public:
  // Form contents in insertion order; setting a name again keeps the last value. A null value
  // is left out of the request.
  class Parameters {
   public:
    void SetField(const std::string& name, std::optional<std::string> value);
    void SetData(const std::string& name, std::optional<std::vector<std::uint8_t>> bytes);

    const std::vector<std::pair<std::string, std::optional<std::string>>>& fields() const { return fields_; }
    const std::vector<std::pair<std::string, std::optional<std::vector<std::uint8_t>>>>& data() const { return data_; }

   private:
    std::vector<std::pair<std::string, std::optional<std::string>>> fields_;
    std::vector<std::pair<std::string, std::optional<std::vector<std::uint8_t>>>> data_;
  };

  // Binary parts first (they make the form multipart), then the text fields. The answer's body
  // may have up to maxAnswerBytes (WebRequest::maxAnswerBytes).
  static Tessolt::Promise<HttpResponsePtr> Post(const Listener& listener, const std::string& url,
                                                const Parameters* parameters, bool disableCache = false,
                                                std::size_t maxAnswerBytes = kMaxAnswerBytes);
  // Throws std::invalid_argument for binary parts ("Cannot send binary data in GET request").
  static Tessolt::Promise<HttpResponsePtr> Get(const Listener& listener, const std::string& url,
                                               const Parameters* parameters, bool disableCache = false,
                                               std::size_t maxAnswerBytes = kMaxAnswerBytes);

  static std::string AppendQueryString(const std::string& url, const Parameters* parameters);

  // Percent-escaping of a whole address (reserved characters kept) and of a data text (only
  // letters, digits and "-._~" kept).
  static std::string EscapeUriString(const std::string& text);
  static std::string EscapeDataString(const std::string& text);
};

}  // namespace ZarnNet
