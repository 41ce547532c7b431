/*
 * Shows the operator's guidance lines through a child window and turns button clicks into messages
 * to the owner. The button's face text is the state: ShowTrigger and ShowNext set it, and OnButton
 * reads it back to choose the action. Line texts are kept in m_lines, apart from the window, so
 * SetLine works before the panel exists and the next paint picks the text up.
 */
#include "measure/dialogs/acquisition/FormProgress.h"

#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"

namespace FormProgress_cpp {
constexpr const char* kTriggerFace = "&Trigger";
constexpr const char* kNextFace = "&Next";
// Where the three lines are painted, in client coordinates.
constexpr POINT kLinePositions[3] = {{30, 10}, {30, 50}, {30, 90}};
}  // namespace FormProgress_cpp

BEGIN_MESSAGE_MAP(CFormProgress::CLines, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CFormProgress::CLines::OnPaint() {
    CPaintDC dc(this);
    m_pPanel->DrawLines(&dc);
}

BEGIN_MESSAGE_MAP(CFormProgress, CDialog)
    ON_BN_CLICKED(CFormProgress::IDC_BUTTON, &CFormProgress::OnButton)
END_MESSAGE_MAP()

CFormProgress::CFormProgress(CWnd* pOwner) : CDialog(IDD, pOwner), m_pOwner(pOwner) {}

BOOL CFormProgress::CreatePanel() { return CDialog::Create(IDD, m_pOwner); }

BOOL CFormProgress::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect rc;
    GetClientRect(&rc);
    if (CWnd* pButton = GetDlgItem(IDC_BUTTON)) {
        CRect rcButton;
        pButton->GetWindowRect(&rcButton);
        ScreenToClient(&rcButton);
        // The button's rectangle arrives in screen coordinates, hence the conversion. Ending the
        // painted area at the button's top keeps the child window from covering it.
        rc.bottom = rcButton.top;
    }
    m_Lines.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, 0);
    return TRUE;
}

void CFormProgress::SetButton(LPCTSTR lpszFace, BOOL bShow, BOOL bEnable) {
    // Before the window exists this does nothing, and unlike a line text the face is not
    // remembered for later.
    CWnd* pButton = GetSafeHwnd() ? GetDlgItem(IDC_BUTTON) : nullptr;
    if (!pButton) return;
    pButton->SetWindowText(lpszFace);
    pButton->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    pButton->EnableWindow(bEnable);
}

void CFormProgress::ShowTrigger(BOOL bShow, BOOL bEnable) { SetButton(FormProgress_cpp::kTriggerFace, bShow, bEnable); }

void CFormProgress::ShowNext(BOOL bShow, BOOL bEnable) { SetButton(FormProgress_cpp::kNextFace, bShow, bEnable); }

void CFormProgress::SetLine(int nLine, const CString& strText) {
    if (nLine < 0 || nLine > 2) return;
    m_lines[nLine] = strText;
    if (!GetSafeHwnd()) return;
    Invalidate(TRUE);
    // UpdateWindow paints at once, so the new line shows even if the caller keeps the thread busy
    // and no messages are processed.
    UpdateWindow();
    if (m_Lines.GetSafeHwnd()) {
        m_Lines.Invalidate(TRUE);
        m_Lines.UpdateWindow();
    }
}

void CFormProgress::OnButton() {
    CWnd* pButton = GetDlgItem(IDC_BUTTON);
    if (!pButton) return;
    CString strFace;
    pButton->GetWindowText(strFace);
    WPARAM wAction = 0;
    if (strFace == FormProgress_cpp::kTriggerFace)
        wAction = kTrigger;
    else if (strFace == FormProgress_cpp::kNextFace)
        wAction = kNext;
    // One click, one action: the owner enables the button again when it may be pressed.
    pButton->EnableWindow(FALSE);
    // SendMessage returns only after the owner has handled the action. Because the button was
    // disabled beforehand, an owner that enables it again inside its handler keeps that state. An
    // unknown face leaves wAction 0 and sends nothing.
    if (wAction && m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(kMsgProgress, wAction, 0);
}

void CFormProgress::OnCancel() {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(kMsgProgress, kAbort, 0);
}

void CFormProgress::DrawLines(CDC* pDC) const {
    CFont font;
    // The size is in tenths of a point, so 230 gives 23 points.
    font.CreatePointFont(230, "Arial Black", pDC);
    CFont* pOld = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < 3; i++)
        pDC->TextOut(FormProgress_cpp::kLinePositions[i].x, FormProgress_cpp::kLinePositions[i].y, m_lines[i]);
    // The font must leave the device context before its destructor deletes it.
    pDC->SelectObject(pOld);
}
