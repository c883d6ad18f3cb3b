#include "race/replay/PlayerReplay.h"

void PlayerReplay::Init(GhostParticipant* participant, ReplayRef run) {
  player = participant;
  replay = std::move(run);
}

void PlayerReplay::FixedTick(float deltaTime) {
  internalTime += deltaTime;
  if (!player || !replay) return;
  const float t = player->RacePausableTime();
  const PlayerSnapshot& s = replay->Play(t);

  const bool wasCrossed = player->hasCrossedFinishLine();
  player->SetRaceTime(s.timestamp);
  player->SetHasCrossedFinishLine(s.hasCrossedFinishLine);
  if (!wasCrossed && s.hasCrossedFinishLine) player->OnFinishLineCrossed();

  const int32_t version = replay->header.versionNumber;
  // Only the cursor moves; the ghost shows no whip of its own.
  if (version >= 1) replay->PlayWhip(t);
  if (version >= 3) {
    const NitroEvent& e = replay->PlayNitro(t);
    player->SetNitroState(e);
    // Never before the start, never after the run's last nitro change.
    player->SetBurningNitro(e.isBurningNitro && t > 0.0f && t <= replay->GetNitroTimestampForLastSnapshot());
  }
  player->ApplySnapshot(s);
}
