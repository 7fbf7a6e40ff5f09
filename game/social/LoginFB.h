#pragma once
// The login button's component: shows the button only when the social login is configured
// and the player has not logged in, starts the device login, and keeps one status line (the
// code and the address to enter it at, or what went wrong) under it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class LoginFB : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> loginfbbt;
    engine::Handle<engine::ui::Text> txLoginStatus;

    static inline std::string userID;    // of the last login in this run
    static inline std::string userName;  // first name of the last login in this run

    // Bound to the login button.
    void LoginFacebook();

    // The profile answer of a login arrived: the own record takes the name and the id.
    static void ProfileArrived(const std::string& id, const std::string& firstName);
    // Asks for the own picture; it becomes pMe's avatar when it arrives (no event is raised).
    static void LoadAvataSprite_pMe_fb();

protected:
    void Awake() override;
    void Update() override;

private:
    void Refresh();
};
