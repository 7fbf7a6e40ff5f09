// Every template the play scene makes objects from, registered under its resource path.

#include "game/play/PlayTemplates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "engine/core/Decoration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Templates.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/EffectPool.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/LevelLoader.h"
#include "game/play/Node.h"

using namespace engine;

namespace {

// Drawing layers of the play scene, back to front.
const std::vector<std::string> kLayers{"Default", "Background", "Tile",   "Border",         "Waffle",
                                       "Item",    "Cage",       "Effect", "ItemsFlyTarget", "ItemsFlyTargetI",
                                       "UI"};

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

GameObject* MakeSprite(Transform* parent, const std::string& path, const std::string& layer, int order = 0) {
    GameObject* go = GameObject::Create(BaseName(path), parent);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = PlayTemplates::SpriteFor(path);
    sr->SetSortingLayer(layer);
    sr->sortingOrder = order;
    return go;
}

// MakeSprite for a template made over and over (pieces, effects): its name, layer and picture
// are looked up on the first copy and kept.
class SpriteMaker {
public:
    SpriteMaker(std::string path, std::string layer) : m_path(std::move(path)), m_layer(std::move(layer)) {}
    GameObject* operator()(Transform* parent) {
        if (!m_sprite) {
            m_name = BaseName(m_path);
            m_sprite = PlayTemplates::SpriteFor(m_path);
        }
        if (m_layersVersion != SortingLayers::Version()) {
            m_layerIndex = SortingLayers::IndexOf(m_layer);
            m_layersVersion = SortingLayers::Version();
        }
        GameObject* go = GameObject::Create(m_name, parent);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = m_sprite;
        sr->sortingLayer = m_layerIndex;
        sr->sortingOrder = 0;
        return go;
    }

private:
    std::string m_path, m_layer, m_name;
    SpriteRef m_sprite;
    int m_layerIndex = 0;
    uint32_t m_layersVersion = ~0u;
};

void RegisterSprite(const std::string& path, const std::string& layer) {
    Templates::Register(path, [path, layer](Transform* parent) { return MakeSprite(parent, path, layer); });
}

void RegisterItem(const std::string& path) {
    Templates::Register(path, [make = std::make_shared<SpriteMaker>(path, "Item")](Transform* parent) {
        GameObject* go = (*make)(parent);
        go->AddComponent<BoxCollider2D>()->size = {Board::NodeSize(), Board::NodeSize()};
        go->AddComponent<Item>();
        return go;
    });
}

// --- effects of the hints, boosters and the bonus phase
// ---------------------------------------------------------------------------

// Breathes in scale for as long as it lives: highlights that stay until they are removed.
class Pulse : public Behaviour {
public:
    float amount = 0.08f;
    float period = 0.8f;

protected:
    void Awake() override { Decoration::Mark(gameObject()); }
    void Update() override {
        float s = 1 + amount * std::sin(Time::time * 6.2831853f / period);
        transform()->localScale = {s, s, 1};
    }
};

// Stays as placed.
class Still : public Behaviour {};

// Turns at a steady speed (the rainbow booster's swirl).
class Spin : public Behaviour {
public:
    float degreesPerSecond = 360;

protected:
    void Update() override { transform()->localRotation += degreesPerSecond * Time::deltaTime; }
};

// Swings down once like a hammer blow.
class Swing : public Behaviour {
protected:
    void OnEnable() override {
        transform()->localRotation = 40;
        Tween::RotateTo(gameObject(), -20, 0.45f, Ease::InBack);
    }
};

// Stretches along its length once (the line boosters' sweep).
class Stretch : public Behaviour {
protected:
    void OnEnable() override {
        transform()->localScale = {1, 0.2f, 1};
        Tween::ScaleTo(gameObject(), {1, 9, 1}, 0.35f, Ease::OutQuad);
    }
};

// A board effect under `path` drawn with the picture of the template `art` (the effects of the
// hints and boosters reuse the play scene's effect art).
template <class Motion>
void RegisterBoardSprite(const std::string& path, const std::string& art, int order = 0) {
    Templates::Register(path, [path, art, order](Transform* parent) {
        size_t slash = path.find_last_of('/');
        GameObject* go = GameObject::Create(path.substr(slash + 1), parent);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = PlayTemplates::SpriteFor(art);
        sr->SetSortingLayer("Effect");
        sr->sortingOrder = order;
        go->AddComponent<Motion>();
        return go;
    });
}

// A picture in the world drawn at `size` (the bonus stars and their trail).
void RegisterWorldSprite(const std::string& path, const std::string& layer, float size) {
    Templates::Register(path, [path, layer, size](Transform* parent) {
        size_t slash = path.find_last_of('/');
        GameObject* go = GameObject::Create(path.substr(slash + 1), parent);
        go->transform()->localScale = {size, size, 1};
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = PlayTemplates::SpriteFor(path);
        sr->SetSortingLayer(layer);
        sr->sortingOrder = 10;
        return go;
    });
}

// --- Art: picture sizes and the look of the effects (tools/art/make_art.py draws them) -----

// The size of a template's picture in board units, by its path without "Prefabs/". Each
// picture's viewBox has the same shape.
Vector2 PictureSize(const std::string& rel) {
    auto starts = [&rel](const char* prefix) { return rel.rfind(prefix, 0) == 0; };
    if (starts("PlayScene/TileLayer/Top/") || starts("PlayScene/TileLayer/Bottom/")) return {1.28f, 0.2f};
    if (starts("PlayScene/TileLayer/Left/") || starts("PlayScene/TileLayer/Right/")) return {0.2f, 1.28f};
    if (rel == "Items/collectible_box") return {0.72f, 0.36f};
    // Tiles overlap their neighbours a little, so no seam shows between them.
    if (rel == "PlayScene/TileLayer/LightTile" || rel == "PlayScene/TileLayer/DarkTile")
        return {0.98f, 0.98f};
    if (starts("Effects/Cookie Explosion")) return {1.2f, 1.2f};
    if (starts("Effects/Explosion")) return {3.f, 3.f};  // the bomb's 3 x 3 cells
    if (starts("Effects/Striped")) return {1.6f, 1.6f};
    if (rel == "Effects/Moves Ring") return {1.8f, 1.8f};
    if (rel == "Effects/Booster Active") return {1.3f, 1.3f};
    if (rel == "Effects/Selection" || rel == "Effects/Cursor") return {1.04f, 1.04f};  // round one cell
    if (starts("Effects/")) return {1.4f, 1.4f};
    // Beams reach past the edges of the largest board.
    if (starts("StripeAnim/BigStripeAnim")) return {2.88f, 19.2f};
    if (starts("StripeAnim/StripeAnim")) return {0.72f, 19.2f};
    if (starts("StripeAnim/XStripeAnim")) return {0.72f, 27.2f};
    if (rel == "StripeAnim/RowStripeAnim") return {19.2f, 0.72f};
    return {Board::NodeSize(), Board::NodeSize()};
}

// A piece of an effect that only exists inside effects: Art/Effects/Parts/<name>.svg.
SpriteRef PartSprite(const std::string& name, Vector2 size) {
    static std::map<std::string, SpriteRef> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "Art/Effects/Parts/" + name + ".svg";
    sprite->size = size;
    return cache.emplace(name, sprite).first->second;
}

void AddPart(GameObject* effect, const SpriteRef& sprite, int order) {
    GameObject* part = GameObject::Create("Part", effect->transform());
    auto* sr = part->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    auto* own = effect->GetComponent<SpriteRenderer>();
    sr->sortingLayer = own ? own->sortingLayer : SortingLayers::IndexOf("Effect");
    sr->sortingOrder = (own ? own->sortingOrder : 0) + order;
}

void SetAlpha(SpriteRenderer* sr, float a) {
    if (sr) sr->color.a = std::clamp(a, 0.f, 1.f);
}

// Fades out from `from` (normalised time) to the end.
float FadeOut(float t, float from) {
    return t <= from ? 1.f : 1.f - (t - from) / (1.f - from);
}

// An effect is posed from one value running from 0 to 1 over its length: one tween per effect,
// however many parts it has, and a pooled effect restarts cleanly each time it is shown.
class EffectMotion : public Behaviour {
public:
    float duration = 0.5f;
    // Shown only over the board's cells (beams and blasts that reach past its edge), while the
    // cells' masks are on.
    bool clipToBoard = false;

protected:
    void OnEnable() override {
        m_motion.Kill();
        // The pictures, found once per showing rather than every frame: the effect's own, then
        // one per child. Nobody sees an effect move in a headless run: it has no motion to
        // step then, and its showing ends by the pool's own timer, not by this tween.
        m_renderers.clear();
        if (!Screen::drawn && !clipToBoard) return;
        m_renderers.emplace_back(gameObject()->GetComponent<SpriteRenderer>());
        for (Transform* c : transform()->children())
            m_renderers.emplace_back(c->gameObject()->GetComponent<SpriteRenderer>());
        if (clipToBoard) {
            bool masked = false;
            for (SpriteMask* m : SpriteMask::All()) masked = masked || (m->isActiveAndEnabled());
            for (auto& r : m_renderers)
                if (SpriteRenderer* sr = r.get())
                    sr->maskInteraction =
                        masked ? SpriteMaskInteraction::VisibleInsideMask : SpriteMaskInteraction::None;
        }
        if (!Screen::drawn) return;
        float length = duration;
        // A pooled effect shown for less time than its animation plays it faster.
        if (auto* p = gameObject()->GetComponent<PooledEffect>())
            length = std::min(duration, p->lifetime * 0.9f);
        Pose(0);
        Handle<EffectMotion> self(this);
        m_motion = Tween::Value(gameObject(), 0.f, 1.f, std::max(length, 0.01f), [self](float t) {
            if (!Screen::drawn) return;
            if (auto* m = self.get()) m->Pose(t);
        });
    }
    virtual void Pose(float t) = 0;
    // 0: the effect's own picture; k + 1: child k's.
    SpriteRenderer* Renderer(size_t k) const {
        return k < m_renderers.size() ? m_renderers[k].get() : nullptr;
    }

private:
    TweenHandle m_motion;
    std::vector<Handle<SpriteRenderer>> m_renderers;
};

// One flying part of a burst: out from the centre along `angle` (degrees), turning as it goes.
struct Fly {
    float angle, distance, spin, scaleFrom, scaleTo;
};

// A flash that grows and fades, with parts (crumbs, sparks, stars, coins) flying out of it.
// The flash is the template's own picture; the parts are its children, in the order of `parts`.
class BurstEffect : public EffectMotion {
public:
    float growFrom = 0.6f, growTo = 1.4f;
    float spin = 0;         // degrees the flash turns over the effect
    float fadeFrom = 0.3f;  // when the flash starts to fade (normalised time)
    float spiral = 0;       // degrees the parts' paths bend while they fly
    bool flip = false;      // parts spin about their upright axis, like tossed coins
    std::vector<Fly> parts;

protected:
    void Pose(float t) override {
        float grow = Easing::Evaluate(Ease::OutQuad, t);
        float s = growFrom + (growTo - growFrom) * grow;
        float turn = spin * Easing::Evaluate(Ease::OutCubic, t);
        transform()->localScale = {s, s, 1};
        transform()->localRotation = turn;
        SetAlpha(Renderer(0), FadeOut(t, fadeFrom));
        // Parts move in the effect's frame: undo the flash's scale and turn.
        const auto& children = transform()->children();
        float out = Easing::Evaluate(Ease::OutCubic, t);
        for (size_t k = 0; k < parts.size() && k < children.size(); ++k) {
            const Fly& f = parts[k];
            float a = (f.angle + spiral * t - turn) * std::numbers::pi_v<float> / 180.f;
            float d = f.distance * out / s;
            Transform* c = children[k];
            c->localPosition = {std::cos(a) * d, std::sin(a) * d, 0};
            c->localRotation = f.spin * t - turn;
            float ps = (f.scaleFrom + (f.scaleTo - f.scaleFrom) * t) / s;
            c->localScale = {flip ? ps * std::cos(t * 12.f + float(k)) : ps, ps, 1};
            SetAlpha(Renderer(k + 1), FadeOut(t, 0.55f));
        }
    }
};

// A beam sweeping its line both ways from the breaker: the template's own picture is the beam
// (along the longer side of its picture, turned by whoever places it), growing from the middle
// with a bright head at each end.
class BeamEffect : public EffectMotion {
protected:
    void Pose(float t) override {
        float reach = std::max(0.02f, Easing::Evaluate(Ease::OutCubic, std::min(1.f, t / 0.5f)));
        SpriteRenderer* sr = Renderer(0);
        Vector2 size = sr && sr->sprite ? sr->sprite->size : Vector2{0.72f, 19.2f};
        bool across = size.x > size.y;  // a beam drawn lying down
        float half = std::max(size.x, size.y) * 0.5f;
        transform()->localScale = across ? Vector3{reach, 1, 1} : Vector3{1, reach, 1};
        SetAlpha(sr, FadeOut(t, 0.45f));
        const auto& children = transform()->children();
        for (size_t k = 0; k < children.size() && k < 2; ++k) {
            Transform* head = children[k];
            float along = (k == 0 ? 1.f : -1.f) * (half - 0.4f / reach);
            head->localPosition = across ? Vector3{along, 0, 0} : Vector3{0, along, 0};
            head->localRotation = (k == 0 ? 0.f : 180.f) + (across ? -90.f : 0.f);
            // Undo the beam's stretch (scales combine axis by axis, whatever the head's turn).
            head->localScale = across ? Vector3{1 / reach, 1, 1} : Vector3{1, 1 / reach, 1};
            SetAlpha(Renderer(k + 1), FadeOut(t, 0.5f) * 1.5f);
        }
    }
};

const char* const kColourNames[] = {"blue", "green", "orange", "purple", "red", "yellow"};

// The colour an effect of "<name> (<Colour>)" belongs to (1..6), or 0.
int EffectColour(const std::string& path) {
    const char* titles[] = {"(Blue)", "(Green)", "(Orange)", "(Purple)", "(Red)", "(Yellow)"};
    for (int c = 0; c < 6; ++c)
        if (path.size() >= std::strlen(titles[c]) && path.ends_with(titles[c])) return c + 1;
    return 0;
}

// `count` parts evenly round the centre, every other one a little nearer.
std::vector<Fly> Ring(int count, float distance, float spin, float scaleFrom, float scaleTo,
                      float offset = 15) {
    std::vector<Fly> out;
    for (int k = 0; k < count; ++k)
        out.push_back({offset + 360.f * float(k) / float(count), distance * (k % 2 ? 0.78f : 1.f),
                       k % 2 ? -spin : spin, scaleFrom, scaleTo});
    return out;
}

// Gives the effect object of `path` its motion and its parts.
void BuildEffect(GameObject* go, const std::string& path) {
    auto* b = go->AddComponent<BurstEffect>();
    // The blasts of bombs and combinations are large: they keep to the board.
    b->clipToBoard = path.starts_with("Effects/Explosion") || path == Configure::RainbowExplosion();
    int colour = EffectColour(path);
    std::string crumb = colour ? std::string("crumb_") + kColourNames[colour - 1] : "crumb_blue";
    auto parts = [&](const std::vector<Fly>& flies, const std::vector<SpriteRef>& sprites) {
        b->parts = flies;
        // Nobody sees the parts fly in a headless run: it makes none, so showing an effect
        // there switches one object rather than a small tree.
        if (!Screen::drawn) return;
        for (size_t k = 0; k < flies.size(); ++k) AddPart(go, sprites[k % sprites.size()], 1);
    };
    const SpriteRef crumbs = PartSprite(crumb, {0.3f, 0.3f}), spark = PartSprite("spark", {0.4f, 0.4f});
    if (path.starts_with("Effects/Cookie Explosion")) {
        b->duration = 0.45f, b->growFrom = 0.4f, b->growTo = 1.15f, b->fadeFrom = 0.15f;
        parts(Ring(6, 0.75f, 260, 1.f, 0.45f), {crumbs});
    } else if (path.starts_with("Effects/Explosion")) {  // the bomb's blast ring
        b->duration = 0.55f, b->growFrom = 0.2f, b->growTo = 1.f, b->fadeFrom = 0.35f;
        parts(Ring(8, 1.35f, 300, 1.2f, 0.5f, 0), {crumbs, spark});
    } else if (path.starts_with("Effects/Striped")) {
        b->duration = 0.4f, b->growFrom = 0.3f, b->growTo = 1.2f, b->spin = 45, b->fadeFrom = 0.3f;
    } else if (path == Configure::RingExplosion()) {
        b->duration = 0.6f, b->growFrom = 0.3f, b->growTo = 1.1f;
        parts(Ring(6, 0.8f, 180, 1.f, 0.5f), {PartSprite("star", {0.36f, 0.36f})});
    } else if (path == Configure::MarshmallowExplosion()) {
        b->duration = 0.5f, b->growFrom = 0.4f, b->growTo = 1.1f;
        parts(Ring(5, 0.6f, 40, 0.6f, 1.3f), {PartSprite("puff", {0.5f, 0.5f})});
    } else if (path == Configure::ChocolateExplosion()) {
        b->duration = 0.5f, b->growFrom = 0.4f, b->growTo = 1.1f;
        parts(Ring(6, 0.7f, 320, 1.f, 0.5f), {PartSprite("chunk", {0.3f, 0.3f})});
    } else if (path == Configure::RainbowExplosion()) {  // a swirl of the six colours
        b->duration = 0.6f, b->growFrom = 0.4f, b->growTo = 1.2f, b->spin = 300, b->fadeFrom = 0.5f,
        b->spiral = 120;
        std::vector<SpriteRef> all;
        for (const char* name : kColourNames)
            all.push_back(PartSprite(std::string("crumb_") + name, {0.3f, 0.3f}));
        parts(Ring(6, 0.9f, 200, 1.f, 0.4f, 0), all);
    } else if (path == Configure::StarExplode()) {
        b->duration = 0.55f, b->growFrom = 0.3f, b->growTo = 1.1f, b->spin = 30;
        parts(Ring(6, 1.f, 180, 1.f, 0.5f), {PartSprite("star", {0.36f, 0.36f})});
    } else if (path == Configure::CoinExplode()) {
        b->duration = 0.6f, b->growFrom = 0.3f, b->growTo = 1.1f, b->flip = true;
        parts(Ring(6, 1.f, 0, 1.f, 0.7f), {PartSprite("coin", {0.36f, 0.36f})});
    }
}

void RegisterEffect(const std::string& path, const std::string& layer = "Effect") {
    Templates::Register(path, [path, make = std::make_shared<SpriteMaker>(path, layer)](Transform* parent) {
        GameObject* go = (*make)(parent);
        BuildEffect(go, path);
        return go;
    });
}

// The line animations of the breakers: a beam and its two heads, in the colour of the beam.
void RegisterBeam(const std::string& path, const std::string& head) {
    Templates::Register(path, [path, head](Transform* parent) {
        GameObject* go = MakeSprite(parent, path, "Effect");
        auto* beam = go->AddComponent<BeamEffect>();
        beam->duration = 0.8f;
        beam->clipToBoard = true;
        bool wide = path.find("BigStripeAnim") != std::string::npos;
        if (!Screen::drawn) return go;  // its heads are only ever seen
        SpriteRef sprite = PartSprite(head, wide ? Vector2{1.44f, 2.88f} : Vector2{0.72f, 1.44f});
        AddPart(go, sprite, 1);
        AddPart(go, sprite, 1);
        return go;
    });
}

// The way out of the board under a collectible column: below the bottom edge of its tile.
void RegisterCollectibleBox() {
    const std::string path = Configure::CollectibleBox();
    Templates::Register(path, [path](Transform* parent) {
        GameObject* go = MakeSprite(parent, path, "Waffle");
        go->transform()->localPosition = {0, -0.62f, 0};
        return go;
    });
}

// --- end of art ----------------------------------------------------------------------------

}  // namespace

namespace PlayTemplates {

SpriteRef SpriteFor(const std::string& templatePath) {
    static std::map<std::string, SpriteRef> cache;
    auto it = cache.find(templatePath);
    if (it != cache.end()) return it->second;
    std::string rel = templatePath.rfind("Prefabs/", 0) == 0 ? templatePath.substr(8) : templatePath;
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "Art/" + rel + ".svg";
    sprite->size = PictureSize(rel);  // art
    cache.emplace(templatePath, sprite);
    return sprite;
}

namespace {
std::string MakeItemTemplatePath(ITEM_TYPE kind) {
    using namespace ItemKind;
    int c = CookieColor(kind);
    if (IsCookie(kind)) return Configure::CookiePrefab(c);
    if (IsColumnBreaker(kind)) return Configure::CookiePrefab(c, "_column_breaker");
    if (IsRowBreaker(kind)) return Configure::CookiePrefab(c, "_row_breaker");
    if (IsBombBreaker(kind)) return Configure::CookiePrefab(c, "_bomb_breaker");
    if (IsXBreaker(kind)) return Configure::CookiePrefab(c, "_x_breaker");
    if (kind == ITEM_TYPE::COOKIE_RAINBOW) return Configure::CookieRainbow();
    if (kind == ITEM_TYPE::MARSHMALLOW) return Configure::Marshmallow();
    if (IsGingerbread(kind)) return Configure::ItemsPrefab("gingerbread", ColorOf(kind));
    if (IsChocolate(kind)) return Configure::ItemsPrefab("chocolate", ChocolateLayers(kind));
    if (IsRockCandy(kind)) return Configure::ItemsPrefab("rock_candy", ColorOf(kind));
    if (IsCollectible(kind)) return Configure::ItemsPrefab("collectible", ColorOf(kind));
    return {};
}
}  // namespace

const std::string& ItemTemplatePath(ITEM_TYPE kind) {
    // Every piece made asks for its path: they are built once per kind.
    static const auto paths = [] {
        std::vector<std::string> out;
        for (int k = 0; k <= 73; ++k) out.push_back(MakeItemTemplatePath(static_cast<ITEM_TYPE>(k)));
        return out;
    }();
    static const std::string none;
    const auto k = size_t(static_cast<int32_t>(kind));
    return k < paths.size() ? paths[k] : none;
}

std::string TargetTemplatePath(TARGET_TYPE type) {
    switch (type) {
        case TARGET_TYPE::GINGERBREAD:
            return Configure::GingerbreadGeneric();
        case TARGET_TYPE::MARSHMALLOW:
            return Configure::Marshmallow();
        case TARGET_TYPE::WAFFLE:
            return Configure::Waffle1();
        case TARGET_TYPE::CHOCOLATE:
            return Configure::Chocolate1();
        case TARGET_TYPE::COLUMN_ROW_BREAKER:
            return Configure::ColumnRowBreaker();
        case TARGET_TYPE::BOMB_BREAKER:
            return Configure::GenericBombBreaker();
        case TARGET_TYPE::X_BREAKER:
            return Configure::GenericXBreaker();
        case TARGET_TYPE::CAGE:
            return Configure::Cage1();
        case TARGET_TYPE::RAINBOW:
            return Configure::CookieRainbow();
        case TARGET_TYPE::ROCK_CANDY:
            return Configure::RockCandyGeneric();
        case TARGET_TYPE::NONE:
        case TARGET_TYPE::SCORE:
        case TARGET_TYPE::COOKIE:
        case TARGET_TYPE::COLLECTIBLE:
            break;
    }
    return {};
}

void Register() {
    if (Templates::Has(Configure::NodePrefab())) return;
    SortingLayers::Define(kLayers);

    Templates::Register(Configure::NodePrefab(), [](Transform* parent) {
        GameObject* go = GameObject::Create("Node", parent);
        go->AddComponent<Node>();
        return go;
    });
    auto tile = [](const std::string& path, bool drawn) {
        Templates::Register(path, [path, drawn](Transform* parent) {
            GameObject* go =
                drawn ? MakeSprite(parent, path, "Tile") : GameObject::Create(BaseName(path), parent);
            go->AddComponent<Tile>();
            return go;
        });
    };
    tile(Configure::LightTilePrefab(), true);
    tile(Configure::DarkTilePrefab(), true);
    tile(Configure::NoneTilePrefab(), false);

    // Border pieces: side + corner at its start + corner at its end.
    struct Side {
        std::string folder, first;
        std::vector<std::string> second, third;
    };
    const Side sides[4] = {
        {Configure::TileBorderTop(),
         "top_",
         {"left_bevel_", "top_", "left_corner_"},
         {"right_bevel", "top", "right_corner"}},
        {Configure::TileBorderBottom(),
         "bottom_",
         {"left_bevel_", "bottom_", "left_corner_"},
         {"right_bevel", "bottom", "right_corner"}},
        {Configure::TileBorderLeft(),
         "left_",
         {"top_bevel_", "left_", "top_corner_"},
         {"bottom_bevel", "left", "bottom_corner"}},
        {Configure::TileBorderRight(),
         "right_",
         {"top_bevel_", "right_", "top_corner_"},
         {"bottom_bevel", "right", "bottom_corner"}},
    };
    for (const Side& s : sides)
        for (const auto& a : s.second)
            for (const auto& b : s.third) RegisterSprite(s.folder + s.first + a + b, "Border");

    Templates::Register(Configure::Mask(), [](Transform* parent) {
        GameObject* go = GameObject::Create("Mask", parent);
        go->AddComponent<SpriteMask>()->size = {Board::NodeSize(), Board::NodeSize()};
        return go;
    });

    for (int c = 1; c <= 6; ++c) {
        RegisterItem(Configure::CookiePrefab(c));
        RegisterItem(Configure::CookiePrefab(c, "_column_breaker"));
        RegisterItem(Configure::CookiePrefab(c, "_row_breaker"));
        RegisterItem(Configure::CookiePrefab(c, "_bomb_breaker"));
        RegisterItem(Configure::CookiePrefab(c, "_x_breaker"));
        RegisterItem(Configure::ItemsPrefab("gingerbread", c));
        RegisterItem(Configure::ItemsPrefab("chocolate", c));
        RegisterItem(Configure::ItemsPrefab("rock_candy", c));
    }
    RegisterItem(Configure::CookieRainbow());
    RegisterItem(Configure::Marshmallow());
    for (int k = 1; k <= 20; ++k) RegisterItem(Configure::ItemsPrefab("collectible", k));
    for (const auto& p :
         {Configure::GingerbreadGeneric(), Configure::RockCandyGeneric(), Configure::ColumnRowBreaker(),
          Configure::GenericBombBreaker(), Configure::GenericXBreaker()})
        RegisterSprite(p, "Item");
    RegisterCollectibleBox();  // art

    auto waffle = [](const std::string& path) {
        Templates::Register(path, [path](Transform* parent) {
            GameObject* go = MakeSprite(parent, path, "Waffle");
            go->AddComponent<Waffle>();
            return go;
        });
    };
    waffle(Configure::Waffle1());
    waffle(Configure::Waffle2());
    waffle(Configure::Waffle3());
    Templates::Register(Configure::Cage1(), [](Transform* parent) {
        GameObject* go = MakeSprite(parent, Configure::Cage1(), "Cage");
        go->AddComponent<Cage>();
        return go;
    });

    for (int c = 1; c <= 6; ++c) {
        RegisterEffect(Configure::EffectByColor("Cookie Explosion", c));
        RegisterEffect(Configure::EffectByColor("Explosion", c));
        RegisterEffect(Configure::EffectByColor("Striped", c));
        // art: the beams of the line breakers, in their colour
        RegisterBeam(Configure::StripeAnim("StripeAnim", c), std::string("head_") + kColourNames[c - 1]);
        RegisterBeam(Configure::StripeAnim("BigStripeAnim", c), std::string("head_") + kColourNames[c - 1]);
    }
    for (const auto& p :
         {Configure::RingExplosion(), Configure::MarshmallowExplosion(), Configure::ChocolateExplosion(),
          Configure::RainbowExplosion(), Configure::StarExplode(), Configure::CoinExplode()})
        RegisterEffect(p);
    for (const auto& p :
         {Configure::XBreakerAnimation1(), Configure::XBreakerAnimation2(), Configure::RowBreakerAnimation()})
        RegisterBeam(p, "head_white");  // art

    // The hint highlight, the oven's cell highlight and the booster animations.
    RegisterBoardSprite<Pulse>("Effects/Hint", Configure::BoosterActive(), 2);
    // The picked-up piece and the keyboard cursor.
    RegisterBoardSprite<Pulse>("Effects/Selection", "Effects/Selection", 4);
    RegisterBoardSprite<Still>("Effects/Cursor", "Effects/Cursor", 5);
    RegisterBoardSprite<Pulse>(Configure::BoosterActive(), Configure::BoosterActive(), -1);
    RegisterBoardSprite<Swing>("Prefabs/PlayScene/Booster/HammerAnim", Configure::StarExplode(), 3);
    RegisterBoardSprite<Stretch>("Prefabs/PlayScene/Booster/ColumnAnim", Configure::ColRowBreaker6(), 3);
    Templates::Register("Prefabs/PlayScene/Booster/RowAnim", [](Transform* parent) {
        // The column sweep, turned across.
        GameObject* go = Templates::Instantiate("Prefabs/PlayScene/Booster/ColumnAnim", parent);
        if (go) {
            go->name = "RowAnim";
            go->transform()->localRotation = 90;
        }
        return go;
    });
    RegisterBoardSprite<Spin>("Prefabs/PlayScene/Booster/RainbowAnim", Configure::RainbowExplosion(), 3);

    // The bonus phase: the stars flying from the moves counter and their trail.
    RegisterWorldSprite(Configure::StarGold(), "UI", 0.7f);
    RegisterWorldSprite("Effects/BonusFly", "Effect", 0.6f);
}

}  // namespace PlayTemplates
