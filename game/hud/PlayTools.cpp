/*
 * Builds the controls around the board in code: the hint button and its dialog, the booster bar
 * with its prompt, the booster purchase popups and the no-matches popup. RegisterTemplates stores
 * a maker function under each path, and Build later instantiates the button, the bar and the
 * dialog under the top canvas and connects them to the board, so the templates must be registered
 * first. The makers share a few helpers that stack on each other, from a bare rectangle to an
 * image to a button with a caption. Click handlers look up the current instance or check a handle
 * when pressed, so a press after the target has gone does nothing.
 */
#include "game/hud/PlayTools.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Decoration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/RequestHintController.h"
#include "game/hud/UIBoosterPopup.h"
#include "game/hud/UIKit.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/PlayTemplates.h"

using namespace engine;

namespace {

// --- UI pieces ---------------------------------------------------------------------------------

const Color kPanel = Color::Hex(0x5b2a86);
// Also the fill of the hint count badge, so a change here shows on more than the buttons.
const Color kButton = Color::Hex(0xff7eb6);
const Color kButtonDark = Color::Hex(0x8a4fc0);
const Color kText = Color::White();

// All pieces share the middle pivot {0.5, 0.5}, so position places the piece's centre relative to
// the anchor. With anchor {0.5, 0}, size 110 and position {-290, 90}, a button is centred 290
// units left of the canvas's bottom middle and reaches from 35 to 145 units above the bottom edge.
GameObject* Box(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    ui::RectTransform::Of(go)->Place(anchor, {0.5f, 0.5f}, size, position);
    return go;
}

// Pass false for catchesTouches on pictures laid over a button: otherwise the picture, not the
// button's own plate, would be the target of the touch.
ui::Image* Panel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
                 Color color, bool catchesTouches = true) {
    auto* img = Box(parent, name, anchor, size, position)->AddComponent<ui::Image>();
    img->color = color;
    img->raycastTarget = catchesTouches;
    return img;
}

// Labels come out bold, centred and white; callers change the returned text when they need
// something else. They never catch touches, so a caption does not block the button beneath it.
ui::Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                Vector2 anchor, Vector2 size, Vector2 position) {
    auto* t = Box(parent, name, anchor, size, position)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->color = kText;
    t->bold = true;
    t->raycastTarget = false;
    return t;
}

// The plate made by Panel keeps catching touches and is the button's hit area. An empty text adds
// no label at all, which is how the hint, booster and buy buttons leave room for contents of their
// own.
ui::AnimatedButton* Button(Transform* parent, const std::string& name, const std::string& text,
                           Vector2 anchor, Vector2 size, Vector2 position, Color color,
                           std::function<void()> onClick) {
    ui::Image* img = Panel(parent, name, anchor, size, position, color);
    auto* button = img->gameObject()->AddComponent<ui::AnimatedButton>();
    button->onClick.AddListener(std::move(onClick));
    // The label is as large as the button and centred on it, so the text is centred on the plate
    // whatever the button's size.
    if (!text.empty()) Label(img->transform(), "Text", text, 30, {0.5f, 0.5f}, size, {0, 0});
    return button;
}

const Color kPlus = Color::Hex(0x4cc35a);

// A tool button drawn like the moves box: a cream plate in a candy frame, its picture in the
// middle and its name under it.
void CandyButton(ui::AnimatedButton* button, const std::string& iconArt, const char* caption) {
    // Needs a button made by Button above, since it restyles the Image which that helper put on
    // the same object.
    auto* plate = button->gameObject()->GetComponent<ui::Image>();
    UIKit::Slice(plate, "Art/PlayScene/UI/MovesBadge.svg", 0.25f, 22);
    plate->color = Color::White();
    Transform* t = button->transform();
    // Picture and caption share the plate's height without overlapping: 62 units centred at 8
    // reach from -23 to 39, and the caption's 22 units centred at -34 reach from -45 to -23.
    // Changing one size or offset means changing the other.
    ui::Image* icon = Panel(t, "Icon", {0.5f, 0.5f}, {62, 62}, {0, 8}, Color::White(), false);
    icon->sprite = PlayTemplates::SpriteFor(iconArt);
    icon->preserveAspect = true;
    ui::Text* name = Label(t, "Caption", caption, 17, {0.5f, 0.5f}, {96, 22}, {0, -34});
    name->color = Color::Hex(0x6e1747);
}

// The armed booster's glow breathes.
class Glow : public Behaviour {
protected:
    void Awake() override { Decoration::Mark(gameObject()); }
    void Update() override {
        // One full swing takes 0.9 seconds, 6.2831853 being two pi, and the scale stays between
        // 0.94 and 1.06. At 0.225 seconds, a quarter of the way, the sine is 1 and the scale 1.06.
        float s = 1 + 0.06f * std::sin(Time::time * 6.2831853f / 0.9f);
        transform()->localScale = {s, s, 1};
    }
};

// A popup's panel: it opens and closes by scaling, and the popup framework (when the app has
// plugged it in) gives it its dim background and its closing.
ui::Image* PopupPanel(Transform* parent, const std::string& name, Vector2 size) {
    ui::Image* panel = Panel(parent, name, {0.5f, 0.5f}, size, {0, 0}, kPanel);
    UIKit::AddPopupAnimator(panel->gameObject());
    engine::Popups::Current().Make(panel->gameObject());
    return panel;
}

// Gives null when the root is null, the path finds no child or the child has no Text, so callers
// can store the result in a handle and test that.
ui::Text* TextOf(GameObject* root, std::string_view path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

// --- the hint button and its dialog ------------------------------------------------------------

GameObject* MakeHintButton(Transform* parent) {
    // The board is looked up at each press instead of being captured, so the template can be
    // registered and built before a board exists.
    auto* button = Button(parent, "BtnSearch", "", {0.5f, 0}, {110, 110}, {-290, 90}, Color::White(), [] {
        if (Board* b = Board::Instance) b->OnClick_ShowHint();
    });
    CandyButton(button, "PlayScene/UI/IconHint", "Hint");
    Transform* t = button->transform();
    ui::Image* badge = Panel(t, "Badge", {0.5f, 0.5f}, {44, 44}, {40, 40}, kButton, false);
    UIKit::Slice(badge, "Art/PlayScene/UI/Button.svg", 0.3f, 14);
    // Build finds this label by the name "HintTime" directly under the button, so neither the name
    // nor the nesting can change alone. The "2" is a placeholder that Build replaces with the
    // board's hint count.
    Label(t, "HintTime", "2", 26, {0.5f, 0.5f}, {44, 44}, {40, 42});
    return button->gameObject();
}

// The root is both the full-screen dim and the owner of the controller, so switching this one
// object on or off shows or hides the whole dialog. It is returned active; Build hides it.
GameObject* MakeHintGroup(Transform* parent) {
    GameObject* root = GameObject::Create("HintGroup", parent);
    ui::RectTransform::Of(root)->Stretch();
    auto* dim = root->AddComponent<ui::Image>();
    dim->color = {0, 0, 0, 0.6f};  // swallows the touches meant for the board below
    auto* controller = root->AddComponent<RequestHintController>();
    Transform* panel =
        Panel(root->transform(), "Panel", {0.5f, 0.5f}, {600, 380}, {0, 0}, kPanel)->transform();
    auto* text =
        Label(panel, "Notif", RequestHintController::strNotif1, 32, {0.5f, 0.5f}, {540, 190}, {0, 70});
    // The controller's messages are longer than one line of the 540-unit label, so the text has to
    // wrap.
    text->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    // The handlers hold a handle, not the raw pointer, and check it at each press, so they never
    // call into a destroyed controller.
    Handle<RequestHintController> c = controller;
    auto* yes = Button(panel, "BtnYes", "Yes", {0.5f, 0.5f}, {200, 90}, {-130, -110}, kButton, [c] {
        if (auto* h = c.get()) h->OnClickBtn_ShowVidraVideoAds();
    });
    // The No button only closes the dialog.
    auto* no = Button(panel, "BtnNo", "No", {0.5f, 0.5f}, {200, 90}, {130, -110}, kButtonDark, [c] {
        if (auto* h = c.get()) h->OnClickBtn_Close();
    });
    // Close shares its place with the other two: it covers -120 to 120 across, while Yes ends at
    // -30 and No begins at 30. The controller therefore shows either the Yes and No pair or Close,
    // not all three together.
    auto* close = Button(panel, "BtnClose", "Close", {0.5f, 0.5f}, {240, 90}, {0, -110}, kButtonDark, [c] {
        if (auto* h = c.get()) h->OnClickBtn_Close();
    });
    controller->txtNotif = text;
    controller->btnYes = yes->gameObject();
    controller->btnNo = no->gameObject();
    controller->btnClose = close->gameObject();
    // Hidden here by hand so that the dialog starts in its question state without relying on the
    // controller's OnEnable, which can act on the button only once the handle above is set.
    close->gameObject()->SetActive(false);
    return root;
}

// The panel carries no button and no controller, so closing it is left to the popup framework or
// to the code that shows it.
GameObject* MakeNoMatchesPopup(Transform* parent) {
    ui::Image* panel = PopupPanel(parent, "NoMatchesdPopup", {560, 220});
    Label(panel->transform(), "Text", "No more moves!\nShuffling...", 40, {0.5f, 0.5f}, {520, 200}, {0, 0});
    return panel->gameObject();
}

// --- the booster bar ---------------------------------------------------------------------------

struct BarSlot {
    BOOSTER_TYPE kind;
    // The name of the button's object in the scene; the player does not see it.
    const char* name;
    // Used as the caption under the picture, not as an art path; the paths stand in kIcons in
    // MakeBoosterBar.
    const char* icon;
};
// The order here is the order on the bar from left to right. MakeBoosterBar reads kIcons with the
// same index, so reordering or adding a slot means changing both arrays and the loop's bound
// together.
constexpr BarSlot kSlots[5] = {
    {BOOSTER_TYPE::SINGLE_BREAKER, "Single Booster", "Hammer"},
    {BOOSTER_TYPE::ROW_BREAKER, "Row Booster", "Row"},
    {BOOSTER_TYPE::COLUMN_BREAKER, "Column Booster", "Column"},
    {BOOSTER_TYPE::RAINBOW_BREAKER, "Rainbow Booster", "Rainbow"},
    {BOOSTER_TYPE::OVEN_BREAKER, "Oven Booster", "Oven"},
};

// Goes through the current Booster instance, so a press without a bar is ignored. Kinds that have
// no slot on the bar, such as the ones used at the start of a level, fall to the default and do
// nothing.
void Press(BOOSTER_TYPE kind) {
    Booster* bar = Booster::instance;
    if (!bar) return;
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            bar->SingleBoosterClick();
            break;
        case BOOSTER_TYPE::ROW_BREAKER:
            bar->RowBoosterClick();
            break;
        case BOOSTER_TYPE::COLUMN_BREAKER:
            bar->ColumnBoosterClick();
            break;
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            bar->RainbowBoosterClick();
            break;
        case BOOSTER_TYPE::OVEN_BREAKER:
            bar->OvenBoosterClick();
            break;
        default:
            break;
    }
}

GameObject* MakeBoosterBar(Transform* parent) {
    // Runs parallel to kSlots: entry k is the picture for slot k, so the last one, IconSwap,
    // belongs to OVEN_BREAKER.
    static const char* const kIcons[5] = {"PlayScene/UI/IconHammer", "PlayScene/UI/IconRow",
                                          "PlayScene/UI/IconColumn", "Cookies/rainbow",
                                          "PlayScene/UI/IconSwap"};
    // The bar is centred 70 units right of the middle and covers -210 to 350, which leaves 25
    // units to the hint button, whose right edge is at -235.
    GameObject* root = Box(parent, "Booster", {0.5f, 0}, {560, 120}, {70, 90});
    auto* bar = root->AddComponent<Booster>();
    for (int k = 0; k < 5; ++k) {
        const BarSlot& s = kSlots[k];
        BOOSTER_TYPE kind = s.kind;
        // Buttons stand 110 units apart around the bar's middle: k = 0 gives -220, k = 2 gives 0
        // and k = 4 gives 220. At 100 units wide they leave gaps of 10 and reach 270 to either
        // side, inside the bar's 280. The handler copies kind, so it does not depend on the loop's
        // variables.
        auto* button = Button(root->transform(), s.name, "", {0.5f, 0.5f}, {100, 100},
                              {-220.f + 110.f * float(k), 0}, Color::White(), [kind] { Press(kind); });
        CandyButton(button, kIcons[k], s.icon);
        Transform* t = button->transform();
        // The armed booster's glow, round the button until it is used or put back.
        ui::Image* active = Panel(t, "Active", {0.5f, 0.5f}, {150, 150}, {0, 0}, Color::White(), false);
        active->sprite = PlayTemplates::SpriteFor(Configure::BoosterActive());
        active->preserveAspect = true;
        active->gameObject()->AddComponent<Glow>();
        // Starts hidden, since no booster is armed when the bar is built; Booster gets the object
        // through its active handle.
        active->gameObject()->SetActive(false);
        ui::Image* count = Panel(t, "Count", {0.5f, 0.5f}, {40, 40}, {38, 38}, kButtonDark, false);
        UIKit::Slice(count, "Art/PlayScene/UI/Button.svg", 0.3f, 14);
        ui::Text* amount = Label(t, "Amount", "0", 24, {0.5f, 0.5f}, {40, 30}, {38, 40});
        // Has the same size and place as the count plate, so it would cover the number; it starts
        // hidden and the amount shows first.
        ui::Image* plus = Panel(t, "Plus", {0.5f, 0.5f}, {40, 40}, {38, 38}, kPlus, false);
        UIKit::Slice(plus, "Art/PlayScene/UI/Button.svg", 0.3f, 14);
        Label(plus->transform(), "Text", "+", 30, {0.5f, 0.5f}, {40, 40}, {0, 2});
        plus->gameObject()->SetActive(false);

        // Fills one booster's four handles in the order button, glow, amount, plus. It captures
        // this turn's local variables by reference, so it must be called within the same turn of
        // the loop and not stored.
        auto wire = [&](Handle<GameObject>& b, Handle<GameObject>& a, Handle<ui::Text>& n,
                        Handle<GameObject>& m) {
            b = button->gameObject();
            a = active->gameObject();
            n = amount;
            m = plus->gameObject();
        };
        // Booster keeps separate fields for each kind instead of an array. A kind added to kSlots
        // without a case here would still be drawn and pressable, but the bar would hold no
        // handles to its glow, amount or plus.
        switch (kind) {
            case BOOSTER_TYPE::SINGLE_BREAKER:
                wire(bar->singleBooster, bar->singleActive, bar->singleAmount, bar->single_PlusBtn);
                break;
            case BOOSTER_TYPE::ROW_BREAKER:
                wire(bar->rowBooster, bar->rowActive, bar->rowAmount, bar->row_PlusBtn);
                break;
            case BOOSTER_TYPE::COLUMN_BREAKER:
                wire(bar->columnBooster, bar->columnActive, bar->columnAmount, bar->column_PlusBtn);
                break;
            case BOOSTER_TYPE::RAINBOW_BREAKER:
                wire(bar->rainbowBooster, bar->rainbowActive, bar->rainbowAmount, bar->rainbow_PlusBtn);
                break;
            case BOOSTER_TYPE::OVEN_BREAKER:
                wire(bar->ovenBooster, bar->ovenActive, bar->ovenAmount, bar->oven_PlusBtn);
                break;
            default:
                break;
        }
    }
    return root;
}

// --- the purchase popups -----------------------------------------------------------------------

const char* Title(BOOSTER_TYPE kind) {
    // There is no default case, so a compiler that checks switches over enums can point out a kind
    // added later without a title. The return after the switch covers numbers cast to the enum
    // that match no name.
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return "Hammer";
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return "Column Breaker";
        case BOOSTER_TYPE::ROW_BREAKER:
            return "Row Breaker";
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return "Rainbow Breaker";
        case BOOSTER_TYPE::OVEN_BREAKER:
            return "Oven";
        case BOOSTER_TYPE::BEGIN_FIVE_MOVES:
            return "+5 Moves";
        case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER:
            return "Rainbow at Start";
        case BOOSTER_TYPE::BEGIN_BOMB_BREAKER:
            return "Bomb at Start";
        case BOOSTER_TYPE::NONE:
            return "";
    }
    return "";
}

// What a booster does, in one line for its purchase popup.
const char* WhatItDoes(BOOSTER_TYPE kind) {
    // Kept to the same set of kinds as Title; a new booster needs an entry in both. Each line must
    // fit the popup's single row of 580 by 40 units.
    switch (kind) {
        case BOOSTER_TYPE::SINGLE_BREAKER:
            return "Breaks any one piece you tap.";
        case BOOSTER_TYPE::COLUMN_BREAKER:
            return "Clears the whole column of the piece you tap.";
        case BOOSTER_TYPE::ROW_BREAKER:
            return "Clears the whole row of the piece you tap.";
        case BOOSTER_TYPE::RAINBOW_BREAKER:
            return "Removes every piece of the colour you tap.";
        case BOOSTER_TYPE::OVEN_BREAKER:
            return "Swaps any two pieces you tap.";
        case BOOSTER_TYPE::BEGIN_FIVE_MOVES:
            return "Starts the level with 5 extra moves.";
        case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER:
            return "Starts the level with a rainbow piece on the board.";
        case BOOSTER_TYPE::BEGIN_BOMB_BREAKER:
            return "Starts the level with a bomb on the board.";
        case BOOSTER_TYPE::NONE:
            return "";
    }
    return "";
}

ui::Image* Coin(Transform* parent, Vector2 size, Vector2 position) {
    // Touches pass through the coin, which matters on the buy buttons, where it lies on top of the
    // area to press.
    ui::Image* coin = Panel(parent, "IconCoin", {0.5f, 0.5f}, size, position, Color::White(), false);
    coin->sprite = PlayTemplates::SpriteFor("Prefabs/PlayScene/UI/Coin");
    coin->preserveAspect = true;
    return coin;
}

// Builds the popup for one kind. The controller is given its booster and its labels here; the
// figures for coins and costs start as "0" and are left to the components to fill in.
GameObject* MakeBoosterPopup(Transform* parent, BOOSTER_TYPE kind) {
    std::string base = UIBoosterPopup::PopupName(kind);
    // PopupName has to end in "(Clone)", because the last seven characters are cut by count and
    // not compared: "Abc(Clone)" becomes "Abc".
    base = base.substr(0, base.size() - std::string("(Clone)").size());
    ui::Image* panel = PopupPanel(parent, base, {620, 520});
    Transform* t = panel->transform();
    auto* popup = panel->gameObject()->AddComponent<UIBoosterPopup>();
    popup->booster = kind;
    Handle<UIBoosterPopup> p = popup;
    Label(t, "Title", Title(kind), 44, {0.5f, 0.5f}, {560, 70}, {0, 205});
    ui::Text* what = Label(t, "WhatItDoes", WhatItDoes(kind), 26, {0.5f, 0.5f}, {580, 40}, {0, 150});
    what->bold = false;
    Coin(t, {40, 40}, {-50, 100});
    ui::Text* coins = Label(t, "Coins", "0", 30, {0.5f, 0.5f}, {160, 40}, {30, 100});
    popup->scriptNumberCoin = coins->gameObject()->AddComponent<NumberCoin>();
    // Packages are numbered from 1, the number that BuyButtonClick and Amount take. The first
    // stands at -145 and the second at 145; at 250 units wide they cover -270 to -20 and 20 to
    // 270, inside the 620-unit panel. The handler copies the number because the loop variable
    // moves on.
    for (int package = 1; package <= 2; ++package) {
        float x = package == 1 ? -145.f : 145.f;
        std::string n = std::to_string(package);
        auto* buy = Button(t, "BtnBuy" + n, "", {0.5f, 0.5f}, {250, 200}, {x, -20}, kButton, [p, package] {
            if (auto* h = p.get()) h->BuyButtonClick(package);
        });
        Label(buy->transform(), "Amount", "x" + std::to_string(UIBoosterPopup::Amount(package)), 44,
              {0.5f, 0.5f}, {240, 80}, {0, 40});
        Coin(buy->transform(), {40, 40}, {-45, -50});
        // The label is handed to the popup as cost1 or cost2 by package, so the popup can set each
        // price without searching for it.
        ui::Text* cost = Label(buy->transform(), "Cost", "0", 34, {0.5f, 0.5f}, {140, 60}, {25, -50});
        (package == 1 ? popup->cost1 : popup->cost2) = cost;
    }
    Button(t, "BtnClose", "Close", {0.5f, 0.5f}, {240, 80}, {0, -200}, kButtonDark, [p] {
        if (auto* h = p.get()) h->CloseButtonClick();
    });
    return panel->gameObject();
}

}  // namespace

namespace PlayTools {

// Only stores the makers; no object exists until a path is instantiated. The first three paths
// must match the strings in Build exactly.
void RegisterTemplates() {
    Templates::Register("Prefabs/PlayScene/UI/BtnSearch", MakeHintButton);
    Templates::Register("Prefabs/PlayScene/UI/HintGroup", MakeHintGroup);
    Templates::Register("Prefabs/PlayScene/UI/Booster", MakeBoosterBar);
    Templates::Register("Prefabs/PlayScene/UI/NoMatchesdPopup", MakeNoMatchesPopup);
    // Covers the eight purchasable kinds by number, so it relies on BOOSTER_TYPE giving them the
    // values 1 to 8. Each maker copies its own kind, so one function serves all eight popups.
    for (int k = 1; k <= 8; ++k) {
        BOOSTER_TYPE kind = static_cast<BOOSTER_TYPE>(k);
        Templates::Register(UIBoosterPopup::TemplatePath(kind),
                            [kind](Transform* parent) { return MakeBoosterPopup(parent, kind); });
    }
}

// The board must not be null, while a null canvas only means that the tools are created with a
// null parent. A tool whose template gives no object is skipped and the others are still built.
void Build(Board* board, GameObject* canvasTop) {
    Transform* top = canvasTop ? canvasTop->transform() : nullptr;
    if (GameObject* btn = Templates::Instantiate("Prefabs/PlayScene/UI/BtnSearch", top)) {
        btn->name = "BtnSearch";  // the tutorial points at "CanvasUITop/BtnSearch"
        board->txHintTime = TextOf(btn, "HintTime");
        // Replaces the template's placeholder, so the badge agrees with the board from the first
        // frame.
        if (auto* label = board->txHintTime.get()) label->text = std::to_string(board->m_iHintCount);
    }
    if (GameObject* bar = Templates::Instantiate("Prefabs/PlayScene/UI/Booster", top)) {
        bar->name = "Booster";
        if (auto* b = bar->GetComponent<Booster>()) {
            b->board = board;
            // Says what an armed booster waits for; the play layout places it by the bar.
            ui::Text* prompt =
                Label(top, "BoosterPrompt", "Tap a piece", 30, {0.5f, 0}, {560, 34}, {70, 156});
            // The prompt shares the bar's centre at 70. Its 34 units around 156 begin at 139,
            // level with the tops of the 100-unit buttons, which end at 140.
            prompt->color = Color::Hex(0xffe27a);
            prompt->outlineWidth = 3;
            prompt->outlineColor = Color::Hex(0x3a1f4a);
            prompt->gameObject()->SetActive(false);
            // The prompt is a child of the canvas and not of the bar, so moving or hiding the bar
            // does not carry it along; the booster code reaches it through this handle.
            b->txtPrompt = prompt;
        }
    }
    if (GameObject* group = Templates::Instantiate("Prefabs/PlayScene/UI/HintGroup", top)) {
        group->name = "HintGroup";
        // Set directly so that the controller does not have to search for the board by name in its
        // Start.
        if (auto* c = group->GetComponent<RequestHintController>()) c->board = board;
        board->objHintGroup = group;
        // Hidden only after the wiring is done. Each later activation runs the controller's
        // OnEnable, which puts the question back.
        group->SetActive(false);
    }
}

}  // namespace PlayTools
