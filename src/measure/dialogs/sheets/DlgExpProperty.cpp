/*
 * Shows one measurement's info texts, its first two subsystems with mass or volume, and its
 * sensors by channel, in two dialogs that share static helpers and the CExpInfoFields members. The
 * opener hands over the experiment with SetContext before the dialog runs, and OnInitDialog copies
 * its values into members and controls. In CDlgExpProperty, OnOK only gathers the input and
 * ApplyChanges writes mass and volume to the experiment. CDlgExpProperty3 shows mass and volume
 * read-only and writes the info text itself in OnOK.
 */
#include "measure/dialogs/sheets/DlgExpProperty.h"

#include <algorithm>
#include <unordered_map>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEAExp.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "measure/CurrentSensorProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDocServices.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "platform/base/Collections.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UiHost.h"

namespace DlgExpProperty_cpp {

// Column widths in twips, 1440 to the inch: 1200 is 80 pixels at 96 dpi.
constexpr long kNameTwips = 1200, kChannelTwips = 700;

} // namespace DlgExpProperty_cpp

// Uses the CEdit object when the control has one, and otherwise sends the edit message to the
// plain window. An id that the dialog lacks is passed over.
void CDlgExpProperty::SetFieldReadOnly(CWnd& dlg, int nID, BOOL bReadOnly) {
    if (auto* pEdit = dynamic_cast<CEdit*>(dlg.GetDlgItem(nID))) pEdit->SetReadOnly(bReadOnly);
    else if (CWnd* p = dlg.GetDlgItem(nID)) p->SendMessage(EM_SETREADONLY, bReadOnly, 0);
}

// Does nothing for an id that the dialog lacks.
void CDlgExpProperty::EnableControl(CWnd& dlg, int nID, BOOL bEnable) {
    if (CWnd* p = dlg.GetDlgItem(nID)) p->EnableWindow(bEnable);
}

namespace DlgExpProperty_cpp {

void SetReadOnly(CWnd& dlg, int nID, BOOL bReadOnly) { CDlgExpProperty::SetFieldReadOnly(dlg, nID, bReadOnly); }
void Enable(CWnd& dlg, int nID, BOOL bEnable) { CDlgExpProperty::EnableControl(dlg, nID, bEnable); }

void Show(CWnd& dlg, int nID, BOOL bShow) {
    if (CWnd* p = dlg.GetDlgItem(nID)) p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

} // namespace DlgExpProperty_cpp

// ---- shared helpers ---------------------------------------------------------------------------------

std::vector<CDlgExpProperty::CChannelPage> CDlgExpProperty::MakeChannelPages(int nChannels, int nPerPage) {
    // Channels are counted from 0 and shown from 1. 40 channels at 16 a page give 0-15, 16-31 and
    // 32-39, the last reading "Ch.33 - Ch.40". A page size of 0 or less gives no pages instead of
    // an endless loop.
    std::vector<CChannelPage> pages;
    for (int nFirst = 0; nPerPage > 0 && nFirst < nChannels; nFirst += nPerPage) {
        CChannelPage page;
        page.nFirst = nFirst;
        page.nLast = std::min(nFirst + nPerPage, nChannels) - 1;
        page.strText.Format("Ch.%d - Ch.%d", page.nFirst + 1, page.nLast + 1);
        pages.push_back(page);
    }
    return pages;
}

// Writes the sensors of one group into the row, for the channels nFirst to nLast. The cells are
// emptied first, so a null group, or channels without a member, leave blanks rather than the text
// of the page shown before.
void CDlgExpProperty::FillGroupRow(CMSFlexGrid& grid, int nRow, const CSensorGroup* pGroup, int nFirst, int nLast,
                                   const CSensorProject* pSensors) {
    const long nCols = grid.GetCols();
    for (long c = grid.GetFixedCols(); c < nCols; c++) grid.SetTextMatrix(nRow, c, "");
    if (!pGroup) return;
    for (int k = 0; k < pGroup->GetMemberCount(); k++) {
        tagSENSORGROUPMEMBER m;
        pGroup->GetMember(k, m);
        if (m.nChannel < nFirst || m.nChannel > nLast) continue;
        // Column 0 holds the row's number, so the page's first channel is in column 1: channel 18
        // on a page starting at 16 goes into column 3.
        const long nCol = m.nChannel - nFirst + 1;
        if (nCol >= nCols) continue;
        // A member counts as part of a bundle only with a sensor project and with both numbers not
        // negative. If the bundle is not found, the cell falls back to the sensor's own ID.
        CSensorBundle* pBundle = pSensors && m.nBundle >= 0 && m.nPosition >= 0 ? pSensors->FindBundleByNumber(m.nBundle) : nullptr;
        CString strCell;
        if (pBundle) strCell.Format(IDS_BUNDLE_CELL, pBundle->GetBundleID().GetString(), m.nPosition + 1);
        else strCell = m.strSensorID;
        grid.SetTextMatrix(nRow, nCol, strCell);
    }
}

void CDlgExpProperty::FillPageCombo(CComboBox& combo) {
    combo.ResetContent();
    for (const CChannelPage& page : MakeChannelPages(GetDaqMaxChannels()))
        combo.SetItemData(combo.AddString(page.strText), page.ItemData());
    // Setting the selection by code sends no selection message, so the caller has to build the
    // grid itself, as OnInitDialog does.
    combo.SetCurSel(0);
}

// The item data hold the first channel in the low 16 bits and the last in the high 16: 0x001F0010
// is 16 to 31. Without a selection the range is 0 to -1, so that loops over it do not run.
void CDlgExpProperty::GetChosenPage(CComboBox& combo, int& nFirst, int& nLast) {
    const int nSel = combo.GetCurSel();
    const DWORD dw = nSel >= 0 ? static_cast<DWORD>(combo.GetItemData(nSel)) : 0;
    nFirst = static_cast<int>(dw & 0xFFFF);
    nLast = nSel >= 0 ? static_cast<int>(dw >> 16) : -1;
}

void CDlgExpProperty::LayOutChannelGrid(CMSFlexGrid& grid, int nSlots, int nFirst, int nLast, long nNameTwips,
                                        long nChannelTwips) {
    grid.Clear();
    // The column count is that of a full page even when the page is shorter; the columns beyond
    // nLast get no heading. A range longer than kChannelsPerPage would run past the last column.
    grid.SetCols(kChannelsPerPage + 1);
    grid.SetRows(nSlots + 1);
    grid.SetTextMatrix(0, 0, "Subsystem");
    grid.SetColWidth(0, nNameTwips);
    for (int c = nFirst; c <= nLast; c++) {
        // On a page starting at channel 16, c = 16 gives column 1 with the heading "Ch.17".
        const long nCol = c - nFirst + 1;
        grid.SetColWidth(nCol, nChannelTwips);
        grid.SetColAlignment(nCol, flexAlignLeftCenter);
        CString strHeader;
        strHeader.Format("Ch.%d", c + 1);
        grid.SetTextMatrix(0, nCol, strHeader);
    }
    for (int i = 0; i < nSlots; i++) {
        CString strRow;
        strRow.Format("%d", i + 1);
        grid.SetTextMatrix(i + 1, 0, strRow);
    }
}

// Joins comment, exciter, operator and locator in this order with vertical tabs. Empty texts keep
// their place, so there are three separators even when all four are empty.
CString CDlgExpProperty::PackInfoText(const CString& c, const CString& e, const CString& o, const CString& l) {
    return c + "\x0b" + e + "\x0b" + o + "\x0b" + l;
}

// Makes room for a toolbar at the top of a dialog whose controls already exist, hence the call
// after CDialog::OnInitDialog. On failure nothing has been moved yet.
BOOL CDlgExpProperty::AddToolBar(CDialog& dialog, CToolBarForDlg& toolBar) {
    if (!toolBar.CreateEx(&dialog, TBSTYLE_FLAT,
                          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !toolBar.LoadToolBar(IDR_TOOLBAR)) {
        AfxMessageBox("Failed to create toolbar.");
        return FALSE;
    }
    const int dy = kToolBarHeight;
    for (CWnd* pChild = dialog.GetWindow(GW_CHILD); pChild; pChild = pChild->GetNextWindow()) {
        // The toolbar is a child of the dialog too and must not move down with the others.
        if (pChild == &toolBar) continue;
        CRect rc;
        pChild->GetWindowRect(&rc);
        dialog.ScreenToClient(&rc);
        rc.OffsetRect(0, dy);
        pChild->MoveWindow(&rc, FALSE);
    }
    CRect rcWindow, rcClient;
    dialog.GetWindowRect(&rcWindow);
    // The window grows by the height the controls moved, so the lowest ones stay visible.
    // SWP_NOMOVE makes the two zeros for the position count for nothing.
    dialog.SetWindowPos(nullptr, 0, 0, rcWindow.Width(), rcWindow.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    // Read only after the resize, so that the toolbar gets the final client width.
    dialog.GetClientRect(&rcClient);
    toolBar.MoveWindow(0, 0, rcClient.Width(), dy);
    return TRUE;
}

// Locked only when the project has experimental data folders and the experiment is not newer than
// the set. If either pointer is null, the result is unlocked.
BOOL CDlgExpProperty::IsLocked(CHSEAProject* pProject, const CDAQExperiment* pExperiment) {
    return pProject && pExperiment && pProject->HasExpDataFolders() && !ExpDocServices::IsNewerThanSet(pExperiment);
}

void ShowSubsystemPictures(CHSEAProject* pProject, const std::vector<CString>& names, CWnd* pParent) {
    CHSEASubsystemTable table;
    for (const CString& name : names)
        if (!name.IsEmpty()) table.Add(name);
    // With no named subsystem there is nothing to choose from, and no dialog opens.
    if (table.GetCount() == 0) return;
    CDlgSelectSubsystem picker(pProject, table, pParent);
    picker.m_bWaveSuffix = 0;
    // Cancelling the choice, or confirming without a name, ends here; the pictures open only for a
    // chosen subsystem.
    if (picker.DoModal() != IDOK || picker.m_strResult.IsEmpty()) return;
    CDlgDaqPicture pictures(picker.m_strResult, pParent);
    pictures.DoModal();
}

// ---- the info texts ---------------------------------------------------------------------------------

void CExpInfoFields::LoadInfoFields(const CDAQExperiment& experiment) {
    // Fills members only; the dialog has to call UpdateData(FALSE) afterwards to show them.
    m_strDate = experiment.GetExpDate().Format("%m/%d/%Y");
    m_strExpID = experiment.GetExpID();
    experiment.GetInfoFields(m_strComment, m_strExciter, m_strOperator, m_strLocator);
    m_strSerial.Format("%d", experiment.GetSerialNumber());
}

// Called from DoDataExchange of both dialogs, so both templates must use the same ids for these
// fields.
void CExpInfoFields::ExchangeInfoFields(CDataExchange* pDX) {
    using P = CDlgExpProperty;
    DDX_Text(pDX, P::IDC_COMMENT, m_strComment);
    DDX_Text(pDX, P::IDC_EXP_ID, m_strExpID);
    DDX_Text(pDX, P::IDC_SERIAL, m_strSerial);
    DDX_Text(pDX, P::IDC_EXCITER, m_strExciter);
    DDX_Text(pDX, P::IDC_OPERATOR, m_strOperator);
    DDX_Text(pDX, P::IDC_LOCATOR, m_strLocator);
    DDX_Text(pDX, P::IDC_DATE, m_strDate);
}

// Works on the members, so UpdateData(TRUE) must have run for it to contain what the user typed.
CString CExpInfoFields::PackedInfoText() const {
    return CDlgExpProperty::PackInfoText(m_strComment, m_strExciter, m_strOperator, m_strLocator);
}

// Covers just the four texts that PackedInfoText joins; ID, serial number and date are left as
// they are.
void CExpInfoFields::SetInfoReadOnly(CWnd& dlg, BOOL bReadOnly) {
    using P = CDlgExpProperty;
    for (int nID : {P::IDC_COMMENT, P::IDC_EXCITER, P::IDC_OPERATOR, P::IDC_LOCATOR}) P::SetFieldReadOnly(dlg, nID, bReadOnly);
}

// ---- the sheet --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgExpProperty, CDialog)
    ON_CBN_SELENDOK(IDC_PAGE, &CDlgExpProperty::OnPageChosen)
    ON_BN_CLICKED(IDC_FROM_MODEL0, &CDlgExpProperty::OnFromModel0)
    ON_BN_CLICKED(IDC_FROM_MODEL1, &CDlgExpProperty::OnFromModel1)
    ON_BN_CLICKED(IDC_PICTURES, &CDlgExpProperty::OnPictures)
    ON_COMMAND(ID_EDIT_GROUP, &CDlgExpProperty::OnGroupCommand)
    ON_COMMAND(ID_SHIFT_DOWN, &CDlgExpProperty::OnGroupCommand)
    ON_COMMAND(ID_SHIFT_UP, &CDlgExpProperty::OnGroupCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_GROUP, &CDlgExpProperty::OnUpdateGroupCommand)
    ON_UPDATE_COMMAND_UI(ID_SHIFT_DOWN, &CDlgExpProperty::OnUpdateGroupCommand)
    ON_UPDATE_COMMAND_UI(ID_SHIFT_UP, &CDlgExpProperty::OnUpdateGroupCommand)
    ON_MESSAGE(WM_KICKIDLE, &CDlgExpProperty::OnKickIdle)
END_MESSAGE_MAP()

CDlgExpProperty::CDlgExpProperty(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgExpProperty::~CDlgExpProperty() { Forget(this); }

// Has to run before the dialog opens, because OnInitDialog reads all of these. Mode 2 makes the
// info texts read-only and keeps OnOK and ApplyChanges from touching mass and volume. The sensor
// project is the one current at this call.
void CDlgExpProperty::SetContext(CDAQExperiment* pExperiment, CHSEAProject* pProject, int nMode, int bMassVolumeEditable) {
    m_pExperiment = pExperiment;
    m_pProject = pProject;
    m_nMode = nMode;
    m_bMassVolumeEditable = bMassVolumeEditable;
    m_pSensors = GetCurrentSensorProject();
}

// The mass fields are numbers: text that does not parse makes UpdateData(TRUE) return FALSE, and
// OnOK and FromModel then stop.
void CDlgExpProperty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE, m_PageCombo);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    DDX_Control(pDX, IDC_GROUP0, m_GroupCombo[0]);
    DDX_Control(pDX, IDC_GROUP1, m_GroupCombo[1]);
    ExchangeInfoFields(pDX);
    DDX_CBIndex(pDX, IDC_GROUP0, m_nGroup[0]);
    DDX_CBIndex(pDX, IDC_GROUP1, m_nGroup[1]);
    DDX_Text(pDX, IDC_MASS0, m_dMassVolume[0]);
    DDX_Text(pDX, IDC_MASS1, m_dMassVolume[1]);
    DDX_Text(pDX, IDC_NAME0, m_strName[0]);
    DDX_Text(pDX, IDC_NAME1, m_strName[1]);
    DDX_Text(pDX, IDC_COUNT0, m_strCount[0]);
    DDX_Text(pDX, IDC_COUNT1, m_strCount[1]);
}

BOOL CDlgExpProperty::OnInitDialog() {
    using namespace DlgExpProperty_cpp;
    CDialog::OnInitDialog();
    if (!AddToolBar(*this, m_ToolBar)) return TRUE;
    // Without an experiment the sheet opens with its toolbar and empty fields.
    if (!m_pExperiment) return TRUE;

    // Mode.
    m_GroupCombo[0].EnableWindow(FALSE);
    // The group combos only display the experiment's groups; the user cannot choose another here.
    m_GroupCombo[1].EnableWindow(FALSE);
    if (m_nMode == 2) {
        SetInfoReadOnly(*this, TRUE);
        Enable(*this, IDC_DATE, FALSE);
    }
    // This sheet has no handler for the copy button; CDlgExpProperty3 is the one that uses it.
    Show(*this, IDC_COPY, FALSE);
    SetReadOnly(*this, IDC_MASS0, !m_bMassVolumeEditable);
    SetReadOnly(*this, IDC_MASS1, !m_bMassVolumeEditable);
    Enable(*this, IDC_FROM_MODEL0, m_bMassVolumeEditable);
    Enable(*this, IDC_FROM_MODEL1, m_bMassVolumeEditable);

    // Group combos: the database groups of the unit each subsystem needs.
    const int nSlots = std::min(m_pExperiment->GetSubsystemCount(), 2);
    for (int s = 0; s < 2; s++) {
        m_GroupCombo[s].ResetContent();
        // A combo without a sensor project, or without a subsystem in its slot, stays empty.
        if (!m_pSensors || s >= nSlots) continue;
        const int nType = m_pExperiment->GetSubsystemType(s);
        for (int i = 0; i < m_pSensors->GetGroupCount(); i++) {
            const int nUnit = m_pSensors->GetGroupUnit(m_pSensors->GetGroup(i), FALSE);
            // Type 5 lists the acceleration groups and type 8 the pressure groups; any other type
            // leaves the list empty.
            if ((nType == 5 && nUnit == kSensorQtyAcceleration) || (nType == 8 && nUnit == kSensorQtyPressure)) {
                CString strText;
                strText.Format("%d", i + 1);
                // The text counts from 1 while the item data keep the index from 0: the group at
                // index 3 shows as "4".
                m_GroupCombo[s].SetItemData(m_GroupCombo[s].AddString(strText), static_cast<DWORD_PTR>(i));
            }
        }
    }

    // Values of the experiment.
    for (int s = 0; s < nSlots; s++) {
        m_strName[s] = m_pExperiment->GetSubsystemName(s);
        m_dMassVolume[s] = m_pExperiment->GetMassVolume(s);
        const CSensorGroup* pGroup = m_pExperiment->GetSensorGroup(s);
        m_strCount[s].Format("%d", pGroup ? pGroup->GetMemberCount() : 0);
        // The list is filtered by unit, so a position in it is not a group number and the item
        // data must be searched. With groups 0 and 3 listed, group 3 is entry 1. If the group is
        // not listed, nothing is selected.
        m_nGroup[s] = -1;
        for (int k = 0; k < m_GroupCombo[s].GetCount(); k++)
            if (static_cast<int>(m_GroupCombo[s].GetItemData(k)) == m_pExperiment->GetSensorGroupNumber(s)) m_nGroup[s] = k;
    }
    LoadInfoFields(*m_pExperiment);

    // Channel pages.
    FillPageCombo(m_PageCombo);
    // Must follow the filling of the combos, as it selects entries by index, and precede
    // RebuildGrid, which may clear a group selection that this call would set again.
    UpdateData(FALSE);
    RebuildGrid();
    Enable(*this, IDOK, TRUE);

    // Comes after the mode settings and adds to them. Mass and volume are not affected: their
    // fields depend on m_bMassVolumeEditable alone.
    if (IsLocked(m_pProject, m_pExperiment)) {
        SetInfoReadOnly(*this, TRUE);
        Enable(*this, IDC_PICTURES, FALSE);
        Enable(*this, IDC_COPY, FALSE);
    }
    return TRUE;
}

// Lays the grid out anew for the chosen page and fills one row for each of up to two subsystems.
// Without a chosen page only the empty frame is drawn.
void CDlgExpProperty::RebuildGrid() {
    const int nSel = m_PageCombo.GetCurSel();
    int nFirst = 0, nLast = -1;
    GetChosenPage(m_PageCombo, nFirst, nLast);
    m_Grid.SetRedraw(FALSE);
    LayOutChannelGrid(m_Grid, 2, nFirst, nLast, DlgExpProperty_cpp::kNameTwips, DlgExpProperty_cpp::kChannelTwips);
    const int nSlots = m_pExperiment ? std::min(m_pExperiment->GetSubsystemCount(), 2) : 0;
    for (int s = 0; s < nSlots && nSel >= 0; s++) {
        const CSensorGroup* pGroup = m_pExperiment->GetSensorGroup(s);
        // An empty group is reported and its combo cleared, but the loop goes on to the other
        // subsystem. The row keeps only its number.
        if (!pGroup || pGroup->GetMemberCount() == 0) {
            AfxMessageBox(IDS_GROUP_EMPTY, MB_OK | MB_ICONEXCLAMATION);
            m_GroupCombo[s].SetCurSel(-1);
            continue;
        }
        FillGroupRow(m_Grid, s + 1, pGroup, nFirst, nLast, m_pSensors);
        m_strCount[s].Format("%d", pGroup->GetMemberCount());
        // Sets this one field directly; a full UpdateData(FALSE) would also write the other
        // members over their controls.
        SetDlgItemText(s == 0 ? IDC_COUNT0 : IDC_COUNT1, m_strCount[s]);
    }
    m_Grid.SetRedraw(TRUE);
}

void CDlgExpProperty::OnPageChosen() {
    // Brings what has been typed so far into the members before the grid is rebuilt.
    UpdateData(TRUE);
    RebuildGrid();
    DlgExpProperty_cpp::Enable(*this, IDOK, TRUE);
}

// Replaces the slot's mass or volume by the model's value, in the field only; the experiment
// changes in ApplyChanges. The input is read first, because the UpdateData(FALSE) at the end would
// otherwise overwrite typed text. If the project, the model or the subsystem is missing, the value
// stays.
void CDlgExpProperty::FromModel(int nSlot) {
    if (!UpdateData(TRUE)) return;
    if (m_strName[nSlot].IsEmpty() || !m_pProject) return;
    CModelData* pModel = m_pProject->GetModelData(FALSE);
    if (!pModel) return;
    CString strName = m_strName[nSlot];
    CModelSubsystem* pSubsystem = pModel->FindSubsystem(strName, FALSE, FALSE);
    if (!pSubsystem) return;
    // The model's type decides which quantity is taken: above 4 the volume of a cavity, otherwise
    // the mass of a shell. An object of another class leaves the value alone.
    if (pSubsystem->GetSubsystemType() > 4) {
        if (auto* pCavity = dynamic_cast<CModelCavity*>(pSubsystem)) m_dMassVolume[nSlot] = pCavity->m_dVolume;
    } else if (auto* pShell = dynamic_cast<CModelShell*>(pSubsystem)) {
        m_dMassVolume[nSlot] = pShell->m_dMass;
    }
    UpdateData(FALSE);
}

void CDlgExpProperty::OnPictures() {
    if (!m_pExperiment) return;
    std::vector<CString> names;
    // Offers all subsystems of the experiment, not just the two that the sheet shows.
    for (int s = 0; s < m_pExperiment->GetSubsystemCount(); s++) names.push_back(m_pExperiment->GetSubsystemName(s));
    ShowSubsystemPictures(m_pProject, names, this);
}

// The three group commands are always greyed, in line with the disabled group combos.
void CDlgExpProperty::OnUpdateGroupCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// A modal dialog runs its own message loop, outside the main frame's idle updating of toolbars, so
// the update is requested here. Returning 0 tells the loop that no more idle work is wanted.
LRESULT CDlgExpProperty::OnKickIdle(WPARAM, LPARAM) {
    SendMessage(WM_IDLEUPDATECMDUI, 1, 0);
    return 0;
}

// Input that does not parse keeps the sheet open. Otherwise the values stay in the members, and
// m_bMassVolumeChanged tells whether either mass or volume differs from the experiment's; nothing
// is written to the experiment here.
void CDlgExpProperty::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_bMassVolumeChanged = 0;
    if (m_nMode != 2 && m_bMassVolumeEditable && m_pExperiment) {
        for (int s = 0; s < 2; s++)
            if (m_dMassVolume[s] != m_pExperiment->GetMassVolume(s)) m_bMassVolumeChanged = 1;
    }
    // From here on m_strComment holds all four texts joined, not the comment alone; calling
    // PackedInfoText again would pack the other three a second time.
    m_strComment = PackedInfoText();
    UpdateData(FALSE);
    EndDialog(IDOK);
}

// Has the same conditions as the comparison in OnOK. It writes both values whether or not they
// changed, and leaves the info text to the caller.
void CDlgExpProperty::ApplyChanges() {
    if (m_nMode == 2 || !m_bMassVolumeEditable || !m_pExperiment) return;
    m_pExperiment->SetMassVolume(0, m_dMassVolume[0], TRUE);
    m_pExperiment->SetMassVolume(1, m_dMassVolume[1], TRUE);
}

// ---- CDlgExpProperty3 --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgExpProperty3, CDialog)
    ON_BN_CLICKED(CDlgExpProperty::IDC_COPY, &CDlgExpProperty3::OnCopyPrevious)
    ON_BN_CLICKED(CDlgExpProperty::IDC_PICTURES, &CDlgExpProperty3::OnPictures)
END_MESSAGE_MAP()

CDlgExpProperty3::CDlgExpProperty3(CWnd* pParent) : CDialog(IDD, pParent) {}

// Has to run before the dialog opens. Unlike the other sheet there is no mode, since mass and
// volume are never editable here.
void CDlgExpProperty3::SetContext(CDAQExperiment* pExperiment, CHSEAProject* pProject) {
    m_pExperiment = pExperiment;
    m_pProject = pProject;
    m_pSensors = GetCurrentSensorProject();
}

void CDlgExpProperty3::DoDataExchange(CDataExchange* pDX) {
    using P = CDlgExpProperty;
    CDialog::DoDataExchange(pDX);
    ExchangeInfoFields(pDX);
    DDX_Text(pDX, P::IDC_MASS0, m_dMassVolume[0]);
    DDX_Text(pDX, P::IDC_MASS1, m_dMassVolume[1]);
    DDX_Text(pDX, P::IDC_NAME0, m_strName[0]);
    DDX_Text(pDX, P::IDC_NAME1, m_strName[1]);
    DDX_Text(pDX, P::IDC_COUNT0, m_strCount[0]);
    DDX_Text(pDX, P::IDC_COUNT1, m_strCount[1]);
}

// Serves both the opening and OnCopyPrevious. It ends by writing all members to the controls, so
// whatever was typed and not saved is replaced by the experiment's values.
void CDlgExpProperty3::LoadFields() {
    if (!m_pExperiment) return;
    const int nSlots = std::min(m_pExperiment->GetSubsystemCount(), 2);
    for (int s = 0; s < nSlots; s++) {
        m_strName[s] = m_pExperiment->GetSubsystemName(s);
        m_dMassVolume[s] = m_pExperiment->GetMassVolume(s);
        const CSensorGroup* pGroup = m_pExperiment->GetSensorGroup(s);
        m_strCount[s].Format("%d", pGroup ? pGroup->GetMemberCount() : 0);
    }
    LoadInfoFields(*m_pExperiment);
    UpdateData(FALSE);
}

BOOL CDlgExpProperty3::OnInitDialog() {
    using namespace DlgExpProperty_cpp;
    CDialog::OnInitDialog();
    // OnOK does not store mass and volume, so the fields are closed to input whatever the lock
    // says.
    for (int nID : {CDlgExpProperty::IDC_MASS0, CDlgExpProperty::IDC_MASS1}) SetReadOnly(*this, nID, TRUE);
    LoadFields();
    if (CDlgExpProperty::IsLocked(m_pProject, m_pExperiment)) {
        SetInfoReadOnly(*this, TRUE);
        Enable(*this, CDlgExpProperty::IDC_PICTURES, FALSE);
        Enable(*this, CDlgExpProperty::IDC_COPY, FALSE);
    }
    return TRUE;
}

// Takes the info text from the child just before this one in the same SEA experiment: child 3
// copies from child 2. The first child has no predecessor, and nothing happens then, nor when the
// parent is no CHSEAExp or the neighbour is no CDAQExperiment. The text goes into the experiment
// at once, before OK.
void CDlgExpProperty3::OnCopyPrevious() {
    if (!m_pExperiment) return;
    CMElement* pParent = m_pExperiment->GetParent();
    if (!pParent || !pParent->IsKindOf(RUNTIME_CLASS(CHSEAExp))) return;
    int nIndex = -1;
    for (int i = 0; i < pParent->GetChildCount(); i++)
        if (pParent->GetChild(i) == m_pExperiment) nIndex = i;
    if (nIndex <= 0) return;
    auto* pPrevious = dynamic_cast<CDAQExperiment*>(pParent->GetChild(nIndex - 1));
    if (!pPrevious) return;
    m_pExperiment->SetInfoText(pPrevious->GetInfoText());
    // Reloads from the experiment so that the fields show the copied texts.
    LoadFields();
}

void CDlgExpProperty3::OnPictures() {
    if (!m_pExperiment) return;
    std::vector<CString> names;
    for (int s = 0; s < m_pExperiment->GetSubsystemCount(); s++) names.push_back(m_pExperiment->GetSubsystemName(s));
    ShowSubsystemPictures(m_pProject, names, this);
}

// Writes the four texts straight into the experiment, so no separate apply step follows as in the
// other sheet. The project is marked modified on each OK, even if no text changed.
void CDlgExpProperty3::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_pExperiment) m_pExperiment->SetInfoText(PackedInfoText());
    theApp.SetModifiedFlag(TRUE);
    EndDialog(IDOK);
}
