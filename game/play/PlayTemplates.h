#pragma once
// The templates of the play scene, registered under their resource paths, and the pictures
// of each item kind.

#include <string>

#include "engine/core/Sprite.h"
#include "game/play/ItemType.h"

enum class TARGET_TYPE : int32_t;

namespace PlayTemplates {

// Registers every play-scene template (idempotent).
void Register();

// The template path of a board item kind ("" for kinds that never stand on the board).
const std::string& ItemTemplatePath(ITEM_TYPE kind);

// The template a target of this kind is shown by when it looks the same whatever its colour
// ("" for cookies, collectibles and kinds shown by no piece).
std::string TargetTemplatePath(TARGET_TYPE type);

// The picture of a template path (the art that the template uses).
engine::SpriteRef SpriteFor(const std::string& templatePath);
inline engine::SpriteRef ItemSprite(ITEM_TYPE kind) {
    return SpriteFor(ItemTemplatePath(kind));
}

}  // namespace PlayTemplates
