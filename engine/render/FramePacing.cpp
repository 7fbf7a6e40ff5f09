#include "engine/render/FramePacing.h"

namespace engine {

void FramePacing::FrameDone(bool drawn, bool changed, bool decorationOnly) {
    if (!drawn) {
        ++m_sinceDrawn;
        return;
    }
    m_sinceDrawn = 0;
    // A still picture counts as calm too: at rest the loop sleeps between such frames anyway,
    // and decoration that starts up again need not wait to be slowed.
    if (changed && !decorationOnly)
        m_calm = 0;
    else if (m_calm < kSettleFrames)
        ++m_calm;
}

}  // namespace engine
