#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <functional>
#include <string>

namespace engine {
class Text;
class GameObject;
} // namespace engine

class ILevelUpWindow;

// The experience bar and level of a screen. Every paid spin adds experience equal to its bet;
// a full bar raises the level (several at once if the gain covers them) and opens the level-up
// window when the bar animation has shown the new level.
class CSExperiencePanel : public engine::Component {
public:
    engine::Handle<engine::GameObject> progress;
    engine::Handle<engine::GameObject> bar;
    std::string particle;
    engine::Handle<engine::GameObject> icon;
    float power = 10;
    float increasePercent = 0.5f;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> percentText;
    engine::Handle<engine::Component> alert;          // an ILevelUpWindow below highLevelNumber
    engine::Handle<engine::Component> highLevelAlert; // from highLevelNumber on
    int highLevelNumber = 1000000;

    int level() const { return _level; }
    double experience() const { return _xp; }
    double max() const { return _max; }

    void SetXp(double value);
    void SetLevel(int value);
    void AddValue(double value, engine::GameObject* origin);
    float MaxForLevel(int l) const;
    void UpdateBar(float p);
    void Alert();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void TrueValues(double value);
    void AnimateProgressWith(double value, int startLevel, double startMax, double startXp);

    engine::Vec2 _barSize;
    double _max = 1;
    double _xp = 0;
    int _level = 1;
    engine::TaskId _barTween;
    int _animationStartLevel = 1;
};

// What the experience bar opens on a level-up.
class ILevelUpWindow {
public:
    virtual ~ILevelUpWindow() = default;
    virtual void Appear(int level, std::function<void()> callback) = 0;
};
