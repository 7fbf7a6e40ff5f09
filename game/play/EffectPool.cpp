#include "game/play/EffectPool.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

using namespace engine;

namespace {
// The pool lives under one object of the active scene, so a scene change clears it.
GameObject* PoolRoot() {
    static Handle<GameObject> root;
    if (!root) root = GameObject::Create("EffectPool");
    return root.get();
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
    if (!Templates::Has(templatePath)) return nullptr;
    GameObject* root = PoolRoot();
    GameObject* effect = nullptr;
    for (Transform* child : root->transform()->children()) {
        GameObject* g = child->gameObject();
        if (!g->activeSelf() && g->templatePath() == templatePath) {
            effect = g;
            break;
        }
    }
    if (!effect) {
        effect = Templates::Instantiate(templatePath, root->transform());
        if (!effect) return nullptr;
        effect->SetActive(false);
        auto* pooled = effect->GetComponent<PooledEffect>();
        if (!pooled) pooled = effect->AddComponent<PooledEffect>();
        pooled->templatePath = templatePath;
    }
    effect->GetComponent<PooledEffect>()->lifetime = lifetime;
    effect->transform()->SetPosition(position);
    effect->transform()->localScale = Vector3::one();
    effect->SetActive(true);  // restarts its animation and its expiry
    return effect;
}

size_t EffectPool::PooledCount() {
    GameObject* root = PoolRoot();
    return size_t(root->transform()->childCount());
}
