#include "net/SecretStore.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace ZarnNet {

namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.glimra.Secret",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// Whether a session bus can be reached without launching one: GLib would otherwise try to start
// a bus of its own under X11, which a game must not do behind the player's back.
bool SessionBusReachable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  const std::string socket = std::string(runtime) + "/bus";
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class SecretServiceStore final : public SecretStore {
 public:
  Lookup Find(const std::string& name) override {
    Lookup result;
    if (!SessionBusReachable()) return result;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) {
      g_error_free(error);
      if (secret) secret_password_free(secret);
      return result;
    }
    if (!secret) {
      result.status = Status::Missing;
      return result;
    }
    result.status = Status::Found;
    result.secret = secret;
    secret_password_free(secret);
    return result;
  }

  bool Keep(const std::string& name, const std::string& label, const std::string& secret) override {
    if (!SessionBusReachable()) return false;
    GError* error = nullptr;
    const gboolean kept = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                                     nullptr, &error, "name", name.c_str(), nullptr);
    if (error) g_error_free(error);
    return kept && !error;
  }
};

}  // namespace

std::shared_ptr<SecretStore> SecretStore::SecretService() { return std::make_shared<SecretServiceStore>(); }

}  // namespace ZarnNet
