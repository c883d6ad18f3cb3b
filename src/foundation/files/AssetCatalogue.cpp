/*
 * Keeps a catalogue of remote bundles, downloads the ones a set of keys asks for and lists the
 * files behind an address. Initialize fetches and parses the catalogue into one shared state,
 * which the download and lookup calls then read. DownloadDependencies copies the matching bundles
 * into a routine that fetches, verifies and stores them file by file, while the caller watches
 * progress on the returned object. A bundle is gathered in a ".partial" folder and renamed only
 * once it is complete, so its final name never stands for a half-finished download.
 */
#include "foundation/files/AssetCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/files/FileUtil.h"
#include "foundation/json/ContentJson.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "platform/assetpacks/LocalAssetPacks.h"

namespace fs = std::filesystem;

namespace ZarnothUtils {

namespace {

// The optional tells "no catalogue yet" from a catalogue that lists no bundles; loaded() reports
// the difference.
struct State {
  std::optional<std::vector<CatalogueBundle>> bundles;
};
State& Shared() {
  static State state;
  return state;
}

// Catalogue names and paths and requested addresses pass through this check before they are joined
// to a folder on disk.
bool Safe(const std::string& path) { return platform::LocalAssetPacks::IsSafeRelativePath(path); }

// The result of one download, polled by the routine. `settled` turns true on success and on
// failure alike; an empty `error` then means success.
struct Fetched {
  bool settled = false;
  std::string error;
  std::vector<uint8_t> bytes;
};

// The callbacks and the waiting routine share ownership of the result, so it stays valid whichever
// of them finishes last.
std::shared_ptr<Fetched> Fetch(const AssetCatalogue::Listener& listener, const std::string& url, uint64_t maxBytes) {
  auto out = std::make_shared<Fetched>();
  FileUtil::LoadURL(listener, url, static_cast<size_t>(maxBytes))
      .Then([out](const UrlRequestPtr& request) {
        out->settled = true;
        out->bytes = request->bytes();
      })
      .Fail([out, url](const Tessolt::Value& reason) {
        out->settled = true;
        out->error = Tessolt::ValueText(reason);
        // A failure without text would otherwise look like a success to Run, which tests only
        // whether `error` is empty.
        if (out->error.empty()) out->error = "the download of " + url + " failed";
      });
  return out;
}

// The parameters are taken by value because the routine goes on after DownloadDependencies has
// returned; references would dangle at the first wait. Bundles are handled one after another, and
// the first failure ends the run, with bundles finished earlier left in place.
engine::Routine Run(AssetCatalogue::Listener listener, std::string base, std::shared_ptr<CatalogueDownload> op,
                    std::vector<CatalogueBundle> bundles, std::string root) {
  auto fail = [op](const std::string& why) {
    op->finished = true;
    op->failure = why;
  };
  for (const CatalogueBundle& bundle : bundles) {
    const fs::path partial = fs::path(root) / (bundle.name + ".partial");
    std::error_code ec;
    // Leftovers of an interrupted run must go, or files the catalogue no longer lists would be
    // moved into place with the new ones.
    fs::remove_all(partial, ec);
    for (const CatalogueFile& file : bundle.files) {
      // The parts are joined as they are, so the base has to end with its own separator. The size
      // from the catalogue also serves as the download limit.
      auto fetched = Fetch(listener, base + "Bundles/" + bundle.name + "/" + file.path, file.size);
      auto ready = [fetched] { return fetched->settled; };
      co_await engine::WaitUntil{ready};
      std::string why;
      // The checks run from cheap to costly, and the size check can name both numbers. Nothing is
      // written until the hash matches.
      if (!fetched->error.empty())
        why = fetched->error;
      else if (fetched->bytes.size() != file.size)
        why = bundle.name + "/" + file.path + ": " + std::to_string(fetched->bytes.size()) +
              " bytes, the catalogue says " + std::to_string(file.size);
      else if (platform::LocalAssetPacks::Sha256Hex(fetched->bytes) != file.sha256)
        why = bundle.name + "/" + file.path + ": the SHA-256 does not match";
      if (why.empty()) {
        const fs::path target = partial / file.path;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(fetched->bytes.data()),
                  static_cast<std::streamsize>(fetched->bytes.size()));
        // Closing flushes the buffered data, so the test after it also catches a write that fails
        // late, such as on a full disk. A folder that could not be created shows up here as well,
        // because the stream then failed to open.
        out.close();
        if (!out) why = "could not write " + target.string();
      }
      if (!why.empty()) {
        fs::remove_all(partial, ec);
        fail(why);
        co_return;
      }
      // Progress moves per stored file, not per received byte, so it stands still during a large
      // download.
      op->doneBytes += file.size;
    }
    const fs::path target = fs::path(root) / bundle.name;
    // A folder cannot be renamed onto one that still has files, so the older copy is removed
    // first. Between these steps the bundle is absent from disk.
    fs::remove_all(target, ec);
    // A bundle without files has made no partial folder yet, and the rename needs one.
    fs::create_directories(partial, ec);
    fs::rename(partial, target, ec);
    // Each of the calls above overwrites ec, so this tests the rename alone.
    if (ec) {
      fail("could not move the bundle " + bundle.name + " into place: " + ec.message());
      co_return;
    }
  }
  op->finished = true;
}

}  // namespace

// DownloadDependencies adds these up for the total that progress is measured against.
uint64_t CatalogueBundle::bytes() const {
  uint64_t total = 0;
  for (const auto& file : files) total += file.size;
  return total;
}

// A fraction from 0 to 1 despite the name: 300 of 1200 bytes gives 0.25. Success is tested first,
// so a download that needed no bundles ends at 1 instead of staying at 0. A failed one keeps the
// fraction it had reached.
float CatalogueDownload::percentComplete() const {
  if (finished && failure.empty()) return 1.0f;
  if (totalBytes == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(doneBytes) / static_cast<double>(totalBytes));
}

// Throws on the first entry that breaks a rule, so a catalogue is taken whole or not at all. Run
// relies on these checks when it builds paths from names.
std::vector<CatalogueBundle> AssetCatalogue::Parse(const std::string& text) {
  if (text.size() > maxCatalogueBytes) throw std::runtime_error("the catalogue is too large");
  const nlohmann::json json = ReadContentJson(catalogueFileName, text);
  if (!json.is_object() || !json.contains("bundles") || !json["bundles"].is_array())
    throw std::runtime_error("the catalogue has no \"bundles\" list");
  std::vector<CatalogueBundle> out;
  std::set<std::string> names;
  for (const auto& b : json["bundles"]) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("files") ||
        !b["files"].is_array())
      throw std::runtime_error("a bundle without its name or files");
    CatalogueBundle bundle;
    bundle.name = b["name"].get<std::string>();
    // The name becomes a single folder directly under Root(), hence no slash. A bundle called
    // "ui.partial" would share its folder with the unfinished download of "ui".
    if (!Safe(bundle.name) || bundle.name.find('/') != std::string::npos || bundle.name.ends_with(".partial"))
      throw std::runtime_error("the bundle name \"" + bundle.name + "\" is not a plain name");
    // Two bundles of one name would replace each other's folder.
    if (!names.insert(bundle.name).second)
      throw std::runtime_error("the bundle \"" + bundle.name + "\" is listed twice");
    // Keys are optional. A value that is not a list of strings makes the JSON library throw, which
    // rejects the catalogue too.
    if (b.contains("keys")) bundle.keys = b["keys"].get<std::vector<std::string>>();
    std::set<std::string> paths;
    uint64_t total = 0;
    for (const auto& f : b["files"]) {
      // The unsigned test turns away negative and fractional sizes, which get<uint64_t> would
      // otherwise convert silently.
      if (!f.is_object() || !f.contains("path") || !f["path"].is_string() || !f.contains("size") ||
          !f["size"].is_number_unsigned() || !f.contains("sha256") || !f["sha256"].is_string())
        throw std::runtime_error("a file of \"" + bundle.name + "\" lacks its path, size or sha256");
      CatalogueFile file{f["path"].get<std::string>(), f["size"].get<uint64_t>(), f["sha256"].get<std::string>()};
      if (!Safe(file.path))
        throw std::runtime_error("the unsafe path \"" + file.path + "\" in \"" + bundle.name + "\"");
      if (!paths.insert(file.path).second) throw std::runtime_error("\"" + file.path + "\" is listed twice");
      // Run compares the digest as text, so the form is fixed here: "AB..." is refused although it
      // means the same bytes as "ab...".
      bool hex = file.sha256.size() == 64;
      for (char c : file.sha256) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
      if (!hex) throw std::runtime_error("the sha256 of \"" + file.path + "\" is not 64 lower-case hex digits");
      if (file.size > platform::LocalAssetPacks::maxFileBytes)
        throw std::runtime_error("\"" + file.path + "\" is too large");
      // Added only after the file has passed its own limit and tested after each file, so the
      // total exceeds the bundle limit by at most one file before the throw.
      total += file.size;
      if (total > platform::LocalAssetPacks::maxPackBytes)
        throw std::runtime_error("the bundle \"" + bundle.name + "\" is too large");
      bundle.files.push_back(std::move(file));
    }
    out.push_back(std::move(bundle));
  }
  return out;
}

// A missing host, a failed download and a bad catalogue are logged as warnings and still resolve
// the promise, so code waiting on it goes on. Ask loaded() to learn whether there is a catalogue.
Tessolt::Promise<> AssetCatalogue::Initialize(const Listener& listener) {
  Tessolt::Deferred<> done;
  const std::optional<std::string> base = BuildInfo::bundleBaseUri();
  if (!base) {
    engine::Log::Warning("Asset catalogue: no content host; remote bundles cannot load");
    return Tessolt::PromiseFactory::StartNewDeferred(listener, [](Tessolt::Deferred<> d) { d.Resolve(); });
  }
  FileUtil::LoadURL(listener, *base + catalogueFileName, maxCatalogueBytes)
      .Then([done](const UrlRequestPtr& request) mutable {
        // Parse throws before SetCatalogue is reached, so a bad catalogue leaves the earlier state
        // as it was. Catching here lets the Resolve below run in either case.
        try {
          SetCatalogue(Parse(request->text()));
        } catch (const std::exception& e) {
          engine::Log::Warning(std::string("Asset catalogue: ") + e.what());
        }
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) mutable {
        engine::Log::Warning("Asset catalogue: " + Tessolt::ValueText(reason));
        done.Resolve();
      });
  return done.Promise();
}

// Replaces the whole catalogue without checking it; bundles that do not come from Parse must
// already keep its rules.
void AssetCatalogue::SetCatalogue(std::vector<CatalogueBundle> bundles) { Shared().bundles = std::move(bundles); }

bool AssetCatalogue::loaded() { return Shared().bundles.has_value(); }

// Gives null when there is no catalogue, no host or no living listener. Keys that match nothing
// still give a download, one with no bytes to fetch that finishes without a failure.
std::shared_ptr<CatalogueDownload> AssetCatalogue::DownloadDependencies(const Listener& listener,
                                                                        const std::vector<std::string>& keys) {
  const std::optional<std::string> base = BuildInfo::bundleBaseUri();
  if (!Shared().bundles || !base || !listener.IsAlive()) return nullptr;
  std::vector<CatalogueBundle> needed;
  // Looping over bundles on the outside takes each one once, even if several keys match it. The
  // copies keep a running download independent of a later SetCatalogue or Reset.
  for (const CatalogueBundle& bundle : *Shared().bundles) {
    bool wanted = false;
    for (const std::string& key : keys) {
      wanted = wanted || key == bundle.name;
      for (const std::string& label : bundle.keys) wanted = wanted || key == label;
    }
    if (wanted) needed.push_back(bundle);
  }
  auto op = std::make_shared<CatalogueDownload>();
  // Summed before the routine starts, so progress has its full total from the beginning.
  for (const auto& bundle : needed) op->totalBytes += bundle.bytes();
  listener->StartRoutine(Run(listener, *base, op, std::move(needed), Root()));
  return op;
}

// Bundle files come first, as paths below Root(), followed by shipped files relative to the
// content folder. Bundle entries come from the catalogue alone, so being listed does not mean the
// file has been downloaded.
std::vector<std::string> AssetCatalogue::ResourceLocations(const std::string& address) {
  std::vector<std::string> found;
  if (address.empty() || !Safe(address)) return found;
  // The next character must be '/' or '.', so "icons/hero" finds "icons/hero/a.png" and
  // "icons/hero.png" but not "icons/hero2.png".
  const auto under = [&](const std::string& path) {
    return path == address || (path.size() > address.size() && path.compare(0, address.size(), address) == 0 &&
                               (path[address.size()] == '/' || path[address.size()] == '.'));
  };
  if (Shared().bundles)
    for (const CatalogueBundle& bundle : *Shared().bundles)
      for (const CatalogueFile& file : bundle.files)
        if (under(file.path)) found.push_back(bundle.name + "/" + file.path);
  const fs::path content(engine::Application::ContentPath());
  std::error_code ec;
  const fs::path folder = content / address;
  if (fs::is_directory(folder, ec)) {
    std::vector<std::string> local;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      if (entry.is_regular_file(ec)) local.push_back(fs::relative(entry.path(), content, ec).generic_string());
    // Directory iteration has no fixed order; sorting makes the result repeatable. Only the local
    // part is sorted, which keeps the bundle files ahead.
    std::sort(local.begin(), local.end());
    found.insert(found.end(), local.begin(), local.end());
  }
  // The extension is appended, not replaced, so the address "hero.v2" looks for "hero.v2.png".
  for (const fs::path& file : {fs::path(folder.string() + ".png"), fs::path(folder.string() + ".jpg")})
    if (fs::is_regular_file(file, ec)) found.push_back(fs::relative(file, content, ec).generic_string());
  return found;
}

std::string AssetCatalogue::Root() {
  return (fs::path(engine::Application::TemporaryCachePath()) / "Bundles").string();
}

// Forgets the catalogue only: downloaded folders stay on disk, and loaded() is false until a
// catalogue is set again.
void AssetCatalogue::Reset() { Shared().bundles.reset(); }

}  // namespace ZarnothUtils
