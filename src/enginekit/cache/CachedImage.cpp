/*
 * Gives out textures for image URLs, looking in memory first, then at a file on disk, then
 * downloading. Requests made while an image loads are gathered in its shared state and settled
 * together, so one load serves them all. Each waiting request is tied to a component on the
 * requester's game object, which withdraws it when destroyed. Textures in memory are shared by all
 * instances and dropped least recently used first.
 */
#include "enginekit/cache/CachedImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <stdexcept>
#include <unordered_map>

#include "core/GameObject.h"
#include "engine/render/ImageFile.h"
#include "foundation/FoundationServices.h"
#include "foundation/binary/Stream.h"
#include "foundation/files/FileUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"

namespace ZarnothUtils {

using engine::TextureRef;
using TextureDeferred = Tessolt::Deferred<TextureRef>;

// Shared by the CachedImage, its listener components and the running callbacks, so a load can
// finish after the CachedImage itself is gone.
struct CachedImage::State : std::enable_shared_from_this<CachedImage::State> {
  std::string url;
  Path path;
  float cacheSeconds = 0.0f;
  bool isLoading = false;
  std::string unsafePath;
  DateTime lastWriteTime;  // MinValue while unknown
  struct Waiting {
    TextureDeferred deferred;
    engine::Handle<engine::Component> owner;  // the CachedImageListener of the request
  };
  std::vector<Waiting> listeners;

  // The download belongs to the global host: a requester destroyed meanwhile must not abort
  // it, or the image would stay loading for the rest of the session.
  void StartDownload();
  void Store(const std::vector<uint8_t>& bytes);
  void ResolveWith(const TextureRef& texture);
  void RejectWith(const std::string& text);
};

namespace {

// Both members hold the same URLs, so every change must be made to both.
struct Memory {
  std::unordered_map<std::string, TextureRef> loadedTextures;
  std::list<std::string> evictQueue;  // least recently used first
};

Memory& M() {
  static Memory m;
  return m;
}

// Removing before adding keeps one entry per URL: touching a in [a, b, c] gives [b, c, a].
void Touch(const std::string& url) {
  auto& q = M().evictQueue;
  q.remove(url);
  q.push_back(url);
}

std::optional<DateTime> FileWriteTimeUtc(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // A tick is 100 nanoseconds, hence the division: half a second, 500000000 ns, is 5000000 ticks.
  const int64_t ticks = DateTime::UnixEpochTicks + static_cast<int64_t>(st.st_mtim.tv_sec) * TimeSpan::TicksPerSecond +
                        st.st_mtim.tv_nsec / 100;
  return DateTime(ticks, DateTimeKind::Utc);
}

// The global host's separate routine host, added when missing.
CachedImage::Listener GlobalEmptyScript() {
  engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
  if (!host) return {};
  engine::GameObject& go = host->gameObject();
  auto* script = go.GetComponent<Tessolt::PromiseFactory::EmptyScript>();
  if (!script) script = go.AddComponent<Tessolt::PromiseFactory::EmptyScript>();
  return CachedImage::Listener(script);
}

std::string MessageOf(const std::exception& e) {
  const std::string m = e.what();
  return m.empty() ? std::string("std::exception") : m;
}

// The decoder's reason beside the message the requesters get.
struct RefusedPicture : std::runtime_error {
  explicit RefusedPicture(std::string why)
      : std::runtime_error("Failed to load image from data"), reason(std::move(why)) {}
  std::string reason;
};

// What the log says of a picture that did not decode.
std::string Refusal(const std::exception& e, const std::string& url) {
  const auto* refused = dynamic_cast<const RefusedPicture*>(&e);
  return "std::runtime_error: " + MessageOf(e) + (refused ? ": " + refused->reason : std::string()) + " (" + url + ")";
}

}  // namespace

CachedImage::CachedImage(std::string url, Path path, float cacheSeconds) : state_(std::make_shared<State>()) {
  state_->url = std::move(url);
  state_->path = std::move(path);
  state_->cacheSeconds = cacheSeconds;
  state_->unsafePath = state_->path.unsafePath();
}

const std::string& CachedImage::url() const { return state_->url; }
const Path& CachedImage::path() const { return state_->path; }
float CachedImage::cacheSeconds() const { return state_->cacheSeconds; }
bool CachedImage::isLoading() const { return state_->isLoading; }

// Throws RefusedPicture when the bytes are no image; the load callbacks catch it and turn it into
// a rejection.
TextureRef CachedImage::Decode(const std::vector<uint8_t>& bytes) {
  auto decoded = engine::DecodeImage(bytes.data(), bytes.size());
  if (!decoded) throw RefusedPicture(decoded.error());
  TextureRef texture = std::move(decoded).value();
  texture->name = "cachedTexture2D";
  return texture;
}

Tessolt::Promise<TextureRef> CachedImage::GetTexture2D(const Listener& listener) {
  State& s = *state_;
  Memory& m = M();
  if (auto it = m.loadedTextures.find(s.url); it != m.loadedTextures.end()) {
    Touch(s.url);
    // The callback holds its own reference, so an eviction before it runs doesn't take the texture
    // away.
    TextureRef texture = it->second;
    return Tessolt::PromiseFactory::StartNewDeferred<TextureRef>(
        listener, [texture](TextureDeferred d) mutable { d.Resolve(texture); });
  }

  TextureDeferred deferred;
  engine::Component* owner = listener.Get();
  if (!owner) return deferred.Promise();  // a gone requester never settles
  // This component's OnDestroy removes the request when the owner goes away, and its handle lets
  // the settling code see whether it is still alive.
  auto* waiting = owner->gameObject().AddComponent<CachedImageListener>();
  waiting->cachedImage = state_;
  waiting->deferred = deferred;
  s.listeners.push_back({deferred, engine::Handle<engine::Component>(waiting)});

  // Only the first request starts a load; later ones have already joined the list above and wait
  // for its result.
  if (!s.isLoading) {
    s.isLoading = true;
    std::shared_ptr<State> state = state_;
    // With cacheSeconds at 0 or below, a file on disk is ignored and the image is downloaded.
    if (s.path.Exists() && s.cacheSeconds > 0.0f) {
      if (auto written = FileWriteTimeUtc(s.unsafePath)) s.lastWriteTime = *written;
      const Listener host = GlobalEmptyScript();
      FileUtil::LoadFile(host, s.path)
          .Then([state](const UrlRequestPtr& request) {
            TextureRef texture;
            try {
              texture = Decode(request->bytes());
            } catch (const std::exception& e) {
              Log::Error(Refusal(e, state->url));
              // A refused copy is not kept: the next request downloads it again.
              std::error_code ec;
              std::filesystem::remove(state->unsafePath, ec);
              state->RejectWith(MessageOf(e));
              return;
            }
            // An expired file still supplies a texture at once: with cacheSeconds 3600 and a file
            // two hours old, it goes into memory while a download starts. If that succeeds, it
            // replaces both the file and the texture in memory.
            if (TimeUtil::IsOlderThanSeconds(state->lastWriteTime, state->cacheSeconds)) state->StartDownload();
            state->ResolveWith(texture);
          })
          .Fail([state](const Tessolt::Value&) { state->StartDownload(); });
    } else {
      state->StartDownload();
    }
  }
  return deferred.Promise();
}

void CachedImage::State::StartDownload() {
  // The callbacks below capture this, which keeps the state alive until the download settles.
  std::shared_ptr<State> self = shared_from_this();
  const auto& download = FoundationServices::Get().imageDownloader;
  if (!download) {
    RejectWith("No downloader for " + url);
    return;
  }
  download(GlobalEmptyScript(), url)
      .Then([self](const Bytes& body) {
        static const std::vector<uint8_t> kEmpty;
        // A missing body is treated as empty data and goes through the same decoding and error
        // path.
        const std::vector<uint8_t>& bytes = body ? *body : kEmpty;
        TextureRef texture;
        try {
          texture = Decode(bytes);
        } catch (const std::exception& e) {
          Log::Warning(Refusal(e, self->url));
          self->RejectWith(MessageOf(e));
          return;
        }
        // Stored only after decoding worked, so data that is no image doesn't replace the file.
        self->Store(bytes);
        self->ResolveWith(texture);
      })
      .Fail([self](const Tessolt::Value& reason) {
        std::string text;
        // The reason is an untyped value: a plain text is passed on, a caught exception gives its
        // message, and other types get a general text.
        if (const auto* t = std::any_cast<std::string>(&reason))
          text = *t;
        else if (const auto* c = std::any_cast<Tessolt::CaughtException>(&reason))
          text = c->Message();
        else
          text = "Download failed";
        self->RejectWith(text);
      });
}

void CachedImage::State::Store(const std::vector<uint8_t>& bytes) {
  // Sets the age at once, so isUpToDate needn't ask the file system.
  lastWriteTime = DateTime::UtcNow();
  FileUtil::SaveFile(path, std::make_shared<MemoryStream>(bytes));
}

// Puts the texture into memory, then settles the waiting requests. The flag is cleared first, so a
// callback that asks again finds the load finished.
void CachedImage::State::ResolveWith(const TextureRef& texture) {
  isLoading = false;
  Memory& m = M();
  // A newer texture of the same URL replaces the one in memory.
  m.loadedTextures[url] = texture;
  Touch(url);
  // The URL just touched is at the back and goes last. With a limit of 2, adding c to [a, b] drops
  // a; code that still holds that texture keeps it.
  while (static_cast<int>(m.evictQueue.size()) > maxLoadedTextures) {
    m.loadedTextures.erase(m.evictQueue.front());
    m.evictQueue.pop_front();
  }
  std::vector<Waiting> waiting;
  // The list is taken out before the callbacks run: one of them may add a request or destroy a
  // requester, which changes `listeners`.
  waiting.swap(listeners);
  // A requester destroyed in this frame is not told, even before its OnDestroy has run.
  for (auto& w : waiting)
    if (w.owner.IsAlive()) w.deferred.Resolve(texture);
}

// Leaves memory alone, so a texture loaded earlier stays available when a refresh fails.
void CachedImage::State::RejectWith(const std::string& text) {
  isLoading = false;
  std::vector<Waiting> waiting;
  waiting.swap(listeners);
  for (auto& w : waiting)
    if (w.owner.IsAlive() && w.deferred.State() == Tessolt::DeferredState::Pending)
      w.deferred.Reject(Tessolt::Value(text));
}

bool CachedImage::isUpToDate() {
  State& s = *state_;
  // Asks the file system only while the time is unknown. Without a file the answer is false, and
  // the next call looks again.
  if (s.lastWriteTime == DateTime::MinValue()) {
    auto written = FileWriteTimeUtc(s.unsafePath);
    if (!written) return false;
    s.lastWriteTime = *written;
  }
  return !TimeUtil::IsOlderThanSeconds(s.lastWriteTime, s.cacheSeconds);
}

// Looking here doesn't count as use: unlike GetTexture2D, neither this nor InMemory changes the
// eviction order.
bool CachedImage::IsInMemory(const std::string& url) { return M().loadedTextures.count(url) != 0; }
TextureRef CachedImage::InMemory(const std::string& url) {
  auto it = M().loadedTextures.find(url);
  return it == M().loadedTextures.end() ? nullptr : it->second;
}
std::vector<std::string> CachedImage::EvictQueue() { return {M().evictQueue.begin(), M().evictQueue.end()}; }
// Files on disk stay, so a later request can load from them again.
void CachedImage::ClearMemory() {
  M().loadedTextures.clear();
  M().evictQueue.clear();
}

// Withdraws only this request, recognised by its deferred; the load goes on for the others. If the
// list is already being settled, nothing is found here and the IsAlive check there applies.
void CachedImageListener::OnDestroy() {
  if (!cachedImage || !deferred) return;
  auto& list = cachedImage->listeners;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.deferred == *deferred; }),
             list.end());
}

}  // namespace ZarnothUtils
