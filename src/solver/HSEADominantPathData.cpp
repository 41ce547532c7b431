/*
 * Keeps the dominant paths in one flat array, a run of ranks for each band, and serves them to the
 * table, the archive and automation. GetPath turns a band and a rank into a slot of that array.
 * FindMarkedPath decides how many ranks of a band are shown: the table takes its columns from it
 * and automation refuses ranks beyond it. The array must hold band count times rank count entries,
 * so SyncFrequencies and Serialize rebuild it in step with m_Frequencies. The dispatch map and the
 * dual interface end in the same Auto methods, which hold the argument checks.
 */
#include "solver/HSEADominantPathData.h"

#include <algorithm>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "import/ModelElement.h"
#include "platform/base/Archive.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"

// Schema 2 added the marker codes. VERSIONABLE_SCHEMA lets objects of an older schema reach
// Serialize, which then branches on the number; without it MFC rejects them on loading.
IMPLEMENT_SERIAL(CHSEAPath, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CHSEADominantPathData, CHSEAFunctionElement, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr UINT IDS_DOMINANT_PATH_NAME = 8001;
// Used both to match texts and to validate stored codes. A new marker code has to be added here
// too, or loading turns its nodes into subsystem nodes.
constexpr int nMarkers[] = {DP_MARKER_NO_INFLOW, DP_MARKER_INPUT, DP_MARKER_LOOP, DP_MARKER_ERROR};

// The marker a text of the loaded language stands for (paths stored without marker codes).
int MarkerOfText(const CString& strName) {
    for (int nMarker : nMarkers)
        if (strName == GetDominantPathMarkerText(nMarker))
            return nMarker;
    return DP_NODE_SUBSYSTEM;
}
}  // namespace

CString GetDominantPathMarkerText(int nMarker) {
    CString strText;
    // A marker code doubles as its string id, so only the subsystem code 0, which has no text,
    // must be kept away from LoadString.
    if (nMarker != DP_NODE_SUBSYSTEM)
        strText.LoadString(static_cast<UINT>(nMarker));
    return strText;
}

// ---------------------------------------------------------------------------------------------
// CHSEAPath

CHSEAPath::CHSEAPath() = default;
CHSEAPath::~CHSEAPath() = default;

// The three vectors are parallel: index i means the same node in each of them, so they may only
// grow together.
int CHSEAPath::AddNode(const CString& strName, double dPower) {
    m_Names.push_back(strName);
    m_Powers.push_back(dPower);
    m_Markers.push_back(DP_NODE_SUBSYSTEM);
    return GetLength();
}

int CHSEAPath::AddMarker(int nMarker, double dPower) {
    // AddNode appends to all three vectors and sets the subsystem code, which the next line
    // replaces. On a path of two nodes this yields node 2 and returns 3.
    AddNode(GetDominantPathMarkerText(nMarker), dPower);
    m_Markers.back() = nMarker;
    return GetLength();
}

// The power stays as it is and the index is not checked. Dropping the marker code has wider
// effects: a renamed final loop node makes IsLooped false, and a renamed no-inflow node can raise
// the rank count that FindMarkedPath returns.
void CHSEAPath::SetName(int i, const CString& strName) {
    m_Names[static_cast<std::size_t>(i)] = strName;
    m_Markers[static_cast<std::size_t>(i)] = DP_NODE_SUBSYSTEM;
}

void CHSEAPath::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Names.size());
        for (std::size_t i = 0; i < m_Names.size(); ++i)
            ar << m_Names[i] << m_Powers[i];
        // The codes follow as a block of their own, so that everything before them has the same
        // layout as in schema 1 and one loop can read both.
        for (int nMarker : m_Markers)
            ar << static_cast<DWORD>(nMarker);
        return;
    }
    // Taken once into a local because MFC resets the archive's schema when it is asked for; a
    // second call would not return the same number.
    const UINT nSchema = ar.GetObjectSchema();
    m_Names.clear();
    m_Powers.clear();
    m_Markers.clear();
    // A node takes at least a length byte and a double.
    const DWORD nCount = ReadCheckedCount(ar, 1 + sizeof(double));
    for (DWORD i = 0; i < nCount; ++i) {
        CString strName;
        double dPower = 0.0;
        ar >> strName >> dPower;
        // Gives each node the subsystem code for now, so m_Markers already has nCount entries and
        // the loops below can assign by index.
        AddNode(strName, dPower);
    }
    // The value -1 means that the archive knows no schema. It would pass the test for 2 or more as
    // an unsigned number, so it is excluded and handled like schema 1.
    if (nSchema >= 2 && nSchema != static_cast<UINT>(-1)) {
        for (DWORD i = 0; i < nCount; ++i) {
            DWORD nMarker = 0;
            ar >> nMarker;
            const int n = static_cast<int>(nMarker);
            // A code outside the known list, 0 included, gives a subsystem node; the name and
            // power read for it are kept.
            m_Markers[i] = std::find(std::begin(nMarkers), std::end(nMarkers), n) != std::end(nMarkers)
                               ? n
                               : DP_NODE_SUBSYSTEM;
        }
    } else {
        // Without stored codes the name is the only clue. A marker text saved under another
        // language matches nothing here and stays a subsystem node.
        for (DWORD i = 0; i < nCount; ++i)
            m_Markers[i] = MarkerOfText(m_Names[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// CHSEADominantPathData

CHSEADominantPathData::CHSEADominantPathData() { SetTableDataType(typePaged); }

CHSEADominantPathData::CHSEADominantPathData(const CString& strBase, int nBands, int nRanks, CMElement* pParent)
    : CHSEAFunctionElement("", static_cast<UINT>(std::max(nBands, 0)), pParent, nKind),
      m_nRanks(std::max(nRanks, 0)),
      m_strBase(strBase) {
    SetTableDataType(typePaged);
    CString strName;
    strName.Format(IDS_DOMINANT_PATH_NAME, strBase.GetString());
    SetName(strName);
    // Negative counts are taken as 0. With 3 bands and 4 ranks, 12 paths are made, in the order
    // band 0 ranks 0 to 3, then band 1, and so on.
    const std::size_t n = static_cast<std::size_t>(std::max(nBands, 0)) * static_cast<std::size_t>(m_nRanks);
    m_Paths.reserve(n);
    // Each slot gets a real, empty path, because AddNode and AddMarker silently drop their node
    // when GetPath returns null.
    for (std::size_t i = 0; i < n; ++i)
        m_Paths.push_back(std::make_unique<CHSEAPath>());
}

CHSEADominantPathData::~CHSEADominantPathData() = default;

void CHSEADominantPathData::FreePaths() { m_Paths.clear(); }

CHSEAPath* CHSEADominantPathData::GetPath(int nBand, int nRank) {
    if (nBand < 0 || nRank < 0 || nBand >= GetBandCount() || nRank >= m_nRanks)
        return nullptr;
    // The ranks of a band lie side by side: with 5 ranks, band 2 and rank 1 give slot 2 * 5 + 1 =
    // 11.
    const std::size_t i = static_cast<std::size_t>(nBand) * static_cast<std::size_t>(m_nRanks) + nRank;
    // The band test above uses m_Frequencies, so this second test covers the times when the array
    // is shorter than the points call for, as during loading.
    return i < m_Paths.size() ? m_Paths[i].get() : nullptr;
}

// Looks at all ranks, also those from the no-inflow marker on, and marker nodes count as nodes. A
// band out of range gives 0, since GetPath then returns null for each rank.
int CHSEADominantPathData::GetMaxPathLength(int nBand) {
    int nMax = 0;
    for (int r = 0; r < m_nRanks; ++r)
        if (CHSEAPath* pPath = GetPath(nBand, r))
            nMax = std::max(nMax, pPath->GetLength());
    return nMax;
}

// The band and rank must exist, as the result of GetPath is used directly. The pointer leads into
// the path's own vector, so adding a node to that path can invalidate it.
double* CHSEADominantPathData::GetNodeValuePtr(int nBand, int nRank, int nNode) {
    return GetPath(nBand, nRank)->GetValuePtr(nNode);
}

// Writing through this reference changes the name only and leaves the marker code alone, unlike
// CHSEAPath::SetName.
CString& CHSEADominantPathData::GetNodeName(int nBand, int nRank, int nNode) {
    return GetPath(nBand, nRank)->GetName(nNode);
}

int CHSEADominantPathData::GetNodeMarker(int nBand, int nRank, int nNode) {
    CHSEAPath* pPath = GetPath(nBand, nRank);
    if (!pPath || nNode < 0 || nNode >= pPath->GetLength())
        return DP_NODE_SUBSYSTEM;
    return pPath->GetMarker(nNode);
}

int CHSEADominantPathData::GetPathLength(int nBand, int nRank) {
    CHSEAPath* pPath = GetPath(nBand, nRank);
    return pPath ? pPath->GetLength() : 0;
}

void CHSEADominantPathData::AddNode(int nBand, int nRank, const CString& strName, double dPower) {
    if (CHSEAPath* pPath = GetPath(nBand, nRank))
        pPath->AddNode(strName, dPower);
}

void CHSEADominantPathData::AddMarker(int nBand, int nRank, int nMarker, double dPower) {
    if (CHSEAPath* pPath = GetPath(nBand, nRank))
        pPath->AddMarker(nMarker, dPower);
}

int CHSEADominantPathData::FindMarkedPath(int nBand) {
    if (nBand < 0 || nBand >= GetBandCount())
        return -1;
    // With 5 ranks and the marker in rank 2 the result is 2, so ranks 0 and 1 are shown. Ranks go
    // by falling inflow, so none after the marked one has inflow either. A marker in rank 0 gives
    // 0.
    for (int r = 0; r < m_nRanks; ++r) {
        CHSEAPath* pPath = GetPath(nBand, r);
        if (!pPath)
            continue;
        for (int i = 0; i < pPath->GetLength(); ++i)
            if (pPath->GetMarker(i) == DP_MARKER_NO_INFLOW)
                return r;
    }
    return m_nRanks;
}

BOOL CHSEADominantPathData::IsLooped(int nBand, int nRank) {
    CHSEAPath* pPath = GetPath(nBand, nRank);
    // Only the last node is tested, so appending a node after the loop marker ends the looped
    // state. An empty path is not looped.
    return pPath && pPath->GetLength() > 0 && pPath->GetMarker(pPath->GetLength() - 1) == DP_MARKER_LOOP;
}

BOOL CHSEADominantPathData::IsError(int nBand, int nRank) {
    CHSEAPath* pPath = GetPath(nBand, nRank);
    return pPath && pPath->GetLength() > 0 && pPath->GetMarker(pPath->GetLength() - 1) == DP_MARKER_ERROR;
}

CString CHSEADominantPathData::GetLoopedSubsystem(int nBand, int nRank) {
    CHSEAPath* pPath = GetPath(nBand, nRank);
    // Two nodes are the minimum, since the name is taken from the one before the marker. Nodes A,
    // B and a loop marker give index 3 - 2 = 1, that is B.
    if (!pPath || pPath->GetLength() < 2 || pPath->GetMarker(pPath->GetLength() - 1) != DP_MARKER_LOOP)
        return CString();
    return pPath->GetName(pPath->GetLength() - 2);
}

// ---------------------------------------------------------------------------------------------
// Table

int CHSEADominantPathData::GetPageCount() { return GetBandCount(); }

CString CHSEADominantPathData::GetPageText(int nPage) {
    if (nPage < 0 || nPage >= GetBandCount())
        return CString();
    return CGfxUtil::FormatFrequency(m_Frequencies[static_cast<std::size_t>(nPage)]);
}

int CHSEADominantPathData::GetTableColCount(int nPage) {
    const int s = FindMarkedPath(nPage);
    // One column for the row numbers and two, name and power, for each shown rank: 3 ranks give 7
    // columns, none gives 1. A band out of range gives 0.
    return s < 0 ? 0 : 2 * s + 1;
}

int CHSEADominantPathData::GetTableRowCount(int nPage) {
    if (nPage < 0 || nPage >= GetBandCount())
        return 0;
    // The two extra rows are the heading and the base subsystem. A longest path of 3 nodes gives 5
    // rows: heading, base and nodes 0 to 2. Ranks that are not shown count towards the longest
    // path.
    return GetMaxPathLength(nPage) + 2;
}

CString CHSEADominantPathData::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    CString strText;
    if (nPage < 0 || nPage >= GetBandCount() || nRow < 0 || nColumn < 0)
        return strText;
    if (nRow == 0) {
        // Odd columns hold names and even ones powers, so column 1 is headed rank 1 and column 3
        // gives (3 + 1) / 2 = 2.
        if (nColumn == 0)
            strText = GetPageText(nPage) + "Hz";
        else if (nColumn % 2 == 1)
            strText.Format("Rank #%d", (nColumn + 1) / 2);
        else
            strText = "Net Power (W)";
        return strText;
    }
    if (nColumn == 0) {
        strText.Format("%d", nRow);
        return strText;
    }
    // Columns 1 and 2 belong to rank 0, columns 3 and 4 to rank 1. The column is not compared with
    // GetTableColCount, so a rank that is not shown still yields its text.
    const int nRank = (nColumn - 1) / 2;
    CHSEAPath* pPath = GetPath(nPage, nRank);
    if (!pPath)
        return strText;
    // Names sit one row lower than powers, because a node's power flows into the node before it.
    // For nodes A (5 W) and B (2 W), row 1 shows the base with 5, row 2 shows A with 2, and row 3
    // shows B with an empty power cell.
    if (nColumn % 2 == 1) {
        if (nRow == 1)
            strText = m_strBase;
        else if (nRow - 2 < pPath->GetLength())
            strText = pPath->GetName(nRow - 2);
    } else if (nRow - 1 < pPath->GetLength()) {
        CGfxUtil::FormatExponent(strText, *pPath->GetValuePtr(nRow - 1), nPrecision);
    }
    return strText;
}

void CHSEADominantPathData::GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable) {
    if (pTable)
        pTable->Add(GetCellText(nRow, nColumn, nPage, 0));
}

void CHSEADominantPathData::WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) {
    // Without a range all bands are written and nPage is ignored; with a range only the page nPage
    // is. With no bands the last index is -1 and the loop does not run.
    int nFirstBand = 0, nLastBand = GetBandCount() - 1;
    if (pRange) {
        nFirstBand = nLastBand = nPage;
        if (nPage < 0 || nPage >= GetBandCount())
            return;
    }
    for (int b = nFirstBand; b <= nLastBand; ++b) {
        int nLeft, nRight, nTop, nBottom;
        // The limits start at 1 because the heading row and the number column are not part of the
        // body; they are written separately, and only when bHeadings is set.
        GetRangeColumns(pRange, 1, GetTableColCount(b) - 1, nLeft, nRight);
        GetRangeRows(pRange, 1, GetTableRowCount(b) - 1, nTop, nBottom);
        if (b > nFirstBand)
            ar.WriteString("\r\n");
        if (bHeadings) {
            CString strLine = GetCellText(0, 0, b, 0);
            for (int c = nLeft; c <= nRight; ++c)
                strLine += "\t" + GetCellText(0, c, b, 0);
            ar.WriteString(strLine + "\r\n");
        }
        for (int r = nTop; r <= nBottom; ++r) {
            CString strLine;
            if (bHeadings)
                strLine = GetCellText(r, 0, b, 0) + "\t";
            for (int c = nLeft; c <= nRight; ++c) {
                // Tabs go between cells only, so that a line without headings does not start with
                // one. With headings, the tab after the row number has already been added.
                if (c > nLeft)
                    strLine += "\t";
                strLine += GetCellText(r, c, b, 0);
            }
            ar.WriteString(strLine + "\r\n");
        }
    }
}

void CHSEADominantPathData::SyncFrequencies(COctaveManager* pBands) {
    if (!pBands)
        return;
    std::vector<double> toRemove, toAdd;
    // The paths are matched against the points held so far, so this has to come before the base
    // class call below.
    if (pBands->DiffFrequencies(m_Frequencies.data(), GetBandCount(), toRemove, toAdd)) {
        // Ties a frequency to its paths, so that removing or inserting a band moves all its ranks
        // as one.
        struct Row {
            double f;
            std::vector<std::unique_ptr<CHSEAPath>> paths;
        };
        std::vector<Row> rows;
        for (int b = 0; b < GetBandCount(); ++b) {
            Row row{m_Frequencies[static_cast<std::size_t>(b)], {}};
            for (int r = 0; r < m_nRanks; ++r) {
                // The slot is not range checked, which relies on m_Paths holding band count times
                // rank count entries. The move leaves null pointers behind until the array is
                // refilled below.
                auto& pPath = m_Paths[static_cast<std::size_t>(b) * m_nRanks + r];
                row.paths.push_back(pPath ? std::move(pPath) : std::make_unique<CHSEAPath>());
            }
            rows.push_back(std::move(row));
        }
        // Runs backwards so that an erase does not shift rows still to be visited. Frequencies are
        // compared exactly, without a tolerance.
        for (std::size_t i = rows.size(); i-- > 0;)
            if (std::find(toRemove.begin(), toRemove.end(), rows[i].f) != toRemove.end())
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        for (double f : toAdd) {
            Row row{f, {}};
            for (int r = 0; r < m_nRanks; ++r)
                row.paths.push_back(std::make_unique<CHSEAPath>());
            // Inserting before the first higher frequency keeps ascending rows ascending: 200
            // added to 100 and 400 lands between them. If none is higher, the row goes to the end.
            auto it = std::find_if(rows.begin(), rows.end(), [f](const Row& x) { return x.f > f; });
            rows.insert(it, std::move(row));
        }
        m_Paths.clear();
        for (Row& row : rows)
            for (auto& pPath : row.paths)
                m_Paths.push_back(std::move(pPath));
        ClearUndoRecords();
    }
    CHSEAFunctionElement::SyncFrequencies(pBands);
    // Points and paths stay in step whatever the points were.
    const std::size_t n = m_Frequencies.size() * static_cast<std::size_t>(m_nRanks);
    // Missing slots are filled with empty paths first, because resize would fill them with null
    // pointers; the resize can then only shrink. For 3 points and 4 ranks, 8 paths grow to 12 and
    // 16 are cut to 12.
    while (m_Paths.size() < n)
        m_Paths.push_back(std::make_unique<CHSEAPath>());
    m_Paths.resize(n);
}

void CHSEADominantPathData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEAFunctionElement::Serialize(ar);
        ar << m_strBase << static_cast<DWORD>(m_nRanks);
        // The number of paths is not stored. Loading works it out from the points and the rank
        // count, so m_Paths must match them exactly here.
        for (auto& pPath : m_Paths)
            ar.WriteObject(pPath.get());
        return;
    }
    // The loop below appends, so earlier paths have to go first.
    FreePaths();
    // Comes before the rest because it restores m_Frequencies, whose size is needed to work out
    // how many paths follow.
    CHSEAFunctionElement::Serialize(ar);
    DWORD nRanks = 0;
    ar >> m_strBase >> nRanks;
    // Multiplied in 64 bits so that two large 32-bit counts do not wrap to a small product and
    // slip past the size check.
    const ULONGLONG nPaths = static_cast<ULONGLONG>(m_Frequencies.size()) * nRanks;
    // Every path takes at least a class tag (two bytes) and its count.
    CheckStoredShape(m_Frequencies.size(), nRanks);
    // Six bytes are the class tag of 2 and the node count of 4, so 10 bands with 5 ranks need at
    // least 300. This stands before the reserve, so that memory is not set aside for a count the
    // archive cannot back.
    ar.EnsureAvailable(nPaths * 6);
    m_nRanks = static_cast<int>(nRanks);
    m_Paths.reserve(static_cast<std::size_t>(nPaths));
    for (ULONGLONG i = 0; i < nPaths; ++i)
        m_Paths.emplace_back(static_cast<CHSEAPath*>(ReadOwnedObject(ar, RUNTIME_CLASS(CHSEAPath))));
}

// ---------------------------------------------------------------------------------------------
// Automation

void CHSEADominantPathData::CheckBand(LONG nBand) {
    // The last argument is the position of the bad parameter in the automation call: 1 for the
    // band, 2 for the rank and 3 for the node.
    if (nBand < 0 || nBand >= GetBandCount())
        ThrowArgumentError(kDispErrRange, 1);
}

void CHSEADominantPathData::CheckRank(LONG nBand, LONG nRank) {
    CheckBand(nBand);
    // The limit is the number of shown ranks, not m_nRanks. With 5 ranks and the no-inflow marker
    // in rank 2, ranks 2 to 4 are refused.
    if (nRank < 0 || nRank >= FindMarkedPath(nBand))
        ThrowArgumentError(kDispErrRange, 2);
}

// Checks band, rank and node in that order, so the first bad one is reported. Callers use the
// returned path and the node index without further tests.
CHSEAPath* CHSEADominantPathData::CheckNode(LONG nBand, LONG nRank, LONG nNode) {
    CheckRank(nBand, nRank);
    CHSEAPath* pPath = GetPath(nBand, nRank);
    if (!pPath || nNode < 0 || nNode >= pPath->GetLength())
        ThrowArgumentError(kDispErrRange, 3);
    return pPath;
}

CString CHSEADominantPathData::AutoGetSubsystem(LONG nBand, LONG nRank, LONG nNode) {
    return CheckNode(nBand, nRank, nNode)->GetName(nNode);
}

void CHSEADominantPathData::AutoSetSubsystem(LONG nBand, LONG nRank, LONG nNode, LPCTSTR lpszName) {
    CheckNode(nBand, nRank, nNode)->SetName(nNode, lpszName);
}

CString CHSEADominantPathData::AutoGetBaseSubsystem() { return m_strBase; }

LONG CHSEADominantPathData::AutoGetOrderCount(const VARIANT& band) {
    // Without an argument the answer is the rank count of the whole object, which can be higher
    // than the number shown for a band.
    if (!IsArgumentGiven(band))
        return m_nRanks;
    // A real number is a frequency and any other value a band index: 2.0 asks for the band at 2
    // Hz, the integer 2 for the third band. Reals must be tested first, or they would be converted
    // to an index.
    if (IsRealVariant(band)) {
        double f = 0.0;
        VariantToDouble(&band, &f, TRUE);
        const int nBand = FindFrequency(f);
        if (nBand < 0)
            ThrowArgumentError(kDispErrBadValue, 1);
        return FindMarkedPath(nBand);
    }
    LONG nBand = 0;
    if (FAILED(VariantToLong(&band, &nBand, TRUE)))
        ThrowArgumentError(kDispErrConvert, 1);
    CheckBand(nBand);
    return FindMarkedPath(nBand);
}

LONG CHSEADominantPathData::AutoGetPathLen(LONG nBand, LONG nRank) {
    CheckRank(nBand, nRank);
    return GetPathLength(nBand, nRank);
}

LONG CHSEADominantPathData::AutoGetMaxPathLen(LONG nBand) {
    CheckBand(nBand);
    // Includes ranks that CheckRank refuses. If rank 0 holds just the no-inflow marker, this gives
    // 1 although no rank of the band can be queried.
    return GetMaxPathLength(nBand);
}

double CHSEADominantPathData::AutoGetInflowPower(LONG nBand, LONG nRank, LONG nNode) {
    return *CheckNode(nBand, nRank, nNode)->GetValuePtr(nNode);
}

// Marker nodes accept a power too, and their marker code stays unchanged.
void CHSEADominantPathData::AutoSetInflowPower(LONG nBand, LONG nRank, LONG nNode, double dPower) {
    *CheckNode(nBand, nRank, nNode)->GetValuePtr(nNode) = dPower;
}

// Appends one node to an existing path and does not create a path or a rank. The name has to be a
// subsystem of the project, and the new node is a subsystem node, so a path that ended in a marker
// no longer does.
void CHSEADominantPathData::AutoAddPath(LONG nBand, LONG nRank, LPCTSTR lpszName, double dPower) {
    CheckRank(nBand, nRank);
    if (!GetSystemContext().IsProjectSubsystem(lpszName))
        ThrowArgumentError(kDispErrBadValue, 3);
    AddNode(nBand, nRank, lpszName, dPower);
}

CString CHSEADominantPathData::AutoGetLoopedSubsystem(LONG nBand, LONG nRank) {
    CheckRank(nBand, nRank);
    // A path without a final loop marker gives an empty string, not an error.
    return GetLoopedSubsystem(nBand, nRank);
}

BOOL CHSEADominantPathData::AutoIsLooped(LONG nBand, LONG nRank) {
    CheckRank(nBand, nRank);
    return IsLooped(nBand, nRank);
}

BOOL CHSEADominantPathData::AutoIsError(LONG nBand, LONG nRank) {
    CheckRank(nBand, nRank);
    return IsError(nBand, nRank);
}

// Properties with SetNotSupported are read-only. Each VTS list has to match the parameters of its
// C++ method, since the call is built from it.
BEGIN_DISPATCH_MAP(CHSEADominantPathData, CHSEAFunctionElement)
    DISP_PROPERTY_PARAM(CHSEADominantPathData, "Subsystem", AutoGetSubsystem, AutoSetSubsystem, VT_BSTR,
                        VTS_I4 VTS_I4 VTS_I4)
    DISP_PROPERTY_EX(CHSEADominantPathData, "BaseSubsystem", AutoGetBaseSubsystem, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_PARAM(CHSEADominantPathData, "OrderCount", AutoGetOrderCount, SetNotSupported, VT_I4, VTS_VARIANT)
    DISP_PROPERTY_PARAM(CHSEADominantPathData, "PathLen", AutoGetPathLen, SetNotSupported, VT_I4, VTS_I4 VTS_I4)
    DISP_PROPERTY_PARAM(CHSEADominantPathData, "MaxPathLen", AutoGetMaxPathLen, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_PARAM(CHSEADominantPathData, "InflowPower", AutoGetInflowPower, AutoSetInflowPower, VT_R8,
                        VTS_I4 VTS_I4 VTS_I4)
    DISP_FUNCTION(CHSEADominantPathData, "AddPath", AutoAddPath, VT_EMPTY, VTS_I4 VTS_I4 VTS_BSTR VTS_R8)
    DISP_FUNCTION(CHSEADominantPathData, "GetLoopedSubsystem", AutoGetLoopedSubsystem, VT_BSTR, VTS_I4 VTS_I4)
    DISP_FUNCTION(CHSEADominantPathData, "IsLooped", AutoIsLooped, VT_BOOL, VTS_I4 VTS_I4)
    DISP_FUNCTION(CHSEADominantPathData, "IsError", AutoIsError, VT_BOOL, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEADominantPathData, CHSEAFunctionElement)
    INTERFACE_PART(CHSEADominantPathData, DIID_DpData, Dispatch)
    INTERFACE_PART(CHSEADominantPathData, IID_IDpData, DualHSEADominantPathData)
    INTERFACE_PART(CHSEADominantPathData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define DP_DUAL(body)                                                                                          \
    METHOD_PROLOGUE(CHSEADominantPathData, DualHSEADominantPathData)                                           \
    return DualCall(IID_DpDataErrorInfo, [&] { body; })

STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::get_Subsystem(LONG band, LONG rank, LONG node,
                                                                             BSTR* pName) {
    // The macro finds the outer object as pThis and runs the body as a lambda inside DualCall,
    // whose result is returned. The out parameter is assigned only after the Auto method has
    // returned, so a failed check leaves it unset. By COM convention the caller frees the string.
    DP_DUAL(*pName = AfxAllocBstr(pThis->AutoGetSubsystem(band, rank, node)));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::put_Subsystem(LONG band, LONG rank, LONG node,
                                                                             BSTR name) {
    DP_DUAL(pThis->AutoSetSubsystem(band, rank, node, BstrToString(name)));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::get_BaseSubsystem(BSTR* pName) {
    DP_DUAL(*pName = AfxAllocBstr(pThis->AutoGetBaseSubsystem()));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::get_OrderCount(VARIANT band, LONG* pCount) {
    DP_DUAL(*pCount = pThis->AutoGetOrderCount(band));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::get_PathLen(LONG band, LONG rank, LONG* pLength) {
    DP_DUAL(*pLength = pThis->AutoGetPathLen(band, rank));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::get_MaxPathLen(LONG band, LONG* pLength) {
    DP_DUAL(*pLength = pThis->AutoGetMaxPathLen(band));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::get_InflowPower(LONG band, LONG rank, LONG node,
                                                                               double* pPower) {
    DP_DUAL(*pPower = pThis->AutoGetInflowPower(band, rank, node));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::put_InflowPower(LONG band, LONG rank, LONG node,
                                                                               double power) {
    DP_DUAL(pThis->AutoSetInflowPower(band, rank, node, power));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::AddPath(LONG band, LONG rank, BSTR name,
                                                                       double power) {
    DP_DUAL(pThis->AutoAddPath(band, rank, BstrToString(name), power));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::GetLoopedSubsystem(LONG band, LONG rank,
                                                                                  BSTR* pName) {
    DP_DUAL(*pName = AfxAllocBstr(pThis->AutoGetLoopedSubsystem(band, rank)));
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::IsLooped(LONG band, LONG rank,
                                                                        VARIANT_BOOL* pResult) {
    // VARIANT_TRUE is -1 while a C++ comparison gives 1, so the result is mapped instead of
    // copied.
    DP_DUAL(*pResult = pThis->AutoIsLooped(band, rank) ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CHSEADominantPathData::XDualHSEADominantPathData::IsError(LONG band, LONG rank, VARIANT_BOOL* pResult) {
    DP_DUAL(*pResult = pThis->AutoIsError(band, rank) ? VARIANT_TRUE : VARIANT_FALSE);
}
