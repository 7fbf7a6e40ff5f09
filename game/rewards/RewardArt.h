#pragma once
// The rewards' pictures (tools/art/make_art.py draws them under content/Art/Rewards).

#include <string>

#include "engine/core/Sprite.h"

namespace RewardArt {

// "Icons/Coins" -> the sprite of Art/Rewards/Icons/Coins.svg, `w` x `h` hundredths of a unit
// (the picture's viewBox). One shared sprite per picture.
engine::SpriteRef Sprite(const std::string& name, float w = 100, float h = 100);

}  // namespace RewardArt
