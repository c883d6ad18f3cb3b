// The client's reading of the backend's answers: any body is judged into a typed response or a
// failure (downloads into a file or a failure), for several answer kinds; nothing may crash.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "net/Json.h"
#include "net/NetServices.h"
#include "net/Records.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/DuelEndpoints.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/LoginRecords.h"
#include "net/endpoints/UserDataEndpoints.h"

using ZarnNet::ZNRequestHandler;

namespace {
// Makes the callback that JudgeAnswer uses to turn parsed JSON into a typed answer. T must derive
// from ResponseBase, since the filled object goes back as a pointer to that base.
template <typename T>
ZNRequestHandler::Reader ReaderOf() {
  return [](const ZarnNet::Json::Reader& j) -> std::shared_ptr<ZarnNet::ResponseBase> {
    auto r = std::make_shared<T>();
    ZarnNet::Json::Read(j, *r);
    return r;
  };
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static's initialiser runs once per process, on the first input, so the empty log sink and
  // the NetServices setup are in place before anything is judged.
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    ZarnNet::NetServices::Install({});
    return true;
  }();
  (void)quiet;
  // The first byte picks the kind of answer, so an empty input has nothing to pick with and
  // data[0] must not be read.
  if (size == 0) return 0;
  // The body is what follows the first byte; a one-byte input still judges an empty body.
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    // Remainders 0 to 5 are the typed answers and 6 falls to the download. A first byte of 9 gives
    // 9 % 7 = 2, so getuserdataupdates.
    switch (data[0] % 7) {
      case 0:
        (void)ZNRequestHandler::JudgeAnswer(text, "getservertime", ReaderOf<ZarnNet::EmptyResponse>());
        break;
      case 1:
        (void)ZNRequestHandler::JudgeAnswer(text, "login/googleplay", ReaderOf<ZarnNet::API::LoginResponse>());
        break;
      case 2:
        (void)ZNRequestHandler::JudgeAnswer(text, "getuserdataupdates",
                                            ReaderOf<ZarnNet::API::GetUserDataUpdatesResponse>());
        break;
      case 3:
        (void)ZNRequestHandler::JudgeAnswer(text, "getpublishedlevels",
                                            ReaderOf<ZarnNet::API::GetPublishedLevelsResponse>());
        break;
      case 4:
        (void)ZNRequestHandler::JudgeAnswer(text, "getchallenges",
                                            ReaderOf<ZarnNet::API::Keltrin::Versus::GetChallengesResponse>());
        break;
      case 5:
        (void)ZNRequestHandler::JudgeAnswer(text, "getusersdata", ReaderOf<ZarnNet::API::GetUsersDataResponse>());
        break;
      default:
        (void)ZNRequestHandler::JudgeDownload(std::vector<uint8_t>(text.begin(), text.end()));
        break;
    }
    (void)ZNRequestHandler::LoggableAnswer(text);
  } catch (const std::exception&) {}
  // An answer refused by a std::exception also ends here as a normal run.
  return 0;
}
