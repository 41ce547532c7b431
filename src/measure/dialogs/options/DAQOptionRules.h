// The rules of the measurement options pages, kept apart from the windows so that they can be
// checked on data: which pages an experiment's sheet shows, which controls of the calculation
// page are shown and enabled, the value that the automatic energy switch stores, the ordering
// of a range, the text of a band centre, and the page's own table of local-point switches.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "platform/base/String.h"

class CCalcLPOption;

namespace DAQOptionRules {

// Dialog templates of the experiment pages, in the order the sheet adds them.
enum : UINT {
    kPageFreqDomain = 5063,
    kPageCalc = 5061,
    kPageLP = 5217,
    kPageDecayRate = 5099,
    kPageWindowing = 5096,
    kPageFilter = 5060,
    kPageBandAve = 5320,
    kPageDbCheck = 5364,
};

// What the sheet asks of the experiment. Mode: 0 edit, 1 view, 2 recalculation defaults.
struct SheetFacts {
    int nKind = 0;           // 0 CD, 1 ER, 2 IE
    int nMode = 0;
    int nStructural = 0;     // structural subsystem count
    int nTrigger0 = 0;       // trigger types of slots 0 and 1 (1 continuous)
    int nTrigger1 = 0;
};
// The templates of the pages the sheet adds, in order.
std::vector<UINT> PagesFor(const SheetFacts& facts);

// Controls of the calculation page.
enum : int {
    kCalcAutoEnergy = 4060,
    kCalcIPMI0 = 4061,
    kCalcIPMI1 = 4062,
    kCalcDecayMethod = 4408,
    kCalcPowerInjection = 4409,
    kCalcImpedance = 4413,
    kCalcAnaImpedance = 4572,
    kCalcLabelMethod1 = 4744,
    kCalcLabelMethod2 = 4745,
    kCalcLabelImpedance1 = 4746,
    kCalcLabelImpedance2 = 4747,
    kSaveDefaults = 4405,
};

struct CalcFacts {
    int nKind = 0;
    int nTypeCode = 0;       // the experiment's element type code
    int nAcoustic = 0;       // acoustic subsystem count
    int nTrigger0 = 0;
    int nMode = 0;
    int nDlfMethod = 0;      // the page's field
    int bAutoEnergy = 0;     // the page's field
};
struct ControlState {
    int nID = 0;
    bool bShown = true;
    bool bEnabled = true;
};
struct CalcLayout {
    std::vector<ControlState> controls;
    // The automatic energy box takes the place of the slot-1 box.
    bool bMoveAutoEnergy = false;
    // The default button's state when the page opens; -1 leaves the template's.
    int nSaveDefaults = -1;
    const ControlState* Find(int nID) const;
};
CalcLayout CalcPageLayout(const CalcFacts& facts);

// The automatic energy calculation is stored only for experiments without acoustic subsystems.
inline int StoredAutoEnergy(int nAcoustic, int bChecked) { return nAcoustic <= 0 && bChecked ? 1 : 0; }

// Exchanges the two values when the first is greater; TRUE when it did.
template <class T>
bool OrderRange(T& low, T& high) {
    if (!(low > high)) return false;
    std::swap(low, high);
    return true;
}

// A band centre as "%3.3f" cut at the first '0' after the point (the point goes too when the
// '0' directly follows it): 1000.000 -> "1000", 31.500 -> "31.5", 1258.925 stays.
CString BandCentreText(double dCentre);

// The stored band type of the frequency-range page: 0 and 1 as they are, any other state -1.
inline int StoredBandType(int nRadio) { return nRadio == 0 || nRadio == 1 ? nRadio : -1; }

// The item data of a local-point tree item: bytes from the least significant are the source
// slot, source point, response slot and response point; a source item carries -1.
inline DWORD PackLP(int s, int k, int r, int l) {
    return static_cast<DWORD>(s & 0xFF) | static_cast<DWORD>(k & 0xFF) << 8 | static_cast<DWORD>(r & 0xFF) << 16 |
           static_cast<DWORD>(l & 0xFF) << 24;
}
inline std::array<int, 4> UnpackLP(DWORD d) {
    return {static_cast<int>(d & 0xFF), static_cast<int>(d >> 8 & 0xFF), static_cast<int>(d >> 16 & 0xFF),
            static_cast<int>(d >> 24 & 0xFF)};
}
inline constexpr DWORD kSourceItemData = 0xFFFFFFFFu;

// The page's table of local-point switches: S x P x S x P ints, [source slot][source point]
// [response slot][response point]. Empty until Build.
class CLPSwitchTable {
public:
    void Build(int nSubsystems, int nPoints);
    bool IsEmpty() const { return m_cells.empty(); }
    int GetSubsystemCount() const { return m_nSubsystems; }
    int GetPointCount() const { return m_nPoints; }
    int Get(int s, int k, int r, int l) const;
    void Set(int s, int k, int r, int l, int v);
    // Every entry from the switches; an entry beyond the switches' counts reads 1 (a pair the
    // switches do not know is used).
    void LoadFrom(const CCalcLPOption& option);
    // Nonzero when any entry differs from the switch with the same indexes.
    bool IsModified(const CCalcLPOption& option) const;
    // Every entry into the switches; switches smaller than the table grow first.
    void ApplyTo(CCalcLPOption& option) const;

    // The check boxes of the tree over the table. Flat list (kind 2): each point (r, l) with its
    // check; the entries [i][j][r][l] of every i and j take it. Two levels: a source item's
    // check and its children (item data, check): [s][k][r][l] is 1 only when both are set.
    void OverlayFlat(const std::vector<std::pair<DWORD, int>>& points);
    struct SourceItem {
        int bChecked = 1;
        std::vector<std::pair<DWORD, int>> children;
    };
    void OverlayTree(const std::vector<SourceItem>& sources);

private:
    bool Valid(int s, int k, int r, int l) const;
    std::size_t Index(int s, int k, int r, int l) const {
        return ((static_cast<std::size_t>(s) * m_nPoints + k) * m_nSubsystems + r) * m_nPoints + l;
    }
    int m_nSubsystems = 0;
    int m_nPoints = 0;
    std::vector<int> m_cells;
};

}  // namespace DAQOptionRules
