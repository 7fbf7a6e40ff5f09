#pragma once
// How often the window shows a new picture. Every frame the engine steps (the simulation keeps
// its fixed step whatever is shown); a picture is worked out and drawn at the display's rate,
// except while only looping decoration (marked with engine::Decoration) has changed for a
// while and the player does nothing: then one frame in `kDecorationEvery` is drawn. Input, or
// any change that is not decoration, brings the full rate back at once.

namespace engine {

class FramePacing {
public:
    static constexpr int kDecorationEvery = 3;  // 20 pictures a second on a 60 Hz display
    static constexpr int kSettleFrames = 20;    // drawn frames of decoration alone before slowing

    // Whether this frame's picture is to be worked out and drawn.
    bool DrawThisFrame() const { return !Slowed() || m_sinceDrawn + 1 >= kDecorationEvery; }
    // After the frame: whether it was drawn and, if it was, what had changed since the last
    // picture shown (`changed`), and whether that was decoration alone.
    void FrameDone(bool drawn, bool changed, bool decorationOnly);
    // The player did something (a press, a key, the window itself).
    void Input() { m_calm = 0; }

    bool Slowed() const { return m_calm >= kSettleFrames; }

private:
    int m_calm = 0;        // drawn frames in a row with nothing but decoration changing
    int m_sinceDrawn = 0;  // frames since the last drawn one
};

}  // namespace engine
