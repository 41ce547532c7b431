/*
 * Moves a measurement planning between the data set and a workbook with the sheets "QTUs", "Local
 * Points" and "Exp. Plans" plus one sheet for each plan, and moves a single plan to and from
 * tab-separated text. Export and import share fixed cell positions, so a change to one layout must
 * be made in both. Import collects everything in local objects first and touches the data set only
 * after the last cell was read. The sheets and the text both place channels in blocks of 32 rows
 * with five fields a channel.
 */
#include "daq/ExpPlanIO.h"

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "core/SystemContext.h"
#include "daq/QBXSensorMap.h"
#include "daq/SensorAssignment.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Archive.h"

namespace ExpPlanIO_cpp {

constexpr UINT IDS_NO_EXPERIMENTAL_DATA = 7257;
// Upper bound of the import's row loops, which normally end at the first empty key cell.
constexpr int kLastRow = 65535;
constexpr int kLastLocalPointColumn = 255;
// Channel c sits in row c % 32 of block c / 32, on the plan sheets and in the text alike; the
// writers and readers all rely on this value.
constexpr int kPlanRows = 32;

// The channel limit brought into 1 .. 256, with a message naming both values when it moves.
int ClampChannels(int nChannels) {
    if (nChannels >= 1 && nChannels <= kPlanMaxChannels) return nChannels;
    const int nClamped = nChannels < 1 ? 1 : kPlanMaxChannels;
    CString strText;
    strText.Format("The channel limit %d lies outside 1 to %d; %d is used.", nChannels, kPlanMaxChannels, nClamped);
    GetSystemContext().ShowMessage(0, strText);
    return nClamped;
}

void ShowResource(UINT nID) {
    CString strText;
    strText.LoadString(nID);
    GetSystemContext().ShowMessage(nID, strText);
}

CString IntText(int n) {
    CString s;
    s.Format("%d", n);
    return s;
}

void SheetNotFound(LPCTSTR lpszName) {
    CString strText;
    strText.Format("The excel worksheet is not found.\n[%s]", lpszName);
    GetSystemContext().ShowMessage(0, strText);
}

// One channel of a plan in its five columns; bSheet leaves the empty fields out.
void ChannelFields(const CQBXSensorMap& plan, int c, CString fields[5]) {
    tagSENSORMAP e;
    plan.GetEntry(c, e);
    // The slot label appears only on the first of eight channels and the serial only on the first
    // of two, as these channels share them. Slot and channel numbers are stored from 0 and shown
    // from 1.
    if (c % 8 == 0) fields[0].Format("Slot %d", e.nSlot + 1);
    if (c % 2 == 0) fields[1] = e.strQtuSerial;
    fields[2].Format("%d", e.nChannel + 1);
    fields[3] = e.strSensor;
    fields[4] = e.strSubsystem;
}

// A line split at every tab.
std::vector<CString> SplitTabs(const CString& strLine) {
    // Empty fields are kept, since the caller finds its values by position: n tabs give n + 1
    // fields, and an empty line gives one empty field.
    std::vector<CString> fields;
    int nStart = 0;
    for (;;) {
        const int nTab = strLine.Find('\t', nStart);
        if (nTab < 0) {
            fields.push_back(strLine.Mid(nStart));
            return fields;
        }
        fields.push_back(strLine.Mid(nStart, nTab - nStart));
        nStart = nTab + 1;
    }
}

struct PlanRow {
    CString strName;
    int nGroup = 0;
    CString strComments;
};

} // namespace ExpPlanIO_cpp

CExpPlanIO::CExpPlanIO(CHSEADaqData* pData) : m_pData(pData) {
    m_nMaxChannels = ExpPlanIO_cpp::ClampChannels(GetSystemContext().GetDaqMaxChannels());
    // Eight channels make a slot and a started slot counts as a whole one: 20 channels give 3
    // slots.
    m_nSlotCount = (m_nMaxChannels + 7) / 8;
}

CExpPlanIO::~CExpPlanIO() { m_excel.Quit(); }

int CExpPlanIO::CellNumber(const CString& strText) {
    const char* p = strText.GetString();
    bool bNegative = false;
    // The sign is consumed here, so a lone "-" ends up as 0. Leading blanks are not skipped, and a
    // text that starts with one gives 0 too.
    if (*p == '-' || *p == '+') bNegative = *p++ == '-';
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Capping after each digit keeps the next multiplication far inside the range of long
        // long, however long the text is: "99999999999" yields 2147483647. Reading stops at the
        // first character that is no digit, so "64.0" yields 64.
        if (n > INT_MAX) n = INT_MAX;
    }
    return static_cast<int>(bNegative ? -n : n);
}

void CExpPlanIO::AddSheet(LPCTSTR lpszName) {
    m_excel.AddSheet(lpszName, m_excel.GetSheetCount());
    // Dropping the previous sheet first keeps later PutText calls from landing on it if the new
    // one is not obtained; PutText does nothing while m_sheet is null.
    m_sheet.reset();
    m_excel.GetSheet(m_excel.GetSheetCount(), m_sheet);
}

// Cells are stored as texts, so that serials such as "00011" keep their leading zeros.
void CExpPlanIO::PutText(int nRow, int nCol, const CString& strText) {
    if (m_sheet) m_sheet->SetText(nRow, nCol, std::string_view(strText.GetString(), static_cast<std::size_t>(strText.GetLength())));
}

CHSEADaqData* CExpPlanIO::FindData() const {
    // The data set given to the constructor wins; otherwise the system context is asked on each
    // call, so a change of project is noticed. The groups, plans and assignment must all exist,
    // which lets the callers dereference them without further checks.
    CHSEADaqData* pData = m_pData ? m_pData : dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!pData || !pData->GetQtuLists() || !pData->GetSensorMapList() || !pData->GetSensorAssignment()) {
        ExpPlanIO_cpp::ShowResource(ExpPlanIO_cpp::IDS_NO_EXPERIMENTAL_DATA);
        return nullptr;
    }
    return pData;
}

int CExpPlanIO::ExportToExcel(LPCTSTR lpszPath) {
    using namespace ExpPlanIO_cpp;
    CHSEADaqData* pData = FindData();
    if (!pData) return 0;
    if (!m_excel.CreateApplication(TRUE)) {
        ShowResource(IDS_PLAN_EXCEL_NOT_STARTED);
        return 0;
    }
    m_excel.OpenWorkbook(nullptr);

    // AddSheet selects the sheet that the following PutText calls write to, so each sheet has to
    // be finished before the next is added.
    AddSheet("QTUs");
    PutText(3, 2, "Max CH#");
    PutText(3, 3, IntText(m_nMaxChannels));
    PutText(4, 2, "Max QBX Slot#");
    PutText(4, 3, IntText(m_nSlotCount));
    const CQBXQtuListArray& groups = *pData->GetQtuLists();
    int h = 6;
    // A group takes a heading row, its slot rows and one spare row. With 8 slots the groups start
    // at rows 6, 16 and 26; the import steps by the same distance, using the slot count written in
    // row 4.
    for (INT_PTR g = 0; g < groups.GetSize(); ++g, h += m_nSlotCount + 2) {
        const CQBXQtuList* pGroup = groups[g];
        if (!pGroup) continue;
        PutText(h, 2, IntText(pGroup->GetNumber()));
        for (int u = 0; u < kQtuUnitsPerSlot; ++u) {
            CString s;
            s.Format("QTU #%1d", u + 1);
            PutText(h, 3 + u, s);
        }
        for (int s = 1; s <= m_nSlotCount; ++s) {
            CString strSlot;
            strSlot.Format("Slot %d", s);
            PutText(h + s, 2, strSlot);
            for (int u = 0; u < kQtuUnitsPerSlot; ++u) {
                const CString strSerial = pGroup->GetSerial(s - 1, u);
                if (!strSerial.IsEmpty()) PutText(h + s, 3 + u, strSerial);
            }
        }
    }

    AddSheet("Local Points");
    PutText(2, 2, "Subsystem");
    for (int j = 1; j <= 60; ++j) {
        CString s;
        s.Format("LP#%02d", j);
        PutText(2, 2 + j, s);
    }
    const CSensorAssignment& assign = *pData->GetSensorAssignment();
    for (int i = 0; i < assign.GetCount(); ++i) {
        PutText(3 + i, 2, assign.GetName(i));
        for (int j = 0; j < assign.GetSensorCount(i); ++j) PutText(3 + i, 3 + j, assign.GetSensor(i, j));
    }

    AddSheet("Exp. Plans");
    const char* const pszHeads[] = {"Name", "QTU", "CH", "Group", "Comments"};
    for (int k = 0; k < 5; ++k) PutText(2, 2 + k, pszHeads[k]);
    const CQBXSensorMapList& plans = *pData->GetSensorMapList();
    for (int p = 0; p < plans.GetCount(); ++p) {
        const CQBXSensorMap* pPlan = plans.GetPlan(p);
        PutText(3 + p, 2, pPlan->GetName());
        // The counts in columns 3 and 4 are for the reader of the sheet; the import takes only the
        // name, group number and comments from this table.
        PutText(3 + p, 3, IntText(pPlan->GetUnitsInUse()));
        PutText(3 + p, 4, IntText(pPlan->GetChannelsInUse()));
        PutText(3 + p, 5, IntText(pPlan->GetNumber()));
        if (!pPlan->GetComments().IsEmpty()) PutText(3 + p, 6, pPlan->GetComments());
    }
    // Rounded up, so a partly used block still gets its columns: 64 channels need 2 blocks and 65
    // need 3.
    const int nBlocks = (m_nMaxChannels + kPlanRows - 1) / kPlanRows;
    for (int p = 0; p < plans.GetCount(); ++p) {
        const CQBXSensorMap* pPlan = plans.GetPlan(p);
        AddSheet(pPlan->GetName());
        for (int k = 0; k < nBlocks; ++k)
            for (int r = 0; r < kPlanRows; ++r) {
                // Row index 4 of block 2 is channel 68, written to row 7 from column 12 on. Once c
                // passes the entry count, the remaining rows of the block lie beyond it as well,
                // so the inner loop can stop.
                const int c = r + kPlanRows * k;
                if (c >= pPlan->GetEntryCount()) break;
                CString fields[5];
                ChannelFields(*pPlan, c, fields);
                for (int f = 0; f < 5; ++f)
                    if (!fields[f].IsEmpty()) PutText(3 + r, 2 + 5 * k + f, fields[f]);
            }
    }
    return m_excel.SaveWorkbook(lpszPath, 43) ? 1 : 0;
}

int CExpPlanIO::ImportFromExcel(LPCTSTR lpszPath) {
    // The workbook is read completely before ReadPlanning alters the data set, so an exception
    // from the workbook layer leaves the planning unchanged and only has to be turned into a
    // message and a 0.
    try {
        return ReadPlanning(lpszPath);
    } catch (const CException& e) {
        GetSystemContext().ShowMessage(0, CExcelWrapper::RefusalText(lpszPath, e));
        return 0;
    }
}

int CExpPlanIO::ReadPlanning(LPCTSTR lpszPath) {
    using namespace ExpPlanIO_cpp;
    CHSEADaqData* pData = FindData();
    if (!pData) return 0;
    if (!m_excel.CreateApplication(FALSE)) {
        ShowResource(IDS_PLAN_EXCEL_NOT_STARTED);
        return 0;
    }
    if (!m_excel.OpenWorkbook(lpszPath)) return 0;

    // Slot groups.
    if (!m_excel.ActivateSheet("QTUs")) {
        SheetNotFound("QTUs");
        return 0;
    }
    // Both limits come from the workbook rather than from this object, because they decide how its
    // sheets are laid out. They go into the members only at the end.
    int nMaxChannels = CellNumber(m_excel.GetCellText(3, 3));
    if (nMaxChannels <= 0) {
        GetSystemContext().ShowMessage(0, CString("Invalid Max Ch#."));
        return 0;
    }
    nMaxChannels = ClampChannels(nMaxChannels);
    const int nSlotCount = CellNumber(m_excel.GetCellText(4, 3));
    if (nSlotCount <= 0) {
        GetSystemContext().ShowMessage(0, CString("Invalid Max QBX Slot#."));
        return 0;
    }
    CQBXQtuListArray newGroups;
    // The step is formed in long long because the slot count is an unchecked cell value: one near
    // INT_MAX would overflow int when 2 is added. The loop then simply ends after the first group.
    for (long long h = 6; h <= kLastRow; h += static_cast<long long>(nSlotCount) + 2) {
        const int nRow = static_cast<int>(h);
        const CString strNumber = m_excel.GetCellText(nRow, 2);
        if (strNumber.IsEmpty()) break;
        auto* pGroup = new CQBXQtuList(CellNumber(strNumber));
        newGroups.Add(pGroup);
        // Rows past the 32 slots of a group have nowhere to go.
        for (int s = 0; s < nSlotCount && s < kQtuSlots && nRow + 1 + s <= kLastRow; ++s)
            for (int u = 0; u < kQtuUnitsPerSlot; ++u)
                pGroup->SetSerial(s, u, m_excel.GetCellText(nRow + 1 + s, 3 + u));
    }
    // The data set always holds a slot group: a workbook without any keeps group 0.
    if (newGroups.GetSize() == 0) {
        // Group 0 is copied, not moved, because the old array is emptied when the new planning is
        // taken over.
        const CQBXQtuList* pOld = pData->GetQtuLists()->FindByNumber(0);
        newGroups.Add(pOld ? new CQBXQtuList(*pOld, 0) : new CQBXQtuList(0));
    }

    // Local points.
    if (!m_excel.ActivateSheet("Local Points")) {
        SheetNotFound("Local Points");
        return 0;
    }
    const CSensorAssignment& assign = *pData->GetSensorAssignment();
    // Pairs of an index into the assignment and the sensors read for it, held back until all
    // sheets are read. If a subsystem is listed twice, the later row wins, as the pairs are
    // applied in order.
    std::vector<std::pair<int, std::vector<CString>>> localPoints;
    for (int r = 3; r <= kLastRow; ++r) {
        const CString strName = m_excel.GetCellText(r, 2);
        if (strName.IsEmpty()) break;
        const int i = assign.Find(strName);
        // Rows can only refill subsystems the assignment already knows; an unknown name is skipped
        // and nothing is added for it. Subsystems missing from the sheet keep their sensors.
        if (i < 0) continue;
        std::vector<CString> sensors;
        for (int col = 3; col <= kLastLocalPointColumn; ++col) {
            CString strSensor = m_excel.GetCellText(r, col);
            // The first empty cell ends the list, so sensors to the right of a gap are not read.
            if (strSensor.IsEmpty()) break;
            sensors.push_back(strSensor);
        }
        localPoints.emplace_back(i, std::move(sensors));
    }

    // Plans, on the new groups.
    if (!m_excel.ActivateSheet("Exp. Plans")) {
        SheetNotFound("Exp. Plans");
        return 0;
    }
    // Built on the local groups, so that the plans can be filled before the data set changes.
    CQBXSensorMapList newPlans(&newGroups);
    for (int r = 3; r <= kLastRow; ++r) {
        const CString strName = m_excel.GetCellText(r, 2);
        if (strName.IsEmpty()) break;
        CQBXSensorMap* pPlan = newPlans.AddPlan(CellNumber(m_excel.GetCellText(r, 5)), strName);
        pPlan->SetComments(m_excel.GetCellText(r, 6));
    }
    const int nBlocks = (nMaxChannels + kPlanRows - 1) / kPlanRows;
    for (int p = 0; p < newPlans.GetCount(); ++p) {
        CQBXSensorMap* pPlan = newPlans.GetPlan(p);
        if (!m_excel.ActivateSheet(pPlan->GetName())) {
            SheetNotFound(pPlan->GetName());
            return 0;
        }
        for (int r = 0; r < kPlanRows; ++r)
            for (int k = 0; k < nBlocks; ++k) {
                const int c = r + kPlanRows * k;
                if (c >= pPlan->GetEntryCount()) continue;
                // Sensor and subsystem are the last two of a block's five columns: E and F for
                // block 0, J and K for block 1. Slot, serial and channel number are not read back.
                CString strSensor = m_excel.GetCellText(3 + r, 5 + 5 * k);
                CString strSubsystem = m_excel.GetCellText(3 + r, 6 + 5 * k);
                // A channel counts as assigned only with both texts; if one is missing, both are
                // cleared. ReadPlanText applies the same rule.
                if (strSensor.IsEmpty() || strSubsystem.IsEmpty()) strSensor.Empty(), strSubsystem.Empty();
                pPlan->SetSensor(c, strSensor);
                pPlan->SetSubsystem(c, strSubsystem);
            }
    }

    // Every sheet was read: the data set takes the new planning.
    CQBXQtuListArray& groups = *pData->GetQtuLists();
    // From here on no cell is read, so the workbook layer can no longer interrupt the replacement.
    // The groups go in first, because the plan list is linked to them before plans are added.
    groups.RemoveAll();
    for (INT_PTR g = 0; g < newGroups.GetSize(); ++g) groups.Add(newGroups[g]);
    // The explicit call of the base class version empties the local array without giving up the
    // groups, whose pointers were just handed over.
    newGroups.CTvPtrArray<CQBXQtuList>::RemoveAll(); // the data set owns them now
    CQBXSensorMapList& plans = *pData->GetSensorMapList();
    while (plans.GetCount() > 0) plans.RemovePlanAt(plans.GetCount() - 1);
    plans.SetQtuLists(groups);
    for (int p = 0; p < newPlans.GetCount(); ++p) {
        const CQBXSensorMap* pNew = newPlans.GetPlan(p);
        // The local plans end with this function, so each one is created anew in the data set's
        // list and then takes over the content.
        CQBXSensorMap* pPlan = plans.AddPlan(pNew->GetNumber(), pNew->GetName());
        *pPlan = *pNew;
    }
    CSensorAssignment& target = *pData->GetSensorAssignment();
    for (const auto& [i, sensors] : localPoints) {
        // The count is set before the sensors so that each index written below lies inside it.
        target.SetSensorCount(i, static_cast<int>(sensors.size()));
        for (std::size_t k = 0; k < sensors.size(); ++k) target.SetSensor(i, static_cast<int>(k), sensors[k]);
    }
    m_nMaxChannels = nMaxChannels;
    m_nSlotCount = nSlotCount;
    GetSystemContext().SetDaqMaxChannels(nMaxChannels);
    return 1;
}

void WritePlanText(CArchive& ar, const CQBXSensorMap& plan) {
    using namespace ExpPlanIO_cpp;
    const int nBlocks = (plan.GetChannelCount() + kPlanRows - 1) / kPlanRows;
    for (int r = 0; r < kPlanRows; ++r) {
        CString strLine;
        for (int k = 0; k < nBlocks; ++k) {
            const int c = r + kPlanRows * k;
            if (k > 0) strLine += '\t';
            CString fields[5];
            // Channels past the entry count get five empty fields, and empty fields still write
            // their tabs, so every line has the same number of columns: 20 fields and 19 tabs for
            // 128 channels.
            if (c < plan.GetEntryCount()) ChannelFields(plan, c, fields);
            strLine += fields[0] + '\t' + fields[1] + '\t' + fields[2] + '\t' + fields[3] + '\t' + fields[4];
        }
        ar.WriteString(strLine + "\n");
    }
}

void ReadPlanText(CArchive& ar, CQBXSensorMap& plan) {
    using namespace ExpPlanIO_cpp;
    const int nBlocks = (plan.GetChannelCount() + kPlanRows - 1) / kPlanRows;
    CString strLine;
    for (int r = 0; r < kPlanRows && ar.ReadString(strLine); ++r) {
        // Text with CR LF line ends would otherwise leave a carriage return on the last field,
        // making an empty subsystem look filled.
        strLine.Remove('\r');
        const std::vector<CString> fields = SplitTabs(strLine);
        for (int k = 0; k < nBlocks; ++k) {
            const std::size_t nSensor = static_cast<std::size_t>(3 + 5 * k);
            // A short line ends here, and the channels of its missing blocks keep their present
            // entries; an empty line changes nothing. Fields that are present but blank do clear
            // the channel.
            if (nSensor + 1 >= fields.size()) break;
            const int c = r + kPlanRows * k;
            const bool bBoth = !fields[nSensor].IsEmpty() && !fields[nSensor + 1].IsEmpty();
            plan.SetSensor(c, bBoth ? fields[nSensor] : CString());
            plan.SetSubsystem(c, bBoth ? fields[nSensor + 1] : CString());
        }
    }
}
