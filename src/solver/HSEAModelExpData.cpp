// The experimental side of a Hybrid SEA model: the CLF correction against the maximum CLFs and
// the measured total DLFs and modal densities of the subsystems that the CLF modifier list
// selects, written as update logs. Flag files beside the program switch traces on.
#include <cmath>
#include <memory>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "solver/HSEAModelData.h"
#include "solver/ModClf.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"

namespace {

// Measured values reach the model in two stages: a Make… method turns them into a log of update
// records, and an Apply… method hands that log to ApplyUpdateLog. For total DLFs a step in between
// appends CLF records, scaled by the new to old ratio of each DLF, so the old values must be read
// while the model is still unchanged. Both logs are filtered by IsModifierSubsystem. The CLF
// correction, transmission and multi-experiment methods pass their work to the system context, two
// of them with an optional trace path.
constexpr UINT IDS_TRACE_TIME_FORMAT = 8144;
constexpr int kDirectClfKind = 0;

// The path of a trace when its flag file lies in the program's folder and there is a folder
// for temporary files; empty otherwise.
CString TracePath(const char* pszFlag, const char* pszPrefix) {
    if (!CGfxUtil::FileExists(PathJoin(GetProgramFolder().GetString(), pszFlag))) return CString();
    const CString strFolder = GetSystemContext().GetTempFilesFolder();
    if (strFolder.IsEmpty()) return CString();
    // The time stamp goes down to the second, so two traces with the same prefix started within
    // one second get the same path.
    const CString strName = CString(pszPrefix) + CTime::GetCurrentTime().Format("%y%m%d%H%M%S") + ".txt";
    return PathJoin(strFolder.GetString(), strName.GetString());
}

// The log is reference counted: callers drop it with InternalRelease, not with delete.
CUpdateLog* NewLog(CSEAModelData* pModel, UINT nCommentID) {
    auto* pLog = new CUpdateLog(pModel);
    CString strComment;
    strComment.LoadString(nCommentID);
    pLog->SetComments(strComment);
    return pLog;
}

// The type value is used as the index, so the order of the texts must follow the values of the
// update types, and the bound 8 must follow the length of the array. Other values give dashes.
const char* TraceTypeText(int nType) {
    static const char* const texts[] = {"DCLF", "GCLF", "TDLF", "IDLF", "INTERNAL", "MD", "WN", "ETA"};
    return nType >= 0 && nType < 8 ? texts[nType] : "---";
}

CString WithWaveSign(const CString& strName) { return GetSystemContext().GetNameWithWaveSign(strName); }

}  // namespace

// The suffix is removed from the searched name only, so a modifier matches just when its own names
// are held without one. Either end of the modifier is enough. Without a list no subsystem is
// selected, which leads to an empty log.
BOOL CHSEAModelData::IsModifierSubsystem(LPCTSTR lpszName, CModClfList* pList) {
    if (!pList) return FALSE;
    CString strName(lpszName);
    CGfxUtil::RemoveWaveSuffix(strName);
    for (int i = 0; i < pList->GetCount(); i++) {
        const CModClf* p = pList->GetAt(i);
        if (p->m_nKey2 == kDirectClfKind && (p->m_strNames[0] == strName || p->m_strNames[1] == strName)) return TRUE;
    }
    return FALSE;
}

// An empty path becomes a null pointer, which stands for no trace. The string has to outlive the
// call because only its buffer is passed.
int CHSEAModelData::CorrectClfs(int nBand) {
    const CString strTrace = TracePath("_debug_clfs_correction.flg", "_debug_clfs_correction_");
    return GetSystemContext().CorrectModelClfs(this, nBand, strTrace.IsEmpty() ? nullptr : strTrace.GetString());
}

int CHSEAModelData::CalcTransmissionClfs(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile) {
    return GetSystemContext().CalcTransmissionClfs(this, lpszFirst, lpszSecond, pFile);
}

int CHSEAModelData::UpdateMultiExpClfs(int nBand, BOOL bUpdateResults) {
    const CString strTrace = TracePath("_debug_multi_exp_clfs_update.flg", "_debug_multi_exp_clfs_update_");
    return GetSystemContext().UpdateMultiExpClfs(this, nBand, bUpdateResults,
                                                 strTrace.IsEmpty() ? nullptr : strTrace.GetString());
}

// Takes the entries whose row and column name the same subsystem. The result is a log even without
// a matrix, so the caller can ask for its count unchecked.
CUpdateLog* CHSEAModelData::MakeTdlfUpdateLog(CHSEAMatrixFunction* E, CModClfList* pList, int nBand) {
    CUpdateLog* pLog = NewLog(this, IDS_EXP_TDLFS_APPLIED);
    if (!E) return pLog;
    const int nBands = static_cast<int>(E->GetFrequencyCount());
    for (int c = 0; c < static_cast<int>(E->GetColCount()); c++) {
        const CString strName = E->GetColSubsystem(c);
        // The row is looked up by name because rows and columns need not be in the same order; a
        // column without its row is skipped.
        const int r = E->GetRowIndex(strName);
        if (r < 0 || !IsModifierSubsystem(strName, pList)) continue;
        // A negative nBand runs through every band. Otherwise one band is visited: with nBand 3 of
        // 10 the loop runs for b = 3 and stops at 4. A band beyond the last gives no record.
        for (int b = nBand < 0 ? 0 : nBand; b < nBands && (nBand < 0 || b == nBand); b++) {
            const double v = *E->GetValuePtr(b, r, c);
            // Written as a negation so that NaN is rejected along with zero and negative values.
            if (!(v > 0)) continue;
            // The old value comes from the model before anything is applied; AddScaledClfUpdate
            // later divides by it.
            pLog->AddUpdate(strName, strName, UPDATE_TOTAL_DLF, b, v)->OldValue = GetTotalDlf(strName, b);
        }
    }
    return pLog;
}

// Works like MakeTdlfUpdateLog, but on a vector with one value per subsystem and band, and without
// storing an old value, since no CLF is derived from these records.
CUpdateLog* CHSEAModelData::MakeModalDensityUpdateLog(CHSEAVectorFunction* V, CModClfList* pList, int nBand) {
    CUpdateLog* pLog = NewLog(this, IDS_EXP_MODAL_DENSITIES_APPLIED);
    if (!V) return pLog;
    const int nBands = static_cast<int>(V->GetFrequencyCount());
    for (int i = 0; i < static_cast<int>(V->GetSubsystemCount()); i++) {
        const CString strName = V->GetSubsystemName(i);
        if (!IsModifierSubsystem(strName, pList)) continue;
        for (int b = nBand < 0 ? 0 : nBand; b < nBands && (nBand < 0 || b == nBand); b++) {
            const double v = *V->GetValuePtr(b, i);
            if (v > 0) pLog->AddUpdate(strName, strName, UPDATE_MODAL_DENSITY, b, v);
        }
    }
    return pLog;
}

// Scales the CLF from the neighbour to the changed subsystem by the same factor as its total DLF.
// Example: a DLF going from 0.02 to 0.03 gives r = 1.5, so a CLF of 0.004 is logged as 0.006 with
// 0.004 as its old value.
void CHSEAModelData::AddScaledClfUpdate(CUpdateLog* pLog, const UPDATE& q, LPCTSTR lpszNeighbour) {
    if (!(q.NewValue > 0) || !(q.OldValue > 0)) return;
    const double r = q.NewValue / q.OldValue;
    // A ratio of 1 would log a change that changes nothing; a division that overflows would put an
    // infinite CLF into the log.
    if (r == 1.0 || !std::isfinite(r)) return;
    const double c = GetDirectClf(lpszNeighbour, q.Name1, q.Band);
    if (c == CGfxCalc::NoValue) return;  // the neighbour is not in this model
    pLog->AddUpdate(lpszNeighbour, q.Name1, UPDATE_DIRECT_CLF, q.Band, c * r)->OldValue = c;
}

// Must run before the log is applied, as it reads the current CLFs. If neighbours A and B both
// change, A's record scales the CLF from B to A and B's record the one from A to B, so each
// direction follows its own receiver.
void CHSEAModelData::AddClfUpdatesForTdlfChanges(CUpdateLog* pLog) {
    ISystemContext& context = GetSystemContext();
    // A model that does not lie directly under the current project gets no CLF records; its total
    // DLF records stay in the log.
    if (!pLog || !GetParent() || GetParent() != context.GetProject()) return;
    // The count is taken before the loop, so the records appended below are not visited.
    const int nRecords = pLog->GetUpdateCount();
    for (int i = 0; i < nRecords; i++) {
        // A copy: appending records may move the log's storage.
        const UPDATE q = *pLog->GetUpdate(i);
        if (q.Type != UPDATE_TOTAL_DLF) continue;
        CHSEASubsystemTable neighbours;
        GetConnectedSubsystems(q.Name1, &neighbours, q.Band, 255);
        for (int j = 0; j < neighbours.GetCount(); j++) AddScaledClfUpdate(pLog, q, WithWaveSign(neighbours.GetName(j)));
    }
}

// Returns 1 when the log was applied or there was nothing to apply, 0 when the model refused it.
// The trace never decides the result.
int CHSEAModelData::ApplyExpTdlfs(CHSEAMatrixFunction* pMeasured, int nBand) {
    CUpdateLog* pLog = MakeTdlfUpdateLog(pMeasured, GetModClfList(), nBand);
    if (pLog->GetUpdateCount() == 0) {
        pLog->InternalRelease();
        return 1;
    }
    AddClfUpdatesForTdlfChanges(pLog);

    std::unique_ptr<CStdioFile> pTrace;
    const CString strTrace = TracePath("_debug_apply_exp_tdlfs.flg", "_debug_apply_exp_tdlfs_");
    COctaveManager* pBands = GetOctaveManager();
    const int nBands = GetBandCount();
    // Reads the DLFs at the moment it is called, so the same code yields the old rows before the
    // log is applied and the new rows after it. It tolerates a missing table but needs an open
    // trace.
    auto writeRows = [&](CHSEASubsystemTable* pTable, const char* pszWhen) {
        for (int i = 0; pTable && i < pTable->GetCount(); i++) {
            const CString strName = WithWaveSign(pTable->GetName(i));
            CString strLine;
            strLine.Format("%s\t%s", strName.GetString(), pszWhen);
            for (int k = 0; k < nBands; k++) {
                CString strValue;
                strValue.Format("\t%e", GetTotalDlf(strName, k));
                strLine += strValue;
            }
            pTrace->WriteString(strLine + "\n");
        }
    };
    if (!strTrace.IsEmpty()) {
        try {
            pTrace = std::make_unique<CStdioFile>();
            if (!pTrace->Open(strTrace, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
                throw CFileException(CFileException::genericException);
            ISystemContext& context = GetSystemContext();
            CString strFormat;
            strFormat.LoadString(IDS_TRACE_TIME_FORMAT);
            CString strLine;
            pTrace->WriteString("########## APPLY EXP TDLFS ##########\n");
            strLine.Format("DATE TIME:\t%s\n", CTime::GetCurrentTime().Format(strFormat.GetString()).GetString());
            pTrace->WriteString(strLine);
            strLine.Format("PROJECT FILE:\t%s\n", context.GetProjectPathName().GetString());
            pTrace->WriteString(strLine);
            strLine.Format("SEA MODEL:\t%s\n", GetName().GetString());
            pTrace->WriteString(strLine);
            strLine.Format("EXE VERSION:\t%s\n", context.GetProgramVersion().GetString());
            pTrace->WriteString(strLine);
            strLine.Format("EXE MOD DATE:\t%s\n\n",
                           CTime(static_cast<LONGLONG>(context.GetProgramFileTime())).Format(strFormat.GetString()).GetString());
            pTrace->WriteString(strLine);
            pTrace->WriteString("[NO.]\t[SRC]\t[RES]\t[FREQ]\t[TYPE]\t[OLD VALUE]\t[NEW VALUE]\n");
            for (int i = 0; i < pLog->GetUpdateCount(); i++) {
                const UPDATE* u = pLog->GetUpdate(i);
                strLine.Format("%d\t%s\t%s\t%g\t%s\t%e\t%e\n", i, u->Name1.GetString(), u->Name2.GetString(),
                               pBands ? pBands->GetFrequency(u->Band) : 0.0, TraceTypeText(u->Type), u->OldValue,
                               u->NewValue);
                pTrace->WriteString(strLine);
            }
            strLine = "\n\n[SUBSYSTEM]\t[OLD/NEW]";
            for (int k = 0; k < nBands; k++) {
                CString strBand;
                strBand.Format("\t[%g]", pBands->GetFrequency(k));
                strLine += strBand;
            }
            pTrace->WriteString(strLine + "\n");
            // Has to come before ApplyUpdateLog, which replaces these values.
            writeRows(GetConnectionTable(), "OLD");
        } catch (...) {
            // A trace that cannot be written is left out; the application goes on.
            pTrace.reset();
        }
    }
    // The log is released here only when it was empty or refused, not after a successful call.
    if (!ApplyUpdateLog(pLog)) {
        pLog->InternalRelease();
        return 0;
    }
    // Runs before the new rows are written, so they show the values it leaves behind.
    CheckEtaMatrix(FALSE, 0, FALSE);
    if (pTrace) {
        // The model has already changed at this point, so a failed write is swallowed and the call
        // still reports success.
        try {
            writeRows(GetSubsystemTable(), "NEW");
            pTrace->Close();
        } catch (...) {
        }
    }
    return 1;
}

// The same sequence as for total DLFs, without derived CLF records and without a trace.
int CHSEAModelData::ApplyExpModalDensities(CHSEAVectorFunction* pMeasured, int nBand) {
    CUpdateLog* pLog = MakeModalDensityUpdateLog(pMeasured, GetModClfList(), nBand);
    if (pLog->GetUpdateCount() == 0) {
        pLog->InternalRelease();
        return 1;
    }
    if (!ApplyUpdateLog(pLog)) {
        pLog->InternalRelease();
        return 0;
    }
    return 1;
}
