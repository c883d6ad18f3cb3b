// The server's turns on the cores: never more requests worked on at once than the usable cores
// allow, and waiting workers admitted in the order they came.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpServer.h"

namespace {

using glimra::server::CpuTurns;

// Keeps the calling thread (and the threads it starts) on one core while it lives.
class OnOneCore {
 public:
  OnOneCore() {
    CPU_ZERO(&before_);
    ::sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    ::sched_setaffinity(0, sizeof one, &one);
  }
  ~OnOneCore() { ::sched_setaffinity(0, sizeof before_, &before_); }

 private:
  cpu_set_t before_;
};

void WaitUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

TEST(CpuTurns, NoMoreAtOnceThanTurnsPerUsableCore) {
  const OnOneCore pinned;
  for (int perCore : {1, 2}) {
    CpuTurns turns(perCore);
    std::atomic<int> inside{0}, most{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
      workers.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
          turns.Enter();
          const int now = ++inside;
          int seen = most.load();
          while (now > seen && !most.compare_exchange_weak(seen, now)) {}
          std::this_thread::yield();
          --inside;
          turns.Leave();
        }
      });
    for (auto& w : workers) w.join();
    EXPECT_LE(most.load(), perCore);
    EXPECT_GE(most.load(), 1);
    EXPECT_EQ(turns.running(), 0);
    EXPECT_EQ(turns.waiting(), 0);
  }
}

TEST(CpuTurns, WaitersAreAdmittedInArrivalOrder) {
  const OnOneCore pinned;
  CpuTurns turns(1);
  turns.Enter();  // the one turn of the one core
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread> waiters;
  for (int id = 0; id < 5; ++id) {
    waiters.emplace_back([&, id] {
      turns.Enter();
      {
        std::lock_guard lock(mutex);
        order.push_back(id);
      }
      turns.Leave();
    });
    WaitUntil([&] { return turns.waiting() == id + 1; });
    ASSERT_EQ(turns.waiting(), id + 1);
  }
  turns.Leave();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Uploads never take every turn, and a short request waiting goes before the uploads waiting.
TEST(CpuTurns, HeavyWorkHoldsHalfTheTurnsAndLightWorkGoesFirst) {
  const OnOneCore pinned;
  CpuTurns turns(2);  // two turns on the one core: at most one of them heavy
  std::mutex mutex;
  std::vector<std::string> order;
  const auto note = [&](const char* who) {
    std::lock_guard lock(mutex);
    order.push_back(who);
  };
  turns.Enter(true);
  std::thread heavy([&] {
    turns.Enter(true);
    note("heavy");
    turns.Leave(true);
  });
  WaitUntil([&] { return turns.waiting() == 1; });
  EXPECT_EQ(turns.running(), 1) << "a second heavy request took the last turn";
  turns.Enter();  // a light one is admitted at once beside the heavy one
  EXPECT_EQ(turns.running(), 2);

  // Both turns taken: a light one that comes later is admitted before the waiting heavy one.
  std::thread light([&] {
    turns.Enter();
    note("light");
    turns.Leave();
  });
  WaitUntil([&] { return turns.waiting() == 2; });
  turns.Leave(true);
  light.join();
  turns.Leave();
  heavy.join();
  EXPECT_EQ(order, (std::vector<std::string>{"light", "heavy"}));
  EXPECT_EQ(turns.running(), 0);
  EXPECT_EQ(turns.waiting(), 0);
}

TEST(CpuTurns, ZeroTurnsPerCoreAdmitsEveryone) {
  CpuTurns turns(0);
  for (int i = 0; i < 64; ++i) turns.Enter();
  EXPECT_EQ(turns.waiting(), 0);
  for (int i = 0; i < 64; ++i) turns.Leave();
}

}  // namespace
