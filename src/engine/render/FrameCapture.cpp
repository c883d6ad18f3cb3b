/*
 * Keeps a list of one-time requests, each with the frame whose end it waits for. EndOfFrame first
 * moves the due ones out of the list and then calls them in the order they asked, so a callback
 * may request or cancel freely. While it does so, a flag and a pointer to that batch tell
 * RequestEndOfFrame and Cancel that a frame is ending.
 */
#include "engine/render/FrameCapture.h"

#include <algorithm>
#include <vector>

#include "core/FrameStages.h"
#include "core/Time.h"
#include "engine/Graphics.h"

namespace engine {

namespace {

struct Pending {
  FrameEndListener* listener;
  int64_t frame;  // the frame whose end it waits for
};

std::vector<Pending>& Requests() {
  static std::vector<Pending> r;
  return r;
}

// The listeners being told now, so one cancelled by another's callback is skipped.
std::vector<FrameEndListener*>* gTelling = nullptr;
bool gEnding = false;

}  // namespace

// Drops any request still waiting, so the list keeps no pointer to a destroyed listener.
FrameEndListener::~FrameEndListener() { FrameCapture::Cancel(*this); }

void FrameCapture::RequestEndOfFrame(FrameEndListener& listener) {
  auto& r = Requests();
  if (std::any_of(r.begin(), r.end(), [&](const Pending& p) { return p.listener == &listener; })) return;
  // Asked while a frame ends: the next one is meant.
  r.push_back({&listener, Time::frameCount() + (gEnding ? 1 : 0)});
}

void FrameCapture::Cancel(FrameEndListener& listener) {
  auto& r = Requests();
  r.erase(std::remove_if(r.begin(), r.end(), [&](const Pending& p) { return p.listener == &listener; }), r.end());
  // The entry is nulled, not erased, so the batch keeps its length and the index loop in
  // EndOfFrame goes on undisturbed.
  if (gTelling) std::replace(gTelling->begin(), gTelling->end(), &listener, static_cast<FrameEndListener*>(nullptr));
}

bool FrameCapture::IsPending(const FrameEndListener& listener) {
  const auto& r = Requests();
  return std::any_of(r.begin(), r.end(), [&](const Pending& p) { return p.listener == &listener; });
}

int FrameCapture::pendingCount() { return static_cast<int>(Requests().size()); }

void FrameCapture::EndOfFrame(Graphics* drawn) {
  auto& r = Requests();
  // A callback that ends the frame again is ignored.
  if (r.empty() || gEnding) return;
  const int64_t frame = Time::frameCount();
  std::vector<FrameEndListener*> due;
  for (auto it = r.begin(); it != r.end();) {
    if (it->frame <= frame) {
      due.push_back(it->listener);
      it = r.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  gEnding = true;
  gTelling = &due;
  // A destructor resets both, so they are cleared even when a callback throws.
  struct Restore {
    ~Restore() {
      gEnding = false;
      gTelling = nullptr;
    }
  } restore;
  for (size_t i = 0; i < due.size(); ++i)
    if (FrameEndListener* l = due[i]) l->OnFrameEnd(drawn);
}

TextureRef FrameCapture::ReadScreen(Graphics& graphics, TextureFormat format, const std::string& name) {
  auto t = std::make_shared<Texture2D>(graphics.width(), graphics.height());
  t->name = name;
  t->format = format;
  t->SetWrapMode(TextureWrapMode::Clamp);
  // When the read fails the new texture is dropped here.
  return graphics.ReadPixels(*t) ? t : nullptr;
}

namespace {
// A frame that drew nothing ends as the next one begins.
[[maybe_unused]] const bool kFrameStagesFilled = [] {
  FrameStages::Edit([](FrameStages& stages) { stages.frameBegin = [] { FrameCapture::EndOfFrame(nullptr); }; });
  return true;
}();
}  // namespace

}  // namespace engine
