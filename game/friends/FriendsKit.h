#pragma once
// What the friends, ranking and profile screens share: the popup card, tab buttons, the player
// row (flag, name, "Level N", stars, coins, avatar; a rank or medal; an action button) and a
// list view that keeps only the rows in view alive, so a list of any length scrolls smoothly.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/UIKit.h"
#include "game/online/PlayerInfor.h"

namespace FriendsKit {

inline const engine::Vector2 kMid{0.5f, 0.5f};
inline const engine::Color kRed{0.86f, 0.12f, 0.2f, 1};
inline const engine::Color kBlack{0.1f, 0.07f, 0.12f, 1};
inline const engine::Color kGreen{0.1f, 0.6f, 0.2f, 1};
inline const engine::Color kCream{1.f, 0.97f, 0.9f, 1};
inline const engine::Color kRowColor{1.f, 1.f, 1.f, 0.85f};
inline const engine::Color kOwnRowColor{0.85f, 1.f, 0.85f, 0.95f};

using UIKit::Art;
// The avatar a row shows: the player's own picture, a downloaded one, or avatar 1.
engine::SpriteRef AvatarOf(const PlayerRef& player);
engine::SpriteRef FlagOf(const std::string& countryCode);

// The popup card with its title ribbon and a close button calling `onClose`.
engine::ui::Image* PopupRoot(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                             const std::string& title, std::function<void()> onClose);
engine::ui::Image* Picture(engine::Transform* parent, const std::string& name, engine::SpriteRef sprite,
                           engine::Vector2 size, engine::Vector2 position);
engine::ui::AnimatedButton* TabButton(engine::Transform* parent, const std::string& name,
                                      const std::string& text, engine::Vector2 size, engine::Vector2 position,
                                      std::function<void()> onClick);
// Red for the selected tab's label, black for the others.
void SelectTab(const std::vector<engine::Handle<engine::ui::AnimatedButton>>& tabs, int selected);

// One player row.
class UnitPlayerRow : public engine::Behaviour {
public:
    enum class Action { None, Add, Accept };
    engine::Handle<engine::ui::Image> background, ImgAvatar, ImgCountry, ImgRank;
    engine::Handle<engine::ui::Text> txRank, txName, txLevel, txStar, txCoin;
    engine::Handle<engine::GameObject> objAction;
    engine::Handle<engine::ui::Text> txAction;
    int32_t m_iID = 0;
    std::function<void(int32_t)> onAction;  // Add / OK: the row's owner acts on the id

    // The six things and the rank: with `medals` ranks 1 to 3 show a medal, any other a number
    // (0 too); rank < 0 shows neither.
    void SetUnitInfor(const PlayerRef& player, int rank, Action action, bool own = false, bool medals = true);
};
UnitPlayerRow* MakeRow(engine::Transform* parent, float width);

// The rows of a list inside a scroll view. Only the rows in view (plus one) exist; scrolling
// moves and refills them.
class PlayerListView : public engine::Behaviour {
public:
    struct Entry {
        PlayerRef player;
        int rank = -1;
        UnitPlayerRow::Action action = UnitPlayerRow::Action::None;
        bool own = false;
        bool medals = true;  // rankings: medals for the first three; friends: numbers
    };
    engine::Handle<engine::ui::ScrollRect> scroll;
    engine::Handle<engine::ui::RectTransform> content, viewport;
    float rowHeight = 112, width = 620;
    std::function<void(int32_t)> onAction;

    void SetEntries(std::vector<Entry> entries);
    const std::vector<Entry>& entries() const { return m_entries; }
    // Takes the row of a player out (an added or accepted player).
    void RemoveId(int32_t id);
    // Rows made so far (what draws), for the list's own checks.
    int LiveRows() const { return int(m_pool.size()); }

protected:
    void Update() override;

private:
    void Layout(bool force);
    std::vector<Entry> m_entries;
    std::vector<engine::Handle<UnitPlayerRow>> m_pool;
    int m_first = -1;
    bool m_dirty = true;
};
// A scroll view of `size` at `position` with its list.
PlayerListView* MakeListView(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                             engine::Vector2 position);

// A turning candy: the waiting indicator of screens whose lists are still on their way.
engine::GameObject* MakeLazyLoading(engine::Transform* parent, engine::Vector2 position);

}  // namespace FriendsKit
