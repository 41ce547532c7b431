// Input powers from measured responses: the powers at the measured subsystems that make an SEA
// model reproduce the measured subsystem energies, band by band. Each band's powers P solve
// Σ_i R(j, i) P_i = E_j, R(j, i) being the energy of subsystem j when 1 W is fed into i.
//
// A subsystem measured twice would make R singular and a subsystem or band the model lacks
// would leave holes in it; both are refused with a message before anything is solved.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "import/ModelSubsystem.h"
#include "solver/CGMSolver.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAResultData.h"
#include "solver/ResultSupport.h"
#include "solver/SEAModelData.h"

namespace {
constexpr double kInput2Pi = 6.28318530717959;
// ρc² for ρ = 1.21 and c = 343, about 142355. A pressure of 1 Pa in a 50 m³ cavity thus gives 50 /
// 142355, about 0.00035 J.
constexpr double dRhoC2 = 1.21 * 343.0 * 343.0;
constexpr UINT IDS_MEASURED_TWICE = 8490;
constexpr UINT IDS_MEASURED_NOT_IN_MODEL = 8491;
constexpr UINT IDS_BAND_NOT_IN_MODEL = 8492;

// Gives back the one reference that a new counted object starts with instead of deleting it, so an
// object still referenced elsewhere outlives its Owned pointer.
template <class T> struct ReleaseDeleter {
    void operator()(T* p) const {
        if (p)
            p->ExternalRelease();
    }
};
template <class T> using Owned = std::unique_ptr<T, ReleaseDeleter<T>>;

// The imported subsystem of a measured spectrum when the set belongs to the current project.
CModelSubsystem* MeasuredSubsystem(CHSEAGeneralData* pSet, const CString& strName) {
    // A set without a parent, or under a parent other than the current project, gets null; its
    // pressure and velocity spectra then cannot be converted, while energy spectra never come
    // here.
    if (!pSet->GetParent() || pSet->GetParent() != GetSystemContext().GetProject())
        return nullptr;
    return FindImportedSubsystem(strName, FALSE);
}

// Energy from a cavity's sound pressure (E = p² V / ρc²) or a shell's velocity (E = v² m).
BOOL ResponseToEnergy(CHSEAGeneralData* pSet, CHSEAInputPowerFunction* pSpectrum, CHSEAVectorFunction* E, int k) {
    CModelSubsystem* pSubsystem = MeasuredSubsystem(pSet, pSpectrum->GetSubsystemName());
    double dFactor = 0.0;
    if (pSpectrum->GetID() == kKindPressure) {
        auto* pCavity = dynamic_cast<CModelCavity*>(pSubsystem);
        if (!pCavity)
            return FALSE;
        dFactor = pCavity->m_dVolume / dRhoC2;
    } else {
        // Of the kinds CalcInputPower lets in, velocity alone gets here, as the caller handles
        // energy itself. A 10 kg shell at 0.01 m/s gives 0.01² * 10 = 0.001 J.
        auto* pShell = dynamic_cast<CModelShell*>(pSubsystem);
        if (!pShell)
            return FALSE;
        dFactor = pShell->m_dMass;
    }
    // Bands are paired by position, not by frequency. The smaller count bounds the loop, so bands
    // of E beyond the spectrum's end keep the value they had.
    const int nBands = std::min(static_cast<int>(E->GetFrequencyCount()), static_cast<int>(pSpectrum->GetFrequencyCount()));
    for (int b = 0; b < nBands; ++b) {
        const double x = *pSpectrum->GetValuePtr(b);
        *E->GetValuePtr(b, k) = x * x * dFactor;
    }
    return TRUE;
}

BOOL FillEnergyVector(CHSEAGeneralData* pSet, CHSEAVectorFunction* E, const std::vector<CHSEAInputPowerFunction*>& sources) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        CHSEAInputPowerFunction* pSpectrum = sources[i];
        // An energy spectrum is copied to position i, while a response goes to the position of its
        // name in the table. The two agree because CalcInputPower adds the names in source order
        // and lets none in twice.
        if (pSpectrum->GetID() == kKindEnergy) {
            const int nBands =
                std::min(static_cast<int>(E->GetFrequencyCount()), static_cast<int>(pSpectrum->GetFrequencyCount()));
            for (int b = 0; b < nBands; ++b)
                *E->GetValuePtr(b, static_cast<int>(i)) = *pSpectrum->GetValuePtr(b);
        } else if (!ResponseToEnergy(pSet, pSpectrum, E, E->GetSubsystemIndex(pSpectrum->GetSubsystemName()))) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL FillUnitResponseMatrix(CHSEAGeneralData* pSet, CHSEAMatrixFunction* R, CSEAModelData* pModel) {
    const int nBands = pSet->GetBandCount();
    // Maps band b of the set to the model's band index, as the two may start at different
    // frequencies: a set from 100 Hz and a model with bands 50, 63, 80 and 100 Hz give
    // modelBands[0] = 3.
    std::vector<int> modelBands(static_cast<std::size_t>(nBands), -1);
    for (int b = 0; b < nBands; ++b) {
        const double f = pSet->GetOctaveManager()->GetFrequency(b);
        modelBands[static_cast<std::size_t>(b)] = CGfxUtil::FindBandIndex(f, pModel->GetOctaveManager());
        // Every band is checked before progress begins, so this return leaves no progress display
        // open and no model solution has been spent.
        if (modelBands[static_cast<std::size_t>(b)] < 0) {
            ReportResultMessage(IDS_BAND_NOT_IN_MODEL, f, pSet->GetName().GetString(), pModel->GetName().GetString());
            return FALSE;
        }
    }
    const int n = static_cast<int>(R->GetColCount());
    GetSystemContext().SetMainProgressRange(0, n);
    GetSystemContext().BeginMainProgress();
    CString strText;
    strText.Format("Calculating %s ...", pSet->GetName().GetString());
    GetSystemContext().SetMainProgressText(strText);
    BOOL bResult = TRUE;
    // Pass i fills column i of R in every band: one model solution with unit power in subsystem i
    // supplies the energies of all n rows, so 20 measured subsystems take 20 solutions.
    for (int i = 0; i < n && bResult; ++i) {
        GetSystemContext().StepMainProgress();
        const CString strName = R->GetColSubsystem(i);
        CString strBare = strName;
        CGfxUtil::RemoveWaveSuffix(strBare);
        Owned<CHSEAResultData> pUnit(new CHSEAResultData(pModel, strBare, "", GetSystemContext().GetProject()));
        if (!pUnit->SetUnitInputPower(strName)) {
            ReportResultMessage(IDS_MEASURED_NOT_IN_MODEL, strName.GetString(), pSet->GetName().GetString(),
                                pModel->GetName().GetString());
            // Failures inside this loop leave by break rather than return, so that EndMainProgress
            // below is still reached.
            bResult = FALSE;
            break;
        }
        if (!pUnit->Solve(FALSE, nullptr)) {
            bResult = FALSE;
            break;
        }
        for (int j = 0; j < n && bResult; ++j)
            for (int b = 0; b < nBands; ++b) {
                const double e = pUnit->GetEnergy(R->GetRowSubsystem(j), modelBands[static_cast<std::size_t>(b)], FALSE);
                // NoValue marks a missing energy and must not enter R as a number. The break
                // leaves the band loop alone; bResult then ends the loops over j and i.
                if (e == CGfxCalc::NoValue) {
                    bResult = FALSE;
                    break;
                }
                *R->GetValuePtr(b, j, i) = e;
            }
    }
    GetSystemContext().EndMainProgress();
    return bResult;
}

// Writes the solution times 2πf into the set's input power functions, adding those it lacks: a
// solution of 0.001 at 1000 Hz is stored as about 6.28. The frequency is the one the receiving
// function holds for that band.
void StoreInputPowers(CHSEAGeneralData* pSet, CHSEAVectorFunction* X) {
    for (UINT i = 0; i < X->GetSubsystemCount(); ++i) {
        CHSEAInputPowerFunction* pPower = pSet->FindOrAddInputPowerFunction(X->GetSubsystemName(static_cast<int>(i)), 0);
        if (!pPower)
            continue;
        const int nBands = std::min(static_cast<int>(X->GetFrequencyCount()), static_cast<int>(pPower->GetFrequencyCount()));
        for (int b = 0; b < nBands; ++b)
            *pPower->GetValuePtr(b) = kInput2Pi * *pPower->GetFrequencyPtr(static_cast<UINT>(b)) *
                                      *X->GetValuePtr(b, static_cast<int>(i));
    }
}
}  // namespace

BOOL CHSEAGeneralData::CalcInputPower(CSEAModelData* pModel) {
    if (!pModel || !GetOctaveManager())
        return FALSE;
    std::vector<CHSEAInputPowerFunction*> sources;
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* pSpectrum = DYNAMIC_DOWNCAST(CHSEAInputPowerFunction, GetChild(i)))
            if (pSpectrum->GetID() == kKindEnergy || pSpectrum->GetID() == kKindPressure ||
                pSpectrum->GetID() == kKindVelocity)
                sources.push_back(pSpectrum);
    if (sources.empty())
        return FALSE;
    // E, X and both sides of R share this table, so a position means the same subsystem in all of
    // them. Being declared first, it is released after them.
    Owned<CHSEASubsystemTable> pTable(new CHSEASubsystemTable);
    for (CHSEAInputPowerFunction* pSpectrum : sources) {
        if (pTable->Find(pSpectrum->GetSubsystemName()) >= 0) {
            ReportResultMessage(IDS_MEASURED_TWICE, pSpectrum->GetSubsystemName().GetString(), GetName().GetString());
            return FALSE;
        }
        pTable->Add(pSpectrum->GetSubsystemName());
    }
    const UINT nBands = static_cast<UINT>(GetBandCount());
    Owned<CHSEAVectorFunction> E(new CHSEAVectorFunction("", pTable.get(), nBands, nullptr, -1));
    Owned<CHSEAVectorFunction> X(new CHSEAVectorFunction("", pTable.get(), nBands, nullptr, -1));
    Owned<CHSEAMatrixFunction> R(new CHSEAMatrixFunction("", pTable.get(), pTable.get(), nBands, nullptr, -1));
    for (UINT b = 0; b < nBands; ++b) {
        const double f = GetOctaveManager()->GetFrequency(static_cast<int>(b));
        *E->GetFrequencyPtr(b) = *X->GetFrequencyPtr(b) = *R->GetFrequencyPtr(b) = f;
    }
    // With the energies first, a spectrum that cannot be converted ends the calculation before the
    // model is solved once for each subsystem.
    if (!FillEnergyVector(this, E.get(), sources) || !FillUnitResponseMatrix(this, R.get(), pModel))
        return FALSE;
    CCGMSolver solver(R.get(), E.get(), X.get(), FALSE);
    solver.SetTolerance(GetMatrixSolverTolerance());
    solver.SetProgressOptions(0, 1, nullptr);
    const BOOL bSolved = solver.Solve();
    // Logged before the result is tested, so failed solutions leave an entry too. After a failure
    // nothing is stored in the set.
    WriteSolverErrorLog(&solver, "CALC IP,MODEL=%s,IP=%s", pModel->GetName().GetString(), GetName().GetString());
    if (!bSolved)
        return FALSE;
    StoreInputPowers(this, X.get());
    return TRUE;
}
