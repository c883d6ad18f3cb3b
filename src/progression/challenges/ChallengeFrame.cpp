#include "progression/challenges/ChallengeFrame.h"

#include "progression/challenges/MissionBase.h"

float ChallengeRaceTime(const MissionPlayer& player) { return player.raceTime(); }
