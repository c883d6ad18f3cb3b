/*
 * Serves the game's asset packs from a content host: it reads the build's pack list, fetches packs
 * over the platform's URL transport and keeps them under the persistent data folder. Download
 * sorts the requested names into failed, already there or to fetch, and hands them to an
 * Operation, which reads the manifests first, then each file, checks size and digest, and moves a
 * finished pack into place. Control is driven by the transport's answers: each one updates the
 * operation and starts its next step. The service keeps only weak references to operations, so the
 * caller's pointer keeps a download running. Requests and download outcomes are appended to a
 * JSON-lines log.
 */
#include "platform/assetpacks/LocalAssetPacks.h"

#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <variant>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformServices.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Holds the one current service, made on first use. Null means none has been chosen, and
// AssetPacks() then fills it with a local one.
std::shared_ptr<AssetPackService>& Current() {
  static std::shared_ptr<AssetPackService> current;
  return current;
}

// UTC to the second. A four-digit year gives 20 characters plus the terminator, which fits the 32
// bytes.
std::string NowText() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Best effort: a failed write gives a warning and the caller goes on. The JSON object keeps
// insertion order, so "time" lands after the caller's fields.
void Record(nlohmann::ordered_json line) {
  line["time"] = NowText();
  const fs::path path = fs::path(engine::Application::PersistentDataPath()) / LocalAssetPacks::logFileName;
  // The replace handler swaps invalid UTF-8 for a substitute character; the default handler would
  // throw, and names or error texts can come from outside.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::FILE* file = std::fopen(path.string().c_str(), "ab");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may reach the disk only at the close, so a failing close counts as a failed
  // write too.
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) engine::Log::Warning("Asset packs: could not write " + path.string());
}

fs::path PacksRoot() { return fs::path(engine::Application::PersistentDataPath()) / LocalAssetPacks::packsFolder; }

// A pack name becomes a single folder under the packs root. ".partial" is kept for staging: a pack
// called "a.partial" would share its folder with the unfinished download of "a".
bool IsSafePackName(const std::string& name) {
  return LocalAssetPacks::IsSafeRelativePath(name) && name.find('/') == std::string::npos &&
         name.find(".partial") == std::string::npos;
}

// Without a transport `done` runs before this returns, so callers must be ready for an answer
// inside the call. A non-empty error text marks a failure.
void Fetch(const std::string& url, uint64_t maxBytes,
           std::function<void(std::vector<uint8_t>, const std::string&)> done) {
  const auto& fetch = PlatformServices::Get().fetchUrl;
  if (!fetch) {
    done({}, "no transport for " + url);
    return;
  }
  fetch(url, static_cast<size_t>(maxBytes), std::move(done));
}

struct ManifestFile {
  std::string path;
  uint64_t size = 0;
  std::string sha256;
};

// The manifest's files, or the reason it is refused.
std::variant<std::vector<ManifestFile>, std::string> ReadManifest(const std::vector<uint8_t>& body) {
  if (body.size() > LocalAssetPacks::maxManifestBytes) return std::string("the manifest is too large");
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(body.begin(), body.end());
  } catch (const std::exception& e) {
    return std::string("the manifest is not JSON: ") + e.what();
  }
  if (!json.is_object() || !json.contains("files") || !json["files"].is_array())
    return std::string("the manifest has no \"files\" list");
  const auto& files = json["files"];
  if (files.size() > LocalAssetPacks::maxFiles) return std::string("the manifest lists too many files");
  std::vector<ManifestFile> out;
  std::set<std::string> seen;
  uint64_t total = 0;
  for (const auto& f : files) {
    // The order matters: each contains() guards the lookup after it, since reading a missing key
    // of a const JSON object is undefined. The unsigned test also refuses negative and fractional
    // sizes.
    if (!f.is_object() || !f.contains("path") || !f["path"].is_string() || !f.contains("size") ||
        !f["size"].is_number_unsigned() || !f.contains("sha256") || !f["sha256"].is_string())
      return std::string("a manifest entry lacks its path, size or sha256");
    ManifestFile file{f["path"].get<std::string>(), f["size"].get<uint64_t>(), f["sha256"].get<std::string>()};
    // The manifest's own name is reserved, so a listed file cannot take it.
    if (!LocalAssetPacks::IsSafeRelativePath(file.path) || file.path == LocalAssetPacks::manifestFileName)
      return "the manifest names an unsafe path \"" + file.path + "\"";
    if (!seen.insert(file.path).second) return "the manifest names \"" + file.path + "\" twice";
    // Lower case is required because the digest is later compared as text with Sha256Hex, which
    // writes lower case.
    bool hex = file.sha256.size() == 64;
    for (char c : file.sha256) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!hex) return "the manifest's sha256 of \"" + file.path + "\" is not 64 lower-case hex digits";
    // Each size is checked before it is added, so one entry raises the sum by at most maxFileBytes
    // before the pack limit is tested.
    if (file.size > LocalAssetPacks::maxFileBytes) return "\"" + file.path + "\" is too large";
    total += file.size;
    if (total > LocalAssetPacks::maxPackBytes) return std::string("the pack is too large");
    out.push_back(std::move(file));
  }
  return out;
}

// Makes the missing parent folders, then replaces any earlier content. Throws on failure;
// FetchFile turns that into a failed pack.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so the state is tested afterwards to catch a disk that fills up at
  // the last moment.
  out.close();
  if (!out) throw std::runtime_error("could not write " + path.string());
}

}  // namespace

AssetPackService& AssetPacks() {
  auto& current = Current();
  if (!current) current = std::make_shared<LocalAssetPacks>();
  return *current;
}

// With null, the next AssetPacks() makes a fresh local service. References handed out earlier stay
// valid only while something still owns the old one.
void SetAssetPacks(std::shared_ptr<AssetPackService> service) { Current() = std::move(service); }

// Fetches the manifests, then the files, one at a time; each pack ends downloaded or failed.
class LocalAssetPacks::Operation : public AssetPackDownload, public std::enable_shared_from_this<Operation> {
 public:
  struct Pack {
    std::string name;
    std::vector<ManifestFile> files;
    // Index of the next file to fetch, and so also the number of files already checked and
    // written.
    size_t next = 0;
    bool manifestRead = false;
    // Set once the pack has finished, failed or been cancelled; later steps and late answers then
    // skip it.
    bool over = false;
  };

  // The base goes directly in front of the packs folder in each URL, with no separator added.
  explicit Operation(std::string base) : base_(std::move(base)) {}

  bool isDone() const override { return done_; }
  // Counts whole files once written: 300 of 1200 bytes gives 0.25. It stays 0 until all manifests
  // are settled, and also while the total is 0, which avoids a division by zero.
  float progress() const override {
    if (done_) return 1.0f;
    if (!manifestsRead_ || totalBytes_ == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(doneBytes_) / static_cast<double>(totalBytes_));
  }
  std::vector<std::string> downloadedPacks() const override { return downloaded_; }
  std::vector<std::string> failedPacks() const override { return failed_; }

  void Add(const std::string& name) { packs_.push_back(Pack{name, {}, 0, false, false}); }
  void Downloaded(const std::string& name) { downloaded_.push_back(name); }
  // Also used by Download for names that never became a Pack, so it touches no pack state.
  void Failed(const std::string& name, const std::string& why) {
    failed_.push_back(name);
    Record({{"call", "download"}, {"pack", name}, {"outcome", "failed"}, {"error", why}});
    engine::Log::Warning("Asset pack " + name + " failed to download: " + why);
  }

  // Call it after the last Add, on an operation owned by a shared_ptr, because Await needs
  // weak_from_this. With no packs added it ends at once.
  void Start() { Step(); }

  void Cancel(const std::vector<std::string>& names) {
    for (Pack& pack : packs_)
      for (const std::string& name : names)
        if (pack.name == name && !pack.over) Fail(pack, "cancelled");
    // Nothing left to fetch: done now, whatever answer is still on its way.
    bool left = false;
    for (const Pack& pack : packs_) left = left || !pack.over;
    if (!left) done_ = true;
    // While a fetch is awaited its answer will call Step itself, so only an idle operation is
    // pushed on here.
    if (!done_ && !Busy()) Step();
  }

 private:
  bool Busy() const { return waiting_; }

  // The staging folder lies beside the final one, so moving a pack into place is a plain rename.
  // PackLocation looks only for the final name and so does not report a half-fetched pack.
  fs::path Partial(const Pack& pack) const { return PacksRoot() / (pack.name + ".partial"); }

  void Fail(Pack& pack, const std::string& why) {
    pack.over = true;
    std::error_code ec;
    // The error is dropped on purpose: the pack has failed either way, and FetchManifest clears
    // leftovers on the next attempt.
    fs::remove_all(Partial(pack), ec);
    Failed(pack.name, why);
  }

  void Finish(Pack& pack) {
    pack.over = true;
    std::error_code ec;
    const fs::path target = PacksRoot() / pack.name;
    // An older copy has to go first, since a rename cannot replace a folder that has content. If
    // the removal fails, the rename reports it.
    fs::remove_all(target, ec);
    fs::rename(Partial(pack), target, ec);
    if (ec) {
      Fail(pack, "could not move the pack into place: " + ec.message());
      return;
    }
    downloaded_.push_back(pack.name);
    Record({{"call", "download"}, {"pack", pack.name}, {"outcome", "downloaded"}});
  }

  // Runs steps until a fetch waits or the operation ends; an answer that comes at once goes on
  // in this loop rather than deeper in the stack.
  void Step() {
    // An answer given inside StepOnce calls Step again and returns here; the outer loop then finds
    // waiting_ false and takes the next step.
    if (stepping_) return;
    stepping_ = true;
    while (!done_ && !waiting_) StepOnce();
    stepping_ = false;
  }

  // Starts the next fetch, or ends the operation.
  void StepOnce() {
    for (Pack& pack : packs_) {
      if (pack.over || pack.manifestRead) continue;
      FetchManifest(pack);
      return;
    }
    // Reached once each pack has its manifest or is over. The total is summed a single time,
    // leaving out packs that failed before this point.
    if (!manifestsRead_) {
      manifestsRead_ = true;
      for (const Pack& pack : packs_)
        if (!pack.over)
          for (const ManifestFile& file : pack.files) totalBytes_ += file.size;
    }
    for (Pack& pack : packs_) {
      if (pack.over) continue;
      // An empty file list gives 0 == 0, so such a pack finishes straight away as the empty folder
      // made by FetchManifest.
      if (pack.next == pack.files.size()) {
        Finish(pack);
        continue;
      }
      FetchFile(pack);
      return;
    }
    done_ = true;
  }

  template <class F>
  void Await(const std::string& url, uint64_t maxBytes, F handle) {
    // Must be set before Fetch: an answer arriving inside the call clears it, and setting it
    // afterwards would leave the operation waiting forever.
    waiting_ = true;
    // A weak reference lets the caller abandon a download by dropping its pointer; an answer that
    // comes later finds nothing and is ignored.
    std::weak_ptr<Operation> weak = weak_from_this();
    Fetch(url, maxBytes, [weak, handle](std::vector<uint8_t> body, const std::string& error) mutable {
      auto self = weak.lock();
      if (!self) return;
      self->waiting_ = false;
      handle(*self, std::move(body), error);
      self->Step();
    });
  }

  void FetchManifest(Pack& pack) {
    const std::string name = pack.name;
    Await(base_ + std::string(packsFolder) + "/" + name + "/" + manifestFileName, maxManifestBytes,
          [name](Operation& op, std::vector<uint8_t> body, const std::string& error) {
            Pack* p = op.Find(name);
            // The pack may have been cancelled while the answer was on its way. Await still calls
            // Step afterwards, so the other packs go on.
            if (!p || p->over) return;
            if (!error.empty()) return op.Fail(*p, "manifest: " + error);
            auto read = ReadManifest(body);
            if (auto* why = std::get_if<std::string>(&read)) return op.Fail(*p, *why);
            p->files = std::move(std::get<std::vector<ManifestFile>>(read));
            p->manifestRead = true;
            std::error_code ec;
            // Clears what an interrupted earlier download left, so the finished folder holds only
            // files of this manifest.
            fs::remove_all(op.Partial(*p), ec);
            fs::create_directories(op.Partial(*p), ec);
            if (ec) op.Fail(*p, "could not make " + op.Partial(*p).string() + ": " + ec.message());
          });
  }

  void FetchFile(Pack& pack) {
    const std::string name = pack.name;
    // A copy, because the handler may run long after this call has returned.
    const ManifestFile file = pack.files[pack.next];
    Await(base_ + std::string(packsFolder) + "/" + name + "/" + file.path, file.size,
          [name, file](Operation& op, std::vector<uint8_t> body, const std::string& error) {
            Pack* p = op.Find(name);
            if (!p || p->over) return;
            if (!error.empty()) return op.Fail(*p, file.path + ": " + error);
            if (body.size() != file.size)
              return op.Fail(*p, file.path + ": " + std::to_string(body.size()) + " bytes, the manifest says " +
                                     std::to_string(file.size));
            // Sha256Hex gives an empty text when hashing fails, which cannot equal the 64 digits
            // ReadManifest demands, so that file is refused too.
            if (Sha256Hex(body) != file.sha256) return op.Fail(*p, file.path + ": the SHA-256 does not match");
            try {
              WriteFile(op.Partial(*p) / file.path, body);
            } catch (const std::exception& e) {
              return op.Fail(*p, e.what());
            }
            // Progress and index move only after the file is on disk; a failure before this ends
            // the whole pack.
            op.doneBytes_ += file.size;
            ++p->next;
          });
  }

  Pack* Find(const std::string& name) {
    for (Pack& pack : packs_)
      if (pack.name == name) return &pack;
    return nullptr;
  }

  std::string base_;
  std::vector<Pack> packs_;
  std::vector<std::string> downloaded_, failed_;
  uint64_t totalBytes_ = 0, doneBytes_ = 0;
  // waiting_ spans a fetch and its answer; stepping_ is true while a Step loop is on the stack.
  bool manifestsRead_ = false, waiting_ = false, done_ = false, stepping_ = false;
};

LocalAssetPacks::LocalAssetPacks() = default;
LocalAssetPacks::~LocalAssetPacks() = default;

// Reads the list from disk on each call. A missing file quietly gives no packs, while one bad
// entry discards the whole list, including the entries read before it.
std::vector<CustomAssetPackDataEntry> LocalAssetPacks::CustomAssetPacks() {
  const fs::path path = fs::path(engine::Application::ContentPath()) / listFileName;
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  std::vector<CustomAssetPackDataEntry> out;
  try {
    std::ifstream in(path, std::ios::binary);
    const nlohmann::json json = nlohmann::json::parse(in);
    for (const auto& e : json.at("entries")) {
      CustomAssetPackDataEntry entry;
      entry.AssetPackName = e.at("AssetPackName").get<std::string>();
      const int type = e.at("DeliveryType").get<int>();
      if (type < 0 || type > 3) throw std::runtime_error("DeliveryType " + std::to_string(type) + " is not 0 to 3");
      entry.DeliveryType = static_cast<AssetPackDeliveryType>(type);
      entry.AssetBundles = e.at("AssetBundles").get<std::vector<std::string>>();
      // The name is used as a folder name and as a part of URLs, so it is checked here, before
      // other methods build paths from it.
      if (!IsSafePackName(entry.AssetPackName))
        throw std::runtime_error("the pack name \"" + entry.AssetPackName + "\" is not a plain name");
      out.push_back(std::move(entry));
    }
  } catch (const std::exception& e) {
    engine::Log::Error("Asset packs: " + path.string() + " cannot be read: " + e.what());
    return {};
  }
  return out;
}

// Only listed packs have a location, even if a folder of that name exists. Install-time packs
// share the build's "Bundles" folder; the others have their own under the packs root.
std::optional<std::string> LocalAssetPacks::PackLocation(const std::string& name) {
  for (const auto& entry : CustomAssetPacks()) {
    if (entry.AssetPackName != name) continue;
    const fs::path folder = entry.DeliveryType == AssetPackDeliveryType::InstallTime
                                ? fs::path(engine::Application::ContentPath()) / "Bundles"
                                : PacksRoot() / name;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder.string();
    return std::nullopt;
  }
  return std::nullopt;
}

// Answers before returning, with states in the order of the names. A name given twice gets two
// states but a single key in the log.
void LocalAssetPacks::GetStates(const std::vector<std::string>& names,
                                std::function<void(std::vector<AssetPackState>)> answer) {
  std::vector<AssetPackState> states;
  nlohmann::ordered_json recorded = nlohmann::ordered_json::object();
  const auto packs = CustomAssetPacks();
  for (const std::string& name : names) {
    AssetPackStatus status = AssetPackStatus::Unknown;
    for (const auto& entry : packs)
      if (entry.AssetPackName == name)
        status = PackLocation(name) ? AssetPackStatus::Completed : AssetPackStatus::NotInstalled;
    for (const auto& weak : operations_)
      if (auto op = weak.lock(); op && !op->isDone() && status != AssetPackStatus::Completed)
        status = AssetPackStatus::Downloading;
    states.push_back({name, status});
    recorded[name] = static_cast<int>(status);
  }
  Record({{"call", "states"}, {"answer", recorded}});
  answer(std::move(states));
}

// There is no player to ask here: consent is granted at once, before the call returns.
void LocalAssetPacks::RequestCellularDataConsent(std::function<void(bool)> answer) {
  Record({{"call", "cellular_data_consent"}, {"answer", true}});
  answer(true);
}

std::shared_ptr<AssetPackDownload> LocalAssetPacks::Download(const std::vector<std::string>& names) {
  const auto& host = PlatformServices::Get().contentHost;
  const std::optional<std::string> base = host ? host() : std::nullopt;
  Record({{"call", "download"}, {"packs", names}, {"host", base ? *base : ""}});
  const auto packs = CustomAssetPacks();
  auto op = std::make_shared<Operation>(base.value_or(""));
  bool remote = false;
  for (const std::string& name : names) {
    const CustomAssetPackDataEntry* found = nullptr;
    for (const auto& entry : packs)
      if (entry.AssetPackName == name) found = &entry;
    if (!found) {
      // An unlisted name fails inside the operation instead of throwing, so the other packs still
      // download.
      op->Failed(name, "no such pack");
    } else if (found->DeliveryType == AssetPackDeliveryType::InstallTime) {
      op->Downloaded(name);
    } else {
      remote = true;
      op->Add(name);
    }
  }
  // Only packs that must be fetched need a host; a request for install-time packs alone succeeds
  // without one. The throw comes before the operation is registered or started.
  if (remote && !base)
    throw AssetPackLibraryMissing("no content host to download asset packs from (start with --backend URL)");
  std::erase_if(operations_, [](const std::weak_ptr<Operation>& w) { return w.expired(); });
  // Registered before Start, because answers can arrive inside Start and the operation should
  // already be known by then.
  operations_.push_back(op);
  op->Start();
  return op;
}

void LocalAssetPacks::Cancel(const std::vector<std::string>& names) {
  Record({{"call", "cancel"}, {"packs", names}});
  for (const auto& weak : operations_)
    if (auto op = weak.lock()) op->Cancel(names);
}

// Accepts relative paths with "/" between parts. "a/../b" is refused at its second part; lengths
// are counted in bytes.
bool LocalAssetPacks::IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 1024 || path.front() == '/') return false;
  size_t start = 0;
  // The <= gives a trailing slash one more turn: for "a/" the start reaches 2, the size, and the
  // empty last part is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.size() > 255) return false;
    // Unsigned, so that bytes of 0x80 and above, as in UTF-8 names, are not taken for negative
    // values below 0x20.
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    start = end + 1;
  }
  return true;
}

// 32 digest bytes become 64 lower-case digits, high half first: 0xaf gives 10 and 15, so "af".
// Empty input still has a digest; an empty result means hashing failed.
std::string LocalAssetPacks::Sha256Hex(const std::vector<uint8_t>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "";
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace platform
