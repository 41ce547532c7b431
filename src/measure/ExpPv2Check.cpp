/*
 * Sets a measured squared-response ratio beside a database range, one row per frequency band.
 * Build drives the work: it stores the two slot names, sizes the rows from the energy element's
 * bands, fills the first column from the energies, then asks an installed hook for the other two.
 * The order matters, because the later steps loop over the band count left by InitBands and the
 * hook is given the names stored by Build. A failing step returns 0 and Build stops there, keeping
 * what was already filled in.
 */
#include "measure/ExpPv2Check.h"

#include "core/SubsystemTable.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/StringTable.h"

IMPLEMENT_SERIAL(CExpPv2Check, CMultiVectorFunction, VERSIONABLE_SCHEMA | CExpPv2Check::kSchema)

namespace ExpPv2Check_cpp {

constexpr UINT kIdsCheckName = 8012;
constexpr int kStructural = 5;

// The order of the Add calls fixes the column indices and must match the Column enum: "Current" is
// 0, the database minimum 1, the maximum 2.
CHSEASubsystemTable* MakeColumns() {
    auto* pTable = new CHSEASubsystemTable;
    pTable->Add("Current");
    pTable->Add("Min(Database)");
    pTable->Add("Max(Database)");
    return pTable;
}

CExpProject* ProjectOf(CSEAProject* pResults) {
    return pResults ? dynamic_cast<CExpProject*>(pResults->GetParent()) : nullptr;
}

}  // namespace ExpPv2Check_cpp

CExpPv2Check::CHooks& CExpPv2Check::Hooks() {
    static CHooks hooks;
    return hooks;
}

CExpPv2Check::CExpPv2Check() = default;

// A negative band count becomes 0 before the cast, since -1 as a UINT would ask for over four
// billion bands.
CExpPv2Check::CExpPv2Check(LPCTSTR lpszName, int nBands, CMElement* pParent, int nKind)
    : CMultiVectorFunction(lpszName, ExpPv2Check_cpp::MakeColumns(), nBands > 0 ? static_cast<UINT>(nBands) : 0U,
                           pParent, nKind) {}

double CExpPv2Check::CurrentFactor(double f, int nSourceType, double e, int nResponseType) {
    using ExpPv2Check_cpp::kStructural;
    if (e == 0.0) return 0.0;
    const bool bSourceStructural = nSourceType == kStructural;
    const bool bResponseStructural = nResponseType == kStructural;
    // With f = 6 and e = 3, a structural source over another type yields 2 x kRhoC2, the reverse 2
    // / kRhoC2, and two slots of equal kind plain 2.
    if (bSourceStructural && !bResponseStructural) return f * CSEAEnergy::kRhoC2 / e;
    if (bResponseStructural && !bSourceStructural) return (f / CSEAEnergy::kRhoC2) / e;
    return f / e;
}

double CExpPv2Check::GetColumnValue(int p, int c) {
    // The column is tested against the table as well as kColumns, so an element with fewer columns
    // reads as 0 instead of giving GetValuePtr an index it lacks.
    if (p < 0 || p >= GetBandCount() || c < 0 || c >= kColumns || static_cast<int>(GetSubsystemCount()) <= c)
        return 0.0;
    return *GetValuePtr(p, c);
}

void CExpPv2Check::SetColumnValue(int p, int c, double d) {
    if (p < 0 || p >= GetBandCount() || c < 0 || c >= kColumns || static_cast<int>(GetSubsystemCount()) <= c) return;
    *GetValuePtr(p, c) = d;
}

int CExpPv2Check::Build(CSEAProject* pResults, int a, int b) {
    CExpProject* pProject = ExpPv2Check_cpp::ProjectOf(pResults);
    if (!pProject) return 0;
    m_strSource = pProject->GetSubsystemName(a);
    m_strResponse = pProject->GetSubsystemName(b);
    CString strName;
    // A translated text must keep two %s, response first: source "A" and response "B" give "Pv2
    // Check B/A".
    strName.Format(LoadText(ExpPv2Check_cpp::kIdsCheckName, "Pv2 Check %s/%s"), static_cast<LPCTSTR>(m_strResponse),
                   static_cast<LPCTSTR>(m_strSource));
    SetName(strName);
    if (!InitBands(pResults)) return 0;
    if (!CalcCurrent(pResults, a, b)) return 0;
    return ReadDatabase();
}

void CExpPv2Check::Copy(CExpPv2Check* pOther) {
    if (!pOther || pOther == this) return;
    m_strSource = pOther->m_strSource;
    m_strResponse = pOther->m_strResponse;
    // The copy stays where it is, with its own kind: the results' check (kind 24) is copied into
    // the experiment's (kind 101).
    const int nKind = GetID();
    CMElement* pParent = GetParent();
    CopyFrom(pOther);
    SetID(nKind);
    SetParent(pParent);
}

int CExpPv2Check::InitBands(CSEAProject* pResults) {
    CSEAEnergy* pEnergy = pResults ? pResults->GetEnergy() : nullptr;
    if (!pEnergy) return 0;
    const int nFirst = pEnergy->GetFirstBand();
    // Both ends count: bands 3 to 7 give 5 points, and point 0 stands for band 3.
    const int nCount = pEnergy->GetLastBand() - nFirst + 1;
    m_Frequencies.clear();
    for (int p = 0; p < nCount; ++p) m_Frequencies.push_back(pEnergy->GetBandCentre(nFirst + p));
    m_bHasFrequencies = true;
    FreeValues();
    AllocateValues();
    return 1;
}

int CExpPv2Check::CalcCurrent(CSEAProject* pResults, int a, int b) {
    CSEAEnergy* pEnergy = pResults ? pResults->GetEnergy() : nullptr;
    CExpProject* pProject = ExpPv2Check_cpp::ProjectOf(pResults);
    CDAQExperiment* pExperiment = pProject ? pProject->GetExperiment() : nullptr;
    if (!pEnergy || !pExperiment) return 0;
    const double dFactor = CurrentFactor(pExperiment->GetMassVolume(a), pExperiment->GetSubsystemType(a),
                                         pExperiment->GetMassVolume(b), pExperiment->GetSubsystemType(b));
    const int nFirst = pEnergy->GetFirstBand();
    for (int p = 0; p < GetBandCount(); ++p) {
        // Rows start at 0 but energies are asked for by absolute band number, so InitBands must
        // have run on the same results for the two to line up.
        const double v = pEnergy->GetValue(a, b, nFirst + p);
        // The test also turns a NaN into 0. With factor 0.5, an energy value of 4 is stored as 2
        // and one of -1 as 0.
        SetColumnValue(p, kCurrent, v > 0.0 ? dFactor * v : 0.0);
    }
    return 1;
}

int CExpPv2Check::ReadDatabase() {
    if (!Hooks().pReadDatabase) return 0;
    std::vector<double> frequencies(m_Frequencies.begin(), m_Frequencies.end());
    std::vector<double> minimums, maximums;
    try {
        // The hook fills local vectors, so a refusal or an exception of any type leaves both
        // database columns as they were.
        if (!Hooks().pReadDatabase(m_strSource, m_strResponse, frequencies, minimums, maximums)) return 0;
    } catch (...) {
        return 0;
    }
    for (int p = 0; p < GetBandCount(); ++p) {
        const auto i = static_cast<std::size_t>(p);
        // Short answers are padded: 3 minimums for 5 bands leave points 3 and 4 at 0.
        SetColumnValue(p, kMinDatabase, i < minimums.size() ? minimums[i] : 0.0);
        SetColumnValue(p, kMaxDatabase, i < maximums.size() ? maximums[i] : 0.0);
    }
    return 1;
}

void CExpPv2Check::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strSource << m_strResponse;
    } else {
        ar >> m_strSource >> m_strResponse;
    }
    CMultiVectorFunction::Serialize(ar);
}
