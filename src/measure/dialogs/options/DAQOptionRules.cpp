/*
 * Computes page lists, control states and texts from plain values, and keeps the local-point
 * switches in one flat array. A switch table is sized with Build, filled with LoadFrom and then
 * overlaid with the tree's checks; LoadFrom rewrites every cell, so an overlay made earlier would
 * be lost. IsModified and ApplyTo then compare or write the result.
 */
#include "measure/dialogs/options/DAQOptionRules.h"

#include <algorithm>

#include "measure/DAQOptions.h"

namespace DAQOptionRules {

// The order of the push_back calls is the page order. For example, kind 1 in mode 1 with no
// structural subsystem and no trigger of type 1 gives 5061, 5060, 5320.
std::vector<UINT> PagesFor(const SheetFacts& f) {
    std::vector<UINT> pages;
    const bool bEdit = f.nMode == 0, bView = f.nMode == 1;
    if (bEdit) pages.push_back(kPageFreqDomain);
    if (f.nKind == 0 || f.nKind == 1) pages.push_back(kPageCalc);
    if (bEdit || (bView && (f.nKind == 2 || f.nStructural > 0))) pages.push_back(kPageLP);
    if (f.nKind == 0) pages.push_back(kPageDecayRate);
    if (f.nMode != 2 && (f.nTrigger0 == 1 || f.nTrigger1 == 1)) pages.push_back(kPageWindowing);
    pages.push_back(kPageFilter);
    pages.push_back(kPageBandAve);
    if (bEdit) pages.push_back(kPageDbCheck);
    return pages;
}

// The pointer refers into controls, so it is valid only while the layout lives and the vector is
// unchanged; null for an ID not listed.
const ControlState* CalcLayout::Find(int nID) const {
    for (const ControlState& c : controls)
        if (c.nID == nID) return &c;
    return nullptr;
}

CalcLayout CalcPageLayout(const CalcFacts& f) {
    CalcLayout layout;
    const bool bNoAcoustic = f.nAcoustic <= 0;
    // The automatic switch locks the two IPMI boxes only when there is no acoustic subsystem. With
    // nAcoustic 2 the switch is hidden, so a set bAutoEnergy must not lock them.
    const bool bIPMIEnabled = !(bNoAcoustic && f.bAutoEnergy);
    const bool bImpedance = f.nKind == 0 && f.nTrigger0 == 0;
    layout.controls = {
        {kCalcIPMI1, f.nKind != 1, bIPMIEnabled},
        {kCalcAutoEnergy, bNoAcoustic, true},
        {kCalcIPMI0, true, bIPMIEnabled},
        {kCalcDecayMethod, f.nKind == 0, true},
        {kCalcPowerInjection, f.nTypeCode == 25, true},
        {kCalcLabelMethod1, f.nKind == 0 || f.nTypeCode == 25, true},
        {kCalcLabelMethod2, f.nKind == 0 || f.nTypeCode == 25, true},
        {kCalcImpedance, bImpedance, f.nDlfMethod == 0},
        {kCalcAnaImpedance, bImpedance, true},
        {kCalcLabelImpedance1, bImpedance, true},
        {kCalcLabelImpedance2, bImpedance, true},
    };
    // For kind 1 the slot-1 box is hidden, which leaves its place free.
    layout.bMoveAutoEnergy = f.nKind == 1 && bNoAcoustic;
    if (f.nMode == 1 || f.nMode == 2) {
        for (ControlState& c : layout.controls)
            switch (c.nID) {
                case kCalcDecayMethod: case kCalcPowerInjection: case kCalcIPMI0: case kCalcIPMI1:
                case kCalcAutoEnergy: case kCalcImpedance: case kCalcAnaImpedance:
                    // This replaces the enabled states worked out above: mode 1 disables all seven
                    // controls, mode 2 enables them, even the impedance box when nDlfMethod is not
                    // 0. What is shown stays as it was.
                    c.bEnabled = f.nMode == 2;
                    break;
                default: break;
            }
        layout.nSaveDefaults = 0;
    }
    return layout;
}

CString BandCentreText(double dCentre) {
    CString text;
    text.Format("%3.3f", dCentre);
    const int nPoint = text.Find('.');
    if (nPoint < 0) return text;
    // The search starts behind the point, so zeros of the whole number stay: in 1000.000 the point
    // is at 4 and the zero at 5, and the text is cut at 4.
    const int nZero = text.Find('0', nPoint + 1);
    if (nZero < 0) return text;
    return text.Left(nZero == nPoint + 1 ? nPoint : nZero);
}

// If either count is not positive, both become 0 and the table is empty. Otherwise all switches
// start at 1: 2 subsystems with 3 points give 2 x 3 x 2 x 3 = 36 cells.
void CLPSwitchTable::Build(int nSubsystems, int nPoints) {
    m_nSubsystems = nSubsystems > 0 && nPoints > 0 ? nSubsystems : 0;
    m_nPoints = m_nSubsystems > 0 ? nPoints : 0;
    m_cells.assign(static_cast<std::size_t>(m_nSubsystems) * m_nPoints * m_nSubsystems * m_nPoints, 1);
}

bool CLPSwitchTable::Valid(int s, int k, int r, int l) const {
    return s >= 0 && s < m_nSubsystems && r >= 0 && r < m_nSubsystems && k >= 0 && k < m_nPoints && l >= 0 &&
           l < m_nPoints;
}

// Outside the table this reads 0, unlike LoadFrom and IsModified, which take 1 for a pair the
// option lacks.
int CLPSwitchTable::Get(int s, int k, int r, int l) const { return Valid(s, k, r, l) ? m_cells[Index(s, k, r, l)] : 0; }

void CLPSwitchTable::Set(int s, int k, int r, int l, int v) {
    if (Valid(s, k, r, l)) m_cells[Index(s, k, r, l)] = v;
}

namespace {
bool InOption_DAQOptionRules(const CCalcLPOption& o, int s, int k, int r, int l) {
    return s < o.GetSubsystemCount() && r < o.GetSubsystemCount() && k < o.GetLocalPointCount() &&
           l < o.GetLocalPointCount();
}
}  // namespace

void CLPSwitchTable::LoadFrom(const CCalcLPOption& option) {
    for (int s = 0; s < m_nSubsystems; s++)
        for (int k = 0; k < m_nPoints; k++)
            for (int r = 0; r < m_nSubsystems; r++)
                for (int l = 0; l < m_nPoints; l++)
                    m_cells[Index(s, k, r, l)] =
                        InOption_DAQOptionRules(option, s, k, r, l) ? option.GetCalcLP(s, k, r, l) : 1;
}

bool CLPSwitchTable::IsModified(const CCalcLPOption& option) const {
    for (int s = 0; s < m_nSubsystems; s++)
        for (int k = 0; k < m_nPoints; k++)
            for (int r = 0; r < m_nSubsystems; r++)
                for (int l = 0; l < m_nPoints; l++) {
                    // Uses the same default as LoadFrom, so a table just loaded from a smaller
                    // option does not count as modified.
                    const int v = InOption_DAQOptionRules(option, s, k, r, l) ? option.GetCalcLP(s, k, r, l) : 1;
                    if (v != m_cells[Index(s, k, r, l)]) return true;
                }
    return false;
}

void CLPSwitchTable::ApplyTo(CCalcLPOption& option) const {
    if (IsEmpty()) return;
    // Each dimension grows on its own and never shrinks: an option of 4 x 2 and a table of 2 x 3
    // give 4 x 3.
    if (option.GetSubsystemCount() < m_nSubsystems || option.GetLocalPointCount() < m_nPoints)
        option.Resize(std::max(option.GetSubsystemCount(), m_nSubsystems),
                      std::max(option.GetLocalPointCount(), m_nPoints));
    for (int s = 0; s < m_nSubsystems; s++)
        for (int k = 0; k < m_nPoints; k++)
            for (int r = 0; r < m_nSubsystems; r++)
                for (int l = 0; l < m_nPoints; l++) option.SetCalcLP(s, k, r, l, m_cells[Index(s, k, r, l)]);
}

// Only the response bytes of the item data are used. A point with r = 1, l = 0 sets [i][j][1][0]
// for every source; indexes beyond the table are ignored by Set.
void CLPSwitchTable::OverlayFlat(const std::vector<std::pair<DWORD, int>>& points) {
    for (const auto& [data, check] : points) {
        const auto idx = UnpackLP(data);
        for (int i = 0; i < m_nSubsystems; i++)
            for (int j = 0; j < m_nPoints; j++) Set(i, j, idx[2], idx[3], check ? 1 : 0);
    }
}

void CLPSwitchTable::OverlayTree(const std::vector<SourceItem>& sources) {
    for (const SourceItem& source : sources)
        for (const auto& [data, check] : source.children) {
            const auto idx = UnpackLP(data);
            // An unchecked source writes 0 for all its children, whatever their own checks. Cells
            // that no child names keep their value.
            Set(idx[0], idx[1], idx[2], idx[3], source.bChecked && check ? 1 : 0);
        }
}

}  // namespace DAQOptionRules
