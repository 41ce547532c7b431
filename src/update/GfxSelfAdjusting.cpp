/*
 * Evaluates, band by band, the part of a damping or coupling loss factor that follows from
 * geometry, mass and wave number or frequency, leaving the absorption or transmission ratio as a
 * factor for the caller. GetDlfPerAlpha and GetClfPerRatio look at the subsystem types and hand
 * over to the matching formula; the cavity-to-cavity formula needs a shell as well and is called
 * directly. Subsystems come from the imported model by name, spectra from the analytical model
 * that is its parent. The formulas return 1 once n values are written, and 0 without writing when
 * an input is missing or not positive.
 */
#include "update/GfxSelfAdjusting.h"

#include "core/GfxUtil.h"
#include "core/HSEAData.h"
#include "core/HSEAVectorFunction.h"
#include "import/ModelData.h"
#include "import/ModelJunction.h"
#include "import/ModelSubsystem.h"

namespace GfxSelfAdjusting_cpp {

// Type codes 1 to 4 count as shells and 6 as a cavity; a code such as 5 is neither, so both
// dispatchers return 0 for it.
bool IsShellType(int nType) { return nType >= 1 && nType <= 4; }
constexpr int kCavityType = 6;

// A null model or name gives null here, so the finders and formulas can pass their arguments on
// unchecked.
CModelSubsystem* Find(CModelData* pModel, const char* lpszName) {
    if (!pModel || !lpszName) return nullptr;
    CString strName(lpszName);
    return pModel->FindSubsystem(strName, TRUE, FALSE);
}

CModelShell* FindShell(CModelData* pModel, const char* lpszName) {
    CModelSubsystem* p = Find(pModel, lpszName);
    // Type code and class must both agree: a shell code on an object of another class still yields
    // null.
    return p && IsShellType(p->GetSubsystemType()) ? dynamic_cast<CModelShell*>(p) : nullptr;
}

CModelCavity* FindCavity(CModelData* pModel, const char* lpszName) {
    CModelSubsystem* p = Find(pModel, lpszName);
    return p && p->GetSubsystemType() == kCavityType ? dynamic_cast<CModelCavity*>(p) : nullptr;
}

// The wave-number spectra of the analytical model that owns the imported model, when they hold
// at least n bands (a missing spectrum is reported by the analytical model).
CHSEAVectorFunction* WaveNumbers(CModelData* pModel, int n) {
    auto* pOwner = pModel ? dynamic_cast<CHSEAData*>(pModel->GetParent()) : nullptr;
    CHSEAVectorFunction* k = pOwner ? pOwner->GetWaveNumberFunction(TRUE) : nullptr;
    // The formulas index bands 0 to n-1 without further checks, so this test is what keeps them
    // inside the spectra.
    if (!k || n < 0 || static_cast<UINT>(n) > k->GetFrequencyCount()) return nullptr;
    return k;
}

// The column of the flexural wave of the subsystem (base name + "-F"); -1 when absent.
int FlexuralColumn(CHSEAVectorFunction* k, const char* lpszName) {
    return k->GetSubsystemIndex(CGfxUtil::WithoutWaveSuffix(CString(lpszName)) + "-F");
}

void Zero(double* pOut, int n) {
    for (int i = 0; i < n; i++) pOut[i] = 0.0;
}

}  // namespace GfxSelfAdjusting_cpp

using namespace GfxSelfAdjusting_cpp;

int CGfxSelfAdjusting::GetDlfPerAlpha(CModelData* pModel, const char* lpszName, double* pOut, int n) {
    CModelSubsystem* p = Find(pModel, lpszName);
    if (!p) return 0;
    // Zeroed only after the name is found: an unknown subsystem leaves pOut untouched, while a
    // later failure returns 0 with zeros in it.
    Zero(pOut, n);
    if (IsShellType(p->GetSubsystemType())) return GetShellDlfPerAlpha(pModel, lpszName, pOut, n);
    if (p->GetSubsystemType() == kCavityType) return GetCavityDlfPerAlpha(pModel, lpszName, pOut, n);
    return 0;
}

int CGfxSelfAdjusting::GetShellDlfPerAlpha(CModelData* pModel, const char* lpszName, double* pOut, int n) {
    CModelShell* pShell = FindShell(pModel, lpszName);
    CHSEAVectorFunction* k = pShell ? WaveNumbers(pModel, n) : nullptr;
    const int c = k ? FlexuralColumn(k, lpszName) : -1;
    // Written as !(x > 0) so that NaN is rejected together with zero and negative values.
    if (c < 0 || !(pShell->m_dPerimeter > 0) || !(pShell->m_dArea > 0)) return 0;
    // 2P / (pi k A): perimeter 4, area 1 and wave number 10 give 8 / 31.4, about 0.25.
    for (int i = 0; i < n; i++) pOut[i] = 2.0 * pShell->m_dPerimeter / (kPi * *k->GetValuePtr(i, c) * pShell->m_dArea);
    return 1;
}

int CGfxSelfAdjusting::GetCavityDlfPerAlpha(CModelData* pModel, const char* lpszName, double* pOut, int n) {
    CModelCavity* pCavity = FindCavity(pModel, lpszName);
    CHSEAVectorFunction* k = pCavity ? WaveNumbers(pModel, n) : nullptr;
    if (!k || !(pCavity->m_dVolume > 0) || !(pCavity->m_dSurfaceArea > 0)) return 0;
    // S c / (4 omega V), which needs only the band frequency and no wave column; doubling the
    // frequency or the volume halves the value.
    for (int i = 0; i < n; i++)
        pOut[i] = pCavity->m_dSurfaceArea * kSoundSpeed * 0.25 / (kTwoPi * *k->GetFrequencyPtr(static_cast<UINT>(i))) /
                  pCavity->m_dVolume;
    return 1;
}

int CGfxSelfAdjusting::GetClfPerRatio(CModelData* pModel, const char* lpszSource, const char* lpszReceiver,
                                      double* pOut, int n) {
    CModelSubsystem* pSource = Find(pModel, lpszSource);
    CModelSubsystem* pReceiver = pSource ? Find(pModel, lpszReceiver) : nullptr;
    if (!pReceiver) return 0;
    Zero(pOut, n);
    // The source must be a shell; a cavity source ends here with zeros and 0.
    if (!IsShellType(pSource->GetSubsystemType())) return 0;
    if (IsShellType(pReceiver->GetSubsystemType()))
        return GetShellShellClfPerRatio(pModel, lpszSource, lpszReceiver, pOut, n);
    if (pReceiver->GetSubsystemType() == kCavityType)
        return GetShellCavityClfPerRatio(pModel, lpszSource, lpszReceiver, pOut, n);
    return 0;
}

int CGfxSelfAdjusting::GetShellShellClfPerRatio(CModelData* pModel, const char* lpszSource,
                                                const char* lpszReceiver, double* pOut, int n) {
    CModelShell* pSource = FindShell(pModel, lpszSource);
    CModelShell* pReceiver = pSource ? FindShell(pModel, lpszReceiver) : nullptr;
    CModelJunctionSet* pJunctions = pReceiver ? pModel->GetJunctionSet(TRUE) : nullptr;
    if (!pJunctions) return 0;
    // The junction is looked up under the names the found shells carry, not the caller's strings.
    const double L = pJunctions->GetLineJunctionLength(pSource->GetName(), pReceiver->GetName());
    if (!(L > 0) || !(pSource->m_dArea > 0)) return 0;
    CHSEAVectorFunction* k = WaveNumbers(pModel, n);
    const int c = k ? FlexuralColumn(k, lpszSource) : -1;
    if (c < 0) return 0;
    // L / (k A) with the source's wave number and area, so swapping source and receiver generally
    // changes the result. Length 2, wave number 10 and area 4 give 0.05.
    for (int i = 0; i < n; i++) pOut[i] = L / *k->GetValuePtr(i, c) / pSource->m_dArea;
    return 1;
}

int CGfxSelfAdjusting::GetShellCavityClfPerRatio(CModelData* pModel, const char* lpszSource, const char* lpszCavity,
                                                 double* pOut, int n) {
    CModelShell* pSource = FindShell(pModel, lpszSource);
    // A missing shell gets mass 0, so the single test m > 0 below covers both cases.
    const double m = pSource ? pSource->GetMassPerArea() : 0.0;
    CHSEAVectorFunction* k = m > 0 ? WaveNumbers(pModel, n) : nullptr;
    if (!k) return 0;
    for (int i = 0; i < n; i++)
        pOut[i] = kAirDensity * kSoundSpeed / (kTwoPi * *k->GetFrequencyPtr(static_cast<UINT>(i))) / m;
    return 1;
}

int CGfxSelfAdjusting::GetCavityCavityClfPerRatio(CModelData* pModel, const char* lpszCavity1,
                                                  const char* lpszCavity2, const char* lpszShell, double* pOut,
                                                  int n) {
    CModelCavity* pFirst = FindCavity(pModel, lpszCavity1);
    CModelCavity* pSecond = pFirst ? FindCavity(pModel, lpszCavity2) : nullptr;
    CModelShell* pShell = pSecond ? FindShell(pModel, lpszShell) : nullptr;
    // Each lookup depends on the one before, so a non-null k proves that both cavities and the
    // shell were found.
    CHSEAVectorFunction* k = pShell ? WaveNumbers(pModel, n) : nullptr;
    if (!k) return 0;
    const double m = pShell->GetMassPerArea();
    if (!(pFirst->m_dVolume > 0) || !(m > 0) || !(pShell->m_dArea > 0)) return 0;
    // c A / (4 omega V m^2), with the volume of the first cavity only, so the order of the
    // cavities matters. Doubling the shell's mass per area quarters the value.
    for (int i = 0; i < n; i++)
        pOut[i] = kSoundSpeed * pShell->m_dArea * 0.25 / (kTwoPi * *k->GetFrequencyPtr(static_cast<UINT>(i))) /
                  pFirst->m_dVolume / m / m;
    return 1;
}
