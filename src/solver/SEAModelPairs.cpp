// The spectra of an SEA model that the windows ask for by subsystem or pair, and the copy of one
// subsystem's loss factors onto another.
#include <algorithm>
#include <vector>

#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"

CHSEAClfFunction* CSEAModelData::GetClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    return CreateDirectClfFunction(lpszSource, lpszReceiver);
}

CHSEADlfFunction* CSEAModelData::GetDlfFunction(LPCTSTR lpszSubsystem) { return CreateTotalDlfFunction(lpszSubsystem); }

CHSEADlfFunction* CSEAModelData::GetSubsystemFunction(LPCTSTR lpszSubsystem) {
    return CreateIntrinsicDlfFunction(lpszSubsystem);
}

int CSEAModelData::CopySubsystemPairValues(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    const CString strSource(lpszSource ? lpszSource : ""), strReceiver(lpszReceiver ? lpszReceiver : "");
    if (strSource == strReceiver) return 0;
    CHSEAMatrixFunction* M = GetEtaMatrix(TRUE);
    CHSEAVectorFunction* n = M ? GetModalDensityFunction(TRUE) : nullptr;
    if (!M || !n) return 0;
    const int a = M->GetColIndex(strSource), b = M->GetColIndex(strReceiver);
    const int na = n->GetSubsystemIndex(strSource), nb = n->GetSubsystemIndex(strReceiver);
    if (a < 0 || na < 0) {
        ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX, strSource.GetString());
        return 0;
    }
    if (b < 0 || nb < 0) {
        ShowSolverMessage(IDS_SEA_NAME_NOT_IN_MATRIX, strReceiver.GetString());
        return 0;
    }
    const int nSize = static_cast<int>(std::min(M->GetRowCount(), M->GetColCount()));
    const int nBands = std::min(static_cast<int>(M->GetFrequencyCount()), static_cast<int>(n->GetFrequencyCount()));
    const int nFirst = nBand < 0 ? 0 : nBand;
    const int nLast = nBand < 0 ? nBands - 1 : std::min(nBand, nBands - 1);
    for (int k = nFirst; k <= nLast; ++k) {
        const double dSource = *n->GetValuePtr(k, na), dReceiver = *n->GetValuePtr(k, nb);
        if (dSource == 0.0) continue;
        // M[r][c] = -n_c·CLF(c→r): a CLF out of the receiver takes the receiver's density, a CLF
        // into it keeps the density of the subsystem it comes from.
        const double dScale = dReceiver / dSource;
        for (int x = 0; x < nSize; ++x) {
            if (x == a || x == b) continue;
            *M->GetValuePtr(k, x, b) = *M->GetValuePtr(k, x, a) * dScale;
            *M->GetValuePtr(k, b, x) = *M->GetValuePtr(k, a, x);
        }
        *M->GetValuePtr(k, a, b) = *M->GetValuePtr(k, b, a) * dScale;
        *M->GetValuePtr(k, b, b) = *M->GetValuePtr(k, a, a) * dScale;
    }
    FreeSolverMatrix();
    return 1;
}
