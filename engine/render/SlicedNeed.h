#pragma once
// The size a sliced picture is asked for: shared by the UI pass and the work made ahead of a
// first showing, which only hands over pictures asked for alike.

#include <algorithm>

#include "engine/ui/Image.h"

namespace engine {

// Big enough that a sliced image's edges are drawn about one texture pixel per screen pixel at
// `scale`; a side with no edges keeps its drawn size (w or h).
inline void SlicedNeed(const ui::Image& img, Vector2 scale, float w, float h, float& needW, float& needH) {
    auto need = [](float edgeA, float cutA, float edgeB, float cutB, float fallback) {
        float n = 0;
        if (cutA > 0) n = std::max(n, edgeA / cutA);
        if (cutB > 0) n = std::max(n, edgeB / cutB);
        return n > 0 ? std::max(8.f, n) : fallback;
    };
    needW = need(img.sliceSize.left * scale.x, img.sliceBorder.left, img.sliceSize.right * scale.x,
                 img.sliceBorder.right, w);
    needH = need(img.sliceSize.top * scale.y, img.sliceBorder.top, img.sliceSize.bottom * scale.y,
                 img.sliceBorder.bottom, h);
}

}  // namespace engine
