// glimra-server's reading of requests: any envelope text on any endpoint gets an answer (a
// refusal for what is wrong), and any text as a sign-in token is judged, without a crash. The
// database is a file in a temporary folder, made once.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "LevelEndpoints.h"
#include "ScoreEndpoints.h"
#include "UserDataEndpoints.h"
#include "platform/signin/SignInToken.h"

namespace {

// The first input byte indexes this list modulo its length, so adding or moving a path changes
// which endpoint a saved input reaches.
const char* const kPaths[] = {
    "getservertime",        "login/googleplay",          "glimra/getuser",       "glimra/getpublishedlevelsfromids",
    "glimra/downloadlevel", "glimra/sethighscore",       "glimra/gethighscores", "glimra/gethighscoreblob",
    "glimra/setuserdata",   "glimra/getuserdataupdates", "glimra/getuserdata",   "nosuchendpoint"};

glimra::server::Backend& TheBackend() {
  // Built on the first call and kept for the whole process: rows stored by one input are still
  // there for later ones.
  static std::unique_ptr<glimra::server::Backend> backend = [] {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char folder[] = "/tmp/glimra-fuzz-server-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    // The exit handler can capture nothing and runs after the local array is gone, so the path is
    // kept in a static. The backend's own static is finished after the handler is registered, so
    // it is destroyed first and the folder is removed after that.
    static std::string made = folder;
    std::atexit([] {
      // With an error_code a failed removal is ignored; a throw during exit would terminate the
      // process.
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    glimra::server::Backend::Options options;
    options.dbPath = std::string(folder) + "/fuzz.sqlite";
    // A fixed time keeps expiry decisions from depending on when the fuzzer runs.
    options.clock = [] { return std::int64_t{1700000000000}; };
    options.signInKey = platform::SignInKey::FromText("fuzz-provider-key-fuzz-provider-key-0123456789");
    auto b = std::make_unique<glimra::server::Backend>(std::move(options));
    glimra::server::RegisterCoreEndpoints(*b);
    glimra::server::RegisterLevelEndpoints(*b);
    glimra::server::RegisterScoreEndpoints(*b, {});
    glimra::server::RegisterUserDataEndpoints(*b);
    return b;
  }();
  return *backend;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint8_t choice = data[0];
  // 0xFF is set aside for the token check; the other values choose a path, for example 14 % 12 = 2
  // for glimra/getuser.
  if (choice == 0xFF) {
    static const platform::SignInKey key =
        platform::SignInKey::FromText("fuzz-provider-key-fuzz-provider-key-0123456789");
    platform::SignInClaims claims;
    (void)platform::VerifySignInToken(key, text, "googleplay", "player", 1700000000000, &claims);
    return 0;
  }
  const char* path = kPaths[choice % (sizeof kPaths / sizeof kPaths[0])];
  const glimra::server::HttpAnswer answer = TheBackend().Handle(path, &text, {});
  // A status outside 100 to 599 is no valid HTTP answer, so it is turned into a crash the fuzzer
  // records.
  if (answer.status < 100 || answer.status > 599) std::abort();
  return 0;
}
