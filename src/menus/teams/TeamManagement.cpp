/*
 * Runs the requests that change a team and carries their answers back to the screen that asked.
 * Apart from the login check in CreateTeam, a call returns while the busy flag is up, raises it,
 * fills its request in a lambda and lowers it again in the Fail or Done handler. Those handlers
 * reach the component through a Handle they test first, since it may be gone by the time the
 * answer comes. Creating and updating write the returned team into the player's saved section
 * before the callback runs, so the callback can already read it there.
 */
#include "menus/teams/TeamManagement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Log.h"
#include "garage/SledEquipment.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/TeamEndpoints.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

namespace {

namespace K = ZarnNet::API::Keltrin;

// Open can yield no popup, in which case the failure is not shown; the handlers that call this go
// on to their callback either way.
void ErrorPopup(const std::any& failure) {
  if (auto* popup = GenericErrorPopup::Open()) popup->Init(failure, nullptr);
}

// Works on a reference to the player's live section, so SetTeam changes what the rest of the game
// reads at once. Save has to come second, or the new team would not be part of what is saved.
void StoreTeam(const K::Team& team) {
  auto& section = PlayerData().teams;
  section.data.SetTeam(team);
  section.Save();
}

// Used for the log line of CheckIfTeamExists. Type 1 gives "RequestOnly"; a number outside the
// table, say 7, comes back as "7" instead of reading past the end. A new name needs the bound 3
// raised with it.
std::string TypeName(int type) {
  static const char* kNames[] = {"Open", "RequestOnly", "Closed"};
  return type >= 0 && type < 3 ? kNames[type] : std::to_string(type);
}

// A request's failure: the busy flag cleared, the error shown, the caller told.
std::function<void(const Tessolt::Value&)> Failed(engine::Handle<TeamManagement> self,
                                                  std::function<void(bool)> callback) {
  // The flag goes down before the callback runs, so the callback may start the next request
  // itself. In the other order that request would be dropped as busy.
  return [self, callback](const Tessolt::Value& reason) {
    if (auto* me = self.Get()) me->isWaitingResponse = false;
    ErrorPopup(reason);
    if (callback) callback(false);
  };
}

}  // namespace

std::string TeamManagement::ColorToHex(engine::Color color) {
  // Clamping first keeps the result in 0..255 and so within two hex digits. A channel of 0.5
  // becomes 127.5, which lround takes to 128, printed as 80.
  const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Eight digits and the closing zero. The colour {1, 0.5, 0, 1} fills it with FF8000FF.
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  return text;
}

void TeamManagement::CreateTeam(const std::string& teamName, const std::string& teamLogo,
                                const std::string& teamLogoBackground, const std::string& country,
                                const std::string& language, int teamType, const std::string& teamMessage,
                                engine::Color bgColor, engine::Color iconColor, int minimumBikePower,
                                std::function<void(std::optional<Team>)> callback) {
  // Without a login the call ends here, before the flag is raised and without calling the
  // callback. The login popup opens only where that hook has been set.
  if (!ZarnNet::GlobalSettings::isLoggedIn()) {
    if (auto& open = UIServices::Get().openLoginPopup) open(false, {});
    return;
  }
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  // Read once, before sending: the same number goes into the request and, on success, into the
  // save section. Reading it again in Done could store a value the server was not sent.
  const int power = EquipmentTools::GetHighestBikePower(PlayerData().equipment.data);
  engine::Handle<TeamManagement> self(this);
  // The string parameters are references, yet the copying capture stores the strings themselves,
  // so filling the request does not depend on the caller's variables still existing.
  K::CreateTeam::SendRequest(ZarnNet::Listener(this), true,
                             [=](K::CreateTeamRequest& r) {
                               r.teamName = teamName;
                               r.teamLogo = teamLogo;
                               r.teamLogoBackground = teamLogoBackground;
                               r.teamBackgroundColor = ColorToHex(bgColor);
                               r.teamIconColor = ColorToHex(iconColor);
                               r.teamCountry = country;
                               r.teamType = teamType;
                               r.language = language;
                               r.minBikePower = minimumBikePower;
                               r.message = teamMessage;
                               r.teamCreatorsHighestBikePower = power;
                               r.getSocialUserId = "";
                             })
      .Fail([self, callback](const Tessolt::Value& reason) {
        // Same order as in Failed, which can't be used here because this callback takes an
        // optional team: nullopt stands for failure.
        if (auto* me = self.Get()) me->isWaitingResponse = false;
        ErrorPopup(reason);
        if (callback) callback(std::nullopt);
      })
      .Done([self, callback, power](const std::shared_ptr<K::CreateTeamResponse>& answer) {
        const Team team = answer ? answer->team : Team();
        auto& section = PlayerData().teams;
        section.data.SetTeam(team);
        // Has to sit between SetTeam and Save to be part of the same save. StoreTeam would already
        // have saved by this point.
        section.data.lastSentHighestBikePower = power;
        section.Save();
        if (auto* me = self.Get()) me->isWaitingResponse = false;
        if (callback) callback(team);
      });
}

// The team is chosen by teamId, so the name may change in the same request. The logo is not among
// the values sent.
void TeamManagement::UpdateTeam(const std::string& teamId, const std::string& teamName, const std::string& country,
                                const std::string& language, int teamType, const std::string& teamMessage,
                                const std::string& recruitmentMessage, engine::Color bgColor, engine::Color iconColor,
                                int minimumBikePower, std::function<void(bool)> callback) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  engine::Handle<TeamManagement> self(this);
  K::UpdateTeam::SendRequest(ZarnNet::Listener(this), true,
                             [=](K::UpdateTeamRequest& r) {
                               r.teamName = teamName;
                               r.teamId = teamId;
                               r.teamBackgroundColor = ColorToHex(bgColor);
                               r.teamIconColor = ColorToHex(iconColor);
                               r.teamCountry = country;
                               r.teamType = teamType;
                               r.language = language;
                               r.minBikePower = minimumBikePower;
                               r.message = teamMessage;
                               r.recruitmentMessage = recruitmentMessage;
                             })
      .Fail(Failed(self, callback))
      .Done([self, callback](const std::shared_ptr<K::UpdateTeamResponse>& answer) {
        if (auto* me = self.Get()) me->isWaitingResponse = false;
        // An answer without content leaves the saved team as it was. The callback still hears
        // true, because reaching Done is what counts as success.
        if (answer) StoreTeam(answer->team);
        if (callback) callback(true);
      });
}

// Success changes neither the Member passed in nor the saved team. A screen that shows ranks has
// to fetch the team again or adjust its own copy.
void TeamManagement::PromoteTeamMember(const std::string& teamId, const Member& member,
                                       std::function<void(bool)> callback) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  engine::Handle<TeamManagement> self(this);
  K::PromoteTeamMember::SendRequest(ZarnNet::Listener(this), true,
                                    [teamId, id = member.userId](K::PromoteTeamMemberRequest& r) {
                                      r.teamId = teamId;
                                      r.userToPromoteId = id;
                                    })
      .Fail(Failed(self, callback))
      .Done([self, callback](const std::shared_ptr<K::PromoteTeamMemberResponse>&) {
        if (auto* me = self.Get()) me->isWaitingResponse = false;
        if (callback) callback(true);
      });
}

// Takes the same course as PromoteTeamMember with another request type and id field; a change to
// the flag or callback order belongs in both.
void TeamManagement::DemoteTeamMember(const std::string& teamId, const Member& member,
                                      std::function<void(bool)> callback) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  engine::Handle<TeamManagement> self(this);
  K::DemoteTeamMember::SendRequest(ZarnNet::Listener(this), true,
                                   [teamId, id = member.userId](K::DemoteTeamMemberRequest& r) {
                                     r.teamId = teamId;
                                     r.userToDemoteId = id;
                                   })
      .Fail(Failed(self, callback))
      .Done([self, callback](const std::shared_ptr<K::DemoteTeamMemberResponse>&) {
        if (auto* me = self.Get()) me->isWaitingResponse = false;
        if (callback) callback(true);
      });
}

// A kick is a request of the team family like the others, so its button always hears back.
void TeamManagement::KickTeamMember(const Team& team, const Member& member, std::function<void(bool)> callback) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  engine::Handle<TeamManagement> self(this);
  K::KickTeamMember::SendRequest(ZarnNet::Listener(this), true,
                                 [teamId = team.teamId, id = member.userId](K::KickTeamMemberRequest& r) {
                                   r.teamId = teamId;
                                   r.userToKickId = id;
                                 })
      .Fail(Failed(self, callback))
      .Done([self, callback](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        // The answer carries no data, so its arrival is the whole confirmation. The kicked member
        // is not taken out of any local list here.
        if (auto* me = self.Get()) me->isWaitingResponse = false;
        if (callback) callback(true);
      });
}

// Has no callback: the outcome can be read from the log alone, whether the team is found, missing
// or the request fails. It still takes the shared flag, so it holds up the other team actions
// while it is out.
void TeamManagement::CheckIfTeamExists(const std::string& teamName) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  engine::Handle<TeamManagement> self(this);
  K::GetTeam::SendRequest(ZarnNet::Listener(this), true, [teamName](K::GetTeamRequest& r) { r.teamName = teamName; })
      .Fail([self](const Tessolt::Value& reason) {
        // The pointer form of any_cast gives null for a reason of another type, where the
        // reference form would throw. The log line then ends after "Failed: ".
        const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason);
        engine::Log::Error("Failed: " + (failure ? failure->errorMessage : std::string()));
        if (auto* me = self.Get()) me->isWaitingResponse = false;
      })
      .Done([self, teamName](const std::shared_ptr<K::GetTeamResponse>& answer) {
        // An answer can arrive without a team in it, so a non-empty id is the test for having
        // found one.
        if (answer && !answer->team.teamId.empty()) {
          const Team& t = answer->team;
          engine::Log::Error("Found team named: " + t.teamName + ", with ID: " + t.teamId + " and logo: " + t.teamLogo +
                             ", bgcolor: " + ColorToHex(t.GetBackgroundColor()) +
                             ", iconColor: " + ColorToHex(t.GetIconColor()) + ", country: " + t.teamCountry +
                             ", team type: " + TypeName(t.type) + ", language: " + t.language +
                             ", message: " + t.message + ", min bike pwr: " + std::to_string(t.minBikePower) +
                             ", members: " + std::to_string(t.memberCount));
        } else {
          engine::Log::Error("No team named: " + teamName + ", exist");
        }
        if (auto* me = self.Get()) me->isWaitingResponse = false;
      });
}
