#include "platform/ui/SECEditView.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/Archive.h"
#include "platform/base/AtomicFile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/Print.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CTextBuffer, CObject)
IMPLEMENT_DYNCREATE(SECEditView, CView)

BEGIN_MESSAGE_MAP(SECEditView, CView)
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_COMMAND(ID_EDIT_COPY, &SECEditView::OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, &SECEditView::OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, &SECEditView::OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, &SECEditView::OnEditClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, &SECEditView::OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &SECEditView::OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &SECEditView::OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &SECEditView::OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &SECEditView::OnUpdateNeedClip)
END_MESSAGE_MAP()

// ---- CTextBuffer --------------------------------------------------------------------------------

CTextBuffer::CTextBuffer() { InitEmpty(); }
CTextBuffer::~CTextBuffer() = default;

void CTextBuffer::InitEmpty() {
    m_lines.assign(1, CString());
    m_bModified = FALSE;
}

namespace {
std::vector<CString> SplitLines(const char* p, std::size_t n) {
    std::vector<CString> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '\n') {
            std::size_t end = i > start && p[i - 1] == '\r' ? i - 1 : i;
            lines.emplace_back(p + start, static_cast<int>(end - start));
            start = i + 1;
        }
    }
    lines.emplace_back(p + start, static_cast<int>(n - start));
    return lines;
}
} // namespace

BOOL CTextBuffer::ReadFile(LPCTSTR lpszPathName) {
    if (!lpszPathName) return FALSE;
    std::FILE* f = std::fopen(lpszPathName, "rb");
    if (!f) return FALSE;
    std::string data;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.append(buf, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return FALSE;
    // A last line end does not start another line.
    std::size_t len = data.size();
    if (len && data[len - 1] == '\n') len -= (len > 1 && data[len - 2] == '\r') ? 2 : 1;
    m_lines = SplitLines(data.data(), len);
    m_bModified = FALSE;
    return TRUE;
}

BOOL CTextBuffer::WriteFile(LPCTSTR lpszPathName) const {
    if (!lpszPathName) return FALSE;
    std::string data;
    for (const CString& l : m_lines) {
        data.append(l.GetString(), static_cast<std::size_t>(l.GetLength()));
        data += "\r\n";
    }
    return WriteFileAtomically(lpszPathName, data.data(), data.size()) ? TRUE : FALSE;
}

void CTextBuffer::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(1);
        ar << static_cast<DWORD>(m_lines.size());
        for (const CString& l : m_lines) ar << l;
    } else {
        WORD version = 0;
        DWORD count = 0;
        ar >> version >> count;
        if (version != 1) AfxThrowArchiveException(CArchiveException::badSchema);
        // Lines are read one by one: a count larger than the data ends at the end of the file.
        std::vector<CString> lines;
        for (DWORD i = 0; i < count; ++i) {
            CString l;
            ar >> l;
            lines.push_back(l);
        }
        if (lines.empty()) lines.emplace_back();
        m_lines = std::move(lines);
        m_bModified = FALSE;
    }
}

CString CTextBuffer::GetLine(int nLine) const {
    if (nLine < 0 || nLine >= GetLineCount()) return CString();
    return m_lines[static_cast<std::size_t>(nLine)];
}

CString CTextBuffer::GetText() const {
    CString text;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i) text += "\r\n";
        text += m_lines[i];
    }
    return text;
}

void CTextBuffer::SetText(LPCTSTR lpszText) {
    std::string t = lpszText ? lpszText : "";
    m_lines = SplitLines(t.data(), t.size());
    m_bModified = TRUE;
}

CPoint CTextBuffer::Clamp(CPoint pt) const {
    pt.y = std::clamp<LONG>(pt.y, 0, GetLineCount() - 1);
    pt.x = std::clamp<LONG>(pt.x, 0, m_lines[static_cast<std::size_t>(pt.y)].GetLength());
    return pt;
}

CString CTextBuffer::GetRange(CPoint a, CPoint b) const {
    a = Clamp(a);
    b = Clamp(b);
    if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
    if (a.y == b.y) return m_lines[static_cast<std::size_t>(a.y)].Mid(a.x, b.x - a.x);
    CString out = m_lines[static_cast<std::size_t>(a.y)].Mid(a.x);
    for (LONG y = a.y + 1; y < b.y; ++y) out += "\r\n" + m_lines[static_cast<std::size_t>(y)];
    out += "\r\n" + m_lines[static_cast<std::size_t>(b.y)].Left(b.x);
    return out;
}

void CTextBuffer::Replace(CPoint a, CPoint b, LPCTSTR lpszText) {
    a = Clamp(a);
    b = Clamp(b);
    if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
    CString head = m_lines[static_cast<std::size_t>(a.y)].Left(a.x);
    CString tail = m_lines[static_cast<std::size_t>(b.y)].Mid(b.x);
    std::string t = lpszText ? lpszText : "";
    std::vector<CString> mid = SplitLines(t.data(), t.size());
    mid.front() = head + mid.front();
    mid.back() += tail;
    m_lines.erase(m_lines.begin() + a.y, m_lines.begin() + b.y + 1);
    m_lines.insert(m_lines.begin() + a.y, mid.begin(), mid.end());
    m_bModified = TRUE;
}

// ---- SECEditView --------------------------------------------------------------------------------

SECEditView::SECEditView() = default;
SECEditView::~SECEditView() = default;

CTextBuffer* SECEditView::GetTextBuffer() { return &m_buffer; }

void SECEditView::Changed() {
    // Every edit ends here: the buffer's modified flag tells an edit from a caret move, and is
    // taken back once the edit was reported.
    if (CTextBuffer* b = GetTextBuffer(); b && b->IsModified()) {
        b->SetModified(FALSE);
        OnTextEdited();
    }
    Invalidate(TRUE);
    kv_ui::Changed(this);
}

CPoint SECEditView::SelStart() const {
    const CPoint& a = m_ptAnchor;
    const CPoint& c = m_ptCaret;
    return (a.y < c.y || (a.y == c.y && a.x <= c.x)) ? a : c;
}

CPoint SECEditView::SelEnd() const {
    const CPoint& a = m_ptAnchor;
    const CPoint& c = m_ptCaret;
    return (a.y < c.y || (a.y == c.y && a.x <= c.x)) ? c : a;
}

void SECEditView::SetCaret(CPoint pt, BOOL bExtendSelection) {
    CTextBuffer* b = GetTextBuffer();
    if (!b) return;
    pt.y = std::clamp<LONG>(pt.y, 0, b->GetLineCount() - 1);
    pt.x = std::clamp<LONG>(pt.x, 0, b->GetLine(pt.y).GetLength());
    m_ptCaret = pt;
    if (!bExtendSelection) m_ptAnchor = pt;
    // Keep the caret's line in sight.
    if (m_ptCaret.y < m_nTopLine) m_nTopLine = m_ptCaret.y;
    if (m_ptCaret.y >= m_nTopLine + m_nLinesPerPage) m_nTopLine = m_ptCaret.y - m_nLinesPerPage + 1;
    Changed();
}

void SECEditView::SetSel(CPoint ptStart, CPoint ptEnd) {
    SetCaret(ptStart);
    SetCaret(ptEnd, TRUE);
}

CString SECEditView::GetSelectedText() {
    CTextBuffer* b = GetTextBuffer();
    return b ? b->GetRange(SelStart(), SelEnd()) : CString();
}

void SECEditView::DeleteSelection() {
    CTextBuffer* b = GetTextBuffer();
    if (!b || m_ptAnchor == m_ptCaret) return;
    CPoint start = SelStart();
    b->Replace(start, SelEnd(), "");
    m_ptCaret = m_ptAnchor = start;
}

void SECEditView::ReplaceText(LPCTSTR lpszText) {
    CTextBuffer* b = GetTextBuffer();
    if (!b) return;
    b->SetText(lpszText);
    SetCaret(m_ptCaret);
}

void SECEditView::OnInitialUpdate() {
    m_ptCaret = m_ptAnchor = CPoint(0, 0);
    m_nTopLine = 0;
    CView::OnInitialUpdate();
}

int SECEditView::LineHeight() {
    CClientDC dc(this);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
}

void SECEditView::OnDraw(CDC* pDC) {
    CTextBuffer* b = GetTextBuffer();
    if (!b) return;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    int h = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    CRect rc;
    GetClientRect(&rc);
    m_nLinesPerPage = std::max(1, static_cast<int>(rc.Height()) / h);
    pDC->SetBkMode(TRANSPARENT);
    for (int i = m_nTopLine, y = 0; i < b->GetLineCount() && y < rc.Height(); ++i, y += h) pDC->TextOut(2, y, b->GetLine(i));
}

BOOL SECEditView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void SECEditView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    CTextBuffer* b = GetTextBuffer();
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    int h = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    int perPage = std::max(1, pDC->GetDeviceCaps(VERTRES) / h);
    int lines = b ? b->GetLineCount() : 0;
    pInfo->SetMaxPage(static_cast<UINT>(std::max(1, (lines + perPage - 1) / perPage)));
}

void SECEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CTextBuffer* b = GetTextBuffer();
    if (!b) return;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    int h = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    int perPage = std::max(1, pInfo->m_rectDraw.Height() / h);
    int first = static_cast<int>(pInfo->m_nCurPage - 1) * perPage;
    for (int i = 0; i < perPage && first + i < b->GetLineCount(); ++i)
        pDC->TextOut(pInfo->m_rectDraw.left, pInfo->m_rectDraw.top + i * h, b->GetLine(first + i));
}

void SECEditView::OnChar(UINT nChar, UINT, UINT) {
    CTextBuffer* b = GetTextBuffer();
    if (!b) return;
    if (nChar == VK_BACK) {
        if (m_ptAnchor != m_ptCaret) {
            DeleteSelection();
        } else if (m_ptCaret.x > 0 || m_ptCaret.y > 0) {
            CPoint from = m_ptCaret.x > 0 ? CPoint(m_ptCaret.x - 1, m_ptCaret.y)
                                          : CPoint(b->GetLine(m_ptCaret.y - 1).GetLength(), m_ptCaret.y - 1);
            b->Replace(from, m_ptCaret, "");
            m_ptCaret = m_ptAnchor = from;
        }
    } else if (nChar == VK_RETURN || nChar >= 0x20 || nChar == VK_TAB) {
        DeleteSelection();
        char text[3] = {static_cast<char>(nChar), 0, 0};
        if (nChar == VK_RETURN) {
            text[0] = '\r';
            text[1] = '\n';
        }
        b->Replace(m_ptCaret, m_ptCaret, text);
        m_ptCaret = nChar == VK_RETURN ? CPoint(0, m_ptCaret.y + 1) : CPoint(m_ptCaret.x + 1, m_ptCaret.y);
        m_ptAnchor = m_ptCaret;
    } else {
        return;
    }
    SetCaret(m_ptCaret);
}

void SECEditView::OnKeyDown(UINT nChar, UINT, UINT) {
    CTextBuffer* b = GetTextBuffer();
    if (!b) return;
    BOOL shift = GetKeyState(VK_SHIFT) < 0;
    CPoint c = m_ptCaret;
    switch (nChar) {
    case VK_LEFT:
        if (c.x > 0)
            --c.x;
        else if (c.y > 0)
            c = CPoint(b->GetLine(c.y - 1).GetLength(), c.y - 1);
        break;
    case VK_RIGHT:
        if (c.x < b->GetLine(c.y).GetLength())
            ++c.x;
        else if (c.y + 1 < b->GetLineCount())
            c = CPoint(0, c.y + 1);
        break;
    case VK_UP: --c.y; break;
    case VK_DOWN: ++c.y; break;
    case VK_HOME: c.x = 0; break;
    case VK_END: c.x = b->GetLine(c.y).GetLength(); break;
    case VK_PRIOR: c.y -= m_nLinesPerPage; break;
    case VK_NEXT: c.y += m_nLinesPerPage; break;
    case VK_DELETE:
        if (m_ptAnchor != m_ptCaret) {
            DeleteSelection();
        } else {
            CPoint to = c.x < b->GetLine(c.y).GetLength() ? CPoint(c.x + 1, c.y) : CPoint(0, c.y + 1);
            if (to.y < b->GetLineCount()) b->Replace(c, to, "");
        }
        SetCaret(m_ptCaret);
        return;
    default: return;
    }
    SetCaret(c, shift);
}

void SECEditView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    CTextBuffer* b = GetTextBuffer();
    int lines = b ? b->GetLineCount() : 1;
    int top = m_nTopLine;
    switch (nSBCode) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= m_nLinesPerPage; break;
    case SB_PAGEDOWN: top += m_nLinesPerPage; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = lines; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = static_cast<int>(nPos); break;
    default: break;
    }
    m_nTopLine = std::clamp(top, 0, std::max(0, lines - 1));
    Changed();
}

void SECEditView::OnEditCopy() {
    if (m_ptAnchor != m_ptCaret) AfxSetClipboardText(GetSelectedText());
}

void SECEditView::OnEditCut() {
    if (m_ptAnchor == m_ptCaret) return;
    if (!AfxSetClipboardText(GetSelectedText())) return;
    DeleteSelection();
    SetCaret(m_ptCaret);
}

void SECEditView::OnEditPaste() {
    CString text;
    CTextBuffer* b = GetTextBuffer();
    if (!b || !AfxGetClipboardText(text)) return;
    DeleteSelection();
    b->Replace(m_ptCaret, m_ptCaret, text);
    // The caret goes to the end of what was pasted.
    std::string t = text.GetString();
    int newLines = 0;
    std::size_t lastStart = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == '\n') {
            ++newLines;
            lastStart = i + 1;
        }
    int tailLen = static_cast<int>(t.size() - lastStart);
    m_ptCaret = newLines ? CPoint(tailLen, m_ptCaret.y + newLines) : CPoint(m_ptCaret.x + tailLen, m_ptCaret.y);
    SetCaret(m_ptCaret);
}

void SECEditView::OnEditClear() {
    DeleteSelection();
    SetCaret(m_ptCaret);
}

void SECEditView::OnEditSelectAll() {
    CTextBuffer* b = GetTextBuffer();
    if (!b) return;
    int last = b->GetLineCount() - 1;
    SetSel(CPoint(0, 0), CPoint(b->GetLine(last).GetLength(), last));
}

void SECEditView::OnUpdateNeedSel(CCmdUI* pCmdUI) { pCmdUI->Enable(m_ptAnchor != m_ptCaret); }

void SECEditView::OnUpdateNeedClip(CCmdUI* pCmdUI) {
    CString text;
    pCmdUI->Enable(AfxGetClipboardText(text) && !text.IsEmpty());
}
