/*
 * Holds energies, rates and a ranking in three row-major arrays that share one layout: a row per
 * band, a column per source and a last column for the overall value. Energies are the input,
 * written through GetValuePtr or automation; CalculateContributionRate then derives the overall
 * column, the rates and the ranking. The table methods reach sources through the ranking, while
 * text export and automation use plain source order. Changing an energy leaves the derived values
 * as they were until the calculation runs again. Changing the source table changes the row width,
 * so the arrays must be sized again after it.
 */
#include "solver/InputContribution.h"

#include <algorithm>
#include <cmath>

#include "core/AutomationArgs.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "import/ModelElement.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/SafeArray.h"
#include "solver/HSEAPowerContribution.h"

IMPLEMENT_SERIAL(CInputContribution, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

namespace {
// 1 for sources of flexural or acoustic waves, 0 for the others.
int WaveClass(const CString& strName) { return CGfxUtil::GetWaveType(strName, TRUE) == 2 ? 1 : 0; }
}  // namespace

CInputContribution::CInputContribution() { SetTableDataType(typePaged); }

CInputContribution::CInputContribution(const CString& strName, CHSEASubsystemTable* pSources, int nBands,
                                       CMElement* pParent)
    : CHSEAFunctionElement(strName, static_cast<UINT>(std::max(nBands, 0)), pParent, nKind) {
    SetTableDataType(typePaged);
    auto* pTable = new CHSEASubsystemTable;
    if (pSources)
        pTable->Copy(*pSources);
    // Must come before AllocateTables, which takes the row width from the source count set here.
    SetSourceTable(pTable);
    AllocateTables(std::max(nBands, 0));
}

CInputContribution::~CInputContribution() { SetSourceTable(nullptr); }

// Takes over the caller's reference without adding one, and gives up the reference held before;
// nullptr just releases. The cached count changes the row width at once, while the arrays keep
// their old size.
void CInputContribution::SetSourceTable(CHSEASubsystemTable* pTable) {
    if (m_pSources)
        m_pSources->ExternalRelease();
    m_pSources = pTable;
    m_m = pTable ? pTable->GetCount() : 0;
}

// Sets all cells to zero, dropping earlier energies. SortSources walks GetBandCount() rows, so
// nBands must not be smaller than that count. With equal energies the ranking comes out as plain
// source order.
void CInputContribution::AllocateTables(int nBands) {
    const std::size_t nCells = static_cast<std::size_t>(nBands) * Width();
    m_Energy.assign(nCells, 0.0);
    m_Rate.assign(nCells, 0.0);
    m_Order.assign(nCells, 0);
    SortSources();
}

CString CInputContribution::GetSourceName(int i) const {
    if (i >= 0 && i < m_m)
        return m_pSources->GetName(i);
    if (i == m_m)
        return "O.A.";
    return CString();
}

// With 3 sources a row has 4 cells, so band 2, source 1 is cell 2 * 4 + 1 = 9. Any kind other than
// kindRate selects the energies. The pointer goes stale once the arrays are resized.
double* CInputContribution::GetValuePtr(int nBand, int nSource, int nKind) {
    const std::size_t i = static_cast<std::size_t>(nBand) * Width() + static_cast<std::size_t>(nSource);
    return nKind == kindRate ? &m_Rate[i] : &m_Energy[i];
}

int CInputContribution::GetOrder(int nBand, int nPlace) const {
    if (nBand < 0 || nBand >= GetBandCount() || nPlace < 0 || nPlace > m_m)
        return -1;
    return m_Order[static_cast<std::size_t>(nBand) * Width() + static_cast<std::size_t>(nPlace)];
}

void CInputContribution::CalculateContributionRate() {
    const std::size_t w = Width();
    // The wave class depends only on the source name, so it is looked up once and reused for all
    // bands.
    std::vector<int> classes(static_cast<std::size_t>(m_m));
    for (int i = 0; i < m_m; ++i)
        classes[static_cast<std::size_t>(i)] = WaveClass(m_pSources->GetName(i));
    for (int b = 0; b < GetBandCount(); ++b) {
        double* e = &m_Energy[static_cast<std::size_t>(b) * w];
        double* r = &m_Rate[static_cast<std::size_t>(b) * w];
        double dOverall = 0.0;
        double positive[2] = {0.0, 0.0}, negative[2] = {0.0, 0.0};
        for (int i = 0; i < m_m; ++i) {
            dOverall += e[i];
            const int c = classes[static_cast<std::size_t>(i)];
            if (e[i] >= 0.0)
                positive[c] += e[i];
            else
                negative[c] += -e[i];
        }
        // Summing only the first m_m cells and then overwriting this one lets the calculation be
        // repeated without counting the overall energy twice.
        e[m_m] = dOverall;
        r[m_m] = 1.0;
        double factor[2];
        // Spreads the negative energies of a wave class over its positive ones. Energies 6, 3 and
        // -1 in one class give an overall of 8 and a factor of 1 - 1/9 = 8/9, so the rates are
        // 66.7, 33.3 and 0, which still add up to 100. A class without positive energy gets 0,
        // avoiding the division.
        for (int c = 0; c < 2; ++c)
            factor[c] = positive[c] > 0.0 ? 1.0 - negative[c] / positive[c] : 0.0;
        for (int i = 0; i < m_m; ++i) {
            // Sources whose energies cancel to an overall energy of 0 have no share.
            const double rate = e[i] * factor[classes[static_cast<std::size_t>(i)]] * 100.0 / dOverall;
            // The comparison rejects negative shares and the NaN of 0/0; an infinite share would
            // pass it, hence the isfinite test.
            r[i] = (rate > 0.0 && std::isfinite(rate)) ? rate : 0.0;
        }
    }
    SortSources();
}

// Ranks by descending energy by swapping indices, so the energies stay in source order. Energies
// 2, 5, 3 give the order 1, 2, 0. Ties need not keep source order: 1, 1, 2 gives 2, 1, 0.
void CInputContribution::SortSources() {
    const std::size_t w = Width();
    for (int b = 0; b < GetBandCount(); ++b) {
        int* o = &m_Order[static_cast<std::size_t>(b) * w];
        const double* e = &m_Energy[static_cast<std::size_t>(b) * w];
        // Includes index m_m, which the loops below never move, so the overall column stays in
        // last place.
        for (int p = 0; p <= m_m; ++p)
            o[p] = p;
        for (int p = 0; p + 1 < m_m; ++p)
            for (int q = p + 1; q < m_m; ++q)
                if (e[o[q]] > e[o[p]])
                    std::swap(o[p], o[q]);
    }
}

// ---------------------------------------------------------------------------------------------
// Table

int CInputContribution::GetPageCount() { return GetBandCount(); }

CString CInputContribution::GetPageText(int nPage) {
    if (nPage < 0 || nPage >= GetBandCount())
        return CString();
    return CGfxUtil::FormatFrequency(m_Frequencies[static_cast<std::size_t>(nPage)]);
}

int CInputContribution::GetTableColCount(int) { return 4; }

int CInputContribution::GetTableRowCount(int nPage) {
    // One heading row, m_m sources and one overall row.
    return nPage >= 0 && nPage < GetBandCount() ? m_m + 2 : 0;
}

CString CInputContribution::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    static const char* const headings[] = {"", "Source", "Energy (J)", "Rate (%)"};
    CString strText;
    if (nPage < 0 || nPage >= GetBandCount() || nRow < 0 || nRow > m_m + 1 || nColumn < 0 || nColumn > 3)
        return strText;
    if (nRow == 0)
        return nColumn == 0 ? GetPageText(nPage) : CString(headings[nColumn]);
    const bool bLast = nRow == m_m + 1;
    // Row 1 is the strongest source. The last row asks for place m_m, which yields the overall
    // column. The range test above guarantees that the result is not -1.
    const int k = GetOrder(nPage, nRow - 1);
    switch (nColumn) {
        case 0:
            if (!bLast)
                strText.Format("%d", nRow);
            break;
        case 1: strText = bLast ? CString("<<O.A.>>") : GetSourceName(k); break;
        case 2: CGfxUtil::FormatExponent(strText, *GetValuePtr(nPage, k, kindEnergy), nPrecision); break;
        default:
            // The overall row leaves its rate cell blank, as it does its number.
            if (!bLast)
                CGfxUtil::FormatNumber(strText, *GetValuePtr(nPage, k, kindRate), nPrecision);
            break;
    }
    return strText;
}

// Colours only the rate cells of source rows, scaled against the rate of the band's top-ranked
// source. Other cells, and a negative step, give 0.
int CInputContribution::GetCellColor(int nRow, int nColumn, int nPage) {
    if (nColumn != 3 || nRow < 1 || nRow > m_m || nPage < 0 || nPage >= GetBandCount())
        return 0;
    const int k = GetOrder(nPage, nRow - 1);
    const int top = GetOrder(nPage, 0);
    const int nStep = GetRateScaleStep(*GetValuePtr(nPage, k, kindRate), *GetValuePtr(nPage, top, kindRate));
    return nStep < 0 ? 0 : static_cast<int>(GetRateScaleColor(nStep));
}

void CInputContribution::GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) {
    if (pTable)
        pTable->Add(GetCellText(nRow, nColumn, nPage, 0));
}

// Writes all bands whatever page, range or heading flag is passed. Sources appear in source order,
// those with zero energy are left out, and the overall energy is not written.
void CInputContribution::WriteTableText(CArchive& ar, BOOL, int, const RECT*) {
    for (int b = 0; b < GetBandCount(); ++b) {
        if (b > 0)
            ar.WriteString("\r\n\r\n");
        ar.WriteString(CString(CrtFormat("%s\tEnergy(J)\tRate(%%)", GetPageText(b).GetString())));
        for (int i = 0; i < m_m; ++i) {
            const double e = *GetValuePtr(b, i, kindEnergy);
            if (e == 0.0)
                continue;
            ar.WriteString(CString(CrtFormat("\r\n%s\t%e\t\t%e", GetSourceName(i).GetString(), e,
                                             *GetValuePtr(b, i, kindRate))));
        }
    }
    ar.WriteString("\r\n");
}

void CInputContribution::SyncFrequencies(COctaveManager* pBands) {
    SyncBandBlocks(pBands, m_Energy, Width());
    // Rates and ranking must match the new energy size before the calculation indexes them.
    m_Rate.assign(m_Energy.size(), 0.0);
    m_Order.assign(m_Energy.size(), 0);
    CalculateContributionRate();
}

void CInputContribution::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAFunctionElement::Serialize(ar);
        ar.WriteObject(m_pSources);
        // The raw doubles carry no count of their own. Loading derives it from the frequencies and
        // the source table, so both have to precede them in the archive.
        if (!m_Energy.empty())
            ar.Write(m_Energy.data(), static_cast<UINT>(m_Energy.size() * sizeof(double)));
        return;
    }
    CHSEAFunctionElement::Serialize(ar);
    auto* pTable = static_cast<CHSEASubsystemTable*>(ReadOwnedObject(ar, RUNTIME_CLASS(CHSEASubsystemTable)));
    SetSourceTable(pTable);
    CheckStoredShape(m_Frequencies.size(), Width());
    const ULONGLONG nCells = static_cast<ULONGLONG>(m_Frequencies.size()) * Width();
    std::vector<double> energy;
    ReadDoubleArray(ar, energy, nCells);
    // Sizes the rates and ranking too, but zeroes the energies, so the loaded values are swapped
    // in only afterwards.
    AllocateTables(GetBandCount());
    m_Energy.swap(energy);
    CalculateContributionRate();
}

// ---------------------------------------------------------------------------------------------
// Automation

LONG CInputContribution::AutoGetSubsystemCount() { return m_m; }

CString CInputContribution::AutoGetSubsystem(LONG nIndex) {
    // Index m_m is accepted and returns the overall label.
    if (nIndex < 0 || nIndex > m_m)
        ThrowArgumentError(kDispErrRange, 1);
    return GetSourceName(nIndex);
}

LONG CInputContribution::AutoGetSubsystemIndex(LPCTSTR lpszName) { return m_pSources ? m_pSources->Index(lpszName, 0) : -1; }

void CInputContribution::AutoCalculateContributionRate() { CalculateContributionRate(); }

double CInputContribution::AutoGetValue(LONG nBand, LONG nIndex, short nKind) {
    if (nBand < 0 || nBand >= GetBandCount())
        ThrowArgumentError(kDispErrRange, 1);
    if (nIndex < 0 || nIndex > m_m)
        ThrowArgumentError(kDispErrRange, 2);
    if (nKind < 0 || nKind > 1)
        ThrowArgumentError(kDispErrRange, 3);
    return *GetValuePtr(nBand, nIndex, nKind);
}

// Writes one cell and recalculates nothing. A rate or overall energy set here lasts only until the
// next calculation.
void CInputContribution::AutoSetValue(LONG nBand, LONG nIndex, short nKind, double dValue) {
    // Called for its range checks alone, which throw before anything is written.
    AutoGetValue(nBand, nIndex, nKind);
    *GetValuePtr(nBand, nIndex, nKind) = dValue;
}

// Returns the m_m source values in source order, without the overall column.
VARIANT CInputContribution::AutoGetValuesArray(LONG nBand, short nKind) {
    if (nBand < 0 || nBand >= GetBandCount())
        ThrowArgumentError(kDispErrRange, 1);
    if (nKind < 0 || nKind > 1)
        ThrowArgumentError(kDispErrRange, 2);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(m_m));
    if (!psa)
        AfxThrowMemoryException();
    double* pData = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&pData));
    for (int i = 0; i < m_m; ++i)
        pData[i] = *GetValuePtr(nBand, i, nKind);
    // Ends the lock taken by SafeArrayAccessData; a locked array could not be destroyed by its
    // receiver.
    SafeArrayUnaccessData(psa);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_R8;
    // Ownership of the array passes to the caller with the VARIANT.
    v.parray = psa;
    return v;
}

// The VTS lists must agree with the C++ parameters in type and order; the setter of a
// parameterised property receives the new value last.
BEGIN_DISPATCH_MAP(CInputContribution, CHSEAFunctionElement)
    DISP_PROPERTY_EX(CInputContribution, "SubsystemCount", AutoGetSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CInputContribution, "Subsystem", AutoGetSubsystem, SetNotSupported, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CInputContribution, "GetSubsystemIndex", AutoGetSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CInputContribution, "CalculateContributionRate", AutoCalculateContributionRate, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_PARAM(CInputContribution, "Value", AutoGetValue, AutoSetValue, VT_R8, VTS_I4 VTS_I4 VTS_I2)
    DISP_FUNCTION(CInputContribution, "GetValuesArray", AutoGetValuesArray, VT_VARIANT, VTS_I4 VTS_I2)
END_DISPATCH_MAP()
