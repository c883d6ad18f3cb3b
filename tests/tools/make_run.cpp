// Writes the replay of a finished run: make_run OUT SECONDS [FINISH_X]. Snapshots 30 times a
// second, the finish line crossed on the last one, at exactly SECONDS; at 15 m/s from x 0, or,
// with FINISH_X, evenly from just behind the start gate (x -3) to FINISH_X.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "race/replay/Replay.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: make_run OUT SECONDS [FINISH_X]\n";
    return 2;
  }
  const int frames = static_cast<int>(std::atof(argv[2]) * 30);
  const bool course = argc == 4;
  const float startX = course ? -3.0f : 0.0f;
  const float step =
      course && frames > 0 ? (static_cast<float>(std::atof(argv[3])) - startX) / static_cast<float>(frames) : 0.5f;
  Replay replay;
  for (int i = 0; i <= frames; ++i) {
    PlayerSnapshot& s = replay.snapshots.emplace_back();
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.snowmobile.frame.position = {startX + static_cast<float>(i) * step, 0.0f};
    s.hasCrossedFinishLine = i == frames;
  }
  replay.header.didFinish = true;
  replay.FinalizeReplay(static_cast<float>(frames) / 30.0f, false);
  const auto bytes = replay.Serialize();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
