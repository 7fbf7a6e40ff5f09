/*
 * Builds the play screen's interface in code instead of loading it from scene data.
 * RegisterTemplates ties paths to maker functions, which assemble a popup or effect under a given
 * parent when its template is instantiated; Build makes the lasting parts once and stores handles
 * to them in the board, top bar, target icons, view, timeline and layout. The makers also fill
 * their own popup component's fields. Callbacks that run later hold a Handle and look the object
 * up again, so they do nothing once it is gone. LevelLoader::instance is read while building, so
 * the level's data should be loaded first for target places and star marks to fit the level.
 */
#include "game/hud/UIPlayScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "game/hud/HudView.h"
#include "game/hud/PlayHud.h"
#include "game/hud/PlayKeys.h"
#include "game/hud/PlayLayout.h"
#include "game/hud/UIAnimControllers.h"
#include "game/hud/UIKit.h"
#include "game/hud/UILosePopup.h"
#include "game/hud/UITargetPopup.h"
#include "game/hud/UITimeLine.h"
#include "game/hud/UIWinPopup.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlayTemplates.h"

using namespace engine;
using namespace UIKit;

namespace {

const Vector2 kMid{0.5f, 0.5f};

// Interface pictures (tools/art/make_art.py draws them).
const char* const kCoinArt = "Prefabs/PlayScene/UI/Coin";
const char* const kStarSlotArt = "Prefabs/PlayScene/UI/StarSlot";
const char* const kTickArt = "Prefabs/PlayScene/UI/Tick";

// Pictures and labels that only decorate let touches through.
template <class G>
G* Deco(G* g) {
    // Returns the same pointer it was given, so it can wrap a creation call in place. Anything
    // meant to receive presses must not go through it.
    g->raycastTarget = false;
    return g;
}

// The size is a box rather than a stretch: with preserveAspect on, a picture of another shape is
// fitted inside it and keeps its proportions.
ui::Image* Picture(Transform* parent, const std::string& name, const std::string& templatePath, Vector2 size,
                   Vector2 position) {
    ui::Image* img = Deco(Panel(parent, name, kMid, size, position, Color::White()));
    img->sprite = PlayTemplates::SpriteFor(templatePath);
    img->preserveAspect = true;
    return img;
}

// Leaves the picture visible; callers that want the burst hidden at first must turn its object off
// themselves, as MakeWinPopup does with the fireworks.
UiBurst* Burst(Transform* parent, const std::string& name, Vector2 size, Vector2 position, Color color) {
    ui::Image* img = Deco(Panel(parent, name, kMid, size, position, color));
    img->sprite = PlayTemplates::SpriteFor(Configure::StarExplode());
    img->preserveAspect = true;
    return img->gameObject()->AddComponent<UiBurst>();
}

// Shared base of the target, completed, win and lose popups. Each gets the same panel, the "Open"
// and "Close" animator states and the Popups setup here, so a change to any of these reaches all
// four. The panel is not passed through Deco, unlike the pictures placed on it.
ui::Image* PopupRoot(Transform* parent, const std::string& name, Vector2 size) {
    ui::Image* root = Panel(parent, name, kMid, size, {0, 0}, kPanel);
    Slice(root, "Art/PlayScene/UI/Panel.svg", 0.25f, 40);
    AddPopupAnimator(root->gameObject(), "Open", "Close");
    engine::Popups::Current().Make(root->gameObject());
    return root;
}

// --- the four target slots (top bar and target popup) ------------------------------------------

template <class Owner>
void BuildSlots(Transform* parent, Owner* owner, float spacing, float iconSize, bool small) {
    // Pointers to the owner's numbered members let one loop fill them by index. The order must
    // stay 1 to 4 in every array, including the types below, or a slot would get another target's
    // place. Any Owner needs all sixteen members.
    Handle<ui::Image>* icons[4] = {&owner->target1, &owner->target2, &owner->target3, &owner->target4};
    Handle<ui::Text>* amounts[4] = {&owner->target1Amount, &owner->target2Amount, &owner->target3Amount,
                                    &owner->target4Amount};
    Handle<ui::Image>* ticks[4] = {&owner->target1Tick, &owner->target2Tick, &owner->target3Tick,
                                   &owner->target4Tick};
    Handle<UiBurst>* bursts[4] = {&owner->GetItem1, &owner->GetItem2, &owner->GetItem3, &owner->GetItem4};
    // The level's targets stand side by side in the middle (four in the popup: two by two);
    // slots without one are hidden later.
    float places[4] = {0, 1, 2, 3};
    // Stays 4 when there is no loader, with the places left at 0 to 3, so that all four slots are
    // laid out in order.
    int shown = 4;
    if (LevelLoader* l = LevelLoader::instance) {
        const TARGET_TYPE types[4] = {l->target1Type, l->target2Type, l->target3Type, l->target4Type};
        shown = 0;
        for (int k = 0; k < 4; ++k) {
            // A slot's place is the number of real targets before it; NONE and SCORE take no
            // place. With targets in slots 1 and 3 only, the places become 0, 1, 1, 2 and shown
            // ends at 2: empty slot 2 shares a place with slot 3, which works only because empty
            // slots get hidden.
            places[k] = float(shown);
            if (types[k] != TARGET_TYPE::NONE && types[k] != TARGET_TYPE::SCORE) ++shown;
        }
        if (shown == 0) shown = 4;
    }
    const bool grid = !small && shown == 4;
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        // Centres the row on the parent. With spacing 72 and two targets, places 0 and 1 land at
        // 72 * (0 - 0.5) = -36 and 72 * (1 - 0.5) = 36; a single target lands at 0.
        Vector2 at{spacing * (places[k] - float(shown - 1) / 2), 0};
        if (grid) {
            const int col = int(places[k]) % 2, row = int(places[k]) / 2;
            // Two columns and two rows around the centre. With the popup's spacing of 130 and icon
            // size of 90, x is 156 * 0.5 = 78 to either side and y is 146 * 0.5 = 73 up or down,
            // place 0 at the upper left and place 3 at the lower right.
            at = {spacing * 1.2f * (float(col) - 0.5f), (iconSize + 56) * (0.5f - float(row))};
        }
        GameObject* slot = Group(parent, "Item" + n, kMid, {spacing, iconSize + 50}, at);
        *bursts[k] = Burst(slot->transform(), "GetItem" + n, {iconSize, iconSize}, {0, 12}, kGold);
        // Resolved at compile time for each Owner type: one with a stills member gets a second,
        // hidden picture of the same size and place as the icon, and for one without it the block
        // is dropped, so the missing member is no error. The still is created before the icon and
        // therefore lies beneath it.
        if constexpr (requires { owner->stills; }) {
            ui::Image* still = Picture(slot->transform(), "target" + n + "Still", Configure::Cookie1(),
                                       {iconSize, iconSize}, {0, 12});
            still->gameObject()->SetActive(false);
            owner->stills[k] = still;
        }
        *icons[k] =
            Picture(slot->transform(), "target" + n, Configure::Cookie1(), {iconSize, iconSize}, {0, 12});
        // On the bar the counts are light on purple; in the popup dark on cream.
        ui::Text* amount = Label(slot->transform(), "target" + n + "Amount", "0", small ? 26 : 36, kMid,
                                 {spacing, 40}, {0, -iconSize / 2 - 8}, small ? Color::White() : kText);
        amount->outlineWidth = small ? 0 : 2;
        amount->outlineColor = Color::White();
        *amounts[k] = amount;
        ui::Image* tick = Picture(slot->transform(), "target" + n + "Tick", kTickArt, {34, 34},
                                  {iconSize / 2 - 4, -iconSize / 2 + 18});
        // Ticks start hidden and lie at the icon's lower right corner; the handle stored next is
        // how the owner reaches its tick later.
        tick->gameObject()->SetActive(false);
        *ticks[k] = tick;
    }
}

// --- popups ---------------------------------------------------------------------------------------

GameObject* MakeTargetPopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "TargetPopup", {620, 560});
    Transform* t = root->transform();
    Label(t, "Title", "Targets", 46, kMid, {560, 60}, {0, 225}, kText);
    // Without a loader the text is empty, and the popup is still built whole.
    std::string text = LevelLoader::instance ? LevelLoader::instance->targetText : std::string();
    // Long target texts wrap inside the panel.
    ui::Text* line = Label(t, "TargetText", text, 27, kMid, {540, 96}, {0, 150}, kText);
    line->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    line->bold = false;
    GameObject* slots = Group(t, "Target", kMid, {560, 300}, {0, -70});
    auto* popup = root->gameObject()->AddComponent<UITargetPopup>();
    BuildSlots(slots->transform(), popup, 130, 90, false);
    // The icons are turned off after BuildSlots has set the handles and before Fill runs, so Fill
    // starts with none of them showing.
    for (auto* h : {&popup->target1, &popup->target2, &popup->target3, &popup->target4})
        if (ui::Image* icon = h->get()) icon->gameObject()->SetActive(false);
    popup->Fill();
    return root->gameObject();
}

GameObject* MakeCompletedPopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "CompletedPopup", {620, 200});
    root->color = kGold;
    Label(root->transform(), "Title", "Level Completed!", 56, kMid, {600, 120}, {0, 0}, kText);
    return root->gameObject();
}

GameObject* MakeWinPopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "WinPopup", {620, 820});
    Transform* t = root->transform();
    auto* win = root->gameObject()->AddComponent<UIWinPopup>();
    // The button callbacks below copy this handle rather than the raw pointer, because they can
    // run long after this function has returned.
    Handle<UIWinPopup> w = win;

    // One title: the second label is its shadow, drawn first, a little down and to the right.
    ui::Text* shadow =
        Label(t, "levelText1", "Level", 56, kMid, {560, 70}, {4, 334}, Color{0.3f, 0.1f, 0.3f, 0.35f});
    // The two labels overlap with an offset of 4 by 4 and are separate texts, so whoever changes
    // the title must write the same words to both, or the shadow will not match.
    win->levelText1 = shadow;
    win->levelText = Label(t, "levelText", "Level", 56, kMid, {560, 70}, {0, 338}, kText);

    GameObject* stars = Group(t, "Stars", kMid, {420, 130}, {0, 200});
    ui::Image* starImages[3];
    for (int k = 0; k < 3; ++k)
        starImages[k] = Picture(stars->transform(), "Star" + std::to_string(k + 1), kStarSlotArt,
                                k == 1 ? Vector2{130, 130} : Vector2{110, 110},
                                {135.f * float(k - 1), k == 1 ? 18.f : 0.f});
    auto* skeleton = stars->AddComponent<SkeletonAnimation>();
    Handle<ui::Image> s1 = starImages[0], s2 = starImages[1], s3 = starImages[2];
    // Lights one star: after the delay the empty slot's picture becomes the gold star, jumps to
    // 1.4 times its size and settles back to 1 in 0.3 seconds. The image is looked up again when
    // the delay ends, as the popup may have closed meanwhile.
    auto light = [](Handle<ui::Image> img, float delay) {
        Tween::Delay(img ? img->gameObject() : nullptr, delay, [img] {
            if (ui::Image* i = img.get()) {
                i->sprite = PlayTemplates::SpriteFor(Configure::StarGold());
                i->transform()->localScale = {1.4f, 1.4f, 1};
                Tween::ScaleTo(i->gameObject(), Vector3::one(), 0.3f, Ease::OutBack);
            }
        });
    };
    // Each clip lights its whole set of stars, so exactly one clip should be played for a result.
    // In "star3" the stars start at 0, 0.5 and 1 second, and the last settles at about 1.3
    // seconds. The captures are copies, so the clips outlive this function's locals.
    skeleton->clips["star1"] = [=](GameObject&) { light(s1, 0); };
    skeleton->clips["star2"] = [=](GameObject&) {
        light(s1, 0);
        light(s2, 0.5f);
    };
    skeleton->clips["star3"] = [=](GameObject&) {
        light(s1, 0);
        light(s2, 0.5f);
        light(s3, 1.f);
    };
    win->scriptStarAction = stars->AddComponent<StarActionController>();

    GameObject* cur = Group(t, "objGroupCurScore", kMid, {560, 110}, {0, 60});
    Label(cur->transform(), "Caption", "Score", 30, kMid, {300, 40}, {0, 30}, kGrey);
    win->txCurScore1 = Label(cur->transform(), "txCurScore1", "0", 50, kMid, {400, 60}, {0, -15}, kText);
    // The new-record mark is the banner below (one marker, not two): this one only marks the
    // place, and starts hidden.
    GameObject* mark = Group(cur->transform(), "objImgNewRecord", kMid, {90, 40}, {200, 30});
    mark->SetActive(false);
    win->objImgNewRecord = mark;
    win->objGroupCurScore = cur;

    GameObject* best = Group(t, "objGroupBestScore", kMid, {560, 110}, {0, -60});
    Label(best->transform(), "Caption", "Your score", 26, kMid, {260, 36}, {-130, 25}, kGrey);
    win->txCurScore2 = Label(best->transform(), "txCurScore2", "0", 36, kMid, {260, 50}, {-130, -15}, kText);
    Label(best->transform(), "BestCaption", "Best", 26, kMid, {260, 36}, {130, 25}, kGrey);
    win->txBestScore = Label(best->transform(), "txBestScore", "0", 36, kMid, {260, 50}, {130, -15}, kText);
    win->objGroupBestScore = best;

    UiBurst* fireworks = Burst(t, "objFireWork", {560, 300}, {0, 150}, kGold);
    fireworks->gameObject()->SetActive(false);
    win->objFireWork = fireworks->gameObject();
    // The banner takes the place of the best-score group, which a new record hides.
    ui::Image* banner = Deco(Panel(t, "objKylucmoi", kMid, {440, 80}, {0, -60}, kButton));
    Slice(banner, "Art/PlayScene/UI/Button.svg", 0.3f, 24);
    Label(banner->transform(), "Text", "New record!", 40, kMid, {440, 80}, {0, 0});
    auto* bannerAnim = banner->gameObject()->AddComponent<ui::Animator>();
    // The scale is dropped to a fifth first so that the tween has a distance to cover; from full
    // size the banner would show no growth.
    bannerAnim->AddState("Kylucmoi", {0.4f, [](GameObject& g) {
                                          g.transform()->localScale = {0.2f, 0.2f, 1};
                                          Tween::ScaleTo(&g, Vector3::one(), 0.4f, Ease::OutBack);
                                      }});
    banner->gameObject()->SetActive(false);
    win->objKylucmoi = banner->gameObject();

    // The coin line: what the win earned, and on the coin the count of coins still to fly.
    GameObject* bonus = Group(t, "Bonus", kMid, {460, 70}, {0, -170});
    Picture(bonus->transform(), "IconCoin", kCoinArt, {64, 64}, {-170, 0});
    win->earnedText = Label(bonus->transform(), "earnedText", "", 38, kMid, {380, 60}, {40, 0}, kText);
    ui::Text* flying = Label(bonus->transform(), "bonusText", "0", 24, kMid, {60, 30}, {-140, -26});
    flying->outlineWidth = 2;
    flying->outlineColor = kText;
    win->bonusText = flying;
    // An empty marker at the same spot as the coin picture, x -170. If the picture is moved, this
    // has to move with it, and so does the count label.
    win->objCoinTrans = Group(bonus->transform(), "objCoinTrans", kMid, {10, 10}, {-170, 0});

    // Next runs MapAutoPopup before OnClickBtn_Next, while the X button below calls only
    // OnClickBtn_Next. Both leave the popup the same way, so a step added to one alone makes the
    // two exits differ.
    ui::AnimatedButton* next = Button(t, "BtnNext", "Next", kMid, {300, 100}, {85, -300}, kButtonGreen, [w] {
        if (UIWinPopup* p = w.get()) {
            p->MapAutoPopup();
            p->OnClickBtn_Next();
        }
    });
    win->buttonText = TextAt(next->gameObject(), "Text");
    Button(t, "BtnRate", "Rate", kMid, {140, 80}, {-195, -300}, kButtonBlue,
           [] { engine::Rating::Current().RateFromWinMenu(); });
    Button(t, "BtnClose", "X", kMid, {70, 70}, {270, 370}, kButton, [w] {
        if (UIWinPopup* p = w.get()) p->OnClickBtn_Next();
    });
    return root->gameObject();
}

GameObject* MakeLosePopup(Transform* parent) {
    ui::Image* root = PopupRoot(parent, "LosePopup", {620, 860});
    Transform* t = root->transform();
    auto* lose = root->gameObject()->AddComponent<UILosePopup>();
    Handle<UILosePopup> l = lose;
    // Turns a UILosePopup method into a button callback. The returned lambda copies the handle and
    // the method pointer, so it stays valid after this function ends, and a press that arrives
    // when the popup is gone is dropped.
    auto call = [l](void (UILosePopup::*f)()) {
        return [l, f] {
            if (UILosePopup* p = l.get()) (p->*f)();
        };
    };

    Label(t, "Title", "Out of moves!", 50, kMid, {560, 70}, {0, 370}, kText);
    Label(t, "LevelCaption", "Level", 28, kMid, {200, 40}, {-60, 310}, kGrey);
    lose->LevelName = Label(t, "LevelName", "0", 34, kMid, {200, 40}, {60, 310}, kText);
    GameObject* coins = Group(t, "Coins", kMid, {300, 60}, {0, 250});
    Picture(coins->transform(), "IconCoin", kCoinArt, {52, 52}, {-70, 0});
    lose->coinText = Label(coins->transform(), "coinText", "0", 36, kMid, {200, 50}, {30, 0}, kText);

    ui::AnimatedButton* keep = Button(t, "BtnKeep", "+5 Moves", kMid, {440, 100}, {0, 150}, kButtonGreen,
                                      call(&UILosePopup::KeepButtonClick));
    Picture(keep->transform(), "IconCoin", kCoinArt, {36, 36}, {130, 0});
    lose->keepCost = Label(keep->transform(), "keepCost", "0", 28, kMid, {80, 40}, {180, 0}, kText);

    ui::AnimatedButton* video = Button(t, "objBtnVideoReward", "Watch a video", kMid, {440, 100}, {0, 30},
                                       kButtonBlue, call(&UILosePopup::ShowRewardAds));
    lose->objBtnVideoReward = video->gameObject();
    lose->objTextVideoReward =
        Label(t, "objTextVideoReward", "+5 moves for a video", 26, kMid, {440, 36}, {0, -35}, kGrey)
            ->gameObject();

    ui::AnimatedButton* skip = Button(t, "BtnSkip", "Skip level", kMid, {440, 100}, {0, -110}, kButton,
                                      call(&UILosePopup::SkipButtonClick));
    Picture(skip->transform(), "IconCoin", kCoinArt, {36, 36}, {130, 0});
    lose->skipCost = Label(skip->transform(), "skipCost", "0", 28, kMid, {80, 40}, {180, 0}, kText);

    // Two Replay buttons are built, at heights -190 and -330, both running ReplayButtonClick. Both
    // are left on here, and the popup holds a handle to each so that it can choose between the
    // places.
    lose->btnReplayPos1 = Button(t, "btnReplayPos1", "Replay", kMid, {260, 90}, {-140, -190}, kButtonBlue,
                                 call(&UILosePopup::ReplayButtonClick))
                              ->gameObject();
    lose->btnReplayPos2 = Button(t, "btnReplayPos2", "Replay", kMid, {260, 90}, {-140, -330}, kButtonBlue,
                                 call(&UILosePopup::ReplayButtonClick))
                              ->gameObject();
    Button(t, "BtnExit", "Exit", kMid, {260, 90}, {140, -290}, kGrey, call(&UILosePopup::ExitButtonClick));
    return root->gameObject();
}

// --- effects ------------------------------------------------------------------------------------

GameObject* MakePlus5Moves(Transform* parent) {
    ui::Text* label = Label(parent, "Plus5Moves", "+5", 72, kMid, {200, 100}, {0, 0}, kGold);
    label->outlineWidth = 3;
    label->outlineColor = kText;
    return label->gameObject();
}

GameObject* MakeCoin(Transform* parent) {
    ui::Image* coin = Picture(parent, "IconCoinBonus", kCoinArt, {44, 44}, {0, 0});
    return coin->gameObject();
}

}  // namespace

namespace UIPlayScreen {

// The paths are the keys under which these makers are found, so they must match what callers
// instantiate. Registering builds nothing yet. Build goes through Templates for the targets card,
// so this has to run first.
void RegisterTemplates() {
    Templates::Register("Prefabs/PlayScene/UI/TargetPopup", MakeTargetPopup);
    Templates::Register("Prefabs/PlayScene/UI/CompletedPopup", MakeCompletedPopup);
    Templates::Register("Prefabs/PlayScene/UI/WinPopup", MakeWinPopup);
    Templates::Register("Prefabs/PlayScene/UI/LosePopup", MakeLosePopup);
    Templates::Register("Prefabs/PlayScene/UI/Plus5Moves", MakePlus5Moves);
    Templates::Register("Prefabs/PlayScene/UI/IconCoinBonus", MakeCoin);
    // Unlike the others this is a SpriteRenderer in the "Effect" sorting layer, not an interface
    // picture, so it is drawn among the board's sprites. Its skeleton has no clips, only a
    // duration of 0.4 seconds.
    Templates::Register("Effects/JewelCreatEndGame", [](Transform* parent) {
        GameObject* go = GameObject::Create("JewelCreatEndGame", parent);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = PlayTemplates::SpriteFor("Effects/JewelCreatEndGame");
        sr->SetSortingLayer("Effect");
        go->AddComponent<SkeletonAnimation>()->duration = 0.4f;
        go->AddComponent<JewelCreatEndGame>();
        return go;
    });
}

// Call once per scene. The board, top, target and canvasTop must exist; without canvasPopup the
// coin bar and the card built ahead are skipped, and without a HudView its fields are simply not
// set. The booster bar, hint button and booster prompt are found by path, so they must already be
// in the scene.
void Build(Board* board, UITop* top, UITarget* target, GameObject* canvasTop, GameObject* canvasPopup) {
    Transform* ct = canvasTop->transform();
    HudView* view = canvasTop->GetComponent<HudView>();

    // The top bar.
    GameObject* bar = Group(ct, "Top", {0.5f, 1}, {720, 200}, {0, -100});
    // Solid: nothing of the board may show through it.
    Deco(Panel(bar->transform(), "Bg", kMid, {720, 200}, {0, 0}, Color{kBar.r, kBar.g, kBar.b, 1}));
    Transform* t = bar->transform();

    GameObject* movesBox = Group(t, "Moves", kMid, {150, 160}, {-275, 0});
    ui::Image* movesBg = Deco(Panel(movesBox->transform(), "Bg", kMid, {150, 160}, {0, 0}, Color::White()));
    Slice(movesBg, "Art/PlayScene/UI/MovesBadge.svg", 0.25f, 28);
    Label(movesBox->transform(), "Caption", "Moves", 26, kMid, {150, 36}, {0, 52}, kGrey);
    top->movesText = Label(movesBox->transform(), "movesText", "0", 72, kMid, {150, 90}, {0, -12}, kText);
    top->descreamove = top->movesText->gameObject()->AddComponent<PunchAnimation>();

    Label(t, "LevelCaption", "Level", 24, kMid, {100, 36}, {-130, 65});
    top->levelText = Label(t, "levelText", "0000", 30, kMid, {120, 36}, {-30, 65});
    top->scoreText = Label(t, "scoreText", "0", 44, kMid, {240, 56}, {-80, 15});
    Deco(Panel(t, "ProgressBg", kMid, {240, 26}, {-80, -45}, Color{0.15f, 0.08f, 0.2f, 1}));
    ui::Image* fill = Deco(Panel(t, "progess", kMid, {240, 26}, {-80, -45}, kButton));
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    top->progess = fill;
    // The star marks stand at their thresholds' share of the bar.
    LevelLoader* l = LevelLoader::instance;
    // The reciprocal of the three-star score, or 0 when that score is not positive, which avoids a
    // division by zero and puts the first two marks at the bar's left end. With thresholds of
    // 1000, 2000 and 4000 the shares are 0.25, 0.5 and 1.
    const float third = l && l->score3Star > 0 ? 1.f / float(l->score3Star) : 0.f;
    const float shares[3] = {l ? float(l->score1Star) * third : 0.33f,
                             l ? float(l->score2Star) * third : 0.66f, 1.f};
    Handle<ui::Image>* marks[3] = {&top->progressStar1, &top->progressStar2, &top->progressStar3};
    Handle<UiBurst>* bursts[3] = {&top->GetStar1, &top->GetStar2, &top->GetStar3};
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        // The bar is 240 wide and centred on -80, so it starts at -200 and ends at 40. A share of
        // 0.25 gives -200 + 60 = -140. The limit of 1 keeps a mark on the bar even if its
        // threshold exceeds the three-star score. These numbers must follow any change to the
        // bar's size or place.
        const float x = -80 - 120 + 240 * std::min(shares[k], 1.f);
        *bursts[k] = Burst(t, "GetStar" + n, {60, 60}, {x, -45}, kGold);
        *marks[k] = Picture(t, "progressStar" + n, kStarSlotArt, {40, 40}, {x, -45});
    }

    GameObject* targets = Group(t, "Target", kMid, {300, 170}, {205, 0});
    BuildSlots(targets->transform(), target, 72, 64, true);
    // Must come after BuildSlots, which sets these handles. The board gets the icon objects
    // themselves, not the slot groups around them.
    board->target1 = target->target1 ? target->target1->gameObject() : nullptr;
    board->target2 = target->target2 ? target->target2->gameObject() : nullptr;
    board->target3 = target->target3 ? target->target3->gameObject() : nullptr;
    board->target4 = target->target4 ? target->target4->gameObject() : nullptr;

    // The skip button of the bonus phase (hidden until the bonus phase).
    ui::AnimatedButton* skip =
        Button(ct, "TapToSkip", "Tap to skip", {0.5f, 0}, {360, 90}, {0, 260}, kButton, {});
    auto* tap = skip->gameObject()->AddComponent<TapToSkip>();
    Handle<TapToSkip> tapHandle = tap;
    // The button is created with an empty callback and gets its listener only here, because
    // TapToSkip sits on the button's own object and cannot exist before it.
    skip->onClick.AddListener([tapHandle] {
        if (TapToSkip* s = tapHandle.get()) s->TapProgress();
    });
    skip->gameObject()->SetActive(false);
    board->objTapToSkip = skip->gameObject();

    // The encouragement after long cascades.
    GameObject* combo = Group(ct, "ComboAction", kMid, {600, 140}, {0, 120});
    ui::Text* comboText = Label(combo->transform(), "Text", "", 80, kMid, {600, 140}, {0, 0}, kGold);
    comboText->outlineWidth = 4;
    comboText->outlineColor = kText;
    comboText->color.a = 0;
    auto* comboSkeleton = combo->AddComponent<SkeletonAnimation>();
    auto* comboController = combo->AddComponent<ComboActionController>();
    Handle<ui::Text> comboLabel = comboText;
    // Makes a clip that pops the words in and fades them out, gone after 1.2 seconds. The words
    // are kept as a bare pointer, so pass only string literals or other text that lives as long as
    // the clip.
    auto say = [comboLabel](const char* words) {
        return [comboLabel, words](GameObject&) {
            ui::Text* text = comboLabel.get();
            if (!text) return;
            text->text = words;
            text->color.a = 1;
            GameObject* go = text->gameObject();
            // Stops the previous word's tweens on the shared label. If a second word came 0.5
            // seconds after the first, the first one's fade, due at 0.8, would otherwise start
            // dimming the new word after only 0.3 seconds.
            Tween::Kill(go);
            go->transform()->localScale = {0.3f, 0.3f, 1};
            Tween::ScaleTo(go, Vector3::one(), 0.3f, Ease::OutBack);
            Tween::FadeTo(go, 0, 0.4f).SetDelay(0.8f);
        };
    };
    // The keys are read from the controller's own fields, so the controller must be added before
    // this point, and a name changed there is followed here without an edit.
    comboSkeleton->clips[comboController->combo1_ActionName] = say("Cool!");
    comboSkeleton->clips[comboController->combo2_ActionName] = say("Good!");
    comboSkeleton->clips[comboController->combo3_ActionName] = say("Great!");
    comboSkeleton->clips[comboController->combo4_ActionName] = say("Excellent!");
    comboSkeleton->clips[comboController->combo5_ActionName] = say("Perfect!");
    comboSkeleton->clips[comboController->NoMoves_ActionName] = say("No moves!");
    if (view) view->scriptComboAction = comboController;

    // The coin bar, shown with the win popup, in front of it.
    if (canvasPopup) {
        GameObject* coinBar = Group(canvasPopup->transform(), "CoinBar", {1, 1}, {240, 80}, {-140, -60});
        ui::Image* bg = Deco(Panel(coinBar->transform(), "Bg", kMid, {240, 80}, {0, 0}, kBar));
        Slice(bg, "Art/PlayScene/UI/Button.svg", 0.3f, 26);
        Picture(bg->transform(), "IconCoin", kCoinArt, {60, 60}, {-80, 0});
        // No handle to this label is kept here, so code that updates the amount has to find it by
        // its name; a rename would break that.
        Label(bg->transform(), "Coin Amount", "0", 36, kMid, {150, 60}, {30, 0});
        coinBar->SetActive(false);
        board->objCoinBar = coinBar;

        // Where frames are drawn, the targets card the level opens with is also built hidden
        // now, for the renderer to make its pictures and labels in the quiet seconds before it
        // opens (its first frame made them all). Never shown nor woken; it goes with the scene.
        if (Screen::drawn && board) {
            GameObject* ahead = GameObject::Create("PopupsAhead", canvasPopup->transform());
            ui::RectTransform::Of(ahead)->Stretch();
            // Turned off before the card is created under it, so the card is never active in the
            // scene, not even for a moment.
            ahead->SetActive(false);
            Templates::Instantiate(board->targetPopup, ahead->transform());
        }
    }

    // The background: behind the board during play, in front of it under the win popup.
    GameObject* background = GameObject::Create("BackGround");
    auto* bgSprite = background->AddComponent<SpriteRenderer>();
    bgSprite->SetSortingLayer("Background");
    if (view) view->objBackGround = background;

    // Opening and closing timelines: the top bar drops in and, at the end, goes back up.
    Handle<GameObject> barHandle = bar;
    GameObject* opening = GameObject::Create("TimeLine");
    auto* openingClip = opening->AddComponent<PlayableDirector>();
    // The bar slides in from off screen to where the layout rests it (above the board in
    // portrait, left of it in landscape), and at the end back out the same way.
    Handle<GameObject> canvasHandle = canvasTop;
    // The layout is looked up when a clip plays, not now: PlayLayout is added to the canvas only
    // further down, and its answer depends on the window's shape at that time. Without one, the
    // clips use the portrait numbers.
    auto layoutOf = [canvasHandle]() -> PlayLayout* {
        GameObject* c = canvasHandle.get();
        return c ? c->GetComponent<PlayLayout>() : nullptr;
    };
    openingClip->clip = [barHandle, layoutOf](GameObject&) {
        if (GameObject* b = barHandle.get()) {
            PlayLayout* layout = layoutOf();
            const Vector2 home = layout ? layout->TopBarHome() : Vector2{0, -100};
            const Vector3 slide = layout ? layout->TopBarSlide() : Vector3{0, 200, 0};
            Tween::Kill(b);
            ui::RectTransform* rt = ui::RectTransform::Of(b);
            // Puts the bar at its off-screen start. With the fallback values that is (0, -100) +
            // (0, 200) = (0, 100), and the tween then brings it down to -100. The goal is taken as
            // the local position minus the slide, not as home, because home is measured from the
            // anchor and the tween works in local coordinates.
            rt->SetAnchoredPosition(home + Vector2{slide.x, slide.y});
            Tween::MoveTo(b, b->transform()->localPosition - slide, 0.4f, Ease::OutBack);
        }
    };
    GameObject* closing = GameObject::Create("TimeLineEnd");
    closing->AddComponent<PlayableDirector>()->clip = [barHandle, layoutOf](GameObject&) {
        if (GameObject* b = barHandle.get()) {
            PlayLayout* layout = layoutOf();
            // Moves relative to where the bar stands, a tenth further than it slid in: with the
            // fallback, 220 up, from -100 to 120.
            const Vector3 slide = (layout ? layout->TopBarSlide() : Vector3{0, 200, 0}) * 1.1f;
            Tween::MoveTo(b, b->transform()->localPosition + slide, 0.4f, Ease::InBack);
        }
    };
    if (view) view->objTimeLineEnd = closing;
    auto* timeline = opening->AddComponent<ControllTimeLine>();
    timeline->objBackGround = background;
    timeline->objTop = bar;
    timeline->playableDirector = openingClip;
    timeline->objBottom = GameObject::Find("CanvasUITop/Booster");
    timeline->objSearchBtn = GameObject::Find("CanvasUITop/BtnSearch");
    // All three start hidden. A part that Find did not locate has an empty handle and is passed
    // over.
    for (auto* h : {&timeline->objTop, &timeline->objBottom, &timeline->objSearchBtn})
        if (GameObject* o = h->get()) o->SetActive(false);

    // Every window shape, refitted when the window changes.
    auto* layout = canvasTop->AddComponent<PlayLayout>();
    layout->board = board;
    layout->canvasTop = canvasTop;
    layout->canvasPopup = canvasPopup;
    layout->topBar = bar;
    // Reuses the handles found for the timeline, so the timeline's fields must be set before the
    // layout's.
    layout->boosterBar = timeline->objBottom;
    layout->hintButton = timeline->objSearchBtn;
    layout->tapToSkip = skip->gameObject();
    layout->boosterPrompt = GameObject::Find("CanvasUITop/BoosterPrompt");

    // H and the booster keys (the board reads the arrows and Space/Return itself).
    canvasTop->AddComponent<PlayKeys>()->board = board;
}

}  // namespace UIPlayScreen
