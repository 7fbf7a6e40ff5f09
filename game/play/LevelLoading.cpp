// LevelLoader's loading of shipped levels by number, apart from the document reader so the
// reader builds without the board (the fuzz targets compile it alone).

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/play/Board.h"
#include "game/play/LevelLoader.h"

void LevelLoader::LoadLevel(bool debug) {
    if (debug) {
        level = 9999;
        if (Board::Instance && engine::GameObject::Find("Board")) Board::Instance->TargetPopup();
    }
    auto text = engine::Resources::LoadText(std::string(kLevelFolder) + "/" + std::to_string(level));
    if (!text) {
        engine::Debug::LogError("Can not load level data (level " + std::to_string(level) +
                                "): no such resource");
        return;
    }
    LoadLevelText(*text, kLevelFolder);
}
