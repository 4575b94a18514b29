/*
 * Builds the bonus screens of a slot machine as trees of scene objects: the free-spins result
 * window for every machine and, by the kind of bonus its definition names, a game panel, a start
 * window and a further result window. BuildBonus drives it all; the other functions are its local
 * helpers. It makes the free-spins window first, loads the definition, then builds the game panel
 * before the start window, because the start window keeps a handle to the game. Where a window and
 * a game need each other, the window comes first and its handle to the game is filled in
 * afterwards. Button callbacks reach their scripts through handles too.
 */
#include "app/ui/BonusPanels.h"

#include "app/ui/UiKit.h"
#include "app/ui/Windows.h"
#include "bonus/AlertTreasureScript.h"
#include "bonus/BonusAnimate.h"
#include "bonus/BonusGame.h"
#include "bonus/BonusObject.h"
#include "bonus/BonusRandomSettings.h"
#include "bonus/BonusReward.h"
#include "bonus/BonusSymbolEntry.h"
#include "bonus/CSCSWinAlert.h"
#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/CSLFBGArrow.h"
#include "bonus/CSLFBGMill.h"
#include "bonus/CSLFBGReward.h"
#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSLFBSWinAlert.h"
#include "bonus/CSLFBonusGame.h"
#include "bonus/CSSpaceBonusGameResult.h"
#include "bonus/CSZLBGGrave.h"
#include "bonus/CSZLBGReward.h"
#include "bonus/CSZLBGStartAlert.h"
#include "bonus/CSZLBGWinAlert.h"
#include "bonus/CSZLBGZombieHand.h"
#include "bonus/CSZLBonusGame.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "player/CSUtilities.h"
#include "slots/controls/ICoinBank.h"
#include "slots/engine/CSReels.h"
#include "themed/CSCSReels.h"
#include "slots/machines/MachineDefinition.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace ui {

namespace {

constexpr engine::Vec2 kScreenPanelSize { 1280, 720 }; // every bonus game covers the whole screen
constexpr float kPi = 3.14159265358979f;
// The pick panel, from its top edge: the title's top (under the panel's border band) and the
// counters' top under it; the room kept under the last row, the gap between objects, their
// largest box, the prize text's width (inside the chest, not past it) and the objects in a row.
constexpr float kTitleTop = 84;
// Six units under the title: its box starts at 84 and is 56 high, so it ends at 140.
constexpr float kCountersTop = 146;
constexpr float kCountersHeight = 64;
constexpr float kBottomInset = 36;
constexpr float kObjectGap = 8;
// An upper limit, not a fixed size: BuildPickPanel makes the objects smaller when their rows would
// not fit the panel's height.
constexpr float kObjectSize = 164;
constexpr float kPrizeWidth = 124;
// Six columns at the 176 spacing BuildPickPanel uses put the outer centres 880 apart, so with
// objects of 164 a full row is 1044 wide on the 1280 panel.
constexpr int kPerRow = 6;

// Pairs the interface with the component that implements it. The cast goes sideways from the
// interface to the component base, so it finds something only when the bank's real class derives
// from both; otherwise the first pointer is null.
engine::Ref<ICoinBank> BankRef(ICoinBank& bank) { return engine::Ref<ICoinBank>(dynamic_cast<engine::Component*>(&bank), &bank); }

// Builds detached and attaches once whole, so every component wakes with its fields set.
engine::GameObject& Build(engine::GameObject& parent, std::string name, std::function<void(engine::GameObject&)> build)
{
    // The window and panel builders rely on the build function having run by the time this
    // returns: they capture a local pointer by reference, set it inside the function and
    // dereference it right after the call.
    return parent.GetWorld().Instantiate(engine::Template { std::move(name), std::move(build) }, &parent);
}

// A panel that rests just above the screen's top edge and slides down into view.
void PlaceAboveScreen(engine::GameObject& root)
{
    // Anchored to the middle of the screen's top edge with the pivot on the panel's own bottom
    // edge, so at y 0 the whole panel is out of view and at y -720 it covers the screen exactly.
    auto& rect = root.Rect();
    rect.anchorMin = rect.anchorMax = { 0.5f, 1 };
    rect.pivot = { 0.5f, 0 };
    rect.anchoredPosition = { 0, 0 };
    rect.SetSize(kScreenPanelSize);
}

// Starts a panel invisible and deaf to presses; whoever shows it has to raise all three values.
// For the mill panel, which stands on the screen from the start, this is the only thing that keeps
// it from covering the machine.
engine::CanvasGroup& HiddenCanvas(engine::GameObject& root)
{
    auto& canvas = root.AddComponent<engine::CanvasGroup>();
    canvas.alpha = 0;
    canvas.interactable = false;
    canvas.blocksRaycasts = false;
    return canvas;
}

// The panel's backdrop also swallows presses meant for what lies under it.
void Backdrop(engine::GameObject& root, std::string const& sprite)
{
    // Takes its size from the root at the moment of the call, so the root's rect must be set
    // before this.
    Picture(root, "Backdrop", sprite, Centre({}, root.Rect().Size())).raycastTarget = true;
}

// A counter with its icon: the holder is what shows and hides.
struct Counter {
    // Neither pointer owns anything: both objects belong to the scene tree. Turning the holder off
    // hides the icon and caption along with the number.
    engine::GameObject* holder = nullptr;
    engine::Text* value = nullptr;
};

// The parts are laid out for a holder 170 wide: the icon reaches from -83 to -33 and the text
// column from -33 to 85. With an empty caption that line is left out and the value keeps its
// place.
Counter MakeCounter(engine::GameObject& parent, std::string name, std::string const& icon, std::string const& caption, Place place,
    std::string const& preset)
{
    auto& holder = Node(parent, std::move(name), place);
    Picture(holder, "Icon", icon, Centre({ -58, 0 }, { 50, 50 }));
    if (!caption.empty())
        Label(holder, "Caption", caption, Centre({ 26, 18 }, { 118, 22 }), 16, "Silver");
    auto& value = Label(holder, "Value", "0", Centre({ 26, -10 }, { 118, 36 }), 30, preset);
    return { &holder, &value };
}

// Lays out count places row by row from the top left, the whole block centred on the given point.
// The result has one entry per object in that order, so callers index it with the object's own
// number.
std::vector<engine::Vec2> GridPositions(int count, int perRow, engine::Vec2 spacing, engine::Vec2 centre)
{
    std::vector<engine::Vec2> positions;
    // Division rounded up: 8 objects at 6 a row give 13 / 6 = 2 rows. A count of 0 gives no rows
    // and an empty list; perRow must not be 0.
    int const rows = (count + perRow - 1) / perRow;
    for (int i = 0; i < count; ++i) {
        int const row = i / perRow;
        // Rows before the last are full and the last takes what remains: of 8 objects at 6 a row,
        // the second row holds 8 - 6 = 2.
        int const inRow = row + 1 < rows ? perRow : count - row * perRow;
        int const column = i % perRow;
        // Centres each row on its own number of objects, so a short last row stands in the middle
        // and not at the left: two objects at a spacing of 176 land at x -88 and 88.
        float const x = (static_cast<float>(column) - (static_cast<float>(inRow) - 1) * 0.5f) * spacing.x;
        // Y grows upwards, so the first row gets the largest value: two rows at a spacing of 178
        // sit 89 above and 89 below the centre.
        float const y = ((static_cast<float>(rows) - 1) * 0.5f - static_cast<float>(row)) * spacing.y;
        positions.push_back(centre + engine::Vec2 { x, y });
    }
    return positions;
}

engine::Button& StartButton(engine::GameObject& layout, std::function<void()> onClick, std::string const& caption = "START")
{
    return Button(layout, "Start", "ui/button_green", Centre({ 0, 0 }, { 240, 72 }), std::move(onClick), caption, 30);
}

// One badge of a result window's board: the picture, its value under it. The board script
// places the badges shown.
Counter MakeBadge(engine::GameObject& board, std::string name, std::string const& sprite, std::string const& preset)
{
    // The badges of a board are all made at the same spot and would overlap if the board script
    // did not move them.
    auto& holder = Node(board, std::move(name), Centre({ 0, 0 }, { 150, 150 }));
    Picture(holder, "Badge", sprite, Centre({ 0, 18 }, { 104, 104 }));
    auto& value = Label(holder, "Value", "0", Centre({ 0, -56 }, { 150, 40 }), 34, preset);
    value.style.shadow = engine::Color::Rgb(0x000000, 0.6f);
    return { &holder, &value };
}

// The board of a result window (built by BuildHeadlineAlert, kResultBoard): "YOU WON", the coin
// count, and the row of free spins, multiplier and expanding wild.
constexpr engine::Vec2 kResultBoard { 680, 400 };

// Fills the window from two sides: the reward label is set here through the common base class,
// while the board script is returned for the caller to store in its own window type. Call it
// inside the window's build function, so that both are in place before the window wakes.
CSLFBGAlertBoard& AddBoard(CSAlertRewardAnim& window, engine::GameObject& board)
{
    Label(board, "Caption", "YOU WON", Centre({ 0, 158 }, { 400, 40 }), 30, "Silver");
    auto& coins = Node(board, "Coins", Centre({ 0, 95 }, { 600, 84 }));
    auto& reward = Label(coins, "Reward", "", Centre({}, { 600, 84 }), 76, "Gold");
    reward.style.shadow = engine::Color::Rgb(0x2A0A00, 0.8f);
    window.rewardLabel = engine::Handle<engine::Text>(&reward);

    auto& script = board.AddComponent<CSLFBGAlertBoard>();
    script.coinsObject = engine::Handle<engine::GameObject>(&coins);
    // Suits badges 150 wide: three of them with centres 190 apart span 530 of the board's 680.
    script.spacing = 190;
    script.rowY = -20;
    script.soloRowY = 30;
    script.soloScale = 1.45f;
    auto spins = MakeBadge(board, "FreeSpins", "ui/freespins_badge", "Green");
    script.freeSpinsObject = engine::Handle<engine::GameObject>(spins.holder);
    script.freeSpinsLabel = engine::Handle<engine::Text>(spins.value);
    auto multiplier = MakeBadge(board, "Multiplier", "ui/multiplier_badge", "Purple");
    script.multiplierObject = engine::Handle<engine::GameObject>(multiplier.holder);
    script.multiplierLabel = engine::Handle<engine::Text>(multiplier.value);
    auto wild = MakeBadge(board, "ExpandWild", "ui/wild_badge", "Red");
    // An expanding wild has no amount, so a fixed word replaces the "0" that MakeBadge writes, and
    // the script gets the badge's object but no label.
    wild.value->SetText("WILDS");
    script.expandWildObject = engine::Handle<engine::GameObject>(wild.holder);
    return script;
}

// --- the pick game --------------------------------------------------------------------------

engine::Template RewardViewTemplate(std::string const& art)
{
    // Describes the prize shown inside an opened object; nothing is created until the template is
    // instantiated. The art path is captured by value because the template lives on in the
    // visual's script after this call has returned.
    return engine::Template { "Reward",
        [art](engine::GameObject& root) {
            root.Rect().Stretch();
            auto& canvas = root.AddComponent<engine::CanvasGroup>();
            canvas.alpha = 0;
            auto& view = root.AddComponent<BonusReward>();
            auto& picture = Node(root, "Picture", Centre({ 0, 0 }, { 130, 130 })).AddComponent<engine::Image>();
            picture.raycastTarget = false;
            // The large picture and the small icon both start inactive. BonusReward has a handle
            // to each, so it can turn on the one a prize needs.
            picture.Owner().SetActive(false);
            view.image = engine::Handle<engine::Image>(&picture);
            auto& icon = Picture(root, "Icon", art + "/reward_coins", Centre({ 0, 26 }, { 70, 70 }));
            icon.Owner().SetActive(false);
            view.icon = engine::Handle<engine::Image>(&icon);
            // The list carries no keys, so position alone tells the four icons apart. Keep the
            // order of coins, free spins, multiplier and stop when changing it.
            view.iconSprites = { art + "/reward_coins", art + "/reward_freespins", art + "/reward_multiplier", art + "/reward_stop" };
            // Within the chest's width: a longer prize ("+3 SPINS") takes a second line.
            auto& text = Label(root, "Text", "", Centre({ 0, -30 }, { kPrizeWidth, 64 }), 28, "Gold");
            text.style.outlineWidth = 3;
            text.style.wrap = true;
            text.style.lineSpacing = 0.85f;
            view.rewardType = engine::Handle<engine::Text>(&text);
        } };
}

// Takes the animation by value because a frame may be put in front of it, which must not change
// the loaded definition. A list that already starts with the closed picture is left as it is, so
// that picture is never doubled.
engine::Template PickVisualTemplate(std::string const& art, CSAnimationData open)
{
    // Played backwards the opening ends on the closed picture.
    if (open.frames.empty() || open.frames.front() != art + "/pick_closed")
        open.frames.insert(open.frames.begin(), art + "/pick_closed");
    // Made once out here and copied into the lambda, so every visual hands the same reward
    // template to its script.
    auto reward = RewardViewTemplate(art);
    return engine::Template { "Visual", [open, reward](engine::GameObject& root) {
                                 root.Rect().Stretch();
                                 auto& image = root.AddComponent<engine::Image>();
                                 // The list has at least one frame by now, even if the definition
                                 // gave none, because the closed picture was put in front.
                                 image.SetSprite(open.frames.front());
                                 // Presses are meant for the transparent image of the object that
                                 // holds this visual, so the visual must not catch them first.
                                 image.raycastTarget = false;
                                 auto& visual = root.AddComponent<BonusAnimate>();
                                 visual.animationData = open;
                                 visual.reward = reward;
                             } };
}

// Builds the pick game on a bare root: placement and canvas, the reward table, the game script,
// the labels it writes to, and last the objects to pick. The root has to be placed before the
// backdrop is made, and the caller gets the game back to link it with the windows.
BonusGame& BuildPickPanel(engine::GameObject& root, engine::GameObject& hud, BonusDefinition const& bonus, CSLFBSWinAlert& result)
{
    auto const& pick = bonus.pick;
    auto const& art = bonus.art;
    PlaceAboveScreen(root);
    HiddenCanvas(root);
    // The table first: the game looks for it when it wakes.
    auto& table = root.AddComponent<BonusRandomSettings>();
    table.randomData = pick.rewards;
    table.state = pick.deal;
    auto& game = root.AddComponent<BonusGame>();
    game.game = engine::Handle<engine::GameObject>(&root);
    game.hud = engine::Handle<engine::GameObject>(&hud);
    // The game sees the free-spins window only as its base type. The link the other way, from the
    // window to this game, is set by BuildBonus once the panel exists.
    game.alert = engine::Handle<CSAlertRewardAnim>(&result);
    game.giveInitialFreeSpins = pick.giveInitialFreeSpins;

    Backdrop(root, art + "/bonus_panel");
    // Below the panel's top border, then a row of counters, then the objects.
    Label(root, "Title", bonus.pick.title, At({ 0.5f, 1 }, { 0, -kTitleTop }, { 760, 56 }), 42, "Gold", engine::TextAlign::MiddleCenter,
        "title");
    Label(root, "PicksCaption", "PICKS", At({ 0, 1 }, { 230, -kCountersTop + 16 }, { 140, 22 }), 18, "Silver");
    auto& picks = Label(root, "Picks", "0", At({ 0, 1 }, { 230, -kCountersTop - 12 }, { 140, 40 }), 36, "White");
    game.selectCount = engine::Handle<engine::Text>(&picks);
    // The three counters hang from the top right corner 190 apart, which leaves 20 between holders
    // 170 wide.
    auto coins =
        MakeCounter(root, "Coins", "ui/icon_coin", "COINS", At({ 1, 1 }, { -620, -kCountersTop }, { 170, kCountersHeight }), "Gold");
    game.coinLabel = engine::Handle<engine::Text>(coins.value);
    game.coinEnable = engine::Handle<engine::GameObject>(coins.holder);
    auto spins = MakeCounter(root, "FreeSpins", art + "/reward_freespins", "FREE SPINS",
        At({ 1, 1 }, { -430, -kCountersTop }, { 170, kCountersHeight }), "Green");
    game.freeSpinsLabel = engine::Handle<engine::Text>(spins.value);
    game.freeSpinsEnable = engine::Handle<engine::GameObject>(spins.holder);
    auto multiplier = MakeCounter(root, "Multiplier", art + "/reward_multiplier", "MULTIPLIER",
        At({ 1, 1 }, { -240, -kCountersTop }, { 170, kCountersHeight }), "Purple");
    game.multiplierLabel = engine::Handle<engine::Text>(multiplier.value);
    game.multilierEnable = engine::Handle<engine::GameObject>(multiplier.holder);
    // Counters start hidden. The game has each holder in a field of its own and can turn them on
    // one at a time.
    for (auto* holder : { coins.holder, spins.holder, multiplier.holder })
        holder->SetActive(false);

    // One template serves all the objects, so they look alike until their prizes show.
    auto visual = PickVisualTemplate(art, pick.open);
    // The objects fill the room under the counters, smaller when there are more rows.
    int const rows = (pick.objects + kPerRow - 1) / kPerRow;
    // With the panel's centre as zero this is 360 - 146 - 64 - 12 = 138, and the bottom below is
    // -360 + 36 = -324, which leaves a height of 462 for the objects.
    float const top = kScreenPanelSize.y / 2 - kCountersTop - kCountersHeight - 12;
    float const bottom = -kScreenPanelSize.y / 2 + kBottomInset;
    // The gaps between rows are taken off before the height is shared out: three rows leave 462 -
    // 16 = 446.
    float const room = top - bottom - kObjectGap * static_cast<float>(rows - 1);
    // Three rows get 446 / 3, about 148.7 each, while two could have 227 and are held to 164. The
    // inner max keeps a definition without objects from dividing by zero.
    float const size = std::min(kObjectSize, room / static_cast<float>(std::max(rows, 1)));
    // The distance between row centres. Three rows are spread over the full height, (462 - 148.7)
    // / 2 = 156.7, which keeps the gap at 8; two rows stop at 178 so they don't drift apart. A
    // single row needs no distance, and the test also avoids a division by zero.
    float const pitch = rows > 1 ? std::min(178.0f, (top - bottom - size) / static_cast<float>(rows - 1)) : 0.0f;
    // The block is centred in the free height, at (138 - 324) / 2 = -93, and not on the panel's
    // middle.
    auto const positions = GridPositions(pick.objects, kPerRow, { 176, pitch }, { 0, (top + bottom) / 2 });
    for (int i = 0; i < pick.objects; ++i) {
        auto& object = Node(root, "Object" + std::to_string(i), Centre(positions[static_cast<size_t>(i)], { size, size }));
        auto& hit = object.AddComponent<engine::Image>();
        // Fully transparent but still a press target, so the whole square of the object can be hit
        // whatever its visual draws.
        hit.color = engine::Color { 1, 1, 1, 0 };
        hit.raycastTarget = true;
        auto& toggle = object.AddComponent<engine::Toggle>();
        // The toggle's image is invisible, so a selection effect on it would show nothing; the
        // look comes from the animated visual.
        toggle.transition = engine::SelectionTransition::None;
        auto& pickable = object.AddComponent<BonusObject>();
        pickable.animations = { visual };
        // Kept in grid order, from the top left along each row, matching the numbers in the object
        // names.
        game.bonusObjects.emplace_back(&pickable);
    }
    return game;
}

// --- the mill -------------------------------------------------------------------------------

// A prize in coins on a segment or in a hand, in full like every coin count.
std::string Coins(double value) { return CSUtilities::FormatNumberWithSpaces(value); }

// The icon is a file name under the bonus's art folder. An empty text means the segment gets no
// label.
struct SegmentLook {
    std::string icon;
    std::string text;
};

// Gives only what the player sees. The prize itself is the type stored on the segment's
// CSLFBGReward, so a new type needs its case here as well, with a text that agrees with it.
SegmentLook LookOf(CSLFBGRewardTypes type)
{
    switch (type) {
    case CSLFBGRewardTypes::Coins_500: return { "mill_coins", Coins(500) };
    case CSLFBGRewardTypes::Coins_1000: return { "mill_coins", Coins(1000) };
    case CSLFBGRewardTypes::Coins_2000: return { "mill_coins", Coins(2000) };
    case CSLFBGRewardTypes::Coins_3000: return { "mill_coins", Coins(3000) };
    case CSLFBGRewardTypes::FreeSpins_2: return { "mill_freespins", "+2" };
    case CSLFBGRewardTypes::FreeSpins_5: return { "mill_freespins", "+5" };
    case CSLFBGRewardTypes::FreeSpins_10: return { "mill_freespins", "+10" };
    case CSLFBGRewardTypes::Multiplier_1: return { "mill_multiplier", "X+1" };
    case CSLFBGRewardTypes::Multiplier_2: return { "mill_multiplier", "X+2" };
    case CSLFBGRewardTypes::MillSpins_1: return { "mill_spin", "+1" };
    case CSLFBGRewardTypes::MillArrow_1: return { "mill_arrowplus", "" };
    case CSLFBGRewardTypes::ExpandWild: return { "mill_wild", "" };
    }
    return {};
}

// Angles run counter-clockwise from the right-hand side, so 90 degrees is the top: with a radius
// of 180 that gives (0, 180).
engine::Vec3 OnCircle(float degrees, float radius)
{
    float const radians = degrees * kPi / 180.0f;
    return { std::cos(radians) * radius, std::sin(radians) * radius, 0 };
}

// Builds the mill on a bare root in the order wheel, segments, arrows, hub, game script, counters,
// spin button. Unlike the other two panels it stands at the screen's centre from the start and
// needs no HUD handle. The segment list must not be empty, since the step between segments is
// divided by its length.
CSLFBonusGame& BuildMillPanel(engine::GameObject& root, BonusDefinition const& bonus, CSLFBSWinAlert& result)
{
    auto const& art = bonus.art;
    auto const& def = bonus.mill;
    // Over the whole screen: nothing of the machine (reel frame, spin button, top bar) shows or
    // takes a press while the mill turns.
    root.Rect().AnchorAt({ 0.5f, 0.5f });
    root.Rect().Set({ 0, 0 }, kScreenPanelSize);
    HiddenCanvas(root);
    Backdrop(root, art + "/bonus_panel");

    // The wheel turns; arrows and hub stand beside it in its holder.
    auto& holder = Node(root, "MillHolder", Centre({ -250, -10 }, { 600, 600 }));
    // The script sits on the wheel's own object and the segments become its children, so turning
    // that object carries the prizes along while the arrows stay still.
    auto& wheelObject = Picture(holder, "Mill", art + "/mill", Centre({ 0, 0 }, { 520, 520 })).Owner();
    auto& mill = wheelObject.AddComponent<CSLFBGMill>();
    int const count = static_cast<int>(def.segments.size());
    // In degrees: a wheel of 12 segments has a step of 30.
    float const step = 360.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        // Counter-clockwise from the top, so the arrows three segments apart run the same way.
        float const angle = 90.0f + step * static_cast<float>(k);
        auto const type = def.segments[static_cast<size_t>(k)];
        auto const look = LookOf(type);
        auto& segment = Node(wheelObject, "Segment" + std::to_string(k), Centre({}, { 90, 90 }));
        segment.Rect().SetLocalPosition(OnCircle(angle, 180));
        // Turns each segment so that its top points away from the hub. The one at the top stays
        // upright; with 12 segments, number 3 sits at 180 degrees, on the left, and is turned by
        // 90.
        segment.Rect().localRotation = angle - 90.0f;
        segment.AddComponent<CSLFBGReward>().type = type;
        Picture(segment, "Icon", art + "/" + look.icon, Centre({ 0, 6 }, { 78, 78 }));
        if (!look.text.empty())
            Label(segment, "Text", look.text, Centre({ 0, -34 }, { 90, 28 }), 22, "White");
        // The order here is the definition's, so an index into this list and one into the segment
        // list mean the same prize.
        mill.rewards.emplace_back(&segment);
    }
    for (int i = 0; i < def.arrows; ++i) {
        // Arrow i stands over segment 3 * i while the wheel is unturned: with 12 segments, arrow 1
        // is at 180 degrees like segment 3. Four arrows go round such a wheel; a fifth would land
        // on the first.
        float const angle = 90.0f + step * 3.0f * static_cast<float>(i);
        auto& arrowObject = Picture(holder, "Arrow" + std::to_string(i), art + "/mill_arrow", Centre({}, { 70, 96 })).Owner();
        // The wheel is 520 across, so its rim is at 260 and the arrows' centres lie 30 outside it.
        arrowObject.Rect().SetLocalPosition(OnCircle(angle, 290));
        arrowObject.Rect().localRotation = angle - 90.0f;
        auto& glow = Picture(arrowObject, "Glow", art + "/mill_arrow_glow", Centre({}, { 110, 136 }));
        glow.SetAlpha(0);
        glow.Owner().SetAsFirstSibling();
        arrowObject.AddComponent<CSLFBGArrow>().glow = engine::Handle<engine::GameObject>(&glow.Owner());
        // Only the top arrow is active at first, in step with the "Arrows: 1" its label starts
        // with. The others are built now and listed in the mill, ready to be turned on.
        arrowObject.SetActive(i == 0);
        mill.arrows.emplace_back(&arrowObject);
    }
    // Added after the wheel and the arrows so that it is drawn over the wheel's middle.
    Picture(holder, "Hub", art + "/mill_hub", Centre({ 0, 0 }, { 130, 130 }));

    auto& game = root.AddComponent<CSLFBonusGame>();
    game.mill = engine::Handle<CSLFBGMill>(&mill);
    game.alert = engine::Handle<CSLFBSWinAlert>(&result);
    Label(
        root, "Title", "SPIN THE MILL", At({ 0.5f, 1 }, { 300, -128 }, { 520, 56 }), 42, "Gold", engine::TextAlign::MiddleCenter, "title");
    auto coins = MakeCounter(root, "Coins", "ui/icon_coin", "COINS", At({ 0.5f, 0.5f }, { 130, 120 }, { 170, 70 }), "Gold");
    game.coinLabel = engine::Handle<engine::Text>(coins.value);
    game.coinEnable = engine::Handle<engine::GameObject>(coins.holder);
    auto spins =
        MakeCounter(root, "FreeSpins", art + "/mill_freespins", "FREE SPINS", At({ 0.5f, 0.5f }, { 320, 120 }, { 170, 70 }), "Green");
    game.freeSpinsLabel = engine::Handle<engine::Text>(spins.value);
    game.freeSpinsEnable = engine::Handle<engine::GameObject>(spins.holder);
    auto multiplier =
        MakeCounter(root, "Multiplier", art + "/mill_multiplier", "MULTIPLIER", At({ 0.5f, 0.5f }, { 510, 120 }, { 170, 70 }), "Purple");
    game.multiplierLabel = engine::Handle<engine::Text>(multiplier.value);
    game.multilierEnable = engine::Handle<engine::GameObject>(multiplier.holder);
    for (auto* h : { coins.holder, spins.holder, multiplier.holder })
        h->SetActive(false);
    auto& millSpins = Label(root, "MillSpins", "Mill \nSpins: 0", At({ 0.5f, 0.5f }, { 220, 10 }, { 220, 80 }), 28, "White");
    millSpins.style.wrap = true;
    game.millSpinLabel = engine::Handle<engine::Text>(&millSpins);
    auto& millArrows = Label(root, "MillArrows", "Mill \nArrows: 1", At({ 0.5f, 0.5f }, { 440, 10 }, { 220, 80 }), 28, "White");
    millArrows.style.wrap = true;
    game.millArrowsLabel = engine::Handle<engine::Text>(&millArrows);
    // The expanding wild is won or not won, without a number, so a plain picture takes the place
    // of a counter.
    auto& wild = Picture(root, "ExpandWild", art + "/mill_wild", At({ 0.5f, 0.5f }, { 560, -90 }, { 90, 90 }));
    wild.Owner().SetActive(false);
    game.expandWildEnable = engine::Handle<engine::GameObject>(&wild.Owner());
    // The button keeps a handle and not a reference: if the game is gone when a press arrives, Get
    // gives null and the press does nothing.
    engine::Handle<CSLFBonusGame> handle(&game);
    auto& spin = Button(
        root, "Spin", "ui/button_green", At({ 0.5f, 0.5f }, { 330, -170 }, { 260, 90 }),
        [handle] {
            if (auto* g = handle.Get())
                g->OnSpin();
        },
        "SPIN", 40);
    // With the pivot in the middle, any scaling or turning works about the button's centre. The
    // same button is the game's tutorial object, the one BuildBonus has in mind when it calls
    // AnimateTutorial.
    spin.Owner().Rect().pivot = { 0.5f, 0.5f };
    game.tutorial = engine::Handle<engine::GameObject>(&spin.Owner());
    return game;
}

// --- the graves -----------------------------------------------------------------------------

struct GraveRewardLook {
    std::string icon;
    std::string text;
};

// The overload for the graves, chosen by the enum's type. Its icons are the "reward_" files of the
// art folder, where the mill uses its own "mill_" set.
GraveRewardLook LookOf(CSZLBGRewardTypes type)
{
    switch (type) {
    case CSZLBGRewardTypes::Coins_500: return { "reward_coins", Coins(500) };
    case CSZLBGRewardTypes::Coins_1000: return { "reward_coins", Coins(1000) };
    case CSZLBGRewardTypes::Coins_2000: return { "reward_coins", Coins(2000) };
    case CSZLBGRewardTypes::FreeSpins_3: return { "reward_freespins", "+3" };
    case CSZLBGRewardTypes::FreeSpins_5: return { "reward_freespins", "+5" };
    case CSZLBGRewardTypes::FreeSpins_8: return { "reward_freespins", "+8" };
    case CSZLBGRewardTypes::Multiplier_1: return { "reward_multiplier", "X+1" };
    case CSZLBGRewardTypes::Multiplier_2: return { "reward_multiplier", "X+2" };
    }
    return {};
}

// Describes one hand that rises from a grave, along with a reward template for each type the hand
// can hold. The hand definition, the art path and the looks are captured by value, because the
// graves keep these templates long after the build is over.
engine::Template HandTemplate(std::string const& art, GraveHandDefinition const& hand)
{
    std::vector<engine::Template> rewards;
    for (auto const type : hand.rewards) {
        auto const look = LookOf(type);
        rewards.push_back(
            engine::Template { "Reward", [art, type, look](engine::GameObject& root) {
                                  root.Rect().AnchorAt({ 0.5f, 1 }, { 0.5f, 1 });
                                  root.Rect().Set({ 0, 0 }, { 130, 110 });
                                  // The prize starts invisible inside the hand, so it does not
                                  // show before something raises the alpha.
                                  root.AddComponent<engine::CanvasGroup>().alpha = 0;
                                  root.AddComponent<CSZLBGReward>().type = type;
                                  Picture(root, "Icon", art + "/" + look.icon, Centre({ 0, 18 }, { 70, 70 }));
                                  Label(root, "Text", look.text, Centre({ 0, -30 }, { 130, 36 }), 28, "Gold").style.outlineWidth = 3;
                              } });
    }
    return engine::Template { "Hand", [art, hand, rewards](engine::GameObject& root) {
                                 root.Rect().AnchorAt({ 0.5f, 0.5f });
                                 root.Rect().Set({ 0, 40 }, { 140, 170 });
                                 auto& image = root.AddComponent<engine::Image>();
                                 // An animation without frames is allowed: the image then gets no
                                 // sprite, and front() is not called on an empty list.
                                 if (!hand.rise.frames.empty())
                                     image.SetSprite(hand.rise.frames.front());
                                 // The hand must let presses through, since the picture that takes
                                 // them is the grave's own.
                                 image.raycastTarget = false;
                                 auto& rise = root.AddComponent<CSZLBGZombieHand>();
                                 rise.animationData = hand.rise;
                                 rise.rewards = rewards;
                                 // Drawn over the hand's wrist: it comes out of the opened ground.
                                 Picture(root, "Open", art + "/grave_open", Centre({ 0, -40 }, { 170, 150 }));
                             } };
}

// Builds the graves game much like the pick game, but it reports to a result window of its own and
// not to the free-spins window, so that window has to exist before this is called.
CSZLBonusGame& BuildGravesPanel(engine::GameObject& root, engine::GameObject& hud, BonusDefinition const& bonus, CSZLBGWinAlert& result)
{
    auto const& art = bonus.art;
    auto const& def = bonus.graves;
    PlaceAboveScreen(root);
    // Only input is turned off here, and alpha is left alone: resting above the screen's top edge
    // is enough to keep this panel out of sight.
    auto& canvas = root.AddComponent<engine::CanvasGroup>();
    canvas.interactable = false;
    canvas.blocksRaycasts = false;
    auto& game = root.AddComponent<CSZLBonusGame>();
    game.game = engine::Handle<engine::GameObject>(&root);
    game.hud = engine::Handle<engine::GameObject>(&hud);
    game.alert = engine::Handle<CSZLBGWinAlert>(&result);
    Backdrop(root, art + "/bonus_panel");
    Label(root, "Title", "OPEN THE GRAVES", At({ 0.5f, 1 }, { 0, -kTitleTop }, { 560, 56 }), 42, "Green", engine::TextAlign::MiddleCenter,
        "title");
    auto& left = Label(root, "GravesLeft", "Graves left: 0", At({ 1, 1 }, { -60, -kTitleTop - 6 }, { 290, 44 }), 30, "White");
    game.selectCount = engine::Handle<engine::Text>(&left);

    // Every grave gets the whole list of hands, so what may come up does not depend on where a
    // grave stands.
    std::vector<engine::Template> hands;
    for (auto const& hand : def.hands)
        hands.push_back(HandTemplate(art, hand));
    // The spacing is fixed and nothing shrinks to fit. Ten graves make two rows at y 25 and -185,
    // whose lower edge is at -260. A third row would reach down to -365, past the panel's edge at
    // -360.
    auto const positions = GridPositions(def.graves, 5, { 230, 210 }, { 0, -80 });
    for (int i = 0; i < def.graves; ++i) {
        auto& grave = Picture(root, "Grave" + std::to_string(i), art + "/grave", Centre(positions[static_cast<size_t>(i)], { 170, 150 }));
        grave.raycastTarget = true;
        auto& toggle = grave.Owner().AddComponent<engine::Toggle>();
        toggle.transition = engine::SelectionTransition::None;
        auto& script = grave.Owner().AddComponent<CSZLBGGrave>();
        script.animations = hands;
        game.graves.emplace_back(&script);
    }
    return game;
}

// --- windows --------------------------------------------------------------------------------

CSLFBSWinAlert& BuildFreeSpinsWindow(engine::GameObject& windows, MachineDefinition const& machine, CSReels& reels, ICoinBank& bank)
{
    // Set by the build function below. It points at a component owned by the scene tree, so the
    // reference returned at the end is good as long as the window is.
    CSLFBSWinAlert* result = nullptr;
    Build(windows, "FreeSpinsWindow", [&](engine::GameObject& root) {
        // The space machine's result window counts without the coin sign.
        auto& window =
            machine.controller == "CSSpaceReels" ? root.AddComponent<CSSpaceBonusGameResult>() : root.AddComponent<CSLFBSWinAlert>();
        window.coinPanel = BankRef(bank);
        window.reels = engine::Handle<CSReels>(&reels);
        // The headline and its text style come from the window's own fields, because this one
        // window closes both a run of free spins and the pick and mill games.
        auto parts = BuildHeadlineAlert(window, window.freeSpinsHeadline, window.freeSpinsPreset, kResultBoard);
        // The title's text is kept so that the headline can change later: BuildBonus gives the
        // window a second one, the bonus's win title.
        window.headline = engine::Handle<engine::Text>(parts.title->GetComponent<engine::Text>());
        window.boardScript = engine::Handle<CSLFBGAlertBoard>(&AddBoard(window, *parts.board));
        // Moved left of the middle to make room for the second button, which is 230 wide and
        // centred at 128, so it starts at 13.
        CollectButton(*parts.layout, window).Owner().Rect().anchoredPosition = { -128, 0 };
        engine::Handle<CSLFBSWinAlert> handle(&window);
        Button(
            *parts.layout, "Double", "ui/button_orange", Centre({ 128, 0 }, { 230, 76 }),
            [handle] {
                if (auto* w = handle.Get())
                    w->OnFreeSpin();
            },
            "X2 SPINS", 30);
        // Stands in exactly the same place as the double button, so only one of the two may be
        // active at a time; sharing starts switched off.
        Button(
            *parts.layout, "Share", "ui/button_blue", Centre({ 128, 0 }, { 230, 76 }),
            [handle] {
                if (auto* w = handle.Get())
                    w->OnShare();
            },
            "SHARE", 30)
            .Owner()
            .SetActive(false);
        result = &window;
    });
    return *result;
}

// The start window's line, in the machine's own words (two lines at most).
void StartText(engine::GameObject& board, BonusDefinition const& bonus, float y)
{
    // Without a line in the definition no label is made at all, and the picture stands alone on
    // the board.
    if (bonus.startText.empty())
        return;
    auto& text = Label(board, "Text", bonus.startText, Centre({ 0, y }, { 520, 48 }), 22, "White");
    text.style.wrap = true;
    text.style.lineSpacing = 0.9f;
}

// Returns the plain component type, as each kind of bonus has its own start window class.
// BuildBonus casts it back in the matching case, so the class made here and the cast there must
// change together.
engine::Component& BuildPickStart(engine::GameObject& windows, BonusDefinition const& bonus, BonusGame& game)
{
    AlertTreasureScript* result = nullptr;
    Build(windows, "BonusStartWindow", [&](engine::GameObject& root) {
        auto& window = root.AddComponent<AlertTreasureScript>();
        window.bonusGame = engine::Handle<BonusGame>(&game);
        auto parts = BuildAlert(window, bonus.startTitle, { 600, 460 });
        Picture(*parts.board, "Picture", bonus.art + "/bonus_start", Centre({ 0, 50 }, { 330, 214 }));
        StartText(*parts.board, bonus, -98);
        engine::Handle<AlertTreasureScript> handle(&window);
        StartButton(*parts.layout, [handle] {
            if (auto* w = handle.Get())
                w->OnStart();
        });
        result = &window;
    });
    return *result;
}

// Same pattern as the pick's start window, with the wheel itself as the picture and a slightly
// lower board, hence the higher text line.
engine::Component& BuildMillStart(engine::GameObject& windows, BonusDefinition const& bonus, CSLFBonusGame& game)
{
    CSLFBGStartAlert* result = nullptr;
    Build(windows, "BonusStartWindow", [&](engine::GameObject& root) {
        auto& window = root.AddComponent<CSLFBGStartAlert>();
        window.bonusGame = engine::Handle<CSLFBonusGame>(&game);
        auto parts = BuildAlert(window, bonus.startTitle, { 600, 420 });
        Picture(*parts.board, "Picture", bonus.art + "/mill", Centre({ 0, 50 }, { 220, 220 }));
        StartText(*parts.board, bonus, -84);
        engine::Handle<CSLFBGStartAlert> handle(&window);
        StartButton(*parts.layout, [handle] {
            if (auto* w = handle.Get())
                w->OnStart();
        });
        result = &window;
    });
    return *result;
}

// Differs from the other start windows in two ways: it also needs the reels, and its button calls
// OnCollect, not OnStart.
engine::Component& BuildGravesStart(engine::GameObject& windows, BonusDefinition const& bonus, CSZLBonusGame& game, CSReels& reels)
{
    CSZLBGStartAlert* result = nullptr;
    Build(windows, "BonusStartWindow", [&](engine::GameObject& root) {
        auto& window = root.AddComponent<CSZLBGStartAlert>();
        window.bonusGame = engine::Handle<CSZLBonusGame>(&game);
        window.reels = engine::Handle<CSReels>(&reels);
        auto parts = BuildAlert(window, bonus.startTitle, { 600, 420 });
        Picture(*parts.board, "Picture", bonus.art + "/grave", Centre({ 0, 50 }, { 220, 190 }));
        StartText(*parts.board, bonus, -84);
        engine::Handle<CSZLBGStartAlert> handle(&window);
        StartButton(*parts.layout, [handle] {
            if (auto* w = handle.Get())
                w->OnCollect();
        });
        result = &window;
    });
    return *result;
}

// Made before the graves panel, which needs a handle to it. Its own handle to the game is
// therefore still unset on return, and BuildBonus fills it in.
CSZLBGWinAlert& BuildGravesResult(engine::GameObject& windows, BonusDefinition const& bonus, CSReels& reels, ICoinBank& bank)
{
    CSZLBGWinAlert* result = nullptr;
    Build(windows, "BonusResultWindow", [&](engine::GameObject& root) {
        auto& window = root.AddComponent<CSZLBGWinAlert>();
        window.coinPanel = BankRef(bank);
        window.reels = engine::Handle<CSReels>(&reels);
        // The title is the definition's win title and does not change, so unlike in the free-spins
        // window no handle to its text is kept.
        auto parts = BuildHeadlineAlert(window, bonus.winTitle, "Green", kResultBoard);
        window.boardScript = engine::Handle<CSLFBGAlertBoard>(&AddBoard(window, *parts.board));
        CollectButton(*parts.layout, window);
        result = &window;
    });
    return *result;
}

// This kind has no game to play: the window both announces the award and is what the bonus symbols
// open, so it needs the bank and the reels directly.
CSCSWinAlert& BuildSevensAward(engine::GameObject& windows, BonusDefinition const& bonus, CSReels& reels, ICoinBank& bank)
{
    CSCSWinAlert* result = nullptr;
    Build(windows, "BonusAwardWindow", [&](engine::GameObject& root) {
        auto& window = root.AddComponent<CSCSWinAlert>();
        window.coinPanel = BankRef(bank);
        window.reels = engine::Handle<CSReels>(&reels);
        auto parts = BuildHeadlineAlert(window, bonus.winTitle, "Red", kResultBoard);
        window.boardScript = engine::Handle<CSLFBGAlertBoard>(&AddBoard(window, *parts.board));
        CollectButton(*parts.layout, window);
        result = &window;
    });
    return *result;
}

} // namespace

// Builds everything in dependency order and links it up. Without a usable definition the result
// holds only the free-spins window, so callers must check the other parts before using them.
BonusParts BuildBonus(
    engine::GameObject& windowsLayer, engine::GameObject& hud, MachineDefinition const& machine, CSReels& reels, ICoinBank& bank)
{
    BonusParts parts;
    // Comes before the definition is loaded because a machine without a bonus game can still award
    // free spins and needs this window.
    parts.freeSpinsWindow = &BuildFreeSpinsWindow(windowsLayer, machine, reels, bank);
    reels.freeSpinWinAlert = engine::Ref<IFreeSpinWindow>(parts.freeSpinsWindow);

    auto loaded = LoadBonusDefinition(machine);
    // A definition that cannot be read is logged and treated as no bonus, so the machine stays
    // playable. An empty value is the normal case of a machine that has none, and it returns below
    // without a log line.
    if (loaded.IsError()) {
        LOG_ERROR(loaded.GetError().message, " (the machine has no bonus game)");
        return parts;
    }
    if (!loaded.Value())
        return parts;
    // Moved into the result first and only then referred to, since the loaded value has been
    // emptied by the move. The builders below all read this one copy.
    parts.definition = std::move(*loaded.Value());
    auto const& bonus = *parts.definition;
    parts.freeSpinsWindow->bonusHeadline = bonus.winTitle;

    // Compares the exact runtime class, so only the plain reels get this entry component. A themed
    // controller derived from CSReels fails the test and takes its start window by another way;
    // the pointer is then null and each case skips its entry part.
    auto* entry = typeid(reels) == typeid(CSReels) ? &reels.Owner().AddComponent<BonusSymbolEntry>() : nullptr;
    if (entry)
        entry->reels = engine::Handle<CSReels>(&reels);

    switch (bonus.game) {
    case BonusGameKind::Pick: {
        BonusGame* game = nullptr;
        // The build function also hands out the game, which the lines after this dereference, so
        // it must be set on every path through it.
        parts.panel = &Build(windowsLayer, "BonusPanel",
            [&](engine::GameObject& root) { game = &BuildPickPanel(root, hud, bonus, *parts.freeSpinsWindow); });
        // Closes the circle: the panel was built with a handle to the window, and the window can
        // get its handle to the game only now.
        parts.freeSpinsWindow->bonusGameTreasure = engine::Handle<BonusGame>(game);
        parts.startAlert = &BuildPickStart(windowsLayer, bonus, *game);
        // The cast needs no check at run time, because BuildPickStart makes no other class of
        // window.
        if (entry)
            entry->treasureAlert = engine::Handle<AlertTreasureScript>(static_cast<AlertTreasureScript*>(parts.startAlert));
        break;
    }
    case BonusGameKind::Mill: {
        CSLFBonusGame* game = nullptr;
        parts.panel = &Build(
            windowsLayer, "BonusPanel", [&](engine::GameObject& root) { game = &BuildMillPanel(root, bonus, *parts.freeSpinsWindow); });
        parts.freeSpinsWindow->bonusGame = engine::Handle<CSLFBonusGame>(game);
        // Called after Build, when the panel is attached and the game's fields, the tutorial
        // button among them, are set.
        game->AnimateTutorial(true);
        parts.startAlert = &BuildMillStart(windowsLayer, bonus, *game);
        if (entry)
            entry->millAlert = engine::Handle<CSLFBGStartAlert>(static_cast<CSLFBGStartAlert*>(parts.startAlert));
        break;
    }
    case BonusGameKind::Graves: {
        // This kind brings its own result window, built ahead of the panel that refers to it.
        auto& result = BuildGravesResult(windowsLayer, bonus, reels, bank);
        CSZLBonusGame* game = nullptr;
        parts.panel =
            &Build(windowsLayer, "BonusPanel", [&](engine::GameObject& root) { game = &BuildGravesPanel(root, hud, bonus, result); });
        result.bonusGame = engine::Handle<CSZLBonusGame>(game);
        parts.startAlert = &BuildGravesStart(windowsLayer, bonus, *game, reels);
        if (entry)
            entry->gravesAlert = engine::Handle<CSZLBGStartAlert>(static_cast<CSZLBGStartAlert*>(parts.startAlert));
        break;
    }
    // No panel is set in this case, only the award window, which also serves as the start window.
    // Awards are looked up by the number of bonus symbols: for the sevens controller, 3, 4 and 5
    // symbols go to slots 0, 1 and 2 of its table.
    case BonusGameKind::SevensAward: {
        auto& award = BuildSevensAward(windowsLayer, bonus, reels, bank);
        parts.startAlert = &award;
        if (entry) {
            entry->awardAlert = engine::Handle<CSCSWinAlert>(&award);
            entry->awards = bonus.sevens;
        }
        // The sevens controller awards from the definition's table too.
        if (auto* sevens = dynamic_cast<CSCSReels*>(&reels))
            for (int n = 3; n <= 5; ++n)
                sevens->awards[static_cast<size_t>(n - 3)] = bonus.sevens.ForBonusSymbols(n);
        break;
    }
    }
    // Under every window of the screen.
    if (parts.panel)
        parts.panel->SetAsFirstSibling();
    return parts;
}

} // namespace ui
