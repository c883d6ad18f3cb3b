#pragma once
// The request layer through which the team screens change a team: create, update, promote,
// demote, kick and a name look-up that only logs. One busy flag for all: while one request is
// out, a further call is dropped without its callback. Create and update keep the Team save
// section in step with the answer.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "net/endpoints/TeamRecords.h"

class TeamManagement : public engine::Component {
 public:
  using Team = ZarnNet::API::Keltrin::Team;
  using Member = ZarnNet::API::Keltrin::KeltrinTeamMember;
  bool isWaitingResponse = false;

  // "RRGGBBAA", upper case, each channel clamped to 0..1 and rounded to a byte.
  static std::string ColorToHex(engine::Color color);

  void CreateTeam(const std::string& teamName, const std::string& teamLogo, const std::string& teamLogoBackground,
                  const std::string& country, const std::string& language, int teamType, const std::string& teamMessage,
                  engine::Color bgColor, engine::Color iconColor, int minimumBikePower,
                  std::function<void(std::optional<Team>)> callback);
  void UpdateTeam(const std::string& teamId, const std::string& teamName, const std::string& country,
                  const std::string& language, int teamType, const std::string& teamMessage,
                  const std::string& recruitmentMessage, engine::Color bgColor, engine::Color iconColor,
                  int minimumBikePower, std::function<void(bool)> callback);
  void PromoteTeamMember(const std::string& teamId, const Member& member, std::function<void(bool)> callback);
  void DemoteTeamMember(const std::string& teamId, const Member& member, std::function<void(bool)> callback);
  void KickTeamMember(const Team& team, const Member& member, std::function<void(bool)> callback);
  void CheckIfTeamExists(const std::string& teamName);
};
