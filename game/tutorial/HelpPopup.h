#pragma once
// A help panel of the tutorial: a card with a short text, an arrow that bobs towards what the
// text talks about, and Next or Skip. Holding any of its buttons (or the card itself) keeps
// the touch away from the board below.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

class HelpPopup : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> arrow;
    int level = 0, panelStep = 0;
    std::string stepName;  // "Level1Step1" …

    void NextButtonDown();
    void NextButtonUp();
    void SkipButtonDown();
    void SkipButtonUp();
    void MaskDown();
    void MaskUp();
    // The arrow was moved: it bobs from where it stands now.
    void RestartArrow();

protected:
    void Start() override;
    void Update() override;

private:
    bool m_bob = false;
    engine::Vector3 m_arrowHome;
    engine::Handle<engine::GameObject> m_second;  // the arrow's next sibling, bobbing too on 25 step 2
    engine::Vector3 m_secondHome;
    float m_t = 0;
};

// A press-and-release element: `down` on the press, `up` on the release.
class HelpButton : public engine::ui::Selectable {
public:
    std::function<void()> down, up;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
};

namespace HelpPanels {
// Registers the help panel templates ("Prefabs/PlayScene/Help/Level1Step1" …) and the board
// pieces of the tutorial (lit cell, outline, hands). Idempotent.
void Register();
// Where a panel's card stands on the screen.
enum class Where { Top, Bottom, Middle };
// Places the card above or below the band of the screen that the board covers (`boardTop`,
// `boardBottom`: screen pixels; both 0 when there is no board), clear of the cells. A single
// arrow stands over screen x `arrowX` (the lesson's cells) when it is given.
void PlaceCard(engine::GameObject* panel, Where where, float boardTop = 0, float boardBottom = 0,
               std::optional<float> arrowX = std::nullopt);
// Turns the panel's arrow to point down, from the card's lower edge at screen x `screenX`.
void PointArrowDown(engine::GameObject* panel, float screenX);
// Whether the step's panel is the last word of its lesson ("Got it": pressing it ends it).
bool EndsLesson(const std::string& stepName);
// The text a step's panel shows.
std::string TextOf(const std::string& stepName);
}  // namespace HelpPanels
