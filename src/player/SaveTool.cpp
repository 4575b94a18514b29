#include "player/SaveTool.h"

#include "player/GameDataJson.h"
#include "player/GameDataRanges.h"
#include "player/SaveFile.h"

#include <iostream>

namespace {

constexpr const char* kUsage = "usage: slots save show [FILE] | save import JSON OUT | save check [FILE]\n";

// A JSON form of a save is a few times the save's size.
constexpr size_t kMaxJsonBytes = 8 * SaveFile::kMaxSaveBytes;

int Show(const std::string& path, std::ostream& out, std::ostream& err)
{
    // As it is, also when the game could not play it: support wants to see what is there.
    auto record = SaveFile::Read(path);
    if (record.IsError()) {
        err << "slots save show: " << record.GetError().message << "\n";
        return 1;
    }
    out << GameDataJson::ToJson(record.Value()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

int Import(const std::string& jsonPath, const std::string& outPath, std::ostream& out, std::ostream& err)
{
    auto text = SaveFile::ReadAll(jsonPath, kMaxJsonBytes);
    if (text.IsError()) {
        err << "slots save import: " << text.GetError().message << "\n";
        return 1;
    }
    nlohmann::json json = nlohmann::json::parse(text.Value(), nullptr, false);
    if (json.is_discarded()) {
        err << "slots save import: " << jsonPath << " is not valid JSON\n";
        return 1;
    }
    auto record = GameDataJson::FromJson(json);
    if (record.IsError()) {
        err << "slots save import: " << jsonPath << ": " << record.GetError().message << "\n";
        return 1;
    }
    auto const stored = SaveFile::Store(outPath, record.Value());
    if (stored.IsError()) {
        err << "slots save import: " << stored.GetError().message << "\n";
        return 1;
    }
    out << "wrote " << outPath << "\n";
    return 0;
}

int Check(const std::string& path, std::ostream& out, std::ostream& err)
{
    auto record = SaveFile::Load(path);
    if (record.IsError()) {
        err << "slots save check: " << record.GetError().message << "\n";
        return 1;
    }
    CSGameData ranged = record.Value();
    auto const notes = GameDataRanges::Range(ranged);
    if (!notes.empty()) {
        err << "slots save check: " << path << ": values out of range (the game plays them in range):\n";
        for (auto const& note : notes)
            err << "  " << note << "\n";
        return 1;
    }
    out << path << ": a sound save\n";
    return 0;
}

} // namespace

int RunSaveCommand(const std::vector<std::string>& args, const std::string& defaultSavePath, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    std::string const& command = args[0];
    if ((command == "show" || command == "check") && args.size() <= 2) {
        std::string const path = args.size() == 2 ? args[1] : defaultSavePath;
        return command == "show" ? Show(path, out, err) : Check(path, out, err);
    }
    if (command == "import" && args.size() == 3)
        return Import(args[1], args[2], out, err);
    if (command == "help" || command == "--help" || command == "-h") {
        out << kUsage;
        return 0;
    }
    err << kUsage;
    return 2;
}

int RunSaveCommand(const std::vector<std::string>& args, const std::string& defaultSavePath)
{
    return RunSaveCommand(args, defaultSavePath, std::cout, std::cerr);
}
