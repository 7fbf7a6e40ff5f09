// The four popups' object trees.

#include <cmath>
#include <string>

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "game/hud/UIKit.h"
#include "game/play/Configure.h"
#include "game/rewards/DailyRewards.h"
#include "game/rewards/FortuneWheel.h"
#include "game/rewards/RewardArt.h"
#include "game/rewards/RewardPayments.h"
#include "game/rewards/RewardsModule.h"
#include "game/rewards/VideoRewards.h"

using namespace engine;
using namespace UIKit;

namespace {

// Anchors children at their parent's centre, so positions in the builders are offsets from there
// with y upwards. In the 1060-high spin popup the upper edge is at 530, and the title at y 500 is
// centred 30 below it.
const Vector2 kMid{0.5f, 0.5f};
const Color kWheelGold{1.f, 0.84f, 0.3f, 1};
const Color kCream{1.f, 0.97f, 0.9f, 1};
const Color kLilac{0.93f, 0.86f, 0.98f, 1};
const Color kRed{0.86f, 0.2f, 0.3f, 1};

// Turns its object slowly, for rays behind a prize.
class Spinner : public Behaviour {
public:
    float degreesPerSecond = -24;

protected:
    // Scaled by the frame time, so the speed doesn't depend on the frame rate. A negative rate
    // turns clockwise: at -24 degrees per second a full turn takes 15 s.
    void Update() override { transform()->localRotation += degreesPerSecond * Time::deltaTime; }
};

// Switches off hit testing, so the graphic can't take a press meant for the button under it.
// Answers the same pointer, which lets a creation call be wrapped in place.
template <class G>
G* Deco(G* g) {
    g->raycastTarget = false;
    return g;
}

// The white colour leaves the sprite's own colours untinted, and preserveAspect fits the picture
// inside `size` without stretching it. It goes through Deco, so an icon placed on a button doesn't
// block the click.
ui::Image* Picture(Transform* parent, const std::string& name, const SpriteRef& sprite, Vector2 size,
                   Vector2 position) {
    ui::Image* img = Deco(Panel(parent, name, kMid, size, position, Color::White()));
    img->sprite = sprite;
    img->preserveAspect = true;
    return img;
}

// Changes the label in place and answers it, so a Label call can be wrapped and still be stored in
// a handle.
ui::Text* Outlined(ui::Text* t, Color outline = {0.35f, 0.12f, 0.35f, 1}, float width = 3) {
    t->outlineColor = outline;
    t->outlineWidth = width;
    return t;
}

// The common base of the four popups. The root stays a plain Panel without Deco, unlike the
// decorations laid on it, and the builders add their controller to its object afterwards.
ui::Image* PopupRoot(Transform* parent, const std::string& name, Vector2 size, Color color = kPanel) {
    ui::Image* root = Panel(parent, name, kMid, size, {0, 0}, color);
    Slice(root, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    AddPopupAnimator(root->gameObject());
    Popups::Current().Make(root->gameObject());
    return root;
}

// The title ribbon across the top edge.
void Title(Transform* popup, const std::string& text, float top) {
    // `top` is the y of the ribbon's centre, not of its upper edge.
    ui::Image* ribbon = Deco(Panel(popup, "Title", kMid, {440, 96}, {0, top}, kButton));
    Slice(ribbon, "Art/PlayScene/UI/Button.svg", 0.3f, 28);
    Outlined(Label(ribbon->transform(), "Text", text, 50, kMid, {420, 90}, {0, 2}));
}

GameObject* CloseButton(Transform* popup, Vector2 position, const char* popupName) {
    // The click handler outlives this call, so it captures its own string instead of the caller's
    // pointer. The name must be that of the opened instance, with (Clone), and not the shorter
    // name given to PopupRoot.
    std::string name = popupName;
    auto* b = Button(popup, "BtnClose", "", kMid, {76, 76}, position, kRed,
                     [name] { Popups::Current().Close(name); });
    Picture(b->transform(), "Icon", RewardArt::Sprite("Icons/Close", 60, 60), {40, 40}, {0, 0});
    return b->gameObject();
}

// A coin icon and a number, on a dark plate (the balance).
ui::Text* BalancePlate(Transform* parent, Vector2 position) {
    ui::Image* plate = Deco(Panel(parent, "Balance", kMid, {230, 70}, position, kBar));
    Slice(plate, "Art/PlayScene/UI/Button.svg", 0.3f, 24);
    Picture(plate->transform(), "IconCoin", RewardArt::Sprite("Icons/Coins"), {58, 58}, {-78, 0});
    return Label(plate->transform(), "Coins", "0", 36, kMid, {150, 60}, {28, 0});
}

// --- the lucky spin ---------------------------------------------------------------------------

GameObject* MakeLuckySpinPopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "LuckySpinPopup", {680, 1060}, kLilac);
    Transform* t = root->transform();
    // The controller is added before the children because they are built from its fields: the
    // sector prizes, `boosterRewardCount` and `SpinCost` all have to hold their final values by
    // now.
    auto* wheel = root->gameObject()->AddComponent<FortuneWheelManager>();
    // Button callbacks hold a handle and not the raw pointer, so a click that arrives after the
    // wheel is destroyed finds null and does nothing.
    Handle<FortuneWheelManager> w = wheel;
    // Wraps a member function without arguments as a click handler; the handle is looked up at
    // each click, not once at build time.
    auto call = [w](void (FortuneWheelManager::*f)()) {
        return [w, f] {
            if (FortuneWheelManager* m = w.get()) (m->*f)();
        };
    };
    Title(t, "Lucky Spin", 500);
    wheel->BtnClose = CloseButton(t, {300, 490}, FortuneWheelManager::kPopupName);
    wheel->CurrentCoinsText = BalancePlate(t, {0, 400});
    ui::Text* cost = Outlined(Label(t, "Cost", "-25", 40, kMid, {120, 60}, {180, 400}, {1, 0.45f, 0.45f, 1}));
    wheel->txCost = cost;

    // The wheel: a gold rim with lights (two pictures, blinking), twelve sectors whose prizes
    // are icons standing on them, a hub in front and the pointer at the top.
    const float wheelY = 40, wheelSize = 600;
    // Made before the wheel, so it lies behind it. At 612 across and 10 lower, it shows 16 units
    // below the 600-wide wheel and is hidden at the very top (306 - 10 is less than 300).
    Deco(Panel(t, "Shadow", kMid, {wheelSize * 1.02f, wheelSize * 1.02f}, {0, wheelY - 10},
               {0.2f, 0.05f, 0.25f, 0.25f}))
        ->sprite = RewardArt::Sprite("WheelShadow", 600, 600);
    ui::Image* circle =
        Picture(t, "Circle", RewardArt::Sprite("Wheel_0", 600, 600), {wheelSize, wheelSize}, {0, wheelY});
    wheel->Circle = circle->gameObject();
    wheel->CircleImage = circle;
    // Both light patterns have the same size, so swapping the sprite on CircleImage leaves the
    // wheel's outline in place. Entry 0 is the picture the wheel starts with.
    wheel->arrSpriteCircle = {RewardArt::Sprite("Wheel_0", 600, 600), RewardArt::Sprite("Wheel_1", 600, 600)};
    for (int n = 1; n <= 12; ++n) {
        // Labels are drawn from the same SectorPrize lookup the controller offers, so a changed
        // Sector field reaches the picture without an edit here. The fields must be set before
        // this loop, which runs once.
        const LUCKY_SPIN_REWARDS prize = wheel->SectorPrize(n);
        const float around = -30.f * float(n - 1);  // clockwise from the top
        // The position needs the angle from the x axis, hence the added 90. Sector 1 gives 90
        // degrees and lands at (0, 178), the top; sector 4 has `around` = -90, gives 0 degrees and
        // lands at (178, 0), the right side.
        const float rad = (90.f + around) * 3.14159265f / 180.f;
        // A child of the circle, so it turns with the wheel, while the hub and the pointer hang on
        // the popup and stand still.
        GameObject* slot = Group(circle->transform(), "Sector" + std::to_string(n), kMid, {110, 170},
                                 {178.f * std::cos(rad), 178.f * std::sin(rad)});
        // Turned by the same angle as its place on the rim, so the slot's own y axis points
        // outwards. The icon at y 22 is therefore nearer the rim and the amount at y -42 nearer
        // the hub in each sector.
        slot->transform()->localRotation = around;
        Picture(slot->transform(), "Icon", LuckySpinIcon(prize), {84, 84}, {0, 22});
        const int coins = LuckySpinCoins(prize);
        // LuckySpinCoins answers 0 for a booster, which selects the count instead: a ten-coin
        // sector reads "10", a booster sector "x2" with the default count.
        const std::string amount =
            coins > 0 ? std::to_string(coins) : "x" + std::to_string(wheel->boosterRewardCount);
        Outlined(Label(slot->transform(), "Amount", amount, 30, kMid, {110, 36}, {0, -42}),
                 {0.3f, 0.1f, 0.3f, 1}, 3);
    }
    Picture(t, "Hub", RewardArt::Sprite("WheelHub", 140, 140), {130, 130}, {0, wheelY});
    ui::Image* pointer = Deco(Panel(t, "Pointer", kMid, {84, 112}, {0, 0}, Color::White()));
    pointer->sprite = RewardArt::Sprite("WheelPointer", 84, 112);
    // Replaces the position given above and moves the pivot to 82% of the height, so a kick swings
    // the lower end about a point near the top. The pivot is at y 378 and the lower end about 92
    // below it, at 286, which reaches some 54 units inside the wheel's upper edge at 340.
    ui::RectTransform::Of(pointer->gameObject())->Place(kMid, {0.5f, 0.82f}, {84, 112}, {0, wheelY + 338});
    wheel->Pointer = pointer->gameObject();

    // The prize, shown over the wheel when it stops.
    ui::Image* reward = Deco(Panel(t, "Reward", kMid, {300, 150}, {0, wheelY}, kWheelGold));
    Slice(reward, "Art/PlayScene/UI/Button.svg", 0.3f, 30);
    wheel->CoinsDeltaImage =
        Picture(reward->transform(), "Icon", RewardArt::Sprite("Icons/Coins"), {100, 100}, {-70, 0});
    wheel->DeltaCoinsText =
        Outlined(Label(reward->transform(), "Amount", "+30", 56, kMid, {160, 80}, {60, 0}));
    wheel->objReward = reward->gameObject();

    // The free and the paid button share one position and one handler, so the click itself doesn't
    // say which kind of turn was asked for. The controller has to decide that and keep just one of
    // the two visible.
    auto* freeTurn = Button(t, "BtnFreeTurn", "Free Spin", kMid, {340, 104}, {0, -340}, kButtonGreen,
                            call(&FortuneWheelManager::TurnWheelButtonClick));
    // The sound is a second listener beside the turn itself, so either can be changed without
    // touching the other.
    freeTurn->onClick.AddListener(call(&FortuneWheelManager::ButtonClickAudio));
    wheel->FreeTurnButton = freeTurn->gameObject();
    auto* paidTurn = Button(t, "BtnPaidTurn", "", kMid, {340, 104}, {0, -340}, kButtonBlue,
                            call(&FortuneWheelManager::TurnWheelButtonClick));
    paidTurn->onClick.AddListener(call(&FortuneWheelManager::ButtonClickAudio));
    Outlined(Label(paidTurn->transform(), "Text", "Spin", 40, kMid, {160, 80}, {-60, 0}),
             {0.1f, 0.2f, 0.45f, 1});
    Picture(paidTurn->transform(), "IconCoin", RewardArt::Sprite("Icons/Coins"), {54, 54}, {46, 0});
    // Written once from `SpinCost`, and no handle to this label is kept: a cost changed after the
    // build doesn't show here.
    Label(paidTurn->transform(), "Price", std::to_string(wheel->SpinCost), 36, kMid, {80, 60}, {108, 0});
    wheel->PaidTurnButton = paidTurn->gameObject();

    GameObject* timer = Group(t, "NextTurnTimer", kMid, {560, 80}, {0, -440});
    wheel->NextTurnCaption =
        Label(timer->transform(), "Caption", "Next free spin in", 28, kMid, {300, 40}, {-70, 0}, kText);
    wheel->NextFreeTurnTimerText = Label(timer->transform(), "Time", "  24:00:00", 34, kMid, {200, 40},
                                         {150, 0}, {0.75f, 0.2f, 0.45f, 1});
    wheel->NextTurnTimerWrapper = timer;

    // The four coin prizes share slot 0, so nine slots cover twelve prizes. Slot k from 1 up holds
    // prize k + 3: slot 1 is SINGLE_BREAKER_REWARD (4) and slot 8 is BEGIN_BOMB_BREAKER_REWARD
    // (11). Reordering the enum would break this mapping.
    for (size_t k = 0; k < wheel->awardImage.size(); ++k)
        wheel->awardImage[k] = LuckySpinIcon(LUCKY_SPIN_REWARDS(k == 0 ? 0 : int(k) + 3));
    return root->gameObject();
}

// --- the daily rewards --------------------------------------------------------------------------

GameObject* DayCard(Transform* parent, DailyRewardsInterface* ui, int day, bool last, Vector2 size,
                    Vector2 position) {
    GameObject* card = Group(parent, "Day" + std::to_string(day), kMid, size, position);
    Transform* c = card->transform();
    // Made first and 26 larger than the card each way, so a gold border 13 wide shows around the
    // background drawn over it.
    ui::Image* glow = Deco(Panel(c, "Today", kMid, {size.x + 26, size.y + 26}, {0, 0}, kGold));
    Slice(glow, "Art/PlayScene/UI/Button.svg", 0.3f, 34);
    ui::Image* bg = Deco(Panel(c, "Bg", kMid, size, {0, 0}, last ? Color{1, 0.9f, 0.7f, 1} : kCream));
    Slice(bg, "Art/PlayScene/UI/Panel.svg", 0.25f, 26);
    Label(c, "DayName", "Day " + std::to_string(day), 30, kMid, {size.x, 40}, {0, size.y / 2 - 30}, kText);
    auto* dayUi = card->AddComponent<DailyRewardUI>();
    if (last) {
        Picture(c, "Icon", RewardArt::Sprite("Icons/CoinPile"), {110, 110}, {-size.x / 2 + 110, 4});
        Picture(c, "Gift", RewardArt::Sprite("Icons/Gift"), {110, 110}, {size.x / 2 - 110, 4});
        // Left empty for the day's amount, unlike the booster line below it, whose text is fixed
        // here and must be kept in step with the last day's prize by hand.
        dayUi->txtReward = Label(c, "Reward", "", 34, kMid, {260, 44}, {0, 24}, kText);
        Label(c, "Extra", "+ 2 boosters", 28, kMid, {260, 40}, {0, -18}, {0.75f, 0.2f, 0.45f, 1});
    } else {
        Picture(c, "Icon", RewardArt::Sprite("Icons/CoinPile"), {96, 96}, {0, 10});
        dayUi->txtReward = Label(c, "Reward", "", 26, kMid, {size.x, 36}, {0, -48}, kText);
    }
    Handle<DailyRewardsInterface> owner = ui;
    // The handler passes no day: every card's button makes the same OnClaimClick call, so the
    // popup itself works out which day is claimed. The button is 54 high and centred 34 above the
    // card's lower edge, which leaves 7 free under it.
    auto* collect = Button(c, "BtnCollect", "", kMid, {last ? 220.f : size.x - 30, 54}, {0, -size.y / 2 + 34},
                           kButtonGreen, [owner] {
                               if (DailyRewardsInterface* p = owner.get()) p->OnClaimClick();
                           });
    Label(collect->transform(), "Text", "Collect", 28, kMid, {size.x, 50}, {0, 1});
    // A day still to come shows a lock instead of the word.
    ui::Image* lock =
        Picture(collect->transform(), "Lock", RewardArt::Sprite("Icons/Lock", 60, 60), {36, 36}, {0, 0});
    // The seal of a collected day covers its coins, not its amount.
    const Vector2 sealAt = last ? Vector2{-size.x / 2 + 110, 4} : Vector2{0, 10};
    ui::Image* claimed = Picture(c, "Claimed", RewardArt::Sprite("Icons/Claimed"), {104, 104}, sealAt);
    dayUi->objClaimed = claimed->gameObject();
    dayUi->BtnCollect = collect->gameObject();
    dayUi->objLocked = lock->gameObject();
    dayUi->objToday = glow->gameObject();
    dayUi->day = day;
    return card;
}

GameObject* MakeDailyRewardsPopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "DailyRewardsPopup", {680, 980});
    Transform* t = root->transform();
    auto* popup = root->gameObject()->AddComponent<DailyRewardsInterface>();
    Title(t, "Daily Rewards", 470);
    CloseButton(t, {300, 460}, DailyRewards::kPopupName);
    Label(t, "Caption", "Come back every day for a bigger prize!", 28, kMid, {600, 40}, {0, 385}, kText);

    const int days = int(DailyRewards::Ladder().size());
    // Days before the last in rows of three (four for long ladders); the last day is wide.
    const int columns = days - 1 > 9 ? 4 : 3;
    // Rounds up over the days before the last: 7 days give (6 + 2) / 3 = 2 rows, 8 days give 3. A
    // ladder of one day or none gives 0 rows.
    const int rows = (days - 1 + columns - 1) / columns;
    const float areaTop = 350, areaH = 560, gap = 22;
    const float cardW = (600 - gap * float(columns - 1)) / float(columns);
    // Shares the area's height among the rows, capped at 250. With 7 days it is (560 - 44) / 2 -
    // 10 = 248; with 11 days there are 3 rows and about 155. The max keeps 0 rows from dividing by
    // zero.
    const float cardH = std::min(250.f, (areaH - gap * float(rows)) / float(std::max(rows, 1)) - 10);
    for (int d = 1; d < days; ++d) {
        const int row = (d - 1) / columns, col = (d - 1) % columns;
        // A short last row has fewer cards, and centring uses this count. With 8 days the third
        // row holds just day 7, so its x is 0; a full row of three puts its cards at about -207, 0
        // and 207.
        const int inRow = std::min(columns, days - 1 - row * columns);
        const float x = (cardW + gap) * (float(col) - float(inRow - 1) / 2);
        const float y = areaTop - cardH / 2 - float(row) * (cardH + gap);
        // Cards are pushed in day order with the last day after the loop, so day d is at index d -
        // 1.
        popup->arrObjDay.push_back(DayCard(t, popup, d, false, {cardW, cardH}, {x, y}));
    }
    if (days >= 1) {
        // Continues below the rows, with 100 being half the wide card's height. For 7 days y is
        // 350 - 2 x 270 - 100 = -290, so the card's top at -190 is one gap of 22 under the second
        // row's lower edge at -168.
        const float y = areaTop - float(rows) * (cardH + gap) - 100;
        popup->arrObjDay.push_back(DayCard(t, popup, days, true, {600, 200}, {0, y}));
    }
    popup->txtTimeDue = Label(t, "TimeDue", "", 30, kMid, {620, 44}, {0, -428}, {0.75f, 0.2f, 0.45f, 1});
    popup->arrSpriteBtnCollect = {nullptr, nullptr};
    return root->gameObject();
}

// --- free coins ----------------------------------------------------------------------------------

GameObject* Offer(Transform* parent, const std::string& name, const std::string& icon,
                  const std::string& caption, int coins, float y, std::function<void()> onWatch) {
    ui::Image* card = Deco(Panel(parent, name, kMid, {580, 170}, {0, y}, kCream));
    Slice(card, "Art/PlayScene/UI/Panel.svg", 0.25f, 30);
    Transform* c = card->transform();
    Picture(c, "Icon", RewardArt::Sprite(icon), {110, 110}, {-210, 0});
    Label(c, "Caption", caption, 28, kMid, {240, 40}, {-40, 38}, kText);
    Picture(c, "IconCoin", RewardArt::Sprite("Icons/Coins"), {52, 52}, {-100, -20});
    Outlined(Label(c, "Amount", "+" + std::to_string(coins), 40, kMid, {120, 50}, {-20, -20}, kGold));
    // Only the card is returned, so Status and BtnWatch can be reached just through its children;
    // keep their names stable.
    Label(c, "Status", "", 24, kMid, {240, 30}, {-30, -64}, {0.6f, 0.3f, 0.45f, 1});
    Button(c, "BtnWatch", "Watch", kMid, {170, 84}, {180, 0}, kButtonBlue, std::move(onWatch));
    return card->gameObject();
}

GameObject* MakeFreeCoinPopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "FreeCoinByVideo", {660, 900});
    Transform* t = root->transform();
    auto* ctl = root->gameObject()->AddComponent<VideoFreeCoinController>();
    Handle<VideoFreeCoinController> h = ctl;
    // Like the wheel's helper, but it plays the click sound before the action, so the offers need
    // no second listener.
    auto call = [h](void (VideoFreeCoinController::*f)()) {
        return [h, f] {
            if (VideoFreeCoinController* c = h.get()) {
                c->PlaySoundClick();
                (c->*f)();
            }
        };
    };
    // May be null, in which case the cards show 20, 20 and 10 coins. These numbers are only the
    // text on the cards, fixed when the popup is built.
    Configure* cfg = Configure::instance;
    Title(t, "Free Coins", 420);
    CloseButton(t, {290, 410}, VideoFreeCoinController::kPopupName);
    Label(t, "Caption", "Watch an advert, get coins!", 30, kMid, {600, 40}, {0, 320}, kText);
    // The three offers are 190 apart and 170 high, which leaves 20 between them.
    ctl->pObjPack_AdmobAds = Offer(t, "PackAdmob", "Icons/Video", "Watch a video", cfg ? cfg->admobCoin : 20,
                                   180, call(&VideoFreeCoinController::OnClickBtn_ShowAdmobVideoAds));
    ctl->pObjPack_VidraAds =
        Offer(t, "PackVidra", "Icons/Video2", "Another video", cfg ? cfg->vidraAdsCoin : 20, -10,
              call(&VideoFreeCoinController::OnClickBtn_ShowVidraVideoAds));
    ctl->pObjPack_AdmobAds_Full =
        Offer(t, "PackAdmobFull", "Icons/Advert", "Watch an advert", cfg ? cfg->admobFullCoin : 10, -200,
              call(&VideoFreeCoinController::OnClickBtn_ShowAdmobVideoAdsFull));
    ctl->txNotif = Label(t, "Notif", "", 30, kMid, {600, 90}, {0, -350}, {0.75f, 0.2f, 0.45f, 1});
    return root->gameObject();
}

// --- the reward popup ----------------------------------------------------------------------------

GameObject* MakeRewardShowPopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "RewardShowing", {600, 620});
    Transform* t = root->transform();
    auto* ctl = root->gameObject()->AddComponent<RewardShowController>();
    ctl->txtCongrature = Outlined(Label(t, "Title", "", 40, kMid, {560, 60}, {0, 220}, kGold));
    ui::Image* rays = Picture(t, "CoinsEffect", RewardArt::Sprite("Rays", 400, 400), {420, 420}, {0, 10});
    // The spinner drives itself from its own Update, so no handle to it is kept.
    rays->gameObject()->AddComponent<Spinner>();
    ctl->objCoinsEffect = rays->gameObject();
    GameObject* group = Group(t, "Rewards", kMid, {560, 200}, {0, 10});
    static const char* const kIcons[6] = {"Icons/Coins",  "Icons/Hammer",  "Icons/Row",
                                          "Icons/Column", "Icons/Rainbow", "Icons/Oven"};
    // Index k ties the icon, the object name and the arrRewardItem slot together, so the order of
    // kIcons must match the controller's order. All six rows are built at the same spot and
    // overlap until the controller spreads them out.
    for (int k = 0; k < 6; ++k) {
        GameObject* row = Group(group->transform(), "Reward" + std::to_string(k), kMid, {150, 190}, {0, 0});
        Picture(row->transform(), "Icon", RewardArt::Sprite(kIcons[k]), {120, 120}, {0, 26});
        Outlined(Label(row->transform(), "Text", "", 34, kMid, {180, 50}, {0, -62}));
        ctl->arrRewardItem[size_t(k)] = row;
    }
    ctl->objGroupReward = group;
    Handle<RewardShowController> h = ctl;
    Button(t, "BtnOK", "OK", kMid, {240, 96}, {0, -220}, kButtonGreen, [h] {
        if (RewardShowController* c = h.get()) c->OnClick_OK();
    });
    return root->gameObject();
}

}  // namespace

namespace RewardsModule {

// Ties each template path to the function that builds its popup. It has to run before a popup is
// opened by its path, as ShowRewardShowPopup does with kRewardShowPopup.
void Register() {
    Templates::Register(FortuneWheelManager::kTemplate, MakeLuckySpinPopup);
    Templates::Register(DailyRewards::kTemplate, MakeDailyRewardsPopup);
    Templates::Register(VideoFreeCoinController::kTemplate, MakeFreeCoinPopup);
    Templates::Register(RewardPayments::kRewardShowPopup, MakeRewardShowPopup);
}

void InstallServices() {
    // Ownership of the new service passes to Rewards.
    Rewards::Install(std::make_unique<RewardsServiceImpl>());
}

}  // namespace RewardsModule
