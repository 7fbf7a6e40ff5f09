#pragma once
// Reusable effect instances: an effect that has played is hidden and handed out again for
// the next explosion of the same template, so a cascade does not create hundreds of objects.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PooledEffect : public engine::Behaviour {
public:
    float lifetime = 1.f;
    std::string templatePath;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Expire();
};

struct EffectPool {
    // Shows the effect of `templatePath` at the world position for `lifetime` seconds.
    static engine::GameObject* Place(const std::string& templatePath, engine::Vector3 position,
                                     float lifetime = 1.f);
    static size_t PooledCount();  // instances made so far (tests, stats)
};
