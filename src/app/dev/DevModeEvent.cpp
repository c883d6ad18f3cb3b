/*
 * Runs one event race from the command arguments to its result lines. Start makes an EventDriver,
 * requests the event list, picks the event by id and lets the tracks menu start the race; the
 * resolved promise then stores the mode in the driver and raises the harness's racing state. From
 * there the driver's Update polls the mode each frame until the time limit fails it or the finish
 * settles and is concluded. Racing state, script and outcome go through the shared harness, while
 * a refused start also prints its own line through Refused.
 */
#include "app/dev/DevModeEvent.h"

#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "app/dev/DevMenu.h"
#include "app/dev/DevModeHarness.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/events/EventTracksMenu.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "net/endpoints/GameEndpoints.h"
#include "race/modes/EventMode.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"

namespace {

namespace H = DevMode::harness;

constexpr float kMaxRaceSeconds = 600;

// stoll stops quietly at the first character it cannot use, so the count of consumed characters is
// compared with the length: "12x" uses 2 of 3 and is refused. Empty or overflowing text throws and
// gives false.
bool ParseInt64(const std::string& text, int64_t& out) {
  try {
    size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

using DevMode::harness::ReasonText;

void Refused(const std::string& text) {
  std::printf("failed %s\n", text.c_str());
  std::fflush(stdout);
  H::Fail("Developer mode: the event race did not start: " + text);
}

// Watches the event race: the start button headless, the script or hold, the time limit, and
// the end once the finish has settled and the upload is in (or 30 s passed).
class EventDriver : public engine::Component {
 public:
  std::string input;
  engine::Handle<engine::Component> mode;
  bool entered = false;
  std::optional<double> settledAt;

 protected:
  void Update() override {
    // A set mode doubles as the sign that there is work left: the time limit and the conclusion
    // both clear it, so neither can happen twice.
    if (!H::IsRacing() || !mode) return;
    auto* event = static_cast<EventMode*>(mode.Get());
    if (!entered) {
      if (!H::RaceEntered()) return;
      entered = true;
      H::StartInput(*event, input, H::script());
    }
    if (event->gameCore && event->gameCore->raceClock.pausableTime >= kMaxRaceSeconds && !event->finish) {
      H::Fail(fmt::format("Developer mode: no finish in {} s of race time", kMaxRaceSeconds));
      mode = {};
      return;
    }
    if (!event->finish || !event->finish->settled) return;
    if (DevMode::harness::UploadsPending(settledAt, event->finish->submittedBoards)) return;
    Conclude(*event);
    mode = {};
  }

 private:
  void Conclude(EventMode& event) {
    const EventMode::Finish& f = *event.finish;
    std::vector<std::string> lines = H::ResultLines(f.results, f.raceTime);
    if (f.submittedBoards.empty())
      lines.push_back("highscore " + event.raceEvent.GetTrackBoardId(event.trackIndex).ToString() + " none");
    for (const std::string& board : f.submittedBoards) {
      // Three outcomes become two words: an upload that failed and one that has not ended by the
      // time limit both print "kept".
      const auto ended = H::UploadEnded(board);
      lines.push_back("highscore " + board + (ended && *ended ? " uploaded" : " kept"));
    }
    H::Conclude(lines);
  }
};

}  // namespace

namespace DevModeEvent {

std::optional<std::string> CheckArgs(const std::vector<std::string>& args) {
  int64_t id = 0, track = 0;
  // The bound of 1000 keeps the later cast of the track to int32_t lossless; whether the event has
  // that track is known only once the list is in.
  if (args.size() != 3 || !ParseInt64(args[1], id) || !ParseInt64(args[2], track) || id <= 0 || track < 0 ||
      track > 1000)
    return std::string("--dev-mode event: expected the event ID (above 0) and TRACK (from 0)");
  return std::nullopt;
}

void Start(const std::vector<std::string>& args, const std::string& input) {
  int64_t id = 0, track = 0;
  ParseInt64(args[1], id);
  ParseInt64(args[2], track);
  auto* driver = engine::GameObject::Create("DevModeEvent")->AddComponent<EventDriver>();
  engine::DontDestroyOnLoad(driver->gameObject());
  driver->input = input;
  engine::Handle<engine::Component> host(driver);
  ZarnNet::API::Events::GetRaceEvents::SendRequest(host, true)
      .Then([host, id, track](const std::shared_ptr<ZarnNet::API::Events::GetRaceEventsResponse>& answer) {
        if (!host) return;
        std::optional<RaceEvent> found;
        // A null answer is read as an empty list and so ends in the refusal for an unknown id.
        for (const auto& e : answer ? answer->raceEvents : std::vector<ZarnNet::API::RaceEvent>{}) {
          // Caught per event, so one unreadable entry costs a warning and the search goes on.
          try {
            RaceEvent event = RaceEvent::FromJson(*e.members);
            // The wire form keeps no computed members (the type's enum among them).
            event.OnLoad();
            if (event.id == id) found = std::move(event);
          } catch (const std::exception& ex) {
            engine::Log::Warning(std::string("Developer mode: an event could not be read: ") + ex.what());
          }
        }
        if (!found) {
          Refused(fmt::format("No race event with id {}", id));
          return;
        }
        // Tracks count from 0, so with 3 tracks the last good one is 2, and 3 is refused.
        if (static_cast<size_t>(track) >= found->tracks.size()) {
          Refused(fmt::format("The event has no track {} ({} tracks)", track, found->tracks.size()));
          return;
        }
        Menu<MainMenu>::OpenImmediate();
        Menu<GameModeMenu>::OpenImmediate();
        EventTracksMenu* menu = EventTracksMenu::OpenFor(*found);
        if (!menu) {
          Refused("The event tracks menu could not be opened");
          return;
        }
        menu->StartTrack(static_cast<int32_t>(track))
            .Then([host](EventMode* mode) {
              if (!host || !mode) return;
              // Stored before racing is raised; Update does nothing until it has both.
              static_cast<EventDriver*>(host.Get())->mode = engine::Handle<engine::Component>(mode);
              H::SetRacing();
            })
            .Fail([](const Tessolt::Value& r) { Refused(ReasonText(r)); });
      })
      .Fail([](const Tessolt::Value& r) { Refused("The event list could not be had: " + ReasonText(r)); });
}

}  // namespace DevModeEvent
