// The quantities derived from a result's modal energies: energies, energy ratios, modal-energy
// ratios, sound pressure and vibration levels and the comparison against measurement.
#include <cmath>
#include <vector>

#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "import/ModelSubsystem.h"
#include "solver/ExperimentalData.h"
#include "solver/HSEAResultData.h"
#include "solver/ResultSupport.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"
#include "platform/base/StringTable.h"

namespace {
constexpr double kQtyNoValue = CGfxCalc::NoValue;
constexpr UINT IDS_SPL_NAME = 8000;
constexpr UINT IDS_ENERGY_NAME = 8003;
constexpr UINT IDS_ENERGY_RATIO_NAME_ResultQuantities = 8025;
constexpr UINT IDS_VIBRATION_LEVEL_NAME = 8026;
constexpr UINT IDS_MASS_NOT_POSITIVE = 8027;
constexpr UINT IDS_QTY_VOLUME_NOT_POSITIVE = 8028;
constexpr UINT IDS_COMPARISON_NAME = 8092;
constexpr UINT IDS_NO_MEASURED_ROW = 8093;
constexpr UINT IDS_COMPARISON_PER_WATT_NAME = 8992;
constexpr UINT IDS_NO_MEASURED_INPUT_POWER = 8993;
// ρc² of air (1.21 kg/m³, 343 m/s) and 1 / (20 µPa)².
constexpr double dRhoC2_ResultQuantities = 343.0 * 343.0 * 1.21;
constexpr double dInvPref2 = 2499999999.999999;

// A level in dB of a positive quantity; the missing-value marker (shown empty) for anything
// else, so that a silent subsystem never shows as infinitely loud.
double LevelOf(double x) { return x > 0.0 && std::isfinite(x) ? 10.0 * std::log10(x) : kQtyNoValue; }
}  // namespace

// Searches by name without limiting the kind. The search can come back with the result itself,
// which is excluded, and a match of another class ends as null.
CHSEAFunction* CHSEAResultData::FindFunctionChild(const CString& strName) {
    CMElement* pFound = FindByName(strName, -1, TRUE);
    if (pFound == this)
        pFound = nullptr;
    return DYNAMIC_DOWNCAST(CHSEAFunction, pFound);
}

// Prepares a spectrum with this result's frequencies; the caller fills in the values. With bAttach
// an existing child of that name is reused, so repeated calls refresh one object. Without it a
// new, unattached spectrum is returned, which the caller must release, as MakeEnergyComparison
// does.
CHSEAFunction* CHSEAResultData::MakeBandFunction(const CString& strName, int nKind, BOOL bAttach) {
    const int nBands = GetBandCount();
    CHSEAFunction* pFunction = bAttach ? FindFunctionChild(strName) : nullptr;
    if (pFunction && static_cast<int>(pFunction->GetFrequencyCount()) != nBands)
        pFunction = nullptr;  // a spectrum of other bands is not reused
    if (!pFunction) {
        pFunction = new CHSEAFunction(strName, static_cast<UINT>(nBands), this, nKind);
        if (bAttach)
            AddChild(pFunction);
    }
    // Written for a reused spectrum too, so that its frequencies follow the present octave
    // settings.
    for (int b = 0; b < nBands; ++b)
        *pFunction->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    return pFunction;
}

// ---------------------------------------------------------------------------------------------
// Energies

double CHSEAResultData::GetEnergy(LPCTSTR lpszName, int nBand, BOOL bLevel) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    CHSEAVectorFunction* pDensity = pModel ? pModel->GetModalDensityFunction(FALSE) : nullptr;
    CHSEAVectorFunction* pEnergy = GetModalEnergy(FALSE);
    if (!pDensity || !pEnergy || nBand < 0 || nBand >= static_cast<int>(pEnergy->GetFrequencyCount()) ||
        nBand >= static_cast<int>(pDensity->GetFrequencyCount()))
        return kQtyNoValue;
    const int i = pDensity->GetSubsystemIndex(lpszName);
    const int j = pEnergy->GetSubsystemIndex(lpszName);
    if (i < 0 || j < 0)
        return kQtyNoValue;
    const double E = *pDensity->GetValuePtr(nBand, i) * *pEnergy->GetValuePtr(nBand, j);
    return bLevel ? CGfxCalc::Decibel10(E) : E;
}

// FALSE means that a vector or the name is missing, and pValues is then untouched. Bands past the
// end of the data are no failure: GetEnergy puts the marker there.
BOOL CHSEAResultData::GetEnergies(LPCTSTR lpszName, double* pValues, int nCount, BOOL bLevel) {
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    CHSEAVectorFunction* pDensity = pModel ? pModel->GetModalDensityFunction(FALSE) : nullptr;
    CHSEAVectorFunction* pEnergy = GetModalEnergy(FALSE);
    if (!pDensity || !pEnergy || !pValues || pDensity->GetSubsystemIndex(lpszName) < 0 ||
        pEnergy->GetSubsystemIndex(lpszName) < 0)
        return FALSE;
    for (int b = 0; b < nCount; ++b)
        pValues[b] = GetEnergy(lpszName, b, bLevel);
    return TRUE;
}

// The name is checked before a spectrum is made, so an unknown subsystem leaves no empty child
// behind. Single bands without an energy hold the marker.
CHSEAFunction* CHSEAResultData::CalcEnergy(LPCTSTR lpszName, BOOL bAttach) {
    if (m_pSubsystems->Find(lpszName) < 0) {
        ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszName);
        return nullptr;
    }
    CHSEAFunction* pFunction = MakeBandFunction(FormatText(IDS_ENERGY_NAME, lpszName), kKindEnergy, bAttach);
    for (int b = 0; b < GetBandCount(); ++b)
        *pFunction->GetValuePtr(b) = GetEnergy(lpszName, b, FALSE);
    return pFunction;
}

// The ratio is second over first: energies of 2 and 0.5 give 0.25. Where either energy is not
// positive the result is 0, for the plain ratio and for the level alike. The negated comparisons
// catch NaN as well.
double CHSEAResultData::GetEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, BOOL bLevel) {
    const double E1 = GetEnergy(lpszFirst, nBand, FALSE);
    if (!(E1 > 0.0))
        return 0.0;
    const double E2 = GetEnergy(lpszSecond, nBand, FALSE);
    if (!(E2 > 0.0))
        return 0.0;
    const double r = E2 / E1;
    return bLevel ? CGfxCalc::Decibel10(r) : r;
}

BOOL CHSEAResultData::GetEnergyRatios(LPCTSTR lpszFirst, LPCTSTR lpszSecond, double* pValues, int nCount,
                                      BOOL bLevel) {
    // A negative nCount gives empty buffers instead of a huge allocation.
    std::vector<double> first(static_cast<std::size_t>(std::max(nCount, 0)));
    std::vector<double> second(first.size());
    if (!pValues || !GetEnergies(lpszFirst, first.data(), nCount, FALSE) ||
        !GetEnergies(lpszSecond, second.data(), nCount, FALSE))
        return FALSE;
    for (int b = 0; b < nCount; ++b) {
        const double r = second[static_cast<std::size_t>(b)] / first[static_cast<std::size_t>(b)];
        pValues[b] = bLevel ? CGfxCalc::Decibel10(r) : r;
    }
    return TRUE;
}

// The spectrum is attached in every case, as there is no bAttach to choose. The title names the
// second subsystem before the first, in the order of the quotient.
CHSEAFunction* CHSEAResultData::CalcEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    for (LPCTSTR lpszName : {lpszSecond, lpszFirst})
        if (m_pSubsystems->Find(lpszName) < 0) {
            ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszName);
            return nullptr;
        }
    const int nBands = GetBandCount();
    std::vector<double> ratios(static_cast<std::size_t>(nBands), 0.0);
    // The ratios go into a local buffer first, so a failure here returns before a child is created
    // or an existing one is changed.
    if (!GetEnergyRatios(lpszFirst, lpszSecond, ratios.data(), nBands, FALSE))
        return nullptr;
    CHSEAFunction* pFunction =
        MakeBandFunction(FormatText(IDS_ENERGY_RATIO_NAME_ResultQuantities, lpszSecond, lpszFirst), kKindEnergyRatio, TRUE);
    for (int b = 0; b < nBands; ++b)
        *pFunction->GetValuePtr(b) = ratios[static_cast<std::size_t>(b)];
    return pFunction;
}

// Works on modal energies and not on total energies, so the modal densities play no part. Unlike
// GetEnergyRatio it returns the missing-value marker, not 0, when there is no ratio, including a
// first value of exactly 0. An unknown name is also reported to the user.
double CHSEAResultData::GetCalcModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, BOOL bLevel) {
    for (LPCTSTR lpszName : {lpszFirst, lpszSecond})
        if (m_pSubsystems->Find(lpszName) < 0) {
            ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszName);
            return kQtyNoValue;
        }
    const double e1 = GetModalEnergyValue(lpszFirst, nBand);
    const double e2 = GetModalEnergyValue(lpszSecond, nBand);
    if (e1 == kQtyNoValue || e2 == kQtyNoValue || e1 == 0.0)
        return kQtyNoValue;
    const double r = e2 / e1;
    return bLevel ? CGfxCalc::Decibel10(r) : r;
}

// ---------------------------------------------------------------------------------------------
// Levels

CHSEAFunction* CHSEAResultData::CalcSoundPressureLevel(LPCTSTR lpszCavity, BOOL bAttach) {
    auto* pCavity = m_pSubsystems->Find(lpszCavity) >= 0
                        ? dynamic_cast<CModelCavity*>(FindImportedSubsystem(lpszCavity, TRUE))
                        : nullptr;
    if (!pCavity) {
        ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszCavity);
        return nullptr;
    }
    const double V = pCavity->m_dVolume;
    if (!(V > 0.0)) {
        ReportResultMessage(IDS_QTY_VOLUME_NOT_POSITIVE, lpszCavity);
        return nullptr;
    }
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    // Checked before the spectrum is made, since without these vectors every band would be empty.
    if (!pModel || !pModel->GetModalDensityFunction(FALSE) || !GetModalEnergy(FALSE))
        return nullptr;
    CHSEAFunction* pFunction =
        MakeBandFunction(FormatText(IDS_SPL_NAME, lpszCavity), kKindSoundPressureLevel, bAttach);
    for (int b = 0; b < GetBandCount(); ++b) {
        const double E = GetEnergy(lpszCavity, b, FALSE);
        // A missing energy is turned into 0, which LevelOf turns back into the marker. Using the
        // marker as an energy would give a false level. Otherwise p2 is the mean square pressure:
        // 1e-6 J in 10 m³ gives 0.0142 Pa² and 75.5 dB.
        const double p2 = E == kQtyNoValue ? 0.0 : dRhoC2_ResultQuantities * E / V;
        *pFunction->GetValuePtr(b) = LevelOf(p2 * dInvPref2);
    }
    return pFunction;
}

// Built like CalcSoundPressureLevel, with the mass in place of the volume. Energy over mass is the
// mean square velocity, and its level is taken relative to 1 m²/s². An energy of 0.001 J in 10 kg
// gives 1e-4, or -40 dB.
CHSEAFunction* CHSEAResultData::CalcVibrationLevel(LPCTSTR lpszShell, BOOL bAttach) {
    auto* pShell = m_pSubsystems->Find(lpszShell) >= 0
                       ? dynamic_cast<CModelShell*>(FindImportedSubsystem(lpszShell, TRUE))
                       : nullptr;
    if (!pShell) {
        ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszShell);
        return nullptr;
    }
    const double M = pShell->m_dMass;
    if (!(M > 0.0)) {
        ReportResultMessage(IDS_MASS_NOT_POSITIVE, lpszShell);
        return nullptr;
    }
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    if (!pModel || !pModel->GetModalDensityFunction(FALSE) || !GetModalEnergy(FALSE))
        return nullptr;
    CHSEAFunction* pFunction =
        MakeBandFunction(FormatText(IDS_VIBRATION_LEVEL_NAME, lpszShell), kKindVibrationLevel, bAttach);
    for (int b = 0; b < GetBandCount(); ++b) {
        const double E = GetEnergy(lpszShell, b, FALSE);
        *pFunction->GetValuePtr(b) = LevelOf(E == kQtyNoValue ? 0.0 : E / M);
    }
    return pFunction;
}

// Looks among the direct children for the right kind and the right name together, so a spectrum of
// another kind with this name is not taken. The name pattern must stay the same as in
// GetUserSplFunction, or that method would add a new child on each call.
CHSEAFunction* CHSEAResultData::FindUserSplFunction(LPCTSTR lpszCavity) {
    CString strName;
    strName.Format("User SPL [%s]", lpszCavity);
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        if (pChild->GetID() == kKindSoundPressureLevel && CMElement::MatchName(pChild->GetName(), strName, TRUE))
            if (auto* pFunction = DYNAMIC_DOWNCAST(CHSEAFunction, pChild))
                return pFunction;
    }
    return nullptr;
}

// Creates the spectrum on first use and attaches it, so later calls find the same object. Just the
// frequencies are set here; the values are left as the constructor makes them.
CHSEAFunction* CHSEAResultData::GetUserSplFunction(LPCTSTR lpszCavity) {
    if (CHSEAFunction* pFound = FindUserSplFunction(lpszCavity)) return pFound;
    CString strName;
    strName.Format("User SPL [%s]", lpszCavity);
    const int nBands = GetBandCount();
    auto* pFunction = new CHSEAFunction(strName, static_cast<UINT>(nBands), this, kKindSoundPressureLevel);
    for (int b = 0; b < nBands; ++b)
        *pFunction->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    AddChild(pFunction);
    return pFunction;
}

// ---------------------------------------------------------------------------------------------
// Comparison against measurement

namespace ResultQuantities_cpp {

// Whether the element is a measurement run (a DAQ experiment or a class derived from it). The
// runs live above the solver, so their class is found by name.
bool IsMeasurementRun(const CMElement* pElement) {
    // FromName gives null when no class of that name is registered, and then no element counts as
    // a run.
    const CRuntimeClass* pRunClass = CRuntimeClass::FromName("CDAQExperiment");
    return pElement && pRunClass && pElement->IsKindOf(pRunClass);
}

// The run's measured input power: its direct child of kind 3, null when it has none.
CHSEAVectorFunction* RunInputPower(CMElement* pRun) {
    // The null test is part of the loop condition, so a null run simply has no input power.
    for (int k = 0; pRun && k < pRun->GetChildCount(); k++)
        if (pRun->GetChild(k)->GetID() == kKindInputPower)
            if (auto* p = DYNAMIC_DOWNCAST(CHSEAVectorFunction, pRun->GetChild(k))) return p;
    return nullptr;
}

// Whether the result is a solution for 1 W: its input powers add up to 1 W in every band (a
// result made for 1 W into one subsystem, or one whose input powers happen to do so).
bool IsOneWattResult(CHSEAResultData* pResult) {
    CHSEAVectorFunction* pInput = pResult ? pResult->GetInputPower(FALSE) : nullptr;
    if (!pInput || pInput->GetFrequencyCount() == 0) return false;
    for (UINT b = 0; b < pInput->GetFrequencyCount(); b++) {
        double dTotal = 0.0;
        for (UINT i = 0; i < pInput->GetSubsystemCount(); i++) dTotal += *pInput->GetValuePtr(static_cast<int>(b), static_cast<int>(i));
        if (std::abs(dTotal - 1.0) > 1e-12) return false;
    }
    return true;
}

// Works on a copy and leaves the caller's name as it is; null becomes an empty string.
CString WithoutWaveSuffix(LPCTSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    CGfxUtil::RemoveWaveSuffix(strName);
    return strName;
}

}  // namespace ResultQuantities_cpp

// Sets measured energies beside this result's calculated ones for one subsystem. The first half
// finds the measured row and, for a 1 W result, the power to divide by; the second fills a
// two-column table. The table has this result as parent but is not added to its children, so the
// caller has to take care of it.
CMultiVectorFunction* CHSEAResultData::MakeEnergyComparison(LPCTSTR lpszName, CMElement* pExpElement) {
    using ResultQuantities_cpp::WithoutWaveSuffix;
    auto* pMeasured = DYNAMIC_DOWNCAST(CHSEAVectorFunction, pExpElement);
    // Covers a null element as well as one of another class, and returns without a message.
    if (!pMeasured)
        return nullptr;
    CString strCalcLabel, strExpLabel;
    strCalcLabel.Format("Calc (%s)", GetName().GetString());
    int nRow = -1;
    CHSEAVectorFunction* pPower = nullptr;  // a run's input power, by which its energies are divided
    int nPowerColumn = -1;
    if (pMeasured->GetID() == kKindIEExpSet) {
        // A numbered experimental set holds one measured value per band and subsystem.
        strExpLabel.Format("Exp (%s)", pMeasured->GetName().GetString());
        nRow = pMeasured->GetSubsystemIndex(lpszName);
        // The name is tried as given first and then without its wave suffix, so a set that has
        // both names yields the more specific row.
        if (nRow < 0)
            nRow = pMeasured->GetSubsystemIndex(WithoutWaveSuffix(lpszName));
    } else if (pMeasured->GetID() == kKindEnergy && ResultQuantities_cpp::IsMeasurementRun(pMeasured->GetParent())) {
        // The energies of a measurement run: row "[first]" holds the excited subsystem's own
        // energy, rows "[source]->[response]" the responses to it. The run names its subsystems
        // without wave-type suffixes, and its energy rows begin with the excited one.
        CMElement* pRun = pMeasured->GetParent();
        CMElement* pExperiment = pRun->GetParent();
        CString strPair;
        strPair.Format("%s - %s", pExperiment ? pExperiment->GetName().GetString() : "", pRun->GetName().GetString());
        strExpLabel.Format("Exp (%s)", strPair.GetString());
        const CString strName = WithoutWaveSuffix(lpszName);
        const CString strOwn = "[" + strName + "]";
        // The responses are to the result's source; a result of input-power data without a main
        // subsystem is compared with the responses to the run's own excitation.
        CString strSource = WithoutWaveSuffix(GetSourceSubsystem());
        if (strSource.IsEmpty() && pMeasured->GetSubsystemCount() > 0) {
            const CString strFirst = pMeasured->GetSubsystemName(0);
            // More than two characters are required so that something stands between the brackets.
            // From "[A]" this takes "A".
            if (strFirst.GetLength() > 2 && strFirst[0] == '[' && strFirst[strFirst.GetLength() - 1] == ']')
                strSource = strFirst.Mid(1, strFirst.GetLength() - 2);
        }
        CString strRowName = strOwn;
        // The own row is used just when it is the first one, which means that the run excited this
        // very subsystem. If the first row is "[A]", asking for A reads "[A]", and asking for B
        // with source A reads "[A]->[B]".
        if (pMeasured->GetSubsystemCount() == 0 || pMeasured->GetSubsystemName(0) != strOwn)
            strRowName.Format("[%s]->[%s]", strSource.GetString(), strName.GetString());
        nRow = pMeasured->GetSubsystemIndex(strRowName);
        // Like with like: a result for 1 W is compared with the run's energies divided by the
        // input power the run measured into the subsystem it excited, band by band (the title
        // and the label say per W); any other result with the run's energies as measured.
        if (ResultQuantities_cpp::IsOneWattResult(this)) {
            // In the own row the excited subsystem is the one asked for; in a response row it is
            // the source.
            const CString strExcited = strRowName == strOwn ? strName : strSource;
            pPower = ResultQuantities_cpp::RunInputPower(pRun);
            nPowerColumn = pPower ? pPower->GetSubsystemIndex("[" + strExcited + "]") : -1;
            // A missing power is reported here only if the energy row exists. Otherwise the check
            // further down reports the missing row, so the user sees one message and not two.
            if (nRow >= 0 && nPowerColumn < 0) {
                ReportResultMessage(IDS_NO_MEASURED_INPUT_POWER, strPair.GetString(), strExcited.GetString());
                return nullptr;
            }
            strExpLabel.Format("Exp per W (%s)", strPair.GetString());
        }
    } else {
        return nullptr;
    }
    if (nRow < 0) {
        ReportResultMessage(IDS_NO_MEASURED_ROW, lpszName, strExpLabel.GetString());
        return nullptr;
    }
    // A temporary spectrum that is released once its values are in the table. It is made before
    // the labels and the table, so a failure leaves nothing to clean up.
    CHSEAFunction* pEnergy = CalcEnergy(lpszName, FALSE);
    if (!pEnergy)
        return nullptr;
    auto* pLabels = new CHSEASubsystemTable;
    // The order of the labels fixes the columns: 0 is measured and 1 is calculated, as the loop
    // below fills them.
    pLabels->Add(strExpLabel);
    pLabels->Add(strCalcLabel);
    const int nBands = GetBandCount();
    auto* pTable = new CMultiVectorFunction(FormatText(pPower ? IDS_COMPARISON_PER_WATT_NAME : IDS_COMPARISON_NAME, lpszName), pLabels,
                                            static_cast<UINT>(nBands), this, kKindComparison);
    for (int b = 0; b < nBands; ++b) {
        *pTable->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
        // A band that the measurement does not have counts as 0. With a measured power the value
        // is divided by it: 0.02 J at 4 W becomes 0.005 J per watt.
        double dMeasured = b < static_cast<int>(pMeasured->GetFrequencyCount()) ? *pMeasured->GetValuePtr(b, nRow) : 0.0;
        if (pPower) {
            // A band without a measured input power has no value per watt.
            const double dPower = b < static_cast<int>(pPower->GetFrequencyCount()) ? *pPower->GetValuePtr(b, nPowerColumn) : 0.0;
            dMeasured = dPower > 0.0 ? dMeasured / dPower : 0.0;
        }
        *pTable->GetValuePtr(b, 0) = dMeasured;
        *pTable->GetValuePtr(b, 1) = *pEnergy->GetValuePtr(b);
    }
    pEnergy->ExternalRelease();
    return pTable;
}

double CHSEAResultData::GetExpModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, IHSEAExperimentalData* pExpData,
                                               int nBand, BOOL bLevel) {
    const int nBands = GetBandCount();
    if (!pExpData || nBand < 0 || nBand >= nBands)
        return kQtyNoValue;
    // The experimental data delivers all bands at once, so the buffer covers them all even though
    // one is used. It starts at 0, and a band that is still 0 afterwards counts as not measured.
    std::vector<double> ratios(static_cast<std::size_t>(nBands), 0.0);
    if (!pExpData->GetEnergyRatio(lpszFirst, lpszSecond, ratios.data(), nBands, FALSE, 0) ||
        ratios[static_cast<std::size_t>(nBand)] == 0.0)
        return kQtyNoValue;
    std::vector<double> n1(ratios.size(), 0.0), n2(ratios.size(), 0.0);
    if (!GetModalDensities(lpszFirst, n1.data(), nBands) || !GetModalDensities(lpszSecond, n2.data(), nBands))
        return kQtyNoValue;
    const double r = ratios[static_cast<std::size_t>(nBand)] * n1[static_cast<std::size_t>(nBand)] /
                     n2[static_cast<std::size_t>(nBand)];
    // A modal density of 0 for the second subsystem makes the quotient infinite or NaN; both
    // become the marker here.
    if (!std::isfinite(r))
        return kQtyNoValue;
    return bLevel ? CGfxCalc::Decibel10(r) : r;
}
