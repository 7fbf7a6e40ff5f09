/*
 * Builds the hint button, the hint offer dialog, the no-moves popup and the pulsing highlight in
 * code instead of from stored prefabs. RegisterTemplates files a builder under each path; Build
 * later instantiates the button and the dialog by path, so registration has to come first, and
 * wires them to the board. The helpers stack: Box places an object, Panel and Label put a graphic
 * on one, and Button and PopupPanel start from Panel. Some child names are looked up again after
 * building, so renaming an object can break the wiring.
 */
#include "game/play/PlayTools.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/core/Templates.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/play/Board.h"
#include "game/play/PlayServices.h"
#include "game/play/PlayTemplates.h"
#include "game/play/RequestHintController.h"

using namespace engine;

namespace {

// --- board effects ---------------------------------------------------------------------------

// Breathes in scale for as long as it lives: highlights that stay until they are removed.
class Pulse : public Behaviour {
public:
    // Fraction of the normal size: 0.08 swings the scale between 0.92 and 1.08.
    float amount = 0.08f;
    // Length of one swing in the units of Time::time; Update divides by it, so it must not be
    // zero.
    float period = 0.8f;

protected:
    void Update() override {
        // The factor is a full turn in radians, so at time 0.2, a quarter of 0.8, the sine is 1
        // and s is 1.08. The phase comes from the shared clock, so pulses with the same period
        // swing in step whenever they were created.
        float s = 1 + amount * std::sin(Time::time * 6.2831853f / period);
        // Overwrites the object's own scale each frame; a different base size has to be set on a
        // parent.
        transform()->localScale = {s, s, 1};
    }
};

template <class Motion>
void RegisterBoardSprite(const std::string& path, int order = 0) {
    // The builder runs long after this call, so it keeps its own copies of the path and the order.
    Templates::Register(path, [path, order](Transform* parent) {
        // "Effects/Hint" names the object "Hint". Without a slash, npos + 1 wraps to 0 and the
        // whole path becomes the name.
        size_t slash = path.find_last_of('/');
        GameObject* go = GameObject::Create(path.substr(slash + 1), parent);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = PlayTemplates::SpriteFor(path);
        sr->SetSortingLayer("Effect");
        sr->sortingOrder = order;
        go->AddComponent<Motion>();
        return go;
    });
}

// --- UI pieces ---------------------------------------------------------------------------------

const Color kPanel = Color::Hex(0x5b2a86);
const Color kButton = Color::Hex(0xff7eb6);
const Color kButtonDark = Color::Hex(0x8a4fc0);
const Color kText = Color::White();

GameObject* Box(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    ui::RectTransform::Of(go)->Place(anchor, {0.5f, 0.5f}, size, position);
    return go;
}

ui::Image* Panel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
                 Color color, bool catchesTouches = true) {
    auto* img = Box(parent, name, anchor, size, position)->AddComponent<ui::Image>();
    img->color = color;
    img->raycastTarget = catchesTouches;
    return img;
}

ui::Text* Label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 anchor,
                Vector2 size, Vector2 position) {
    auto* t = Box(parent, name, anchor, size, position)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->color = kText;
    t->bold = true;
    // Lets touches through to the panel or button that the text lies on.
    t->raycastTarget = false;
    return t;
}

ui::AnimatedButton* Button(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
                           Vector2 size, Vector2 position, Color color, std::function<void()> onClick) {
    ui::Image* img = Panel(parent, name, anchor, size, position, color);
    auto* button = img->gameObject()->AddComponent<ui::AnimatedButton>();
    button->onClick.AddListener(std::move(onClick));
    // An empty text adds no label, which leaves the caller free to lay out its own children, as
    // the hint button does.
    if (!text.empty()) Label(img->transform(), "Text", text, 30, {0.5f, 0.5f}, size, {0, 0});
    return button;
}

// A popup's panel: it opens and closes by scaling, and the popup framework (when the app has
// plugged it in) gives it its dim background and its closing.
ui::Image* PopupPanel(Transform* parent, const std::string& name, Vector2 size) {
    ui::Image* panel = Panel(parent, name, {0.5f, 0.5f}, size, {0, 0}, kPanel);
    auto* anim = panel->gameObject()->AddComponent<ui::Animator>();
    // Sets the small scale first, so that opening grows from 0.6 even when an earlier Close has
    // left the panel at that or another size.
    anim->AddState("Open", {0.3f, [](GameObject& g) {
                                g.transform()->localScale = {0.6f, 0.6f, 1};
                                Tween::ScaleTo(&g, Vector3::one(), 0.3f, Ease::OutBack);
                            }});
    anim->AddState("Close", {0.3f, [](GameObject& g) { Tween::ScaleTo(&g, {0.6f, 0.6f, 1}, 0.3f, Ease::InBack); }});
    anim->defaultState = "Open";
    PlayServices::MakePopup(panel->gameObject());
    return panel;
}

// Gives null for a null root, a missing child or a child without a Text, so callers need one test.
ui::Text* TextOf(GameObject* root, std::string_view path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

// --- the hint button and its dialog ------------------------------------------------------------

GameObject* MakeHintButton(Transform* parent) {
    // Looks the board up at the moment of the click, so the button keeps no pointer to it and does
    // nothing when there is none.
    auto* button = Button(parent, "BtnSearch", "", {0.5f, 0}, {110, 110}, {-290, 90}, kButtonDark, [] {
        if (Board* b = Board::Instance) b->OnClick_ShowHint();
    });
    Transform* t = button->transform();
    Label(t, "Icon", "?", 56, {0.5f, 0.5f}, {110, 110}, {0, 6});
    Panel(t, "Badge", {0.5f, 0.5f}, {44, 44}, {38, -38}, kButton, false);
    // The "2" is just a first text: Build finds this label by its name and writes the board's hint
    // count into it.
    Label(t, "HintTime", "2", 26, {0.5f, 0.5f}, {44, 44}, {38, -38});
    return button->gameObject();
}

GameObject* MakeHintGroup(Transform* parent) {
    GameObject* root = GameObject::Create("HintGroup", parent);
    ui::RectTransform::Of(root)->Stretch();
    auto* dim = root->AddComponent<ui::Image>();
    dim->color = {0, 0, 0, 0.6f};  // swallows the touches meant for the board below
    auto* controller = root->AddComponent<RequestHintController>();
    Transform* panel = Panel(root->transform(), "Panel", {0.5f, 0.5f}, {600, 380}, {0, 0}, kPanel)->transform();
    auto* text = Label(panel, "Notif", RequestHintController::strNotif1, 32, {0.5f, 0.5f}, {540, 190}, {0, 70});
    text->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    // The click handlers hold a handle instead of the raw pointer, so they can test whether the
    // controller still exists.
    Handle<RequestHintController> c = controller;
    auto* yes = Button(panel, "BtnYes", "Yes", {0.5f, 0.5f}, {200, 90}, {-130, -110}, kButton, [c] {
        if (auto* h = c.get()) h->OnClickBtn_ShowVidraVideoAds();
    });
    // The No button only closes the dialog.
    auto* no = Button(panel, "BtnNo", "No", {0.5f, 0.5f}, {200, 90}, {130, -110}, kButtonDark, [c] {
        if (auto* h = c.get()) h->OnClickBtn_Close();
    });
    // Close spans x from -120 to 120 and overlaps Yes (-230 to -30) and No (30 to 230), so it must
    // not be shown together with them.
    auto* close = Button(panel, "BtnClose", "Close", {0.5f, 0.5f}, {240, 90}, {0, -110}, kButtonDark, [c] {
        if (auto* h = c.get()) h->OnClickBtn_Close();
    });
    // Filled in after AddComponent: an OnEnable that ran before this would find empty handles and
    // change nothing, so the builder sets the first text and hides Close itself.
    controller->txtNotif = text;
    controller->btnYes = yes->gameObject();
    controller->btnNo = no->gameObject();
    controller->btnClose = close->gameObject();
    close->gameObject()->SetActive(false);
    return root;
}

GameObject* MakeNoMatchesPopup(Transform* parent) {
    ui::Image* panel = PopupPanel(parent, "NoMatchesdPopup", {560, 220});
    Label(panel->transform(), "Text", "No more moves!\nShuffling...", 40, {0.5f, 0.5f}, {520, 200}, {0, 0});
    return panel->gameObject();
}

}  // namespace

namespace PlayTools {

void RegisterTemplates() {
    RegisterBoardSprite<Pulse>("Effects/Hint", 2);

    Templates::Register("Prefabs/PlayScene/UI/BtnSearch", MakeHintButton);
    Templates::Register("Prefabs/PlayScene/UI/HintGroup", MakeHintGroup);
    Templates::Register("Prefabs/PlayScene/UI/NoMatchesdPopup", MakeNoMatchesPopup);
}

// The board must not be null. A missing canvas gives a null parent, and a template that yields no
// object just leaves its part out.
void Build(Board* board, GameObject* canvasTop) {
    Transform* top = canvasTop ? canvasTop->transform() : nullptr;
    if (GameObject* btn = Templates::Instantiate("Prefabs/PlayScene/UI/BtnSearch", top)) {
        btn->name = "BtnSearch";  // the tutorial points at "CanvasUITop/BtnSearch"
        board->txHintTime = TextOf(btn, "HintTime");
        if (auto* label = board->txHintTime.get()) label->text = std::to_string(board->m_iHintCount);
    }
    if (GameObject* group = Templates::Instantiate("Prefabs/PlayScene/UI/HintGroup", top)) {
        group->name = "HintGroup";
        // With the board set here, the controller's Start has no need to search for it by name.
        if (auto* c = group->GetComponent<RequestHintController>()) c->board = board;
        board->objHintGroup = group;
        // Hidden only after the wiring; activating it later runs OnEnable, which puts the question
        // back.
        group->SetActive(false);
    }
}

}  // namespace PlayTools
