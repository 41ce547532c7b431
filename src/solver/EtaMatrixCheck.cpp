#include "solver/EtaMatrixCheck.h"

#include <algorithm>
#include <cmath>

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/HSEAModelData.h"
#include "solver/SolverMessage.h"

namespace {
constexpr UINT IDS_TDLF_NOT_POSITIVE = 1041;  // %s: subsystem
}  // namespace

CEtaMatrixCheck::CEtaMatrixCheck(CHSEAModelData* pModel) {
    if (!pModel) return;
    m_pMatrix = pModel->GetEtaMatrix(TRUE);
    m_pDensity = pModel->GetModalDensityFunction(TRUE);
    m_nBands = pModel->GetBandCount();
    if (m_pMatrix) m_nBands = std::min(m_nBands, static_cast<int>(m_pMatrix->GetFrequencyCount()));
}

int CEtaMatrixCheck::CollectErrors() {
    m_Errors.assign(static_cast<std::size_t>(std::max(m_nBands, 0)), {});
    const int n = static_cast<int>(std::min(m_pMatrix->GetRowCount(), m_pMatrix->GetColCount()));
    int nFound = 0;
    for (int b = 0; b < m_nBands; b++) {
        for (int j = 0; j < n; j++) {
            const CString strName = m_pMatrix->GetColSubsystem(j);
            if (CGfxUtil::GetWaveType(strName, FALSE) != 2) continue;
            double d = *m_pMatrix->GetValuePtr(b, j, j);
            if (!(d > 0)) {
                ShowSolverMessage(IDS_TDLF_NOT_POSITIVE, strName.GetString());
                return -1;
            }
            double s = 0;
            for (int e = 0; e < n; e++)
                if (e != j) s += *m_pMatrix->GetValuePtr(b, e, j);
            if (s == 0) continue;
            double dRatio = d / std::fabs(s);
            if (dRatio > 0 && dRatio <= 1) {
                m_Errors[static_cast<std::size_t>(b)].push_back({strName, dRatio, 0.99});
                nFound++;
            }
        }
    }
    return nFound;
}

void CEtaMatrixCheck::ApplyCorrection() {
    const int n = static_cast<int>(m_pMatrix->GetRowCount());
    for (int b = 0; b < m_nBands; b++) {
        for (const ErrSubsystem& e : m_Errors[static_cast<std::size_t>(b)]) {
            int c = m_pMatrix->GetColIndex(e.name);
            if (c < 0) continue;
            const double f = e.target * e.ratio;
            for (int r = 0; r < n; r++)
                if (r != c) *m_pMatrix->GetValuePtr(b, r, c) *= f;
        }
    }
}

int CEtaMatrixCheck::CheckAndCorrect(BOOL /*bGroupCorrection*/) {
    // The correction by groups of origin needs the measured data merged into the model; until
    // the experimental data take part, every correction is the general scaling.
    if (!m_pMatrix || !m_pDensity) return -1;
    int r = CollectErrors();
    if (r <= 0) return r;
    ApplyCorrection();
    return r;
}
