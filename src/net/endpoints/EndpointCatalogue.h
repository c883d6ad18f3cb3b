#pragma once
// The list of every endpoint class of the backend client, one entry per class: its family, name,
// path, whether it is sent in this build, its base and the JSON of a fresh request record. For
// glimra-dump --endpoints and the tests that hold the classes to their paths and defaults.
// Defined in net/endpoints/catalogue (the library glimra_net_catalogue, one file per family),
// which only those two link: describing every class instantiates all of them.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "net/Json.h"
#include "net/Records.h"
#include "net/ZNRequestHandler.h"
#include "net/Servlet.h"

namespace ZarnNet {

struct EndpointEntry {
  std::string family;     // "core", "glimra" or "keltrin"
  std::string className;  // qualified below ZarnNet
  std::string path;
  bool on = false;             // sent in this build (downloads always are)
  std::string kind;            // "plain", "upload" or "download"
  std::string defaultRequest;  // what a request record holds when created

  // Sends a fresh request record (no files) and reports how it settled: the failure, or none.
  std::function<void(const Listener&, std::function<void(std::optional<RequestFailure>)> settled)> send;

  // family, class, path, on|off, kind, request JSON, separated by tabs.
  std::string ToLine() const;
};

namespace detail {
template <class T>
auto SendFresh(const Listener& listener) {
  if constexpr (requires { typename T::Files; }) {
    return T::SendRequest(listener, typename T::Files{});
  } else {
    return T::SendRequest(listener);
  }
}
}  // namespace detail

template <class T>
EndpointEntry DescribeEndpoint(std::string family, std::string className) {
  EndpointEntry entry{std::move(family), std::move(className), T{}.servletPath(), true, "plain", "{}", {}};
  entry.send = [](const Listener& listener, std::function<void(std::optional<RequestFailure>)> settled) {
    auto promise = detail::SendFresh<T>(listener);
    promise.Fail([settled](const RequestFailure& failure) { settled(failure); });
    promise.Done([settled] { settled(std::nullopt); });
  };
  if constexpr (requires { typename T::Request; }) {
    using Request = typename T::Request;
    entry.defaultRequest = Json::ToJson(Request{}).dump();
    if constexpr (std::is_base_of_v<DownloadServlet<T, Request>, T>) {
      entry.kind = "download";  // no switch: always sent
      return entry;
    } else if constexpr (std::is_base_of_v<UploadServlet<T, Request, typename T::Response>, T>) {
      entry.kind = "upload";
    }
  }
  if constexpr (requires(const T& t) { t.isEnabled(); }) entry.on = T{}.isEnabled();
  return entry;
}

// Every class, by family in catalogue order.
const std::vector<EndpointEntry>& EndpointCatalogue();

}  // namespace ZarnNet
