// The loading-point check report of a measured project.
#include <algorithm>
#include <vector>

#include "core/SystemContext.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "measure/LPCheckMarks.h"

namespace ExpProjectLPCheck_cpp {

// The band values of the excitation's coherent response at every local point of the slot.
LPCheckRows SlotRows(const CExpProject& project, const CExcitation& exc, int nSlot) {
    LPCheckRows rows;
    // A negative count is raised to 0, because the cast below would turn it into a huge row
    // length.
    const int nBands = std::max(project.GetBandCount(), 0);
    for (int l = 0; l < project.GetMemberCount(nSlot); l++) {
        std::vector<double> row(static_cast<std::size_t>(nBands), 0.0);
        // A point without band values still gets a row of zeros, so that row l belongs to point l.
        if (nBands > 0 && !exc.GetBandValues(nSlot, l, row.data())) row.assign(row.size(), 0.0);
        rows.push_back(std::move(row));
    }
    return rows;
}

void AppendMarks(CString& strLine, const std::vector<int>& marks) {
    // The marks 0, 1, 2 give a column with o, one with x and an empty one; a value other than 0
    // and 1 still takes its column.
    for (int n : marks) strLine += n == 0 ? "\to" : n == 1 ? "\tx" : "\t";
}

}  // namespace ExpProjectLPCheck_cpp

void CExpProject::WriteLPCheckReport(int /*nOption*/, int nSourceColumns, int /*nOtherColumns*/) {
    using namespace ExpProjectLPCheck_cpp;
    if (!m_pExperiment) return;
    DoFFT(nullptr, TRUE, TRUE);
    ISystemContext& context = GetSystemContext();
    const int nSubsystems = GetSubsystemCount();
    for (int s = 0; s < m_pExperiment->GetSourceCount(); s++) {
        for (int j = 0; j < GetMemberCount(s); j++) {
            CString strLine;
            // s ^ 1 pairs the slots 0 with 1 and 2 with 3, and j + 1 prints the point numbers from
            // 1.
            strLine.Format("%s\t%s\t%s\t%d", m_pExperiment->GetExpID().GetString(), GetSubsystemName(s).GetString(),
                           GetSubsystemName(s ^ 1).GetString(), j + 1);
            if (const CExcitation* pExc = FindExcitation(s, j)) {
                const LPCheckRows source = SlotRows(*this, *pExc, s);
                AppendMarks(strLine, MarkLPCheckSourceGroup(source, j, nSourceColumns));
                // With one subsystem the other group is slot 0; with more, the partner slot.
                const int nOther = nSubsystems == 1 ? 0 : (s ^ 1);
                // With three subsystems slot 2 would pair with slot 3, which does not exist, so an
                // empty set of rows is passed.
                const LPCheckRows other = nOther < nSubsystems ? SlotRows(*this, *pExc, nOther) : LPCheckRows();
                AppendMarks(strLine, MarkLPCheckOtherGroup(other, source, j));
            }
            // Written for a point without an excitation too, which then has a line with no marks.
            context.Output(strLine + "\r\n");
        }
    }
}
