// CExpClfCheck: where measured coupling loss factors are missing for the power paths that
// matter to one target subsystem of a Hybrid SEA model. It walks the dominant power-flow paths
// into the target, computed from the result of each source, and lists three kinds of report:
//   0: directly connected links on the paths that bring the first 80 % of the inflow and have no
//      positive measured CLF at the band;
//   1: where a path enters a subsystem through a link that is no direct connection and leaves it
//      through a direct one, the other direct connections of that subsystem without a measured
//      CLF;
//   2: the pairs of the target's neighbours and their own neighbours without a measured CLF.
// Names are mapped to the side of the project (the side most networks lie on): "-L" and "-R"
// are exchanged on names of the other side. The measured CLFs are those of the first run of
// every CLF experiment, keyed by both orders of their pair.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/String.h"

class CHSEAClfFunction;
class CHSEADominantPathData;
class CHSEAModelData;
class CHSEAResultData;

// One report line. A path position counts nodes from the target: the target is 1, node k of a
// path k + 2. Type 2 uses only the first two names.
struct CExpClfReport {
    int nType = 0;
    int nBand = -1;
    CString strSource;
    int nRank = 0;  // 1-based rank of the path
    int nPositions[3] = {0, 0, 0};
    CString strNames[3];
};

class CExpClfCheck {
public:
    // The dominant paths into the target (name with its type sign) of a source's result over
    // all bands, owned by the caller; null when there are none.
    using PathSource = std::function<CHSEADominantPathData*(CHSEAResultData* pResult, const CString& strTarget)>;

    explicit CExpClfCheck(CHSEAModelData* pModel);
    ~CExpClfCheck();
    CExpClfCheck(const CExpClfCheck&) = delete;
    CExpClfCheck& operator=(const CExpClfCheck&) = delete;

    // Collects the sources, the side of the project and the measured CLFs (once).
    void Init();

    CHSEAModelData* GetModel() const { return m_pModel; }
    int GetBandCount() const;
    double GetBandCentre(int nBand) const;
    // The first input subsystem of every result of the model, in result order (repeats kept).
    const CHSEASubsystemTable& GetSources() const { return m_Sources; }
    // 0 left, 1 right (more right-side than left-side networks); -1 before Init.
    int GetSide() const { return m_nSide; }
    // The name on the project's side: "-L" and "-R" exchanged when its side is the other.
    CString SideMapped(CString strName) const;

    // The subsystem whose incoming paths are examined (a wave sign it carries is ignored).
    CString m_strTarget;

    // An item index of the band or source choice: beyond the last band (source) all, a valid
    // index that one, a negative one none.
    void SelectBands(int nItem);
    void SelectSources(int nItem);
    const std::vector<int>& GetSelectedBands() const { return m_Bands; }
    // Builds the reports of the type (0, 1 or 2) for the chosen bands and sources from scratch.
    void Rebuild(int nType, int nBandItem, int nSourceItem);
    int GetType() const { return m_nType; }
    const std::vector<CExpClfReport>& GetReports() const { return m_Reports; }
    int CountReports(int nType) const;

    // Whether a measured CLF of the pair exists (either order).
    BOOL HasExpClf(const CString& a, const CString& b) const;
    // The measured CLF from a to b at the band; 0 when there is none.
    double GetExpClf(const CString& a, const CString& b, int nBand) const;

    // Replaces how the dominant paths are computed (tests); null restores the result's own.
    void SetPathSource(PathSource source) { m_PathSource = std::move(source); }
    // How many dominant path computations the last rebuild made (one per chosen source that has
    // a result, whatever the number of bands).
    int GetPathComputations() const { return m_nPathComputations; }

private:
    void CollectSources();
    void FindSide();
    void CollectExpClfs();
    void ClearExpClfs();
    void CheckPathLinks(int nType);
    void CheckNeighbourPairs();
    void AddLinkReport(const CString& s, const CString& C, const CString& D, int b, int p, int F);
    void AddBranchReports(const CString& s, const CString& C, const CString& D, int b, int p, int F, int f,
                          int nPrevious);
    BOOL HasBranchReport(const CString& s, const CString& C, const CString& E, int b) const;
    // The subsystems the imported model joins directly to the name, without wave suffixes and
    // mapped to the project's side.
    std::vector<CString> DirectNeighbours(const CString& strName) const;

    CHSEAModelData* m_pModel;  // not owned
    CHSEASubsystemTable m_Sources;
    std::vector<CString> m_SelectedSources;
    std::vector<int> m_Bands;
    std::vector<CExpClfReport> m_Reports;
    int m_nType = -1;
    int m_nSide = -1;
    // Measured CLF functions by "a->b" (names without wave suffixes), both orders; each holds a
    // reference while it is kept.
    std::map<std::string, CHSEAClfFunction*> m_ExpClfs;
    PathSource m_PathSource;
    int m_nPathComputations = 0;
};
