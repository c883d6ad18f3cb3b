#pragma once
// The skill school's progression rules over the DrillyardInfo save section, apart from the screens
// that show them: which skills and tracks are open, the reward panel's state, the claim, and the
// skill card's completion marks.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "progression/skillschool/DrillyardSkill.h"
#include "userdata/sections/DrillyardInfo.h"

namespace DrillyardProgress {

using Info = ZarnNet::Glimra::UserData::DrillyardInfo;

// Every track of the skill is completed (true for a skill without tracks).
bool AllTracksCompleted(const Info& info, const DrillyardSkill& skill);
// How many of the skill's tracks are completed.
size_t CompletedTracks(const Info& info, const DrillyardSkill& skill);

// The skill menu's walk: a skill opens when every track of every skill before it is completed,
// and stays open once opened (its record says so) whatever the order. Open skills are marked
// unlocked in `info`.
struct SkillWalk {
  // Per skill, in order: shown locked (before the skill's own `lockable`).
  std::vector<bool> locked;
  // Some skill was marked unlocked now: the section wants saving.
  bool newlyUnlocked = false;
};
SkillWalk WalkSkills(Info& info, const std::vector<DrillyardSkill>& skills);

// The tracks menu's walk: a track opens when the video has been seen and every earlier track of
// the skill is completed.
struct TrackWalk {
  std::vector<bool> locked;  // per track, in order
  // Still open after the last track: video seen and every track completed.
  bool allOpen = false;
};
TrackWalk WalkTracks(const Info& info, const DrillyardSkill& skill);

// The reward panel: `owned` the wallet holds every reward item (true for none), `received` the
// section says the reward was given, `done` every track completed.
struct RewardPanel {
  bool owned = false;
  bool received = false;
  bool done = false;
  bool showsClaimedText() const { return owned && received; }
  // Also a reward received whose items are no longer all owned, once the tracks are done.
  bool claimable() const { return done && !(owned && received); }
};
using OwnsItem = std::function<bool(const std::string& itemId)>;
RewardPanel RewardPanelOf(const Info& info, const DrillyardSkill& skill, const OwnsItem& owns);

// The skill card's marks: per track, completed and the big check (the last completed before one
// that is not); per gap between tracks, dots (both sides completed) or arrows (only the left).
struct TrackMark {
  bool completed = false;
  bool bigCheck = false;
};
struct IntervalMark {
  bool previousCompleted = false;
  bool dots = false;
  bool arrows = false;
};
struct Marks {
  std::vector<TrackMark> tracks;
  std::vector<IntervalMark> intervals;
};
// `intervals` is how many gaps the card lays out (usually one less than its tracks).
Marks MarksOf(const Info& info, const DrillyardSkill& skill, size_t intervals);

}  // namespace DrillyardProgress
