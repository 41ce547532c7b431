// CHSEAPath and CHSEADominantPathData: the dominant power-flow paths into one subsystem of a
// solved model (the base), band by band. Rank k of a band is the k-th largest net inflow into
// the base, traced back subsystem by subsystem; each path is a list of nodes (a name and the
// power in W that flows into the node before it, or into the base for node 0).
//
// Markers. A node can be a marker in place of a subsystem: the input power (string 7385), no
// inflow left at this rank (7372), a loop (7410) or a dead end without positive inflow (7411).
// A marker node shows the text of the loaded language, but it is recognised by its marker code,
// which the path keeps beside the name and stores with it, so that a subsystem named like a
// marker text, or a project saved under another language, is never misread.
#pragma once

#include <memory>
#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAFunctionElement.h"

class CHSEASubsystemTable;

inline constexpr IID IID_IDpData = MakeGuid("{81C9398B-C1A0-4BED-A3EE-8F2DC024020E}");
inline constexpr IID DIID_DpData = MakeGuid("{2B4BADF0-FF33-41C0-A2B0-9696C8D47B02}");
inline constexpr IID IID_DpDataErrorInfo = MakeGuid("{B1434E4E-603D-4617-AA76-447511300ECB}");

class IDpData : public IDispatch {
public:
    STDMETHOD(get_Subsystem)(LONG band, LONG rank, LONG node, BSTR* pName) PURE;
    STDMETHOD(put_Subsystem)(LONG band, LONG rank, LONG node, BSTR name) PURE;
    STDMETHOD(get_BaseSubsystem)(BSTR* pName) PURE;
    STDMETHOD(get_OrderCount)(VARIANT band, LONG* pCount) PURE;
    STDMETHOD(get_PathLen)(LONG band, LONG rank, LONG* pLength) PURE;
    STDMETHOD(get_MaxPathLen)(LONG band, LONG* pLength) PURE;
    STDMETHOD(get_InflowPower)(LONG band, LONG rank, LONG node, double* pPower) PURE;
    STDMETHOD(put_InflowPower)(LONG band, LONG rank, LONG node, double power) PURE;
    STDMETHOD(AddPath)(LONG band, LONG rank, BSTR name, double power) PURE;
    STDMETHOD(GetLoopedSubsystem)(LONG band, LONG rank, BSTR* pName) PURE;
    STDMETHOD(IsLooped)(LONG band, LONG rank, VARIANT_BOOL* pResult) PURE;
    STDMETHOD(IsError)(LONG band, LONG rank, VARIANT_BOOL* pResult) PURE;

protected:
    ~IDpData() = default;
};

// The marker codes are the ids of their texts.
enum : int {
    DP_NODE_SUBSYSTEM = 0,
    DP_MARKER_NO_INFLOW = 7372,  // node 0, only node: no positive inflow at this rank
    DP_MARKER_INPUT = 7385,      // the input power injected into the node before it
    DP_MARKER_LOOP = 7410,       // last node: the path came back to the base or an earlier node
    DP_MARKER_ERROR = 7411,      // last node: the node before it has no positive inflow
};

// The text of a marker in the loaded language; empty for DP_NODE_SUBSYSTEM.
CString GetDominantPathMarkerText(int nMarker);

class CHSEAPath : public CObject {
    DECLARE_SERIAL(CHSEAPath)
public:
    CHSEAPath();
    ~CHSEAPath() override;

    // Appends a subsystem node; returns the new node count.
    virtual int AddNode(const CString& strName, double dPower);
    // Appends a marker node named with the marker's text.
    int AddMarker(int nMarker, double dPower);
    virtual int GetLength() const { return static_cast<int>(m_Names.size()); }
    // No range checks.
    virtual CString& GetName(int i) { return m_Names[static_cast<std::size_t>(i)]; }
    virtual double* GetValuePtr(int i) { return &m_Powers[static_cast<std::size_t>(i)]; }
    int GetMarker(int i) const { return m_Markers[static_cast<std::size_t>(i)]; }
    // A write of a name through automation makes the node a subsystem node.
    void SetName(int i, const CString& strName);

    // DWORD node count, then per node its name and power; from schema 2 a DWORD marker code per
    // node follows. Paths of schema 1 take as markers the nodes named like a marker text of the
    // loaded language.
    void Serialize(CArchive& ar) override;

private:
    std::vector<CString> m_Names;
    std::vector<double> m_Powers;
    std::vector<int> m_Markers;
};

class CHSEADominantPathData : public CHSEAFunctionElement {
    DECLARE_SERIAL(CHSEADominantPathData)
public:
    enum { nKind = kKindDominantPaths };

    CHSEADominantPathData();  // for loading: no bands, no paths
    // nBands zeroed frequency points, nRanks empty paths per band; named by string 8001 with
    // the base name.
    CHSEADominantPathData(const CString& strBase, int nBands, int nRanks, CMElement* pParent);
    ~CHSEADominantPathData() override;

    virtual int GetRankCount() const { return m_nRanks; }
    virtual int GetMaxPathLength(int nBand);
    // No range checks.
    virtual double* GetNodeValuePtr(int nBand, int nRank, int nNode);
    virtual CString& GetNodeName(int nBand, int nRank, int nNode);
    // 0 for a band or rank out of range.
    virtual int GetPathLength(int nBand, int nRank);
    // Nothing for a band or rank out of range.
    virtual void AddNode(int nBand, int nRank, const CString& strName, double dPower);
    void AddMarker(int nBand, int nRank, int nMarker, double dPower);
    virtual CString& GetBaseSubsystem() { return m_strBase; }
    // The path of a band and rank; null out of range.
    CHSEAPath* GetPath(int nBand, int nRank);
    // The marker code of a node; DP_NODE_SUBSYSTEM out of range.
    int GetNodeMarker(int nBand, int nRank, int nNode);

    // The number of ranks shown for the band: the first rank (with a path) that holds a
    // no-inflow marker, n when none does; -1 for a band out of range.
    int FindMarkedPath(int nBand);
    BOOL IsLooped(int nBand, int nRank);
    BOOL IsError(int nBand, int nRank);
    // The node before a final loop marker; empty otherwise.
    CString GetLoopedSubsystem(int nBand, int nRank);

    // ---- table interface: one page per band -------------------------------------------------
    void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) override;
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // The paths of the bands that stay keep their places; a new band gets empty paths (the
    // analysis has to be run again for it) and the paths of removed bands are deleted.
    void SyncFrequencies(COctaveManager* pBands) override;

    // The function element part, the base name, DWORD rank count, then band count x rank count
    // path objects.
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation (IDpData) -----------------------------------------------------------------
    CString AutoGetSubsystem(LONG nBand, LONG nRank, LONG nNode);
    void AutoSetSubsystem(LONG nBand, LONG nRank, LONG nNode, LPCTSTR lpszName);
    CString AutoGetBaseSubsystem();
    LONG AutoGetOrderCount(const VARIANT& band);
    LONG AutoGetPathLen(LONG nBand, LONG nRank);
    LONG AutoGetMaxPathLen(LONG nBand);
    double AutoGetInflowPower(LONG nBand, LONG nRank, LONG nNode);
    void AutoSetInflowPower(LONG nBand, LONG nRank, LONG nNode, double dPower);
    void AutoAddPath(LONG nBand, LONG nRank, LPCTSTR lpszName, double dPower);
    CString AutoGetLoopedSubsystem(LONG nBand, LONG nRank);
    BOOL AutoIsLooped(LONG nBand, LONG nRank);
    BOOL AutoIsError(LONG nBand, LONG nRank);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEADominantPathData, IDpData)
        STDMETHOD(get_Subsystem)(LONG band, LONG rank, LONG node, BSTR* pName) override;
        STDMETHOD(put_Subsystem)(LONG band, LONG rank, LONG node, BSTR name) override;
        STDMETHOD(get_BaseSubsystem)(BSTR* pName) override;
        STDMETHOD(get_OrderCount)(VARIANT band, LONG* pCount) override;
        STDMETHOD(get_PathLen)(LONG band, LONG rank, LONG* pLength) override;
        STDMETHOD(get_MaxPathLen)(LONG band, LONG* pLength) override;
        STDMETHOD(get_InflowPower)(LONG band, LONG rank, LONG node, double* pPower) override;
        STDMETHOD(put_InflowPower)(LONG band, LONG rank, LONG node, double power) override;
        STDMETHOD(AddPath)(LONG band, LONG rank, BSTR name, double power) override;
        STDMETHOD(GetLoopedSubsystem)(LONG band, LONG rank, BSTR* pName) override;
        STDMETHOD(IsLooped)(LONG band, LONG rank, VARIANT_BOOL* pResult) override;
        STDMETHOD(IsError)(LONG band, LONG rank, VARIANT_BOOL* pResult) override;
    END_DUAL_INTERFACE_PART(DualHSEADominantPathData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_DpDataErrorInfo)

private:
    int GetBandCount() { return static_cast<int>(m_Frequencies.size()); }
    // The argument checks of the automation members.
    void CheckBand(LONG nBand);
    void CheckRank(LONG nBand, LONG nRank);
    CHSEAPath* CheckNode(LONG nBand, LONG nRank, LONG nNode);
    void FreePaths();

    std::vector<std::unique_ptr<CHSEAPath>> m_Paths;  // [band][rank]
    int m_nRanks = 0;
    CString m_strBase;
};
