#pragma once
// A small store of secrets outside the data folder: the desktop's Secret Service (through
// libsecret), as Linux desktop programs keep their passwords. Each secret is found by a name; the
// interface lets tests put a scripted store in its place.

#include <memory>
#include <string>

namespace ZarnNet {

class SecretStore {
 public:
  enum class Status {
    Found,        // the secret was read
    Missing,      // the store runs but holds nothing under that name
    Unavailable,  // no store runs (headless, CI) or it refused to answer
  };
  struct Lookup {
    Status status = Status::Unavailable;
    std::string secret;  // when Found
  };

  virtual ~SecretStore() = default;
  virtual Lookup Find(const std::string& name) = 0;
  // Keeps the secret under the name, replacing one stored before; false when it was not kept.
  virtual bool Keep(const std::string& name, const std::string& label, const std::string& secret) = 0;

  // The desktop's Secret Service. Where no session bus is reachable it answers Unavailable at
  // once, without starting one.
  static std::shared_ptr<SecretStore> SecretService();
};

}  // namespace ZarnNet
