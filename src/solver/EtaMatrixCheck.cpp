/*
 * Looks for columns of a model's loss-factor matrix whose diagonal is too small against their
 * off-diagonal entries, and scales those entries down. The matrix and the modal densities come
 * from a CLossFactorEdit, and changes are handed over by its Commit at the end of an operation. A
 * collecting pass fills m_Errors band by band and a correcting pass then consumes it, so the
 * collection has to run first. The group correction additionally needs the merged data sets, from
 * which it learns which kind of data each matrix entry belongs to. Two further operations rewrite
 * diagonals directly and do not use m_Errors.
 */
#include "solver/EtaMatrixCheck.h"

#include <algorithm>
#include <cmath>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "solver/HSEAModelData.h"
#include "solver/LossFactorEdit.h"
#include "solver/SolverMessage.h"

namespace {
constexpr UINT IDS_TDLF_NOT_POSITIVE = 1041;  // %s: subsystem
constexpr double kEtaCheckTarget = 0.99;
constexpr double kEtaCheckTwoPi = 6.283185307179586;
const char kEtaCorrectionComment[] = "Eta matrix correction";
}  // namespace

CEtaMatrixCheck::CEtaMatrixCheck(CHSEAModelData* pModel) : m_pModel(pModel) {
    if (!pModel) return;
    m_nDlfConstraint = pModel->m_nDlfConstraint;
    m_bSymmetricCopy = pModel->m_bSymmetricCopy;
    m_pEdit = std::make_unique<CLossFactorEdit>(pModel);
    // When the edit does not open, the matrix and density are not fetched; the public operations
    // test both pointers before they start work.
    if (!m_pEdit->IsOpen()) return;
    m_pMatrix = m_pEdit->GetMatrix();
    m_pDensity = m_pEdit->GetDensity();
    // The smaller of the two counts keeps every band index valid for the model and for the matrix.
    m_nBands = std::min(pModel->GetBandCount(), static_cast<int>(m_pMatrix->GetFrequencyCount()));
}

CEtaMatrixCheck::~CEtaMatrixCheck() = default;

int CEtaMatrixCheck::Size() const {
    return static_cast<int>(std::min(m_pMatrix->GetRowCount(), m_pMatrix->GetColCount()));
}

void CEtaMatrixCheck::Commit() {
    if (!m_pEdit) return;
    // The log count is taken before the commit, so the dialog is refreshed only when the commit
    // really added an update log.
    const int nLogs = m_pModel->GetUpdateLogCount();
    m_pEdit->Commit(kEtaCorrectionComment);
    if (m_pModel->GetUpdateLogCount() > nLogs) m_pModel->RefreshUpdateLogDlg();
}

// Records each wave type 2 column whose diagonal is no larger than the magnitude of its
// off-diagonal sum, and returns their number over all bands. The first diagonal that is not
// positive (NaN included) shows a message and ends the pass with -1, leaving m_Errors partly
// filled.
int CEtaMatrixCheck::CollectErrors() {
    // Starting from empty lists lets a second pass hold only the columns that are still wrong.
    m_Errors.assign(static_cast<std::size_t>(std::max(m_nBands, 0)), {});
    const int n = Size();
    int nFound = 0;
    for (int b = 0; b < m_nBands; b++) {
        for (int j = 0; j < n; j++) {
            const CString strName = m_pMatrix->GetColSubsystem(j);
            if (CGfxUtil::GetWaveType(strName, FALSE) != 2) continue;
            double d = *m_pMatrix->GetValuePtr(b, j, j);
            if (!(d > 0)) {
                ShowSolverError(IDS_TDLF_NOT_POSITIVE, strName.GetString());
                return -1;
            }
            double s = 0;
            for (int e = 0; e < n; e++)
                if (e != j) s += *m_pMatrix->GetValuePtr(b, e, j);
            // A column without net coupling has nothing to scale, and the division below needs a
            // nonzero sum.
            if (s == 0) continue;
            // A diagonal of 0.020 against a sum of -0.025 gives 0.8 and is recorded; a ratio above
            // 1 passes the check.
            double dRatio = d / std::fabs(s);
            if (dRatio > 0 && dRatio <= 1) {
                m_Errors[static_cast<std::size_t>(b)].push_back({strName, dRatio, kEtaCheckTarget});
                nFound++;
            }
        }
    }
    return nFound;
}

void CEtaMatrixCheck::ApplyCorrection() {
    const int n = Size();
    for (int b = 0; b < m_nBands; b++) {
        for (const ErrSubsystem& e : m_Errors[static_cast<std::size_t>(b)]) {
            int c = m_pMatrix->GetColIndex(e.name);
            if (c < 0) continue;
            // Scaling by target * ratio brings the off-diagonal sum to 0.99 of the diagonal. With
            // ratio 0.8 the factor is 0.792, so a sum of -0.025 becomes -0.0198 against a diagonal
            // of 0.020. The diagonal itself stays as it is.
            const double f = e.target * e.ratio;
            for (int r = 0; r < n; r++)
                if (r != c) *m_pMatrix->GetValuePtr(b, r, c) *= f;
        }
    }
}

// Returns -1 when there is no matrix or a checked diagonal is not positive, and 0 when no column
// was wrong or the group correction cured them all. Otherwise it is the number of columns that
// ApplyCorrection had to scale.
int CEtaMatrixCheck::CheckAndCorrect(BOOL bGroupCorrection) {
    if (!m_pMatrix || !m_pDensity) return -1;
    int r = CollectErrors();
    if (r <= 0) return r;
    if (bGroupCorrection && CollectMergedData()) {
        CorrectByGroups();
        // The group correction has changed the columns, so the old ratios no longer fit; using
        // them would scale too far.
        r = CollectErrors();
        if (r < 0) return r;  // the edit is not committed: the model keeps its matrix
        if (r == 0) {
            Commit();
            return 0;
        }
    }
    ApplyCorrection();
    Commit();
    return r;
}

// ---- correction against a table -------------------------------------------------------------

int CEtaMatrixCheck::CollectErrorsForTable(CHSEASubsystemTable* pTable) {
    m_Errors.assign(static_cast<std::size_t>(std::max(m_nBands, 0)), {});
    const int n = Size();
    std::vector<bool> inTable(static_cast<std::size_t>(n));
    // Membership depends only on the row, so it is looked up once here instead of in every band
    // and column.
    for (int e = 0; e < n; e++) inTable[static_cast<std::size_t>(e)] = pTable->Index(m_pMatrix->GetRowSubsystem(e), 0) >= 0;
    int nFound = 0;
    for (int b = 0; b < m_nBands; b++)
        for (int j = 0; j < n; j++) {
            const CString strName = m_pMatrix->GetColSubsystem(j);
            if (CGfxUtil::GetWaveType(strName, FALSE) != 2) continue;
            // Off-diagonal entries are subtracted, so negative couplings add up to positive sums,
            // split by whether their row is in the table.
            double sIn = 0, sOut = 0;
            for (int e = 0; e < n; e++) {
                if (e == j) continue;
                (inTable[static_cast<std::size_t>(e)] ? sIn : sOut) -= *m_pMatrix->GetValuePtr(b, e, j);
            }
            if (sIn == 0) continue;
            // Rows outside the table are not to be changed, so their share is taken off the
            // diagonal first. With a diagonal of 0.05, sOut 0.02 and sIn 0.04 the ratio is 0.03 /
            // 0.04 = 0.75.
            const double dRatio = (*m_pMatrix->GetValuePtr(b, j, j) - sOut) / sIn;
            if (dRatio > 0 && dRatio <= 1) {
                m_Errors[static_cast<std::size_t>(b)].push_back({strName, dRatio, kEtaCheckTarget});
                nFound++;
            }
        }
    return nFound;
}

int CEtaMatrixCheck::CorrectEtaMatrix(CHSEASubsystemTable* pTable) {
    if (!pTable || !m_pMatrix || !m_pDensity) return 0;
    const int r = CollectErrorsForTable(pTable);
    if (r <= 0) return 0;
    const int n = Size();
    for (int b = 0; b < m_nBands; b++)
        for (const ErrSubsystem& err : m_Errors[static_cast<std::size_t>(b)]) {
            const int c = m_pMatrix->GetColIndex(err.name);
            if (c < 0) continue;
            // For ratio 0.75 the factor is 0.7425: the table rows drop from 0.04 to 0.0297, and
            // with 0.02 from the others the total of 0.0497 lies below the diagonal of 0.05.
            const double f = err.target * err.ratio;
            for (int e = 0; e < n; e++)
                if (e != c && pTable->Index(m_pMatrix->GetRowSubsystem(e), 0) >= 0) *m_pMatrix->GetValuePtr(b, e, c) *= f;
        }
    Commit();
    return r;
}

// ---- group correction -----------------------------------------------------------------------

BOOL CEtaMatrixCheck::CollectMergedData() {
    m_MergedData.clear();
    CHSEAStringList* pList = m_pModel->GetMergeDataList();
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pList || !pProject) return FALSE;
    BOOL bMeasured = FALSE;
    for (int i = 0; i < pList->GetCount(); i++) {
        auto* pData = dynamic_cast<CHSEAData*>(pProject->FindByName(pList->GetAt(i), 1, TRUE));
        if (!pData) continue;
        m_MergedData.push_back(pData);
        if (pData->GetID() == kKindExperimentalData) bMeasured = TRUE;
    }
    return bMeasured;
}

void CEtaMatrixCheck::BuildSourceGroups() {
    const int n = std::max(Size(), m_pModel->GetSubsystemCount());
    m_Groups.assign(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), kKindAnalyticalModel));
    // Each entry starts as analytical. Data set 0 marks nothing, so entries connected only by it
    // keep that default, and where several later sets connect the same pair the last one wins.
    for (std::size_t k = 1; k < m_MergedData.size(); k++) MarkSourceGroup(m_MergedData[k]);
}

void CEtaMatrixCheck::MarkSourceGroup(CHSEAData* pData) {
    const int n = Size();
    const int nID = pData->GetID();
    for (int i = 0; i < n; i++) {
        const CString strColumn = m_pMatrix->GetColSubsystem(i);
        if (CGfxUtil::GetWaveType(strColumn, FALSE) != 2) continue;
        for (int j = 0; j < n; j++) {
            if (i == j) continue;
            const CString strRow = m_pMatrix->GetRowSubsystem(j);
            if (CGfxUtil::GetWaveType(strRow, FALSE) != 2) continue;
            if (!(pData->IsConnected(strColumn, strRow, 0) & 1)) continue;
            // m_Groups is indexed by row first and column second, like the matrix entries it
            // describes.
            m_Groups[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = nID;
            if (m_bSymmetricCopy != 1) continue;
            // The mirroring changes its arguments, so it works on copies; strColumn is still
            // needed for the remaining rows.
            CString strMirrorColumn = strColumn, strMirrorRow = strRow;
            if (!CGfxUtil::MirrorNamePairNoCross(strMirrorColumn, strMirrorRow)) continue;
            const int r = m_pMatrix->GetRowIndex(strMirrorRow), c = m_pMatrix->GetColIndex(strMirrorColumn);
            if (r >= 0 && c >= 0) m_Groups[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = nID;
        }
    }
}

// Averages the negated entries of one group in column c, leaving out the diagonal and any entry
// that is not negative. nCount is the number averaged; when it is 0 the mean is 0 too.
double CEtaMatrixCheck::GetGroupMean(int c, int nGroup, int b, int& nCount) const {
    double dSum = 0;
    nCount = 0;
    for (int e = 0; e < Size(); e++) {
        if (e == c || m_Groups[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)] != nGroup) continue;
        const double v = -*m_pMatrix->GetValuePtr(b, e, c);
        if (!(v > 0)) continue;
        dSum += v;
        nCount++;
    }
    return nCount > 0 ? dSum / nCount : 0.0;
}

void CEtaMatrixCheck::ScaleGroup(int c, int nGroup, int b, double dDivisor) {
    // Only a divisor above 1 is applied, so entries can shrink but never grow; NaN is turned away
    // as well.
    if (!(dDivisor > 1)) return;
    for (int e = 0; e < Size(); e++)
        if (e != c && m_Groups[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)] == nGroup)
            *m_pMatrix->GetValuePtr(b, e, c) /= dDivisor;
}

void CEtaMatrixCheck::CorrectByGroups() {
    BuildSourceGroups();
    for (int b = 0; b < m_nBands; b++)
        for (const ErrSubsystem& err : m_Errors[static_cast<std::size_t>(b)]) {
            const int c = m_pMatrix->GetColIndex(err.name);
            if (c < 0) continue;
            int k6 = 0, k1 = 0, k37 = 0, k58 = 0, k95 = 0;
            const double m6 = GetGroupMean(c, kKindExperimentalData, b, k6);
            const double m1 = GetGroupMean(c, kKindAnalyticalModel, b, k1);
            const double m37 = GetGroupMean(c, kKindTransmissionCoefficientData, b, k37);
            const double m58 = GetGroupMean(c, kKindClfData, b, k58);
            const double m95 = GetGroupMean(c, kKindMultiExpClfData, b, k95);
            // Without any entry from these three kinds there is no reference level, and the
            // weighted mean would divide by zero.
            if (k6 == 0 && k58 == 0 && k95 == 0) continue;
            // The reference is weighted by entry count. Two experimental entries averaging 0.004
            // and one CLF entry of 0.001 give R = 0.009 / 3 = 0.003. An analytical mean of 0.006
            // then has divisor 2 and its entries are halved, while a transmission mean of 0.002
            // stays unchanged.
            const double R = (k95 * m95 + k58 * m58 + k6 * m6) / (k95 + k58 + k6);
            if (!(R > 0)) continue;
            ScaleGroup(c, kKindAnalyticalModel, b, m1 / R);
            ScaleGroup(c, kKindTransmissionCoefficientData, b, m37 / R);
        }
}

// ---- further operations ---------------------------------------------------------------------

int CEtaMatrixCheck::SpreadFlexuralIdlf() {
    // A nonzero constraint is returned as the result and the matrix is left alone.
    if (m_nDlfConstraint) return m_nDlfConstraint;
    if (!m_pMatrix || !m_pDensity) return 0;
    const int n = Size();
    // The loop starts at 2 because each matching column passes its value to the two columns
    // directly before it.
    for (int b = 0; b < m_nBands; b++)
        for (int j = 2; j < n; j++) {
            const CString strName = m_pMatrix->GetColSubsystem(j);
            if (CGfxUtil::GetWaveType(strName, TRUE) != 2) continue;
            const int nj = m_pDensity->GetSubsystemIndex(strName);
            const double dn = nj >= 0 ? *m_pDensity->GetValuePtr(b, nj) : 0.0;
            if (dn == 0) continue;
            double s = 0;
            for (int e = 0; e < n; e++) s += *m_pMatrix->GetValuePtr(b, e, j);
            // The whole column sum, diagonal included, is what remains after the couplings cancel;
            // dividing by the modal density makes it transferable to subsystems of another
            // density.
            const double dIdlf = s / dn;
            // Each diagonal is rebuilt so that its column sum equals dIdlf times its own density.
            // For dIdlf 0.003, density 0.5 and outgoing couplings of 0.010 it becomes 0.0015 +
            // 0.010 = 0.0115.
            for (int k = j - 2; k < j; k++) {
                const int nk = m_pDensity->GetSubsystemIndex(m_pMatrix->GetColSubsystem(k));
                if (nk < 0) continue;
                double dOut = 0;
                for (int e = 0; e < n; e++)
                    if (e != k) dOut -= *m_pMatrix->GetValuePtr(b, e, k);
                *m_pMatrix->GetValuePtr(b, k, k) = dIdlf * *m_pDensity->GetValuePtr(b, nk) + dOut;
            }
        }
    Commit();
    return 0;
}

void CEtaMatrixCheck::RaiseLowModeDiagonals() {
    if (!m_pMatrix || !m_pDensity) return;
    COctaveManager* pBands = m_pModel->GetOctaveManager();
    if (!pBands) return;
    const int n = Size();
    for (int b = 0; b < m_nBands; b++) {
        const double w = pBands->GetUpperFrequency(b) - pBands->GetLowerFrequency(b);
        for (int j = 0; j < n; j++) {
            const CString strName = m_pMatrix->GetColSubsystem(j);
            if (CGfxUtil::GetWaveType(strName, TRUE) != 2) continue;
            const int nj = m_pDensity->GetSubsystemIndex(strName);
            // Only columns whose density * 2 pi * bandwidth is below 1 are treated. A density of
            // 0.001 over a width of 100 gives about 0.63 and qualifies; over 200 it gives about
            // 1.26 and does not.
            if (nj < 0 || !(*m_pDensity->GetValuePtr(b, nj) * kEtaCheckTwoPi * w < 1)) continue;
            double dOut = 0;
            for (int e = 0; e < n; e++)
                if (e != j) dOut -= *m_pMatrix->GetValuePtr(b, e, j);
            double& d = *m_pMatrix->GetValuePtr(b, j, j);
            // The diagonal is raised to 1 % above the outgoing sum but never lowered: with dOut
            // 0.020, a diagonal of 0.015 becomes 0.0202 and one of 0.030 stays.
            d = std::max(1.01 * dOut, d);
        }
    }
    Commit();
}
