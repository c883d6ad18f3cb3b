#pragma once
// A record with a member declared as a base class, so its text carries "$type" (the closed
// list: "Goal" and "FlipGoal").

#include <memory>
#include <string_view>

#include "foundation/json/JsonUtil.h"
#include "userdata/sections/UserDataRecord.h"

namespace udtest {

// A record with a member declared as a base class, so its text carries "$type".
struct Goal {
  virtual ~Goal() = default;
  int amount = 0;
};
struct FlipGoal : Goal {
  int flips = 0;
};
inline void to_json(ZarnothUtils::Json& j, const Goal& g) { j = {{"amount", g.amount}}; }
inline void from_json(const ZarnothUtils::Json& j, Goal& g) { g.amount = j.value("amount", 0); }
inline void to_json(ZarnothUtils::Json& j, const FlipGoal& g) { j = {{"amount", g.amount}, {"flips", g.flips}}; }
inline void from_json(const ZarnothUtils::Json& j, FlipGoal& g) {
  g.amount = j.value("amount", 0);
  g.flips = j.value("flips", 0);
}

struct GoalBoard : ZarnNet::Glimra::UserData::IUserData {
  static constexpr std::string_view kTypeName = "GoalBoard";
  std::shared_ptr<Goal> goal;
  int loads = 0;  // counts OnLoad; not saved
  void OnLoad() override { ++loads; }
};
inline void to_json(ZarnothUtils::Json& j, const GoalBoard& b) {
  j = ZarnothUtils::Json::object();
  ZarnothUtils::Json g;
  ZarnothUtils::JsonTypes<Goal>::Write(g, b.goal);
  j["goal"] = g;
}
inline void from_json(const ZarnothUtils::Json& j, GoalBoard& b) {
  ZarnNet::Glimra::UserData::RequireRecordObject(j, "GoalBoard");
  if (auto it = j.find("goal"); it != j.end()) b.goal = ZarnothUtils::JsonTypes<Goal>::Read(*it);
}

inline void RegisterGoalTypes() {
  ZarnothUtils::JsonTypes<Goal>::Register<Goal>("Goal");
  ZarnothUtils::JsonTypes<Goal>::Register<FlipGoal>("FlipGoal");
}

}  // namespace udtest
