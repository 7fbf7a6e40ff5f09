#pragma once
// The back key (Escape on the desktop), checked every frame: it closes the popup in front,
// else pauses a level, else leaves the map for the home scene, and on the home scene asks
// before quitting. Popups that end a level are left to their own buttons.

#include "engine/core/Component.h"

class BackKey : public engine::Behaviour {
public:
    // What one press does now; false when nothing took it.
    static bool Back();
    // Makes the persistent instance unless one exists.
    static void Ensure();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline BackKey* s_instance = nullptr;
};
