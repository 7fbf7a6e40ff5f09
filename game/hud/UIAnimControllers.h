#pragma once
// The small animation controllers of the play screen and the map, and the stand-ins they drive:
// SkeletonAnimation (named animations on tracks, queued one behind the other) and UiBurst (a
// short particle-like burst on an interface element).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/play/PlayView.h"

// Named animations on tracks. Each animation lasts `duration`; one queued behind a track's
// current animation starts when that one ends (a looping one then stops looping). `clips` may
// give an animation something to show; `played` lists every animation started, in order.
class SkeletonAnimation : public engine::Behaviour {
public:
    float duration = 0.6f;
    std::map<std::string, std::function<void(engine::GameObject&)>> clips;
    std::vector<std::string> played;

    // Plays `animation` on `track` now, dropping what was queued there.
    void SetAnimation(int track, const std::string& animation, bool loop);
    // Plays `animation` on `track` after what is playing or queued there, `delay` seconds later.
    void AddAnimation(int track, const std::string& animation, bool loop, float delay = 0);
    // The animation playing on `track` ("" when none).
    std::string Current(int track = 0) const;
    bool Looping(int track = 0) const;

private:
    struct Entry {
        std::string name;
        bool loop = false;
        float delay = 0;
    };
    struct Track {
        Entry current;
        std::vector<Entry> queue;
        engine::Coroutine timer;
    };
    void Begin(int track, const Entry& e);
    engine::Routine NextAfter(int track, float seconds);
    std::map<int, Track> m_tracks;
};

// A short burst (the stand-in of a particle effect): the element shows, grows and fades out.
class UiBurst : public engine::Behaviour {
public:
    float lifetime = 0.5f;
    int playCount = 0;
    void Play();

protected:
    void Awake() override;
};

// The punch of a label (the moves counter's `descreamove`): a scale punch of 1.2 x 1.2 for 1 s.
class PunchAnimation : public engine::Behaviour {
public:
    void punch();
};

// The three stars of the win popup.
class StarActionController : public engine::Behaviour {
public:
    std::string star1ActionName = "star1", star2ActionName = "star2", star3ActionName = "star3";
    std::string star1GlassActionName = "star1_glass", star2GlassActionName = "star2_glass",
                star3GlassActionName = "star3_glass";
    int m_iCurStar = 1;
    void runStarAction(int iStar);
};

// The map's level-unlock animation.
class LevelActiveActionController : public engine::Behaviour {
public:
    std::string show_ActionName = "show", stand_ActionName = "stand";
    void runLevelActiveAction();
};

// A jewel graphic that idles with one of its animations after a random pause.
class JewelIdle : public engine::Behaviour {
public:
    std::vector<std::string> IdleState{"idle"};

protected:
    void Start() override;

private:
    engine::Routine Idle();
};

// The encouragement after a long cascade.
class ComboActionController : public engine::Behaviour {
public:
    std::string combo1_ActionName = "cool", combo2_ActionName = "good", combo3_ActionName = "great",
                combo4_ActionName = "excellent", combo5_ActionName = "perfect",
                NoMoves_ActionName = "nomoves";
    void runComboAction(ComboType eType);
};

// The effect where a bonus line breaker is made at the end of a level; one animation per colour.
class JewelCreatEndGame : public engine::Behaviour {
public:
    std::vector<std::string> IdleState{"blue", "green", "orange", "purple", "red", "yellow"};
    void SetAnim(int iType);
};

// The skip button of the bonus phase.
class TapToSkip : public engine::Behaviour {
public:
    void TapProgress();

private:
    engine::Routine Hide();
};
