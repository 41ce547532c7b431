/*
 * Orders, intersects and unites rectangles for CRect.
 */
#include "platform/ui/UiTypes.h"

#include <algorithm>

void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b) {
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    // Rectangles that merely touch do not intersect: 0..10 and 10..20 give left = right = 10.
    if (r.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = r;
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b) {
    CRect ra(a), rb(b);
    // An empty operand is ignored, so {0,0,0,0} does not stretch the union to the origin.
    if (ra.IsRectEmpty()) {
        *this = rb;
    } else if (rb.IsRectEmpty()) {
        *this = ra;
    } else {
        *this = CRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                      std::max(a->bottom, b->bottom));
    }
    return !IsRectEmpty();
}
