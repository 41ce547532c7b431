// What a grid shows of its texts on the Qt host: the cells drawn as the host paints them, each
// text measured in its font against the cell that holds it.
#pragma once

#include <QFontMetrics>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/DC.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/UiDefs.h"
#include "qt/QtMirror.h"

namespace kvqttest {

// The texts of the grid's cells that are wider than the cells showing them (the grid cuts
// them), over all its cells as if its window showed them all; "row,col: text" each.
inline std::vector<std::string> CutGridTexts(CWnd* pGrid) {
    std::vector<std::string> cut;
    CGridModel* pModel = pGrid ? kv_ui::GridModelOf(pGrid) : nullptr;
    if (!pModel) return {"no grid"};
    const CSize extent = pModel->GetExtent();
    CDC dc;
    pModel->Draw(&dc, CSize(std::max<int>(extent.cx, 1), std::max<int>(extent.cy, 1)));
    for (const CDrawOp& op : dc.GetDrawing().ops) {
        if (op.kind != CDrawOp::TextBox || !(op.nFormat & DT_SINGLELINE)) continue;
        // The rectangle is the cell's inside, within its margins.
        if (QFontMetrics(kvqt::ToQFont(op.font)).horizontalAdvance(kvqt::ToQ(op.text)) <= op.rect.Width()) continue;
        long r = -1, c = -1;
        pModel->CellFromPoint(CPoint(op.rect.left + 3, op.rect.top + 3), extent, r, c);
        cut.push_back(std::to_string(r) + "," + std::to_string(c) + ": " + op.text.str());
    }
    return cut;
}

} // namespace kvqttest
