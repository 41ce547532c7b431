/*
 * Builds, saves and loads the root object of a project file and answers questions about the data
 * sets, networks and subsystem names in it. Data sets are children of the project and are found by
 * walking them, while networks, options, subsystem tables, input groups and history are members
 * that the project releases itself. Name lookups strip the wave suffix, then ask the imported
 * model, or a lookup function when no model is present. Serialize writes its parts in one fixed
 * order, and loading reads them in that order with branches for older schemas. Data derived from
 * several parts, such as connection tables and converted old data sets, is made only after all
 * parts are read.
 */
#include "app/HSEAProject.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/HSEAOptions.h"
#include "app/MainProgress.h"
#include "app/IPSSList.h"
#include "app/ModuleFileInfo.h"
#include "app/OrvaneDoc.h"
#include "app/ProjectHistory.h"
#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAAnalyticalData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"
#include "views/data/HSEANetwork.h"

// VERSIONABLE_SCHEMA lets the archive accept files of older schemas, so that Serialize can branch
// on the stored number. A new stored field needs a higher kSchema and a matching test in the load
// branch.
IMPLEMENT_SERIAL(CHSEAProject, CMElement, VERSIONABLE_SCHEMA | CHSEAProject::kSchema)

namespace {

// The subsystem lookups below work on names without the wave suffix. The argument is copied first
// because RemoveWaveSuffix edits its string in place.
CString Bare(LPCTSTR lpszName) {
    CString s(lpszName);
    CGfxUtil::RemoveWaveSuffix(s);
    return s;
}

// Projects whose load runs on this thread. A project is only ever the root of its file: one
// met inside another is damage, and is made without becoming the application's project.
thread_local int t_nProjectsLoading = 0;

// Reads an object that must be new (not a reference to one read before) and of the class; null
// is allowed.
CObject* ReadNewObject(CArchive& ar, const CRuntimeClass* pClass) {
    // The archive's map grows when a new object is read and stays as it is for a reference to an
    // earlier one. An unchanged count with a non-null result therefore means a second pointer to
    // an object that already has an owner. Accepting it would have two owners release the same
    // object, so the load ends with badIndex.
    const DWORD nBefore = ar.GetMapCount();
    CObject* pOb = ar.ReadObject(pClass);
    if (pOb && ar.GetMapCount() == nBefore) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return pOb;
}

} // namespace

// The table is reference-counted, so its smart pointer gives up a reference instead of deleting
// it. A client that still holds the table keeps it alive.
void CHSEAProject::ReleaseTable::operator()(CHSEASubsystemTable* p) const {
    if (p) p->ExternalRelease();
}

void CHSEAProject::ReleaseOptions::operator()(CHSEAOptions* p) const {
    if (p) p->ExternalRelease();
}

CHSEAProject::CHSEAProject() { Construct(); }

CHSEAProject::CHSEAProject(LPCTSTR lpszName, int) : CMElement(lpszName, nullptr, kKindProject) { Construct(); }

void CHSEAProject::Construct() {
    // While a load runs, the count is above zero and a further project does not replace the
    // current one. The root of a file is constructed before its Serialize raises the count, so it
    // does become the current project.
    if (t_nProjectsLoading == 0) GetAppState().SetCurrentProject(this);
    // These are the project's own bands, the fallback of GetOctaveManager while no imported model
    // supplies bands.
    m_pOctaveManager = new COctaveManager;
    // The project's subsystem table is handed out on its own: a client holding it holds the project.
    m_SubsystemTable.SetReferenceOwner(this);
    m_pOptions.reset(new CHSEAOptions);
    m_pAddedSubsystems = new CHSEASubsystemTable;
    m_pRemovedSubsystems = new CHSEASubsystemTable;
    m_pInputGroups = std::make_unique<CIPSSList>();
    m_pHistory = new CProjectHistory(AfxGetAppTitle(), CProjectHistory::kindThisProgram, nullptr);
    // With no path there is no file to take dates from, so the creation and modified dates both
    // become the current time.
    InitHistory(nullptr);
}

CHSEAProject::~CHSEAProject() {
    // Nothing may reach a project that is gone through the application.
    if (GetAppState().GetCurrentProject() == this) GetAppState().SetCurrentProject(nullptr);
    // The new-experiment sheet of this project edits its runs: it goes with the project.
    if (auto pClose = COrvaneDoc::GetExpDataHooks().pCloseNewExpSheet) pClose(this);
    // Networks hold a pointer to this project from AttachProject, so they go first, while the
    // project's other members still exist.
    DeleteNetworks();
    // Either table can be null here, because SetTable with null clears it and a file may hold a
    // null object in its place.
    if (m_pAddedSubsystems) m_pAddedSubsystems->ExternalRelease();
    if (m_pRemovedSubsystems) m_pRemovedSubsystems->ExternalRelease();
    if (m_pHistory) m_pHistory->ExternalRelease();
    if (m_pOctaveManager) m_pOctaveManager->ExternalRelease();
}

void CHSEAProject::DeleteNetworks() {
    // The project owns its networks through plain pointers, so a pointer that FindNetwork or
    // AddNetwork returned is dead after this.
    for (CHSEANetwork* pNetwork : m_Networks) delete pNetwork;
    m_Networks.clear();
}

// ---- data sets ------------------------------------------------------------------------------------

CASEAModelData* CHSEAProject::GetASEAModelData(BOOL bReport) {
    // The first child that passes both tests is taken. The result stays owned by the project, and
    // no reference is added for the caller.
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i)->GetID() == CASEAModelData::nKind)
            if (auto* pModel = dynamic_cast<CASEAModelData*>(GetChild(i))) return pModel;
    if (bReport) ShowSolverMessage(IDS_NO_ANALYTICAL_MODEL);
    return nullptr;
}

CHSEADaqData* CHSEAProject::GetDAQData(BOOL bReport) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (pChild->GetID() == CHSEADaqData::kID && pChild->IsKindOf(RUNTIME_CLASS(CHSEADaqData)))
            return static_cast<CHSEADaqData*>(pChild);
    }
    if (bReport) AfxMessageBox(7257, MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
}

BOOL CHSEAProject::CalcMultiExpClfs(LPCTSTR lpszSource, CHSEASubsystemTable* pTable, BOOL bOption,
                                    CHSEAGeneralData*& pOut, BOOL bExtra) {
    // The output is cleared before any test, so a caller that gets FALSE also gets null and never
    // an old pointer.
    pOut = nullptr;
    CHSEADaqData* pExpData = GetDAQData(TRUE);
    if (!pExpData || !pTable || pTable->GetCount() == 0) return FALSE;
    CString strBase, strName;
    strBase.LoadString(7572);
    // The name joins resource text 7572 with the source. Source \"Roof\" gives that text followed
    // by \" to [Roof]\", and a null source gives empty brackets.
    strName.Format("%s to [%s]", strBase.GetString(), lpszSource ? lpszSource : "");
    auto* pData = new CHSEAGeneralData(strName, this, 95, GetOctaveManager());
    // The new data set joins the project only after the calculation succeeds. On failure it is
    // released here, so no half-filled child is left in the project.
    if (!pExpData->CalcMultiClfs(lpszSource, pTable, pData, bOption, bExtra)) {
        pData->InternalRelease();
        return FALSE;
    }
    AddChild(pData);
    pOut = pData;
    return TRUE;
}

BOOL CHSEAProject::CalcMultiExpERs(CHSEASubsystemTable* pTable, CHSEAGeneralData*& pOut,
                                   CHSEASubsystemTable* pExclude) {
    pOut = nullptr;
    CHSEADaqData* pExpData = GetDAQData(TRUE);
    // One subsystem is not enough here: a table with fewer than two entries ends the call with
    // FALSE before any data set is made.
    if (!pExpData || !pTable || pTable->GetCount() < 2) return FALSE;
    CString strName;
    strName.LoadString(7573);
    auto* pData = new CHSEAGeneralData(strName, this, 93, GetOctaveManager());
    if (!pExpData->CalcMultiErs(pTable, pData, pExclude)) {
        pData->InternalRelease();
        return FALSE;
    }
    AddChild(pData);
    pExpData->UpdateExpSEAData(TRUE, TRUE, TRUE);
    pOut = pData;
    return TRUE;
}

CModelData* CHSEAProject::GetModelData(BOOL bReport) {
    CASEAModelData* pModel = GetASEAModelData(bReport);
    return pModel ? pModel->GetModelData(bReport) : nullptr;
}

CModelSubsystemSet* CHSEAProject::GetModelSubsystemSet() {
    CModelData* pModel = GetModelData(TRUE);
    return pModel ? pModel->GetSubsystemSet(TRUE) : nullptr;
}

int CHSEAProject::GetModelSubsystemCount(int nFilter) {
    CModelData* pModel = GetModelData(TRUE);
    return pModel ? pModel->GetSubsystemCount(nFilter) : 0;
}

CSEAModelData* CHSEAProject::FindSEAModel(int nSerial, BOOL bReport) {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CSEAModelData*>(GetChild(i));
        if (pModel && pModel->GetSerialNumber() == nSerial) return pModel;
    }
    if (bReport) {
        CString strMessage;
        // The message text is string resource 8071 used as a format, which must keep one integer
        // field for the serial number.
        strMessage.Format(8071, nSerial);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
    return nullptr;
}

// Results are matched to their model by serial number and not by pointer, so the numbers of models
// and the numbers kept in results must stay in step.
void CHSEAProject::GetResultsOfModel(CSEAModelData* pModel, CMElementList& list) {
    list.RemoveAll();
    if (!pModel) return;
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (pChild->GetID() != CHSEAResultData::nKind || !pChild->IsKindOf(RUNTIME_CLASS(CHSEAResultData))) continue;
        if (static_cast<CHSEAResultData*>(pChild)->GetModelNumber() == pModel->GetSerialNumber()) list.Add(pChild);
    }
}

// The list is not emptied first, unlike in GetResultsOfModel. Entries the caller already had stay
// in it and are part of the returned count.
int CHSEAProject::GetUpdatedModels(CMElementList& list) {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CSEAModelData*>(GetChild(i));
        if (pModel && pModel->GetUpdateFlag() == 1) list.Add(pModel);
    }
    return list.GetCount();
}

void CHSEAProject::SetModelsUpdateFlag(int nValue) {
    for (int i = 0; i < GetChildCount(); i++)
        if (auto* pModel = dynamic_cast<CSEAModelData*>(GetChild(i))) pModel->SetUpdateFlag(nValue);
}

// The answer comes from one name: the first entry of the first model whose subsystem table is not
// empty. Later models are not looked at, so the result relies on the models of a project sharing
// one naming style.
BOOL CHSEAProject::UsesFlexuralWaveNames() {
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CSEAModelData*>(GetChild(i));
        if (!pModel) continue;
        CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
        if (!pTable || pTable->GetCount() == 0) continue;
        return CGfxUtil::GetWaveType(pTable->GetName(0), FALSE) == 2;
    }
    return FALSE;
}

BOOL CHSEAProject::FindTargetElements(CMElementList& list) {
    list.RemoveAll();
    CHSEASubsystemTable targets;
    m_pInputGroups->GetTargetSubsystems(targets);
    for (int i = 0; i < targets.GetCount(); i++) {
        CString strName;
        // Elements are found by a name built from format 8162 and the target's name. A target
        // without such an element is left out, and FALSE means that none was found.
        strName.Format(8162, targets.GetName(i).GetString());
        if (CMElement* pFound = FindByName(strName)) list.Add(pFound);
    }
    return !list.IsEmpty();
}

// ---- subsystems of the imported model -----------------------------------------------------------

CModelSubsystem* CHSEAProject::FindModelSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack) {
    // strName is passed by reference because bWriteBack lets the search change the caller's
    // string. Pass FALSE or a copy where the name must stay as it is.
    CModelData* pModel = GetModelData(bReport);
    return pModel ? pModel->FindSubsystem(strName, bReport, bWriteBack) : nullptr;
}

BOOL CHSEAProject::FindModelSubsystem(LPCTSTR lpszName, int* pnType) const {
    auto* pThis = const_cast<CHSEAProject*>(this);
    // An imported model has the last word: when it does not know the name, the answer is FALSE and
    // the lookup function is not asked. The lookup serves only projects without a model. On FALSE,
    // *pnType is left untouched.
    if (CModelData* pModel = pThis->GetModelData(FALSE)) {
        CString strName(lpszName);
        CModelSubsystem* pSubsystem = pModel->FindSubsystem(strName, FALSE, FALSE);
        if (!pSubsystem) return FALSE;
        if (pnType) *pnType = pSubsystem->GetSubsystemType();
        return TRUE;
    }
    int nType = -1;
    if (!m_ModelSubsystemLookup || !m_ModelSubsystemLookup(CString(lpszName), nType)) return FALSE;
    if (pnType) *pnType = nType;
    return TRUE;
}

int CHSEAProject::GetSubsystemType(CString& strName, BOOL bAppend) const {
    const CString strBare = Bare(strName);
    int nType = -1;
    // An unknown name returns before strName is written, so the caller keeps the text it passed in
    // even when bAppend is set.
    if (!FindModelSubsystem(strBare, &nType)) return -1;
    // Types below 5 get \"-F\" and the others a lone \"-\". \"Door\" of type 3 becomes \"Door-F\",
    // and \"Cabin\" of type 6 becomes \"Cabin-\". Starting from the bare name keeps a second call
    // from adding the suffix twice.
    if (bAppend) strName = strBare + (nType < 5 ? "-F" : "-");
    return nType;
}

BOOL CHSEAProject::IsSubsystem(LPCTSTR lpszName) const { return FindModelSubsystem(Bare(lpszName)); }

BOOL CHSEAProject::IsStructure(LPCTSTR lpszName) const {
    int nType = -1;
    // Types 0 to 4 count as structure and types from 5 on as acoustic. An unknown subsystem is
    // neither, so a FALSE from IsStructure does not mean that IsAcoustic is TRUE.
    return FindModelSubsystem(Bare(lpszName), &nType) && nType >= 0 && nType <= 4;
}

BOOL CHSEAProject::IsAcoustic(LPCTSTR lpszName) const {
    int nType = -1;
    return FindModelSubsystem(Bare(lpszName), &nType) && nType >= 5;
}

BOOL CHSEAProject::IsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const {
    // The model gets the names as they were passed, while the lookup function gets them without
    // wave suffixes. As with single subsystems, the lookup is asked only when there is no model.
    if (CSEAModelData* pModel = const_cast<CHSEAProject*>(this)->GetASEAModelData(FALSE))
        return pModel->IsConnected(lpszFirst, lpszSecond, 0) != 0;
    return m_ModelConnectionLookup && m_ModelConnectionLookup(Bare(lpszFirst), Bare(lpszSecond));
}

void CHSEAProject::GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table, BYTE nFlags) {
    table.RemoveAll();
    if (CSEAModelData* pModel = GetASEAModelData(TRUE)) pModel->GetConnectedSubsystems(lpszName, &table, 0, nFlags);
}

void CHSEAProject::GetConnectedSubsystemsOfType(LPCTSTR lpszName, CHSEASubsystemTable& table, int nFilter) {
    GetConnectedSubsystems(lpszName, table, 255);
    // The walk runs from the end because RemoveAt moves later entries down. Going forward would
    // skip the entry after each removed one.
    for (int i = table.GetCount() - 1; i >= 0; i--) {
        CString strName = table.GetName(i);
        const int nType = GetSubsystemType(strName, FALSE);
        // Filter 5 drops type 6, filter 8 keeps nothing but type 6, and another filter keeps its
        // own type alone. With neighbours of types 2, 5 and 6, filter 5 leaves 2 and 5, filter 8
        // leaves 6, and filter 2 leaves 2.
        const bool bRemove = nFilter == 5 ? nType == 6 : nFilter == 8 ? nType != 6 : nType != nFilter;
        if (bRemove) table.RemoveAt(i);
    }
}

COctaveManager* CHSEAProject::GetOctaveManager() const {
    // The bands of an imported model take precedence over the project's own. The returned pointer
    // can therefore change when a model is added or removed, so ask again instead of keeping it.
    if (CModelData* pModel = const_cast<CHSEAProject*>(this)->GetModelData(FALSE))
        if (COctaveManager* pBands = pModel->GetOctaveManager()) return pBands;
    return m_pOctaveManager;
}

void CHSEAProject::GetBandInfo(int& nDomain, double& dFirst, double& dLast) const {
    COctaveManager* pBands = GetOctaveManager();
    if (!pBands || pBands->GetCount() == 0) {
        // Domain -1 is the sign for \"no bands\". Callers must test it before they use the two
        // frequencies, which are both 0 in that case.
        nDomain = -1;
        dFirst = dLast = 0.0;
        return;
    }
    nDomain = pBands->GetDomainType();
    dFirst = pBands->GetFrequency(0);
    dLast = pBands->GetFrequency(pBands->GetCount() - 1);
}

// ---- networks ---------------------------------------------------------------------------------------

CHSEANetwork* CHSEAProject::FindNetwork(LPCTSTR lpszName) const {
    for (CHSEANetwork* pNetwork : m_Networks)
        if (pNetwork->GetName() == lpszName) return pNetwork;
    return nullptr;
}

CHSEANetwork* CHSEAProject::AddNetwork(LPCTSTR lpszName) {
    // Adding a name twice returns the network that exists, so names stay unique in the list and
    // RemoveNetwork can stop at its first match.
    if (CHSEANetwork* pNetwork = FindNetwork(lpszName)) return pNetwork;
    CString strName(lpszName);
    const int nType = GetSubsystemType(strName, FALSE);
    // A network needs a known subsystem type, so a name that neither the model nor the lookup
    // knows gives null and adds nothing.
    if (nType == -1) return nullptr;
    auto* pNetwork = new CHSEANetwork(lpszName, nType);
    pNetwork->AttachProject(this);
    m_Networks.push_back(pNetwork);
    return pNetwork;
}

BOOL CHSEAProject::RemoveNetwork(LPCTSTR lpszName) {
    for (auto it = m_Networks.begin(); it != m_Networks.end(); ++it) {
        if ((*it)->GetName() != lpszName) continue;
        // The network is deleted through the iterator before the entry is erased, since erase
        // would make the iterator invalid. The loop ends here for the same reason.
        delete *it;
        m_Networks.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL CHSEAProject::CloseNetworkWindow(LPCTSTR lpszName) {
    CHSEANetwork* pNetwork = FindNetwork(lpszName);
    if (!pNetwork) return FALSE;
    pNetwork->CloseWindow();
    return TRUE;
}

void CHSEAProject::GetNetworkNames(CHSEASubsystemTable& table, BOOL bWithWaveSigns) const {
    table.RemoveAll();
    for (CHSEANetwork* pNetwork : m_Networks) {
        CString strName = pNetwork->GetName();
        // The type is not needed here. The call is made for its side effect of putting the wave
        // suffix on strName, and a name of unknown type goes into the table unchanged.
        if (bWithWaveSigns) GetSubsystemType(strName, TRUE);
        table.Add(strName);
    }
}

BOOL CHSEAProject::IsNetworkSubsystem(LPCTSTR lpszName) const {
    CString strName = Bare(lpszName);
    if (FindNetwork(strName)) return TRUE;
    if (!m_pOptions || !m_pOptions->m_bSymmetricCopy) return FALSE;
    // With symmetric copy on, a subsystem also counts when its counterpart on the other side has a
    // network. SwapSideSuffix changes strName in place, so the second FindNetwork searches for the
    // swapped name.
    return CGfxUtil::SwapSideSuffix(strName) && FindNetwork(strName);
}

// ---- folders and tables ---------------------------------------------------------------------------

CString CHSEAProject::GetExpDataFolder(int i) const {
    return i >= 0 && i < GetExpDataFolderCount() ? m_ExpDataFolders[static_cast<std::size_t>(i)] : CString();
}

void CHSEAProject::SetExpDataFolder(int i, LPCTSTR lpszPath) {
    // An index outside the list is ignored and does not extend it, so this replaces existing
    // folders only.
    if (i >= 0 && i < GetExpDataFolderCount()) m_ExpDataFolders[static_cast<std::size_t>(i)] = lpszPath;
}

void CHSEAProject::RefreshSubsystemTable() {
    CModelData* pModel = GetModelData(TRUE);
    CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(TRUE) : nullptr;
    // Without a model or its subsystem set, the table keeps its earlier content.
    if (pSet) pSet->GetSubsystemNames(&m_SubsystemTable);
}

void CHSEAProject::UpdateSubsystemTables() {
    CSEAModelData* pAnalytical = GetASEAModelData(FALSE);
    // Leaving here keeps a project without an analytical model quiet, because
    // RefreshSubsystemTable would report the lack to the user.
    if (!pAnalytical) return;
    // The table must be refreshed first, since every SetConnectionInfo call below reads it. The
    // analytical model gets its call ahead of the loop, which then skips it.
    RefreshSubsystemTable();
    pAnalytical->SetConnectionInfo(&m_SubsystemTable);
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pData = dynamic_cast<CHSEAData*>(GetChild(i));
        if (pData && pData != pAnalytical) pData->SetConnectionInfo(&m_SubsystemTable);
    }
}

// The member is passed by reference so that null can both release the table and clear the member.
// Otherwise the content is copied, and the caller keeps ownership of its own table.
void CHSEAProject::SetTable(CHSEASubsystemTable*& pMember, const CHSEASubsystemTable* pTable) {
    if (!pTable) {
        if (pMember) pMember->ExternalRelease();
        pMember = nullptr;
        return;
    }
    if (!pMember) pMember = new CHSEASubsystemTable;
    pMember->Copy(*pTable);
}

void CHSEAProject::SetAddedSubsystems(const CHSEASubsystemTable* pTable) { SetTable(m_pAddedSubsystems, pTable); }
void CHSEAProject::SetRemovedSubsystems(const CHSEASubsystemTable* pTable) { SetTable(m_pRemovedSubsystems, pTable); }

// ---- input and target subsystems --------------------------------------------------------------

void CHSEAProject::GetInputSubsystemList(CHSEASubsystemTable& table, BOOL bWithWaveSigns) const {
    m_pInputGroups->GetInputSubsystems(table);
    if (!bWithWaveSigns) return;
    CHSEASubsystemTable names;
    // The names are copied out first because the same table is emptied and filled again with
    // suffixed names.
    names.Copy(table);
    table.RemoveAll();
    for (int i = 0; i < names.GetCount(); i++) {
        CString strName = names.GetName(i);
        GetSubsystemType(strName, TRUE);
        table.Add(strName);
    }
}

BOOL CHSEAProject::IsInputSubsystem(LPCTSTR lpszName) const { return m_pInputGroups->IsInputSubsystem(lpszName); }
BOOL CHSEAProject::IsTargetSubsystem(LPCTSTR lpszName) const { return m_pInputGroups->IsTargetSubsystem(lpszName); }

// ---- couplings of the models ---------------------------------------------------------------------

void CHSEAProject::GetCentreSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    for (int i = 0; i < m_SubsystemTable.GetCount(); i++)
        if (CGfxUtil::IsCentreName(m_SubsystemTable.GetName(i))) table.Add(m_SubsystemTable.GetName(i));
}

// An empty list of centres gives TRUE, so in a project without centre subsystems each mixed input
// pair below passes this test.
BOOL CHSEAProject::IsFreeOfCentreConnections(LPCTSTR lpszName, const CHSEASubsystemTable& centres) {
    for (int i = 0; i < centres.GetCount(); i++)
        if (IsConnected(lpszName, centres.GetName(i))) return FALSE;
    return TRUE;
}

// Cuts direct connections between input subsystems in an analytical model of update type 2. Two
// structures are always cut. A structure and a non-structure are cut only if the structure touches
// no centre subsystem. Two non-structures stay connected.
void CHSEAProject::DisconnectInputPairs() {
    CASEAModelData* pModel = GetASEAModelData(FALSE);
    if (!pModel || pModel->GetUpdateModelType() != 2) return;
    CHSEASubsystemTable inputs, centres;
    m_pInputGroups->GetInputSubsystems(inputs);
    GetCentreSubsystems(centres);
    for (int i = 0; i < inputs.GetCount(); i++) {
        // Starting at i + 1 visits each pair once and never pairs a subsystem with itself.
        for (int j = i + 1; j < inputs.GetCount(); j++) {
            const CString a = inputs.GetName(i), b = inputs.GetName(j);
            if (!pModel->IsConnected(a, b, 0)) continue;
            const BOOL bStructureA = IsStructure(a), bStructureB = IsStructure(b);
            if (bStructureA && bStructureB)
                pModel->Disconnect(a, b, -1);
            else if (bStructureA != bStructureB && IsFreeOfCentreConnections(bStructureA ? a : b, centres))
                pModel->Disconnect(a, b, -1);
        }
    }
    // The connections are recomputed once, after all pairs are done, and not after each cut.
    pModel->RecomputeConnections();
}

// Pushes a coupling of the hybrid model down to a negligible value where the analytical model has
// none. Both matrices must have the same shape, with rows and columns meaning the same subsystems,
// because entries are compared by index alone.
void CHSEAProject::SuppressMissingCouplings(CSEAModelData* pAnalytical, CSEAModelData* pHybrid) {
    if (!pAnalytical || !pHybrid) return;
    CHSEAMatrixFunction* pA = pAnalytical->GetEtaMatrix(FALSE);
    CHSEAMatrixFunction* pH = pHybrid->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* pnA = pAnalytical->GetModalDensityFunction(FALSE);
    CHSEAVectorFunction* pnH = pHybrid->GetModalDensityFunction(FALSE);
    if (!pA || !pH || !pnA || !pnH) return;
    if (pA->GetRowCount() != pH->GetRowCount() || pA->GetColCount() != pH->GetColCount()) return;
    if (pA->GetFrequencyCount() != pH->GetFrequencyCount()) {
        AfxMessageBox(7550, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The density functions may hold fewer bands than the matrices, so the smallest count bounds
    // the loop and keeps GetValuePtr inside all of them.
    const int nBands = static_cast<int>(std::min({pA->GetFrequencyCount(), pnA->GetFrequencyCount(), pnH->GetFrequencyCount()}));
    const int nRows = static_cast<int>(pA->GetRowCount()), nCols = static_cast<int>(pA->GetColCount());
    const int nDensities = static_cast<int>(std::min(pnA->GetSubsystemCount(), pnH->GetSubsystemCount()));
    for (int k = 0; k < nBands; k++) {
        for (int i = 0; i < nRows; i++) {
            // Couplings lie off the diagonal; the diagonal holds the total loss.
            for (int j = 0; j < nCols && j < nDensities; j++) {
                if (i == j) continue;
                const double nA = *pnA->GetValuePtr(k, j), nH = *pnH->GetValuePtr(k, j);
                // This is a reference into the hybrid model's matrix, so the assignment below
                // changes the model itself.
                double& mH = *pH->GetValuePtr(k, i, j);
                // An entry divided by the modal density of its column is compared with 1e-19.
                // Below that the analytical model counts as having no coupling, and a hybrid entry
                // is touched only if it is at or above the limit.
                if (std::fabs(*pA->GetValuePtr(k, i, j) / nA) < 1e-19 && std::fabs(mH / nH) >= 1e-19) {
                    // The new value has a ratio of -1e-20, which is under the limit. With nH = 2
                    // the entry becomes -2e-20, so a second run leaves it alone and does not set
                    // the update flag again.
                    mH = nH * -1e-20;
                    pHybrid->SetUpdateFlag(1);
                }
            }
        }
    }
}

void CHSEAProject::AlignCouplingsWithAnalyticalModel() {
    CASEAModelData* pAnalytical = GetASEAModelData(FALSE);
    if (!pAnalytical) return;
    // The cuts come first, so that the hybrid models are compared with the analytical model as it
    // stands afterwards.
    DisconnectInputPairs();
    for (int i = 0; i < GetChildCount(); i++)
        if (auto* pHybrid = dynamic_cast<CHSEAModelData*>(GetChild(i))) SuppressMissingCouplings(pAnalytical, pHybrid);
}

BOOL CHSEAProject::CheckModelsForErrors(CString& strText) {
    BOOL bClean = TRUE;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pModel = dynamic_cast<CHSEAModelData*>(GetChild(i));
        // The loop goes on after a model with errors, so strText is handed to every model of this
        // kind and the user can see all reports at once.
        if (pModel && pModel->GetID() == CHSEAModelData::kID && !pModel->ReportNegativeClfs(strText)) bClean = FALSE;
    }
    return bClean;
}

// ---- history ----------------------------------------------------------------------------------------

void CHSEAProject::InitHistory(LPCTSTR lpszPath) {
    if (!m_pHistory) return;
    m_pHistory->SetAppName(AfxGetAppTitle());
    m_pHistory->SetID(CProjectHistory::kindThisProgram);
    m_pHistory->SetAppVersion(CModuleFileInfo().GetVersion());
    CFileStatus status;
    // An existing file gives the history its path and its own dates. With no path, or a file that
    // cannot be queried, both dates become the current time and the path name is left as it was.
    if (lpszPath && *lpszPath && CFile::GetStatus(lpszPath, status)) {
        m_pHistory->SetPathName(lpszPath);
        m_pHistory->SetCreationDate(status.m_ctime);
        m_pHistory->SetModifiedDate(status.m_mtime);
    } else {
        const CTime now = CTime::GetCurrentTime();
        m_pHistory->SetCreationDate(now);
        m_pHistory->SetModifiedDate(now);
    }
}

void CHSEAProject::UpdateHistoryOnSave(LPCTSTR lpszPath) {
    // The project's name is the path of its file, set by the document after every load and save.
    const CString strCurrent = GetFileTitle(PathFromWindows(GetName()));
    const CString strNew = GetFileTitle(PathFromWindows(lpszPath));
    // A copy through memory names no file: no generation to record.
    if (!lpszPath || !*lpszPath) return;
    const CTime now = CTime::GetCurrentTime();
    const CString strVersion = CModuleFileInfo().GetVersion();
    // A new generation begins when the file title changes. Saving \"Car\" as \"Van\" makes an
    // entry for \"Van\" with the old history as its child, while saving \"Car\" again just updates
    // the present entry. Folders do not count, and a project that had no title yet starts no new
    // generation.
    if (!strCurrent.IsEmpty() && strCurrent != strNew) {
        auto* pEntry = new CProjectHistory(AfxGetAppTitle(), CProjectHistory::kindThisProgram, nullptr);
        pEntry->SetAppVersion(strVersion);
        pEntry->SetPathName(lpszPath);
        pEntry->SetCreationDate(now);
        pEntry->SetModifiedDate(now);
        if (m_pHistory) {
            m_pHistory->SetParent(pEntry);
            pEntry->AddChild(m_pHistory);  // the entry takes over the project's reference
        }
        // The project now points to the newest entry, and older generations are reached through
        // its children. The old entry must not be released here, since its reference has moved to
        // the new one.
        m_pHistory = pEntry;
        return;
    }
    if (!m_pHistory) m_pHistory = new CProjectHistory(AfxGetAppTitle(), CProjectHistory::kindThisProgram, nullptr);
    m_pHistory->SetAppVersion(strVersion);
    m_pHistory->SetPathName(lpszPath);
    m_pHistory->SetModifiedDate(now);
}

CString CHSEAProject::MakeInfoText() {
    CModuleFileInfo info;
    CString strFormat;
    strFormat.LoadString(8143);
    CString strText;
    // The arguments must match the fields of string resource 8143 in number and order: file name,
    // version, product version and modified time.
    strText.Format(strFormat, info.GetFileName().GetString(), info.GetVersion().GetString(),
                   info.GetProductVersion().GetString(), info.GetModifiedTime().Format(8144).GetString());
    return strText;
}

// ---- archive ------------------------------------------------------------------------------------------

namespace {

// The main window's progress: range (end in the high word), begin, end, text, step.
void SendProgress(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) {
    CWnd* pMain = AfxGetMainWnd();
    // SendMessage returns after the window has handled the message, so a text pointer passed in
    // wParam needs to live no longer than this call. Without a main window the message is dropped,
    // and storing and loading still work.
    if (pMain && pMain->GetSafeHwnd()) pMain->SendMessage(nMessage, wParam, lParam);
}

// Begins the progress of a store or load and ends it however the archive work ends.
struct CArchiveProgress {
    CArchiveProgress(DWORD nCount, LPCTSTR lpszText) {
        SendProgress(kMsgProgressBegin);
        // The end of the range goes in the high word and the begin, 0, in the low word. Twelve
        // children give 12 << 16 = 786432.
        SendProgress(kMsgProgressRange, static_cast<WPARAM>(nCount) << 16);
        SendProgress(kMsgProgressText, reinterpret_cast<WPARAM>(lpszText));
    }
    ~CArchiveProgress() { SendProgress(kMsgProgressEnd); }
};

// The stores of this thread made only to compare the project with another store: they show no
// progress.
thread_local int t_nComparingStores = 0;

} // namespace

void CHSEAProject::OnChildSerialized() {
    // A comparing store never sent the begin message, so it must not send steps either.
    if (t_nComparingStores == 0) SendProgress(kMsgProgressStep);
}

void CHSEAProject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The counter is raised by 1 for a comparing store and by 0 otherwise. The destructor
        // takes the same amount back even when the archive throws, so later stores on this thread
        // show progress again.
        struct ComparingScope {
            bool bOn;
            explicit ComparingScope(bool b) : bOn(b) { t_nComparingStores += bOn; }
            ~ComparingScope() { t_nComparingStores -= bOn; }
        } comparing(ar.m_bCompareOnly != FALSE);
        // The optional stays empty for a comparing store. Otherwise its destructor ends the
        // progress on return or on an exception.
        std::optional<CArchiveProgress> progress;
        if (!ar.m_bCompareOnly) progress.emplace(static_cast<DWORD>(GetChildCount()), "Storing...");
        CMElement::Serialize(ar);
        ar << MakeInfoText();
        // The history must be updated before it is written, or the file would lack the entry for
        // this very save.
        UpdateHistoryOnSave(ar.m_strFileName);
        ar.WriteObject(m_pHistory);
        ar << static_cast<DWORD>(m_Networks.size());
        for (CHSEANetwork* pNetwork : m_Networks) ar.WriteObject(pNetwork);
        // The children come after the networks although their count belongs to the element part.
        // The load follows the same sequence, so moving a write here means a new schema and a
        // second path in the load.
        SerializeChildren(ar);
        ar.WriteObject(m_pOptions.get());
        ar << DataSetSerialCounter.load();
        ar.WriteCount(m_ExpDataFolders.size());
        for (const CString& strFolder : m_ExpDataFolders) ar << strFolder;
        ar.WriteObject(m_pAddedSubsystems);
        ar.WriteObject(m_pRemovedSubsystems);
        m_pInputGroups->Serialize(ar);
        return;
    }

    // The schema is taken before anything is read and kept in a local, because the later steps and
    // both helper loaders depend on the number of this object.
    const UINT nSchema = ar.GetObjectSchema();
    const CString strFilePath = ar.m_strFileName;
    // The test comes before the count is raised: the root finds 0 and passes, while a project
    // nested in its data finds 1 and ends the load.
    if (t_nProjectsLoading > 0) AfxThrowArchiveException(CArchiveException::badClass, strFilePath);
    struct LoadingScope {
        LoadingScope() { ++t_nProjectsLoading; }
        ~LoadingScope() { --t_nProjectsLoading; }
    } loading;
    // 1. The element part; its child count is read in step 5.
    CMElement::Serialize(ar);
    // The progress starts only now because its range is the child count that the element part has
    // just read.
    CArchiveProgress progress(m_nChildCount, "Loading...");
    // 2. The info text.
    if (nSchema >= 9) ar >> m_strInfoText;
    // 3. The history.
    if (m_pHistory) m_pHistory->ExternalRelease();
    // The member is cleared before the next read, since that read may throw. A stale pointer would
    // then be released a second time by the destructor.
    m_pHistory = nullptr;
    if (nSchema >= 13) {
        m_pHistory = static_cast<CProjectHistory*>(ReadNewObject(ar, RUNTIME_CLASS(CProjectHistory)));
        if (!m_pHistory) m_pHistory = new CProjectHistory(nullptr, CProjectHistory::kindUnknown, nullptr);
        // From schema 14 on, the stored history is kept and only its path follows the file being
        // opened. Schema 13 takes the history object too, but InitHistory then sets its version
        // and dates anew from the file.
        if (nSchema >= 14)
            m_pHistory->SetPathName(strFilePath);
        else
            InitHistory(strFilePath);
    } else {
        m_pHistory = new CProjectHistory("", CProjectHistory::kindUnknown, nullptr);
        InitHistory(strFilePath);
    }
    // 4. The networks.
    DeleteNetworks();
    if (nSchema >= 4) {
        DWORD n = 0;
        ar >> n;
        // A stored object takes at least two bytes for its tag, so an impossible count fails here
        // before the loop starts. The widening matters: 0x80000000 * 2 would wrap to 0 in 32 bits
        // and pass the test.
        ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 2);
        for (DWORD i = 0; i < n; i++) {
            auto* pNetwork = static_cast<CHSEANetwork*>(ReadNewObject(ar, RUNTIME_CLASS(CHSEANetwork)));
            if (!pNetwork) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
            // Each network is put in the list as soon as it is read, so the destructor frees the
            // earlier ones if a later read throws.
            m_Networks.push_back(pNetwork);
        }
    }
    // 5. The children (each at least a class tag).
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    // 6. Schema-2 files hold the command log's rows, which are read and dropped.
    if (nSchema == 2) {
        DWORD n = 0;
        ar >> n;
        ar.EnsureAvailable(n);
        for (DWORD i = 0; i < n; i++) {
            CString strDropped;
            ar >> strDropped;
        }
    }
    // 7. The options.
    auto* pOptions = static_cast<CHSEAOptions*>(ReadNewObject(ar, RUNTIME_CLASS(CHSEAOptions)));
    // A null object in the file leaves the project with fresh default options, so m_pOptions is
    // valid after this step. The options made by the constructor are released here.
    m_pOptions.reset(pOptions ? pOptions : new CHSEAOptions);
    // 8. The serial counter.
    if (nSchema >= 5) {
        DWORD nCounter = 0;
        ar >> nCounter;
        // The counter belongs to the program and not to the project, so loading sets it for data
        // sets made from now on.
        DataSetSerialCounter = nCounter;
    }
    // 9. The folders of the measured data.
    LoadFolders(ar, nSchema);
    // 10. The added and removed subsystems.
    if (nSchema >= 7) {
        for (CHSEASubsystemTable** ppTable : {&m_pAddedSubsystems, &m_pRemovedSubsystems}) {
            // Release, clear and read keep this order because the read may throw, and the
            // destructor must not find a released table. A null object is allowed and leaves the
            // member null until SetTable makes a new table.
            if (*ppTable) (*ppTable)->ExternalRelease();
            *ppTable = nullptr;
            *ppTable = static_cast<CHSEASubsystemTable*>(ReadNewObject(ar, RUNTIME_CLASS(CHSEASubsystemTable)));
        }
    }
    // 11. The input groups.
    LoadInputGroups(ar, nSchema);
    // 12. Tables and networks.
    UpdateSubsystemTables();
    // The networks were read in step 4, before options, children and tables existed, so they are
    // tied to the project only now that all of these are in place.
    for (CHSEANetwork* pNetwork : m_Networks) pNetwork->AttachProject(this);
    // 13. Files of schema 4 and below kept the analytical data in an older data set and the
    // model inside each result.
    if (nSchema <= 4) {
        ConvertLegacyAnalyticalData();
        ConvertLegacyResults();
        // The tables are updated again because the models made by the two conversions were not yet
        // children in step 12 and have no connection info.
        UpdateSubsystemTables();
    }
}

void CHSEAProject::ConvertLegacyAnalyticalData() {
    auto* pLegacy = dynamic_cast<CHSEAAnalyticalData*>(FindByID(kKindAnalyticalModel, 1));
    if (!pLegacy) return;
    auto* pModel = new CASEAModelData(this);
    // The new model takes its data from the old data set, so the old one may be removed only after
    // the conversion.
    pModel->ConvertFromAnalyticalData(pLegacy);
    pModel->GetModalEnergyGroup();  // as every model read from a file
    AddChild(pModel);
    RemoveChild(pLegacy, TRUE);
}

void CHSEAProject::ConvertLegacyResults() {
    // The results as they were read: the models made here are appended after them.
    std::vector<CHSEAResultData*> results;
    // The results are gathered first because AddChild makes the child list longer while the second
    // loop runs.
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (pChild->GetID() == CHSEAResultData::nKind && pChild->IsKindOf(RUNTIME_CLASS(CHSEAResultData)))
            results.push_back(static_cast<CHSEAResultData*>(pChild));
    }
    for (CHSEAResultData* pResult : results) {
        auto* pModel = new CHSEAModelData(nullptr, this, 1, 0, FALSE, TRUE);
        // A result that cannot be converted stays in the project without a model, and the
        // remaining results are still handled.
        if (!pModel->ConvertFromResultData(pResult)) {
            pModel->ExternalRelease();
            continue;
        }
        pModel->GetModalEnergyGroup();  // as every model read from a file
        AddChild(pModel);
    }
}

void CHSEAProject::LoadFolders(CArchive& ar, UINT nSchema) {
    m_ExpDataFolders.clear();
    // Four layouts exist. Schema 15 and up store a counted list, 12 to 14 a number and one folder,
    // 6 to 11 a number and the path of a file, and those below 6 nothing.
    if (nSchema >= 15) {
        const DWORD_PTR n = ar.ReadCount();
        ar.EnsureAvailable(n);  // a length byte each at least
        for (DWORD_PTR i = 0; i < n; i++) {
            CString strFolder;
            ar >> strFolder;
            m_ExpDataFolders.push_back(strFolder);
        }
        return;
    }
    if (nSchema < 6) return;
    DWORD dwIgnored = 0;
    CString strText;
    ar >> dwIgnored >> strText;
    CString strFolder = strText;
    if (nSchema <= 11) {
        // A file path: its drive and folder.
        CString strDrive, strDir;
        SplitPath(strText, &strDrive, &strDir, nullptr, nullptr);
        // The file name and extension are dropped. \"C:\\tests\\run1.dat\" splits into \"C:\" and
        // \"\\tests\\\", which join to \"C:\\tests\" without the last separator.
        strFolder = PathWithoutTrailingSeparator(strDrive + strDir);
    }
    if (!strFolder.IsEmpty()) m_ExpDataFolders.push_back(strFolder);
}

void CHSEAProject::LoadInputGroups(CArchive& ar, UINT nSchema) {
    // The groups always start empty, so nothing set before the load mixes with what the file
    // holds.
    m_pInputGroups = std::make_unique<CIPSSList>();
    if (nSchema >= 11) {
        m_pInputGroups->Serialize(ar);
        return;
    }
    // Schemas 8 to 10 store the inputs as one table. Schema 10 alone adds a single target name,
    // which must be read even when it is empty to keep the archive in position.
    if (nSchema >= 8) {
        auto* pTable = static_cast<CHSEASubsystemTable*>(ReadNewObject(ar, RUNTIME_CLASS(CHSEASubsystemTable)));
        if (pTable) {
            m_pInputGroups->SetInputSubsystems(*pTable, this);
            // The table was needed only to pass the names on, so the reference from the read is
            // given up here.
            pTable->ExternalRelease();
        }
        if (nSchema == 10) {
            CString strTarget;
            ar >> strTarget;
            if (!strTarget.IsEmpty()) {
                CHSEASubsystemTable targets;
                targets.Add(strTarget);
                m_pInputGroups->SetTargetSubsystems(targets);
            }
        }
        return;
    }
    CHSEASubsystemTable names;
    // Files below schema 8 store no inputs, so each subsystem with a network becomes one. This
    // relies on the networks having been read in step 4.
    GetNetworkNames(names, FALSE);
    m_pInputGroups->SetInputSubsystems(names, this);
}
