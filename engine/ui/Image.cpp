/*
 * Collapses the anchors to one point first, so that the size delta is the whole size.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

namespace tf {

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite->size);
}

}  // namespace tf
