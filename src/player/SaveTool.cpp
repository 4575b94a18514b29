#include "player/SaveTool.h"

#include "player/CSUtilities.h"
#include "player/GameDataJson.h"
#include "player/GameDataRanges.h"
#include "player/SaveBackups.h"
#include "player/SaveFile.h"
#include "shared/CSTime.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

constexpr const char* kUsage = "usage: slots save show [FILE] | save import JSON OUT | save check [FILE] | save restore [N [FILE]]\n";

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

std::string Utc(DateTime date)
{
    auto const day = date.Date();
    char text[64];
    std::snprintf(
        text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02dZ", day.year, day.month, day.day, date.Hour(), date.Minute(), date.Second());
    return text;
}

// What a backup holds, in a few words.
std::string Describe(engine::Result<CSGameData> const& record)
{
    if (record.IsError())
        return "unreadable (" + record.GetError().message + ")";
    return "level " + std::to_string(record->level) + ", " + CSUtilities::FormatNumberWithSpaces(record->coins_double) + " coins";
}

// Without N: the backups, newest first, numbered. With N: that backup becomes the save; the
// save it replaces is kept first (as the newest backup, or aside when it cannot be read).
int Restore(const std::vector<std::string>& args, const std::string& defaultSavePath, std::ostream& out, std::ostream& err)
{
    std::string const path = args.size() == 3 ? args[2] : defaultSavePath;
    auto const backups = SaveBackups::List(path);
    if (args.size() == 1) {
        if (backups.empty()) {
            out << "no backups of " << path << "\n";
            return 0;
        }
        for (size_t i = 0; i < backups.size(); ++i)
            out << (i + 1) << "  " << Utc(backups[i].written) << "  " << Describe(SaveFile::Load(backups[i].path)) << "  "
                << backups[i].path << "\n";
        out << "slots save restore N makes backup N the save (close the game first)\n";
        return 0;
    }
    size_t chosen = 0;
    auto const [end, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), chosen);
    if (ec != std::errc() || end != args[1].data() + args[1].size() || chosen == 0) {
        err << kUsage;
        return 2;
    }
    if (chosen > backups.size()) {
        err << "slots save restore: there is no backup " << chosen << " of " << path << " (" << backups.size() << " in all)\n";
        return 1;
    }
    SaveBackup const& backup = backups[chosen - 1];
    auto const bytes = SaveFile::ReadSave(backup.path);
    auto const record = bytes.IsOk() ? SaveFile::Load(backup.path) : engine::Result<CSGameData>(bytes.GetError());
    if (record.IsError()) {
        err << "slots save restore: " << backup.path << " cannot be restored: " << record.GetError().message << "\n";
        return 1;
    }
    std::string keptAs;
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found) {
        auto const current = SaveFile::ReadSave(path);
        auto const kept = current.IsOk() && SaveFile::Load(path).IsOk() ? SaveBackups::Add(path, current.Value(), 0)
                                                                        : SaveFile::KeepUnreadable(path, CSTime::UtcNow());
        if (kept.IsError()) {
            err << "slots save restore: the save in place could not be kept, so it stays: " << kept.GetError().message << "\n";
            return 1;
        }
        keptAs = kept.Value();
    }
    auto const written = SaveFile::WriteAtomically(path, bytes.Value());
    if (written.IsError()) {
        err << "slots save restore: " << written.GetError().message << "\n";
        return 1;
    }
    out << "restored " << backup.path << " (" << Describe(record) << ") as " << path << "\n";
    if (!keptAs.empty())
        out << "the save it replaced is kept as " << keptAs << "\n";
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
    if (command == "restore" && args.size() <= 3)
        return Restore(args, defaultSavePath, out, err);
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
