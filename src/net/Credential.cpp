#include "net/Credential.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/Application.h"
#include "core/Log.h"
#include "foundation/files/FileIO.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/Json.h"
#include "net/NetObjects.h"
#include "net/endpoints/LoginRecords.h"

namespace ZarnNet {

namespace {

constexpr std::string_view kSealedPrefix = "enc:v1:";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

std::shared_ptr<SecretStore> CurrentStore() {
  NetState& net = Net();
  if (!net.secretStoreChosen) {
    net.secretStore = SecretStore::SecretService();
    net.secretStoreChosen = true;
  }
  return net.secretStore;
}

void LogFileFallbackOnce(const std::string& why) {
  NetState& net = Net();
  if (net.keyFileFallbackLogged) return;
  net.keyFileFallbackLogged = true;
  engine::Log::Warning("Credential key store: " + why +
                       "; the key is kept in a file of the data folder: " + CredentialKeyStore::KeyPath());
}

using Bytes = std::vector<std::uint8_t>;

// Writes bytes to path through a temporary file and a rename, readable by the user only.
void WritePrivateFile(const std::string& path, const Bytes& bytes) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) ZarnothUtils::FileIO::ThrowErrno(errno, "open", temp);
  ::fchmod(fd, 0600);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      ZarnothUtils::FileIO::ThrowErrno(error, "write", temp);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    ZarnothUtils::FileIO::ThrowErrno(error, "fsync", temp);
  }
  ::close(fd);
  ZarnothUtils::FileIO::Rename(temp, path);
}

Bytes NewKey() {
  Bytes key(kKeySize);
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) throw std::runtime_error("no random bytes");
  return key;
}

// The key in the key file, or none when there is no file or it is damaged.
Bytes ReadKeyFile() {
  namespace fs = std::filesystem;
  const std::string path = CredentialKeyStore::KeyPath();
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  Bytes key = ZarnothUtils::FileIO::ReadAllBytes(path);
  ::chmod(path.c_str(), 0600);
  if (key.size() == kKeySize) return key;
  engine::Log::Error("Credential key store: the key file is damaged; a new key is made on the next save");
  return {};
}

void WriteKeyFile(const Bytes& key) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(CredentialKeyStore::KeyPath()).parent_path();
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  WritePrivateFile(CredentialKeyStore::KeyPath(), key);
}

// The key file's key, made when asked and there is none usable.
Bytes FileKey(bool create) {
  Bytes key = ReadKeyFile();
  if (key.size() == kKeySize || !create) return key;
  key = NewKey();
  WriteKeyFile(key);
  return key;
}

Bytes DecodeKey(const std::string& text) {
  try {
    Bytes key = Json::Base64Decode(text);
    if (key.size() == kKeySize) return key;
  } catch (const std::exception&) {}
  return {};
}

constexpr const char* kSecretLabel = "Glimra credential key";

// The installation's key: the secret store's, else the key file's; made on first use when asked.
Bytes Key(bool create) {
  const std::shared_ptr<SecretStore> store = CurrentStore();
  if (!store) {
    Bytes key = FileKey(create);
    if (!key.empty()) LogFileFallbackOnce("no secret store is in use");
    return key;
  }
  const std::string name = CredentialKeyStore::SecretName();
  SecretStore::Lookup found = store->Find(name);
  if (found.status == SecretStore::Status::Found) {
    Bytes key = DecodeKey(found.secret);
    if (key.size() == kKeySize) return key;
    engine::Log::Error("Credential key store: the key in the desktop's secret store is damaged");
    found.status = SecretStore::Status::Missing;
  }
  if (found.status == SecretStore::Status::Unavailable) {
    Bytes key = FileKey(create);
    if (!key.empty()) LogFileFallbackOnce("no desktop secret store (Secret Service) is running");
    return key;
  }
  // The store runs without the key: move the file's key there, else make one there.
  Bytes fileKey = ReadKeyFile();
  if (fileKey.size() == kKeySize) {
    bool moved = false;
    if (store->Keep(name, kSecretLabel, Json::Base64Encode(fileKey))) {
      const SecretStore::Lookup back = store->Find(name);
      moved = back.status == SecretStore::Status::Found && DecodeKey(back.secret) == fileKey;
    }
    if (moved) {
      std::error_code ec;
      std::filesystem::remove(CredentialKeyStore::KeyPath(), ec);
      engine::Log::Info("Credential key store: the key moved from the data folder to the desktop's secret store");
    } else {
      LogFileFallbackOnce("the desktop's secret store did not keep the key");
    }
    return fileKey;
  }
  if (!create) return {};
  Bytes key = NewKey();
  if (store->Keep(name, kSecretLabel, Json::Base64Encode(key))) return key;
  LogFileFallbackOnce("the desktop's secret store did not keep the key");
  WriteKeyFile(key);
  return key;
}

struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

void CredentialKeyStore::SetDirectory(std::string directory) { Net().keyDirectory = std::move(directory); }

std::string CredentialKeyStore::KeyPath() {
  std::string folder = Net().keyDirectory;
  if (folder.empty()) folder = (std::filesystem::path(engine::Application::PersistentDataPath()) / "keystore").string();
  return (std::filesystem::path(folder) / "credential.key").string();
}

std::string CredentialKeyStore::SecretName() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(KeyPath(), ec);
  if (ec) path = KeyPath();
  return "credential key " + path.lexically_normal().string();
}

bool CredentialKeyStore::IsSealed(const std::string& stored) { return stored.rfind(kSealedPrefix, 0) == 0; }

std::string CredentialKeyStore::Seal(const std::string& password, const std::string& userId) {
  const Bytes key = Key(true);
  Bytes nonce(kNonceSize);
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) throw std::runtime_error("no random bytes");
  CipherContext c;
  Bytes out(nonce);
  out.resize(kNonceSize + password.size() + kTagSize);
  int len = 0;
  int total = 0;
  bool ok =
      c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
      EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce.data()) == 1 &&
      EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(userId.data()),
                        static_cast<int>(userId.size())) == 1 &&
      EVP_EncryptUpdate(c.ctx, out.data() + kNonceSize, &len, reinterpret_cast<const unsigned char*>(password.data()),
                        static_cast<int>(password.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(c.ctx, out.data() + kNonceSize + total, &len) == 1;
  total += len;
  ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                 out.data() + kNonceSize + total) == 1;
  if (!ok) throw std::runtime_error("Credential key store: sealing failed");
  out.resize(kNonceSize + static_cast<std::size_t>(total) + kTagSize);
  return std::string(kSealedPrefix) + Json::Base64Encode(out);
}

namespace {
std::optional<std::string> OpenWithKey(const Bytes& key, const Bytes& sealed, const std::string& userId) {
  const std::size_t textSize = sealed.size() - kNonceSize - kTagSize;
  std::string password(textSize, '\0');
  CipherContext c;
  int len = 0;
  Bytes tag(sealed.end() - kTagSize, sealed.end());
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), sealed.data()) == 1 &&
            EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(userId.data()),
                              static_cast<int>(userId.size())) == 1 &&
            EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(password.data()), &len,
                              sealed.data() + kNonceSize, static_cast<int>(textSize)) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1;
  unsigned char final[16];
  ok = ok && EVP_DecryptFinal_ex(c.ctx, final, &len) == 1;
  if (!ok) return std::nullopt;
  return password;
}
}  // namespace

std::optional<std::string> CredentialKeyStore::Open(const std::string& stored, const std::string& userId) {
  if (!IsSealed(stored)) return stored;
  Bytes sealed;
  try {
    sealed = Json::Base64Decode(std::string_view(stored).substr(kSealedPrefix.size()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  // The secret store's key first, then a key file's: a credential sealed while no store ran.
  std::vector<Bytes> keys;
  if (Bytes key = Key(false); key.size() == kKeySize) keys.push_back(std::move(key));
  if (CurrentStore()) {
    if (Bytes key = ReadKeyFile(); key.size() == kKeySize && (keys.empty() || key != keys[0])) {
      keys.push_back(std::move(key));
    }
  }
  for (const Bytes& key : keys) {
    if (auto password = OpenWithKey(key, sealed, userId)) return password;
  }
  return std::nullopt;
}

Credential::Credential(std::string userId, std::string username, std::string password, Authentication authentication)
    : userId(std::move(userId)),
      username(std::move(username)),
      password(std::move(password)),
      authentication(authentication) {
  engine::Log::Info("Created new <color=orange>Credential</color> without any attached login methods.");
}

Credential::Credential(const API::LoginResponse& login)
    : userId(login.userId),
      username(login.username),
      password(login.password),
      authentication(login.authentication),
      hasAttachedFacebook(login.hasAttachedFacebook),
      hasAttachedTwitter(login.hasAttachedTwitter),
      hasAttachedGameCenter(login.hasAttachedGameCenter),
      hasAttachedGooglePlay(login.hasAttachedGooglePlay),
      hasAttachedAppleId(login.hasAttachedAppleId),
      hasAttachedGoogleSignInId(login.hasAttachedGoogleSignInId) {}

std::string Credential::ToString() const { return "userId=" + userId + " username=" + username; }

std::string Credential::ToFileText() const {
  auto text = [](const std::string& s) { return s.empty() ? Json::Writer(nullptr) : Json::Writer(s); };
  Json::Writer j = Json::Writer::object();
  j["userId"] = text(userId);
  j["username"] = text(username);
  j["password"] = password.empty() ? Json::Writer(nullptr) : Json::Writer(CredentialKeyStore::Seal(password, userId));
  j["avatarUrl"] = text(avatarUrl);
  j["authentication"] = Json::EnumName(authentication);
  j["hasAttachedFacebook"] = hasAttachedFacebook;
  j["hasAttachedTwitter"] = hasAttachedTwitter;
  j["hasAttachedGameCenter"] = hasAttachedGameCenter;
  j["hasAttachedGooglePlay"] = hasAttachedGooglePlay;
  j["hasAttachedAppleId"] = hasAttachedAppleId;
  j["hasAttachedGoogleSignInId"] = hasAttachedGoogleSignInId;
  j["isNewAccount"] = isNewAccount;
  j["isGuestAccount"] = isGuestAccount;
  return j.dump(1, '\t');
}

std::shared_ptr<Credential> Credential::FromFileText(const std::string& fileText) {
  std::string_view text = fileText;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const Json::Reader j = Json::Reader::parse(text);
  if (!j.is_object()) throw std::runtime_error("The credential file does not hold a JSON object");
  auto c = std::make_shared<Credential>();
  std::string stored;
  Json::ReadField(j, "userId", c->userId);
  Json::ReadField(j, "username", c->username);
  Json::ReadField(j, "password", stored);
  Json::ReadField(j, "avatarUrl", c->avatarUrl);
  Json::ReadField(j, "authentication", c->authentication);
  Json::ReadField(j, "hasAttachedFacebook", c->hasAttachedFacebook);
  Json::ReadField(j, "hasAttachedTwitter", c->hasAttachedTwitter);
  Json::ReadField(j, "hasAttachedGameCenter", c->hasAttachedGameCenter);
  Json::ReadField(j, "hasAttachedGooglePlay", c->hasAttachedGooglePlay);
  Json::ReadField(j, "hasAttachedAppleId", c->hasAttachedAppleId);
  Json::ReadField(j, "hasAttachedGoogleSignInId", c->hasAttachedGoogleSignInId);
  Json::ReadField(j, "isNewAccount", c->isNewAccount);
  Json::ReadField(j, "isGuestAccount", c->isGuestAccount);
  // A file from an older build holds the password in clear; it is sealed on the next save.
  auto password = CredentialKeyStore::Open(stored, c->userId);
  if (!password) throw std::runtime_error("The credential's password could not be unsealed");
  c->password = std::move(*password);
  return c;
}

Tessolt::Promise<std::shared_ptr<Credential>> Credential::Load(const Listener& listener,
                                                               const ZarnothUtils::Path& path) {
  return Tessolt::PromiseFactory::StartNewDeferred<std::shared_ptr<Credential>>(
      listener, [path](Tessolt::Deferred<std::shared_ptr<Credential>> deferred) {
        std::shared_ptr<Credential> credential;
        try {
          const std::string file = path.unsafePath();
          const auto bytes = ZarnothUtils::FileIO::ReadAllBytes(file);
          credential = FromFileText(std::string(bytes.begin(), bytes.end()));
          credential->path = path;
        } catch (const std::exception& e) {
          deferred.Reject(std::string("Could not load ") + path.unsafePath() + ": " + e.what());
          return;
        }
        deferred.Resolve(credential);
      });
}

Tessolt::Promise<> Credential::Save(const ZarnothUtils::Path& to) {
  path = to;
  return Save();
}

Tessolt::Promise<> Credential::Save() {
  std::string error;
  if (!path) {
    error = "The credential has no path";
  } else {
    try {
      const std::string text = ToFileText();
      const std::string file = path->safePath();
      WritePrivateFile(file, Bytes(text.begin(), text.end()));
    } catch (const std::exception& e) {
      error = e.what();
      engine::Log::Error("Could not save the credential: " + error);
    }
  }
  return Tessolt::PromiseFactory::StartNewDeferred([error](Tessolt::Deferred<> deferred) {
    if (error.empty()) {
      deferred.Resolve();
    } else {
      deferred.Reject(error);
    }
  });
}

}  // namespace ZarnNet
