#pragma once
// A fresh services record for one test: installs an empty record, hands it to `edit` if given,
// and puts back the record it found when it goes. Tests change entries through it instead of
// resetting globals.
//
//   ServicesScope<FoundationServices> services([&](auto& s) { s.gameClock = [&] { return now; }; });
//   services->retryWait = [](auto) {};  // the installed record itself
#include <utility>

template <class Record>
class ServicesScope {
 public:
  ServicesScope() : saved_(Record::Get()) { Record::Install(Record{}); }
  template <class F>
  explicit ServicesScope(F&& edit) : ServicesScope() {
    Record::Edit(std::forward<F>(edit));
  }
  ~ServicesScope() { Record::Install(std::move(saved_)); }
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

  // The installed record, for changing entries during the test.
  Record* operator->() {
    Record* installed = nullptr;
    Record::Edit([&](Record& r) { installed = &r; });
    return installed;
  }

 private:
  Record saved_;
};
