// The result spectra of a measurement experiment: their creation and lookup, the application of
// the measured project's SEA results, and the rescaling after a new mass or volume.
#include <algorithm>
#include <cmath>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExpSEAResults.h"
#include "platform/base/StringTable.h"

namespace DAQExperimentResults_cpp {

// Keeps the result spectra of an experiment as child elements and finds them again by kind number
// or by a name built from the subsystem names. Applying results rebuilds the column tables, then
// runs a set of steps chosen by experiment type; a step reuses its spectrum or adds one and copies
// in the bands that were calculated. A new mass or volume rescales the stored spectra in place and
// relies on the column order those steps use. The last part converts plain older spectra and
// renames columns and titles after the subsystem names change. Since several lookups go by name,
// titles and subsystem names have to change together.
constexpr UINT kIdModalDensity = 7328;
constexpr UINT kIdEnergy = 7415;
constexpr UINT kIdEnergyRatio = 7329;
constexpr UINT kIdTensileModulus = 7428;
// A second title for the tensile modulus. New spectra are made under the first id, while the
// lookup accepts both, so this one has to stay for children that carry the other title.
constexpr UINT kIdTensileModulusOld = 7440;
constexpr UINT kIdCoherence = 7416;
constexpr UINT kIdLevel = 7430;
constexpr UINT kIdVelocityRatioFromEnergies = 7427;
constexpr UINT kIdClf = 8013;
constexpr UINT kIdDlf = 8015;
constexpr UINT kIdPairEnergyRatio = 8025;
constexpr UINT kIdClfRatio = 8007;
constexpr UINT kIdLPResponse = 8182;
constexpr UINT kIdLPPairResponse = 8188;
constexpr UINT kIdSecondLPResponse = 7716;
constexpr UINT kIdLPQuotient = 7346;
constexpr UINT kIdDlfAlpha = 8006;
constexpr UINT kIdVelocityRatio = 7417;
constexpr UINT kIdModalEnergy = 7321;
constexpr UINT kIdInputPower = 8991;
// Marks an energy ratio that could not be formed. Being hugely negative it cannot be mistaken for
// a real ratio, which is never below zero for positive energies.
constexpr double kNoRatio = -3.4028235e38;
// Used for the acoustic levels: 1 / (0.00002 x 0.00002) = 2.5e9, so multiplying a squared pressure
// by the factor refers it to 20 µPa.
constexpr double kAirDensity = 1.21, kSoundSpeed = 343.0, kPressureFactor = 2.5e9;  // 1 / (20 µPa)²

// Gives a new spectrum a table of its own. The experiment's result tables are emptied and
// refilled, and relabelling writes into a spectrum's table, so a shared table would change other
// spectra as well. A missing source gives an empty table, hence a spectrum without columns.
CHSEASubsystemTable* CopyOf(const CHSEASubsystemTable* pTable) {
    auto* p = new CHSEASubsystemTable;
    if (pTable) p->Copy(*pTable);
    return p;
}

// The count of points a copy of the parameter takes: last - first + 1 (0 when empty).
int PointCount(IExpSEAParam& p) { return std::max(0, p.GetLastBand() - p.GetFirstBand() + 1); }

// Sets the frequencies of the spectrum from the parameter's band centres.
void TakeFrequencies(CHSEAFunctionElement* pSpectrum, IExpSEAParam& p) {
    // A spectrum that already existed may have another length than the parameter, so the shorter
    // of the two sets the limit. With bands 3 to 10 there are 8 points, and point 0 takes the
    // centre of band 3.
    const int n = std::min<int>(PointCount(p), static_cast<int>(pSpectrum->GetFrequencyCount()));
    for (int k = 0; k < n; k++) *pSpectrum->GetFrequencyPtr(static_cast<UINT>(k)) = p.GetBandCentre(p.GetFirstBand() + k);
}

// The number of points that both the spectrum and the parameter have. Value loops use it with the
// same offset as TakeFrequencies, so point k of the values belongs to point k of the frequencies.
int Points(CHSEAFunctionElement* pSpectrum, IExpSEAParam& p) {
    return std::min<int>(PointCount(p), static_cast<int>(pSpectrum->GetFrequencyCount()));
}

// Copies parameter (i, j) into column c when its flag is set.
void CopyColumn(CHSEAVectorFunction* pSpectrum, IExpSEAParam& p, int i, int j, int c) {
    // An unset flag or a column the spectrum lacks copies nothing, and whatever the column held
    // before remains. Callers can therefore pass the full set of pairs without first checking how
    // many columns there are.
    if (!p.GetCalcFlag(i, j) || c >= static_cast<int>(pSpectrum->GetSubsystemCount())) return;
    for (int k = 0; k < Points(pSpectrum, p); k++) *pSpectrum->GetValuePtr(k, c) = p.GetValue(i, j, p.GetFirstBand() + k);
}

// E(source, response) / E(source, source) when both flags are set and the self energy is positive.
double EnergyRatio(IExpSEAParam& e, int nSource, int nResponse, int nBand) {
    // Both flags are tested before any value is read, since a value without its flag was not
    // calculated. With a self energy of 4 and a response energy of 1 the ratio is 0.25; a self
    // energy of 0 gives kNoRatio instead of a division by zero.
    if (!e.GetCalcFlag(nSource, nSource) || !e.GetCalcFlag(nSource, nResponse)) return kNoRatio;
    const double dSelf = e.GetValue(nSource, nSource, nBand);
    return dSelf > 0.0 ? e.GetValue(nSource, nResponse, nBand) / dSelf : kNoRatio;
}

// Gives 0 unless both operands are positive, so a zero result stands for a missing quotient. This
// differs from EnergyRatio, which uses kNoRatio.
double Quotient(double a, double b) { return a > 0.0 && b > 0.0 ? a / b : 0.0; }

}  // namespace DAQExperimentResults_cpp

// Holds one process-wide function pointer, null at first, and returns it by reference so that
// other code can install a finder. While it is null, the overload of UpdateFromSEAResults without
// arguments returns FALSE.
IExpSEAResults::Finder& IExpSEAResults::GetFinder() {
    static Finder finder = nullptr;
    return finder;
}

// ---- creation -------------------------------------------------------------------------------------

CMultiVectorFunction* CDAQExperiment::AddSubsystemFunction(int nBands, LPCTSTR lpszName, int nKind) {
    // The columns come from result table 3, the plain subsystem names. The band count is raised to
    // at least 0 before the cast, because a negative number would turn into a huge unsigned one.
    auto* p = new CMultiVectorFunction(lpszName, DAQExperimentResults_cpp::CopyOf(m_pResultTables[3]),
                                       static_cast<UINT>(std::max(0, nBands)), this, nKind);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddEnergyFunction(int nBands, LPCTSTR lpszName, int nKind) {
    // Table 0 holds the energy paths, a self and a cross column per source in a type 0 or 1
    // experiment, so energies and modal energies share one column order.
    auto* p = new CMultiVectorFunction(lpszName, DAQExperimentResults_cpp::CopyOf(m_pResultTables[0]),
                                       static_cast<UINT>(std::max(0, nBands)), this, nKind);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddLevelFunction(int nBands, LPCTSTR lpszName, int nKind) {
    // Only a type 2 experiment gets columns here, one per subsystem such as [A] and [B]. In the
    // other types the table stays empty and the spectrum has no values to fill.
    auto* pTable = new CHSEASubsystemTable;
    if (GetExpType() == 2)
        for (int i = 0; i < GetSubsystemCount(); i++) pTable->Add("[" + m_strSubsystemName[i] + "]");
    auto* p = new CMultiVectorFunction(lpszName, pTable, static_cast<UINT>(std::max(0, nBands)), this, nKind);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddModalDensity(int nBands) {
    return AddSubsystemFunction(nBands, LoadText(DAQExperimentResults_cpp::kIdModalDensity), 4);
}

CMultiVectorFunction* CDAQExperiment::AddEnergy(int nBands) {
    return AddEnergyFunction(nBands, LoadText(DAQExperimentResults_cpp::kIdEnergy), 5);
}

CMultiVectorFunction* CDAQExperiment::AddInputPower(int nBands) {
    return AddSubsystemFunction(nBands, LoadText(DAQExperimentResults_cpp::kIdInputPower), kKindInputPower);
}

CMultiVectorFunction* CDAQExperiment::AddEnergyRatio(int nBands) {
    // Kind 57 is also given to the pair ratios made by AddPairEnergyRatio, so the kind alone does
    // not tell the two layouts apart.
    auto* p = new CMultiVectorFunction(LoadText(DAQExperimentResults_cpp::kIdEnergyRatio),
                                       DAQExperimentResults_cpp::CopyOf(m_pResultTables[1]),
                                       static_cast<UINT>(std::max(0, nBands)), this, 57);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddTensileModulus(int nBands) {
    return AddSubsystemFunction(nBands, LoadText(DAQExperimentResults_cpp::kIdTensileModulus), 63);
}

CMultiVectorFunction* CDAQExperiment::AddCoherence(int nBands) {
    auto* p = new CMultiVectorFunction(LoadText(DAQExperimentResults_cpp::kIdCoherence),
                                       DAQExperimentResults_cpp::CopyOf(m_pResultTables[4]),
                                       static_cast<UINT>(std::max(0, nBands)), this, 85);
    AddChild(p);
    return p;
}

CHSEAClfFunction* CDAQExperiment::AddClf(int nBands) {
    // The title and the two stored names both come from the current slots. GetClf rebuilds the
    // title from the same format, so a spectrum made before a rename is not found until it is
    // relabelled.
    const CString s1 = m_strSubsystemName[0], s2 = m_strSubsystemName[1];
    auto* p = new CHSEAClfFunction(FormatText(DAQExperimentResults_cpp::kIdClf, s1, s2), s1,
                                   s2, static_cast<UINT>(std::max(0, nBands)), this, 36);
    AddChild(p);
    return p;
}

CHSEADlfFunction* CDAQExperiment::AddDlf(int i, int nBands) {
    // The slot has to be valid because its name goes into both the title and the spectrum. Callers
    // have to expect null.
    if (!ValidSlot(i)) return nullptr;
    auto* p = new CHSEADlfFunction(FormatText(DAQExperimentResults_cpp::kIdDlf, m_strSubsystemName[i]),
                                   m_strSubsystemName[i], static_cast<UINT>(std::max(0, nBands)), this, 42);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddPairEnergyRatio(int j, int nRef, int nBands) {
    if (!ValidSlot(j) || !ValidSlot(nRef)) return nullptr;
    const CString strRef = m_strSubsystemName[nRef], strJ = m_strSubsystemName[j];
    auto* pTable = new CHSEASubsystemTable;
    // For a reference A and another subsystem B both columns begin with [A]/[B]. The order matters
    // to the type 2 step below, which puts the ratio of the energies into column 0 and the
    // measured ratio into column 1.
    const CString r = "[" + strRef + "]/[" + strJ + "]";
    pTable->Add(r + "(real input)");
    pTable->Add(r + "(single input)");
    auto* p = new CMultiVectorFunction(FormatText(DAQExperimentResults_cpp::kIdPairEnergyRatio, strRef, strJ),
                                       pTable, static_cast<UINT>(std::max(0, nBands)), this, 57);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddVelocityRatioFunction(int nBands) {
    // Kind 88 is the ratio worked out from the energies and masses. The velocity ratio taken
    // straight from the results has kind 71, so the two can exist side by side.
    auto* p = new CMultiVectorFunction(LoadText(DAQExperimentResults_cpp::kIdVelocityRatioFromEnergies),
                                       DAQExperimentResults_cpp::CopyOf(m_pResultTables[2]),
                                       static_cast<UINT>(std::max(0, nBands)), this, 88);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddLPFunction(int nBands, LPCTSTR lpszName, int nPoints, int nKind) {
    auto* pTable = new CHSEASubsystemTable;
    // The points are named from 1 and the average comes last: three points give LP#1, LP#2, LP#3
    // and Ave., four columns in all. The average is therefore at column nPoints, where the filling
    // steps write it. Zero points leave the average alone.
    for (int j = 1; j <= nPoints; j++) {
        CString strName;
        strName.Format("LP#%1d", j);
        pTable->Add(strName);
    }
    pTable->Add("Ave.");
    auto* p = new CMultiVectorFunction(lpszName, pTable, static_cast<UINT>(std::max(0, nBands)), this, nKind);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::AddEnergyRatioFromBands(const COctaveManager& bands, const double* pValues) {
    const int nBands = bands.GetCount();
    BuildResultTables();  // the columns follow the current subsystem names
    CMultiVectorFunction* p = AddEnergyRatio(nBands);
    for (int k = 0; k < nBands; k++) {
        *p->GetFrequencyPtr(static_cast<UINT>(k)) = bands.GetFrequency(k);
        // Values go into column 0 alone, and pValues has to hold one number per band. A null
        // pointer leaves a spectrum with frequencies but no values set.
        if (pValues && p->GetSubsystemCount() > 0) *p->GetValuePtr(k, 0) = pValues[k];
    }
    return p;
}

CHSEADlfFunction* CDAQExperiment::GetOrAddDlfFromBands(int i, const COctaveManager& bands, const double* pValues) {
    const int nBands = bands.GetCount();
    // A DLF that exists keeps its own frequencies and is matched by position, so the caller's
    // bands should start at the same frequency. Only a new one takes its frequencies from the
    // bands.
    CHSEADlfFunction* p = GetDlf(i);
    if (!p) {
        p = AddDlf(i, nBands);
        if (!p) return nullptr;
        for (int k = 0; k < nBands; k++) *p->GetFrequencyPtr(static_cast<UINT>(k)) = bands.GetFrequency(k);
    }
    // A DLF found with another band count takes only the bands both have.
    const int nPoints = std::min(nBands, static_cast<int>(p->GetFrequencyCount()));
    if (pValues)
        for (int k = 0; k < nPoints; k++) *p->GetValuePtr(k) = pValues[k];
    return p;
}

CMultiMatrixFunction* CDAQExperiment::AddVelocityMatrix(int nBands, int nExcited, int nPoints0, int nPoints1) {
    // There are two slots, so at most two can be excited; a request for 5 becomes 2 and a negative
    // one 0.
    const int nCount = std::clamp(nExcited, 0, 2);
    const int nPoints[2] = {std::max(0, nPoints0), std::max(0, nPoints1)};
    auto* pRows = new CHSEASubsystemTable;
    auto* pCols = new CHSEASubsystemTable;
    for (int i = 0; i < 2; i++)
        for (int j = 1; j <= nPoints[i]; j++) {
            CString strName;
            strName.Format("%s - LP#%d", static_cast<LPCTSTR>(m_strSubsystemName[i]), j);
            // Every point becomes a column, but only points of excited slots become rows. With 2
            // and 3 points and one excited slot the matrix has 2 rows and 5 columns. The row and
            // column of a point share one name, which is what the filling step searches for.
            if (i < nCount) pRows->Add(strName);
            pCols->Add(strName);
        }
    // The columns list the excited slots first and then the others, which is slot order.
    auto* p = new CMultiMatrixFunction("Velocity", pCols, pRows, static_cast<UINT>(std::max(0, nBands)), this, 89);
    AddChild(p);
    return p;
}

CMultiVectorFunction* CDAQExperiment::FindLPResponse() const {
    using namespace DAQExperimentResults_cpp;
    // Every single-source type code is looked up, so that applying the results again finds the
    // spectrum it made before.
    if (GetExpType() != 1) return nullptr;
    CString s1 = m_strSubsystemName[0], s2 = m_strSubsystemName[1];
    // The names are listed in order of preference, the current ones first. The swapped pair added
    // below reaches spectra titled before the two sides were exchanged.
    std::vector<CString> names = {FormatText(kIdLPResponse, s2), FormatText(kIdLPPairResponse, s1, s2)};
    CGfxUtil::SwapSideSuffix(s1);
    CGfxUtil::SwapSideSuffix(s2);
    names.push_back(FormatText(kIdLPResponse, s2));
    names.push_back(FormatText(kIdLPPairResponse, s1, s2));
    // The outer loop runs over the names, so a child with a preferred name wins even when a child
    // with a later name stands in front of it.
    for (const CString& strName : names)
        for (int k = 0; k < GetChildCount(); k++)
            if (GetChild(k)->GetName().CompareNoCase(strName) == 0)
                if (auto* p = dynamic_cast<CMultiVectorFunction*>(GetChild(k))) return p;
    return nullptr;
}

// ---- lookup ---------------------------------------------------------------------------------------

CHSEAVectorFunction* CDAQExperiment::GetEnergy() const {
    // FindByID is reached through a const_cast, so this lookup can stay const. An element of kind
    // 5 that is not a vector spectrum gives null.
    return dynamic_cast<CHSEAVectorFunction*>(const_cast<CDAQExperiment*>(this)->FindByID(5));
}
CHSEAVectorFunction* CDAQExperiment::GetInputPower() const {
    // Looks at direct children and passes over a child of this kind but another class, unlike the
    // lookups of coherence and velocity matrix, where the first child of the kind decides.
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetID() == kKindInputPower)
            if (auto* p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k))) return p;
    return nullptr;
}
CHSEAVectorFunction* CDAQExperiment::GetModalDensity() const {
    return dynamic_cast<CHSEAVectorFunction*>(const_cast<CDAQExperiment*>(this)->FindByID(4));
}
CHSEAVectorFunction* CDAQExperiment::GetModalEnergy() const {
    return dynamic_cast<CHSEAVectorFunction*>(const_cast<CDAQExperiment*>(this)->FindByID(52));
}
CHSEAVectorFunction* CDAQExperiment::GetEnergyRatio() const {
    // In a type 2 experiment this kind also marks the pair ratios, of which there may be several,
    // so the result is then just one of them. The type 2 step collects its own set for that
    // reason.
    return dynamic_cast<CHSEAVectorFunction*>(const_cast<CDAQExperiment*>(this)->FindByID(57));
}
CHSEAVectorFunction* CDAQExperiment::GetVelocityRatio() const {
    return dynamic_cast<CHSEAVectorFunction*>(const_cast<CDAQExperiment*>(this)->FindByID(71));
}

CMultiVectorFunction* CDAQExperiment::GetCoherence() const {
    // The first child of kind 85 settles the answer: if it has another class the result is null
    // and the search does not go on.
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetID() == 85) return dynamic_cast<CMultiVectorFunction*>(GetChild(k));
    return nullptr;
}

CMultiMatrixFunction* CDAQExperiment::GetVelocityMatrix() const {
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetID() == 89) return dynamic_cast<CMultiMatrixFunction*>(GetChild(k));
    return nullptr;
}

CHSEADlfFunction* CDAQExperiment::GetDlfAlpha(int i) const {
    if (!ValidSlot(i)) return nullptr;
    // Found by its title, not its kind, because both slots can have one and share the kind. The
    // title holds the current subsystem name, so relabelling has to keep pace with a rename.
    const CString strName = FormatText(DAQExperimentResults_cpp::kIdDlfAlpha, m_strSubsystemName[i]);
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetName().CompareNoCase(strName) == 0) return dynamic_cast<CHSEADlfFunction*>(GetChild(k));
    return nullptr;
}

CHSEAClfFunction* CDAQExperiment::GetClfRatio() const {
    // The order of the names is part of the title: slot 0 comes first, and a spectrum titled the
    // other way round is not found.
    const CString strName = FormatText(DAQExperimentResults_cpp::kIdClfRatio, m_strSubsystemName[0],
                                                                m_strSubsystemName[1]);
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetName().CompareNoCase(strName) == 0) return dynamic_cast<CHSEAClfFunction*>(GetChild(k));
    return nullptr;
}

CHSEADlfFunction* CDAQExperiment::GetDlf(int i) const {
    if (!ValidSlot(i)) return nullptr;
    const CString strName = FormatText(DAQExperimentResults_cpp::kIdDlf, m_strSubsystemName[i]);
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetName().CompareNoCase(strName) == 0) return dynamic_cast<CHSEADlfFunction*>(GetChild(k));
    return nullptr;
}

CHSEAClfFunction* CDAQExperiment::GetClf() const {
    const CString strName =
        FormatText(DAQExperimentResults_cpp::kIdClf, m_strSubsystemName[0], m_strSubsystemName[1]);
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetName().CompareNoCase(strName) == 0) return dynamic_cast<CHSEAClfFunction*>(GetChild(k));
    return nullptr;
}

CMultiVectorFunction* CDAQExperiment::GetTensileModulus() const {
    // All children are searched for the newer title before the older one is tried, so when both
    // exist the newer title wins whatever the child order.
    for (UINT nID : {DAQExperimentResults_cpp::kIdTensileModulus, DAQExperimentResults_cpp::kIdTensileModulusOld}) {
        const CString strName = LoadText(nID);
        for (int k = 0; k < GetChildCount(); k++)
            if (GetChild(k)->GetName().CompareNoCase(strName) == 0)
                if (auto* p = dynamic_cast<CMultiVectorFunction*>(GetChild(k))) return p;
    }
    return nullptr;
}

// ---- applying the SEA results ----------------------------------------------------------------------

BOOL CDAQExperiment::UpdateFromSEAResults() {
    IExpSEAResults::Finder finder = IExpSEAResults::GetFinder();
    // Without a project or an installed finder there is nothing to apply, and the answer is FALSE
    // with all spectra left as they are.
    IExpSEAResults* pResults = m_pProject && finder ? finder(m_pProject) : nullptr;
    return pResults ? UpdateFromSEAResults(pResults) : FALSE;
}

BOOL CDAQExperiment::UpdateFromSEAResults(IExpSEAResults* pResults) {
    using namespace DAQExperimentResults_cpp;
    if (!pResults) return FALSE;
    // Any of the six parameters may be null when it was not calculated. None is tested here; the
    // steps below test the one they use and do nothing without it.
    IExpSEAParam* pLF = pResults->GetParam(IExpSEAResults::kLossFactor);
    IExpSEAParam* pE = pResults->GetParam(IExpSEAResults::kEnergy);
    IExpSEAParam* pCO = pResults->GetParam(IExpSEAResults::kCoherence);
    IExpSEAParam* pTM = pResults->GetParam(IExpSEAResults::kTensileModulus);
    IExpSEAParam* pMD = pResults->GetParam(IExpSEAResults::kModalDensity);
    IExpSEAParam* pIP = pResults->GetParam(IExpSEAResults::kInputPower);
    // The tables have to be current before any step runs, since a new spectrum copies its column
    // names from them at creation. The copy loops are bounded by that column count, so an outdated
    // table could leave columns out.
    BuildResultTables();
    const int n = GetSubsystemCount();
    const int nSources = GetSourceCount();
    const int nType = GetExpType();

    // The loss factor of a slot is the diagonal element (s, s). An existing DLF is overwritten for
    // the shared bands; without the flag it is neither created nor changed.
    auto dlf = [&](int s) {
        if (!pLF || !pLF->GetCalcFlag(s, s)) return;
        CHSEADlfFunction* p = GetDlf(s);
        if (!p) p = AddDlf(s, PointCount(*pLF));
        if (!p) return;
        TakeFrequencies(p, *pLF);
        for (int k = 0; k < Points(p, *pLF); k++) *p->GetValuePtr(k) = pLF->GetValue(s, s, pLF->GetFirstBand() + k);
    };
    auto clf = [&]() {
        // One calculated direction is enough to create the spectrum. Direction 0 is the element
        // (0, 1) and direction 1 the element (1, 0); a direction without its flag keeps its
        // earlier values.
        if (!pLF || !(pLF->GetCalcFlag(0, 1) || pLF->GetCalcFlag(1, 0))) return;
        CHSEAClfFunction* p = GetClf();
        if (!p) p = AddClf(PointCount(*pLF));
        TakeFrequencies(p, *pLF);
        for (int d = 0; d < 2; d++) {
            if (!pLF->GetCalcFlag(d, 1 - d)) continue;
            for (int k = 0; k < Points(p, *pLF); k++)
                *p->GetClfValuePtr(k, d) = pLF->GetValue(d, 1 - d, pLF->GetFirstBand() + k);
        }
    };
    auto energies = [&]() {
        if (!pE) return;
        CHSEAVectorFunction* p = GetEnergy();
        if (!p) p = AddEnergy(PointCount(*pE));
        TakeFrequencies(p, *pE);
        // The column order is fixed: 0 is E(0, 0), 1 is E(0, 1), 2 is E(1, 1) and 3 is E(1, 0). So
        // the second source begins with its own self energy as well. Modal energies and
        // SetMassVolume count on this order and have to change with it.
        CopyColumn(p, *pE, 0, 0, 0);
        CopyColumn(p, *pE, 0, 1, 1);
        if (nSources == 2) {
            CopyColumn(p, *pE, 1, 1, 2);
            CopyColumn(p, *pE, 1, 0, 3);
        }
    };
    // The input power into each excited slot, kept so that the run's energies can be compared
    // per watt (an energy alone depends on how hard each point was hit).
    auto inputPowers = [&]() {
        if (!pIP) return;
        // At least one source needs a calculated power before a spectrum is added, so a run
        // without power data leaves no empty child behind.
        bool bAny = false;
        for (int s = 0; s < nSources; s++) bAny = bAny || pIP->GetCalcFlag(s, s);
        if (!bAny) return;
        CHSEAVectorFunction* p = GetInputPower();
        if (!p) p = AddInputPower(PointCount(*pIP));
        TakeFrequencies(p, *pIP);
        for (int s = 0; s < nSources; s++) CopyColumn(p, *pIP, s, s, s);
    };
    auto energyRatios = [&]() {
        if (!pE || n == 1) return;
        CHSEAVectorFunction* p = nullptr;
        for (int k = 0; k < GetChildCount() && !p; k++)
            if (GetChild(k)->GetID() == 57) p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k));
        if (!p) p = AddEnergyRatio(PointCount(*pE));
        TakeFrequencies(p, *pE);
        const int nColumns = static_cast<int>(p->GetSubsystemCount());
        for (int src = 0; src < std::min(nSources, 2); src++) {
            const int o = 1 - src;
            // Column src holds the ratio for excitation of slot src. Both energies have to be
            // calculated, or the column keeps its earlier values. E(0, 0) = 4 and E(0, 1) = 1 give
            // 0.25 in column 0.
            if (src >= nColumns || !pE->GetCalcFlag(src, src) || !pE->GetCalcFlag(src, o)) continue;
            for (int k = 0; k < Points(p, *pE); k++) *p->GetValuePtr(k, src) = EnergyRatio(*pE, src, o, pE->GetFirstBand() + k);
        }
    };
    // sqrt(E(i, o) / M_o) / sqrt(E(i, i) / M_i); 0 where a mass or an energy is not positive.
    auto velocityRatioFromEnergies = [&]() {
        // Both slots have to be of type 5, the type the level step treats as not acoustic, because
        // the formula divides energy by mass to get a squared velocity. A single subsystem has no
        // partner to compare with.
        if (!pE || n == 1 || GetSubsystemType(0) != 5 || GetSubsystemType(1) != 5) return;
        CHSEAVectorFunction* p = nullptr;
        for (int k = 0; k < GetChildCount() && !p; k++)
            if (GetChild(k)->GetID() == 88) p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k));
        if (!p) p = AddVelocityRatioFunction(PointCount(*pE));
        TakeFrequencies(p, *pE);
        for (int i = 0; i < std::min(nSources, 2) && i < static_cast<int>(p->GetSubsystemCount()); i++) {
            const int o = 1 - i;
            for (int k = 0; k < Points(p, *pE); k++) {
                const int band = pE->GetFirstBand() + k;
                // Example for source 0 with both masses 2: E(0, 1) = 8 gives 4 and E(0, 0) = 18
                // gives 9, so the ratio is 2 / 3. The test below guards the division; a missing
                // partner energy gives 0 by itself.
                const double dOther = Quotient(pE->GetValue(i, o, band), m_dMassVolume[o]);
                const double dSelf = Quotient(pE->GetValue(i, i, band), m_dMassVolume[i]);
                *p->GetValuePtr(k, i) = dSelf > 0.0 ? std::sqrt(dOther) / std::sqrt(dSelf) : 0.0;
            }
        }
    };
    auto velocityRatio = [&]() {
        if (!pE || GetSubsystemType(0) != 5 || GetSubsystemType(1) != 5) return;
        CHSEAVectorFunction* p = nullptr;
        for (int k = 0; k < GetChildCount() && !p; k++)
            if (GetChild(k)->GetID() == 71) p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k));
        if (!p) p = AddSubsystemFunction(PointCount(*pE), LoadText(kIdVelocityRatio), 71);
        TakeFrequencies(p, *pE);
        for (int src = 0; src < nSources && src < static_cast<int>(p->GetSubsystemCount()); src++)
            for (int k = 0; k < Points(p, *pE); k++) {
                // The results are asked only for sources 0 to 3 and bands 0 to 49. Other positions
                // are written as 0, so no older value survives there.
                const int band = pE->GetFirstBand() + k;
                *p->GetValuePtr(k, src) = src <= 3 && band >= 0 && band < 50 ? pResults->GetVelocityRatio(src, band) : 0.0;
            }
    };
    // The analytical model's modal densities of the two slots, overwritten by the measured ones
    // where those were calculated. Nothing without the model or its modal-density spectrum.
    auto modalDensities = [&]() {
        CHSEAData* pModel = GetSystemContext().GetAnalyticalModel();
        CHSEAVectorFunction* pM = pModel ? pModel->GetModalDensityFunction(TRUE) : nullptr;
        if (!pM) return;
        // -1 means that the model has no column for the slot; such a slot gets no model values but
        // can still receive measured ones. The model knows subsystems by their name with the wave
        // sign, so the plain slot name is converted before the search.
        int nModelColumn[2] = {-1, -1};
        for (int c = 0; c < std::min(n, 2); c++)
            if (pM->GetSubsystemTable())
                nModelColumn[c] = pM->GetSubsystemTable()->Find(GetSystemContext().GetNameWithWaveSign(m_strSubsystemName[c]));
        CHSEAVectorFunction* p = GetModalDensity();
        if (!p) p = AddModalDensity(static_cast<int>(pM->GetFrequencyCount()));
        const int nColumns = static_cast<int>(p->GetSubsystemCount());
        const int nPoints = static_cast<int>(std::min(p->GetFrequencyCount(), pM->GetFrequencyCount()));
        for (int k = 0; k < nPoints; k++) {
            *p->GetFrequencyPtr(static_cast<UINT>(k)) = *pM->GetFrequencyPtr(static_cast<UINT>(k));
            for (int c = 0; c < 2 && c < nColumns; c++)
                if (nModelColumn[c] >= 0) *p->GetValuePtr(k, c) = *pM->GetValuePtr(k, nModelColumn[c]);
        }
        if (!pMD) return;
        for (int c = 0; c < 2 && c < nColumns; c++) {
            // The measured values are laid over the model's, so this has to come after the loop
            // above. A slot without a calculated density keeps the model's values.
            if (!pMD->GetCalcFlag(c, c)) continue;
            for (int k = 0; k < Points(p, *pMD); k++) *p->GetValuePtr(k, c) = pMD->GetValue(c, c, pMD->GetFirstBand() + k);
        }
    };
    // Energy divided by the modal density of the response slot, where that density is positive.
    auto modalEnergies = [&]() {
        // Reads the density spectrum from the children, so modalDensities has to run first.
        // Without a density spectrum no modal energy is made.
        CHSEAVectorFunction* pN = GetModalDensity();
        if (!pE || !pN) return;
        CHSEAVectorFunction* p = nullptr;
        for (int k = 0; k < GetChildCount() && !p; k++)
            if (GetChild(k)->GetID() == 52) p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k));
        if (!p) p = AddEnergyFunction(PointCount(*pE), LoadText(kIdModalEnergy), 52);
        TakeFrequencies(p, *pE);
        const int nColumns = static_cast<int>(p->GetSubsystemCount());
        const int nDensities = static_cast<int>(pN->GetSubsystemCount());
        const int nPoints = std::min(Points(p, *pE), static_cast<int>(pN->GetFrequencyCount()));
        // (column, excited slot, response slot, modal-density column)
        const int cases[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 1}, {2, 1, 1, 1}, {3, 1, 0, 0}};
        for (const auto& c : cases) {
            // The density always belongs to the responding slot. For column 3, slot 1 is excited
            // and slot 0 responds, so E(1, 0) is divided by density column 0.
            if (c[0] >= nColumns || c[3] >= nDensities || !pE->GetCalcFlag(c[1], c[2])) continue;
            for (int k = 0; k < nPoints; k++) {
                const double dDensity = *pN->GetValuePtr(k, c[3]);
                // An energy of 6 over a density of 2 gives 3. A density that is not positive
                // leaves the point as it was and avoids the division.
                if (dDensity > 0.0) *p->GetValuePtr(k, c[0]) = pE->GetValue(c[1], c[2], pE->GetFirstBand() + k) / dDensity;
            }
        }
    };
    // Rows and columns are found by the point names "%s - LP#%d"; a pair the matrix does not
    // name is left out.
    auto velocityMatrix = [&]() {
        IExpSEAResponse* pR = pResults->GetResponse();
        if (!pR) return;
        const int nSubsystems = pR->GetSubsystemCount();
        CMultiMatrixFunction* p = GetVelocityMatrix();
        if (!p) {
            p = AddVelocityMatrix(pR->GetBandCount(), pR->GetSourceCount(), pR->GetPointCount(0),
                                  nSubsystems >= 2 ? pR->GetPointCount(1) : 0);
            // Frequencies are set when the matrix is made and not again later. The measured bands
            // begin at the start index of the options, so with a start of 5 point 0 takes the
            // centre of band 5; without options the start is 0.
            const int nStart = m_pOptions ? m_pOptions->StartFreqIndex : 0;
            for (UINT k = 0; k < p->GetFrequencyCount(); k++)
                *p->GetFrequencyPtr(k) = pResults->GetBandCentre(nStart + static_cast<int>(k));
        }
        auto pointName = [&](int nSubsystem, int nPoint) {
            CString strName;
            // Points count from 0 in the results and from 1 in the names, so point 0 becomes LP#1.
            // The format has to match the one in AddVelocityMatrix exactly, since the tables are
            // searched by this text.
            strName.Format("%s - LP#%d", pR->GetSubsystemName(nSubsystem), nPoint + 1);
            return strName;
        };
        const int nBands = std::min(pR->GetBandCount(), static_cast<int>(p->GetFrequencyCount()));
        // The number of a source is also the number of the subsystem it excites, so the loop stops
        // at the smaller count before it asks for that subsystem's points.
        for (int b = 0; b < std::min(pR->GetSourceCount(), nSubsystems); b++)
            for (int f = 0; f < pR->GetPointCount(b); f++) {
                const int nRow = p->GetRowTable() ? p->GetRowTable()->Find(pointName(b, f)) : -1;
                if (nRow < 0) continue;
                for (int i = 0; i < nSubsystems; i++)
                    for (int q = 0; q < pR->GetPointCount(i); q++) {
                        const int nCol = p->GetColTable() ? p->GetColTable()->Find(pointName(i, q)) : -1;
                        if (nCol < 0) continue;
                        for (int band = 0; band < nBands; band++) *p->GetValuePtr(band, nRow, nCol) = pR->GetValue(b, f, i, q, band);
                    }
            }
    };
    auto tensile = [&]() {
        if (!pTM) return;
        CHSEAVectorFunction* p = GetTensileModulus();
        if (!p) p = AddTensileModulus(PointCount(*pTM));
        TakeFrequencies(p, *pTM);
        // The modulus belongs to a single subsystem, so just the diagonal is copied, element (i,
        // i) into column i.
        for (int i = 0; i < n; i++) CopyColumn(p, *pTM, i, i, i);
    };
    auto coherences = [&]() {
        if (!pCO) return;
        CHSEAVectorFunction* p = GetCoherence();
        if (!p) p = AddCoherence(PointCount(*pCO));
        TakeFrequencies(p, *pCO);
        // Uses the same path order as the energies: 0 to 0, 0 to 1, 1 to 1, then 1 to 0. In a
        // single-source experiment the table has no columns 2 and 3, and CopyColumn passes over
        // them.
        CopyColumn(p, *pCO, 0, 0, 0);
        CopyColumn(p, *pCO, 0, 1, 1);
        CopyColumn(p, *pCO, 1, 1, 2);
        CopyColumn(p, *pCO, 1, 0, 3);
    };
    // Returns the first direct child that has both the kind and the class. Looking no deeper keeps
    // a step from writing into a spectrum that belongs to some other element below the experiment.
    auto directChild = [&](int nKind) -> CHSEAVectorFunction* {
        for (int k = 0; k < GetChildCount(); k++)
            if (GetChild(k)->GetID() == nKind)
                if (auto* p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k))) return p;
        return nullptr;
    };
    auto kind2Energies = [&]() {
        if (!pE) return;
        CHSEAVectorFunction* p = directChild(5);
        if (!p) p = AddEnergyFunction(PointCount(*pE), LoadText(kIdEnergy), 5);
        TakeFrequencies(p, *pE);
        // In this type column i is the self energy of subsystem i, without cross paths. That
        // differs from the four-column layout of the two-source experiment under the same kind.
        for (int i = 0; i < n; i++) CopyColumn(p, *pE, i, i, i);
    };
    auto kind2Ratios = [&]() {
        if (!pE || n < 2) return;
        // One missing self energy stops the whole step, because the reference energy is compared
        // with that of every other subsystem.
        for (int i = 0; i < n; i++)
            if (!pE->GetCalcFlag(i, i)) return;
        const int r = m_nRefSubsystemIndex;
        if (!ValidSlot(r) || r >= n) return;
        std::vector<CHSEAVectorFunction*> set;
        for (int k = 0; k < GetChildCount(); k++)
            if (GetChild(k)->GetID() == 57)
                if (auto* p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k))) set.push_back(p);
        // A set of pair ratios is reused only when there is exactly one per subsystem other than
        // the reference: n = 2 needs one, n = 3 needs two. Any other count makes a fresh set.
        if (static_cast<int>(set.size()) != n - 1) {
            set.clear();
            for (int j = 0; j < n; j++)
                if (j != r) set.push_back(AddPairEnergyRatio(j, r, PointCount(*pE)));
        }
        std::size_t nNext = 0;
        for (int j = 0; j < n; j++) {
            if (j == r) continue;
            // Spectra are matched to subsystems by order, not by title. With n = 3 and reference
            // 1, set[0] serves subsystem 0 and set[1] subsystem 2. The reference is skipped before
            // nNext moves on, which keeps the two in step.
            CHSEAVectorFunction* p = set[nNext++];
            TakeFrequencies(p, *pE);
            if (p->GetSubsystemCount() < 2) continue;
            for (int k = 0; k < Points(p, *pE); k++) {
                const int band = pE->GetFirstBand() + k;
                double dMeasured = 0.0;
                // When no measured ratio is available the column is written as 0, so a value from
                // an earlier run does not stay behind. Column 0 is the reference's energy over the
                // other's: 6 and 3 give 2.
                if (!pResults->GetMeasuredEnergyRatio(m_strSubsystemName[j], m_strSubsystemName[r], band, dMeasured))
                    dMeasured = 0.0;
                *p->GetValuePtr(k, 1) = dMeasured;
                *p->GetValuePtr(k, 0) = Quotient(pE->GetValue(r, r, band), pE->GetValue(j, j, band));
            }
        }
    };
    auto levels = [&]() {
        if (!pE) return;
        CHSEAVectorFunction* p = directChild(87);
        if (!p) p = AddLevelFunction(PointCount(*pE), LoadText(kIdLevel), 87);
        TakeFrequencies(p, *pE);
        for (int i = 0; i < n && i < static_cast<int>(p->GetSubsystemCount()); i++) {
            if (!pE->GetCalcFlag(i, i)) continue;
            const double dMV = m_dMassVolume[i];
            const bool bAcoustic = GetSubsystemType(i) != 5;
            for (int k = 0; k < Points(p, *pE); k++) {
                const double dE = pE->GetValue(i, i, pE->GetFirstBand() + k);
                // A mass, volume or energy that is not positive has no level: 0.
                double dLevel = 0.0;
                // For type 5 an energy of 100 with a mass of 1 gives 10 x log10(100) = 20.
                // Otherwise energy over volume, times density and the squared speed of sound, is a
                // squared pressure, referred to 20 µPa by the factor: 0.000001 in a volume of 1
                // gives about 85.5. The test keeps the logarithm away from zero and negative
                // numbers.
                if (dMV > 0.0 && dE > 0.0)
                    dLevel = bAcoustic ? 10.0 * std::log10(dE * kSoundSpeed * kSoundSpeed * kAirDensity / dMV * kPressureFactor)
                                       : 10.0 * std::log10(dE / dMV);
                *p->GetValuePtr(k, i) = dLevel;
            }
        }
    };

    auto directNamed = [&](const CString& strName) -> CHSEAVectorFunction* {
        for (int k = 0; k < GetChildCount(); k++)
            if (GetChild(k)->GetName().CompareNoCase(strName) == 0)
                if (auto* p = dynamic_cast<CHSEAVectorFunction*>(GetChild(k))) return p;
        return nullptr;
    };
    auto lpResponse = [&](int a, int b) {
        // Pressure makes sense only for a response slot that is not of type 5. The source and
        // subsystem bounds are tested before the flag, so the call for a missing second slot ends
        // without asking for it.
        if (!pE || a >= nSources || b >= n || GetSubsystemType(b) == 5 || !pE->GetCalcFlag(a, b)) return;
        const CString strName = a == b ? FormatText(kIdLPResponse, m_strSubsystemName[a])
                                       : FormatText(kIdLPPairResponse, m_strSubsystemName[a], m_strSubsystemName[b]);
        const int m = m_pSensorGroup[b]->GetMemberCount();
        CHSEAVectorFunction* p = directNamed(strName);
        if (!p) p = AddLPFunction(PointCount(*pE), strName, m, 64);
        TakeFrequencies(p, *pE);
        const int nColumns = static_cast<int>(p->GetSubsystemCount());
        for (int k = 0; k < Points(p, *pE); k++) {
            const int band = pE->GetFirstBand() + k;
            // With three sensor points, columns 0 to 2 take the points and column 3 the average,
            // as AddLPFunction lays them out. In a reused spectrum with fewer columns the surplus
            // points are dropped, and so is the average.
            for (int j = 0; j < m && j < nColumns; j++) *p->GetValuePtr(k, j) = pResults->GetLPEnergy(a, b, j, band);
            if (m < nColumns) *p->GetValuePtr(k, m) = pResults->GetLPEnergyAverage(a, b, band);
        }
    };
    // True for at most one source, trigger type 1 and a selected point. The test of pE comes first
    // because both steps that rely on this flag use pE without testing it again.
    const bool bSingleSourceSeries =
        pE && nSources <= 1 && GetTriggerType(0) == 1 && pResults->GetSelectedPoint() >= 0;
    auto secondLPResponse = [&]() {
        if (!bSingleSourceSeries) return;
        // The columns here are the excitations of source 0, not the sensor points of a slot,
        // although the titles come from the same LP# numbering.
        const int m = GetExcitationCount(0);
        CHSEAVectorFunction* p = directChild(98);
        if (!p) p = AddLPFunction(PointCount(*pE), LoadText(kIdSecondLPResponse), m, 98);
        TakeFrequencies(p, *pE);
        const int nColumns = static_cast<int>(p->GetSubsystemCount());
        for (int k = 0; k < Points(p, *pE); k++) {
            const int band = pE->GetFirstBand() + k;
            double dSum = 0.0;
            int nNonZero = 0;
            for (int j = 0; j < m && j < nColumns; j++) {
                const double v = pResults->GetSecondLPSeries(j, band);
                *p->GetValuePtr(k, j) = v;
                // A zero means that the excitation has no value, so it is left out of the average:
                // 4, 0 and 2 give 6 / 2 = 3, not 2. When all are zero the average column is not
                // touched.
                if (v != 0.0) {
                    dSum += v;
                    nNonZero++;
                }
            }
            if (nNonZero > 0 && m < nColumns) *p->GetValuePtr(k, m) = dSum / nNonZero;
        }
    };
    auto firstLPResponse = [&]() {
        if (!bSingleSourceSeries) return;
        const int m = GetExcitationCount(0);
        // The lookup also accepts the pair title and the titles with the opposite side suffix, so
        // a spectrum from an earlier run is filled again and not doubled.
        CHSEAVectorFunction* p = FindLPResponse();
        if (!p) p = AddLPFunction(PointCount(*pE), FormatText(kIdLPResponse, m_strSubsystemName[1]), m, 64);
        TakeFrequencies(p, *pE);
        const int nColumns = static_cast<int>(p->GetSubsystemCount());
        for (int k = 0; k < Points(p, *pE); k++) {
            const int band = pE->GetFirstBand() + k;
            for (int j = 0; j < m && j < nColumns; j++) *p->GetValuePtr(k, j) = pResults->GetFirstLPSeries(j, band);
            if (m < nColumns) *p->GetValuePtr(k, m) = pResults->GetLPEnergyAverage(0, 1, band);
        }
    };
    auto lpQuotient = [&]() {
        // Works on the children left by the two steps before it, so both have to run first. If
        // either spectrum is missing there is no quotient.
        CHSEAVectorFunction* p64 = directChild(64);
        CHSEAVectorFunction* p98 = directChild(98);
        if (!p64 || !p98) return;
        const int nPoints = static_cast<int>(p64->GetFrequencyCount());
        const int nColumns = static_cast<int>(p64->GetSubsystemCount());
        CHSEAVectorFunction* p = directChild(99);
        if (!p) p = AddLPFunction(nPoints, LoadText(kIdLPQuotient), nColumns, 99);
        // Three spectra of possibly different size are read and written together, so bands and
        // columns are limited to what all three have.
        const int nUsed = std::min({nPoints, static_cast<int>(p->GetFrequencyCount()), static_cast<int>(p98->GetFrequencyCount())});
        const int nCols = std::min({nColumns, static_cast<int>(p->GetSubsystemCount()), static_cast<int>(p98->GetSubsystemCount())});
        for (int k = 0; k < nUsed; k++) {
            *p->GetFrequencyPtr(static_cast<UINT>(k)) = *p64->GetFrequencyPtr(static_cast<UINT>(k));
            for (int c = 0; c < nCols; c++) {
                const double a = *p64->GetValuePtr(k, c), b = *p98->GetValuePtr(k, c);
                // A point with a zero on either side keeps what it held. With 6 in the first
                // spectrum and 2 in the second the quotient is 3.
                if (a != 0.0 && b != 0.0) *p->GetValuePtr(k, c) = a / b;
            }
        }
    };
    // The results' data check of slot s, copied into the experiment's check of the same name
    // (found anywhere below it, else added as a child of kind 101), so that it outlives the
    // measured project.
    auto dataCheck = [&](int s) {
        CExpPv2Check* pSource = pResults->FindPv2Check(s);
        if (!pSource) return;
        auto* p = dynamic_cast<CExpPv2Check*>(FindByName(pSource->GetName()));
        if (!p) {
            p = new CExpPv2Check(pSource->GetName(), 0, this, kKindExpDataCheck);
            AddChild(p);
        }
        // Runs for a found check as well as a new one, so applying the results again refreshes the
        // existing copy. A new check starts with 0 bands and takes its content from here.
        p->Copy(pSource);
    };

    // Type 0 fills the full set for two slots, type 1 the set for a single source, and type 2
    // energies, pair ratios and levels. Any other type changes no spectrum and still returns TRUE.
    switch (nType) {
        case 0:
            dlf(0);
            dlf(1);
            clf();
            energies();
            inputPowers();
            energyRatios();
            velocityRatioFromEnergies();
            velocityRatio();
            modalDensities();
            tensile();
            // Has to stay behind modalDensities, whose spectrum supplies the divisor; placed
            // before it, a first run would make no modal energies.
            modalEnergies();
            coherences();
            velocityMatrix();
            lpResponse(0, 0);
            lpResponse(0, 1);
            lpResponse(1, 0);
            lpResponse(1, 1);
            if (n == 2) {
                dataCheck(0);
                dataCheck(1);
            }
            break;
        case 1:
            energies();
            energyRatios();
            velocityRatioFromEnergies();
            velocityRatio();
            coherences();
            velocityMatrix();
            secondLPResponse();
            firstLPResponse();
            // Needs the two series above it. It also runs ahead of the lpResponse calls, which can
            // add further spectra of kind 64, the kind it looks up.
            lpQuotient();
            lpResponse(0, 0);
            lpResponse(0, 1);
            dataCheck(0);
            break;
        case 2:
            kind2Energies();
            kind2Ratios();
            levels();
            break;
        default:
            break;
    }
    return TRUE;
}

// ---- a new mass or volume ----------------------------------------------------------------------------

void CDAQExperiment::SetMassVolume(int s, double v, BOOL bScaleModalDensity) {
    using DAQExperimentResults_cpp::Quotient;
    if (!ValidSlot(s)) return;
    const int n = GetSubsystemCount();
    const double dOld = m_dMassVolume[s];
    const int nType = GetExpType();
    // Scaling needs a positive old value to form a factor, a real change, and type 0 or 1. In all
    // other cases a valid slot just takes the new value and the spectra stay as they are.
    if (s < n && dOld > 0.0 && v != dOld && (nType == 0 || nType == 1)) {
        // A change from 2 to 3 gives the factor 1.5. The old value was read beforehand, since the
        // member is overwritten at the end.
        const double x = v / dOld;
        const int nSources = GetSourceCount();
        CHSEAVectorFunction* pE = GetEnergy();
        const int nECols = pE ? static_cast<int>(pE->GetSubsystemCount()) : 0;
        const int nEPoints = pE ? static_cast<int>(pE->GetFrequencyCount()) : 0;
        // Multiplies one column in place and ignores a missing spectrum or column. The caller has
        // to pass a point count that the spectrum really has.
        auto scale = [&](CHSEAVectorFunction* p, int c, int nPoints, double f) {
            if (!p || c >= static_cast<int>(p->GetSubsystemCount())) return;
            for (int k = 0; k < nPoints; k++) *p->GetValuePtr(k, c) *= f;
        };
        // The energies of slot s.
        if (s <= 1) {
            // The columns in which slot s responds: for slot 0 these are 0 and 3, for slot 1 they
            // are 1 and 2. A slot's energy is proportional to its own mass or volume whichever
            // slot is excited, while the other slot's columns do not change.
            scale(pE, s == 0 ? 0 : 1, nEPoints, x);
            if (nSources == 2) scale(pE, s == 0 ? 3 : 2, nEPoints, x);
        }
        // The energy ratios: column c = E(2c + 1) / E(2c).
        CHSEAVectorFunction* pR = GetEnergyRatio();
        // Worked out anew from the scaled energies, so this has to follow them. With energies 4
        // and 2 the first ratio is 0.5; doubling the mass of slot 1 makes them 4 and 4 and the
        // ratio 1.
        if (pE && pR) {
            const int nPoints = std::min(nEPoints, static_cast<int>(pR->GetFrequencyCount()));
            for (int c = 0; c < static_cast<int>(pR->GetSubsystemCount()) && 2 * c + 1 < nECols; c++)
                for (int k = 0; k < nPoints; k++)
                    *pR->GetValuePtr(k, c) = Quotient(*pE->GetValuePtr(k, 2 * c + 1), *pE->GetValuePtr(k, 2 * c));
        }
        if (nType == 0) {
            // The CLF of direction d = DLF of the other slot x energy ratio d.
            CHSEAClfFunction* pClf = GetClf();
            for (int d = 0; d < 2 && pClf && pR; d++) {
                // Uses the ratios just renewed, so the order matters here too. Direction 0 takes
                // the DLF of slot 1: 0.01 times a ratio of 0.5 gives 0.005. A missing DLF leaves
                // that direction as it was.
                CHSEADlfFunction* pDlf = GetDlf(1 - d);
                if (!pDlf || d >= static_cast<int>(pR->GetSubsystemCount())) continue;
                const int nPoints = std::min({static_cast<int>(pClf->GetFrequencyCount()),
                                              static_cast<int>(pDlf->GetFrequencyCount()),
                                              static_cast<int>(pR->GetFrequencyCount())});
                for (int k = 0; k < nPoints; k++) *pClf->GetClfValuePtr(k, d) = *pDlf->GetValuePtr(k) * *pR->GetValuePtr(k, d);
            }
            CHSEAVectorFunction* pMD = GetModalDensity();
            // The caller decides whether the density follows the mass. It has to happen before the
            // modal energies are formed, as they divide by it.
            if (bScaleModalDensity && pMD) scale(pMD, s, static_cast<int>(pMD->GetFrequencyCount()), x);
            // The modal energies of slot s, where the modal density is positive (else 0).
            CHSEAVectorFunction* pME = GetModalEnergy();
            if (pME && pE && pMD && s <= 1) {
                const int nPoints = std::min({nEPoints, static_cast<int>(pME->GetFrequencyCount()),
                                              static_cast<int>(pMD->GetFrequencyCount())});
                const int nMEC = static_cast<int>(pME->GetSubsystemCount());
                const int nMDC = static_cast<int>(pMD->GetSubsystemCount());
                // Renews column c of the modal energies from energy column c and density column m.
                // When energy and density were both scaled by the same factor the quotient comes
                // out unchanged; without density scaling it moves with the energy.
                auto modal = [&](int c, int m) {
                    if (c >= nMEC || c >= nECols || m >= nMDC) return;
                    for (int k = 0; k < nPoints; k++)
                        *pME->GetValuePtr(k, c) = Quotient(*pE->GetValuePtr(k, c), *pMD->GetValuePtr(k, m));
                };
                modal(s == 0 ? 0 : 1, s);
                if (nSources == 2) modal(s == 0 ? 3 : 2, s);
            }
        }
    }
    // Stored last and for every valid slot, also when nothing was rescaled.
    m_dMassVolume[s] = v;
}

// ---- older result children ----------------------------------------------------------------------------

void CDAQExperiment::BuildResultTablesForConversion() {
    // Table 2, which serves the velocity ratio of kind 88, is not rebuilt here, as the conversion
    // makes no spectrum of that kind from it. Tables that exist are emptied, so the names below do
    // not pile up on older ones.
    for (int t : {0, 1, 3, 4}) {
        if (!m_pResultTables[t]) m_pResultTables[t] = new CHSEASubsystemTable;
        m_pResultTables[t]->RemoveAll();
    }
    CHSEASubsystemTable& t0 = *m_pResultTables[0];
    CHSEASubsystemTable& t1 = *m_pResultTables[1];
    CHSEASubsystemTable& t3 = *m_pResultTables[3];
    CHSEASubsystemTable& t4 = *m_pResultTables[4];
    const CString s1 = m_strSubsystemName[0], s2 = m_strSubsystemName[1];
    const CString a = "[" + s1 + "]", b = "[" + s2 + "]";
    // For slots A and B these are [A]->[B] and [B]->[A] for the paths, and below them [B]/[A] and
    // [A]/[B] for the ratios. In rba slot 0 is the source, so the responding slot stands above the
    // line.
    const CString ab = a + "->" + b, ba = b + "->" + a;
    const CString rba = b + "/" + a, rab = a + "/" + b;
    auto fill = [](CHSEASubsystemTable& t, std::initializer_list<CString> names) {
        for (const CString& s : names) t.Add(s);
    };
    const bool bTwo = GetSubsystemCount() == 2;
    switch (GetExpType()) {
        case 0:
            fill(t0, {a, ab, b, ba});
            fill(t1, {rba, rab});
            fill(t3, {a, b});
            fill(t4, {a, ab, b, ba});
            break;
        case 1:
            fill(t0, {a, ab});
            fill(t1, {rba});
            fill(t3, {a});
            fill(t4, {a, ab});
            break;
        case 2:
            fill(t0, {a});
            fill(t4, {a});
            // Adds to what the lines above put in, so table 0 ends as [A], [B] and table 4 as [A],
            // [A]->[B], [B], [B]->[A]. With any other subsystem count the ratio table stays empty.
            if (bTwo) {
                fill(t0, {b});
                fill(t1, {rba + "(real input)", rba + "(single input)"});
                fill(t4, {ab, b, ba});
            }
            break;
        default:
            break;
    }
}

void CDAQExperiment::ConvertOldResultChildren(int nSchema) {
    if (nSchema >= 7)
        BuildResultTablesForConversion();
    else
        BuildResultTables();
    // The children to convert are gathered first, because the loop below adds and removes children
    // and would upset an index running over them. The class has to match exactly: a spectrum of a
    // derived class already has its proper form and is left alone.
    std::vector<CHSEAVectorFunction*> plain;
    for (int k = 0; k < GetChildCount(); k++)
        if (GetChild(k)->GetRuntimeClass() == RUNTIME_CLASS(CHSEAVectorFunction))
            plain.push_back(static_cast<CHSEAVectorFunction*>(GetChild(k)));
    for (CHSEAVectorFunction* pOld : plain) {
        const int nBands = static_cast<int>(pOld->GetFrequencyCount());
        const int nKind = pOld->GetID();
        const CString strName = pOld->GetName();
        CMultiVectorFunction* pNew = nullptr;
        // The kind selects the column table. Kinds 57 and 85 go through functions that set their
        // own title, while the others keep the old name. A kind not listed falls back to the plain
        // subsystem columns.
        if (nKind == 5 || nKind == 52)
            pNew = AddEnergyFunction(nBands, strName, nKind);
        else if (nKind == 57)
            pNew = AddEnergyRatio(nBands);
        else if (nKind == 85)
            pNew = AddCoherence(nBands);
        else
            pNew = AddSubsystemFunction(nBands, strName, nKind);
        for (int k = 0; k < nBands; k++) *pNew->GetFrequencyPtr(static_cast<UINT>(k)) = *pOld->GetFrequencyPtr(static_cast<UINT>(k));
        // Old and new column counts may differ, so only the columns both have are copied, by
        // position.
        const int nColumns = static_cast<int>(std::min(pOld->GetSubsystemCount(), pNew->GetSubsystemCount()));
        for (int k = 0; k < nBands; k++)
            for (int c = 0; c < nColumns; c++) *pNew->GetValuePtr(k, c) = *pOld->GetValuePtr(k, c);
        // The index is looked up again by pointer, as earlier rounds have moved the children. All
        // values were copied before this, and pOld must not be used after the removal.
        for (int k = 0; k < GetChildCount(); k++)
            if (GetChild(k) == pOld) {
                RemoveChildAt(k, TRUE);
                break;
            }
    }
}

// ---- relabelling ----------------------------------------------------------------------------------------

namespace DAQExperimentResults_cpp {

// T's names overwrite the table's first names when T is shorter; otherwise the table becomes a
// copy of T.
void TakeColumnNames(CHSEAVectorFunction* pSpectrum, const CHSEASubsystemTable* pSource) {
    CHSEASubsystemTable* pTable = pSpectrum ? pSpectrum->GetSubsystemTable() : nullptr;
    if (!pTable || !pSource) return;
    // A table longer than the source keeps its size, because the number of names also bounds the
    // value columns: two names over a table of three change the first two and leave the third.
    // Nothing happens for a missing spectrum or table.
    if (pSource->GetCount() < pTable->GetCount())
        for (int k = 0; k < pSource->GetCount(); k++) pTable->GetAt(k) = pSource->GetAt(k);
    else
        pTable->Copy(*pSource);
}

// A name that begins with from1 has every from1 replaced by to1; otherwise one that begins with
// from2 has every from2 replaced by to2.
void ReplaceLeading(CHSEASubsystemTable* pTable, const CString& from1, const CString& to1, const CString& from2,
                    const CString& to2) {
    if (!pTable) return;
    for (int k = 0; k < pTable->GetCount(); k++) {
        CString& strName = pTable->GetAt(k);
        // The else matters when the two pairs are the reverse of each other, as with two slots
        // that are opposite sides of one subsystem. A name changed by the first pair would then be
        // changed straight back by the second. The tests for empty text are needed because an
        // empty prefix would be found at position 0 in any name.
        if (!from1.IsEmpty() && strName.Find(from1) == 0)
            strName.Replace(from1, to1);
        else if (!from2.IsEmpty() && strName.Find(from2) == 0)
            strName.Replace(from2, to2);
    }
}

}  // namespace DAQExperimentResults_cpp

void CDAQExperiment::ApplySubsystemNamesToResults() {
    using namespace DAQExperimentResults_cpp;
    // Rebuilt first, since the new column names are copied from these tables.
    BuildResultTables();
    const CString s1 = m_strSubsystemName[0], s2 = m_strSubsystemName[1];
    for (int k = 0; k < GetChildCount(); k++) {
        CMElement* pChild = GetChild(k);
        // May be null for a child of another class; TakeColumnNames accepts that, and the case for
        // kind 88 tests it itself.
        auto* pVector = dynamic_cast<CHSEAVectorFunction*>(pChild);
        switch (pChild->GetID()) {
            // The groups follow the tables the spectra were created with: 3 for plain subsystems,
            // 0 for energy paths, 1 for ratios and 4 for coherences. A new kind needs its entry
            // here, or its columns keep the old names.
            case 4: case 63: case 71: TakeColumnNames(pVector, m_pResultTables[3]); break;
            case 5: case 52: TakeColumnNames(pVector, m_pResultTables[0]); break;
            case 57: TakeColumnNames(pVector, m_pResultTables[1]); break;
            case 85: TakeColumnNames(pVector, m_pResultTables[4]); break;
            case 88:
                if (pVector && pVector->GetSubsystemTable() && m_pResultTables[2])
                    pVector->GetSubsystemTable()->Copy(*m_pResultTables[2]);
                break;
            case 36: case 37:
                if (auto* pClf = dynamic_cast<CHSEAClfFunction*>(pChild)) {
                    // Title and pair names change together. GetClf and GetClfRatio search for the
                    // title made from the current names, so a stale one would hide the spectrum
                    // and the next run would add another.
                    pClf->SetName(FormatText(pChild->GetID() == 36 ? kIdClf : kIdClfRatio, s1, s2));
                    pClf->GetPairSubsystemName(0) = s1;
                    pClf->GetPairSubsystemName(1) = s2;
                }
                break;
            case 42: case 44:
                if (auto* pDlf = dynamic_cast<CHSEADlfFunction*>(pChild)) {
                    CString v = pDlf->GetSubsystemName();
                    CGfxUtil::SwapSideSuffix(v);
                    // The stored name is switched to the opposite side and used only if that gives
                    // a current subsystem name. This tells which slot the DLF belongs to; a DLF
                    // that already has the right name, or an unrelated one, normally fails the
                    // test and is left alone.
                    if (v == s1 || v == s2) {
                        pDlf->SetName(FormatText(pChild->GetID() == 42 ? kIdDlf : kIdDlfAlpha, v));
                        pDlf->SetSubsystemName(v);
                    }
                }
                break;
            case 89:
                if (auto* pMatrix = dynamic_cast<CMultiMatrixFunction*>(pChild)) {
                    // The earlier names are not kept anywhere here, so they are derived from the
                    // current ones by exchanging the side suffix. They serve as the prefixes to
                    // look for in the point names.
                    CString v = s1, w = s2;
                    CGfxUtil::SwapSideSuffix(v);
                    CGfxUtil::SwapSideSuffix(w);
                    ReplaceLeading(pMatrix->GetRowTable(), v, s1, w, s2);
                    // When rows and columns share one table it must be treated once: a second pass
                    // could turn the names back where the two slots are opposite sides of each
                    // other.
                    if (pMatrix->GetColTable() != pMatrix->GetRowTable()) ReplaceLeading(pMatrix->GetColTable(), v, s1, w, s2);
                }
                break;
            default:
                break;
        }
    }
}
