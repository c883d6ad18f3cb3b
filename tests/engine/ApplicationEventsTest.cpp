// The desktop's application events as the components hear them: injected window and SDL events
// pause, resume, quit and report low memory on the one engine path; the memory watch reads its
// text every 5 s and reports each fall under 5 % once; a quit signal asks for the orderly quit.
#include <SDL.h>
#include <signal.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "core/Application.h"
#include "engine/ApplicationEvents.h"

using namespace engine;

namespace {

// Writes what it hears into a list the test owns (the quit destroys the listener).
class Listener : public Component {
 public:
  explicit Listener(std::vector<std::string>* heard) : heard_(heard) {}

 protected:
  void OnApplicationPause(bool paused) override { heard_->push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { heard_->push_back("quit"); }
  void OnLowMemory() override { heard_->push_back("low memory"); }

 private:
  std::vector<std::string>* heard_;
};

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event Event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

std::string MemInfoText(long long totalKb, long long availableKb) {
  return "MemTotal:       " + std::to_string(totalKb) +
         " kB\nMemFree:          123456 kB\nMemAvailable:   " + std::to_string(availableKb) +
         " kB\nBuffers:           1000 kB\n";
}

class ApplicationEventsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::ClearQuitRequest();
    MemoryWatch::Reset();
    GameObject::Create("listener")->AddComponent<Listener>(&heard);
  }
  void TearDown() override {
    MemoryWatch::Reset();
    Application::ClearQuitRequest();
    EngineTest::TearDown();
  }
  std::vector<std::string> heard;
};

}  // namespace

TEST_F(ApplicationEventsTest, WindowAndSystemEventsPauseResumeAndQuit) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool paused;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true, {"pause"}},
      {"focus lost while paused", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true, {}},
      {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), false, {"resume"}},
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true, {"pause"}},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, {"resume"}},
      {"to the background", Event(SDL_APP_WILLENTERBACKGROUND), true, {"pause"}},
      {"back to the foreground", Event(SDL_APP_DIDENTERFOREGROUND), false, {"resume"}},
      {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED), false, {}},
      {"SDL's low memory", Event(SDL_APP_LOWMEMORY), false, {"low memory"}},
  };
  for (const Case& c : cases) {
    heard.clear();
    ApplicationEvents::Handle(c.event);
    EXPECT_EQ(Engine::isApplicationPaused(), c.paused) << c.name;
    EXPECT_EQ(heard, c.heard) << c.name;
    EXPECT_FALSE(Application::quitRequested()) << c.name;
  }
  for (const SDL_Event& close : {WindowEvent(SDL_WINDOWEVENT_CLOSE), Event(SDL_QUIT)}) {
    Application::ClearQuitRequest();
    EXPECT_TRUE(ApplicationEvents::Handle(close));
    EXPECT_TRUE(Application::quitRequested());
  }
  // The main loop then ends in order: the components hear of the quit.
  heard.clear();
  Engine::Shutdown();
  EXPECT_EQ(heard, (std::vector<std::string>{"quit"}));
}

TEST_F(ApplicationEventsTest, MemInfoTexts) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<MemInfo> info;
  };
  const std::vector<Case> cases = {
      {"typical", MemInfoText(16318356, 9000000), MemInfo{16318356, 9000000}},
      {"fields in another order", "MemAvailable: 5 kB\nMemTotal: 100 kB\n", MemInfo{100, 5}},
      {"no MemAvailable", "MemTotal: 100 kB\nMemFree: 5 kB\n", std::nullopt},
      {"no MemTotal", "MemAvailable: 5 kB\n", std::nullopt},
      {"total of 0", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
      {"not a number", "MemTotal: lots\nMemAvailable: 5 kB\n", std::nullopt},
      {"negative", "MemTotal: 100 kB\nMemAvailable: -5 kB\n", std::nullopt},
      {"a key that only starts alike", "MemTotalX: 100 kB\nMemAvailable: 5 kB\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<MemInfo> got = MemoryWatch::Parse(c.text);
    ASSERT_EQ(got.has_value(), c.info.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(got->totalKb, c.info->totalKb) << c.name;
      EXPECT_EQ(got->availableKb, c.info->availableKb) << c.name;
    }
  }
}

TEST_F(ApplicationEventsTest, LowMemoryIsReadEveryFiveSecondsAndReportedOncePerFall) {
  std::string text = MemInfoText(1000000, 500000);
  int reads = 0;
  MemoryWatch::SetSource([&]() -> std::optional<std::string> {
    ++reads;
    return text;
  });
  struct Step {
    double now;
    long long availableKb;  // of 1,000,000 kB
    int reads;
    int reports;  // so far
  };
  int reports = 0;
  for (const Step& s : {
           Step{0.0, 500000, 1, 0},  // the first poll reads
           Step{1.0, 10000, 1, 0},   // not due yet
           Step{5.0, 49999, 2, 1},   // under 5 %: reported
           Step{10.0, 10000, 3, 1},  // still under: not again
           Step{15.0, 50000, 4, 1},  // exactly 5 % is not low
           Step{19.9, 1000, 4, 1},   // not due
           Step{20.0, 1000, 5, 2},   // a second fall
           Step{2.0, 1000, 6, 2},    // the clock went back: read at once, still the same fall
       }) {
    text = MemInfoText(1000000, s.availableKb);
    MemoryWatch::Poll(s.now);
    for (const std::string& h : heard) reports += h == "low memory";
    heard.clear();
    EXPECT_EQ(reads, s.reads) << s.now;
    EXPECT_EQ(reports, s.reports) << s.now;
  }
  // A source that cannot be read, or a text that is no meminfo, changes nothing.
  MemoryWatch::SetSource([] { return std::optional<std::string>(); });
  MemoryWatch::Poll(30.0);
  MemoryWatch::SetSource([] { return std::optional<std::string>("garbage"); });
  MemoryWatch::Poll(40.0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(ApplicationEventsTest, AQuitSignalAsksForTheOrderlyQuitOnce) {
  struct sigaction savedInt {
  }, savedTerm{};
  sigaction(SIGINT, nullptr, &savedInt);
  sigaction(SIGTERM, nullptr, &savedTerm);
  ApplicationEvents::InstallQuitSignals();
  EXPECT_FALSE(ApplicationEvents::PollQuitSignal());
  std::raise(SIGTERM);
  EXPECT_FALSE(Application::quitRequested()) << "the handler only notes it";
  EXPECT_TRUE(ApplicationEvents::PollQuitSignal());
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_FALSE(ApplicationEvents::PollQuitSignal()) << "heard once";
  sigaction(SIGINT, &savedInt, nullptr);
  sigaction(SIGTERM, &savedTerm, nullptr);
}
