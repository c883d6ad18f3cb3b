#pragma once
// The racing HUD's texts, written into buffers the HUD owns so a frame's update allocates
// nothing: the race time (9 characters), the duel countdowns (5), and the rich-text labels of
// time, lap and place.
#include <array>
#include <string_view>

namespace hudtext {

using TimeBuffer = std::array<char, 10>;      // "mm:ss.fff" and its terminator
using CountdownBuffer = std::array<char, 6>;  // "mm:ss"
using LabelBuffer = std::array<char, 96>;

// Minutes, seconds and milliseconds, clamped at 99:59.999; 0 and below (and NaN) "00:00.000".
std::string_view WriteRaceTime(float seconds, TimeBuffer& out);
// Minutes and seconds taken up to the next whole second, clamped at 99:59.
std::string_view WriteCountdown(float seconds, CountdownBuffer& out);
// "{mm:ss.}<size=80%>{fff}</size>": the time split after its sixth character.
std::string_view TimeLabel(float seconds, TimeBuffer& time, LabelBuffer& out);
// Career "{lap}<size=60%>/{laps}</size>"; duel with the slash and count in `duelHex`.
std::string_view LapLabel(int lap, int laps, LabelBuffer& out, std::string_view duelHex = {});
// "-" alone in a race of one; the leader's place in `leaderHex`.
std::string_view PositionLabel(int place, int total, std::string_view leaderHex, LabelBuffer& out);
// The spectator's "{m}:{ss}.<size=80%>{fff}</size>", floored; 0 and below, NaN and infinity
// show "0:00.<size=80%>000</size>".
std::string_view SpectatorTimeLabel(float seconds, LabelBuffer& out);
// The spectator's "{lap}<size=60%><color=#494e51>/{laps}</size>".
std::string_view SpectatorLapLabel(int lap, int laps, LabelBuffer& out);
// "123m" from a signed distance in whole metres.
std::string_view DistanceLabel(int metres, LabelBuffer& out);
// A whole number.
std::string_view Number(long long value, LabelBuffer& out);

}  // namespace hudtext
