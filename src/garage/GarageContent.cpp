#include "garage/GarageContent.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "garage/BikeUpgradeManager.h"
#include "garage/ContentIssues.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/RiderGearManager.h"

std::vector<std::string> GarageContent::TableFiles() {
    std::vector<std::string> names;
    for (BikePartType type : kAllBikePartTypes) names.emplace_back(BikeUpgrades().FileNameFor(type));
    names.insert(names.end(), {BikeUpgradeManager::decalsFilename, BikeUpgradeCosts::costsFileName,
                               BikeUpgradeCosts::altCostsFileName, ItemColorManager::colorsFilename,
                               GarageStoreManager::brandPricingFileName, GarageStoreManager::currencyEquivalenceFileName,
                               GarageStoreManager::colorTierPriceFileName, RiderGearManager::riderGearDecalsFilename,
                               RiderGearManager::riderGearSetsFilename});
    return names;
}

std::vector<std::string> GarageContent::AssetFiles() {
    return {std::string(EffectManager::handlerPath) + ".json", std::string(ProfileFrameManager::handlerPath) + ".json",
            "GarageArt.json"};
}

GarageContent::Files GarageContent::ReadFolder(const std::string& folder, std::vector<std::string>* errors) {
    Files files;
    auto names = TableFiles();
    for (auto& a : AssetFiles()) names.push_back(a);
    for (const auto& name : names) {
        std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
        if (!in) {
            if (errors) errors->push_back(name + ": cannot be read");
            continue;
        }
        files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

void GarageContent::ClearAll() {
    BikeUpgrades().Clear();
    UpgradeCosts().Clear();
    ItemColors().Clear();
    GarageStore().Clear();
    RiderGears().Clear();
    Effects().effectHandler.reset();
    ProfileFrames().frameHandler.reset();
    CurrentGarageArt().reset();
    GarageContentIssues().All().clear();
}

std::vector<std::string> GarageContent::Load(const Files& files, BikeUpgradeCosts::Table* alternative) {
    ClearAll();
    std::vector<std::string> errors;
    auto each = [&](const std::string& name, auto&& parse) {
        auto it = files.find(name);
        if (it == files.end()) {
            errors.push_back(name + ": missing");
            return;
        }
        std::string error;
        if (!parse(it->second, error)) errors.push_back(error.empty() ? name + ": cannot be read" : error);
    };
    for (BikePartType type : kAllBikePartTypes) {
        const std::string name = BikeUpgrades().FileNameFor(type);
        each(name, [&](const auto& bytes, std::string& e) { return BikeUpgrades().ParseTable(name, bytes, &e); });
    }
    each(BikeUpgradeManager::decalsFilename, [](const auto& bytes, std::string& e) {
        return BikeUpgrades().ParseTable(BikeUpgradeManager::decalsFilename, bytes, &e);
    });
    each(BikeUpgradeCosts::costsFileName, [](const auto& bytes, std::string& e) {
        auto table = std::make_shared<BikeUpgradeCosts::Table>();
        if (!UpgradeCosts().ParseTable(BikeUpgradeCosts::costsFileName, bytes, *table, &e)) return false;
        UpgradeCosts().bikes = table;
        UpgradeCosts().currentlyLoadedFilename = BikeUpgradeCosts::costsFileName;
        return true;
    });
    each(BikeUpgradeCosts::altCostsFileName, [alternative](const auto& bytes, std::string& e) {
        BikeUpgradeCosts::Table table;
        const bool ok = UpgradeCosts().ParseTable(BikeUpgradeCosts::altCostsFileName, bytes, table, &e);
        if (ok && alternative) *alternative = std::move(table);
        return ok;
    });
    each(ItemColorManager::colorsFilename,
         [](const auto& bytes, std::string& e) { return ItemColors().ParseTable(bytes, &e); });
    for (const char* name : {GarageStoreManager::brandPricingFileName, GarageStoreManager::currencyEquivalenceFileName,
                             GarageStoreManager::colorTierPriceFileName})
        each(name, [name](const auto& bytes, std::string& e) { return GarageStore().ParseTable(name, bytes, &e); });
    for (const char* name : {RiderGearManager::riderGearDecalsFilename, RiderGearManager::riderGearSetsFilename})
        each(name, [name](const auto& bytes, std::string& e) { return RiderGears().ParseTable(name, bytes, &e); });
    const std::string effects = std::string(EffectManager::handlerPath) + ".json";
    each(effects, [&effects](const auto& bytes, std::string& e) {
        const bool ok = Effects().LoadFromText(std::string(bytes.begin(), bytes.end()), &e);
        if (!ok) e = effects + ": " + e;
        return ok;
    });
    const std::string frames = std::string(ProfileFrameManager::handlerPath) + ".json";
    each(frames, [&frames](const auto& bytes, std::string& e) {
        const bool ok = ProfileFrames().LoadFromText(std::string(bytes.begin(), bytes.end()), &e);
        if (!ok) e = frames + ": " + e;
        return ok;
    });
    each("GarageArt.json", [](const auto& bytes, std::string& e) {
        try {
            CurrentGarageArt() = std::make_shared<GarageArt>(GarageArt::FromJsonText(std::string(bytes.begin(), bytes.end())));
            return true;
        } catch (const std::exception& ex) {
            e = std::string("GarageArt.json: ") + ex.what();
            return false;
        }
    });
    return errors;
}
