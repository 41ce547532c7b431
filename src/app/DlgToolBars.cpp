/*
 * Edits a copy of the frame's tool-bar state. The constructor takes the copy into m_choice, the
 * check handlers and Reset change only that copy, and OnOK applies the differences to the frame
 * and saves them. The button list shows one bar at a time and is refilled from m_choice, so a tick
 * has to be stored there before another bar is selected. Bars keep the same index in m_choice, in
 * the list box and in the frame.
 */
#include "app/DlgToolBars.h"

#include "app/MainFrm.h"
#include "platform/base/StringTable.h"
#include "platform/resources/RcMenu.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DataExchange.h"

BEGIN_MESSAGE_MAP(CDlgToolBars, CDialog)
    ON_LBN_SELCHANGE(CDlgToolBars::IDC_BARS, &CDlgToolBars::OnBarSelected)
    ON_CLBN_CHKCHANGE(CDlgToolBars::IDC_BARS, &CDlgToolBars::OnBarChecked)
    ON_CLBN_CHKCHANGE(CDlgToolBars::IDC_BUTTONS, &CDlgToolBars::OnButtonChecked)
    ON_BN_CLICKED(CDlgToolBars::IDC_RESET, &CDlgToolBars::OnReset)
END_MESSAGE_MAP()

CDlgToolBars::CDlgToolBars(CMainFrame* pFrame) : CDialog(IDD, pFrame), m_pFrame(pFrame) {
    for (int i = 0; i < CMainFrame::nToolBars; ++i) {
        const CMainFrame::ToolBarDef& def = CMainFrame::GetToolBarDef(i);
        CToolBar* pBar = pFrame ? pFrame->GetToolBar(i) : nullptr;
        CBarChoice bar;
        // A bar that has no window yet, or no frame, counts as shown by its default.
        bar.bShown = pBar && pBar->GetSafeHwnd() ? pBar->IsVisible() : def.bVisible;
        // A command of 0 is a separator and is skipped, so the indexes count buttons only:
        // commands 10, 0, 11 become buttons 0 and 1, the same rows as in the list box.
        for (int b = 0; b < def.nButtons; ++b)
            if (def.pButtons[b]) bar.buttons.push_back({def.pButtons[b], !pFrame || pFrame->IsToolBarButtonShown(i, def.pButtons[b])});
        m_choice.push_back(std::move(bar));
    }
}

namespace {

// The text of the command's item in the menu, without its mnemonic mark, shortcut and dots.
bool FindMenuText(const std::vector<RcMenuItem>& items, UINT nCommand, CString& strText) {
    for (const RcMenuItem& item : items) {
        // Submenus are searched depth first; an item that itself opens a submenu is never the
        // match.
        if (!item.items.empty() && FindMenuText(item.items, nCommand, strText)) return true;
        if (item.nID != nCommand || item.items.size() || item.text.IsEmpty()) continue;
        strText = item.text;
        // The shortcut goes first, so that the dots stand at the end when they are trimmed: "&Save
        // As...\tF12" becomes "&Save As...", then "Save As...", then "Save As".
        if (const int nTab = strText.Find('\t'); nTab >= 0) strText = strText.Left(nTab);
        strText.Remove('&');
        strText.TrimRight(".");
        strText.TrimRight();
        return !strText.IsEmpty();
    }
    return false;
}

}  // namespace

CString CDlgToolBars::GetButtonLabel(UINT nCommand) {
    CString strText = LoadText(nCommand, "");
    const int nTip = strText.ReverseFind('\n');
    // "Opens a file\nOpen" gives "Open". With nothing after the line break, "Opens a file\n" gives
    // "Opens a file".
    if (nTip >= 0 && nTip + 1 < strText.GetLength()) strText = strText.Mid(nTip + 1);
    else if (nTip >= 0) strText = strText.Left(nTip);
    // Commands without a text of their own are named as their menus name them: the main
    // menus first, then those of the windows.
    for (UINT nMenu : {kProjectMenuResource, kMainFrameResource, 102u, 103u, 104u, 105u, 106u, 108u, 109u, 110u}) {
        // The first menu that yields a name wins, so the order of the list above matters.
        if (!strText.IsEmpty()) break;
        if (auto pMenu = AfxFindMenuResource(nMenu)) FindMenuText(pMenu->items, nCommand, strText);
    }
    if (strText.IsEmpty()) strText.Format("Command %u", nCommand);
    return strText;
}

void CDlgToolBars::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BARS, m_Bars);
    DDX_Control(pDX, IDC_BUTTONS, m_Buttons);
}

BOOL CDlgToolBars::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(LoadText(IDS_CAPTION, "Customize"));
    m_Bars.ResetContent();
    for (int i = 0; i < CMainFrame::nToolBars; ++i) {
        m_Bars.AddString(LoadText(CMainFrame::GetToolBarDef(i).nTitleID, ""));
        m_Bars.SetCheck(i, m_choice[static_cast<std::size_t>(i)].bShown ? 1 : 0);
    }
    m_Bars.SetCurSel(0);
    // SetCurSel sends no selection message, so the buttons of the first bar are filled in here.
    FillButtons();
    return TRUE;
}

void CDlgToolBars::FillButtons() {
    // Emptied before the check below, so that the list stays empty when no bar is selected.
    m_Buttons.ResetContent();
    const int nBar = m_Bars.GetCurSel();
    if (nBar < 0 || nBar >= static_cast<int>(m_choice.size())) return;
    const CBarChoice& bar = m_choice[static_cast<std::size_t>(nBar)];
    for (std::size_t b = 0; b < bar.buttons.size(); ++b) {
        m_Buttons.AddString(GetButtonLabel(bar.buttons[b].nCommand));
        m_Buttons.SetCheck(static_cast<int>(b), bar.buttons[b].bShown ? 1 : 0);
    }
}

void CDlgToolBars::OnBarSelected() { FillButtons(); }

// Reads back the checks of all bars, so it need not know which one changed. The loop stops at the
// shorter of the list and m_choice.
void CDlgToolBars::OnBarChecked() {
    for (int i = 0; i < m_Bars.GetCount() && i < static_cast<int>(m_choice.size()); ++i)
        m_choice[static_cast<std::size_t>(i)].bShown = m_Bars.GetCheck(i) ? TRUE : FALSE;
}

// Stores the ticks at once, because FillButtons clears the list when another bar is selected.
void CDlgToolBars::OnButtonChecked() {
    const int nBar = m_Bars.GetCurSel();
    if (nBar < 0 || nBar >= static_cast<int>(m_choice.size())) return;
    CBarChoice& bar = m_choice[static_cast<std::size_t>(nBar)];
    for (int b = 0; b < m_Buttons.GetCount() && b < static_cast<int>(bar.buttons.size()); ++b)
        bar.buttons[static_cast<std::size_t>(b)].bShown = m_Buttons.GetCheck(b) ? TRUE : FALSE;
}

void CDlgToolBars::OnReset() {
    // Only noted here; the frame itself is reset in OnOK, so Cancel still drops a reset.
    m_bReset = TRUE;
    for (int i = 0; i < CMainFrame::nToolBars; ++i) {
        CBarChoice& bar = m_choice[static_cast<std::size_t>(i)];
        bar.bShown = CMainFrame::GetToolBarDef(i).bVisible;
        for (CButtonChoice& button : bar.buttons) button.bShown = TRUE;
        m_Bars.SetCheck(i, bar.bShown ? 1 : 0);
    }
    FillButtons();
}

void CDlgToolBars::OnOK() {
    if (m_pFrame) {
        // A reset also puts the bars back where they were docked at first.
        if (m_bReset) m_pFrame->ResetToolBars();
        for (int i = 0; i < CMainFrame::nToolBars; ++i) {
            const CBarChoice& bar = m_choice[static_cast<std::size_t>(i)];
            for (const CButtonChoice& button : bar.buttons)
                if (button.bShown != m_pFrame->IsToolBarButtonShown(i, button.nCommand))
                    m_pFrame->ShowToolBarButton(i, button.nCommand, button.bShown);
            // Bars without a window are passed over, and a bar already in the wanted state is not
            // touched.
            if (CToolBar* pBar = m_pFrame->GetToolBar(i); pBar && pBar->GetSafeHwnd() && pBar->IsVisible() != bar.bShown)
                m_pFrame->ShowControlBar(pBar, bar.bShown, TRUE);
        }
        // Saved last, so that the stored state includes the changes made above.
        m_pFrame->SaveToolBarState();
    }
    CDialog::OnOK();
}
