/*
 * Runs the sheet over four parallel slots, each with a subsystem, a sensor group and a mass or
 * volume, found under one slot index in the control-ID tables and the member arrays. SetContext
 * has to come before the window opens, because OnInitDialog takes the mode, the enabling and the
 * first values from it. After that the handlers move data between controls and members with
 * UpdateData, and in mode 0 IsActive decides which slots count. On OK, mode 0 checks the slots and
 * leaves its results in public members; for an existing experiment the owner asks IsChanged and
 * has ApplyChanges write the values.
 */
#include "measure/dialogs/sheets/DlgIEProperty.h"

#include <algorithm>

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/SubsystemTable.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "platform/base/Collections.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UiHost.h"

namespace DlgIEProperty_cpp {

// Column widths of the channel grid in twips (1440 to the inch): one name column, then the channel
// columns of the chosen page.
constexpr long kNameTwips = 1200, kChannelTwips = 800;

void SetReadOnlyIE(CWnd& dlg, int nID, BOOL bReadOnly) { CDlgExpProperty::SetFieldReadOnly(dlg, nID, bReadOnly); }
void EnableIE(CWnd& dlg, int nID, BOOL bEnable) { CDlgExpProperty::EnableControl(dlg, nID, bEnable); }

// Searches the table instead of subtracting a first ID, because the IDs of a table need not be
// consecutive: group combo 4653 is slot 2, though it does not follow 4628. Gives -1 for an ID the
// table lacks.
int SlotOf(const int (&ids)[CDlgIEProperty::kSlots], UINT nID) {
    for (int i = 0; i < CDlgIEProperty::kSlots; i++)
        if (ids[i] == static_cast<int>(nID)) return i;
    return -1;
}

} // namespace DlgIEProperty_cpp

// ---- checks on data -----------------------------------------------------------------------------------

UINT CDlgIEProperty::CheckSlots(const std::vector<CString>& names, const std::vector<int>& groupIndexes,
                                const std::vector<const CSensorGroup*>& groups, int nMaxChannels) {
    // Each pair is compared once, b starting after a. The checks run in a fixed order and the
    // first failure decides the message, so a repeated subsystem is reported even when channels
    // clash too.
    for (std::size_t a = 0; a < names.size(); a++)
        for (std::size_t b = a + 1; b < names.size(); b++)
            if (names[a] == names[b]) return IDS_SAME_SUBSYSTEM;
    // Custom groups all carry -1, so without the test for a negative index two custom groups would
    // count as the same group.
    for (std::size_t a = 0; a < groupIndexes.size(); a++)
        for (std::size_t b = a + 1; b < groupIndexes.size(); b++)
            if (groupIndexes[a] >= 0 && groupIndexes[a] == groupIndexes[b]) return IDS_SAME_GROUP;
    // One list serves all groups, so a sensor is found twice whether it repeats inside one group
    // or across two. A null group, a slot with nothing assigned, is passed over and is no fault.
    std::vector<CString> sensors;
    for (const CSensorGroup* pGroup : groups) {
        if (!pGroup) continue;
        for (int k = 0; k < pGroup->GetMemberCount(); k++) {
            tagSENSORGROUPMEMBER m;
            pGroup->GetMember(k, m);
            if (std::find(sensors.begin(), sensors.end(), m.strSensorID) != sensors.end()) return IDS_SAME_SENSOR;
            sensors.push_back(m.strSensorID);
        }
    }
    // The clamp to 0 keeps a negative channel count from turning into a huge unsigned size. With
    // no channels at all, the first member of a group already fails the range test below.
    std::vector<char> used(static_cast<std::size_t>(std::max(nMaxChannels, 0)), 0);
    for (const CSensorGroup* pGroup : groups) {
        if (!pGroup) continue;
        for (int k = 0; k < pGroup->GetMemberCount(); k++) {
            tagSENSORGROUPMEMBER m;
            pGroup->GetMember(k, m);
            // The range tests must stay left of the lookup: they keep a channel outside the table
            // from indexing the flags.
            if (m.nChannel < 0 || m.nChannel >= nMaxChannels || used[static_cast<std::size_t>(m.nChannel)])
                return IDS_SAME_CHANNEL;
            used[static_cast<std::size_t>(m.nChannel)] = 1;
        }
    }
    return 0;
}

// With names at indexes 3 and 12 and set number 2 the result is "IE003012-2"; with set number -1
// it is "IE003012". If the first name is not in the table, only "IE" and the set suffix remain.
// Three digits are a minimum width, so index 1000 takes four.
CString CDlgIEProperty::MakeExpID(const CHSEASubsystemTable& projectTable, const std::vector<CString>& names,
                                  int nSetNumber) {
    CString strID = "IE";
    for (const CString& name : names) {
        const int n = projectTable.Find(name);
        if (n < 0) break;
        CString strIndex;
        strIndex.Format("%03d", n);
        strID += strIndex;
    }
    if (nSetNumber >= 0) {
        CString strWithSet;
        strWithSet.Format("%s-%d", strID.GetString(), nSetNumber);
        return strWithSet;
    }
    return strID;
}

// ---- the sheet --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgIEProperty, CDialog)
    ON_CONTROL_RANGE(CBN_SELENDOK, 4649, 4652, &CDlgIEProperty::OnSubsystemChosen)
    ON_CONTROL_RANGE(CBN_SELENDOK, 4627, 4628, &CDlgIEProperty::OnGroupChosen)
    ON_CONTROL_RANGE(CBN_SELENDOK, 4653, 4654, &CDlgIEProperty::OnGroupChosen)
    ON_CONTROL_RANGE(BN_CLICKED, 4737, 4740, &CDlgIEProperty::OnFromModel)
    ON_CBN_SELENDOK(CDlgExpProperty::IDC_PAGE, &CDlgIEProperty::OnPageChosen)
    ON_BN_CLICKED(CDlgExpProperty::IDC_PICTURES, &CDlgIEProperty::OnPictures)
    ON_COMMAND(CDlgExpProperty::ID_EDIT_GROUP, &CDlgIEProperty::OnEditGroup)
    ON_COMMAND(CDlgExpProperty::ID_SHIFT_DOWN, &CDlgIEProperty::OnShiftDown)
    ON_COMMAND(CDlgExpProperty::ID_SHIFT_UP, &CDlgIEProperty::OnShiftUp)
    ON_UPDATE_COMMAND_UI(CDlgExpProperty::ID_EDIT_GROUP, &CDlgIEProperty::OnUpdateEditGroup)
    ON_UPDATE_COMMAND_UI(CDlgExpProperty::ID_SHIFT_DOWN, &CDlgIEProperty::OnUpdateShift)
    ON_UPDATE_COMMAND_UI(CDlgExpProperty::ID_SHIFT_UP, &CDlgIEProperty::OnUpdateShift)
    ON_MESSAGE(WM_KICKIDLE, &CDlgIEProperty::OnKickIdle)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgIEProperty, CDialog)
    ON_EVENT(CDlgIEProperty, CDlgExpProperty::IDC_GRID, DISPID_DBLCLICK, &CDlgIEProperty::OnDblClickGrid, VTS_NONE)
END_EVENTSINK_MAP()

CDlgIEProperty::CDlgIEProperty(CWnd* pParent) : CDialog(IDD, pParent), m_CreationTime(CTime::GetCurrentTime()) {}

CDlgIEProperty::~CDlgIEProperty() { Forget(this); }

void CDlgIEProperty::SetContext(int nMode, CHSEAProject* pProject, CDAQExperiment* pExperiment, int bMassVolumeEditable,
                                CHSEAExpSet* pSet) {
    m_nMode = nMode;
    m_pProject = pProject;
    m_pExperiment = pExperiment;
    m_bMassVolumeEditable = bMassVolumeEditable;
    m_pSet = pSet;
    // Without a project or its DAQ data the sensor project stays null; the group combos of mode 0
    // then get no entries and only custom groups can be assigned.
    CHSEADaqData* pData = pProject ? pProject->GetDAQData(FALSE) : nullptr;
    m_pSensors = pData ? pData->GetSensorProject() : nullptr;
}

// One call moves the fields of all four slots in the same direction. A handler that changes one
// member and then calls UpdateData(FALSE) therefore overwrites every other field as well, which is
// why many of them call UpdateData(TRUE) first.
void CDlgIEProperty::DoDataExchange(CDataExchange* pDX) {
    using P = CDlgExpProperty;
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, P::IDC_PAGE, m_PageCombo);
    DDX_Control(pDX, P::IDC_GRID, m_Grid);
    for (int i = 0; i < kSlots; i++) {
        DDX_Control(pDX, kSubsystemCombo[i], m_SubsystemCombo[static_cast<std::size_t>(i)]);
        DDX_Control(pDX, kGroupCombo[i], m_GroupCombo[static_cast<std::size_t>(i)]);
    }
    ExchangeInfoFields(pDX);
    for (std::size_t i = 0; i < kSlots; i++) {
        DDX_CBString(pDX, kSubsystemCombo[i], m_strSubsystem[i]);
        // This is the position in the combo, not the group's index in the sensor project; that
        // index is kept as item data.
        DDX_CBIndex(pDX, kGroupCombo[i], m_nGroup[i]);
        DDX_Text(pDX, kMassVolume[i], m_fMassVolume[i]);
        DDX_Text(pDX, kMemberCount[i], m_strCount[i]);
    }
}

BOOL CDlgIEProperty::OnInitDialog() {
    using namespace DlgIEProperty_cpp;
    // The base call runs the first data exchange, which attaches the combo and grid members to
    // their controls, so nothing may use them before it.
    CDialog::OnInitDialog();
    // Leaving here keeps m_bReady FALSE, so RebuildGrid does nothing later on.
    if (!CDlgExpProperty::AddToolBar(*this, m_ToolBar)) return TRUE;
    const int nCount = m_pExperiment ? m_pExperiment->GetSubsystemCount() : 0;

    for (int i = 0; i < kSlots; i++) {
        SetReadOnlyIE(*this, kMassVolume[i], !m_bMassVolumeEditable);
        const BOOL bBelow = i < nCount;
        switch (m_nMode) {
        case 0:
            // A new experiment starts with only the first subsystem combo open; UpdateEnableChain
            // opens the next one as soon as the slot before it has a subsystem.
            EnableIE(*this, kSubsystemCombo[i], i == 0);
            for (int nID : {kGroupCombo[i], kMassVolume[i], kFromModel[i], kMemberCount[i]}) EnableIE(*this, nID, FALSE);
            break;
        case 1:
            for (int nID : {kSubsystemCombo[i], kGroupCombo[i], kMemberCount[i]}) EnableIE(*this, nID, FALSE);
            // The field is enabled for each slot the experiment uses, but stays read-only if
            // masses and volumes are not editable, as set at the top of the loop.
            EnableIE(*this, kMassVolume[i], bBelow);
            EnableIE(*this, kFromModel[i], bBelow && m_bMassVolumeEditable);
            break;
        default:
            for (int nID : {kSubsystemCombo[i], kGroupCombo[i], kMassVolume[i], kFromModel[i], kMemberCount[i]})
                EnableIE(*this, nID, FALSE);
        }
    }

    // Subsystem combos.
    for (std::size_t i = 0; i < kSlots; i++) {
        CComboBox& combo = m_SubsystemCombo[i];
        combo.ResetContent();
        if (m_nMode != 0) {
            if (static_cast<int>(i) < nCount) {
                combo.AddString(m_pExperiment->GetSubsystemName(static_cast<int>(i)));
                combo.SetCurSel(0);
                m_strSubsystem[i] = m_pExperiment->GetSubsystemName(static_cast<int>(i));
            }
        } else if (CModelSubsystemSet* pSet = m_pProject ? m_pProject->GetModelSubsystemSet() : nullptr) {
            // The names come from the project's model subsystems. The blank entry added before
            // them lets the user empty a slot again.
            CHSEASubsystemTable names;
            pSet->GetSubsystemNames(&names);
            combo.AddString("");
            for (int k = 0; k < names.GetCount(); k++) combo.AddString(names.GetAt(k));
        }
    }
    for (int i = 0; i < kSlots; i++) LoadMassVolume(i);
    // Taken once all slots are loaded: these are the reference values that IsChanged and
    // ApplyChanges compare with. Copied any earlier, they would still be zero and every nonzero
    // value would count as edited.
    for (int i = 0; i < kSlots; i++) m_fLoaded[static_cast<std::size_t>(i)] = m_fMassVolume[static_cast<std::size_t>(i)];
    for (int i = 0; i < kSlots; i++) LoadGroupCombo(i);

    CDlgExpProperty::FillPageCombo(m_PageCombo);
    // RebuildGrid returns at once until this is set, so it is set only when the combos and the
    // page list it reads are filled.
    m_bReady = TRUE;
    RebuildGrid();
    UpdateIdentity();
    EnableIE(*this, CDlgExpProperty::IDC_DATE, m_nMode == 0);
    SetReadOnlyIE(*this, CDlgExpProperty::IDC_EXP_ID, TRUE);
    SetReadOnlyIE(*this, CDlgExpProperty::IDC_SERIAL, TRUE);
    SetInfoReadOnly(*this, m_nMode == 2);
    if (m_nMode != 0) EnableIE(*this, IDOK, TRUE);
    return TRUE;
}

// Tests the combo's enabled state and the name in the member, so the member must be up to date
// (UpdateData(TRUE)) before the call. In modes 1 and 2 the subsystem combos are disabled, so no
// slot is active there.
BOOL CDlgIEProperty::IsActive(int i) {
    CWnd* pCombo = GetDlgItem(kSubsystemCombo[i]);
    return pCombo && pCombo->IsWindowEnabled() && !m_strSubsystem[static_cast<std::size_t>(i)].IsEmpty();
}

// The slots have to be walked upwards, because each step sets the enabled state that IsActive
// reads in the next one. With subsystems in slots 0, 1 and 2, blanking slot 1 disables combo 2, so
// slot 2 turns inactive in the same pass although its name is still there. Active slots thus form
// an unbroken run from slot 0.
void CDlgIEProperty::UpdateEnableChain() {
    using namespace DlgIEProperty_cpp;
    for (int j = 0; j < kSlots; j++) {
        const BOOL bActive = IsActive(j);
        EnableIE(*this, kMassVolume[j], bActive);
        EnableIE(*this, kGroupCombo[j], bActive);
        EnableIE(*this, kMemberCount[j], bActive);
        EnableIE(*this, kFromModel[j], bActive && m_bMassVolumeEditable);
        if (j < kSlots - 1) EnableIE(*this, kSubsystemCombo[j + 1], bActive);
    }
}

// Modes 1 and 2 take the value stored in the experiment, mode 0 takes it from the project's model.
void CDlgIEProperty::LoadMassVolume(int i) {
    const auto s = static_cast<std::size_t>(i);
    if (m_nMode != 0) {
        if (m_pExperiment && i < m_pExperiment->GetSubsystemCount())
            m_fMassVolume[s] = static_cast<float>(m_pExperiment->GetMassVolume(i));
    } else {
        // Reads the fields first, since the UpdateData(FALSE) at the end rewrites all of them and
        // would drop values typed into other slots.
        UpdateData(TRUE);
        // Zero stays when the slot is blank, the model lacks the subsystem or the object is not of
        // the class its type calls for.
        m_fMassVolume[s] = 0.0f;
        CString strName = m_strSubsystem[s];
        CModelSubsystem* pSubsystem =
            !strName.IsEmpty() && m_pProject ? m_pProject->FindModelSubsystem(strName, FALSE, FALSE) : nullptr;
        // Types above 4 are cavities and give a volume, the others are shells and give a mass;
        // both land in the same field.
        if (pSubsystem && pSubsystem->GetSubsystemType() > 4) {
            if (auto* pCavity = dynamic_cast<CModelCavity*>(pSubsystem)) m_fMassVolume[s] = static_cast<float>(pCavity->m_dVolume);
        } else if (auto* pShell = dynamic_cast<CModelShell*>(pSubsystem)) {
            m_fMassVolume[s] = static_cast<float>(pShell->m_dMass);
        }
    }
    UpdateData(FALSE);
}

// For an existing experiment the list holds a single entry, its group number counted from 1. In
// mode 0 it is rebuilt with the groups that fit the slot's subsystem, keeping the earlier choice
// if it still fits.
void CDlgIEProperty::LoadGroupCombo(int i) {
    const auto s = static_cast<std::size_t>(i);
    CComboBox& combo = m_GroupCombo[s];
    if (m_nMode != 0) {
        combo.ResetContent();
        if (m_pExperiment && i < m_pExperiment->GetSubsystemCount()) {
            CString strText;
            strText.Format("%d", m_pExperiment->GetSensorGroupNumber(i) + 1);
            combo.AddString(strText);
            combo.SetCurSel(0);
            m_nGroup[s] = 0;
        }
        return;
    }
    UpdateData(TRUE);
    // The choice is remembered as text, because its position can shift when the list is refilled
    // for another kind of subsystem.
    CString strSelected;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), strSelected);
    combo.ResetContent();
    CString strName = m_strSubsystem[s];
    const int nType = m_pProject && !strName.IsEmpty() ? m_pProject->GetSubsystemType(strName, FALSE) : -1;
    if (GetDlgItem(kSubsystemCombo[i])->IsWindowEnabled() && nType != -1 && m_pSensors) {
        for (int g = 0; g < m_pSensors->GetGroupCount(); g++) {
            const int nUnit = m_pSensors->GetGroupUnit(m_pSensors->GetGroup(g), FALSE);
            // Subsystem types below 5 accept only acceleration groups and the rest only pressure
            // groups, so changing a slot from a shell to a cavity swaps the whole list.
            if (nUnit != (nType < 5 ? kSensorQtyAcceleration : kSensorQtyPressure)) continue;
            CString strText;
            strText.Format("%d", g + 1);
            // The real index goes into the item data, because skipped groups make positions and
            // indexes differ: if groups 0 and 2 fit, the entries read "1" and "3", and the second
            // one, at position 1, carries 2.
            combo.SetItemData(combo.AddString(strText), static_cast<DWORD_PTR>(g));
        }
    }
    // The exact search keeps "1" from matching "10". A group that no longer fits gives -1, which
    // also clears the selection in the next call.
    m_nGroup[s] = strSelected.IsEmpty() ? -1 : combo.FindStringExact(-1, strSelected);
    combo.SetCurSel(m_nGroup[s]);
}

CSensorGroup* CDlgIEProperty::SlotGroup(int i) {
    const auto s = static_cast<std::size_t>(i);
    const int nSel = m_GroupCombo[s].GetCurSel();
    // A selected database group takes precedence over a custom one. The custom group stays owned
    // by the sheet, so the pointer is valid only while the slot keeps it.
    if (nSel >= 0 && m_pSensors) return m_pSensors->GetGroup(static_cast<int>(m_GroupCombo[s].GetItemData(nSel)));
    return m_CustomGroups[s].get();
}

void CDlgIEProperty::FillRow(int i) {
    const auto s = static_cast<std::size_t>(i);
    const CSensorGroup* pGroup = nullptr;
    if (m_nMode != 0) {
        pGroup = m_pExperiment ? m_pExperiment->GetSensorGroup(i) : nullptr;
    } else {
        // Keeps what was typed in the other fields, since the member count is written back below
        // with UpdateData(FALSE), which rewrites them all.
        UpdateData(TRUE);
        pGroup = SlotGroup(i);
        // Only an empty database group brings up the message; an empty custom group is shown
        // without one.
        if (pGroup && pGroup->GetMemberCount() == 0 && m_GroupCombo[s].GetCurSel() >= 0)
            AfxMessageBox(CDlgExpProperty::IDS_GROUP_EMPTY, MB_OK | MB_ICONEXCLAMATION);
    }
    // Starts as an empty range, with the last channel before the first.
    int nFirst = 0, nLast = -1;
    CDlgExpProperty::GetChosenPage(m_PageCombo, nFirst, nLast);
    // Slot i is shown in row i + 1, below the header row.
    CDlgExpProperty::FillGroupRow(m_Grid, i + 1, pGroup, nFirst, nLast, m_pSensors);
    m_strCount[s].Format("%d", pGroup ? pGroup->GetMemberCount() : 0);
    UpdateData(FALSE);
}

void CDlgIEProperty::RebuildGrid() {
    if (!m_bReady) return;
    int nFirst = 0, nLast = -1;
    CDlgExpProperty::GetChosenPage(m_PageCombo, nFirst, nLast);
    // Drawing is off while the grid is laid out and the four rows are filled, so the user does not
    // see the steps in between.
    m_Grid.SetRedraw(FALSE);
    CDlgExpProperty::LayOutChannelGrid(m_Grid, kSlots, nFirst, nLast, DlgIEProperty_cpp::kNameTwips,
                                       DlgIEProperty_cpp::kChannelTwips);
    for (int i = 0; i < kSlots; i++) FillRow(i);
    m_Grid.SetRedraw(TRUE);
}

// For an existing experiment the fields are just copied from it. In mode 0 they are derived again
// from the active slots, so this has to run after each change of a subsystem.
void CDlgIEProperty::UpdateIdentity() {
    if (m_nMode != 0) {
        if (!m_pExperiment) return;
        LoadInfoFields(*m_pExperiment);
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    std::vector<CString> names;
    CHSEASubsystemTable table;
    // Stops at the first inactive slot, so the names stand in slot order without gaps. That order
    // counts, as MakeExpID strings the indexes together in it.
    for (int i = 0; i < kSlots && IsActive(i); i++) {
        names.push_back(m_strSubsystem[static_cast<std::size_t>(i)]);
        table.Add(m_strSubsystem[static_cast<std::size_t>(i)]);
    }
    if (names.empty()) {
        m_strExpID.Empty();
        m_strSerial.Empty();
        m_strDate.Empty();
    } else {
        // If the set already has an experiment for these subsystems, its ID is used again and the
        // serial goes one past its last number: after 4 comes "5". Otherwise a new ID is made and
        // the serial starts at "1".
        CHSEAExp* pExisting = m_pSet ? m_pSet->FindExperiment(&table, 2) : nullptr;
        if (pExisting) {
            m_strExpID = pExisting->GetExpID();
            m_strSerial.Format("%d", pExisting->GetLastDAQNumber() + 1);
        } else {
            // A set of another class, or none, gives -1, which makes MakeExpID leave out the set
            // suffix.
            const int nSet = dynamic_cast<CIEExpSet*>(m_pSet) ? static_cast<CIEExpSet*>(m_pSet)->GetNumber() : -1;
            m_strExpID = m_pProject ? MakeExpID(m_pProject->GetSubsystemTable(), names, nSet) : CString("IE");
            m_strSerial = "1";
        }
        // The time was taken when the sheet was constructed, so the date does not move on while
        // the sheet stays open.
        m_strDate = m_CreationTime.Format("%m/%d/%Y");
    }
    UpdateData(FALSE);
}

// The order matters: the chain needs the fresh name, LoadGroupCombo reads the enabled state the
// chain has set, and FillRow shows the group that is still selected after that.
void CDlgIEProperty::OnSubsystemChosen(UINT nID) {
    const int i = DlgIEProperty_cpp::SlotOf(kSubsystemCombo, nID);
    if (i < 0) return;
    UpdateData(TRUE);
    UpdateEnableChain();
    LoadMassVolume(i);
    LoadGroupCombo(i);
    FillRow(i);
    UpdateIdentity();
}

void CDlgIEProperty::OnGroupChosen(UINT nID) {
    const int i = DlgIEProperty_cpp::SlotOf(kGroupCombo, nID);
    if (i < 0) return;
    // Choosing a database group discards the slot's custom group. The shift commands go by whether
    // a custom group exists, so they are disabled for this slot from now on.
    m_CustomGroups[static_cast<std::size_t>(i)].reset();
    FillRow(i);
}

// In mode 0 this fetches the value from the model again and replaces a typed one; in mode 1 it
// brings back the value stored in the experiment.
void CDlgIEProperty::OnFromModel(UINT nID) {
    const int i = DlgIEProperty_cpp::SlotOf(kFromModel, nID);
    if (i >= 0) LoadMassVolume(i);
}

void CDlgIEProperty::OnPageChosen() {
    // In modes 1 and 2 FillRow writes the members to the fields without reading them first, so
    // text typed so far would be lost without this call.
    UpdateData(TRUE);
    RebuildGrid();
}

// The reverse of the row used in FillRow: with one fixed row, grid row 3 is slot 2. Gives -1 on a
// header row or below the last slot, and callers must test for that before indexing.
int CDlgIEProperty::SlotOfCurrentRow() {
    const long nRow = m_Grid.GetRow();
    if (nRow < m_Grid.GetFixedRows()) return -1;
    const int i = static_cast<int>(nRow - m_Grid.GetFixedRows());
    return i < kSlots ? i : -1;
}

void CDlgIEProperty::OnEditGroup() {
    const int i = SlotOfCurrentRow();
    if (m_nMode != 0 || i < 0) return;
    // A reference, so that a group created on the next line is stored in the slot and not in a
    // local copy.
    auto& pGroup = m_CustomGroups[static_cast<std::size_t>(i)];
    if (!pGroup) pGroup = std::make_unique<CSensorGroup>();
    CDlgSensorGroup dlg(m_pSensors, pGroup.get(), this);
    if (dlg.DoModal() != IDOK) return;
    // Member and combo are both cleared before UpdateData(FALSE), which would otherwise select the
    // old position again. With no selection left, SlotGroup hands FillRow the custom group.
    m_nGroup[static_cast<std::size_t>(i)] = -1;
    m_GroupCombo[static_cast<std::size_t>(i)].SetCurSel(-1);
    UpdateData(FALSE);
    UpdateData(TRUE);
    FillRow(i);
}

void CDlgIEProperty::OnDblClickGrid() {
    // Only the name column below the header opens the group dialog, and the slot edited is the one
    // of the grid's current row.
    if (m_nMode == 0 && m_Grid.GetMouseRow() > 0 && m_Grid.GetMouseCol() == 0) OnEditGroup();
}

// Moves only custom groups; a database group is left as it is. The channel range is not tested
// here but in CheckSlots when OK is pressed.
void CDlgIEProperty::ShiftGroup(int nOffset) {
    const int i = SlotOfCurrentRow();
    if (m_nMode != 0 || i < 0 || !m_CustomGroups[static_cast<std::size_t>(i)]) return;
    m_CustomGroups[static_cast<std::size_t>(i)]->ShiftChannels(nOffset);
    RebuildGrid();
}

void CDlgIEProperty::OnUpdateEditGroup(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nMode == 0 && SlotOfCurrentRow() >= 0); }

// The same conditions as in ShiftGroup, so the commands are offered only where they have an
// effect.
void CDlgIEProperty::OnUpdateShift(CCmdUI* pCmdUI) {
    const int i = SlotOfCurrentRow();
    pCmdUI->Enable(m_nMode == 0 && i >= 0 && m_CustomGroups[static_cast<std::size_t>(i)] != nullptr);
}

// The modal loop sends this message when its queue runs empty. Passing it on as an update request
// is what gets the enable handlers called; wParam 1 disables commands that have no handler, and
// returning 0 asks for no further idle calls.
LRESULT CDlgIEProperty::OnKickIdle(WPARAM, LPARAM) {
    SendMessage(WM_IDLEUPDATECMDUI, 1, 0);
    return 0;
}

void CDlgIEProperty::OnPictures() {
    UpdateData(TRUE);
    ShowSubsystemPictures(m_pProject, std::vector<CString>(m_strSubsystem.begin(), m_strSubsystem.end()), this);
}

void CDlgIEProperty::OnOK() {
    // If a field cannot be read, for example letters in a mass, the sheet stays open and nothing
    // has changed.
    if (!UpdateData(TRUE)) return;
    if (m_nMode == 0) {
        std::vector<CString> names;
        std::vector<int> groupIndexes;
        std::vector<const CSensorGroup*> groups;
        for (int i = 0; i < kSlots; i++) {
            // Skipped slots leave no gap in the three lists, which stay parallel to each other but
            // need not match the slot numbers.
            if (!IsActive(i)) continue;
            const auto s = static_cast<std::size_t>(i);
            names.push_back(m_strSubsystem[s]);
            const int nSel = m_GroupCombo[s].GetCurSel();
            groupIndexes.push_back(nSel >= 0 ? static_cast<int>(m_GroupCombo[s].GetItemData(nSel)) : -1);
            groups.push_back(SlotGroup(i));
        }
        // The result doubles as the string ID of the message. Returning here keeps the sheet open,
        // and no result member has been set yet.
        if (const UINT nFault = CheckSlots(names, groupIndexes, groups, GetDaqMaxChannels())) {
            AfxMessageBox(nFault, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_nSubsystemCount = 0;
        while (m_nSubsystemCount < kSlots && IsActive(m_nSubsystemCount)) m_nSubsystemCount++;
        // Number -1 marks a slot without a database group: its pointer is then the custom group,
        // or null if there is none. Custom groups die with the sheet, so the caller has to use or
        // copy them before destroying it.
        for (int i = 0; i < kSlots; i++) {
            const auto s = static_cast<std::size_t>(i);
            const int nSel = m_GroupCombo[s].GetCurSel();
            if (IsActive(i) && nSel >= 0 && m_pSensors) {
                m_nResultGroupNumber[s] = static_cast<int>(m_GroupCombo[s].GetItemData(nSel));
                m_pResultGroup[s] = m_pSensors->GetGroup(m_nResultGroupNumber[s]);
            } else {
                m_nResultGroupNumber[s] = -1;
                m_pResultGroup[s] = m_CustomGroups[s].get();
            }
        }
        for (int i = 0; i < kSlots; i++) {
            const CString& strName = m_strSubsystem[static_cast<std::size_t>(i)];
            if (strName.IsEmpty()) continue;
            CDlgDaqPicture pictures(strName, this);
            // Subsystems that have picture files are passed over. For the others the user may open
            // the picture dialog, but neither answer keeps the sheet from closing.
            if (pictures.LoadFileList()) continue;
            CString strAsk;
            strAsk.Format(IDS_NO_PICTURE, strName.GetString());
            if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) == IDYES) pictures.DoModal();
        }
    }
    m_strComment = PackedInfoText();
    UpdateData(FALSE);
    // Nothing has been written to an experiment up to here; for an existing one that is left to
    // ApplyChanges.
    EndDialog(IDOK);
}

// Compares only masses and volumes, so an edit of the info texts alone gives 0. The slot count is
// capped at four in case the experiment has more subsystems than the sheet has slots.
int CDlgIEProperty::IsChanged() {
    const int nCount = m_pExperiment ? std::min(m_pExperiment->GetSubsystemCount(), static_cast<int>(kSlots)) : 0;
    for (int i = 0; i < nCount; i++)
        if (m_fMassVolume[static_cast<std::size_t>(i)] != m_fLoaded[static_cast<std::size_t>(i)]) return 1;
    return 0;
}

void CDlgIEProperty::ApplyChanges() {
    // Mode 0 may have no experiment yet, and then there is nothing to write. The reference values
    // are not renewed here, so a second call would write the same edited slots again.
    if (!m_pExperiment) return;
    const int nCount = std::min(m_pExperiment->GetSubsystemCount(), static_cast<int>(kSlots));
    // Only edited slots: the sheet holds single-precision values, and writing an unedited one back
    // would round the stored mass or volume and recompute what depends on it.
    for (int i = 0; i < nCount; i++) {
        const auto s = static_cast<std::size_t>(i);
        if (m_fMassVolume[s] != m_fLoaded[s]) m_pExperiment->SetMassVolume(i, m_fMassVolume[s], TRUE);
    }
}
