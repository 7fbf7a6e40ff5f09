#pragma once
// How often the window shows a new picture. A picture is worked out and drawn at the display's
// rate, except while only looping decoration (marked with engine::Decoration) has changed for a
// while and the player does nothing: then about `kDecorationHz` pictures a second are drawn.
// Input, or any change that is not decoration, brings the full rate back at once.
//
// The simulation keeps its step of one display frame whatever is shown: frames between two
// slow pictures are stepped together when the next picture is due, so the loop wakes once per
// picture rather than once per frame.

namespace engine {

class FramePacing {
public:
    // Decoration bobs and breathes by a few pixels a frame at most: 15 pictures a second keep
    // it smooth to the eye for a quarter of the drawing of 60.
    static constexpr double kDecorationHz = 15;
    static constexpr int kSettleFrames = 20;  // drawn frames of decoration alone before slowing

    // `framePeriod`: the display's frame, in seconds.
    explicit FramePacing(double framePeriod = 1.0 / 60.0) : m_every(DecorationEvery(framePeriod)) {}

    // Frames per slow picture at a display frame of `framePeriod` seconds (at least 1).
    static int DecorationEvery(double framePeriod);
    int decorationEvery() const { return m_every; }

    // Whether this frame's picture is to be worked out and drawn. Nothing is drawn while the
    // window is hidden or minimised.
    bool DrawThisFrame() const { return m_shown && (!Slowed() || m_sinceDrawn + 1 >= m_every); }
    // Frames from now to the next one to draw (1: the next frame). The loop may sleep through
    // the ones between and step them when it wakes.
    int FramesToNextPicture() const { return Slowed() ? m_every - m_sinceDrawn : 1; }
    // The window was hidden or minimised (false), or shown again (true).
    void SetShown(bool shown) { m_shown = shown; }
    bool shown() const { return m_shown; }
    // After the frame: whether it was drawn and, if it was, what had changed since the last
    // picture shown (`changed`), and whether that was decoration alone.
    void FrameDone(bool drawn, bool changed, bool decorationOnly);
    // Frames that were stepped without a picture of their own.
    void Skipped(int frames) { m_sinceDrawn += frames; }
    // The player did something (a press, a key, the window itself).
    void Input() { m_calm = 0; }

    bool Slowed() const { return m_calm >= kSettleFrames; }

private:
    int m_every;
    bool m_shown = true;
    int m_calm = 0;        // drawn frames in a row with nothing but decoration changing
    int m_sinceDrawn = 0;  // frames since the last drawn one
};

}  // namespace engine
