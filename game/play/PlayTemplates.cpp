// Every template the play scene makes objects from, registered under its resource path.

#include "game/play/PlayTemplates.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tween.h"
#include "game/play/Board.h"
#include "game/play/Configure.h"
#include "game/play/EffectPool.h"
#include "game/play/Item.h"
#include "game/play/Layers.h"
#include "game/play/Node.h"

using namespace engine;

namespace {

// Drawing layers of the play scene, back to front.
const std::vector<std::string> kLayers{"Default", "Background", "Tile", "Border", "Waffle", "Item",
                                       "Cage", "Effect", "ItemsFlyTarget", "ItemsFlyTargetI", "UI"};

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A short burst: grows a little and fades out over its lifetime, then the pool takes it back.
class BurstEffect : public Behaviour {
protected:
    void OnEnable() override {
        float life = 0.5f;
        if (auto* p = gameObject()->GetComponent<PooledEffect>()) life = p->lifetime * 0.8f;
        transform()->localScale = {0.6f, 0.6f, 1};
        if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->color.a = 1;
        Tween::ScaleTo(gameObject(), {1.4f, 1.4f, 1}, life, Ease::OutQuad);
        Tween::FadeTo(gameObject(), 0, life, Ease::InQuad);
    }
};

GameObject* MakeSprite(Transform* parent, const std::string& path, const std::string& layer, int order = 0) {
    GameObject* go = GameObject::Create(BaseName(path), parent);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = PlayTemplates::SpriteFor(path);
    sr->SetSortingLayer(layer);
    sr->sortingOrder = order;
    return go;
}

void RegisterSprite(const std::string& path, const std::string& layer) {
    Templates::Register(path, [path, layer](Transform* parent) { return MakeSprite(parent, path, layer); });
}

void RegisterItem(const std::string& path) {
    Templates::Register(path, [path](Transform* parent) {
        GameObject* go = MakeSprite(parent, path, "Item");
        go->AddComponent<BoxCollider2D>()->size = {Board::NodeSize(), Board::NodeSize()};
        go->AddComponent<Item>();
        return go;
    });
}

void RegisterEffect(const std::string& path, const std::string& layer = "Effect") {
    Templates::Register(path, [path, layer](Transform* parent) {
        GameObject* go = MakeSprite(parent, path, layer);
        go->AddComponent<BurstEffect>();
        return go;
    });
}

}  // namespace

namespace PlayTemplates {

SpriteRef SpriteFor(const std::string& templatePath) {
    static std::map<std::string, SpriteRef> cache;
    auto it = cache.find(templatePath);
    if (it != cache.end()) return it->second;
    std::string rel = templatePath.rfind("Prefabs/", 0) == 0 ? templatePath.substr(8) : templatePath;
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "Art/" + rel + ".svg";
    sprite->size = {Board::NodeSize(), Board::NodeSize()};
    cache.emplace(templatePath, sprite);
    return sprite;
}

std::string ItemTemplatePath(ITEM_TYPE kind) {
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
            GameObject* go = drawn ? MakeSprite(parent, path, "Tile") : GameObject::Create(BaseName(path), parent);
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
        {Configure::TileBorderTop(), "top_", {"left_bevel_", "top_", "left_corner_"}, {"right_bevel", "top", "right_corner"}},
        {Configure::TileBorderBottom(), "bottom_", {"left_bevel_", "bottom_", "left_corner_"}, {"right_bevel", "bottom", "right_corner"}},
        {Configure::TileBorderLeft(), "left_", {"top_bevel_", "left_", "top_corner_"}, {"bottom_bevel", "left", "bottom_corner"}},
        {Configure::TileBorderRight(), "right_", {"top_bevel_", "right_", "top_corner_"}, {"bottom_bevel", "right", "bottom_corner"}},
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
    for (const auto& p : {Configure::GingerbreadGeneric(), Configure::RockCandyGeneric(), Configure::ColumnRowBreaker(),
                          Configure::GenericBombBreaker(), Configure::GenericXBreaker()})
        RegisterSprite(p, "Item");
    RegisterSprite(Configure::CollectibleBox(), "Waffle");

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
        RegisterSprite(Configure::StripeAnim("StripeAnim", c), "Effect");
        RegisterSprite(Configure::StripeAnim("BigStripeAnim", c), "Effect");
    }
    for (const auto& p : {Configure::RingExplosion(), Configure::MarshmallowExplosion(), Configure::ChocolateExplosion(),
                          Configure::RainbowExplosion(), Configure::BoosterActive(), Configure::StarExplode(),
                          Configure::CoinExplode()})
        RegisterEffect(p);
    for (const auto& p : {Configure::XBreakerAnimation1(), Configure::XBreakerAnimation2(), Configure::RowBreakerAnimation()})
        RegisterSprite(p, "Effect");
}

}  // namespace PlayTemplates
