#pragma once
// The platform's game service: its local player and that player's sign-in. The local one follows
// a script, "<data>/game-service.json":
//   {"available": bool, "playerId": text, "name": text, "authenticated": bool,
//    "authenticate": "ok" | "noUser" | "noId" | "cancel" | "fail TEXT", "picture": PNG path}
// Without the file the service is not available. Authenticating answers at once; "ok" leaves
// the player authenticated for the rest of the run.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct GameServiceUser {
  std::string id;  // empty while the service has not learnt it
  std::string name;
  bool authenticated = false;
};

class GameService {
 public:
  static constexpr const char* kFileName = "game-service.json";
  // What a cancelled authentication's error says.
  static constexpr const char* kCancelledText = "The player cancelled the login prompt.";
  // success without a user: no local user yet; a failure carries the error text.
  using Done = std::function<void(bool success, const std::string& error)>;

  virtual ~GameService() = default;
  virtual bool available() = 0;
  // None without a local user.
  virtual std::optional<GameServiceUser> localUser() = 0;
  virtual void Authenticate(Done done) = 0;
  // The local sign-in provider's token for the local user at this provider; empty without a
  // user or without a sign-in key.
  virtual std::string SignInToken(std::string_view provider) = 0;
  // The file of the local user's picture; empty without one.
  virtual std::string picturePath() = 0;

  static GameService& Current();
};

class LocalGameService : public GameService {
 public:
  bool available() override;
  std::optional<GameServiceUser> localUser() override;
  void Authenticate(Done done) override;
  std::string SignInToken(std::string_view provider) override;
  // "picture" names a file in the data folder; a name with a folder in it is none.
  std::string picturePath() override;

 private:
  bool authenticatedInRun_ = false;
  bool userMadeInRun_ = false;
};

// The token of the local sign-in provider for a player id, from the key platform::SignInKey::Find
// gives for the key file in use (PlatformObjects.signInKeyFile) and the data folder; empty
// without a key. Never logged.
std::string LocalSignInToken(std::string_view provider, const std::string& playerId);
// The same with the key file and data folder given, for other threads.
std::string LocalSignInToken(std::string_view provider, const std::string& playerId, const std::string& keyFile,
                             const std::string& dataDir);

}  // namespace platform
