/*
 * Keeps the power that flows between one target and the subsystems of a table, band by band, and
 * presents it as a paged table, a text export, automation properties and colours in the model. The
 * sign carries the direction: positive power is inflow, negative is outflow. CalcTotalsAndRates
 * derives totals and rates from the power cells and then calls SortFlows, whose index lists drive
 * the table, the cell colours and the marking. A band's row has one column per subsystem and a
 * last one for the input, so m_n has to be set before AllocateTables sizes the arrays. Loading and
 * a change of bands refill the arrays and rebuild the lists.
 */
#include "solver/HSEAPowerContribution.h"

#include <algorithm>
#include <cmath>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/ui/UiTypes.h"
#include "solver/HSEADominantPathData.h"

// Schema 2 is what gets written. VERSIONABLE_SCHEMA lets older data through to Serialize, which
// reads schema 1 in a branch of its own; a change of the stored layout needs a new number and a
// new branch.
IMPLEMENT_SERIAL(CHSEAPowerContribution, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 2)

namespace {
constexpr UINT IDS_POWER_CONTRIBUTION_NAME = 8002;

// The 16 steps from blue over green to red, as bytes of the single-precision components.
constexpr BYTE g_scale[16][3] = {
    {0, 0, 255},   {0, 66, 255},  {0, 135, 255}, {0, 204, 255}, {0, 255, 239}, {0, 255, 173},
    {0, 255, 99},  {0, 255, 33},  {33, 255, 0},  {99, 255, 0},  {173, 255, 0}, {239, 255, 0},
    {255, 204, 0}, {255, 135, 0}, {255, 66, 0},  {255, 0, 0},
};

// "%3.3f" cut as the band labels are.
CString ExportFrequency(double f) { return CGfxUtil::FormatFrequency(f); }
}  // namespace

// Steps outside 0 to 15 are clamped to the ends. RGB puts red into the lowest byte, which
// MarkInModel relies on when it takes the colour apart. Each entry of the scale has a component of
// 255, so no step gives 0, the value GetCellColor uses for "no colour".
DWORD GetRateScaleColor(int nStep) {
    nStep = std::clamp(nStep, 0, 15);
    return RGB(g_scale[nStep][0], g_scale[nStep][1], g_scale[nStep][2]);
}

// Places a rate on the 16 steps relative to the top rate, signs ignored: 40 against a top of 80
// gives 7.5, cut to step 7. A top of zero or no number, or a quotient that is not finite, gives -1
// for "no step". A rate above the top stays at 15.
int GetRateScaleStep(double dRate, double dTop) {
    const double top = std::fabs(dTop);
    if (!(top > 0.0))
        return -1;
    const double s = std::fabs(dRate) * 15.0 / top;
    if (!std::isfinite(s))
        return -1;
    return std::clamp(static_cast<int>(std::trunc(std::min(s, 15.0))), 0, 15);
}

// ---------------------------------------------------------------------------------------------

CHSEAPowerContribution::CHSEAPowerContribution() { SetTableDataType(typePaged); }

// The target serves just to build the displayed name. A negative band count is taken as 0.
CHSEAPowerContribution::CHSEAPowerContribution(const CString& strTarget, CHSEASubsystemTable* pTable, int nBands,
                                               CMElement* pParent)
    : CHSEAFunctionElement("", static_cast<UINT>(std::max(nBands, 0)), pParent, nKind) {
    SetTableDataType(typePaged);
    CString strName;
    strName.Format(IDS_POWER_CONTRIBUTION_NAME, strTarget.GetString());
    SetName(strName);
    SetSubsystemTable(pTable);
    // The count is fixed here and the arrays are laid out by it, so later growth of the table does
    // not add columns.
    m_n = pTable ? pTable->GetCount() : 0;
    AllocateTables(std::max(nBands, 0));
}

// Gives back the reference taken on the table.
CHSEAPowerContribution::~CHSEAPowerContribution() { SetSubsystemTable(nullptr); }

void CHSEAPowerContribution::SetSubsystemTable(CHSEASubsystemTable* pTable) {
    if (pTable == m_pTable)
        return;
    // The new table is referenced before the old one is released, in case the old one held the
    // last reference to it. m_pTable owns one reference for as long as it is set.
    if (pTable)
        pTable->ExternalAddRef();
    if (m_pTable)
        m_pTable->ExternalRelease();
    m_pTable = pTable;
}

// Sets all cells to zero and all list places to -1, whatever was there before. Callers that want
// to keep data copy it out first or put it in afterwards.
void CHSEAPowerContribution::AllocateTables(int nBands) {
    const std::size_t nCells = static_cast<std::size_t>(nBands) * Width();
    m_Power.assign(nCells, 0.0);
    m_Leak.assign(nCells, 0.0);
    m_Rate.assign(nCells, 0.0);
    m_InflowList.assign(nCells, -1);
    m_OutflowList.assign(nCells, -1);
    m_InflowTotals.assign(static_cast<std::size_t>(nBands), 0.0);
    m_OutflowTotals.assign(static_cast<std::size_t>(nBands), 0.0);
    m_InflowCounts.assign(static_cast<std::size_t>(nBands), 0);
    m_OutflowCounts.assign(static_cast<std::size_t>(nBands), 0);
}

// Cells lie band after band: with 3 subsystems and the input a row is 4 wide, and band 2, column 1
// is cell 9. Nothing is checked here, so callers test band and column first. A kind other than
// leak or rate selects the power.
double* CHSEAPowerContribution::GetValuePtr(int nBand, int nColumn, int nKind) {
    const std::size_t i = static_cast<std::size_t>(nBand) * Width() + static_cast<std::size_t>(nColumn);
    switch (nKind) {
        case kindLeak: return &m_Leak[i];
        case kindRate: return &m_Rate[i];
        default: return &m_Power[i];
    }
}

// An unknown band counts as one without flows.
int CHSEAPowerContribution::GetInflowCount(int nBand) const {
    return nBand >= 0 && nBand < GetBandCount() ? m_InflowCounts[static_cast<std::size_t>(nBand)] : 0;
}

int CHSEAPowerContribution::GetOutflowCount(int nBand) const {
    return nBand >= 0 && nBand < GetBandCount() ? m_OutflowCounts[static_cast<std::size_t>(nBand)] : 0;
}

// Gives the column at place k of the sorted list, where place 0 is the largest inflow. Places past
// the band's count hold -1, the same answer as for a bad band or place.
int CHSEAPowerContribution::GetInflowIndex(int nBand, int k) const {
    if (nBand < 0 || nBand >= GetBandCount() || k < 0 || k >= m_n)
        return -1;
    return m_InflowList[static_cast<std::size_t>(nBand) * Width() + static_cast<std::size_t>(k)];
}

int CHSEAPowerContribution::GetOutflowIndex(int nBand, int k) const {
    if (nBand < 0 || nBand >= GetBandCount() || k < 0 || k >= m_n)
        return -1;
    return m_OutflowList[static_cast<std::size_t>(nBand) * Width() + static_cast<std::size_t>(k)];
}

// Columns below m_n are subsystems and column m_n is the input, shown by its marker text. Other
// values, the -1 of an unused list place among them, give an empty name, as does a subsystem when
// no table is attached.
CString CHSEAPowerContribution::GetColumnName(int j) {
    if (j >= 0 && j < m_n)
        return m_pTable ? m_pTable->GetName(j) : CString();
    if (j == m_n)
        return GetDominantPathMarkerText(DP_MARKER_INPUT);
    return CString();
}

// Splits each band by sign and relates the rates to the larger of the two sums, keeping their
// sign. Powers of 6, 2 and -4 give totals of 8 and 4 and rates of 75, 25 and -50.
void CHSEAPowerContribution::CalcTotalsAndRates() {
    const std::size_t w = Width();
    for (int b = 0; b < GetBandCount(); ++b) {
        const std::size_t row = static_cast<std::size_t>(b) * w;
        double dIn = 0.0, dOut = 0.0;
        for (std::size_t j = 0; j < w; ++j) {
            const double p = m_Power[row + j];
            if (p > 0.0)
                dIn += p;
            else if (p < 0.0)
                dOut -= p;
        }
        m_InflowTotals[static_cast<std::size_t>(b)] = dIn;
        m_OutflowTotals[static_cast<std::size_t>(b)] = dOut;
        // One base for both sides keeps inflow and outflow rates comparable. Where nothing flows
        // it is 0 and the rates are set to 0 rather than divided by it.
        const double m = dIn > dOut ? dIn : dOut;
        for (std::size_t j = 0; j < w; ++j)
            m_Rate[row + j] = m != 0.0 ? m_Power[row + j] * 100.0 / m : 0.0;
    }
    // The lists depend on the powers, so they are rebuilt along with the totals.
    SortFlows();
}

// Builds the two index lists of each band from the powers alone; the power cells stay in table
// order. Columns with zero power enter neither list.
void CHSEAPowerContribution::SortFlows() {
    const std::size_t w = Width();
    for (int b = 0; b < GetBandCount(); ++b) {
        const std::size_t row = static_cast<std::size_t>(b) * w;
        int* pIn = &m_InflowList[row];
        int* pOut = &m_OutflowList[row];
        // Both lists are emptied first, so that places beyond the new counts read as -1 and not as
        // entries of an earlier sort.
        std::fill(pIn, pIn + w, -1);
        std::fill(pOut, pOut + w, -1);
        int nIn = 0, nOut = 0;
        for (std::size_t j = 0; j < w; ++j) {
            const double p = m_Power[row + j];
            if (p > 0.0)
                pIn[nIn++] = static_cast<int>(j);
            else if (p < 0.0)
                pOut[nOut++] = static_cast<int>(j);
        }
        m_InflowCounts[static_cast<std::size_t>(b)] = nIn;
        m_OutflowCounts[static_cast<std::size_t>(b)] = nOut;
        // A selection sort over column indices. Inflows go from the largest down and outflows from
        // the most negative up, so both lists start with the strongest flow: powers of 2, -1, 6
        // and -4 give the lists 2, 0 and 3, 1.
        auto select = [&](int* pList, int nCount, bool bLargest) {
            for (int k = 0; k + 1 < nCount; ++k) {
                int best = k;
                for (int q = k + 1; q < nCount; ++q) {
                    const double pq = m_Power[row + static_cast<std::size_t>(pList[q])];
                    const double pb = m_Power[row + static_cast<std::size_t>(pList[best])];
                    if (bLargest ? pq > pb : pq < pb)
                        best = q;
                }
                std::swap(pList[k], pList[best]);
            }
        };
        select(pIn, nIn, true);
        select(pOut, nOut, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Table

int CHSEAPowerContribution::GetPageCount() { return GetBandCount(); }

CString CHSEAPowerContribution::GetPageText(int nPage) {
    if (nPage < 0 || nPage >= GetBandCount())
        return CString();
    return CGfxUtil::FormatFrequency(m_Frequencies[static_cast<std::size_t>(nPage)]);
}

// A column of row numbers, then name, power and rate for the inflow and the same three for the
// outflow.
int CHSEAPowerContribution::GetTableColCount(int) { return 7; }

// The longer list sets the height, plus a heading and a totals row. Three inflows and one outflow
// make 5 rows: heading 0, flows 1 to 3, totals 4.
int CHSEAPowerContribution::GetTableRowCount(int nPage) {
    if (nPage < 0 || nPage >= GetBandCount())
        return 0;
    return std::max(GetInflowCount(nPage), GetOutflowCount(nPage)) + 2;
}

// Row 0 is the heading, the last row the totals, and a row r between them shows place r - 1 of
// both lists. Cells outside the table, and those beside the shorter list, come back empty.
CString CHSEAPowerContribution::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    static const char* const headings[] = {"",         "Flow in from", "Inflow Power (W)", "Rate (%)",
                                           "Flow out to", "Outflow Power (W)", "Rate (%)"};
    CString strText;
    if (nPage < 0 || nPage >= GetBandCount() || nRow < 0 || nColumn < 0 || nColumn > 6)
        return strText;
    const int nRows = GetTableRowCount(nPage);
    if (nRow == 0)
        return nColumn == 0 ? GetPageText(nPage) : CString(headings[nColumn]);
    if (nRow == nRows - 1) {
        if (nColumn == 1)
            strText = "<<Inflow>>";
        else if (nColumn == 4)
            strText = "<<Outflow>>";
        else if (nColumn == 2)
            CGfxUtil::FormatExponent(strText, m_InflowTotals[static_cast<std::size_t>(nPage)], nPrecision);
        else if (nColumn == 5)
            CGfxUtil::FormatExponent(strText, m_OutflowTotals[static_cast<std::size_t>(nPage)], nPrecision);
        return strText;
    }
    if (nRow >= nRows)
        return strText;
    if (nColumn == 0) {
        strText.Format("%d", nRow);
        return strText;
    }
    const bool bIn = nColumn <= 3;
    const int c = bIn ? GetInflowIndex(nPage, nRow - 1) : GetOutflowIndex(nPage, nRow - 1);
    // Folds both halves onto the same three fields: 0 is the name, 1 the power, 2 the rate. Column
    // 5 is field 1 of the outflow.
    const int nField = bIn ? nColumn - 1 : nColumn - 4;
    if (nField == 0)
        return GetColumnName(c);
    // An unused place has no cell to read: an index of -1 must not reach GetValuePtr. The name
    // field was answered above because GetColumnName copes with it.
    if (c < 0)
        return strText;
    const double p = *GetValuePtr(nPage, c, kindPower);
    const double l = *GetValuePtr(nPage, c, kindLeak);
    const double r = *GetValuePtr(nPage, c, kindRate);
    // The power is shown without its leak, and the leak is added as a second term. An outflow of
    // -5 with a leak of -1 reads as 4 + 1, each in exponent form; without a leak the plain power
    // stands alone.
    if (nField == 1) {
        const double dPower = bIn ? p : std::fabs(p);
        const double dLeak = bIn ? l : std::fabs(l);
        CGfxUtil::FormatExponent(strText, dPower - dLeak, nPrecision);
        if (dLeak > 0.0) {
            CString strLeak;
            CGfxUtil::FormatExponent(strLeak, dLeak, nPrecision);
            strText += " + " + strLeak;
        }
    } else {
        CGfxUtil::FormatNumber(strText, bIn ? r : std::fabs(r), nPrecision);
    }
    return strText;
}

// Colours just the two rate columns, and there the flow rows. A bad page has 0 rows, so the row
// limit becomes -1 and the cell is turned away by the same test.
int CHSEAPowerContribution::GetCellColor(int nRow, int nColumn, int nPage) {
    if ((nColumn != 3 && nColumn != 6) || nRow < 1 || nRow >= GetTableRowCount(nPage) - 1)
        return 0;
    const bool bIn = nColumn == 3;
    const int c = bIn ? GetInflowIndex(nPage, nRow - 1) : GetOutflowIndex(nPage, nRow - 1);
    // The top is the first place of the cell's own side, so a side with small rates still uses the
    // whole scale.
    const int top = bIn ? GetInflowIndex(nPage, 0) : GetOutflowIndex(nPage, 0);
    if (c < 0 || top < 0)
        return 0;
    const int nStep = GetRateScaleStep(*GetValuePtr(nPage, c, kindRate), *GetValuePtr(nPage, top, kindRate));
    return nStep < 0 ? 0 : static_cast<int>(GetRateScaleColor(nStep));
}

void CHSEAPowerContribution::GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) {
    if (pTable)
        pTable->Add(GetCellText(nRow, nColumn, nPage, 0));
}

// The selection arguments are ignored: every band is written. Lines follow the table order and not
// the sorted lists, signs are kept, and the loop stops before m_n, which leaves the input out.
void CHSEAPowerContribution::WriteTableText(CArchive& ar, BOOL, int, const RECT*) {
    for (int b = 0; b < GetBandCount(); ++b) {
        if (b > 0)
            ar.WriteString("\r\n\r\n");
        ar.WriteString(CString(CrtFormat("%s\tPower(W)\tLeak(W)\tRate(%%)",
                                         ExportFrequency(m_Frequencies[static_cast<std::size_t>(b)]).GetString())));
        for (int j = 0; j < m_n; ++j) {
            const double p = *GetValuePtr(b, j, kindPower);
            const double l = *GetValuePtr(b, j, kindLeak);
            const double r = *GetValuePtr(b, j, kindRate);
            const double net = p - l;
            // Skips a subsystem whose power without leak is zero; written this way round, the test
            // also skips one that is no number.
            if (!(std::fabs(net) > 0.0))
                continue;
            CString strLine = "\r\n" + GetColumnName(j);
            // Without a leak the field stays empty but keeps its tab, so the rate remains in the
            // fourth column.
            if (l != 0.0)
                strLine += CString(CrtFormat("\t%e\t%e\t%e", net, l, r));
            else
                strLine += CString(CrtFormat("\t%e\t\t%e", net, r));
            ar.WriteString(strLine);
        }
    }
    ar.WriteString("\r\n");
}

// Carries the results over to another set of bands. The data is packed into one block per band,
// SyncBandBlocks reworks the blocks, and the arrays are then rebuilt from them.
void CHSEAPowerContribution::SyncFrequencies(COctaveManager* pBands) {
    if (!pBands)
        return;
    // One block per band: power, leak and rate rows, then the two totals.
    const std::size_t w = Width();
    // With w = 4 a block has 14 values: power at 0 to 3, leak at 4 to 7, rate at 8 to 11, the
    // inflow total at 12 and the outflow total at 13. Packing and unpacking must agree on this
    // order.
    const std::size_t nBlock = 3 * w + 2;
    const int nBands = GetBandCount();
    std::vector<double> blocks(static_cast<std::size_t>(nBands) * nBlock);
    for (int b = 0; b < nBands; ++b) {
        double* pBlock = &blocks[static_cast<std::size_t>(b) * nBlock];
        const std::size_t row = static_cast<std::size_t>(b) * w;
        std::copy_n(&m_Power[row], w, pBlock);
        std::copy_n(&m_Leak[row], w, pBlock + w);
        std::copy_n(&m_Rate[row], w, pBlock + 2 * w);
        pBlock[3 * w] = m_InflowTotals[static_cast<std::size_t>(b)];
        pBlock[3 * w + 1] = m_OutflowTotals[static_cast<std::size_t>(b)];
    }
    SyncBandBlocks(pBands, blocks, nBlock);
    // The band count is read again, as the sync may have changed it. AllocateTables clears
    // everything, which is harmless now that the data sits in the blocks.
    const int nNew = GetBandCount();
    AllocateTables(nNew);
    for (int b = 0; b < nNew; ++b) {
        const double* pBlock = &blocks[static_cast<std::size_t>(b) * nBlock];
        const std::size_t row = static_cast<std::size_t>(b) * w;
        std::copy_n(pBlock, w, &m_Power[row]);
        std::copy_n(pBlock + w, w, &m_Leak[row]);
        std::copy_n(pBlock + 2 * w, w, &m_Rate[row]);
        m_InflowTotals[static_cast<std::size_t>(b)] = pBlock[3 * w];
        m_OutflowTotals[static_cast<std::size_t>(b)] = pBlock[3 * w + 1];
    }
    // Totals and rates came over with the blocks and are not derived anew; the lists and counts
    // were cleared and have to be built from the new powers.
    SortFlows();
}

// Stores the subsystem count, the powers and the leaks. Totals, rates and lists are left out
// because loading derives them again.
void CHSEAPowerContribution::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAFunctionElement::Serialize(ar);
        ar << static_cast<DWORD>(m_n);
        if (!m_Power.empty()) {
            ar.Write(m_Power.data(), static_cast<UINT>(m_Power.size() * sizeof(double)));
            ar.Write(m_Leak.data(), static_cast<UINT>(m_Leak.size() * sizeof(double)));
        }
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    CHSEAFunctionElement::Serialize(ar);
    DWORD n = 0;
    ar >> n;
    // The count comes from the stream, so it is checked against the band count before it sizes
    // anything. The 64-bit cast keeps n + 1 from wrapping to 0 at the largest DWORD.
    CheckStoredShape(m_Frequencies.size(), static_cast<ULONGLONG>(n) + 1);
    m_n = static_cast<int>(n);
    const int nBands = GetBandCount();
    const ULONGLONG nCells = static_cast<ULONGLONG>(nBands) * (static_cast<ULONGLONG>(n) + 1);
    // Two bands and 3 subsystems make 8 cells, so power and leak together need 128 bytes. The
    // stream is asked for them before memory of that size is taken.
    if (nSchema == 2) {
        ar.EnsureAvailable(nCells * 2 * sizeof(double));
        std::vector<double> power, leak;
        ReadDoubleArray(ar, power, nCells);
        ReadDoubleArray(ar, leak, nCells);
        // The arrays read above are swapped in after the allocation, which would otherwise zero
        // them.
        AllocateTables(nBands);
        m_Power.swap(power);
        m_Leak.swap(leak);
    } else if (nSchema == 1) {
        // Schema 1 holds single-precision powers and no leak, so the same 8 cells take 32 bytes
        // and the leaks stay at the zeros set by AllocateTables.
        ar.EnsureAvailable(nCells * sizeof(float));
        AllocateTables(nBands);
        for (ULONGLONG i = 0; i < nCells; ++i) {
            float f = 0.0f;
            ar >> f;
            m_Power[static_cast<std::size_t>(i)] = f;
        }
    } else {
        AllocateTables(nBands);
    }
    // Needed for every schema, as none of the branches fills totals, rates or lists.
    CalcTotalsAndRates();
}

// ---------------------------------------------------------------------------------------------
// Automation

void CHSEAPowerContribution::CheckBand(LONG nBand, int nPosition) {
    // Guards the automation calls. nPosition is the place of the argument in the call, counted
    // from 1, so the error can point at it.
    if (nBand < 0 || nBand >= GetBandCount())
        ThrowArgumentError(kDispErrRange, nPosition);
}

CString CHSEAPowerContribution::AutoGetSubsystem(LONG nIndex) {
    if (nIndex < 0 || nIndex >= m_n)
        ThrowArgumentError(kDispErrRange, 1);
    return GetColumnName(nIndex);
}

// Never returns normally: a bad index is reported as a range error, a good one as not supported.
void CHSEAPowerContribution::AutoSetSubsystem(LONG nIndex, LPCTSTR) {
    if (nIndex < 0 || nIndex >= m_n)
        ThrowArgumentError(kDispErrRange, 1);
    // The names belong to the result's table; a write through the contribution is refused
    // rather than silently ignored.
    ThrowArgumentError(kDispErrNotSupported);
}

// Counts the subsystems without the input column.
LONG CHSEAPowerContribution::AutoGetSubsystemCount() { return m_n; }

LONG CHSEAPowerContribution::AutoGetInflowSubsystemCount(LONG nBand) {
    CheckBand(nBand, 1);
    return GetInflowCount(nBand);
}

LONG CHSEAPowerContribution::AutoGetOutflowSubsystemCount(LONG nBand) {
    CheckBand(nBand, 1);
    return GetOutflowCount(nBand);
}

double CHSEAPowerContribution::AutoGetValue(LONG nBand, LONG nSubsystem, LONG nKind) {
    CheckBand(nBand, 1);
    // The input column m_n lies outside this range, so its value cannot be had this way.
    if (nSubsystem < 0 || nSubsystem >= m_n)
        ThrowArgumentError(kDispErrRange, 2);
    if (nKind < 0 || nKind > 2)
        ThrowArgumentError(kDispErrBadValue, 3);
    return *GetValuePtr(nBand, nSubsystem, nKind);
}

void CHSEAPowerContribution::AutoSetValue(LONG nBand, LONG nSubsystem, LONG nKind, double dValue) {
    // Called for its argument checks, which throw before anything is written; the value it returns
    // is not needed.
    AutoGetValue(nBand, nSubsystem, nKind);
    *GetValuePtr(nBand, nSubsystem, nKind) = dValue;
}

double CHSEAPowerContribution::AutoGetInflowPower(LONG nBand) {
    CheckBand(nBand, 1);
    return *GetInflowTotalPtr(nBand);
}

void CHSEAPowerContribution::AutoSetInflowPower(LONG nBand, double dPower) {
    CheckBand(nBand, 1);
    *GetInflowTotalPtr(nBand) = dPower;
}

double CHSEAPowerContribution::AutoGetOutflowPower(LONG nBand) {
    CheckBand(nBand, 1);
    return *GetOutflowTotalPtr(nBand);
}

void CHSEAPowerContribution::AutoSetOutflowPower(LONG nBand, double dPower) {
    CheckBand(nBand, 1);
    *GetOutflowTotalPtr(nBand) = dPower;
}

// Gives -1 without a table, and also for a name at or beyond m_n: the table may have grown since
// the arrays were laid out, and such a subsystem has no column here.
LONG CHSEAPowerContribution::AutoSubsystemIndex(LPCTSTR lpszName) {
    if (!m_pTable)
        return -1;
    const int i = m_pTable->Find(lpszName);
    return i < m_n ? i : -1;
}

// The place counts from 0 at the largest inflow. A place past the band's inflows gives -1, and a
// result equal to the subsystem count stands for the input.
LONG CHSEAPowerContribution::AutoInflowSubsystemIndex(LONG nBand, LONG nPlace) {
    CheckBand(nBand, 1);
    if (nPlace < 0 || nPlace >= m_n)
        ThrowArgumentError(kDispErrRange, 2);
    return GetInflowIndex(nBand, nPlace);
}

LONG CHSEAPowerContribution::AutoOutflowSubsystemIndex(LONG nBand, LONG nPlace) {
    CheckBand(nBand, 1);
    if (nPlace < 0 || nPlace >= m_n)
        ThrowArgumentError(kDispErrRange, 2);
    return GetOutflowIndex(nBand, nPlace);
}

// Under MFC's rules an entry without an explicit id gets its dispatch id from its place in the
// map, so new entries belong at the end. Properties with SetNotSupported can be read but not set.
BEGIN_DISPATCH_MAP(CHSEAPowerContribution, CHSEAFunctionElement)
    DISP_PROPERTY_PARAM(CHSEAPowerContribution, "Subsystem", AutoGetSubsystem, AutoSetSubsystem, VT_BSTR, VTS_I4)
    DISP_PROPERTY_EX(CHSEAPowerContribution, "SubsystemCount", AutoGetSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CHSEAPowerContribution, "InflowSubsystemCount", AutoGetInflowSubsystemCount,
                        SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAPowerContribution, "OutflowSubsystemCount", AutoGetOutflowSubsystemCount,
                        SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAPowerContribution, "Value", AutoGetValue, AutoSetValue, VT_R8, VTS_I4 VTS_I4 VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAPowerContribution, "InflowPower", AutoGetInflowPower, AutoSetInflowPower, VT_R8,
                        VTS_I4)
    DISP_PROPERTY_PARAM(CHSEAPowerContribution, "OutflowPower", AutoGetOutflowPower, AutoSetOutflowPower, VT_R8,
                        VTS_I4)
    DISP_FUNCTION(CHSEAPowerContribution, "SubsystemIndex", AutoSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEAPowerContribution, "InflowSubsystemIndex", AutoInflowSubsystemIndex, VT_I4, VTS_I4 VTS_I4)
    DISP_FUNCTION(CHSEAPowerContribution, "OutflowSubsystemIndex", AutoOutflowSubsystemIndex, VT_I4, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAPowerContribution, CHSEAFunctionElement)
    INTERFACE_PART(CHSEAPowerContribution, DIID_PcData, Dispatch)
    INTERFACE_PART(CHSEAPowerContribution, IID_IPcData, DualHSEAPowerContribution)
    INTERFACE_PART(CHSEAPowerContribution, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define PC_DUAL(body)                                                                                          \
    METHOD_PROLOGUE(CHSEAPowerContribution, DualHSEAPowerContribution)                                         \
    return DualCall(IID_PcDataErrorInfo, [&] { body; })

STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::get_Subsystem(LONG index, BSTR* pName) {
    // The dual methods forward to the same Auto methods as the dispatch map, so both routes share
    // checks and results. The body runs inside DualCall because a C++ exception must not cross a
    // COM interface. The string is allocated for the caller, who frees it by COM's rules.
    PC_DUAL(*pName = AfxAllocBstr(pThis->AutoGetSubsystem(index)));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::put_Subsystem(LONG index, BSTR name) {
    // Ends in an error for every index, as AutoSetSubsystem throws on all paths.
    PC_DUAL(pThis->AutoSetSubsystem(index, BstrToString(name)));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::get_SubsystemCount(LONG* pCount) {
    PC_DUAL(*pCount = pThis->AutoGetSubsystemCount());
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::get_InflowSubsystemCount(LONG band, LONG* pCount) {
    PC_DUAL(*pCount = pThis->AutoGetInflowSubsystemCount(band));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::get_OutflowSubsystemCount(LONG band,
                                                                                          LONG* pCount) {
    PC_DUAL(*pCount = pThis->AutoGetOutflowSubsystemCount(band));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::get_Value(LONG band, LONG subsystem, LONG kind,
                                                                          double* pValue) {
    PC_DUAL(*pValue = pThis->AutoGetValue(band, subsystem, kind));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::put_Value(LONG band, LONG subsystem, LONG kind,
                                                                          double value) {
    PC_DUAL(pThis->AutoSetValue(band, subsystem, kind, value));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::get_InflowPower(LONG band, double* pPower) {
    PC_DUAL(*pPower = pThis->AutoGetInflowPower(band));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::put_InflowPower(LONG band, double power) {
    PC_DUAL(pThis->AutoSetInflowPower(band, power));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::get_OutflowPower(LONG band, double* pPower) {
    PC_DUAL(*pPower = pThis->AutoGetOutflowPower(band));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::put_OutflowPower(LONG band, double power) {
    PC_DUAL(pThis->AutoSetOutflowPower(band, power));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::SubsystemIndex(BSTR name, LONG* pIndex) {
    PC_DUAL(*pIndex = pThis->AutoSubsystemIndex(BstrToString(name)));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::InflowSubsystemIndex(LONG band, LONG place,
                                                                                     LONG* pIndex) {
    PC_DUAL(*pIndex = pThis->AutoInflowSubsystemIndex(band, place));
}
STDMETHODIMP CHSEAPowerContribution::XDualHSEAPowerContribution::OutflowSubsystemIndex(LONG band, LONG place,
                                                                                      LONG* pIndex) {
    PC_DUAL(*pIndex = pThis->AutoOutflowSubsystemIndex(band, place));
}

// Returns how many flows or nodes were marked, 0 for a bad page, a column outside 1 to 6 or a
// missing root. A name cell highlights one node, while a power or rate cell colours its whole
// side.
int CHSEAPowerContribution::MarkInModel(int nRow, int nColumn, int nPage, CMElement* pRoot) {
    if (!pRoot || nPage < 0 || nPage >= GetBandCount() || nColumn < 1 || nColumn > 6) return 0;
    // Takes the name by value because the suffix is cut from it. The result is null where no
    // element has the name or the one found cannot be marked.
    const auto findNode = [pRoot](CString strName) {
        CGfxUtil::RemoveWaveSuffix(strName);
        return dynamic_cast<IContributionMarkNode*>(pRoot->FindByName(strName, -1, TRUE));
    };
    if (nColumn == 1 || nColumn == 4) {
        // A name cell: the subsystem it names, highlighted in its own colour.
        IContributionMarkNode* pNode = findNode(GetCellText(nRow, nColumn, nPage, 0));
        if (!pNode) return 0;
        pNode->MarkHighlighted();
        return 1;
    }
    const bool bIn = nColumn <= 3;
    const int nCount = bIn ? GetInflowCount(nPage) : GetOutflowCount(nPage);
    const int top = bIn ? GetInflowIndex(nPage, 0) : GetOutflowIndex(nPage, 0);
    int nMarked = 0;
    // Every place of the side's list, whatever row the cell is in; the "-E" and "-S" flows of
    // a plate leave its colour to its flexural one.
    for (int k = 0; k < nCount; ++k) {
        const int c = bIn ? GetInflowIndex(nPage, k) : GetOutflowIndex(nPage, k);
        // The input column has a marker text and no subsystem, so it is passed over; without a
        // first place there would be no top rate to measure against.
        if (c < 0 || c >= m_n || top < 0) continue;
        const CString strName = GetColumnName(c);
        const int nWave = CGfxUtil::GetWaveType(strName, TRUE);
        // Flows with another wave type are skipped before the lookup. Once the suffix is cut they
        // could lead to the same node and overwrite its colour.
        if (nWave != 2 && nWave != 3) continue;
        IContributionMarkNode* pNode = findNode(strName);
        if (!pNode) continue;
        // Uses the same top and scale as GetCellColor, so model and table agree. A flow without a
        // step gets the lowest colour here, where the table leaves the cell uncoloured.
        const int nStep = GetRateScaleStep(*GetValuePtr(nPage, c, kindRate), *GetValuePtr(nPage, top, kindRate));
        const DWORD nColor = GetRateScaleColor(nStep < 0 ? 0 : nStep);
        // Unpacks red from the lowest byte upwards and scales to 0 to 1. Step 7, with bytes 0, 255
        // and 33, becomes 0, 1 and about 0.129.
        const float rgb[3] = {static_cast<float>(nColor & 0xFF) / 255.0f, static_cast<float>((nColor >> 8) & 0xFF) / 255.0f,
                              static_cast<float>((nColor >> 16) & 0xFF) / 255.0f};
        pNode->MarkWithColor(rgb);
        ++nMarked;
    }
    return nMarked;
}
