#include "app/ui/SaveNoticeWindow.h"

#include "alerts/CSAlert.h"
#include "app/ui/UiKit.h"
#include "app/ui/Windows.h"
#include "engine/scene/GameObject.h"
#include "player/CSUtilities.h"
#include "player/SaveNotice.h"
#include "shared/CSTime.h"

#include <cstdio>

namespace ui {

namespace {

void ReplaceAll(std::string& text, std::string const& key, std::string const& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// The backup's time on the player's clock.
std::string LocalDate(DateTime utc)
{
    DateTime const local = utc + (CSTime::Now() - CSTime::UtcNow());
    auto const date = local.Date();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day, local.Hour(), local.Minute());
    return text;
}

std::string FileName(std::string const& path)
{
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string SaveNoticeTitle(SaveNotice const& notice, SaveNoticeTexts const& texts)
{
    if (notice.SavesHeld())
        return texts.heldTitle;
    return notice.restored ? texts.restoredTitle : texts.newPlayerTitle;
}

std::string SaveNoticeText(SaveNotice const& notice, SaveNoticeTexts const& texts)
{
    std::string text = notice.SavesHeld() ? texts.held
        : notice.restored                 ? (notice.unreadable ? texts.restored : texts.restoredMissing)
                                          : texts.newPlayer;
    if (notice.restored) {
        ReplaceAll(text, "{date}", LocalDate(notice.restored->written));
        ReplaceAll(text, "{level}", std::to_string(notice.restored->level));
        ReplaceAll(text, "{coins}", CSUtilities::FormatNumberWithSpaces(notice.restored->coins));
    }
    ReplaceAll(text, "{kept}", FileName(notice.keptAs));
    return text;
}

CSAlert& ShowSaveNotice(engine::GameObject& parent, SaveNotice const& notice, SaveNoticeTexts const& texts)
{
    auto& object = parent.CreateChild("SaveNotice");
    auto& window = object.AddComponent<CSAlert>();
    auto parts = BuildAlert(window, SaveNoticeTitle(notice, texts), { 680, 380 });
    Label(*parts.board, "Text", SaveNoticeText(notice, texts), Centre({ 0, 10 }, { 600, 260 }), 24, "White");
    CollectButton(*parts.layout, window, "OK");
    window.Appear(nullptr);
    return window;
}

} // namespace ui
