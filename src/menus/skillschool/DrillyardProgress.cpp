/*
 * Turns a save section and a skill's track list into plain results for the screens to draw.
 * Completion is looked up by skill and track id, and the two walks carry one flag along the list,
 * so a single unfinished entry closes what follows. WalkSkills is the one function that writes to
 * the section, and it leaves saving to its caller.
 */
#include "menus/skillschool/DrillyardProgress.h"

#include <algorithm>

namespace DrillyardProgress {

size_t CompletedTracks(const Info& info, const DrillyardSkill& skill) {
  return static_cast<size_t>(std::count_if(skill.tracksInfo.begin(), skill.tracksInfo.end(), [&](const auto& track) {
    return info.HasCompletedSkillTrack(skill.skillID, track.trackInfoID);
  }));
}

bool AllTracksCompleted(const Info& info, const DrillyardSkill& skill) {
  return CompletedTracks(info, skill) == skill.tracksInfo.size();
}

SkillWalk WalkSkills(Info& info, const std::vector<DrillyardSkill>& skills) {
  SkillWalk walk;
  bool earlierDone = true;
  // With skills A (done), B (unfinished) and C (opened earlier), A and B are open through
  // earlierDone and C through its own record. Without that record C would be locked.
  for (const DrillyardSkill& skill : skills) {
    // The record is made here when missing, as the section's query does.
    const bool locked = !earlierDone && !info.IsSkillUnlocked(skill.skillID);
    walk.locked.push_back(locked);
    if (earlierDone && info.SetSkillUnlocked(skill.skillID)) walk.newlyUnlocked = true;
    earlierDone = earlierDone && AllTracksCompleted(info, skill);
  }
  return walk;
}

TrackWalk WalkTracks(const Info& info, const DrillyardSkill& skill) {
  TrackWalk walk;
  bool open = info.HasSeenVideo(skill.skillID);
  for (const auto& track : skill.tracksInfo) {
    // The lock is noted before this track's own completion counts. With the video seen and just
    // the first of three tracks completed, locked becomes false, false, true.
    walk.locked.push_back(!open);
    open = open && info.HasCompletedSkillTrack(skill.skillID, track.trackInfoID);
  }
  walk.allOpen = open;
  return walk;
}

RewardPanel RewardPanelOf(const Info& info, const DrillyardSkill& skill, const OwnsItem& owns) {
  RewardPanel panel;
  // An empty owns function makes a non-empty reward count as not owned.
  panel.owned = std::all_of(skill.rewardKey.begin(), skill.rewardKey.end(),
                            [&](const std::string& item) { return owns && owns(item); });
  panel.received = info.HasRecievedSkillReward(skill.skillID);
  panel.done = AllTracksCompleted(info, skill);
  return panel;
}

Marks MarksOf(const Info& info, const DrillyardSkill& skill, size_t intervals) {
  Marks marks;
  const size_t n = skill.tracksInfo.size();
  marks.tracks.resize(n);
  marks.intervals.resize(intervals);
  // A separate first pass, because the second looks one track ahead. Two completed tracks followed
  // by an open one give dots in gap 0, arrows in gap 1 and the big check on the second track.
  for (size_t i = 0; i < n; ++i) {
    const bool c = info.HasCompletedSkillTrack(skill.skillID, skill.tracksInfo[i].trackInfoID);
    marks.tracks[i].completed = c;
    if (i < intervals) marks.intervals[i].previousCompleted = c;
  }
  // Each display and gap learns whether the track after it is completed (none after the last).
  for (size_t i = 0; i < n; ++i) {
    const bool next = i + 1 < n && marks.tracks[i + 1].completed;
    marks.tracks[i].bigCheck = marks.tracks[i].completed && !next;
    if (i < intervals && i + 1 < n) {
      IntervalMark& gap = marks.intervals[i];
      gap.dots = gap.previousCompleted && next;
      gap.arrows = !gap.dots && gap.previousCompleted && !next;
    }
  }
  return marks;
}

}  // namespace DrillyardProgress
