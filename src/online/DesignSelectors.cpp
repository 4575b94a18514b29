#include "online/DesignSelectors.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/FirebaseManager.h"

namespace {

int CurrentDesign()
{
    auto* firebase = FirebaseManager::Instance();
    return static_cast<int>(firebase ? firebase->DesignTypeValue() : DesignType::blue);
}

} // namespace

void SpriteSelector::Start()
{
    int const design = CurrentDesign();
    if (design < 0 || design > 1)
        return;
    if (auto* image = Owner().GetComponent<engine::Image>())
        image->SetSprite(sprites[static_cast<size_t>(design)]);
}

void TextSelector::Start()
{
    int const design = CurrentDesign();
    TextSettings const setting = design >= 0 && design <= 1 ? textSettings[static_cast<size_t>(design)] : TextSettings {};
    auto* label = Owner().GetComponent<engine::Text>();
    if (!label)
        return;
    if (!setting.text.empty())
        label->SetText(setting.text);
    label->style.size = setting.size;
    label->SetTextColor(setting.color);
}
