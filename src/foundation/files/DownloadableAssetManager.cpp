#include "foundation/files/DownloadableAssetManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"

namespace fs = std::filesystem;
using ZarnothUtils::Log;

std::optional<std::string> DownloadableAssetManager::Locate(const std::string& key) {
    if (key.empty() || key.back() == '/') return std::nullopt;
    const fs::path relative(key);
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    const fs::path root = fs::path(ZarnothUtils::PathUtil::StreamingAssetsPath()) / bundlesFolder;
    std::error_code ec;
    const fs::path exact = root / relative;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    const fs::path folder = exact.parent_path();
    const std::string stem = relative.filename().string();
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().stem().string() == stem) matches.push_back(it->path().string());
    if (matches.empty()) return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

Tessolt::Promise<DownloadableAssetPtr> DownloadableAssetManager::LoadAsset(const Listener& listener,
                                                                          const std::string& key,
                                                                          const std::string& fallbackKey,
                                                                          bool missingAssetAllowed) {
    return Tessolt::PromiseFactory::StartNewDeferred<DownloadableAssetPtr>(
        listener, [key, fallbackKey, missingAssetAllowed](Tessolt::Deferred<DownloadableAssetPtr> deferred) {
            std::optional<std::string> path = Locate(key);
            std::string foundKey = key;
            if (!path && !fallbackKey.empty()) {
                path = Locate(fallbackKey);
                foundKey = fallbackKey;
            }
            if (!path) {
                if (missingAssetAllowed) {
                    deferred.Resolve(DownloadableAssetPtr());
                    return;
                }
                const std::string text = Log::Format("Unable to load asset with key {0}.", key);
                Log::Error(std::string_view(text));
                deferred.Reject(text);
                return;
            }
            std::ifstream in(*path, std::ios::binary);
            auto asset = std::make_shared<DownloadableAsset>();
            asset->key = foundKey;
            asset->path = *path;
            if (in) asset->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in && !in.eof()) {
                deferred.Reject("Unable to read asset file " + *path);
                return;
            }
            deferred.Resolve(DownloadableAssetPtr(std::move(asset)));
        });
}
