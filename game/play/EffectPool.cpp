#include "game/play/EffectPool.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Templates.h"

using namespace engine;

namespace {
// The pool lives under one object of the active scene, so a scene change clears it. Each
// template's instances are kept in the order they were made, which is their order under the
// root: the first one resting is handed out, without comparing every instance's path.
struct Pool {
    Handle<GameObject> root;
    std::unordered_map<std::string, std::vector<Handle<GameObject>>> byTemplate;
};

Pool& ThePool() {
    static Pool pool;
    if (!pool.root) {
        pool.root = GameObject::Create("EffectPool");
        pool.byTemplate.clear();
    }
    return pool;
}
}  // namespace

void PooledEffect::OnEnable() {
    StartCoroutine(Expire());
}

void PooledEffect::OnDisable() {}

Routine PooledEffect::Expire() {
    co_await WaitForSeconds(lifetime);
    gameObject()->SetActive(false);
}

GameObject* EffectPool::Place(const std::string& templatePath, Vector3 position, float lifetime) {
    // Nobody sees an effect in a headless run, and none of them takes part in the rules (no
    // random draw, nothing waits for one): there is nothing to show.
    if (!Screen::drawn) return nullptr;
    if (!Templates::Has(templatePath)) return nullptr;
    Pool& pool = ThePool();
    std::vector<Handle<GameObject>>& made = pool.byTemplate[templatePath];
    GameObject* effect = nullptr;
    for (const Handle<GameObject>& h : made) {
        GameObject* g = h.get();
        if (g && !g->activeSelf() && g->transform()->parent() == pool.root->transform()) {
            effect = g;
            break;
        }
    }
    if (!effect) {
        effect = Templates::Instantiate(templatePath, pool.root->transform());
        if (!effect) return nullptr;
        effect->SetActive(false);
        auto* pooled = effect->GetComponent<PooledEffect>();
        if (!pooled) pooled = effect->AddComponent<PooledEffect>();
        pooled->templatePath = templatePath;
        std::erase_if(made, [](const Handle<GameObject>& h) { return !h; });
        made.emplace_back(effect);
    }
    effect->GetComponent<PooledEffect>()->lifetime = lifetime;
    effect->transform()->SetPosition(position);
    effect->transform()->localScale = Vector3::one();
    effect->SetActive(true);  // restarts its animation and its expiry
    return effect;
}

size_t EffectPool::PooledCount() {
    return size_t(ThePool().root->transform()->childCount());
}
