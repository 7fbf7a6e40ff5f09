#pragma once
// The music and sound switches of the settings screens. Each shows an "on" or an "off"
// picture and keeps the player's choice in the store.
//
// Toggle is the whole switch (choice, store, picture, and for music the fade). ToggleSprite
// only flips the state and the picture, for a button whose choice is stored elsewhere; a
// button is bound to one of the two, never both, or its state flips twice per press.

#include "engine/core/Component.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Image.h"

// The button's picture switch between its "on" and "off" pictures.
struct SpriteSwapper {
    engine::Handle<engine::ui::Image> image;  // unset: the image on the button's own object
    engine::SpriteRef onSprite;
    engine::SpriteRef offSprite;
    bool showingOn = true;

    void Show(bool on) {
        showingOn = on;
        if (auto* img = image.get()) img->sprite = on ? onSprite : offSprite;
    }
};

class MusicButton : public engine::Behaviour {
public:
    bool m_on = false;
    SpriteSwapper m_spriteSwapper;

    // Flips the choice, stores "music_on" and fades the scene's music in or out.
    void Toggle();
    void ToggleSprite();

protected:
    void Start() override;  // shows the stored choice; music counts as on when never set
};

class SoundButton : public engine::Behaviour {
public:
    bool m_on = false;
    SpriteSwapper m_spriteSwapper;

    // Flips the choice, mutes or restores every effect at once and stores "sound_on".
    void Toggle();
    void ToggleSprite();

protected:
    void Start() override;  // shows the stored choice; effects count as off when never set
};
