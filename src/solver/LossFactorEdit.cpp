/*
 * Stages a change of loss factors on cloned copies of a model's matrix and modal densities, then
 * writes it back in one step together with a log. The constructor registers the edit in the
 * model's m_pOpenEdit, so that one constructed meanwhile finds it and shares its copies and its
 * list of global CLFs. Commit compares the copies with the live functions, logs the differences,
 * copies the values back and then applies the global CLFs to the updated model. The destructor
 * closes the edit and drops the copies.
 */
#include "solver/LossFactorEdit.h"

#include <algorithm>
#include <cmath>

#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/HSEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

constexpr int kLossFactorEditLossMatrixID = 2;
constexpr int kLossFactorEditModalDensityID = 4;

// Two loss factors derived from a matrix entry before and after a change of the modal
// density only: equal up to the rounding of the rescaling.
bool SameUpToRounding(double a, double b) {
    // The bound is relative, and <= lets two zeros count as equal. For 0.01 and 0.01 + 1e-15 the
    // difference of 1e-15 is below the bound of 1e-14, so they match.
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

CLossFactorEdit::CLossFactorEdit(CHSEAModelData* pModel) : m_pModel(pModel) {
    if (!pModel) return;
    if (pModel->m_pOpenEdit) {
        // A joined edit keeps a bare pointer to the outer one, which must therefore outlive it.
        m_pOuter = pModel->m_pOpenEdit;
        return;
    }
    CHSEAMatrixFunction* pMatrix = nullptr;
    CHSEAVectorFunction* pDensity = nullptr;
    if (!pModel->FetchMatrixAndDensity(pMatrix, pDensity)) return;
    m_pMatrix = pModel->CloneMatrix(pModel, kLossFactorEditLossMatrixID);
    m_pDensity = pModel->CloneVector(pModel, kLossFactorEditModalDensityID);
    if (!m_pMatrix || !m_pDensity) {
        if (m_pMatrix) m_pMatrix->InternalRelease();
        if (m_pDensity) m_pDensity->InternalRelease();
        m_pMatrix = nullptr;
        m_pDensity = nullptr;
        return;
    }
    // Registered last, when both copies exist: a failed open leaves m_pMatrix null, which IsOpen
    // reports, and the model free for another edit.
    pModel->m_pOpenEdit = this;
}

CLossFactorEdit::~CLossFactorEdit() {
    if (m_pOuter || !m_pModel) return;
    if (m_pModel->m_pOpenEdit == this) m_pModel->m_pOpenEdit = nullptr;
    if (m_pMatrix) m_pMatrix->InternalRelease();
    if (m_pDensity) m_pDensity->InternalRelease();
}

void CLossFactorEdit::SetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, double dValue) {
    CLossFactorEdit& root = m_pOuter ? *m_pOuter : *this;
    root.m_GlobalClfs.push_back({lpszSource, lpszReceiver, nBand, dValue});
}

BOOL CLossFactorEdit::Commit(LPCTSTR lpszComment) {
    if (!IsOpen()) return FALSE;
    // The changes of a joined edit already sit in the outer copies, so they reach the model only
    // if the outer edit commits.
    if (m_pOuter || m_bCommitted) return TRUE;
    m_bCommitted = true;
    CHSEAMatrixFunction* M0 = m_pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n0 = m_pModel->GetModalDensityFunction(FALSE);
    CHSEAMatrixFunction* M1 = m_pMatrix;
    CHSEAVectorFunction* n1 = m_pDensity;
    if (!M0 || !n0) return FALSE;

    auto* pLog = new CUpdateLog(m_pModel);
    pLog->SetComments(lpszComment);
    const int nBands = static_cast<int>(std::min({M0->GetFrequencyCount(), M1->GetFrequencyCount(),
                                                  n0->GetFrequencyCount(), n1->GetFrequencyCount()}));
    const int nSize = static_cast<int>(std::min(M0->GetColCount(), M0->GetRowCount()));
    std::vector<int> density(static_cast<std::size_t>(nSize));
    // The density entry is looked up by subsystem name, as the matrix columns need not follow the
    // order of the densities. A negative index means the column has no density, and its changes
    // are logged as raw entries.
    for (int c = 0; c < nSize; c++) density[static_cast<std::size_t>(c)] = n0->GetSubsystemIndex(M0->GetColSubsystem(c));

    // Modal densities first: replaying the log rescales a column before its entries are set.
    for (int k = 0; k < nBands; k++)
        for (int c = 0; c < nSize; c++) {
            const int i = density[static_cast<std::size_t>(c)];
            if (i < 0) continue;
            const double dOld = *n0->GetValuePtr(k, i), dNew = *n1->GetValuePtr(k, i);
            if (dOld == dNew) continue;
            const CString strName = M0->GetColSubsystem(c);
            pLog->AddUpdate(strName, strName, UPDATE_MODAL_DENSITY, k, dNew)->OldValue = dOld;
        }
    // Every changed entry as the loss factor it stands for (a direct CLF off the diagonal, the
    // total DLF on it); as the raw entry where the modal density gives no loss factor.
    for (int k = 0; k < nBands; k++)
        for (int c = 0; c < nSize; c++) {
            const int i = density[static_cast<std::size_t>(c)];
            const double nOld = i >= 0 ? *n0->GetValuePtr(k, i) : 0.0;
            const double nNew = i >= 0 ? *n1->GetValuePtr(k, i) : 0.0;
            const CString strSource = M0->GetColSubsystem(c);
            for (int r = 0; r < nSize; r++) {
                const double mOld = *M0->GetValuePtr(k, r, c), mNew = *M1->GetValuePtr(k, r, c);
                if (mOld == mNew) continue;
                const CString strReceiver = M0->GetRowSubsystem(r);
                const double dSign = r == c ? 1.0 : -1.0;
                // An entry is the loss factor times the modal density of its column, negated off
                // the diagonal: -0.02 at density 4 gives 0.005. The test that follows rejects a
                // zero density before either quotient is used.
                const double vOld = dSign * mOld / nOld, vNew = dSign * mNew / nNew;
                if (nOld != 0.0 && nNew != 0.0 && std::isfinite(vOld) && std::isfinite(vNew)) {
                    // If -0.02 at density 4 became -0.04 at density 8, both stand for 0.005 and
                    // the density record alone reproduces the entry. With an unchanged density
                    // every difference is logged, however small.
                    if (nOld != nNew && SameUpToRounding(vOld, vNew)) continue;
                    const int nType = r == c ? UPDATE_TOTAL_DLF : UPDATE_DIRECT_CLF;
                    pLog->AddUpdate(strSource, strReceiver, nType, k, vNew)->OldValue = vOld;
                } else {
                    pLog->AddUpdate(strSource, strReceiver, UPDATE_ETA_MATRIX, k, mNew)->OldValue = mOld;
                }
            }
        }
    // Both loops read the old values from the model, so the copying has to follow them. It
    // precedes the global CLFs so that these act on the new values.
    M0->CopyValues(M1);
    n0->CopyValues(n1);

    // The global CLFs through the model's own record application, without mirror copies (the
    // operations that staged them named every pair themselves).
    for (const GlobalClf& g : m_GlobalClfs) {
        UPDATE* u = pLog->AddUpdate(g.strSource, g.strReceiver, UPDATE_GLOBAL_CLF, g.nBand, g.dValue);
        // The record was just appended, so the last index is the one to take out when ApplyUpdate
        // returns false.
        if (!m_pModel->ApplyUpdate(u, 1)) pLog->RemoveUpdate(pLog->GetUpdateCount() - 1);
    }
    if (pLog->GetUpdateCount() == 0) {
        pLog->InternalRelease();
        return TRUE;
    }
    m_pModel->SetUpdateFlag(1);
    m_pModel->AddUpdateLog(pLog);
    return TRUE;
}
