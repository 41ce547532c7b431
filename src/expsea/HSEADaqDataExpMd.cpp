// The experimental modal density of the experimental SEA data: the flat-plate modal density of
// each bending-wave plate subsystem from its averaged measured Young's modulus, corrected band by
// band with the bending coefficients of the sibling application when it left any.
#include <cmath>
#include <vector>

#include "core/GfxUtil.h"
#include "core/HSEAFunction.h"
#include "core/SystemContext.h"
#include "expsea/CalcPlateProps.h"
#include "expsea/ExpMdFunction.h"
#include "expsea/HSEADaqData.h"
#include "solver/ASEAModelData.h"

namespace HSEADaqDataExpMd_cpp {
constexpr UINT kModalDensityNameID = 7328;
constexpr int kBendingWave = 2;
}  // namespace HSEADaqDataExpMd_cpp

CExpMdFunction* CHSEADaqData::CreateExpModalDensity() {
    using namespace HSEADaqDataExpMd_cpp;
    CHSEAVectorFunction* Y = FindYoungModulus();
    if (!Y) return nullptr;
    const int n = static_cast<int>(Y->GetFrequencyCount());
    CString strName;
    strName.LoadString(kModalDensityNameID);
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    auto* pMd = new CExpMdFunction(strName, pTable, static_cast<UINT>(n), this);
    pMd->ReadBendCoefficients();
    auto* pAnalytical = dynamic_cast<CASEAModelData*>(GetSystemContext().GetAnalyticalModel());
    CModelData* pModel = pAnalytical ? pAnalytical->GetModelData(TRUE) : nullptr;
    CCalcPlateProps plate(pModel);
    for (int b = 0; b < n; b++) *pMd->GetFrequencyPtr(static_cast<UINT>(b)) = *Y->GetFrequencyPtr(static_cast<UINT>(b));
    const bool bCoefficients = CExpMdFunction::HasBendCoefficients();
    // One band spectrum at the Young's modulus frequencies receives each plate's modal density.
    auto* pScratch = new CHSEAFunction("", static_cast<UINT>(n), nullptr, 0);
    CHSEAFunction& scratch = *pScratch;
    for (int b = 0; b < n; b++) *scratch.GetFrequencyPtr(static_cast<UINT>(b)) = *Y->GetFrequencyPtr(static_cast<UINT>(b));
    std::vector<double> young(static_cast<std::size_t>(n));
    const int nY = static_cast<int>(Y->GetSubsystemCount());
    for (int i = 0; i < pTable->GetCount() && i < nY; i++) {
        const CString& strSubsystem = pTable->GetName(i);
        if (CGfxUtil::GetWaveType(strSubsystem, TRUE) != kBendingWave) continue;
        for (int b = 0; b < n; b++) young[static_cast<std::size_t>(b)] = *Y->GetValuePtr(b, i);
        plate.CalcModalDensity(CGfxUtil::WithoutWaveSuffix(strSubsystem), young.data(), scratch);
        for (int b = 0; b < n; b++) {
            const double md = *scratch.GetValuePtr(b);
            *pMd->GetValuePtr(b, i) = bCoefficients ? md / std::sqrt(CExpMdFunction::GetBendCoefficient(b)) : md;
        }
    }
    pScratch->InternalRelease();
    AddChild(pMd);
    return pMd;
}
