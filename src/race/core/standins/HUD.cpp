/*
 * Turns HUD calls into entries of one process-wide record and draws nothing. The racing and
 * spectator parts pass a call name with its arguments to HUDRecord::Add, which writes the next
 * ring slot and raises that name's count; Calls and Count read the two back. The HUD root owns
 * both parts, creates each on its first show and tracks separately which one is showing, so a part
 * can exist while hidden.
 */
#include "race/core/standins/HUD.h"

#include <cstdio>

#include "race/core/RaceButtons.h"

namespace {

// next is the slot the following call overwrites; size is how many slots hold kept calls, at most
// maxKept. The transparent std::less<> lets counts be searched by string_view without building a
// string.
struct Ring {
    std::vector<HUDCall> slots;
    size_t next = 0;
    size_t size = 0;
    std::map<std::string, int64_t, std::less<>> counts;
};

Ring& Record() {
    static Ring ring;
    return ring;
}

}  // namespace

std::string HUDCall::ToString() const {
    std::string out(name);
    if (!text.empty()) {
        out += " \"";
        out += text;
        out += '"';
    }
    for (int i = 0; i < numberCount; ++i) {
        char buffer[32];
        // %g keeps six significant digits, so 1.5 prints as 1.5 but 1234567 as 1.23457e+06.
        std::snprintf(buffer, sizeof buffer, " %g", static_cast<double>(numbers[static_cast<size_t>(i)]));
        out += buffer;
    }
    return out;
}

void HUDRecord::Add(std::string_view name, std::initializer_list<float> numbers, std::string_view text) {
    Ring& ring = Record();
    if (ring.slots.size() < maxKept) ring.slots.resize(maxKept);
    HUDCall& call = ring.slots[ring.next];
    call.name.assign(name);
    call.text.assign(text);
    // A reused slot still holds its former numbers; numberCount marks how many belong to this
    // call.
    call.numberCount = 0;
    for (float n : numbers) {
        // Numbers beyond the array's four are dropped, not an error.
        if (call.numberCount == static_cast<int>(call.numbers.size())) break;
        call.numbers[static_cast<size_t>(call.numberCount++)] = n;
    }
    ring.next = (ring.next + 1) % maxKept;
    if (ring.size < maxKept) ++ring.size;
    auto it = ring.counts.find(name);
    if (it == ring.counts.end()) {
        ring.counts.emplace(std::string(name), 1);
    } else {
        ++it->second;
    }
}

std::vector<HUDCall> HUDRecord::Calls() {
    const Ring& ring = Record();
    std::vector<HUDCall> calls;
    calls.reserve(ring.size);
    // maxKept is added before subtracting to keep the unsigned value from wrapping. After 3 calls,
    // (3 + 1024 - 3) % 1024 starts at slot 0; after 1025, next is 1 and size 1024, so it starts at
    // slot 1, the oldest left.
    const size_t first = (ring.next + maxKept - ring.size) % maxKept;
    for (size_t i = 0; i < ring.size; ++i) calls.push_back(ring.slots[(first + i) % maxKept]);
    return calls;
}

int64_t HUDRecord::Count(std::string_view name) {
    const Ring& ring = Record();
    auto it = ring.counts.find(name);
    return it == ring.counts.end() ? 0 : it->second;
}

void HUDRecord::Clear() {
    Ring& ring = Record();
    // The slots keep their old contents and memory; size 0 alone hides them from Calls.
    ring.next = ring.size = 0;
    ring.counts.clear();
}

void HUDGameCommentatorText::PlaySpeedBoostText(engine::Vector3 position, const engine::Camera*) {
    HUDRecord::Add("HUDGameCommentatorText.PlaySpeedBoostText", {position.x, position.y, position.z});
}

void HUDGameOpponentArrows::SetLeadArrows(Side side) {
    HUDRecord::Add("HUDGameOpponentArrows.SetLeadArrows", {static_cast<float>(side)});
}

// Shares its record name with the one-argument overload, so Count adds both up; numberCount, 4
// against 1, tells them apart.
void HUDGameOpponentArrows::SetLeadArrows(Side side, int32_t opponentAheadDistance,
                                          engine::Vector2 viewCenterToOpponent) {
    HUDRecord::Add("HUDGameOpponentArrows.SetLeadArrows",
                   {static_cast<float>(side), static_cast<float>(opponentAheadDistance), viewCenterToOpponent.x,
                    viewCenterToOpponent.y});
}

void HUDGame::OnLoadLevel(int32_t zoneNumber, const GameMode*) {
    HUDRecord::Add("HUDGame.OnLoadLevel", {static_cast<float>(zoneNumber)});
}

void HUDGame::RaceButtonsOnRestart() {
    // Recorded even without a handler, and ahead of anything the handler itself records.
    HUDRecord::Add("RaceButtonHandler.OnRestart");
    if (raceButtonHandler) raceButtonHandler->OnRestart();
}

void HUDGame::SetLap(int32_t lap, int32_t laps) {
    HUDRecord::Add("HUDGame.SetLap", {static_cast<float>(lap), static_cast<float>(laps)});
}

void HUDGame::SetPosition(int32_t place, int32_t count) {
    HUDRecord::Add("HUDGame.SetPosition", {static_cast<float>(place), static_cast<float>(count)});
}

void HUDGame::ShowMidScreenText(std::string_view text, float duration, float scale) {
    HUDRecord::Add("HUDGame.ShowMidScreenText", {duration, scale}, text);
}

void HUDSpectator::SetLap(int32_t lap, int32_t laps) {
    HUDRecord::Add("HUDSpectator.SetLap", {static_cast<float>(lap), static_cast<float>(laps)});
}

void HUDSpectator::SetPosition(int32_t place, int32_t count) {
    HUDRecord::Add("HUDSpectator.SetPosition", {static_cast<float>(place), static_cast<float>(count)});
}

HUD& HUD::instance() {
    static HUD hud;
    return hud;
}

void HUD::ShowGame(const GameMode*) {
    // An existing part is reused, so pointers from game() and values set on it survive hiding and
    // showing again.
    if (!game_) game_ = std::make_unique<HUDGame>();
    showing_ = Showing::Game;
    HUDRecord::Add("HUD.ShowGame");
}

void HUD::ShowSpectator(const GameMode*) {
    if (!spectator_) spectator_ = std::make_unique<HUDSpectator>();
    showing_ = Showing::Spectator;
    HUDRecord::Add("HUD.ShowSpectator");
}

void HUD::Hide() {
    showing_ = Showing::None;
    HUDRecord::Add("HUD.Hide");
}

void HUD::RemoveGame() {
    game_.reset();
    // A showing spectator part stays showing; only the racing one is switched off with its object.
    if (showing_ == Showing::Game) showing_ = Showing::None;
    HUDRecord::Add("HUD.RemoveGame");
}

void HUD::Reset() {
    game_.reset();
    spectator_.reset();
    showing_ = Showing::None;
    // Comes last and adds no entry, so the record is empty afterwards.
    HUDRecord::Clear();
}
