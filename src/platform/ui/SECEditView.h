// The text editor: a text buffer (lines of text, read from and written to text files, stored in
// archives) and SECEditView, a view that edits the buffer its GetTextBuffer accessor gives:
// typing, the caret and selection, the clipboard commands, scrolling and printing. The host
// shows the buffer's text in its own editor and reports edits with ReplaceText.
#pragma once

#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/ui/View.h"

class CArchive;

#define ID_EDIT_CLEAR 57632
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_SELECT_ALL 57642
#define ID_EDIT_UNDO 57643

class CTextBuffer : public CObject {
    DECLARE_DYNAMIC(CTextBuffer)
public:
    CTextBuffer();
    ~CTextBuffer() override;

    // One empty line.
    void InitEmpty();
    // Replaces the text with the file's lines (CR LF or LF); FALSE when it cannot be read (the
    // text is then unchanged).
    BOOL ReadFile(LPCTSTR lpszPathName);
    // Writes the lines with CR LF; FALSE when the file cannot be written whole.
    BOOL WriteFile(LPCTSTR lpszPathName) const;
    // Stored form: WORD version 1, DWORD line count, one string per line.
    void Serialize(CArchive& ar) override;

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    // Line nLine without its line end; empty for a line that does not exist.
    CString GetLine(int nLine) const;
    // The whole text, lines joined with CR LF.
    CString GetText() const;
    void SetText(LPCTSTR lpszText);
    // Replaces the text between two (line, column) positions (columns in bytes).
    void Replace(CPoint ptStart, CPoint ptEnd, LPCTSTR lpszText);
    CString GetRange(CPoint ptStart, CPoint ptEnd) const;
    BOOL IsModified() const { return m_bModified; }
    void SetModified(BOOL bModified = TRUE) { m_bModified = bModified; }

private:
    CPoint Clamp(CPoint pt) const;
    std::vector<CString> m_lines;
    BOOL m_bModified = FALSE;
};

class SECEditView : public CView {
    DECLARE_DYNCREATE(SECEditView)
public:
    SECEditView();
    ~SECEditView() override;

    // The buffer the view edits; the default is the view's own.
    virtual CTextBuffer* GetTextBuffer();

    // The user's edit as the host reports it: the whole new text.
    void ReplaceText(LPCTSTR lpszText);
    // Caret and selection (line, column); the selection runs from the anchor to the caret.
    CPoint GetCaret() const { return m_ptCaret; }
    void SetCaret(CPoint pt, BOOL bExtendSelection = FALSE);
    void SetSel(CPoint ptStart, CPoint ptEnd);
    CString GetSelectedText();
    int GetTopLine() const { return m_nTopLine; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;

protected:
    // Called once after each edit of the text (typing, deleting, the clipboard commands, a
    // replacement by the host).
    virtual void OnTextEdited() {}
    void Changed();
    CPoint SelStart() const;
    CPoint SelEnd() const;
    void DeleteSelection();
    int LineHeight();

    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnEditClear();
    afx_msg void OnEditSelectAll();
    afx_msg void OnUpdateNeedSel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedClip(CCmdUI* pCmdUI);

    CTextBuffer m_buffer;
    CPoint m_ptCaret;
    CPoint m_ptAnchor;
    int m_nTopLine = 0;
    int m_nLinesPerPage = 1;

    DECLARE_MESSAGE_MAP()
};
