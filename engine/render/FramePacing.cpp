#include "engine/render/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace engine {

int FramePacing::DecorationEvery(double framePeriod) {
    if (!(framePeriod > 0)) return 1;
    return std::max(1, int(std::lround(1.0 / (framePeriod * kDecorationHz))));
}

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
