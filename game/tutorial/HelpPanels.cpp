/*
 * Holds the words and art of each tutorial card and builds, places and animates the cards.
 * Register hands Templates a builder per step; instantiating one runs BuildPanel, which makes a
 * card with its arrow and button and ties them to a HelpPopup on the root. PlaceCard and
 * PointArrowDown later find the children by the names "Card", "Arrow" and "Arrow2", so those names
 * must stay in step with BuildPanel. Presses go from HelpButton to HelpPopup, which keeps the
 * touch flag in Configure and passes Next and Skip on to NewHelpController.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Decoration.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/UIKit.h"
#include "game/play/Configure.h"
#include "game/tutorial/HelpPopup.h"
#include "game/tutorial/NewHelpController.h"

using namespace engine;

namespace {

enum class Action { Next, Skip, Done };  // Done: the last word of a lesson, which ends it

struct PanelContent {
    const char* text;
    Action action;
    const char* picture;  // art under content/, or ""
};

// Built on the first call and kept for good, so references and text pointers taken from it stay
// valid. The key is the step name, which also names the template and is what EndsLesson and TextOf
// look up.
const std::map<std::string, PanelContent>& Contents() {
    static const std::map<std::string, PanelContent> contents = {
        {"Level1Step1",
         {"Welcome to Sweetfall! Line up three sweets of one colour and they pop.", Action::Next,
          "Art/Cookies/red.svg"}},
        {"Level1Step2", {"Drag the lit sweet up: three in a row clear the line.", Action::Skip, ""}},
        {"Level1Step3",
         {"Well done! Meet the targets at the top before your moves run out.", Action::Done, ""}},
        {"Level2Step1",
         {"Four in a row make a striped sweet. Drag the lit sweet up.", Action::Skip,
          "Art/Cookies/blue_column_breaker.svg"}},
        {"Level2Step2", {"Now match the striped sweet: it clears its whole column.", Action::Skip, ""}},
        {"Level2Step3", {"Striped sweets clear a lot at once. Make more of them!", Action::Done, ""}},
        {"Level3Step1",
         {"Match in an L shape to make a bomb.", Action::Skip, "Art/Cookies/green_bomb_breaker.svg"}},
        {"Level3Step2", {"Match the bomb: it blows up the sweets around it.", Action::Skip, ""}},
        {"Level3Step3",
         {"A T shape makes an X-breaker, which clears both diagonals.", Action::Skip,
          "Art/Cookies/purple_x_breaker.svg"}},
        {"Level3Step4", {"Clear the three below it and the X-breaker drops into play.", Action::Skip, ""}},
        {"Level3Step5", {"Match the X-breaker when you are ready to fire it!", Action::Done, ""}},
        {"Level4Step1",
         {"Five in a line make a rainbow sweet. Slide the lit sweet across.", Action::Skip,
          "Art/Cookies/rainbow.svg"}},
        {"Level4Step2",
         {"Swap the rainbow with a sweet to clear every sweet of its colour.", Action::Skip, ""}},
        {"Level4Step3",
         {"A rainbow goes with any colour. Keep it for the colour you need!", Action::Done, ""}},
        {"Level5Step1",
         {"Swap two special sweets together for a giant blast.", Action::Skip,
          "Art/Items/column_row_breaker.svg"}},
        {"Level5Step2", {"Every pair of special sweets has its own blast. Try them all!", Action::Done, ""}},
        {"Level6Step1", {"Stuck? Tap the hint button and a good move lights up.", Action::Skip, ""}},
        {"Level7Step1",
         {"This is the hammer. Tap it: it smashes one piece and costs no move.", Action::Skip, ""}},
        {"Level7Step2", {"Now tap the lit piece to smash it.", Action::Skip, ""}},
        {"Level9Step1",
         {"Waffles hide under the sweets. Match on top of them to clear them.", Action::Done,
          "Art/Items/waffle_1.svg"}},
        {"Level10BeginStep1",
         {"Start boosters! Tick +5 moves before you play and start with extra moves.", Action::Done, ""}},
        {"Level12Step1", {"The row breaker clears a whole row. Tap it.", Action::Skip, ""}},
        {"Level12Step2",
         {"Tap any piece in the lit row: the caged sweets break free.", Action::Skip,
          "Art/Items/cage_1.svg"}},
        {"Level13Step1",
         {"Bring the ingredients down to the bottom of the board.", Action::Next,
          "Art/Items/collectible_1.svg"}},
        {"Level13Step2",
         {"Clear the sweets below them: they leave through the boxes at the bottom.", Action::Done, ""}},
        {"Level15Step1", {"The column breaker clears a whole column. Tap it.", Action::Skip, ""}},
        {"Level15Step2", {"Tap any piece in the lit column.", Action::Skip, ""}},
        {"Level16Step1",
         {"Marshmallows block the board. Match next to them to pop them.", Action::Done,
          "Art/Items/marshmallow.svg"}},
        {"Level18Step1", {"The rainbow booster clears every sweet of one colour. Tap it.", Action::Skip, ""}},
        {"Level18Step2", {"Now tap the lit sweet to choose its colour.", Action::Skip, ""}},
        {"Level20BeginStep1",
         {"New start booster: a rainbow sweet waits on the board when you begin.", Action::Done,
          "Art/Cookies/rainbow.svg"}},
        {"Level23BeginStep1",
         {"New start booster: begin the level with a bomb on the board.", Action::Done,
          "Art/Items/generic_bomb_breaker.svg"}},
        {"Level25Step1", {"The oven swaps any two pieces, far apart or not. Tap it.", Action::Skip, ""}},
        {"Level25Step2", {"Tap the two lit pieces to swap them.", Action::Skip, ""}},
        {"Level31Step1",
         {"Chocolate has layers. Match next to it to melt a layer at a time.", Action::Done,
          "Art/Items/chocolate_2.svg"}},
        {"Level61Step1",
         {"Rock candy cannot be moved. Match its colour next to it to crack it.", Action::Done,
          "Art/Items/rock_candy_3.svg"}},
        {"Level76Step1",
         {"Gingerbread men climb up every turn. Match them before they escape!", Action::Done,
          "Art/Items/gingerbread_1.svg"}},
    };
    return contents;
}

SpriteRef Art(const std::string& path, Vector2 size) {
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->size = size;
    return s;
}

HelpButton* PressArea(GameObject* go, std::function<void()> down, std::function<void()> up) {
    auto* b = go->AddComponent<HelpButton>();
    b->down = std::move(down);
    b->up = std::move(up);
    return b;
}

GameObject* BuildPanel(Transform* parent, const std::string& stepName) {
    // at() throws for an unknown step; Register passes in only keys of the same table.
    const PanelContent& panel = Contents().at(stepName);
    GameObject* root = GameObject::Create(stepName, parent);
    ui::RectTransform::Of(root)->Stretch();
    auto* popup = root->AddComponent<HelpPopup>();
    popup->stepName = stepName;
    // The callbacks capture a handle rather than the pointer, and each looks it up again, so a
    // press that outlives the popup finds null and does nothing.
    Handle<HelpPopup> h = popup;

    // The size and place given here are provisional: PlaceCard sets both again, with a height of
    // 150.
    ui::Image* card = UIKit::Panel(root->transform(), "Card", {0.5f, 0.f}, {660, 180}, {0, 0}, UIKit::kPanel);
    card->raycastTarget = true;
    PressArea(
        card->gameObject(),
        [h] {
            if (auto* p = h.get()) p->MaskDown();
        },
        [h] {
            if (auto* p = h.get()) p->MaskUp();
        });
    Transform* c = card->transform();

    // On the card of 660 units plain text is 600 wide, leaving 30 at each side. A picture covers
    // 20 to 120 from the left edge, so the text narrows to 480 and moves 60 right, covering 150 to
    // 630.
    float textX = 0, textW = 600;
    if (*panel.picture) {
        GameObject* pic = GameObject::Create("Picture", c);
        ui::RectTransform::Of(pic)->Place({0.f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {70, 0});
        auto* img = pic->AddComponent<ui::Image>();
        img->sprite = Art(panel.picture, {0.96f, 0.96f});
        img->preserveAspect = true;
        img->raycastTarget = false;
        textX = 60;
        textW = 480;
    }
    ui::Text* text =
        UIKit::Label(c, "Text", panel.text, 30, {0.5f, 0.5f}, {textW, 96}, {textX, 22}, UIKit::kText);
    text->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    text->resizeTextForBestFit = true;
    text->raycastTarget = false;

    // Next gives a green "Next" on BtnNext, Skip a grey "Skip" and Done a green "Got it". The last
    // two share BtnSkip and its callbacks, because finishing a lesson and skipping it both end in
    // OnSkip.
    const bool next = panel.action == Action::Next;
    const char* label = next ? "Next" : panel.action == Action::Skip ? "Skip" : "Got it";
    ui::Image* btn = UIKit::Panel(c, next ? "BtnNext" : "BtnSkip", {0.5f, 0.f}, {180, 52}, {225, 34},
                                  next || panel.action == Action::Done ? UIKit::kButtonGreen : UIKit::kGrey);
    btn->raycastTarget = true;
    UIKit::Slice(btn, "Art/PlayScene/UI/Button.svg", 0.3f, 20);
    UIKit::Label(btn->transform(), "Text", label, 28, {0.5f, 0.5f}, {200, 66}, {0, 0})->raycastTarget = false;
    if (next) {
        PressArea(
            btn->gameObject(),
            [h] {
                if (auto* p = h.get()) p->NextButtonDown();
            },
            [h] {
                if (auto* p = h.get()) p->NextButtonUp();
            });
    } else {
        PressArea(
            btn->gameObject(),
            [h] {
                if (auto* p = h.get()) p->SkipButtonDown();
            },
            [h] {
                if (auto* p = h.get()) p->SkipButtonUp();
            });
    }

    // The arrow points from the card towards the board; PlaceCard turns it.
    GameObject* arrow = GameObject::Create("Arrow", c);
    Decoration::Mark(arrow);  // it bobs for as long as the card is shown
    ui::RectTransform::Of(arrow)->Place({0.5f, 1.f}, {0.5f, 0.5f}, {64, 64}, {-240, 40});
    auto* a = arrow->AddComponent<ui::Image>();
    a->sprite = Art("Art/PlayScene/Help/Arrow.svg", {0.64f, 0.64f});
    a->raycastTarget = false;
    popup->arrow = arrow;
    // Start finds the second arrow as the sibling right after the first, so nothing may be created
    // between the two.
    if (stepName == "Level25Step2") {
        // Two pieces to tap: a second arrow beside the first.
        GameObject* second = GameObject::Create("Arrow2", c);
        Decoration::Mark(second);
        ui::RectTransform::Of(second)->Place({0.5f, 1.f}, {0.5f, 0.5f}, {64, 64}, {240, 40});
        auto* a2 = second->AddComponent<ui::Image>();
        a2->sprite = a->sprite;
        a2->raycastTarget = false;
    }
    return root;
}

// A piece can be a mask, a sprite or both. HelpTile passes no art and is just a hole; the outline
// at order 45 and the hand at 60 draw above the shadow, which NewHelpController puts at 40 in the
// same layer.
GameObject* BoardPiece(Transform* parent, const std::string& name, const std::string& art, Vector2 size,
                       int order, bool mask) {
    GameObject* go = GameObject::Create(name, parent);
    if (mask) {
        // A lit cell: a hole in the shadow.
        go->AddComponent<SpriteMask>()->size = {0.96f, 0.96f};
    }
    if (!art.empty()) {
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Art(art, size);
        sr->SetSortingLayer("Effect");
        sr->sortingOrder = order;
    }
    return go;
}

}  // namespace

namespace HelpPanels {

void Register() {
    // One known path stands for the whole set, since all templates are registered together.
    if (Templates::Has(Configure::Level1Step1())) return;
    for (const auto& entry : Contents()) {
        const std::string stepName = entry.first;
        Templates::Register(Configure::HelpPrefab(stepName),
                            [stepName](Transform* parent) { return BuildPanel(parent, stepName); });
    }
    Templates::Register("Prefabs/PlayScene/Help/HelpTile",
                        [](Transform* parent) { return BoardPiece(parent, "HelpTile", "", {}, 0, true); });
    Templates::Register("Prefabs/PlayScene/Help/HelpTileLine", [](Transform* parent) {
        return BoardPiece(parent, "HelpTileLine", "Art/PlayScene/Help/HelpTileLine.svg", {1.f, 1.f}, 45,
                          false);
    });
    Templates::Register("Prefabs/PlayScene/Help/HandScreen", [](Transform* parent) {
        GameObject* go =
            BoardPiece(parent, "HandScreen", "Art/PlayScene/Help/Hand.svg", {1.1f, 1.1f}, 60, false);
        return go;
    });
}

// Used for steps that point at a button. screenX is a screen pixel and is turned into the card's
// own units, so the card has to be in its final place first.
void PointArrowDown(GameObject* panel, float screenX) {
    Transform* card = panel ? panel->transform()->Find("Card") : nullptr;
    Transform* arrow = card ? card->Find("Arrow") : nullptr;
    if (!arrow) return;
    auto* cardRect = ui::RectTransform::Of(card->gameObject());
    const float x = cardRect->ScreenToLocalPoint({screenX, 0}).x;
    // The arrow's centre stops 40 short of the card's ends: 290 either side of the middle for a
    // card 660 wide, which keeps the 64 wide arrow within it.
    const float half = cardRect->size().x * 0.5f - 40;
    ui::RectTransform::Of(arrow->gameObject())
        ->Place({0.5f, 0.f}, {0.5f, 0.5f}, {64, 64}, {std::clamp(x, -half, half), -40});
    arrow->localRotation = 180;
    // On levels that bob, Update writes the arrow's position from the stored home each frame, so
    // without this the arrow would jump back to where it stood.
    if (auto* popup = panel->GetComponent<HelpPopup>()) popup->RestartArrow();
}

bool EndsLesson(const std::string& stepName) {
    auto it = Contents().find(stepName);
    return it != Contents().end() && it->second.action == Action::Done;
}

std::string TextOf(const std::string& stepName) {
    auto it = Contents().find(stepName);
    return it == Contents().end() ? std::string() : it->second.text;
}

void PlaceCard(GameObject* panel, Where where, float boardTop, float boardBottom,
               std::optional<float> arrowX) {
    Transform* card = panel ? panel->transform()->Find("Card") : nullptr;
    if (!card) return;
    auto* rt = ui::RectTransform::Of(card->gameObject());
    auto* group = ui::RectTransform::Of(panel);
    constexpr float kHeight = 150;
    const Vector2 size{660, kHeight};
    // Screen y grows upwards, so a real board has its top above its bottom; the default of 0 and 0
    // fails the test and takes the fixed places further down.
    if (boardTop > boardBottom && where != Where::Middle) {
        // In the panel's own units, from its centre.
        const float top = group->ScreenToLocalPoint({0, boardTop}).y;
        const float bottom = group->ScreenToLocalPoint({0, boardBottom}).y;
        const float half = group->size().y * 0.5f;
        // The 6 is the gap kept to the board. In a panel 800 high, with the board from 220 down to
        // -260, above is 400 - 220 - 6 = 174 and below is -260 + 400 - 6 = 134, so a card of 150
        // fits above only.
        const float above = half - top - 6, below = bottom + half - 6;
        const float preferred = where == Where::Top ? above : below,
                    other = where == Where::Top ? below : above;
        // The side changes only when the wanted one is too small and the other is large enough;
        // when neither fits, the wanted side stays. In the example Bottom becomes Top.
        if (preferred < kHeight && other >= kHeight) where = where == Where::Top ? Where::Bottom : Where::Top;
        // The larger gap reaches kHeight exactly when the side now held in where has room: a
        // wanted side that fits is kept, and one that does not has been swapped for one that does.
        const float gap = std::max(preferred, other);
        if (gap >= kHeight) {
            // Beside the board, clear of every cell.
            card->localScale = Vector3::one();
            // The pivot is the card's edge nearest the board, so 6 units separate that edge from
            // the cells whatever the card's height.
            if (where == Where::Top)
                rt->Place({0.5f, 0.5f}, {0.5f, 0.f}, size, {0, top + 6});
            else
                rt->Place({0.5f, 0.5f}, {0.5f, 1.f}, size, {0, bottom - 6});
        } else {
            // No room above or below (a wide window): at the screen's edge on the side the cells
            // leave free, over the board's outer rows, a little smaller but still readable.
            const float scale = std::clamp(group->size().y * 0.24f / kHeight, 0.7f, 1.f);
            // The height aimed at is 24% of the panel's: 500 gives 120 / 150 = 0.8, 400 would give
            // 0.64 and is held at 0.7, and from 625 up the card keeps its full size.
            card->localScale = {scale, scale, 1};
            if (where == Where::Top)
                rt->Place({0.5f, 1.f}, {0.5f, 1.f}, size, {0, -4});
            else
                rt->Place({0.5f, 0.f}, {0.5f, 0.f}, size, {0, 4});
        }
    } else if (where == Where::Top) {
        rt->Place({0.5f, 1.f}, {0.5f, 1.f}, size, {0, -190});
    } else if (where == Where::Bottom) {
        rt->Place({0.5f, 0.f}, {0.5f, 0.f}, size, {0, 150});
    } else {
        rt->Place({0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0});
    }
    Transform* arrow = card->Find("Arrow");
    Transform* second = card->Find("Arrow2");
    for (Transform* a : {arrow, second}) {
        if (!a) continue;
        auto* art = ui::RectTransform::Of(a->gameObject());
        float x = a == arrow ? -240.f : 240.f;
        // One arrow follows the lesson's cells; a pair keeps its fixed spread of 240 to each side.
        // The conversion uses the card's own rectangle, so it must come after the card is placed.
        if (arrowX && !second) {
            const float half = size.x * 0.5f - 40;
            x = std::clamp(rt->ScreenToLocalPoint({*arrowX, 0}).x, -half, half);
        }
        // The unturned art points up, which suits a card below the cells; Middle is treated like
        // Bottom. where may have been flipped above, and the arrow has to follow the flipped side.
        if (where == Where::Top) {
            art->Place({0.5f, 0.f}, {0.5f, 0.5f}, {64, 64}, {x, -40});
            a->localRotation = 180;  // pointing down at the board
        } else {
            art->Place({0.5f, 1.f}, {0.5f, 0.5f}, {64, 64}, {x, 40});
            a->localRotation = 0;
        }
    }
}

}  // namespace HelpPanels

// --- the panel ------------------------------------------------------------------------------

void HelpPopup::Start() {
    // Levels whose arrow moves. Lessons on 6, 9, 13, 16, 31, 61 and 76 are not listed and keep a
    // still arrow. level and panelStep must be set before this runs; a popup left at level 0 does
    // not bob.
    static const int kBobbing[] = {1, 2, 3, 4, 5, 7, 10, 12, 15, 18, 20, 23, 25};
    for (int l : kBobbing) m_bob = m_bob || l == level;
    if (auto* a = arrow.get()) {
        m_arrowHome = a->transform()->localPosition;
        if (level == 25 && panelStep == 2) {
            Transform* parent = a->transform()->parent();
            int next = a->transform()->GetSiblingIndex() + 1;
            if (parent && next < parent->childCount()) {
                m_second = parent->GetChild(next)->gameObject();
                m_secondHome = parent->GetChild(next)->localPosition;
            }
        }
    }
}

void HelpPopup::RestartArrow() {
    if (auto* a = arrow.get()) m_arrowHome = a->transform()->localPosition;
    m_t = 0;
}

void HelpPopup::Update() {
    if (!m_bob) return;
    // Down by one unit over 1.5 s, then from the top again.
    m_t = std::fmod(m_t + Time::deltaTime, 1.5f);
    // One world unit as a distance in WorldToUi's terms, divided by the panel's PixelScale to suit
    // localPosition. If the distance is 90 and the scale 1.5, the full travel is 60, and at 0.75 s
    // of the 1.5 s cycle the arrow is 30 from home.
    const float unit = UIKit::WorldToUi({0, 0, 0}).y - UIKit::WorldToUi({0, -1, 0}).y;
    auto* canvasScale = ui::RectTransform::Of(gameObject());
    const float perPixel = canvasScale ? canvasScale->PixelScale().y : 1.f;
    const float down = (perPixel > 1e-6f ? unit / perPixel : unit) * (m_t / 1.5f);
    // Towards what it points at: down from a card over the board, up from a card under it
    // (an arrow turned up and moving down would run into its own card's text).
    auto toward = [down](Transform* t) { return std::fabs(t->localRotation) > 90.f ? down : -down; };
    // Computed from home each frame rather than added to the last position, so errors do not pile
    // up and the jump back to the start is exact.
    if (auto* a = arrow.get())
        a->transform()->localPosition = m_arrowHome - Vector3{0, toward(a->transform()), 0};
    if (auto* s = m_second.get())
        s->transform()->localPosition = m_secondHome - Vector3{0, toward(s->transform()), 0};
}

// Sets the flag that keeps this touch from the board; each Down needs its Up, or the flag stays
// set. The flag is shared by the card and both kinds of button.
void HelpPopup::NextButtonDown() {
    Configure::instance->touchIsSwallowed = true;
}
void HelpPopup::SkipButtonDown() {
    Configure::instance->touchIsSwallowed = true;
}
void HelpPopup::MaskDown() {
    Configure::instance->touchIsSwallowed = true;
}
void HelpPopup::MaskUp() {
    Configure::instance->touchIsSwallowed = false;
}

// The flag is released before OnNext, which may hide this panel. Without a controller the panel
// just closes itself.
void HelpPopup::NextButtonUp() {
    Configure::instance->touchIsSwallowed = false;
    if (auto* c = NewHelpController::instance)
        c->OnNext();
    else
        gameObject()->SetActive(false);
}

// Also the way out for "Got it". Without a controller the touch is released and the card stays.
void HelpPopup::SkipButtonUp() {
    Configure::instance->touchIsSwallowed = false;
    if (auto* c = NewHelpController::instance) c->OnSkip();
}

void HelpButton::OnPointerDown(ui::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == ui::InputButton::Left && IsInteractable() && down) down();
}

void HelpButton::OnPointerUp(ui::PointerEventData& e) {
    // Read before the base class handles the release, since handling it can end the pressed state.
    // A release without a press here fires nothing.
    const bool pressed = IsPressed();
    Selectable::OnPointerUp(e);
    if (pressed && up) up();
}
