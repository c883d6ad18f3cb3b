/*
 * Holds at most one popup, owned by a static pointer; Close destroys it and then runs its action.
 */
#include "race/core/standins/GenericErrorPopup.h"

#include <memory>

#include "core/Log.h"

namespace {
std::unique_ptr<GenericErrorPopup>& Single() {
  static std::unique_ptr<GenericErrorPopup> single;
  return single;
}
}  // namespace

GenericErrorPopup& GenericErrorPopup::Open() {
  // Replacing an open popup destroys it without running its close action.
  Single() = std::make_unique<GenericErrorPopup>();
  return *Single();
}

GenericErrorPopup* GenericErrorPopup::current() { return Single().get(); }

void GenericErrorPopup::Init(const std::string& failureText) { Init("Error", failureText, nullptr); }

void GenericErrorPopup::Init(const std::string& title, const std::string& details, std::function<void()> onClose) {
  title_ = title;
  details_ = details;
  onClose_ = std::move(onClose);
  engine::Log::Error("Error popup: " + title_ + ": " + details_);
}

void GenericErrorPopup::Close() {
  // Moved into a local because the reset below destroys this object and its members, while the
  // action still has to run afterwards.
  auto onClose = std::move(onClose_);
  // The popup goes first: the action may open another one.
  if (Single().get() == this) Single().reset();
  if (onClose) onClose();
}
