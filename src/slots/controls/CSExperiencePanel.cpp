#include "slots/controls/CSExperiencePanel.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "online/FirebaseManager.h"
#include "player/CSGameSettings.h"

#include <algorithm>
#include <cstdio>
#include <memory>

void CSExperiencePanel::Awake()
{
    auto* settings = CSGameSettings::Instance();
    _level = settings ? settings->level() : 1;
    _xp = settings ? settings->xp() : 0;
    if (auto* fill = progress.Get())
        _barSize = fill->Rect().Size();
    _max = MaxForLevel(_level);
    if (auto* label = levelText.Get())
        label->SetText(std::to_string(_level));
    UpdateBar(static_cast<float>(_xp / _max));
}

void CSExperiencePanel::OnDestroy() { GetWorld().Tweens().Cancel(_barTween); }

float CSExperiencePanel::MaxForLevel(int l) const
{
    float const root = power + power * increasePercent * static_cast<float>(l - 1);
    return root * root;
}

void CSExperiencePanel::UpdateBar(float p)
{
    if (auto* fill = progress.Get()) {
        float const width = _barSize.x;
        auto offset = fill->Rect().OffsetMax();
        offset.x = width * p - width;
        fill->Rect().SetOffsetMax(offset);
    }
    if (auto* label = percentText.Get()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(p) * 100.0);
        label->SetText(buffer);
    }
}

void CSExperiencePanel::SetXp(double value)
{
    _xp = value;
    if (auto* settings = CSGameSettings::Instance())
        settings->SetXp(value);
}

void CSExperiencePanel::SetLevel(int value)
{
    if (value == _level)
        return;
    _level = value;
    if (auto* firebase = FirebaseManager::Instance())
        firebase->UpLevelEvent(value);
    if (auto* settings = CSGameSettings::Instance()) {
        settings->SetLevel(value);
        settings->SendPartialData();
    }
}

void CSExperiencePanel::AddValue(double value, engine::GameObject*)
{
    if (value <= 0)
        return;
    AnimateProgressWith(value, _level, _max, _xp);
    TrueValues(value);
}

void CSExperiencePanel::TrueValues(double value)
{
    SetXp(_xp + value);
    while (_xp >= _max) {
        SetLevel(_level + 1);
        SetXp(_xp - _max);
        _max = MaxForLevel(_level);
    }
}

void CSExperiencePanel::AnimateProgressWith(double value, int startLevel, double startMax, double startXp)
{
    auto& tweens = GetWorld().Tweens();
    if (tweens.IsActive(_barTween)) {
        tweens.Cancel(_barTween);
        // NOTE: the cancelled animation would have opened the level-up window at its end;
        // open it now, or a quick next spin would swallow the level's reward.
        if (startLevel > _animationStartLevel)
            Alert();
    }
    _animationStartLevel = startLevel;
    struct Shown {
        double v;
        double previous;
        double max;
        int level;
    };
    auto shown = std::make_shared<Shown>(Shown { startXp, startXp, startMax, startLevel });
    engine::Handle<CSExperiencePanel> self(this);
    _barTween = tweens
                    .Value(startXp, startXp + value, 1.0f,
                        [self, shown](double t) {
                            auto* panel = self.Get();
                            if (!panel)
                                return;
                            shown->v += t - shown->previous;
                            shown->previous = t;
                            // One level per step: the bar visibly fills and starts again.
                            if (shown->v >= shown->max) {
                                ++shown->level;
                                if (auto* label = panel->levelText.Get())
                                    label->SetText(std::to_string(shown->level));
                                shown->v -= shown->max;
                                shown->max = panel->MaxForLevel(shown->level);
                            }
                            panel->UpdateBar(std::clamp(static_cast<float>(shown->v / shown->max), 0.0f, 1.0f));
                        })
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(this)
                    .OnComplete([self, startLevel] {
                        auto* panel = self.Get();
                        if (!panel)
                            return;
                        panel->_barTween = {};
                        if (auto* label = panel->levelText.Get())
                            label->SetText(std::to_string(panel->_level));
                        panel->UpdateBar(std::clamp(static_cast<float>(panel->_xp / panel->_max), 0.0f, 1.0f));
                        if (panel->_level > startLevel)
                            panel->Alert();
                    });
}

void CSExperiencePanel::Alert()
{
    auto& chosen = _level < highLevelNumber ? alert : highLevelAlert;
    if (auto* window = dynamic_cast<ILevelUpWindow*>(chosen.Get()))
        window->Appear(_level, nullptr);
}
