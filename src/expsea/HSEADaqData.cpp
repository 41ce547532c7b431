/*
 * Builds, saves and loads the experimental data set, and hands measured loss factors to the rest
 * of the program as spectra and text. Construct creates the owned set-up objects first, so loading
 * replaces existing members and a null read can leave the default in place. Serialize writes one
 * fixed layout but reads by schema number, choosing between the current and the legacy child
 * readers and then taking the later additions in the order they were written. The spectrum getters
 * find the measured matrix among the children, look names up in its rows and columns, and copy
 * values into child functions that are reused on later calls. The two energy-ratio matrices are
 * not archived and stay null until they are built, so code here tests them before use.
 */
#include "expsea/HSEADaqData.h"

#include <algorithm>

#include "core/AutomationArgs.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/TvDataList.h"
#include "core/VariantConvert.h"
#include "daq/DAQLegacyElements.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/ExtDAQExp.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/SafeArray.h"

IMPLEMENT_SERIAL(CHSEADaqData, CHSEAData, VERSIONABLE_SCHEMA | 37)

namespace HSEADaqData_cpp {
constexpr BYTE kGlobalOnlyCode = 16;
constexpr UINT kClfNameID = 8013;          // source, receiver
constexpr UINT kTotalDlfNameID = 8015;     // subsystem
constexpr UINT kMeasuredMatrixNameID = 7323;
constexpr UINT kModalDensityNameID = 7328;
constexpr int kYoungModulusID = 63;
constexpr char kDataSetName[] = "Experimental SEA Data";

// The fewest bytes of an object reference in an archive (a null or back-reference tag).
constexpr ULONGLONG kMinObjectBytes = 2;

// Takes ownership of the object read and deletes the one it replaces. A null read changes nothing,
// so the member keeps the object made by Construct.
template <class T> void DeleteAndTake(T*& pMember, CObject* pRead) {
    if (!pRead) return;
    delete pMember;
    pMember = static_cast<T*>(pRead);
}
}  // namespace HSEADaqData_cpp

CHSEADaqData::CHSEADaqData() : CHSEAData() { Construct(); }

CHSEADaqData::CHSEADaqData(CMElement* pProject, COctaveManager* pBands)
    : CHSEAData(HSEADaqData_cpp::kDataSetName, kID, pProject, pBands) {
    Construct();
}

void CHSEADaqData::Construct() {
    m_pSensorProject = new CSensorProject;
    m_pChannelDB = new CQtuChDB;
    m_pTreeRoot = new CTreeNode("ROOT", "");
    m_pQtuLists = new CQBXQtuListArray;
    // Group 0 exists from the start, so a data set loaded from a schema below 34, which stores no
    // slot groups, still has one.
    m_pQtuLists->Add(new CQBXQtuList(0));
    m_pPlans = new CQBXSensorMapList;
    m_pAssignment = new CSensorAssignment;
    EnableAutomation();
}

CHSEADaqData::~CHSEADaqData() {
    m_pSensorProject->ExternalRelease();
    delete m_pChannelDB;
    // Automation clients may still hold the matrices: they go with their last reference.
    if (m_pErFlags) m_pErFlags->InternalRelease();
    if (m_pErMatrix) m_pErMatrix->InternalRelease();
    m_pTreeRoot->InternalRelease();
    delete m_pQtuLists;
    delete m_pPlans;
    delete m_pAssignment;
}

void CHSEADaqData::SetUserTargetLp(const int* pRow0, const int* pRow1, const int* pRow2, int nCount) {
    const int* rows[3] = {pRow0, pRow1, pRow2};
    for (int k = 0; k < 3; k++) {
        // A negative count empties all three rows, since the copy loop below then does not run.
        m_UserTarget[k].SetSize(std::max(nCount, 0));
        for (int i = 0; i < nCount; i++) m_UserTarget[k][i] = rows[k][i];
    }
}

// ---- measured spectra ---------------------------------------------------------------------------

CHSEAMatrixFunction* CHSEADaqData::GetMeasuredMatrix() {
    auto* pMeasured = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, FindByID(kKindClfDlfMatrix, 1));
    // A hit on the data set itself counts as no matrix.
    return pMeasured == static_cast<CMElement*>(this) ? nullptr : pMeasured;
}

CHSEAVectorFunction* CHSEADaqData::GetYoungModulus() {
    // Looks at direct children only and returns the first vector function with the matching ID.
    for (int i = 0; i < GetChildCount(); i++) {
        auto* p = DYNAMIC_DOWNCAST(CHSEAVectorFunction, GetChild(i));
        if (p && p->GetID() == HSEADaqData_cpp::kYoungModulusID) return p;
    }
    return nullptr;
}

// Builds a new matrix over the data set's own table and fills it cell by cell from the measured
// one. The copy gets no parent and is not added as a child, so the data set keeps no hold on it.
// Subsystems that the measured matrix does not know keep the values the new matrix started with.
CHSEAMatrixFunction* CHSEADaqData::CopyClfDlfMatrix() {
    CHSEAMatrixFunction* pMeasured = GetMeasuredMatrix();
    if (!pMeasured) return nullptr;
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    const UINT nBands = pMeasured->GetFrequencyCount();
    auto* pCopy = new CHSEAMatrixFunction(pMeasured->GetName(), pTable, pTable, nBands, nullptr, kKindClfDlfMatrix);
    for (UINT k = 0; k < nBands; k++) *pCopy->GetFrequencyPtr(k) = *pMeasured->GetFrequencyPtr(k);
    // By names: the measured matrix need not be over the data set's own table.
    const int n = pTable->GetCount();
    for (int r = 0; r < n; r++) {
        const int mr = pMeasured->GetRowIndex(pTable->GetName(r));
        if (mr < 0) continue;
        for (int c = 0; c < n; c++) {
            const int mc = pMeasured->GetColIndex(pTable->GetName(c));
            if (mc < 0) continue;
            for (int k = 0; k < static_cast<int>(nBands); k++) {
                // The connection is tested per band, so a pair with code 16 in band 3 alone loses
                // only that band. Diagonal cells are exempt because they hold a subsystem's total
                // DLF, which does not depend on a connection.
                if (r != c &&
                    IsConnected(pTable->GetName(r), pTable->GetName(c), k) == HSEADaqData_cpp::kGlobalOnlyCode)
                    continue;
                *pCopy->GetValuePtr(k, r, c) = *pMeasured->GetValuePtr(k, mr, mc);
            }
        }
    }
    return pCopy;
}

// Stops at the first block that fails, so the file may already hold the earlier blocks when FALSE
// is returned.
BOOL CHSEADaqData::WriteTargetErText(CStdioFile& file) {
    if (m_pErMatrix && !m_pErMatrix->WriteText(file)) return FALSE;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = DYNAMIC_DOWNCAST(CHSEAFunctionElement, GetChild(i));
        if (pSet && pSet->GetID() == kExpSetID && !pSet->WriteText(file)) return FALSE;
    }
    return TRUE;
}

// Refreshes the pair's CLF child from the measured matrix, creating it on the first request, so
// calling again after a new measurement overwrites the same object. Equal names give null, because
// that cell holds a DLF.
CHSEAClfFunction* CHSEADaqData::GetClfFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    const CString s(lpszSource ? lpszSource : ""), r(lpszReceiver ? lpszReceiver : "");
    if (!M || s == r) return nullptr;
    // Rows and columns are looked up separately, as the two tables may order the names
    // differently. With the source at row 0 and column 1, and the receiver at row 2 and column 3,
    // the two values come from cells (0, 3) and (2, 1).
    const int rs = M->GetRowIndex(s), cs = M->GetColIndex(s), rr = M->GetRowIndex(r), cr = M->GetColIndex(r);
    if (rs < 0 || cs < 0 || rr < 0 || cr < 0) return nullptr;
    CString strFirst(s), strSecond(r);
    CHSEAClfFunction* pFunction = FindClfFunction(strFirst, strSecond, TRUE);
    const UINT nBands = M->GetFrequencyCount();
    if (!pFunction) {
        CString strName;
        strName.Format(HSEADaqData_cpp::kClfNameID, s.GetString(), r.GetString());
        pFunction = new CHSEAClfFunction(strName, s, r, nBands, this, kKindClf);
        AddChild(pFunction);
    }
    // A child found from earlier may have another band count. With 20 bands in the matrix and 16
    // in the child, 16 are copied; in the opposite case the child's last 4 bands keep their old
    // values.
    const UINT nPoints = std::min(nBands, pFunction->GetFrequencyCount());
    // The matrix holds the CLF from its row subsystem to its column subsystem.
    for (UINT k = 0; k < nPoints; k++) {
        const int b = static_cast<int>(k);
        *pFunction->GetFrequencyPtr(k) = *M->GetFrequencyPtr(k);
        *pFunction->GetClfValuePtr(b, 0) = *M->GetValuePtr(b, rs, cr);
        *pFunction->GetClfValuePtr(b, 1) = *M->GetValuePtr(b, rr, cs);
    }
    return pFunction;
}

// Works like GetClfFunction, but reads the diagonal cell, where the row and the column name the
// same subsystem.
CHSEADlfFunction* CHSEADaqData::GetDlfFunction(LPCTSTR lpszSubsystem) {
    CHSEAMatrixFunction* M = GetMeasuredMatrix();
    if (!M || !lpszSubsystem) return nullptr;
    const int r = M->GetRowIndex(lpszSubsystem), c = M->GetColIndex(lpszSubsystem);
    if (r < 0 || c < 0) return nullptr;
    CHSEADlfFunction* pFunction = FindTotalDlfFunction(lpszSubsystem);
    const UINT nBands = M->GetFrequencyCount();
    if (!pFunction) {
        CString strName;
        strName.Format(HSEADaqData_cpp::kTotalDlfNameID, lpszSubsystem);
        pFunction = new CHSEADlfFunction(strName, lpszSubsystem, nBands, this, kKindTotalDlf);
        AddChild(pFunction);
    }
    const UINT nPoints = std::min(nBands, pFunction->GetFrequencyCount());
    for (UINT k = 0; k < nPoints; k++) {
        *pFunction->GetFrequencyPtr(k) = *M->GetFrequencyPtr(k);
        *pFunction->GetValuePtr(static_cast<int>(k)) = *M->GetValuePtr(static_cast<int>(k), r, c);
    }
    return pFunction;
}

// ---- text ---------------------------------------------------------------------------------------

BOOL CHSEADaqData::WriteTextHeader(CStdioFile& file) {
    using namespace HSEADaqData_cpp;
    try {
        if (!CHSEAData::WriteTextHeader(file)) return 0;
        auto named = [this](UINT nID) {
            return DYNAMIC_DOWNCAST(CHSEAFunctionElement, FindByName(LoadText(nID), 1));
        };
        CHSEAFunctionElement* blocks[] = {named(kMeasuredMatrixNameID), named(kModalDensityNameID), GetYoungModulus(),
                                          m_pErMatrix, m_pErFlags};
        // Null entries are blocks that do not exist and are skipped without counting as a failure.
        // The array order is the order of the blocks in the file.
        for (CHSEAFunctionElement* p : blocks)
            if (p && p != static_cast<CMElement*>(this) && !p->WriteText(file)) return 0;
        WriteCoherenceTable(file);
    } catch (CFileException&) {
        // File errors end here as a plain 0, so callers need not catch CFileException from this
        // method.
        return 0;
    }
    return 1;
}

// ---- archive ------------------------------------------------------------------------------------

void CHSEADaqData::ReadIntArray(CArchive& ar, CTvArray<int>& array, DWORD n) {
    // The size is checked before the array is allocated, so that a damaged count is met first. The
    // product is formed in 64 bits: 1073741824 entries of 4 bytes would wrap to 0 in 32.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * sizeof(int));
    array.SetSize(static_cast<INT_PTR>(n));
    for (DWORD i = 0; i < n; i++) ar >> array[static_cast<INT_PTR>(i)];
}

void CHSEADaqData::BindChild(CMElement* pChild) {
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    // These types are turned away before the casts below, so they are never attached to the data
    // set's table, even where one would also pass as a plain matrix or vector.
    if (DYNAMIC_DOWNCAST(CHSEAExpSet, pChild) || DYNAMIC_DOWNCAST(CMultiMatrixFunction, pChild) ||
        DYNAMIC_DOWNCAST(CMultiVectorFunction, pChild))
        return;
    if (auto* pMatrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, pChild)) {
        // Both dimensions share the one table, so row and column indexes of a loaded matrix refer
        // to the same subsystem list.
        pMatrix->AttachRowTable(pTable);
        pMatrix->AttachColTable(pTable);
    } else if (auto* pVector = DYNAMIC_DOWNCAST(CHSEAVectorFunction, pChild)) {
        pVector->AttachSubsystemTable(pTable);
    }
}

void CHSEADaqData::ReadChild(CArchive& ar) {
    CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CMElement));
    // A null child cannot be skipped, since the archive promised an element for each count; the
    // load fails instead.
    if (!pOb) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    auto* pChild = static_cast<CMElement*>(pOb);
    // An element that already has a parent is refused, so that no element ends up in two child
    // lists.
    if (pChild->GetParent()) {
        pChild->ExternalRelease();
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    pChild->SetParent(this);
    AddChild(pChild);
    // Binding comes after the child has been read and added, since it depends on the child's
    // actual class.
    BindChild(pChild);
}

void CHSEADaqData::ReadChildren(CArchive& ar) {
    // The count is copied first because the member is set again at the end, to the number of
    // children actually attached.
    const DWORD n = m_nChildCount;
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * HSEADaqData_cpp::kMinObjectBytes);
    for (DWORD i = 0; i < n; i++) ReadChild(ar);
    m_nChildCount = static_cast<DWORD>(GetChildCount());
}

// Reads the older form, where a name and a kind number precede each child. Kinds 7, 11, 23 and 28
// are built here from that name; for other kinds the child follows as an ordinary archived object.
void CHSEADaqData::ReadLegacyChildren(CArchive& ar) {
    const DWORD n = m_nChildCount;
    // A name (at least its length byte) and a kind per entry.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 5);
    for (DWORD i = 0; i < n; i++) {
        CString strName;
        int nKind = 0;
        ar >> strName >> nKind;
        CMElement* pChild = nullptr;
        try {
            if (nKind == 7) {
                auto* p = new CDAQTransducerSet(strName, this, 7);
                // The pointer is stored before reading starts, so the handler below can release
                // the object if the read throws.
                pChild = p;
                p->ReadLegacy(ar, 1);
            } else if (nKind == 11) {
                auto* p = new CDAQSubsystemSet(strName, this, 11);
                pChild = p;
                p->ReadLegacy(ar, 1);
            } else if (nKind == 23 || nKind == 28) {
                pChild = new CDAQExperimentalSet(strName, this, nKind);
                pChild->Serialize(ar);
            } else {
                ReadChild(ar);
                // ReadChild has already attached its child, so the shared attach step below must
                // be passed over.
                continue;
            }
        } catch (...) {
            if (pChild) pChild->ExternalRelease();
            throw;
        }
        pChild->SetParent(this);
        AddChild(pChild);
    }
    m_nChildCount = static_cast<DWORD>(GetChildCount());
}

// Gathers the type 0 experiments of the whole tree into one new general set. The set is added even
// when no such experiment exists.
void CHSEADaqData::MoveCDExperimentsToNewSet() {
    CMElementList found;
    // The list is completed before anything moves, so detaching experiments cannot disturb the
    // search.
    CollectByClass(RUNTIME_CLASS(CHSEAExp), found, -1);
    CHSEAExpSet* pSet = AddExpSet();
    for (int i = 0; i < found.GetCount(); i++) {
        auto* pExp = static_cast<CHSEAExp*>(found.GetAt(i));
        if (pExp->GetExpType() != 0) continue;
        // FALSE detaches the experiment without destroying it, as it is given its new parent next.
        if (CMElement* pOld = pExp->GetParent()) pOld->RemoveChild(pExp, FALSE);
        pExp->SetParent(pSet);
        pSet->AddChild(pExp);
    }
}

void CHSEADaqData::Serialize(CArchive& ar) {
    using namespace HSEADaqData_cpp;
    if (ar.IsStoring()) {
        // The write order here is the file format. A change needs a higher schema number and a
        // matching branch in the loading part below.
        CHSEAData::Serialize(ar);
        ar.WriteObject(m_pSensorProject);
        ar.WriteObject(m_pChannelDB);
        SerializeChildren(ar);
        ar << IEExpSetCounter();
        ar.WriteObject(m_pTreeRoot);
        ar << static_cast<int>(m_pQtuLists->GetSize());
        for (INT_PTR i = 0; i < m_pQtuLists->GetSize(); i++) ar.WriteObject(m_pQtuLists->GetAt(i));
        ar.WriteObject(m_pPlans);
        ar.WriteObject(m_pAssignment);
        ar << m_nCheckFlag << m_strDatabasePath;
        ar << static_cast<int>(m_DatabaseMapping.GetSize());
        for (INT_PTR i = 0; i < m_DatabaseMapping.GetSize(); i++) ar << m_DatabaseMapping[i];
        ar << m_nUserTargetSwitch;
        // One length, taken from row 0, is written for all three rows. Shorter rows are filled up
        // with 0, so 4 entries always give the count 4 followed by 12 numbers.
        const INT_PTR n = m_UserTarget[0].GetSize();
        ar << static_cast<int>(n);
        for (const CTvArray<int>& row : m_UserTarget)
            for (INT_PTR i = 0; i < n; i++) ar << (i < row.GetSize() ? row[i] : 0);
        return;
    }

    const UINT nStored = ar.GetObjectSchema();
    // Reading the schema resets it in MFC, so it is set again for the base class. An unknown
    // schema of -1 is treated as 37.
    const UINT nSchema = nStored == static_cast<UINT>(-1) ? 37 : nStored;
    ar.SetObjectSchema(nStored);
    CHSEAData::Serialize(ar);
    m_nLoadedSchema = nSchema;
    // Follows the same rule as DeleteAndTake, but the sensor project is given up through
    // ExternalRelease rather than deleted.
    auto readSensorProject = [&] {
        CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CSensorProject));
        if (!pOb) return;
        m_pSensorProject->ExternalRelease();
        m_pSensorProject = static_cast<CSensorProject*>(pOb);
    };
    DWORD nIgnored = 0;
    if (nSchema == 1) {
        ReadLegacyChildren(ar);
    } else if (nSchema == 2) {
        // The three numbers are read only to move past them; the children start right behind.
        ar >> nIgnored >> nIgnored >> nIgnored;
        ReadLegacyChildren(ar);
    } else if (nSchema == 3) {
        ar >> nIgnored >> nIgnored >> nIgnored;
        ReadChildren(ar);
    } else if (nSchema == 4) {
        ar >> nIgnored >> nIgnored;
        readSensorProject();
        ReadChildren(ar);
    } else if (nSchema >= 10) {
        readSensorProject();
        if (nSchema >= 23) DeleteAndTake(m_pChannelDB, ar.ReadNewObject(RUNTIME_CLASS(CQtuChDB)));
        ReadChildren(ar);
    }
    if (nSchema >= 21) {
        int nCounter = 0;
        ar >> nCounter;
        IEExpSetCounter() = nCounter;
    }
    if (nSchema >= 32) {
        // The tree made by Construct is released only once a replacement has arrived, so the root
        // is never null.
        if (CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CTreeNode))) {
            m_pTreeRoot->InternalRelease();
            m_pTreeRoot = static_cast<CTreeNode*>(pOb);
        }
    } else if (nSchema == 31) {
        CTvDataList list;
        list.Serialize(ar);
        ConvertTvDataListToTree(&list, m_pTreeRoot);
        list.ReleaseAll();
    }
    // Schema 34 stored a single slot group without a count, so it takes the place of group 0. From
    // 35 on a counted list replaces all groups.
    if (nSchema == 34) {
        if (CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CQBXQtuList))) {
            if (m_pQtuLists->GetSize() > 0) {
                delete m_pQtuLists->GetAt(0);
                m_pQtuLists->SetAt(0, static_cast<CQBXQtuList*>(pOb));
            } else {
                m_pQtuLists->Add(static_cast<CQBXQtuList*>(pOb));
            }
        }
    } else if (nSchema >= 35) {
        m_pQtuLists->RemoveAll();
        int n = 0;
        ar >> n;
        // Refused before the cast below, which would turn -1 into a huge unsigned number.
        if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        ar.EnsureAvailable(static_cast<ULONGLONG>(n) * kMinObjectBytes);
        for (int i = 0; i < n; i++)
            if (CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CQBXQtuList)))
                m_pQtuLists->Add(static_cast<CQBXQtuList*>(pOb));
    }
    if (nSchema >= 34) {
        DeleteAndTake(m_pPlans, ar.ReadNewObject(RUNTIME_CLASS(CQBXSensorMapList)));
        // The plans must be bound after both they and the slot groups have been read, because
        // either object may just have been replaced.
        m_pPlans->SetQtuLists(*m_pQtuLists);
        DeleteAndTake(m_pAssignment, ar.ReadNewObject(RUNTIME_CLASS(CSensorAssignment)));
    }
    if (nSchema >= 36) {
        int n = 0;
        ar >> m_nCheckFlag >> m_strDatabasePath >> n;
        if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        ReadIntArray(ar, m_DatabaseMapping, static_cast<DWORD>(n));
    }
    if (nSchema >= 37) {
        int n = 0;
        ar >> m_nUserTargetSwitch >> n;
        if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        // Checks the three rows together before any is resized: a count of 8 needs 8 x 3 x 4 = 96
        // bytes.
        ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 3 * sizeof(int));
        for (CTvArray<int>& row : m_UserTarget) ReadIntArray(ar, row, static_cast<DWORD>(n));
    }
    // Runs last because it searches the loaded children and adds a set of its own, which must not
    // count among those read from the archive.
    if (nSchema < 22) MoveCDExperimentsToNewSet();
}
