#include "app/controls/ListCtrlStyled.h"

#include <cstring>

#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"

// ---- records -----------------------------------------------------------------------------------

iLS_item::~iLS_item() { FreeFonts(); }

void iLS_item::FreeFonts() {
    if (bOwnsFont) delete pFont;
    pFont = nullptr;
    bOwnsFont = false;
    pMergedFont.reset();
}

void iLS_item::SetStyle(DWORD dwNew) {
    dwStyle = dwNew;
    bHasFont = (dwNew & (LIS_BOLD | LIS_ITALIC | LIS_UNDERLINE | LIS_STRIKEOUT)) != 0;
    FreeFonts();
}

void iLS_item::SetFont(CFont* pNew) {
    FreeFonts();
    pFont = pNew;
    bHasFont = true;
}

// ---- the control -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListCtrlStyled, CListCtrl)

BEGIN_MESSAGE_MAP(CListCtrlStyled, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CListCtrlStyled::OnCustomDraw)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CListCtrlStyled::CListCtrlStyled()
    : m_selBgColor(GetSysColor(COLOR_HIGHLIGHT)), m_selTxtColor(GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

CListCtrlStyled::~CListCtrlStyled() {
    // While this class still answers WM_DESTROY, so that the item records go with the items.
    if (m_hWnd) DestroyWindow();
}

namespace {

iLS_item* RecordOf(LPARAM lParam) { return reinterpret_cast<iLS_item*>(lParam); }

}  // namespace

int CListCtrlStyled::ColumnCount() const {
    int n = 0;
    LVCOLUMN col{};
    col.mask = LVCF_WIDTH;
    while (CListCtrl::GetColumn(n, &col)) ++n;
    return n;
}

iLS_item* CListCtrlStyled::GetItemRecord(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount()) return nullptr;
    return RecordOf(static_cast<LPARAM>(CListCtrl::GetItemData(nItem)));
}

iLS_item* CListCtrlStyled::GetCellRecord(int nItem, int nSubItem) const {
    iLS_item* pItem = GetItemRecord(nItem);
    if (!pItem || nSubItem < 0) return nullptr;
    if (nSubItem == 0) return pItem;
    auto k = static_cast<std::size_t>(nSubItem - 1);
    return k < pItem->subItems.size() ? pItem->subItems[k].get() : nullptr;
}

iLS_item* CListCtrlStyled::GetColRecord(int nCol) const {
    if (nCol < 0 || static_cast<std::size_t>(nCol) >= m_colStyles.size()) return nullptr;
    return m_colStyles[static_cast<std::size_t>(nCol)].get();
}

// ---- items and columns -------------------------------------------------------------------------

int CListCtrlStyled::InsertItem(const LVITEM* pItem) {
    if (!pItem) return -1;
    auto pRec = std::make_unique<iLS_item>();
    for (int i = 1; i < ColumnCount(); ++i) pRec->subItems.push_back(std::make_unique<iLS_item>());
    if (pItem->mask & LVIF_PARAM) {
        pRec->lParam = pItem->lParam;
        pRec->bItemDataSet = true;
    }
    LVITEM item = *pItem;
    item.mask |= LVIF_PARAM;
    item.lParam = reinterpret_cast<LPARAM>(pRec.get());
    int n = CListCtrl::InsertItem(&item);
    if (n >= 0) pRec.release();
    return n;
}

int CListCtrlStyled::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                                LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    if ((nMask & LVIF_TEXT) && lpszItem) item.cchTextMax = static_cast<int>(std::strlen(lpszItem));
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

int CListCtrlStyled::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrlStyled::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

BOOL CListCtrlStyled::SetItem(const LVITEM* pItem) {
    if (!pItem) return FALSE;
    LVITEM item = *pItem;
    if (item.mask & LVIF_PARAM) {
        iLS_item* pRec = GetItemRecord(item.iItem);
        if (!pRec) return FALSE;
        pRec->lParam = item.lParam;
        pRec->bItemDataSet = true;
        item.mask &= ~static_cast<UINT>(LVIF_PARAM);
    }
    return item.mask ? CListCtrl::SetItem(&item) : TRUE;
}

BOOL CListCtrlStyled::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                              UINT nStateMask, LPARAM lParam) {
    return SetItem(nItem, nSubItem, nMask, lpszItem, nImage, nState, nStateMask, lParam, 0);
}

BOOL CListCtrlStyled::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                              UINT nStateMask, LPARAM lParam, int nIndent) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    item.iIndent = nIndent;
    return SetItem(&item);
}

BOOL CListCtrlStyled::GetItem(LVITEM* pItem) const {
    if (!pItem || !CListCtrl::GetItem(pItem)) return FALSE;
    if (pItem->mask & LVIF_PARAM) {
        iLS_item* pRec = GetItemRecord(pItem->iItem);
        if (pRec && pRec->bItemDataSet) {
            pItem->lParam = pRec->lParam;
        } else {
            pItem->mask &= ~static_cast<UINT>(LVIF_PARAM);
            pItem->lParam = 0;
        }
    }
    return TRUE;
}

DWORD_PTR CListCtrlStyled::GetItemData(int nItem) const {
    iLS_item* pRec = GetItemRecord(nItem);
    return pRec && pRec->bItemDataSet ? static_cast<DWORD_PTR>(pRec->lParam) : 0;
}

BOOL CListCtrlStyled::SetItemData(int nItem, DWORD_PTR dwData) {
    iLS_item* pRec = GetItemRecord(nItem);
    if (!pRec) return FALSE;
    pRec->lParam = static_cast<LPARAM>(dwData);
    pRec->bItemDataSet = true;
    return TRUE;
}

BOOL CListCtrlStyled::DeleteItem(int nItem) {
    iLS_item* pRec = GetItemRecord(nItem);
    if (!pRec) return FALSE;
    // The record goes first; the list must not hand it out afterwards.
    CListCtrl::SetItemData(nItem, 0);
    delete pRec;
    return CListCtrl::DeleteItem(nItem);
}

BOOL CListCtrlStyled::DeleteAllItems() {
    for (int n = GetItemCount(); n > 0; --n) DeleteItem(0);
    return CListCtrl::DeleteAllItems();
}

int CListCtrlStyled::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    int n = CListCtrl::InsertColumn(nCol, pColumn);
    if (n < 0) return -1;
    auto pos = std::min(static_cast<std::size_t>(n), m_colStyles.size());
    m_colStyles.insert(m_colStyles.begin() + static_cast<std::ptrdiff_t>(pos), nullptr);
    // Every item gets an empty cell record for the new column; a new first column shifts the
    // item's own cell to the first sub-item position.
    const std::size_t at = n == 0 ? 0 : static_cast<std::size_t>(n - 1);
    for (int i = 0; i < GetItemCount(); ++i)
        if (iLS_item* pRec = GetItemRecord(i)) {
            auto k = std::min(at, pRec->subItems.size());
            pRec->subItems.insert(pRec->subItems.begin() + static_cast<std::ptrdiff_t>(k), std::make_unique<iLS_item>());
        }
    return n;
}

int CListCtrlStyled::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN c{};
    c.mask = LVCF_FMT | LVCF_TEXT;
    c.pszText = const_cast<LPSTR>(lpszColumnHeading ? lpszColumnHeading : "");
    c.fmt = nFormat;
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}

BOOL CListCtrlStyled::DeleteColumn(int nCol) {
    if (nCol < 0 || nCol >= ColumnCount()) return FALSE;
    if (static_cast<std::size_t>(nCol) < m_colStyles.size())
        m_colStyles.erase(m_colStyles.begin() + nCol);
    if (nCol == 0 && ColumnCount() == 1) {
        DeleteAllItems();
    } else {
        const std::size_t k = nCol == 0 ? 0 : static_cast<std::size_t>(nCol - 1);
        for (int i = 0; i < GetItemCount(); ++i)
            if (iLS_item* pRec = GetItemRecord(i); pRec && k < pRec->subItems.size())
                pRec->subItems.erase(pRec->subItems.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return CListCtrl::DeleteColumn(nCol);
}

BOOL CListCtrlStyled::SetColumnOrderArray(int iCount, LPINT piArray) {
    if (piArray && iCount > 0) {
        std::vector<std::unique_ptr<iLS_item>> old(m_colStyles.size());
        for (std::size_t i = 0; i < old.size(); ++i) old[i] = std::move(m_colStyles[i]);
        for (int i = 0; i < iCount && static_cast<std::size_t>(i) < m_colStyles.size(); ++i) {
            int from = piArray[i];
            if (from >= 0 && static_cast<std::size_t>(from) < old.size()) m_colStyles[static_cast<std::size_t>(i)] = std::move(old[static_cast<std::size_t>(from)]);
        }
        // Entries the order did not name keep their places.
        for (std::size_t i = 0; i < old.size(); ++i)
            if (old[i] && !m_colStyles[i]) m_colStyles[i] = std::move(old[i]);
    }
    return CListCtrl::SetColumnOrderArray(iCount, piArray);
}

namespace {

struct SortCall {
    PFNLVCOMPARE pfn;
    LPARAM value;
};

int CompareRecords(LPARAM a, LPARAM b, LPARAM call) {
    const auto* c = reinterpret_cast<const SortCall*>(call);
    auto data = [](LPARAM p) {
        const iLS_item* r = RecordOf(p);
        return r && r->bItemDataSet ? r->lParam : 0;
    };
    return c->pfn(data(a), data(b), c->value);
}

}  // namespace

BOOL CListCtrlStyled::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    if (!pfnCompare) return FALSE;
    SortCall call{pfnCompare, static_cast<LPARAM>(dwData)};
    return CListCtrl::SortItems(&CompareRecords, reinterpret_cast<DWORD_PTR>(&call));
}

int CListCtrlStyled::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    if (!pFindInfo) return -1;
    if (!(pFindInfo->flags & LVFI_PARAM)) return CListCtrl::FindItem(pFindInfo, nStart);
    // The item data as GetItemData gives it: 0 for an item that was never given any.
    for (int i = nStart < 0 ? 0 : nStart + 1; i < GetItemCount(); ++i)
        if (GetItemData(i) == static_cast<DWORD_PTR>(pFindInfo->lParam)) return i;
    return -1;
}

void CListCtrlStyled::OnDestroy() {
    DeleteAllItems();
    CListCtrl::OnDestroy();
}

// ---- style setters -----------------------------------------------------------------------------

iLS_item* CListCtrlStyled::StyleRecord(Target t, int nItem, int nSubItem, bool bSelected) {
    iLS_item* pRec = nullptr;
    switch (t) {
    case Target::Cell: pRec = GetCellRecord(nItem, nSubItem); break;
    case Target::Row:
        if (iLS_item* pItem = GetItemRecord(nItem)) {
            if (!pItem->rowStyle) pItem->rowStyle = std::make_unique<iLS_item>();
            pRec = pItem->rowStyle.get();
        }
        break;
    case Target::Col:
        if (nItem < 0 || nItem >= ColumnCount()) return nullptr;
        if (m_colStyles.size() <= static_cast<std::size_t>(nItem)) m_colStyles.resize(static_cast<std::size_t>(nItem) + 1);
        if (!m_colStyles[static_cast<std::size_t>(nItem)]) m_colStyles[static_cast<std::size_t>(nItem)] = std::make_unique<iLS_item>();
        pRec = m_colStyles[static_cast<std::size_t>(nItem)].get();
        break;
    }
    if (pRec && bSelected) {
        if (!pRec->selStyle) pRec->selStyle = std::make_unique<iLS_item>();
        pRec = pRec->selStyle.get();
    }
    return pRec;
}

void CListCtrlStyled::Redraw(Target t, int nItem, BOOL bRedraw) {
    if (!bRedraw || !m_hWnd) return;
    if (t == Target::Col) {
        RedrawItems(0, GetItemCount());
        UpdateWindow();
    } else {
        Update(nItem);
    }
}

#define KV_STYLE_SETTERS(Name, target, sel, ...)                                                     \
    void CListCtrlStyled::Set##Name##Style(__VA_ARGS__, DWORD dwStyle, BOOL bRedraw) {               \
        if (iLS_item* p = StyleRecord(Target::target, KV_ARGS_##target, sel)) p->SetStyle(dwStyle);  \
        Redraw(Target::target, KV_FIRST_##target, bRedraw);                                          \
    }                                                                                                \
    void CListCtrlStyled::Set##Name##TextColor(__VA_ARGS__, COLORREF clr, BOOL bRedraw) {            \
        if (iLS_item* p = StyleRecord(Target::target, KV_ARGS_##target, sel)) p->txtColor = clr;     \
        Redraw(Target::target, KV_FIRST_##target, bRedraw);                                          \
    }                                                                                                \
    void CListCtrlStyled::Set##Name##BgColor(__VA_ARGS__, COLORREF clr, BOOL bRedraw) {              \
        if (iLS_item* p = StyleRecord(Target::target, KV_ARGS_##target, sel)) p->bgColor = clr;      \
        Redraw(Target::target, KV_FIRST_##target, bRedraw);                                          \
    }                                                                                                \
    void CListCtrlStyled::Set##Name##Font(__VA_ARGS__, CFont* pFont, BOOL bRedraw) {                 \
        if (iLS_item* p = StyleRecord(Target::target, KV_ARGS_##target, sel)) p->SetFont(pFont);     \
        Redraw(Target::target, KV_FIRST_##target, bRedraw);                                          \
    }

#define KV_ARGS_Cell nItem, nSubItem
#define KV_ARGS_Row nItem, 0
#define KV_ARGS_Col nCol, 0
#define KV_FIRST_Cell nItem
#define KV_FIRST_Row nItem
#define KV_FIRST_Col nCol

KV_STYLE_SETTERS(Item, Cell, false, int nItem, int nSubItem)
KV_STYLE_SETTERS(ItemSel, Cell, true, int nItem, int nSubItem)
KV_STYLE_SETTERS(Row, Row, false, int nItem)
KV_STYLE_SETTERS(RowSel, Row, true, int nItem)
KV_STYLE_SETTERS(Col, Col, false, int nCol)
KV_STYLE_SETTERS(ColSel, Col, true, int nCol)

#undef KV_STYLE_SETTERS
#undef KV_ARGS_Cell
#undef KV_ARGS_Row
#undef KV_ARGS_Col
#undef KV_FIRST_Cell
#undef KV_FIRST_Row
#undef KV_FIRST_Col

// ---- drawing -----------------------------------------------------------------------------------

// A record's font: the one it was given, or one made now from its style bits over the base font.
CFont* CListCtrlStyled::FontOf(iLS_item* pRec) {
    if (!pRec || !pRec->bHasFont) return nullptr;
    if (!pRec->pFont && (pRec->dwStyle & (LIS_BOLD | LIS_ITALIC | LIS_UNDERLINE | LIS_STRIKEOUT))) {
        LOGFONT lf = m_lfBase;
        lf.lfWeight = (pRec->dwStyle & LIS_BOLD) ? 700 : 400;
        lf.lfItalic = (pRec->dwStyle & LIS_ITALIC) ? 1 : 0;
        lf.lfUnderline = (pRec->dwStyle & LIS_UNDERLINE) ? 1 : 0;
        lf.lfStrikeOut = (pRec->dwStyle & LIS_STRIKEOUT) ? 1 : 0;
        auto* pFont = new CFont;
        pFont->CreateFontIndirect(&lf);
        pRec->pFont = pFont;
        pRec->bOwnsFont = true;
    }
    return pRec->pFont;
}

CFont* CListCtrlStyled::Appearance(int nItem, int nSubItem, bool bSelected, COLORREF& text, COLORREF& bk) {
    iLS_item* pItem = GetItemRecord(nItem);
    if (!pItem) return nullptr;
    iLS_item* C0 = GetCellRecord(nItem, nSubItem);
    iLS_item* R0 = pItem->rowStyle.get();
    iLS_item* L0 = GetColRecord(nSubItem);
    auto sel = [](iLS_item* p) { return p ? p->selStyle.get() : nullptr; };
    iLS_item* C = bSelected ? sel(C0) : C0;
    iLS_item* R = bSelected ? sel(R0) : R0;
    iLS_item* L = bSelected ? sel(L0) : L0;

    auto applicability = [](iLS_item* c, iLS_item* r, iLS_item* l, bool& bCol, bool& bRow) {
        bCol = bRow = true;
        if (c) {
            if (c->dwStyle & LIS_NO_COL_STYLE) bCol = false;
            if (c->dwStyle & LIS_NO_ROW_STYLE) bRow = false;
        }
        if (r && bCol && bRow) bCol = !(r->dwStyle & LIS_NO_COL_STYLE);
        if (l && bCol && bRow) bRow = !(l->dwStyle & LIS_NO_ROW_STYLE);
    };
    bool bCol = true, bRow = true;
    applicability(C, R, L, bCol, bRow);

    text = bSelected ? m_selTxtColor : GetTextColor();
    if (C && (C->dwStyle & LIS_TXTCOLOR)) text = C->txtColor;
    else if (R && bRow && (R->dwStyle & LIS_TXTCOLOR)) text = R->txtColor;
    else if (L && bCol && (L->dwStyle & LIS_TXTCOLOR)) text = L->txtColor;
    bk = bSelected ? m_selBgColor : GetTextBkColor();
    if (C && (C->dwStyle & LIS_BGCOLOR)) bk = C->bgColor;
    else if (R && bRow && (R->dwStyle & LIS_BGCOLOR)) bk = R->bgColor;
    else if (L && bCol && (L->dwStyle & LIS_BGCOLOR)) bk = L->bgColor;

    // Fonts of the selected state fall back, record by record, to the normal ones.
    if (bSelected) {
        auto fallback = [](iLS_item* s, iLS_item* n) { return s && s->bHasFont ? s : n; };
        C = fallback(C, C0);
        R = fallback(R, R0);
        L = fallback(L, L0);
        applicability(C, R, L, bCol, bRow);
    }

    bool bMade = false;
    auto font = [&](iLS_item* p) -> CFont* {
        if (!p || !p->bHasFont) return nullptr;
        bool bHad = p->pFont != nullptr;
        CFont* f = FontOf(p);
        bMade |= !bHad && f;
        return f;
    };
    CFont* fc = font(C);
    CFont* fr = bRow ? font(R) : nullptr;
    CFont* fl = bCol ? font(L) : nullptr;
    const int nFonts = (fc != nullptr) + (fr != nullptr) + (fl != nullptr);
    if (nFonts == 0) return nullptr;
    if (C && C->pMergedFont && bMade) C->pMergedFont.reset();
    if (nFonts == 1) return fc ? fc : fr ? fr : fl;
    if (!C) return nullptr;

    // Merge: the base font, then every field in which the column's, the row's and the cell's
    // font differ from it, in that order, so the cell's differences win. The cell keeps the
    // merged font; it is made again when a row or column font made for another cell (or given
    // since) changes what the merge gives, so a cell never shows a stale merge.
    LOGFONT lf = m_lfBase;
    for (CFont* f : {fl, fr, fc}) {
        if (!f) continue;
        LOGFONT x{};
        if (!f->GetLogFont(&x)) continue;
        const LOGFONT& b = m_lfBase;
        if (x.lfHeight != b.lfHeight) lf.lfHeight = x.lfHeight;
        if (x.lfWidth != b.lfWidth) lf.lfWidth = x.lfWidth;
        if (x.lfEscapement != b.lfEscapement) lf.lfEscapement = x.lfEscapement;
        if (x.lfOrientation != b.lfOrientation) lf.lfOrientation = x.lfOrientation;
        if (x.lfWeight != b.lfWeight) lf.lfWeight = x.lfWeight;
        if (x.lfItalic != b.lfItalic) lf.lfItalic = x.lfItalic;
        if (x.lfUnderline != b.lfUnderline) lf.lfUnderline = x.lfUnderline;
        if (x.lfStrikeOut != b.lfStrikeOut) lf.lfStrikeOut = x.lfStrikeOut;
        if (x.lfCharSet != b.lfCharSet) lf.lfCharSet = x.lfCharSet;
        if (x.lfOutPrecision != b.lfOutPrecision) lf.lfOutPrecision = x.lfOutPrecision;
        if (x.lfClipPrecision != b.lfClipPrecision) lf.lfClipPrecision = x.lfClipPrecision;
        if (x.lfQuality != b.lfQuality) lf.lfQuality = x.lfQuality;
        if (x.lfPitchAndFamily != b.lfPitchAndFamily) lf.lfPitchAndFamily = x.lfPitchAndFamily;
        if (std::strncmp(x.lfFaceName, b.lfFaceName, LF_FACESIZE) != 0)
            std::memcpy(lf.lfFaceName, x.lfFaceName, LF_FACESIZE);
    }
    if (C->pMergedFont) {
        LOGFONT kept{};
        if (C->pMergedFont->GetLogFont(&kept) && std::memcmp(&kept, &lf, sizeof lf) == 0) return C->pMergedFont.get();
    }
    C->pMergedFont = std::make_unique<CFont>();
    C->pMergedFont->CreateFontIndirect(&lf);
    return C->pMergedFont.get();
}

void CListCtrlStyled::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = 0;
    CDC* pDC = cd->nmcd.hdc ? CDC::FromHandle(cd->nmcd.hdc) : nullptr;
    const int nItem = static_cast<int>(cd->nmcd.dwItemSpec);
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        m_pOldItemFont = m_pOldCellFont = nullptr;
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT: {
        if (!m_bBaseFont) {
            CFont* pBase = pDC ? pDC->GetCurrentFont() : nullptr;
            if (!pBase) pBase = GetFont();
            if (pBase && pBase->GetLogFont(&m_lfBase)) {
                m_pBaseFont = pBase;
                m_bBaseFont = true;
            }
        }
        m_pOldItemFont = nullptr;
        LRESULT r = CDRF_NOTIFYSUBITEMDRAW;
        m_bItemSelected = (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (m_bItemSelected) {
            // The colours given here are drawn in place of the list's own highlight.
            cd->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
            r |= CDRF_NOTIFYPOSTPAINT;
        }
        if (CFont* f = Appearance(nItem, 0, m_bItemSelected, cd->clrText, cd->clrTextBk); f && pDC) {
            m_pOldItemFont = pDC->SelectObject(f);
            r |= CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT;
        }
        *pResult = r;
        break;
    }
    case CDDS_ITEMPOSTPAINT:
        if (m_pOldItemFont && pDC) pDC->SelectObject(m_pOldItemFont);
        m_pOldItemFont = nullptr;
        m_bItemSelected = false;
        break;
    case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
        if (m_bItemSelected) cd->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
        CFont* f = Appearance(nItem, cd->iSubItem, m_bItemSelected, cd->clrText, cd->clrTextBk);
        if (f && pDC) {
            m_pOldCellFont = pDC->SelectObject(f);
            *pResult = CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT;
        } else if (m_pOldItemFont && pDC) {
            // A cell without a font of its own is drawn in the list's font.
            m_pOldCellFont = pDC->SelectObject(m_pOldItemFont);
            *pResult = CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT;
        }
        break;
    }
    case CDDS_SUBITEM | CDDS_ITEMPOSTPAINT:
        if (m_pOldCellFont && pDC) pDC->SelectObject(m_pOldCellFont);
        m_pOldCellFont = nullptr;
        break;
    default: break;
    }
}
