// slots-assets: paints the game's sprites and synthesises its sounds from the recipes in data/.
//
//   slots-assets --data <repo>/data --out <dir> [--threads N] [--force]
//   slots-assets [--data <repo>/data] --contact-sheet <file.png | folder> [--group ui] [--only regex] [--zoom 2]

#include "art/AssetBuilder.h"
#include "art/ContactSheet.h"
#include "art/SpriteRecipes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

void Usage()
{
    std::cerr
        << "usage: slots-assets --data <data folder> --out <asset folder> [--threads N] [--force]\n"
           "       slots-assets [--data <data folder>] --contact-sheet <file.png | folder> [--group NAME] [--only REGEX] [--zoom N]\n";
}

// The tool's own bytes: a rebuilt painter must repaint everything, even unchanged recipes.
uint64_t SelfHash()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    if (!in)
        return 0;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return art::SpriteRecipes::Hash(bytes.str());
}

int ContactSheets(
    const std::string& data, const std::string& target, const std::string& group, const std::string& only, float zoom, int threads)
{
    namespace fs = std::filesystem;
    bool const toFolder = fs::path(target).extension() != ".png";
    std::vector<std::string> groups;
    if (!group.empty() || !toFolder) {
        groups.push_back(group);
    } else {
        auto recipes = art::SpriteRecipes::Load((fs::path(data) / "art").string());
        if (recipes.IsError()) {
            std::cerr << "slots-assets: " << recipes.GetError().message << "\n";
            return 1;
        }
        groups = recipes->Groups();
        std::error_code ec;
        fs::create_directories(target, ec);
    }
    for (auto const& g : groups) {
        auto painted = art::AssetBuilder::PaintGroup(data, g, threads);
        if (painted.IsError()) {
            std::cerr << "slots-assets: " << painted.GetError().message << "\n";
            return 1;
        }
        if (!only.empty()) {
            std::regex const pattern(only);
            std::erase_if(*painted, [&](const auto& p) { return !std::regex_search(p.name, pattern); });
        }
        std::string const file = toFolder ? (fs::path(target) / (g + ".png")).string() : target;
        auto written = art::ContactSheet::Write(*painted, g.empty() ? "all sprites" : g, file, zoom);
        if (written.IsError()) {
            std::cerr << "slots-assets: " << written.GetError().message << "\n";
            return 1;
        }
        std::cout << "assets: contact sheet " << file << " (" << painted->size() << " sprites)\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = SLOTS_DEFAULT_DATA_DIR;
    std::string out;
    std::string sheet;
    std::string group;
    std::string only;
    float zoom = 1;
    int threads = 0;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "slots-assets: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--data")
            data = value();
        else if (arg == "--out")
            out = value();
        else if (arg == "--contact-sheet")
            sheet = value();
        else if (arg == "--group")
            group = value();
        else if (arg == "--only")
            only = value();
        else if (arg == "--zoom")
            zoom = std::strtof(value().c_str(), nullptr);
        else if (arg == "--threads")
            threads = std::atoi(value().c_str());
        else if (arg == "--force")
            force = true;
        else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::cerr << "slots-assets: unknown argument " << arg << "\n";
            Usage();
            return 2;
        }
    }
    if (!sheet.empty())
        return ContactSheets(data, sheet, group, only, zoom, threads);
    if (out.empty()) {
        Usage();
        return 2;
    }
    art::AssetBuilder::Options options;
    options.dataDir = data;
    options.outDir = out;
    options.threads = threads;
    options.force = force;
    options.generatorHash = SelfHash();
    options.progress = [](const std::string& line) { std::cout << line << std::endl; };
    auto report = art::AssetBuilder::Build(options);
    if (report.IsError()) {
        std::cerr << "slots-assets: " << report.GetError().message << "\n";
        return 1;
    }
    return 0;
}
