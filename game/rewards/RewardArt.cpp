/*
 * Creates a picture's sprite on first request and keeps it in a static map by name, so later
 * calls' sizes are ignored.
 */
#include "game/rewards/RewardArt.h"

#include <map>
#include <memory>

namespace RewardArt {

engine::SpriteRef Sprite(const std::string& name, float w, float h) {
    static std::map<std::string, engine::SpriteRef> cache;
    engine::SpriteRef& s = cache[name];
    if (!s) {
        auto made = std::make_shared<engine::Sprite>();
        made->path = "Art/Rewards/" + name + ".svg";
        made->size = {w / 100.f, h / 100.f};
        s = made;
    }
    return s;
}

}  // namespace RewardArt
