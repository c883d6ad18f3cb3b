/*
 * Builds GET and POST requests out of Parameters and sends them through WebRequest. Post adds the
 * contents to the request's form, while Get writes the fields into the query string and escapes
 * address and values by different rules. Both return a promise that nothing here settles when
 * WebRequest gives no request for the listener.
 */
#include "net/HTTPRequestHandler.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

#include "core/Log.h"

namespace ZarnNet {

namespace {

// Overwrites in place, so a name keeps the position of its first setting: a=1, b=2, a=3 gives a=3,
// b=2.
template <typename V>
void SetNamed(std::vector<std::pair<std::string, V>>& list, const std::string& name, V value) {
  for (auto& entry : list) {
    if (entry.first == name) {
      entry.second = std::move(value);
      return;
    }
  }
  list.emplace_back(name, std::move(value));
}

// Works byte by byte: a space (0x20) becomes "%20" from its high and low four bits. Reading the
// text as unsigned char keeps c >> 4 within the 16 digits for bytes above 127.
std::string Escape(const std::string& text, std::string_view keep) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (std::isalnum(c) || keep.find(static_cast<char>(c)) != std::string_view::npos) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace

void HTTPRequestHandler::Parameters::SetField(const std::string& name, std::optional<std::string> value) {
  SetNamed(fields_, name, std::move(value));
}

void HTTPRequestHandler::Parameters::SetData(const std::string& name, std::optional<std::vector<std::uint8_t>> bytes) {
  SetNamed(data_, name, std::move(bytes));
}

// '%' is not among the kept characters, so the address must not be escaped yet: "%20" would come
// out as "%2520".
std::string HTTPRequestHandler::EscapeUriString(const std::string& text) {
  return Escape(text, "-._~!*'();:@&=+$,/?#[]");
}

std::string HTTPRequestHandler::EscapeDataString(const std::string& text) { return Escape(text, "-._~"); }

Tessolt::Promise<HttpResponsePtr> HTTPRequestHandler::Post(const Listener& listener, const std::string& url,
                                                           const Parameters* parameters, bool disableCache,
                                                           std::size_t maxAnswerBytes) {
  WebRequest* request = WebRequest::Post(listener, url, disableCache);
  if (!request) return Tessolt::Deferred<HttpResponsePtr>().Promise();  // the listener is gone
  request->maxAnswerBytes = maxAnswerBytes;
  if (parameters) {
    for (const auto& [name, bytes] : parameters->data()) {
      if (bytes) request->AddBinaryData(name, *bytes);
    }
    for (const auto& [name, value] : parameters->fields()) {
      if (value) request->AddField(name, *value);
    }
  }
  return request->Send();
}

Tessolt::Promise<HttpResponsePtr> HTTPRequestHandler::Get(const Listener& listener, const std::string& url,
                                                          const Parameters* parameters, bool disableCache,
                                                          std::size_t maxAnswerBytes) {
  try {
    if (parameters) {
      // An entry set to null carries nothing and is let through; only real bytes are refused,
      // before a request is created.
      for (const auto& [name, bytes] : parameters->data()) {
        (void)name;
        if (bytes) throw std::invalid_argument("Cannot send binary data in GET request");
      }
    }
    WebRequest* request = WebRequest::Get(listener, AppendQueryString(url, parameters), disableCache);
    if (!request) return Tessolt::Deferred<HttpResponsePtr>().Promise();
    request->maxAnswerBytes = maxAnswerBytes;
    return request->Send();
  } catch (const std::invalid_argument& e) {
    engine::Log::Error(std::string("Request was not sent due to: ") + e.what());
    throw;
  }
}

std::string HTTPRequestHandler::AppendQueryString(const std::string& url, const Parameters* parameters) {
  // Without parameters the address is used as it is; with a Parameters object, even an empty one,
  // it is escaped.
  if (!parameters) return url;
  std::string out = EscapeUriString(url);
  if (parameters->fields().empty()) return out;
  // An address that already has a query is continued: "/a?x=1" with y=2 becomes "/a?x=1&y=2".
  out += out.find('?') == std::string::npos ? '?' : '&';
  bool first = true;
  for (const auto& [name, value] : parameters->fields()) {
    if (!first) out += '&';
    first = false;
    out += EscapeDataString(name) + "=" + EscapeDataString(value.value_or(""));
  }
  return out;
}

}  // namespace ZarnNet
