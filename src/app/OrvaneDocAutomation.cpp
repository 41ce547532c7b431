// Automation of the project document: saving and closing, the project root, and the
// project-wide operations that otherwise sit behind menu commands.
#include "ahp/AHPProcessState.h"
#include "ahp/AHPRequest.h"
#include "ahp/AutoHP.h"
#include "app/AppAutomation.h"
#include "app/AutomationChangeWatch.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "platform/com/Bstr.h"
#include "core/ElementKinds.h"
#include "core/OctaveManager.h"
#include "expsea/PostExpProcess.h"
#include "measure/DAQExperiment.h"
#include "platform/ui/Wnd.h"
#include "platform/base/File.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"

// Gives automation clients two ways into the project document: a dispatch map that reaches the
// Auto methods by name, and a dual interface whose methods forward to those same Auto methods. A
// typical call checks its arguments, throws a dispatch error for a bad one, works on m_pProject
// and returns an object pointer with a reference for the caller. Work that needs windows or
// dialogs, such as the AHP run and the initial model, goes through the function pointers of
// GetWindowHooks, which may be null. Views learn of added, removed or reset elements through
// UpdateAllViews hints, sent after the project has changed.
inline constexpr IID DIID_ProjectFile = MakeGuid("{D1F4F481-7B5D-40EB-A243-1A1188C9336B}");

// Clients bind to the quoted names at run time, so these spellings, "MakeExtriorModel" included,
// are part of the interface and renaming one breaks its callers. The VTS list of an entry must
// match its handler's parameters in number, order and type, because the arguments are pushed from
// that list and not from the C++ signature. Properties paired with SetNotSupported are read-only.
BEGIN_DISPATCH_MAP(COrvaneDoc, CDocument)
    DISP_PROPERTY_EX(COrvaneDoc, "ClassName", AutoGetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(COrvaneDoc, "Path", AutoGetPath, AutoSetPath, VT_BSTR)
    DISP_PROPERTY_EX(COrvaneDoc, "Title", AutoGetTitle, AutoSetTitle, VT_BSTR)
    DISP_PROPERTY_EX(COrvaneDoc, "Modified", AutoGetModified, AutoSetModified, VT_BOOL)
    DISP_PROPERTY_EX(COrvaneDoc, "Project", AutoGetProject, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(COrvaneDoc, "AppVersion", AutoGetAppVersion, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(COrvaneDoc, "Save", AutoSave, VT_BOOL, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "SaveAs", AutoSaveAs, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(COrvaneDoc, "Close", AutoClose, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(COrvaneDoc, "AddUserDefineData", AutoAddUserDefineData, VT_DISPATCH, VTS_BSTR VTS_I2)
    DISP_FUNCTION(COrvaneDoc, "MakeExtriorModel", AutoMakeExtriorModel, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION(COrvaneDoc, "ChangeToStandardModel", AutoChangeToStandardModel, VT_BOOL, VTS_VARIANT)
    DISP_FUNCTION(COrvaneDoc, "RunAHP", AutoRunAHP, VT_BOOL, VTS_VARIANT VTS_BSTR)
    DISP_FUNCTION(COrvaneDoc, "IsAHPRunning", AutoIsAHPRunning, VT_BOOL, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "AbortAHP", AutoAbortAHP, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "CalcMultiExpClfs", AutoCalcMultiExpClfs, VT_DISPATCH,
                  VTS_BSTR VTS_VARIANT VTS_I4 VTS_BOOL VTS_VARIANT)
    DISP_FUNCTION(COrvaneDoc, "CalcMultiExpERs", AutoCalcMultiExpERs, VT_DISPATCH,
                  VTS_VARIANT VTS_I4 VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(COrvaneDoc, "DeleteElement", AutoDeleteElement, VT_BOOL, VTS_DISPATCH)
    DISP_FUNCTION(COrvaneDoc, "ResetBrowserWindow", AutoResetBrowserWindow, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "CreateInitialModel", AutoCreateInitialModel, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "AddAllExpPair", AutoAddAllExpPair, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "CreateNewHSEAModel", AutoCreateNewHSEAModel, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "CreateSimpleInitialModel", AutoCreateSimpleInitialModel, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "CopySymmetricExpData", AutoCopySymmetricExpData, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(COrvaneDoc, "ImportDaqData", AutoImportDaqData, VT_DISPATCH, VTS_DISPATCH VTS_BOOL)
    DISP_FUNCTION(COrvaneDoc, "FlattenHighFreqExpErs", AutoFlattenHighFreqExpErs, VT_BOOL, VTS_VARIANT)
    DISP_FUNCTION(COrvaneDoc, "ReplaceASEAModel", AutoReplaceASEAModel, VT_BOOL, VTS_BSTR VTS_BOOL VTS_BOOL)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(COrvaneDoc, CDocument)
    INTERFACE_PART(COrvaneDoc, DIID_ProjectFile, Dispatch)
    INTERFACE_PART(COrvaneDoc, IID_IProjectFile, DualOrvaneDoc)
    INTERFACE_PART(COrvaneDoc, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

namespace {

// Hint values for UpdateAllViews. Added and removed travel with the element concerned as the hint
// object, reset travels with a null one, so a view must not dereference the object on a reset.
constexpr LPARAM kHintAdded = 2002;
constexpr LPARAM kHintRemoved = 2003;
constexpr LPARAM kHintReset = 2230;
constexpr WORD kDispErrSaveFailed = 10;
constexpr UINT kIdsSaveFailed = 7620;
constexpr WORD kOrvaneDocAutomationDispErrMissing = 11;
constexpr UINT kOrvaneDocAutomationIdsMissing = 7663;

// The element kinds of AddUserDefineData's kinds 1 to 6.
constexpr int kUserDataKinds[] = {kKindClfDlfData, kKindClfData, kKindTotalDlfData, kKindIntrinsicDlfData,
                                  kKindInputPowerData, kKindEnergyRatioData};

// A one-dimensional array of names (strings, or VARIANTs holding strings), at most nCount of
// them from the lower bound; FALSE when it is none.
BOOL ReadNames(const VARIANT& v, LONG nCount, CHSEASubsystemTable& table) {
    // The count only limits: with three names and nCount 2 the third is dropped, with nCount 5 all
    // three are taken, and with zero or a negative nCount the table stays empty and the result is
    // still TRUE. Only a failed conversion gives FALSE.
    CArray<CString, CString> names;
    if (FAILED(VariantToStringArray(&v, &names, TRUE))) return FALSE;
    for (INT_PTR i = 0; i < names.GetSize() && i < nCount; ++i) table.Add(names[i]);
    return TRUE;
}

} // namespace

CString COrvaneDoc::AutoGetClassName() { return ClassName(); }

CString COrvaneDoc::AutoGetPath() { return GetPathName(); }

// The path is only recorded, nothing is written to disk here. The TRUE asks CDocument to put the
// path on the recent file list as well.
void COrvaneDoc::AutoSetPath(LPCTSTR lpszPath) { SetPathName(lpszPath, TRUE); }

CString COrvaneDoc::AutoGetTitle() { return GetTitle(); }

void COrvaneDoc::AutoSetTitle(LPCTSTR lpszTitle) { SetTitle(lpszTitle); }

// Asking can change the state. When the base flag is clear, ResolveAutomationChanges gets the
// chance to set it for changes made through automation objects, which is why the flag is read a
// second time. When it is already set, that work is skipped.
BOOL COrvaneDoc::IsModified() {
    if (!CDocument::IsModified()) ResolveAutomationChanges(this);
    return CDocument::IsModified();
}

// The base class stores the flag first, so code run by OnProjectModifiedFlagSet already sees the
// new value.
void COrvaneDoc::SetModifiedFlag(BOOL bModified) {
    CDocument::SetModifiedFlag(bModified);
    OnProjectModifiedFlagSet(this, bModified);
}

BOOL COrvaneDoc::AutoGetModified() { return IsModified(); }

// Automation passes true as -1, so the value is brought to exactly TRUE or FALSE before it goes
// on.
void COrvaneDoc::AutoSetModified(BOOL bModified) { SetModifiedFlag(bModified ? TRUE : FALSE); }

// The TRUE adds a reference that belongs to the caller, who must release it. Without a project the
// property reads as a null object and not as an error.
IDispatch* COrvaneDoc::AutoGetProject() { return m_pProject ? m_pProject->GetIDispatch(TRUE) : nullptr; }

CString COrvaneDoc::AutoGetAppVersion() {
    if (!m_pProject) return CString();
    // "key=value;" pieces of the text the program that last saved the project wrote.
    const CString& text = m_pProject->GetInfoText();
    // For the text "EXE_FILE_VERSION=4.2;USER=x" the key is found at 0 and is 17 characters long,
    // so the value starts at 17, the semicolon is found at 20 and Mid(17, 3) gives "4.2". If no
    // semicolon follows, the rest of the text is the value; if the key is absent, the result is
    // empty.
    const CString key = "EXE_FILE_VERSION=";
    const int nStart = text.Find(key);
    if (nStart < 0) return CString();
    const int nValue = nStart + key.GetLength();
    const int nEnd = text.Find(';', nValue);
    return nEnd < 0 ? text.Mid(nValue) : text.Mid(nValue, nEnd - nValue);
}

BOOL COrvaneDoc::AutoSave() {
    // Held as a local so that it spans the whole of DoSave and ends on return or exception.
    CQuietRequest quiet;
    return DoSave(GetPathName(), TRUE);
}

BOOL COrvaneDoc::AutoSaveAs(LPCTSTR lpszPath) {
    // An empty path is refused before DoSave is reached, so the error names argument 1.
    if (!lpszPath || !*lpszPath) ThrowArgumentError(kDispErrBadValue, 1);
    CQuietRequest quiet;
    return DoSave(lpszPath, TRUE);
}

// An unmodified document closes at once. A modified one depends on saveChanges: true saves first,
// false drops the changes, and an omitted argument is an error while the application is watched,
// otherwise the close goes ahead without saving here. Every refusal is thrown before
// OnCloseDocument, so the document is then still open.
void COrvaneDoc::AutoClose(const VARIANT& saveChanges) {
    if (IsModified()) {
        if (IsArgumentGiven(saveChanges)) {
            bool bSave = false;
            if (FAILED(VariantToBool(&saveChanges, &bSave, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
            if (bSave) {
                CQuietRequest quiet;
                // A save that reports success but leaves the document modified counts as failed
                // too, otherwise the close below would lose those changes.
                if (!DoSave(GetPathName(), TRUE) || IsModified()) ThrowDispatchError(kDispErrSaveFailed, kIdsSaveFailed, 0);
            } else {
                SetModifiedFlag(FALSE);
            }
        } else if (theApp.IsWatched()) {
            ThrowDispatchError(kDispErrUnsavedProject, kIdsUnsavedProject, 0);
        }
    }
    // Must stay the last statement: closing can destroy the document, so no member may be touched
    // afterwards.
    OnCloseDocument();
}

IDispatch* COrvaneDoc::AutoAddUserDefineData(LPCTSTR lpszName, short nKind) {
    if (!m_pProject || nKind < 1 || nKind > 6) return nullptr;
    // The range check above keeps the index within the six entries: kind 1 reads index 0,
    // kKindClfDlfData, and kind 6 reads index 5, kKindEnergyRatioData.
    const int nElementKind = kUserDataKinds[nKind - 1];
    CString name = lpszName ? lpszName : "";
    if (name.IsEmpty()) name = nKind == 6 ? "Non-Measurable Energy Ratio Data" : "User defined data";
    auto* pData = new CHSEAGeneralData(name, m_pProject, nElementKind, m_pProject->GetOctaveManager());
    // The element joins the project before the views are told, so a view that looks it up in the
    // tree finds it.
    m_pProject->AddChild(pData);
    UpdateAllViews(nullptr, kHintAdded, pData);
    return pData->GetIDispatch(TRUE);
}

// Resolves an argument that is either an element object or the name of a direct child of the
// project, compared without regard to case. The object form is tried first and the name only if
// that conversion fails. Callers must have checked m_pProject, since the name search uses it
// untested.
CMElement* COrvaneDoc::HybridModelArgument(const VARIANT& model) {
    CMElement* pElement = nullptr;
    IDispatch* pObject = nullptr;
    CString name;
    if (!IsArgumentGiven(model)) ThrowArgumentError(kDispErrBadValue, 1);
    if (SUCCEEDED(VariantToDispatch(&model, &pObject, TRUE))) {
        pElement = CMElement::FromDispatch(pObject);
    } else if (SUCCEEDED(VariantToString(&model, &name, TRUE))) {
        for (int i = 0; i < m_pProject->GetChildCount() && !pElement; ++i)
            if (CMElement* p = m_pProject->GetChild(i); p && p->GetName().CompareNoCase(name) == 0) pElement = p;
    }
    // One check covers a name that matched nothing, an object that is no element and an element of
    // another kind, since dynamic_cast of a null pointer is null. The callers' static_cast to
    // CHSEAModelData relies on it.
    if (!dynamic_cast<CHSEAModelData*>(pElement)) ThrowArgumentError(kDispErrBadValue, 1);
    return pElement;
}

BOOL COrvaneDoc::AutoChangeToStandardModel(const VARIANT& model) {
    if (!m_pProject) return FALSE;
    return ChangeToStandardModel(static_cast<CHSEAModelData*>(HybridModelArgument(model)));
}

IDispatch* COrvaneDoc::AutoMakeExtriorModel(const VARIANT& model) {
    if (!m_pProject) return nullptr;
    CHSEAModelData* pBuilt = MakeExteriorModel(static_cast<CHSEAModelData*>(HybridModelArgument(model)));
    return pBuilt ? pBuilt->GetIDispatch(TRUE) : nullptr;
}

BOOL COrvaneDoc::AutoRunAHP(const VARIANT& model, LPCTSTR lpszSettings) {
    if (!m_pProject) return FALSE;
    // Created before the model argument is resolved, so that errors from the argument and from the
    // missing hook fall within the request scope too.
    CAHPRequestScope request;
    auto* pModel = static_cast<CHSEAModelData*>(HybridModelArgument(model));
    auto pRun = GetWindowHooks().pRunAHP;
    // The model is resolved before this test, so a bad argument is reported ahead of a run that is
    // not supported.
    if (!pRun) ThrowArgumentError(kDispErrNotSupported);
    return pRun(pModel, lpszSettings);
}

// A run that failed is reported to every poll after its end, of whichever client, until the next
// start. A run has ended once its worker has returned from its last message: the next start is
// then accepted at once.
BOOL COrvaneDoc::AutoIsAHPRunning() {
    // A run under way takes precedence over a recorded failure. With neither a run nor a failure
    // the answer is a plain FALSE.
    if (IsAHPRunUnderWay()) return TRUE;
    CString strReason;
    if (GetAHPRunFailure(strReason)) {
        CAHPRequestScope request;
        RefuseAHPRequestText(0, 0, strReason);
    }
    return FALSE;
}

// Without a run under way there is nothing to stop: the call is refused with the reason.
void COrvaneDoc::AutoAbortAHP() {
    constexpr UINT kIdsNoRunToAbort = 7734;
    CAHPRequestScope request;
    if (!IsAHPRunUnderWay()) RefuseAHPRequest(kIdsNoRunToAbort, 0);
    CAutoHP::Abort();
}

IDispatch* COrvaneDoc::AutoCalcMultiExpClfs(LPCTSTR lpszSubsystem, const VARIANT& names, LONG nCount, BOOL bOption,
                                            const VARIANT& flag) {
    if (!m_pProject) return nullptr;
    // Arguments are checked from left to right, and each error carries the argument's position: 1
    // for the subsystem, 2 for the names, 5 for the flag. An omitted flag means false.
    if (!IsProjectSubsystem(lpszSubsystem)) ThrowArgumentError(kDispErrBadValue, 1);
    CHSEASubsystemTable table;
    if (!ReadNames(names, nCount, table)) ThrowArgumentError(kDispErrBadValue, 2);
    bool b = false;
    if (IsArgumentGiven(flag) && FAILED(VariantToBool(&flag, &b, TRUE))) ThrowArgumentError(kDispErrConvert, 5);
    CHSEAGeneralData* pData = nullptr;
    // Success needs both a true result and an element, since pData is used without a test from
    // here on.
    if (!m_pProject->CalcMultiExpClfs(lpszSubsystem, &table, bOption, pData, b ? TRUE : FALSE) || !pData)
        return nullptr;
    UpdateAllViews(nullptr, kHintAdded, pData);
    return pData->GetIDispatch(TRUE);
}

IDispatch* COrvaneDoc::AutoCalcMultiExpERs(const VARIANT& names, LONG nCount, const VARIANT& names2,
                                           const VARIANT& count2) {
    if (!m_pProject) return nullptr;
    CHSEASubsystemTable first, second;
    if (!ReadNames(names, nCount, first)) ThrowArgumentError(kDispErrBadValue, 1);
    if (IsArgumentGiven(names2)) {
        // A second list is only accepted together with its count, the fourth argument. The count
        // is checked before the names because ReadNames needs it.
        if (!IsArgumentGiven(count2)) ThrowDispatchError(kOrvaneDocAutomationDispErrMissing, kOrvaneDocAutomationIdsMissing, 0, 4);
        LONG n2 = 0;
        if (FAILED(VariantToLong(&count2, &n2, TRUE))) ThrowArgumentError(kDispErrBadValue, 4);
        if (!ReadNames(names2, n2, second)) ThrowArgumentError(kDispErrBadValue, 3);
    }
    CHSEAGeneralData* pData = nullptr;
    // An empty second table is passed as null. Three second names with count2 0 therefore act as
    // if names2 had been omitted: ReadNames adds none of them and GetCount is 0.
    if (!m_pProject->CalcMultiExpERs(&first, pData, second.GetCount() > 0 ? &second : nullptr) || !pData)
        return nullptr;
    UpdateAllViews(nullptr, kHintAdded, pData);
    return pData->GetIDispatch(TRUE);
}

BOOL COrvaneDoc::AutoDeleteElement(IDispatch* pElement) {
    if (!m_pProject) return FALSE;
    CMElement* p = pElement ? CMElement::FromDispatch(pElement) : nullptr;
    // An element without a parent, as the root of a tree is, cannot be removed, and the lines
    // below use the parent untested.
    if (!p || !p->GetParent()) ThrowArgumentError(kDispErrBadValue, 1);
    // Only elements of this project.
    if (p->GetRoot() != m_pProject) ThrowArgumentError(kDispErrBadValue, 1);
    // Asked before the extra reference is taken and before anything changes, so an exception from
    // here leaves the element in place and no reference behind.
    p->GetParent()->CheckRemovableChild(p);
    p->ExternalAddRef();  // alive for the views' announcement
    const BOOL bRemoved = p->GetParent()->RemoveChild(p, TRUE);
    if (bRemoved) UpdateAllViews(nullptr, kHintRemoved, p);
    // This may be the last reference, so p must not be used after it; only the stored result is
    // returned.
    p->ExternalRelease();
    return bRemoved;
}

void COrvaneDoc::AutoResetBrowserWindow() { UpdateAllViews(nullptr, kHintReset, nullptr); }

IDispatch* COrvaneDoc::AutoCreateInitialModel() { return RunInitialModel(FALSE); }

// The automation runs of the initial model: nothing without an analytical model and experimental
// data; the run's model with a reference for the caller.
IDispatch* COrvaneDoc::RunInitialModel(BOOL bSimple) {
    if (!m_pProject || !m_pProject->GetASEAModelData(FALSE) || !m_pProject->GetDAQData(FALSE)) return nullptr;
    // Automation uses a hook of its own here, while the menu commands go through
    // pCreateInitialModel.
    auto pRun = GetWindowHooks().pRunInitialModel;
    if (!pRun) ThrowArgumentError(kDispErrNotSupported);
    CHSEAModelData* pModel = pRun(this, bSimple);
    return pModel ? pModel->GetIDispatch(TRUE) : nullptr;
}

void COrvaneDoc::AutoAddAllExpPair() { AddAllExpPairs(); }

IDispatch* COrvaneDoc::AutoCreateNewHSEAModel() {
    if (!m_pProject) return nullptr;
    CQuietRequest quiet;
    CMElementList* pList = m_pProject->GetMergeList();
    CHSEAModelData* pModel = m_pProject->CreateMergedModel(pList, FALSE);
    if (pList) pList->ExternalRelease();
    if (!pModel) return nullptr;
    // Reached only with a model in hand, so views never get an added hint with a null element from
    // this method.
    UpdateAllViews(nullptr, kHintAdded, pModel);
    return pModel->GetIDispatch(TRUE);
}

IDispatch* COrvaneDoc::AutoCreateSimpleInitialModel() { return RunInitialModel(TRUE); }

void COrvaneDoc::AutoCopySymmetricExpData() {
    if (!m_pProject) return;
    // The shared method also recalculates, refreshes the views and sets the modified flag, so
    // nothing is left to do here. The menu command adds a question and a closing message.
    if (CHSEADaqData* pExpData = m_pProject->GetDAQData(TRUE)) CopySymmetricExpData(pExpData);
}

IDispatch* COrvaneDoc::AutoImportDaqData(IDispatch* pExperiment, BOOL bOpenWindow) {
    auto* pRun = pExperiment ? dynamic_cast<CDAQExperiment*>(CMElement::FromDispatch(pExperiment)) : nullptr;
    if (!pRun) ThrowArgumentError(kDispErrBadValue, 1);
    // The experiment's window goes before the file is read, and the stored pointer is cleared so
    // that the experiment does not keep one to a destroyed window.
    if (CWnd* pWindow = pRun->GetExpWindow()) {
        pWindow->DestroyWindow();
        pRun->SetExpWindow(nullptr);
    }
    // The caller learns which file could not be read and why.
    CString strError;
    CDAQExperiment* pRead = ReadDAQExperimentFile(pRun, &strError);
    // The reason is passed as an argument to "%s" and not as the format itself, so a percent sign
    // in a file name is not taken for a format field. Without a reason the general message below
    // is used.
    if (!pRead && !strError.IsEmpty()) ThrowDispatchErrorText(kDispErrSaveFailed, "%s", 0, strError.GetString());
    if (!pRead) ThrowDispatchError(kDispErrSaveFailed, kIdsSaveFailed, 0, 1);
    if (bOpenWindow) OpenDAQWindow(pRead, 2);
    // The caller receives the project of the experiment that was read, not the experiment, or null
    // if it has none.
    CMElement* pData = pRead->GetProject();
    return pData ? pData->GetIDispatch(TRUE) : nullptr;
}

BOOL COrvaneDoc::AutoFlattenHighFreqExpErs(const VARIANT& text) {
    if (!m_pProject || !m_pProject->GetDAQData(TRUE)) return FALSE;
    CString str;
    const BOOL bReport = IsArgumentGiven(text);
    if (bReport && FAILED(VariantToString(&text, &str, TRUE))) ThrowArgumentError(kDispErrBadValue, 1);
    CPostExpProcess check(m_pProject->GetDAQData(TRUE));
    // Giving the argument selects mode 1 and supplies its text, even an empty one; omitting it
    // selects mode 0 with a null pointer. The pointer refers to str, which lives until the call
    // has returned.
    return check.CheckAndUpdateERs(bReport ? 1 : 0, bReport ? str.GetString() : nullptr) ? TRUE : FALSE;
}

BOOL COrvaneDoc::AutoReplaceASEAModel(LPCTSTR lpszPath, BOOL bFlag, BOOL bReplace) {
    const CString path = lpszPath ? lpszPath : "";
    if (path.IsEmpty()) ThrowArgumentError(kDispErrBadValue, 1);
    CFileStatus status;
    // The path is checked ahead of the project, so a missing file is reported as an error even
    // when there is no project, while a missing project or model only gives FALSE.
    if (!CFile::GetStatus(path, status)) ThrowFileMissing(path);
    if (!m_pProject) return FALSE;
    CASEAModelData* pModel = m_pProject->GetASEAModelData(TRUE);
    if (!pModel) return FALSE;
    CQuietRequest quiet;
    // A replacement that does not take place leaves the next request the model source it had.
    CModelSourceScope source;
    // This changes application-wide state, so the scope object must already exist. The model type
    // is read from the present model now, before ReplaceAnalyticalModel can put another in its
    // place.
    theApp.SetSourceFile(path, bFlag ? 1 : 0, pModel->GetUpdateModelType());
    const BOOL bReplaced = ReplaceAnalyticalModel(FALSE, bReplace) != nullptr;
    if (bReplaced) source.Keep();
    return bReplaced;
}

// ---- the dual interface -------------------------------------------------------------------------

#define DOC_DUAL(body)                                                                                     \
    METHOD_PROLOGUE(COrvaneDoc, DualOrvaneDoc)                                                             \
    return DualCall(IID_IProjectFile, [&]() -> HRESULT { body; })

// DOC_DUAL wraps its body in a lambda run by DualCall, so a return inside the body hands its
// HRESULT to DualCall and does not leave the method directly. The macro also supplies pThis, the
// document that contains this interface part. By COM rules the caller frees the returned string.
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::get_Path(BSTR* p) {
    DOC_DUAL(if (!p) return E_POINTER; *p = AfxAllocBstr(pThis->AutoGetPath()); return S_OK);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::put_Path(BSTR path) {
    DOC_DUAL(pThis->AutoSetPath(BstrToString(path)); return S_OK);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::get_Title(BSTR* p) {
    DOC_DUAL(if (!p) return E_POINTER; *p = AfxAllocBstr(pThis->AutoGetTitle()); return S_OK);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::put_Title(BSTR title) {
    DOC_DUAL(pThis->AutoSetTitle(BstrToString(title)); return S_OK);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::get_Modified(VARIANT_BOOL* p) {
    // The conversion is needed because VARIANT_TRUE is -1 whereas TRUE is 1; a client comparing
    // with VARIANT_TRUE would miss a plain 1.
    DOC_DUAL(if (!p) return E_POINTER; *p = pThis->AutoGetModified() ? VARIANT_TRUE : VARIANT_FALSE; return S_OK);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::put_Modified(VARIANT_BOOL modified) {
    DOC_DUAL(pThis->AutoSetModified(modified != 0); return S_OK);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::get_Project(IProject** pp) {
    // The out pointer is cleared first, so a document without a project, or one whose object lacks
    // IProject, yields S_OK with null. QueryInterface adds the caller's reference, and the Release
    // gives back the one from AutoGetProject, leaving exactly one.
    DOC_DUAL(if (!pp) return E_POINTER; *pp = nullptr; IDispatch* pDispatch = pThis->AutoGetProject();
             if (pDispatch) {
                 void* pProject = nullptr;
                 if (SUCCEEDED(pDispatch->QueryInterface(IID_IProject, &pProject)))
                     *pp = static_cast<IProject*>(pProject);
                 pDispatch->Release();
             } return S_OK);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::Save() { DOC_DUAL(return pThis->AutoSave() ? S_OK : E_FAIL); }
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::SaveAs(BSTR path) {
    DOC_DUAL(return pThis->AutoSaveAs(BstrToString(path)) ? S_OK : E_FAIL);
}
STDMETHODIMP COrvaneDoc::XDualOrvaneDoc::Close() {
    // This Close takes no argument, so it builds the standard COM marker for an omitted one.
    // AutoClose then follows its path for an absent saveChanges: a modified document is refused
    // while the application is watched. A VT_ERROR variant owns nothing and needs no clearing.
    VARIANT missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    DOC_DUAL(pThis->AutoClose(missing); return S_OK);
}
