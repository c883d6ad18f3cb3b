/*
 * Builds rivals from a plain name, from the player's own account or from a downloaded run, and
 * fills gaps in their records. Download requests the replay first and then splits: a bot needs
 * just those bytes, while a real user also needs a user record and, after it, a public profile for
 * the nation. Failures are logged and still resolve the promise, so callers must check which parts
 * are filled. Download does not call RepairMissingValues itself.
 */
#include "race/opponents/Opponent.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/NetObjects.h"
#include "net/NetServices.h"
#include "net/ReplayDownload.h"
#include "net/UserRecords.h"
#include "net/endpoints/GameEndpoints.h"
#include "race/RaceServices.h"
#include "userdata/UserDataBlob.h"
#include "userdata/sections/Profile.h"

namespace API = ZarnNet::API;
using ZarnNet::Glimra::ReplayDownload;
using ZarnNet::Glimra::UserData::Profile;
using ZarnNet::Glimra::UserData::UserDataBlob;

namespace {

// The pointer form of any_cast gives null on a type mismatch, so the known reason types are tried
// in turn and the rest goes to ValueText.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  if (const auto* caught = std::any_cast<Tessolt::CaughtException>(&reason))
    return caught->Message().empty() ? caught->ToString() : caught->Message();
  return Tessolt::ValueText(reason);
}

// The nation id of a profile: its "nation" member, the nation record the section writes.
std::string ProfileNationId(const Profile& profile) { return profile.nation ? profile.nation->id : std::string(); }

// Throws on missing bytes, and lets exceptions from the Replay constructor through. Callers need a
// try block, because an escaping exception would skip their Resolve call.
ReplayRef ReadReplay(const ReplayDownload::Bytes& bytes) {
  if (!bytes) throw std::runtime_error("The replay download gave no bytes");
  return std::make_shared<Replay>(*bytes, 0.0f);
}

}  // namespace

// The user record is created before its name is read and before IsMe looks at its id. Values
// already present are kept.
void Opponent::RepairMissingValues() {
  if (!user) {
    user.emplace();
    user->username = "<no opponent>";
  }
  if (user->username.empty()) user->username = "<unknown>";
  if (!nation) nation = UserNation::GetNation("US");
  if (!team && IsMe()) {
    if (const auto& saved = ZarnNet::NetServices::Get().savedTeam) {
      if (auto own = saved(); own && !own->teamId.empty()) team.emplace(*own);
    }
  }
}

bool Opponent::IsMe() const {
  return ZarnNet::Net().credential && user && !user->userId.empty() && ZarnNet::Net().credential->IsMe(user->userId);
}

std::shared_ptr<Opponent> Opponent::CreateWithName(const std::string& name) {
  auto o = std::make_shared<Opponent>();
  // Repairing first creates the user record that the next line writes to; the given name then
  // replaces the placeholder, even when it is empty.
  o->RepairMissingValues();
  o->user->username = name;
  return o;
}

std::shared_ptr<Opponent> Opponent::CreateMe() {
  auto o = std::make_shared<Opponent>();
  // The user must be set before the repair, since IsMe compares its id when deciding whether to
  // add the saved team.
  o->user = API::CreateMe();
  o->RepairMissingValues();
  return o;
}

Tessolt::Promise<std::shared_ptr<Opponent>> Opponent::Download(const Listener& listener, const OpponentKey& key) {
  auto opponent = std::make_shared<Opponent>();
  Tessolt::Deferred<std::shared_ptr<Opponent>> result;
  auto replayBytes = ReplayDownload::Download(listener, key.boardId, key.userId, key.time);

  if (API::IsBot(key.userId)) {
    replayBytes.Done([opponent, result, key](const ReplayDownload::Bytes& bytes) {
      try {
        opponent->replay = ReadReplay(bytes);
        opponent->user = API::CreateBot(key.userId);
        opponent->nation = key.nation;
        opponent->userId = key.userId;
        // A bot looks the same every time: its recoloured copy of the equipment.
        if (const auto& recolour = RaceServices::Get().botEquipment) {
          auto& equipment = opponent->replay->header.equipment;
          std::optional<ZarnothUtils::Json> record = equipment.TakeOptional();
          recolour(*opponent->user, record);
          equipment = ZarnothUtils::OptionalJson::FromOptional(std::move(record));
        }
      } catch (const std::exception& e) {
        // If recolour throws, the equipment has been taken out and not put back, so the whole
        // replay is dropped. The user, nation and userId set above stay.
        opponent->replay.reset();
        engine::Log::Error(e.what());
      }
      result.Resolve(opponent);
    });
    replayBytes.Fail([opponent, result](const Tessolt::Value& reason) {
      engine::Log::Error(ReasonText(reason));
      result.Resolve(opponent);
    });
    return result.Promise();
  }

  // Both answers arrive in either order; the opponent is filled once both are in.
  struct Join {
    ReplayDownload::Bytes bytes;
    std::shared_ptr<API::GetUserResponse> answer;
    // One count per request. Success and failure both call finish, so the first call lowers 2 to 1
    // and returns, and the second reaches 0 and goes on.
    int pending = 2;
    bool failed = false;
  };
  auto join = std::make_shared<Join>();
  auto finish = [listener, opponent, result, key, join] {
    if (--join->pending > 0) return;
    // A failure of either request ends here with the opponent left unfilled, even if the other one
    // succeeded.
    if (join->failed) {
      result.Resolve(opponent);
      return;
    }
    try {
      opponent->replay = ReadReplay(join->bytes);
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
      result.Resolve(opponent);
      return;
    }
    // The answer is not null here, because a null one sets failed. The replay is read first, so an
    // unreadable one leaves the user record empty too.
    opponent->user = join->answer->user;
    opponent->team = join->answer->team;
    opponent->userId = key.userId;
    const std::string profileUser = opponent->user->userId;
    // Without a user id no profile is requested; a rejected promise takes its place, so both cases
    // end in the handlers below.
    Tessolt::Promise<Profile> profile =
        profileUser.empty() ? Tessolt::PromiseFactory::StartNewDeferred<Profile>(
                                  listener, [](Tessolt::Deferred<Profile> d) { d.Reject(std::string()); })
                            : UserDataBlob<Profile>::DownloadPublicUserData(listener, profileUser);
    profile.Done([opponent, result](const Profile& answer) {
      // A null result leaves the nation empty for RepairMissingValues to default. On this path
      // key.nation is not consulted.
      if (auto nation = UserNation::GetNation(ProfileNationId(answer))) opponent->nation = nation;
      result.Resolve(opponent);
    });
    profile.Fail([result, opponent](const Tessolt::Value& reason) {
      // No user id: no profile to read, which is no failure.
      if (const std::string text = ReasonText(reason); !text.empty()) engine::Log::Error(text);
      result.Resolve(opponent);
    });
  };
  replayBytes.Done([join, finish](const ReplayDownload::Bytes& bytes) {
    join->bytes = bytes;
    finish();
  });
  replayBytes.Fail([join, finish](const Tessolt::Value& reason) {
    engine::Log::Error(ReasonText(reason));
    join->failed = true;
    finish();
  });
  auto userAnswer = API::GetUser::SendRequest(listener, [key](API::GetUserRequest& request) {
    request.userId = key.userId;
    request.includeTeam = true;
  });
  userAnswer.Done([join, finish](const std::shared_ptr<API::GetUserResponse>& answer) {
    join->answer = answer;
    if (!answer) join->failed = true;
    finish();
  });
  userAnswer.Fail([join, finish](const Tessolt::Value& reason) {
    engine::Log::Error(ReasonText(reason));
    join->failed = true;
    finish();
  });
  return result.Promise();
}
