// Changes of an SEA model outside single updates: the kept update logs and their text in the
// project's update log file, the adjustment to and merging of another model, the disconnection
// of two subsystems, and the queries of the CLF modifier list.
#include <memory>
#include <vector>

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/LogFile.h"
#include "core/MultiMatrixFunction.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/base/Exception.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"
#include "solver/ModClf.h"

namespace {

constexpr double kAdjustmentFactor = 1e-10;

struct ReleaseLog {
    void operator()(CUpdateLog* p) const {
        if (p) p->InternalRelease();
    }
};
using LogHolder = std::unique_ptr<CUpdateLog, ReleaseLog>;

template <class T> struct ReleaseElement {
    void operator()(T* p) const {
        if (p) p->InternalRelease();
    }
};

// n of a subsystem in a band, by name; 0 when the vector lacks the name or the band.
double DensityOf(CHSEAVectorFunction* pDensity, const CString& strName, int nBand) {
    if (!pDensity || nBand < 0 || static_cast<UINT>(nBand) >= pDensity->GetFrequencyCount()) return 0.0;
    int i = pDensity->GetSubsystemIndex(strName);
    return i < 0 ? 0.0 : *pDensity->GetValuePtr(nBand, i);
}

// Divides (bDivide) or multiplies every value of the matrix by n of its column subsystem;
// a division leaves values whose density is 0 as they are.
void ScaleByColumnDensity(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pDensity, bool bDivide) {
    int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    int nRows = static_cast<int>(pMatrix->GetRowCount());
    int nColumns = static_cast<int>(pMatrix->GetColCount());
    for (int c = 0; c < nColumns; c++) {
        CString strColumn = pMatrix->GetColSubsystem(c);
        for (int b = 0; b < nBands; b++) {
            double n = DensityOf(pDensity, strColumn, b);
            if (bDivide && n == 0.0) continue;
            for (int r = 0; r < nRows; r++) {
                double& v = *pMatrix->GetValuePtr(b, r, c);
                v = bDivide ? v / n : v * n;
            }
        }
    }
}

} // namespace

// ---- update logs -------------------------------------------------------------------------------

void CSEAModelData::AddUpdateLog(CUpdateLog* pLog) {
    if (!pLog) return;
    pLog->SetUpdateNumber(m_UpdateLogs.empty() ? 1 : m_UpdateLogs.back()->GetUpdateNumber() + 1);
    m_UpdateLogs.push_back(pLog);
    // The log is kept whatever happens to its text: a file that cannot be written is reported.
    WriteUpdateLogText(pLog);
    // An open update-log window lists it now, whichever tool kept it.
    RefreshUpdateLogDlg();
}

CUpdateLog* CSEAModelData::FindUpdateLog(int nBand) const {
    if (m_UpdateLogs.empty()) return nullptr;
    if (nBand < 0) return m_UpdateLogs.back();
    for (auto it = m_UpdateLogs.rbegin(); it != m_UpdateLogs.rend(); ++it)
        if ((*it)->HasUpdateOfBand(nBand)) return *it;
    return nullptr;
}

int CSEAModelData::GetLastUpdateNumber(int nBand) const {
    CUpdateLog* pLog = FindUpdateLog(nBand);
    return pLog ? pLog->GetUpdateNumber() : 0;
}

BOOL CSEAModelData::WriteUpdateLogText(CUpdateLog* pLog) {
    if (!pLog) return FALSE;
    // Without a project's log folder there is no update log file to append to.
    ISystemContext& context = GetSystemContext();
    if (context.GetLogFilesFolder().IsEmpty()) return TRUE;
    CString strPath = context.GetUpdateLogPath();
    try {
        CLogFile file(strPath, nullptr);
        file.SeekToEnd();
        file.WriteString(pLog->FormatText(GetName(), GetOctaveManager()));
        file.Close();
        return TRUE;
    } catch (CException& e) {
        ShowSolverMessage(IDS_SEA_UPDATE_LOG_NOT_WRITTEN, static_cast<LPCTSTR>(strPath), e.ErrorText().c_str());
    }
    return FALSE;
}

// ---- adjustment ----------------------------------------------------------------------------------

int CSEAModelData::AdjustToModel(CSEAModelData* pOther) {
    if (!pOther || pOther == this) return 1;
    CHSEAMatrixFunction* pOtherMatrix = pOther->GetEtaMatrix(TRUE);
    CHSEAVectorFunction* pOtherDensity = pOther->GetModalDensityFunction(TRUE);
    return AdjustMatrixToModel(pOtherMatrix, pOtherDensity);
}

int CSEAModelData::AdjustMatrixToModel(CHSEAMatrixFunction* pOtherMatrix, CHSEAVectorFunction* pOtherDensity) {
    if (!pOtherMatrix || !pOtherDensity) return 0;
    CHSEAMatrixFunction* pMatrix = GetEtaMatrix(TRUE);
    CHSEAVectorFunction* pDensity = GetModalDensityFunction(TRUE);
    if (!pMatrix || !pDensity) return 0;
    int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    if (nBands != static_cast<int>(pOtherMatrix->GetFrequencyCount()) ||
        pMatrix->GetRowCount() != pOtherMatrix->GetRowCount() || pMatrix->GetColCount() != pOtherMatrix->GetColCount())
        return 0;
    int nRows = static_cast<int>(pOtherMatrix->GetRowCount());
    int nColumns = static_cast<int>(pOtherMatrix->GetColCount());
    for (int b = 0; b < nBands; b++) {
        LogHolder pLog(new CUpdateLog(this));
        pLog->SetComments("Model Adjustment");
        for (int r = 0; r < nRows; r++) {
            CString strRow = pOtherMatrix->GetRowSubsystem(r);
            int nRow = pMatrix->GetRowIndex(strRow);
            if (nRow < 0) return 0;
            for (int c = 0; c < nColumns; c++) {
                double v = *pOtherMatrix->GetValuePtr(b, r, c);
                if (v == 0.0) continue;
                CString strColumn = pOtherMatrix->GetColSubsystem(c);
                int nColumn = pMatrix->GetColIndex(strColumn);
                if (nColumn < 0) return 0;
                if (*pMatrix->GetValuePtr(b, nRow, nColumn) != 0.0) continue;
                // A density of 0 in the other model gives no coupling to scale.
                double nOther = DensityOf(pOtherDensity, strColumn, b);
                if (nOther == 0.0) continue;
                double dValue = kAdjustmentFactor * DensityOf(pDensity, strColumn, b) / nOther * v;
                pLog->AddUpdate(strColumn, strRow, UPDATE_ETA_MATRIX, b, dValue);
            }
        }
        // A band in which both models are coupled alike needs no change.
        if (pLog->GetUpdateCount() == 0) continue;
        if (!ApplyUpdateLog(pLog.get())) return 0;
        // The model keeps the applied log with the reference it was made with.
        pLog.release();
    }
    return 1;
}

// ---- merging -----------------------------------------------------------------------------------

int CSEAModelData::MergeModel(CSEAModelData* pOther, int /*nFlag*/) {
    if (!pOther || pOther == this) return 1;
    CHSEAMatrixFunction* pMatrix = GetEtaMatrix(TRUE);
    CHSEAVectorFunction* pDensity = GetModalDensityFunction(TRUE);
    CHSEAVectorFunction* pWaveNumber = GetWaveNumberFunction(TRUE);
    CHSEAMatrixFunction* pOtherMatrix = pOther->GetEtaMatrix(TRUE);
    CHSEAVectorFunction* pOtherDensity = pOther->GetModalDensityFunction(TRUE);
    CHSEAVectorFunction* pOtherWaveNumber = pOther->GetWaveNumberFunction(TRUE);

    // This model's loss factors (M divided by n), densities and wave numbers, kept over
    // copies of the current table.
    std::unique_ptr<CMultiMatrixFunction, ReleaseElement<CMultiMatrixFunction>> pSavedMatrix;
    std::unique_ptr<CMultiVectorFunction, ReleaseElement<CMultiVectorFunction>> pSavedDensity, pSavedWaveNumber;
    if (pMatrix && pDensity) {
        pSavedMatrix.reset(new CMultiMatrixFunction);
        pSavedMatrix->CopyFrom(pMatrix);
        ScaleByColumnDensity(pSavedMatrix.get(), pDensity, true);
        pSavedDensity.reset(new CMultiVectorFunction);
        pSavedDensity->CopyFrom(pDensity);
        if (pWaveNumber) {
            pSavedWaveNumber.reset(new CMultiVectorFunction);
            pSavedWaveNumber->CopyFrom(pWaveNumber);
        }
    }

    CHSEASubsystemTable* pTable = GetSubsystemTable();
    pTable->Copy(*pOther->GetSubsystemTable());

    if (pMatrix && pOtherMatrix && pOtherDensity) {
        pMatrix->SetTables(pTable, pTable);
        pMatrix->CopyValues(pOtherMatrix);
        ScaleByColumnDensity(pMatrix, pOtherDensity, true);
        if (pSavedMatrix) pMatrix->MergeValuesByName(pSavedMatrix.get(), TRUE);
    }
    if (pDensity && pOtherDensity) {
        pDensity->SetSubsystemTable(pTable);
        pDensity->CopyValues(pOtherDensity);
        if (pSavedDensity) pDensity->MergeValuesByName(pSavedDensity.get());
    }
    if (pWaveNumber && pOtherWaveNumber) {
        pWaveNumber->SetSubsystemTable(pTable);
        pWaveNumber->CopyValues(pOtherWaveNumber);
        if (pSavedWaveNumber) pWaveNumber->MergeValuesByName(pSavedWaveNumber.get());
    }
    // Back to n·η with the merged densities.
    if (pMatrix && pDensity) ScaleByColumnDensity(pMatrix, pDensity, false);
    FreeSolverMatrix();
    return 1;
}

// ---- disconnection -----------------------------------------------------------------------------

int CSEAModelData::Disconnect(LPCTSTR lpszA, LPCTSTR lpszB, int nBand) {
    if (CString(lpszA) == lpszB) return 0;
    CHSEAMatrixFunction* pMatrix = GetEtaMatrix(TRUE);
    if (!pMatrix) return 0;
    ISystemContext& context = GetSystemContext();
    const bool bProject = context.GetProject() != nullptr;
    CString strNames[2] = {lpszA, lpszB};
    int nTypes[2] = {-1, -1};
    CString strBases[2];
    for (int k = 0; k < 2; k++) {
        CGfxUtil::RemoveWaveSuffix(strNames[k]);
        strBases[k] = strNames[k];
        if (bProject) nTypes[k] = context.GetSubsystemType(strNames[k], TRUE);
    }
    int nIndexA = pMatrix->GetColIndex(strNames[0]);
    int nIndexB = pMatrix->GetRowIndex(strNames[1]);
    if (nIndexA < 0 || nIndexB < 0) return 0;

    // A structure of a three-wave model has its "-E" and "-S" entries right before its "-F"
    // entry. Only entries that really are the same subsystem's waves are taken.
    BOOL bThreeWave = bProject && !context.UsesFlexuralWaveNames();
    auto entries = [&](int nIndex, int k, BOOL bColumns) {
        std::vector<int> indexes{nIndex};
        if (!bThreeWave || nTypes[k] < 0 || nTypes[k] >= 5) return indexes;
        for (int i = nIndex - 1; i >= 0 && i >= nIndex - 2; i--) {
            CString strEntry = bColumns ? pMatrix->GetColSubsystem(i) : pMatrix->GetRowSubsystem(i);
            int nWave = CGfxUtil::GetWaveType(strEntry, FALSE);
            CGfxUtil::RemoveWaveSuffix(strEntry);
            if (strEntry != strBases[k] || (nWave != 0 && nWave != 1)) break;
            indexes.push_back(i);
        }
        return indexes;
    };
    std::vector<int> entriesA = entries(nIndexA, 0, TRUE);
    std::vector<int> entriesB = entries(nIndexB, 1, FALSE);

    int nBands = static_cast<int>(pMatrix->GetFrequencyCount());
    int nFirst = nBand < 0 ? 0 : nBand;
    int nLast = nBand < 0 ? nBands - 1 : std::min(nBand, nBands - 1);
    int nSize = static_cast<int>(std::min(pMatrix->GetRowCount(), pMatrix->GetColCount()));
    for (int b = nFirst; b <= nLast; b++)
        for (int i : entriesA)
            for (int j : entriesB) {
                // The diagonal stays, also when both names lead to the same entries.
                if (i == j || i >= nSize || j >= nSize) continue;
                *pMatrix->GetValuePtr(b, i, j) = 0.0;
                *pMatrix->GetValuePtr(b, j, i) = 0.0;
            }
    FreeSolverMatrix();
    return 1;
}

// ---- CLF modifiers -------------------------------------------------------------------------------

int CSEAModelData::FillModifySubsystemTable(CHSEASubsystemTable* pTable) const {
    if (!pTable) return 0;
    pTable->RemoveAll();
    for (int i = 0; i < m_pModClfList->GetCount(); i++) {
        const CModClf* p = m_pModClfList->GetAt(i);
        for (int k = 0; k < 2; k++)
            if (pTable->Index(p->m_strNames[k], 0) < 0) pTable->Add(p->m_strNames[k]);
    }
    return pTable->GetCount();
}

BOOL CSEAModelData::IsModifySubsystem(LPCTSTR lpszA, LPCTSTR lpszB) const {
    for (int i = 0; i < m_pModClfList->GetCount(); i++) {
        const CModClf* p = m_pModClfList->GetAt(i);
        if (p->m_strNames[0] == lpszA && p->m_strNames[1] == lpszB) return TRUE;
    }
    return FALSE;
}

BOOL CSEAModelData::IsModifyClf(LPCTSTR lpszA, LPCTSTR lpszB, BYTE nMode) const {
    CString strA(lpszA), strB(lpszB);
    CGfxUtil::RemoveWaveSuffix(strA);
    CGfxUtil::RemoveWaveSuffix(strB);
    for (int i = 0; i < m_pModClfList->GetCount(); i++) {
        const CModClf* p = m_pModClfList->GetAt(i);
        bool bForward = p->m_strNames[0] == strA && p->m_strNames[1] == strB;
        bool bBackward = p->m_strNames[0] == strB && p->m_strNames[1] == strA;
        if (p->m_nKey2 == 0 && (nMode & 0x01) && (bForward || bBackward)) return TRUE;
        if (p->m_nKey2 == 1 && (nMode & 0x10) && bForward) return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// The update-log window (kept by the application's registry of model windows)

namespace {
constexpr UINT kMsgUpdateLogAdded = 0x2400;
constexpr UINT kMsgUpdateLogBand = 0x240F;
}  // namespace

BOOL CSEAModelData::ShowUpdateLogDlg(CWnd* pParent) {
    return GetSystemContext().ShowModelWindow(this, EModelWindow::UpdateLog, pParent, nullptr);
}

void CSEAModelData::RefreshUpdateLogDlg() {
    GetSystemContext().SendModelWindowMessage(this, EModelWindow::UpdateLog, kMsgUpdateLogAdded, 0);
}

void CSEAModelData::SetUpdateLogDlgBand(int nBand) {
    GetSystemContext().SendModelWindowMessage(this, EModelWindow::UpdateLog, kMsgUpdateLogBand,
                                              static_cast<WPARAM>(nBand));
}

void CSEAModelData::CloseUpdateLogDlg() { GetSystemContext().CloseModelWindow(this, EModelWindow::UpdateLog); }
