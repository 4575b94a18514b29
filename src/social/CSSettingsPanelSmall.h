#pragma once

#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <string>

namespace engine {
class CanvasGroup;
class Toggle;
} // namespace engine

class CSSettingsPanel;

// The drop-down menu of the top panel: the sound switch, the way to the large settings panel
// and a mail to the support. Takes presses only while shown. Lives with its screen.
class CSSettingsPanelSmall : public engine::Component {
public:
    engine::Handle<CSSettingsPanel> settings;
    float duration = 0.25f;

    bool show() const { return _show; }
    void SetShow(bool value);

    void OnSound(engine::Toggle& toggle);
    void OnSettings();
    void OnContactUs();
    void SendEmail(std::string const& email, std::string const& subject, std::string const& body);

    // URL escaping for mail subjects and bodies: a blank becomes %20, never '+'.
    static std::string MyEscapeURL(std::string const& text);

protected:
    void Start() override;

private:
    engine::Toggle* SoundToggle() const;

    engine::Handle<engine::CanvasGroup> _canvasGroup;
    bool _show = false;
    engine::TaskId _scaleId;
};
