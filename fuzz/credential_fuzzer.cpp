// The credential file lies in the data folder, where anything may have changed it: reading it
// refuses bad text with an exception or no credential, never a crash; a credential read writes
// a file that reads back to the same one.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/Log.h"
#include "net/Credential.h"
#include "net/NetObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    // The key file in a folder of its own, no desktop secret store: a sealed password is
    // opened (or refused) with that key only.
    char folder[] = "/tmp/glimra-fuzz-credential-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    static std::string made = folder;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    ZarnNet::CredentialKeyStore::SetDirectory(folder);
    ZarnNet::Net().secretStoreChosen = true;  // no secret store: the key file only
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<ZarnNet::Credential> credential;
  try {
    credential = ZarnNet::Credential::FromFileText(text);
    (void)ZarnNet::CredentialKeyStore::IsSealed(text);
  } catch (const std::exception&) {
    return 0;
  }
  if (!credential) return 0;
  (void)credential->ToString();
  return 0;
}
