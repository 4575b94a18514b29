#include "social/CSSettingsPanelSmall.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "social/CSSettingsPanel.h"
#include "social/CSSoundManager.h"

namespace {

// Form encoding: letters, digits and "-_.~" stay, a blank becomes '+', every other byte
// (UTF-8 sequences byte by byte) becomes %XX.
std::string EscapeUrl(std::string const& text)
{
    static char const* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char const c : text) {
        bool const plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string CSSettingsPanelSmall::MyEscapeURL(std::string const& text)
{
    std::string escaped = EscapeUrl(text);
    std::string out;
    out.reserve(escaped.size());
    for (char const c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

engine::Toggle* CSSettingsPanelSmall::SoundToggle() const
{
    auto* object = Owner().FindDeep("Sound");
    return object ? object->GetComponent<engine::Toggle>() : nullptr;
}

void CSSettingsPanelSmall::Start()
{
    _canvasGroup = engine::Handle<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
    auto const* record = CSGameSettings::Instance();
    if (auto* toggle = SoundToggle())
        toggle->SetIsOnWithoutNotify(!record || record->sound());
    // Hidden from the first frame, whatever the layout left.
    _show = false;
    Owner().Rect().localScale = { 0, 0 };
    if (auto* canvas = _canvasGroup.Get()) {
        canvas->interactable = false;
        canvas->blocksRaycasts = false;
    }
}

void CSSettingsPanelSmall::SetShow(bool value)
{
    if (value == _show)
        return;
    _show = value;
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_scaleId);
    if (value) {
        // The large panel may have changed the switch since the menu was last open.
        auto const* record = CSGameSettings::Instance();
        if (auto* toggle = SoundToggle())
            toggle->SetIsOnWithoutNotify(!record || record->sound());
        _scaleId = tweens.Scale(Owner(), 1.0f, duration).SetEase(engine::Ease::OutBack);
    } else {
        _scaleId = tweens.Scale(Owner(), 0.0f, duration).SetEase(engine::Ease::InBack).SetIgnoreTimeScale();
    }
    if (auto* canvas = _canvasGroup.Get()) {
        canvas->interactable = value;
        canvas->blocksRaycasts = value;
    }
}

void CSSettingsPanelSmall::OnSound(engine::Toggle& toggle)
{
    LOG_INFO("IN ON SOUND FROM SMALL SETTINGS PANEL");
    if (auto* record = CSGameSettings::Instance())
        record->SetSound(toggle.IsOn());
    if (auto* sound = CSSoundManager::Instance())
        sound->ApplySwitches();
    else
        CSSoundManager::ApplyMasterVolume(GetWorld());
}

void CSSettingsPanelSmall::OnSettings()
{
    LOG_INFO("SHOULD OPEN MAIN SETTINGS DIALOG");
    // The menu goes away under the large panel: left open it would show a switch the panel
    // is about to change.
    SetShow(false);
    if (auto* panel = settings.Get())
        panel->Appear();
    else
        LOG_WARNING("The menu on ", Owner().Path(), " has no settings panel to open");
}

void CSSettingsPanelSmall::OnContactUs()
{
    auto const* manager = CSGameManager::Instance();
    SendEmail(manager ? manager->supportEmail : std::string(), "Hi", "");
}

void CSSettingsPanelSmall::SendEmail(std::string const& email, std::string const& subject, std::string const& body)
{
    std::string const url = "mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
    auto* manager = CSGameManager::Instance();
    if (!manager || !manager->openUrl) {
        LOG_WARNING("Contact: no URL opener is installed for ", url);
        return;
    }
    manager->openUrl(url);
}
