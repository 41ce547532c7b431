// Automation of the project root: the members scripts and other programs reach through the
// project document's Project (dispatch-map order gives the DISPIDs 1 to 41; the element's own
// members follow the base map's numbering).
#include <algorithm>
#include <vector>

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "expsea/CalcPlateProps.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/ProjectHistory.h"
#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/HSEAData.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleVariant.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

// Makes the project callable from outside along two routes that end in the same Auto... methods.
// Late-bound clients come in through the dispatch map, whose VTS strings must match the method
// signatures; early-bound clients use the dual interface at the end, where PROJECT_DUAL finds the
// project and runs the call inside DualCall. The Auto methods check their arguments first and
// throw a dispatch error with the argument's position, then pass the work to the project, the
// imported model, the measured data or m_pInputGroups. Returned objects carry a reference for the
// client: one added to an existing object, or the creation reference of a new one.
BEGIN_DISPATCH_MAP(CHSEAProject, CMElement)
    DISP_PROPERTY_EX(CHSEAProject, "Options", AutoGetOptions, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CHSEAProject, "Subsystems", AutoGetSubsystems, SetNotSupported, VT_DISPATCH, VTS_VARIANT)
    DISP_PROPERTY_EX(CHSEAProject, "OctaveManager", AutoGetOctaveManager, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAProject, "ASEAModelData", AutoGetASEAModelData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAProject, "ExpSEAData", AutoGetExpSEAData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAProject, "HSEAModelData", AutoGetHSEAModelData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAProject, "DAQData", AutoGetDAQData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CHSEAProject, "ResultData", AutoGetResultData, SetNotSupported, VT_DISPATCH, VTS_DISPATCH)
    DISP_PROPERTY_EX(CHSEAProject, "ProjectHistory", AutoGetProjectHistory, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CHSEAProject, "GetCalcPlateProps", AutoGetCalcPlateProps, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(CHSEAProject, "IsSubsystem", AutoIsSubsystem, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "IsStructure", AutoIsStructure, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "IsAcoustic", AutoIsAcoustic, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "IsConnected", AutoIsConnected, VT_BOOL, VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "IsSourceSubsystem", AutoIsSourceSubsystem, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "IsInputSubsystem", AutoIsInputSubsystem, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "AddWaveSign", AutoAddWaveSign, VT_BSTR, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEAProject, "RemoveWaveSign", AutoRemoveWaveSign, VT_BSTR, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "Create1WResult", AutoCreate1WResult, VT_DISPATCH,
                  VTS_DISPATCH VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAProject, "ImportData", AutoImportData, VT_VARIANT, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEAProject, "ExportData", AutoExportData, VT_VARIANT, VTS_BSTR VTS_DISPATCH VTS_VARIANT)
    DISP_FUNCTION(CHSEAProject, "RecalcDaqData", AutoRecalcDaqData, VT_BOOL,
                  VTS_BSTR VTS_VARIANT VTS_BSTR VTS_BSTR VTS_PVARIANT VTS_PVARIANT)
    DISP_FUNCTION(CHSEAProject, "GetLocalPointCount", AutoGetLocalPointCount, VT_I4, VTS_BSTR)
    DISP_PROPERTY_EX(CHSEAProject, "ModelFileType", AutoGetModelFileType, SetNotSupported, VT_I4)
    DISP_FUNCTION(CHSEAProject, "IsTargetSubsystem", AutoIsTargetSubsystem, VT_BOOL, VTS_BSTR)
    DISP_PROPERTY_EX(CHSEAProject, "MainTargetSubsystem", AutoGetMainTargetSubsystem, SetNotSupported, VT_BSTR)
    DISP_FUNCTION(CHSEAProject, "GetTargetSubsystemList", AutoGetTargetSubsystemList, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(CHSEAProject, "CopyModelClf", AutoCopyModelClf, VT_BOOL,
                  VTS_VARIANT VTS_VARIANT VTS_BSTR VTS_BSTR VTS_I4)
    DISP_FUNCTION(CHSEAProject, "CopyModelTDlf", AutoCopyModelTDlf, VT_BOOL, VTS_VARIANT VTS_VARIANT VTS_BSTR VTS_I4)
    DISP_FUNCTION(CHSEAProject, "CopyModelIDlf", AutoCopyModelIDlf, VT_BOOL, VTS_VARIANT VTS_VARIANT VTS_BSTR VTS_I4)
    DISP_FUNCTION(CHSEAProject, "GetPlateMass", AutoGetPlateMass, VT_R8, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "GetPlateArea", AutoGetPlateArea, VT_R8, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "GetCavityVolume", AutoGetCavityVolume, VT_R8, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "GetCavitySurfaceArea", AutoGetCavitySurfaceArea, VT_R8, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "GetNetworkSubsystemList", AutoGetNetworkSubsystemList, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "Solve", AutoSolve, VT_DISPATCH, VTS_DISPATCH VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAProject, "AddNetwork", AutoAddNetwork, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "GetInputSubsystemList", AutoGetInputSubsystemList, VT_DISPATCH, VTS_I2)
    DISP_FUNCTION(CHSEAProject, "AddTargetSubsystem", AutoAddTargetSubsystem, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "RemoveTargetSubsystem", AutoRemoveTargetSubsystem, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CHSEAProject, "ClearTargetSubsystems", AutoClearTargetSubsystems, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAProject, CMElement)
    INTERFACE_PART(CHSEAProject, DIID_Project, Dispatch)
    INTERFACE_PART(CHSEAProject, IID_IProject, DualHSEAProject)
    INTERFACE_PART(CHSEAProject, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

namespace {

constexpr WORD kDispErrMissing = 11;  // 7663: a required optional argument is missing
constexpr UINT kIdsMissing = 7663;

// nPosition counts the client's arguments from 1, as in ThrowArgumentError; the data set of
// AutoSolve, its second argument, is reported as 2. Being noreturn, it lets callers go on as if
// the argument were present.
[[noreturn]] void ThrowMissing(int nPosition) { ThrowDispatchError(kDispErrMissing, kIdsMissing, 0, nPosition); }

// A new list of the direct children of the class, counted; the client owns it.
IDispatch* NewChildList(CMElement* pParent, const CRuntimeClass* pClass) {
    auto* pList = new CMElementList;
    pList->SetHoldsReferences(TRUE);
    // Looks one level deep and skips null children. IsKindOf also accepts classes derived from
    // pClass, so a derived element is listed along with the base class asked for.
    for (int i = 0; i < pParent->GetChildCount(); ++i)
        if (CMElement* p = pParent->GetChild(i); p && p->IsKindOf(pClass)) pList->AddCounted(p);
    // A new CCmdTarget starts with a reference count of 1. FALSE adds no further one, so the
    // client's release of the list is the one that destroys it; TRUE would leave a count nobody
    // gives up.
    return pList->GetIDispatch(FALSE);
}

// For objects that already have an owner: TRUE adds the reference the client will release. A null
// object becomes a null dispatch pointer, which a script sees as Nothing and not as an error.
IDispatch* AddRefDispatch(CCmdTarget* p) { return p ? p->GetIDispatch(TRUE) : nullptr; }

// An optional boolean: the default when missing, error 5 naming the argument otherwise.
BOOL OptionalBool(const VARIANT& v, BOOL bDefault, int nPosition) {
    // The missing marker has to be sorted out before the conversion, because a left-out argument
    // is to give the default and not a conversion error.
    if (!IsArgumentGiven(v)) return bDefault;
    bool b = false;
    if (FAILED(VariantToBool(&v, &b, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    return b ? TRUE : FALSE;
}

// An SEA-model object argument: error 4 when null, error 2 when no SEA model.
CSEAModelData* ModelObject(IDispatch* p, int nPosition) {
    if (!p) ThrowArgumentError(kDispErrNull, nPosition);
    // dynamic_cast passes a null on as null, so no element behind the pointer and an element of
    // another class both end in the bad-value error below.
    auto* pModel = dynamic_cast<CSEAModelData*>(CMElement::FromDispatch(p));
    if (!pModel) ThrowArgumentError(kDispErrBadValue, nPosition);
    return pModel;
}

}  // namespace

// ---- the name check -----------------------------------------------------------------------------

#define KV_CHECK_NAME(name, position) \
    if (!IsSubsystem(name)) ThrowArgumentError(kDispErrBadValue, position)

// ---- objects --------------------------------------------------------------------------------------

IDispatch* CHSEAProject::AutoGetOptions() { return AddRefDispatch(GetOptions()); }

// The argument is ignored: whatever index a script passes, it gets the whole table. This is the
// project's own table and not a copy, unlike the lists built for the target and input subsystems.
IDispatch* CHSEAProject::AutoGetSubsystems(const VARIANT&) { return AddRefDispatch(&m_SubsystemTable); }

// The octave manager is handed out when the ASEA model exists and has model data of its own.
// Otherwise the client gets a null object, not an error, and has to test for it.
IDispatch* CHSEAProject::AutoGetOctaveManager() {
    CASEAModelData* pModel = GetASEAModelData(FALSE);
    if (!pModel || !pModel->GetModelData(FALSE)) return nullptr;
    return AddRefDispatch(GetOctaveManager());
}

// Despite the singular property name this is a list, built anew on each read; a project without
// such a child gives an empty list, not null.
IDispatch* CHSEAProject::AutoGetASEAModelData() { return NewChildList(this, RUNTIME_CLASS(CASEAModelData)); }

// Lists the children of the measured-data class, whereas the DAQData property gives the single
// object that GetDAQData picks.
IDispatch* CHSEAProject::AutoGetExpSEAData() { return NewChildList(this, RUNTIME_CLASS(CHSEADaqData)); }

IDispatch* CHSEAProject::AutoGetHSEAModelData() { return NewChildList(this, RUNTIME_CLASS(CHSEAModelData)); }

IDispatch* CHSEAProject::AutoGetDAQData() {
    return AddRefDispatch(GetDAQData(FALSE));
}

IDispatch* CHSEAProject::AutoGetResultData(IDispatch* pModel) {
    // Checked before the list is created, so that a bad argument throws while there is nothing to
    // release.
    CSEAModelData* pSEA = ModelObject(pModel, 1);
    auto* pList = new CMElementList;
    pList->SetHoldsReferences(TRUE);
    // A local list that just collects what GetResultsOfModel finds. The entries are then added
    // counted to the client's list, which outlives this method.
    CMElementList found;
    GetResultsOfModel(pSEA, found);
    for (int i = 0; i < found.GetCount(); ++i) pList->AddCounted(found.GetAt(i));
    return pList->GetIDispatch(FALSE);
}

IDispatch* CHSEAProject::AutoGetProjectHistory() { return AddRefDispatch(GetHistory()); }

// Each call creates another calculator, so two calls give two independent objects.
IDispatch* CHSEAProject::AutoGetCalcPlateProps() {
    // A new calculator on the imported model; its one reference goes to the caller.
    auto* pProps = new CCalcPlateProps(GetModelData(TRUE));
    return pProps->GetIDispatch(FALSE);
}

// ---- subsystem names ------------------------------------------------------------------------------

BOOL CHSEAProject::AutoIsSubsystem(LPCTSTR lpszName) { return IsSubsystem(lpszName); }

// An unknown name raises an error for argument 1 instead of answering FALSE, so FALSE means a
// known subsystem that is not a structure. A client that is unsure of a name asks IsSubsystem
// first, which does not throw for it.
BOOL CHSEAProject::AutoIsStructure(LPCTSTR lpszName) {
    KV_CHECK_NAME(lpszName, 1);
    return IsStructure(lpszName);
}

BOOL CHSEAProject::AutoIsAcoustic(LPCTSTR lpszName) {
    KV_CHECK_NAME(lpszName, 1);
    return IsAcoustic(lpszName);
}

BOOL CHSEAProject::AutoIsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    KV_CHECK_NAME(lpszFirst, 1);
    // The position tells the client which of the two names is wrong; the first is checked first,
    // so two unknown names are reported as argument 1.
    KV_CHECK_NAME(lpszSecond, 2);
    return IsConnected(lpszFirst, lpszSecond);
}

BOOL CHSEAProject::AutoIsSourceSubsystem(LPCTSTR lpszName) {
    KV_CHECK_NAME(lpszName, 1);
    const CString name(lpszName);
    // A subsystem counts as a source when a network bears its name, which fits AutoAddNetwork,
    // where a network name has to be a subsystem name. The comparison is case-sensitive and covers
    // the whole name.
    for (int i = 0; i < GetNetworkCount(); ++i)
        if (GetNetwork(i)->GetName() == name) return TRUE;
    return FALSE;
}

BOOL CHSEAProject::AutoIsInputSubsystem(LPCTSTR lpszName) {
    KV_CHECK_NAME(lpszName, 1);
    return IsInputSubsystem(lpszName);
}

// The second argument is ignored. The sign follows from the type: a structure "Door" gives
// "Door-F", an acoustic subsystem "Cabin" gives "Cabin-".
CString CHSEAProject::AutoAddWaveSign(LPCTSTR lpszName, const VARIANT&) {
    KV_CHECK_NAME(lpszName, 1);
    CString name(lpszName);
    // Strip first, so that a name that already carries a sign does not get a second one, and so
    // that IsStructure below is asked about the bare name.
    CGfxUtil::RemoveWaveSuffix(name);
    return name + (IsStructure(name) ? "-F" : "-");
}

CString CHSEAProject::AutoRemoveWaveSign(LPCTSTR lpszName) {
    KV_CHECK_NAME(lpszName, 1);
    // RemoveWaveSuffix changes its argument in place, hence the copy. The check above saw the name
    // as the client passed it, with any suffix still on.
    CString name(lpszName);
    CGfxUtil::RemoveWaveSuffix(name);
    return name;
}

// ---- results --------------------------------------------------------------------------------------

IDispatch* CHSEAProject::AutoCreate1WResult(IDispatch* pModel, LPCTSTR lpszSubsystem, const VARIANT& oneWatt,
                                            const VARIANT& add) {
    CSEAModelData* pSEA = ModelObject(pModel, 1);
    KV_CHECK_NAME(lpszSubsystem, 2);
    // Both switches are converted before the result is created, so a bad one throws without
    // leaving a half-finished result behind. Left out, they mean FALSE.
    const BOOL bOneWatt = OptionalBool(oneWatt, FALSE, 3);
    const BOOL bAdd = OptionalBool(add, FALSE, 4);
    CHSEAResultData* pResult = Create1WResult(pSEA, lpszSubsystem, bOneWatt, bAdd, FALSE, FALSE);
    if (!pResult) return nullptr;
    // Added to the project: a reference for the client; else the client owns the only one.
    return bAdd && pResult->GetParent() == this ? pResult->GetIDispatch(TRUE) : pResult->GetIDispatch(FALSE);
}

IDispatch* CHSEAProject::AutoSolve(IDispatch* pModel, const VARIANT& dataSet, const VARIANT& add) {
    CSEAModelData* pSEA = ModelObject(pModel, 1);
    // Tested before the conversions so that a left-out data set is reported as missing and not as
    // a value of the wrong type.
    if (!IsArgumentGiven(dataSet)) ThrowMissing(2);
    CHSEAGeneralData* pData = nullptr;
    IDispatch* pObject = nullptr;
    CString name;
    // The data set may be given as an object or by name, and the object is tried first. An
    // argument that converts to neither is a conversion error; one that converts but leads to no
    // CHSEAGeneralData is a bad value.
    if (SUCCEEDED(VariantToDispatch(&dataSet, &pObject, TRUE))) {
        pData = dynamic_cast<CHSEAGeneralData*>(CMElement::FromDispatch(pObject));
    } else if (SUCCEEDED(VariantToString(&dataSet, &name, TRUE))) {
        // The cast also turns down an element that bears the name but is of another class, with
        // the same error as a name that is not found.
        pData = dynamic_cast<CHSEAGeneralData*>(FindByName(name));
    } else {
        ThrowArgumentError(kDispErrConvert, 2);
    }
    if (!pData) ThrowArgumentError(kDispErrBadValue, 2);
    const BOOL bAdd = OptionalBool(add, FALSE, 3);
    CHSEAResultData* pResult = Solve(pSEA, pData, bAdd, FALSE, FALSE);
    if (!pResult) return nullptr;
    // Same ownership rule as in AutoCreate1WResult: both conditions must hold before a reference
    // is added. If the project did not become the parent, the client receives the creation
    // reference even though it asked for adding.
    return bAdd && pResult->GetParent() == this ? pResult->GetIDispatch(TRUE) : pResult->GetIDispatch(FALSE);
}

// ---- data-set files and measured data ---------------------------------------------------------------

// The element read, as a dispatch pointer with a reference added; a null dispatch pointer when
// nothing could be read.
VARIANT CHSEAProject::AutoImportData(LPCTSTR lpszPath, const VARIANT& binary) {
    // Binary is the default here and in AutoExportData, while the other optional switches of these
    // methods default to FALSE.
    const BOOL bBinary = OptionalBool(binary, TRUE, 2);
    CMElement* pElement = ImportData(lpszPath ? lpszPath : "", bBinary);
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_DISPATCH;
    // The added reference travels inside the VARIANT and is given up when the client clears it.
    result.pdispVal = pElement ? pElement->GetIDispatch(TRUE) : nullptr;
    return result;
}

// Whether the data set was written, as a boolean.
VARIANT CHSEAProject::AutoExportData(LPCTSTR lpszPath, IDispatch* pData, const VARIANT& binary) {
    // A null object and an object of the wrong class get different errors, so the client can tell
    // a variable it never set from a wrong one.
    if (!pData) ThrowArgumentError(kDispErrNull, 2);
    auto* pElement = dynamic_cast<CHSEAData*>(CMElement::FromDispatch(pData));
    if (!pElement) ThrowArgumentError(kDispErrConvert, 2);
    const BOOL bBinary = OptionalBool(binary, TRUE, 3);
    // A named local that lives until the method returns and so spans the ExportData call; it has
    // to stay declared before that call.
    CQuietRequest quiet;
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BOOL;
    // A VARIANT holds VARIANT_TRUE, which is -1, for true, so the BOOL is mapped and not assigned.
    result.boolVal = ExportData(lpszPath ? lpszPath : "", pElement, bBinary) ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
}

// Names are checked at positions 1, 3 and 4 and the flags at 2, all before the measured data is
// looked up. A wrong name therefore raises an error even in a project without measured data.
BOOL CHSEAProject::AutoRecalcDaqData(LPCTSTR lpszA, const VARIANT& flags, LPCTSTR lpszB, LPCTSTR lpszC,
                                     VARIANT* pValues, VARIANT* pText) {
    KV_CHECK_NAME(lpszA, 1);
    if (!IsArgumentGiven(flags)) ThrowMissing(2);
    CArray<bool, bool> values;
    if (FAILED(VariantToBoolArray(&flags, &values, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
    KV_CHECK_NAME(lpszB, 3);
    KV_CHECK_NAME(lpszC, 4);
    CHSEADaqData* pExpData = GetDAQData(FALSE);
    // Without measured data the answer is FALSE and both output arguments keep what the client had
    // in them.
    if (!pExpData) return FALSE;
    CArray<int, int> switches;
    // The client's flags arrive as booleans, but RecalcDaqData takes an int array with its length,
    // hence the second array.
    BoolArrayToIntArray(values, switches);
    // One value per band, starting at 0. The max matters because a negative count cast to size_t
    // would become a huge size: -1 would ask for the largest possible vector, here it gives an
    // empty one.
    std::vector<double> out(static_cast<std::size_t>(std::max(0, pExpData->GetBandCount())));
    CString strText;
    const BOOL bDone = pExpData->RecalcDaqData(lpszA, switches.GetData(), static_cast<int>(switches.GetSize()), lpszB,
                                               lpszC, out.data(), static_cast<int>(out.size()), strText);
    // An output argument the client left out arrives as the missing-argument marker.
    auto IsGiven = [](const VARIANT* p) { return p && IsArgumentGiven(*p); };
    // The outputs are written whatever bDone says, so after FALSE a client may find zeros or
    // partial values and should go by the return value.
    if (IsGiven(pValues)) {
        // Frees what the client's variable held; overwriting it directly would leak an old string,
        // array or object.
        VariantClear(pValues);
        *pValues = MakeDoubleArray(out);
    }
    if (IsGiven(pText)) {
        VariantClear(pText);
        pText->vt = VT_BSTR;
        // AllocSysString makes a new BSTR that belongs to the client's VARIANT from here on, so
        // strText can go out of scope.
        pText->bstrVal = strText.AllocSysString();
    }
    return bDone;
}

LONG CHSEAProject::AutoGetLocalPointCount(LPCTSTR lpszName) {
    // Asks IsProjectSubsystem and not IsSubsystem as KV_CHECK_NAME does, so the macro cannot
    // simply be put in its place.
    if (!IsProjectSubsystem(lpszName)) ThrowArgumentError(kDispErrBadValue, 1);
    CHSEADaqData* pExpData = GetDAQData(FALSE);
    // No measured data counts as 0 points; it is not an error.
    return pExpData ? pExpData->GetLocalPointCount(lpszName) : 0;
}

LONG CHSEAProject::AutoGetModelFileType() {
    CModelData* pModel = GetModelData(TRUE);
    return pModel ? pModel->GetFileType() : -1;  // -1: no imported model
}

// ---- input and target subsystems --------------------------------------------------------------------

BOOL CHSEAProject::AutoIsTargetSubsystem(LPCTSTR lpszName) { return IsTargetSubsystem(lpszName); }

// m_pInputGroups has to be set before this and the other target and input methods are called,
// since they use it directly.
CString CHSEAProject::AutoGetMainTargetSubsystem() { return m_pInputGroups->GetMainTargetSubsystem(); }

IDispatch* CHSEAProject::AutoGetTargetSubsystemList() {
    // A new table filled at the time of the call and owned by the client, not the list kept by
    // m_pInputGroups.
    auto* pTable = new CHSEASubsystemTable;
    m_pInputGroups->GetTargetSubsystems(*pTable);
    return pTable->GetIDispatch(FALSE);
}

// Kinds 0 to 2 pick the one structure group with that index, 3 joins the structure groups and 4
// joins the acoustic groups. Kind 5 or -1 raises a range error before the table is created.
IDispatch* CHSEAProject::AutoGetInputSubsystemList(short nKind) {
    if (nKind < 0 || nKind > 4) ThrowArgumentError(kDispErrRange, 1);
    auto* pTable = new CHSEASubsystemTable;
    const CIPSSList& groups = *m_pInputGroups;
    auto append = [&](const CHSEASubsystemTable& group) {
        for (int i = 0; i < group.GetCount(); ++i) pTable->Add(group.GetAt(i));
    };
    if (nKind <= 2) {
        // A group that does not exist leaves the table empty without an error: with two structure
        // groups, indexes 0 and 1 are filled and kind 2 gives an empty table.
        if (nKind < groups.GetStructureGroupCount()) append(groups.GetStructureGroup(nKind));
    } else if (nKind == 3) {
        for (int i = 0; i < groups.GetStructureGroupCount(); ++i) append(groups.GetStructureGroup(i));
    } else {
        for (int i = 0; i < groups.GetAcousticGroupCount(); ++i) append(groups.GetAcousticGroup(i));
    }
    return pTable->GetIDispatch(FALSE);
}

void CHSEAProject::AutoAddTargetSubsystem(LPCTSTR lpszName) {
    KV_CHECK_NAME(lpszName, 1);
    m_pInputGroups->AddTargetSubsystem(lpszName);
}
// Unlike adding, removing does not check the name, so a target whose subsystem is no longer in the
// project can still be taken off the list.
void CHSEAProject::AutoRemoveTargetSubsystem(LPCTSTR lpszName) { m_pInputGroups->RemoveTargetSubsystem(lpszName); }
void CHSEAProject::AutoClearTargetSubsystems() { m_pInputGroups->ClearTargetSubsystems(); }

// ---- copies between models --------------------------------------------------------------------------

CSEAModelData* CHSEAProject::ModelArgument(const VARIANT& v, int nPosition) {
    // Accepts a model as an object or by name. pElement stays null when neither conversion works,
    // and the cast below then reports that, an unknown name and an element that is no SEA model
    // with one and the same error.
    IDispatch* pObject = nullptr;
    CString name;
    CMElement* pElement = nullptr;
    if (SUCCEEDED(VariantToDispatch(&v, &pObject, TRUE)))
        pElement = CMElement::FromDispatch(pObject);
    else if (SUCCEEDED(VariantToString(&v, &name, TRUE)))
        pElement = FindByName(name);
    auto* pModel = dynamic_cast<CSEAModelData*>(pElement);
    if (!pModel) ThrowArgumentError(kDispErrConvert, nPosition);
    return pModel;
}

// Shared by the three copy commands. nKind selects what is read: 0 direct CLF from a to b, 1 total
// DLF, otherwise intrinsic DLF. A negative nBand copies all common bands, else just that one.
// nBandPosition is there for the error, as the band is argument 5 for CLFs and 4 for DLFs. The
// values go into an update log, and the result tells whether the destination accepted it.
BOOL CHSEAProject::CopyModelValues(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszA, LPCTSTR lpszB,
                                   LONG nBand, int nKind, int nBandPosition) {
    CSEAModelData* pSource = ModelArgument(source, 1);
    CSEAModelData* pDestination = ModelArgument(destination, 2);
    KV_CHECK_NAME(lpszA, 3);
    // The DLF commands pass null for the second name; both names are then the same subsystem, and
    // the log gets it twice.
    CString a(lpszA), b(lpszB ? lpszB : lpszA);
    if (lpszB) KV_CHECK_NAME(lpszB, 4);
    // The answers are not used. The calls work on the local copies a and b, which the reads and
    // the log below then take.
    GetSubsystemType(a, TRUE);
    GetSubsystemType(b, TRUE);
    // Just the bands both models have: with 21 in the source and 18 in the destination, bands 0 to
    // 17 are copied and nBand 18 raises a range error. A negative nBand passes the test on
    // purpose, as it stands for all bands.
    const int nBands = std::min(pSource->GetBandCount(), pDestination->GetBandCount());
    if (nBand >= nBands) ThrowArgumentError(kDispErrRange, nBandPosition);
    // Kinds 1 and 2 share type 2, so intrinsic values read from the source are entered in the
    // destination under the same type as total ones.
    const int nType = nKind == 0 ? 0 : 2;  // direct CLF, or total DLF
    // Created after the last argument check, so none of those errors can leave the log behind.
    // From here each way out must either hand it to the model or release it.
    auto* pLog = new CUpdateLog(pDestination);
    if (nBand < 0) {
        // At least one element, so that data() points to real storage even when the models have no
        // band in common.
        std::vector<double> values(static_cast<std::size_t>(std::max(nBands, 1)));
        int n = 0;
        // n serves as a yes or no; on yes, nBands values are logged. On no the log stays empty but
        // is still offered to the destination, whose answer becomes the result.
        switch (nKind) {
            case 0: n = pSource->GetDirectClfs(a, b, values.data(), nBands); break;
            case 1: n = pSource->GetTotalDlfs(a, values.data(), nBands); break;
            default: n = pSource->GetIntrinsicDlfs(a, values.data(), nBands); break;
        }
        // The readers answer whether they filled the values.
        if (n > 0)
            for (int i = 0; i < nBands; ++i) pLog->AddUpdate(a, b, nType, i, values[static_cast<std::size_t>(i)]);
    } else {
        double value = 0;
        switch (nKind) {
            case 0: value = pSource->GetDirectClf(a, b, nBand); break;
            case 1: value = pSource->GetTotalDlf(a, nBand); break;
            default: value = pSource->GetIntrinsicDlf(a, nBand); break;
        }
        // Zero, negative and NaN values end the copy with the destination untouched. Written as a
        // negated test because every comparison with NaN is false, so value <= 0 would let NaN
        // through.
        if (!(value > 0)) {
            pLog->ExternalRelease();
            return FALSE;
        }
        pLog->AddUpdate(a, b, nType, nBand, value);
    }
    // An applied log belongs to the model; one it refused is dropped here.
    const BOOL bApplied = pDestination->ApplyUpdateLog(pLog) != 0;
    if (!bApplied) pLog->ExternalRelease();
    return bApplied;
}

BOOL CHSEAProject::AutoCopyModelClf(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszA, LPCTSTR lpszB,
                                   LONG nBand) {
    return CopyModelValues(source, destination, lpszA, lpszB, nBand, 0, 5);
}

// The null second name makes CopyModelValues use lpszName for both; 4 is the place of nBand in
// this shorter argument list.
BOOL CHSEAProject::AutoCopyModelTDlf(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszName, LONG nBand) {
    return CopyModelValues(source, destination, lpszName, nullptr, nBand, 1, 4);
}

BOOL CHSEAProject::AutoCopyModelIDlf(const VARIANT& source, const VARIANT& destination, LPCTSTR lpszName, LONG nBand) {
    return CopyModelValues(source, destination, lpszName, nullptr, nBand, 2, 4);
}

// ---- the imported model's subsystems ----------------------------------------------------------------

double CHSEAProject::AutoGetPlateMass(LPCTSTR lpszName) {
    CString name(lpszName);
    // The cast limits the answer to shells. An unknown name and a cavity both give 0.0 without an
    // error, so a client cannot tell them from a plate with mass 0.
    auto* p = dynamic_cast<CModelShell*>(FindModelSubsystem(name, FALSE, FALSE));
    return p ? p->m_dMass : 0.0;
}

double CHSEAProject::AutoGetPlateArea(LPCTSTR lpszName) {
    CString name(lpszName);
    auto* p = dynamic_cast<CModelShell*>(FindModelSubsystem(name, FALSE, FALSE));
    return p ? p->m_dArea : 0.0;
}

double CHSEAProject::AutoGetCavityVolume(LPCTSTR lpszName) {
    CString name(lpszName);
    // The counterpart for cavities: here it is a shell's name that yields 0.0.
    auto* p = dynamic_cast<CModelCavity*>(FindModelSubsystem(name, FALSE, FALSE));
    return p ? p->m_dVolume : 0.0;
}

double CHSEAProject::AutoGetCavitySurfaceArea(LPCTSTR lpszName) {
    CString name(lpszName);
    auto* p = dynamic_cast<CModelCavity*>(FindModelSubsystem(name, FALSE, FALSE));
    return p ? p->m_dSurfaceArea : 0.0;
}

// ---- networks -----------------------------------------------------------------------------------------

IDispatch* CHSEAProject::AutoGetNetworkSubsystemList(LPCTSTR lpszNetwork) {
    // An unknown network is an error, but a known one without a diagram gives a null object. The
    // table belongs to the diagram, so a reference is added for the client.
    CHSEANetwork* pNetwork = FindNetwork(lpszNetwork);
    if (!pNetwork) ThrowArgumentError(kDispErrBadValue, 1);
    CNetworkDiagram* pDiagram = pNetwork->GetDiagram();
    return pDiagram ? AddRefDispatch(pDiagram->GetSubsystemTable()) : nullptr;
}

BOOL CHSEAProject::AutoAddNetwork(LPCTSTR lpszName) {
    KV_CHECK_NAME(lpszName, 1);
    // The new network itself is not returned; a null from AddNetwork becomes FALSE.
    return AddNetwork(lpszName) != nullptr;
}

// ---- the generic command ------------------------------------------------------------------------------

VARIANT CHSEAProject::Do(LPCTSTR lpszCommand, VARIANT* p1, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                         VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                         VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    VARIANT result;
    VariantInit(&result);
    const CString command(lpszCommand);
    // Command names are compared without regard to case. An unknown command returns an empty
    // VARIANT and no error, before p1 is even looked at. A new command must be added to this test
    // as well as to the choice at the end.
    if (command.CompareNoCase("EliminateNonexistentSubsystems") != 0 &&
        command.CompareNoCase("EliminateNonexistentClfs") != 0)
        return result;
    if (!p1 || !IsArgumentGiven(*p1)) ThrowMissing(1);
    IDispatch* pObject = nullptr;
    if (FAILED(VariantToDispatch(p1, &pObject, TRUE))) ThrowArgumentError(kDispErrConvert, 1);
    // A null object converts to a dispatch pointer without failing, so it needs its own test to
    // get the null error instead of the conversion error.
    if (!pObject) ThrowArgumentError(kDispErrNull, 1);
    auto* pData = dynamic_cast<CHSEAGeneralData*>(CMElement::FromDispatch(pObject));
    if (!pData) ThrowArgumentError(kDispErrConvert, 1);
    // Just the two commands let through above get here, so the else branch can only be the CLF
    // one. Both leave the result empty; the change is made in the data set passed in.
    if (command.CompareNoCase("EliminateNonexistentSubsystems") == 0)
        EliminateNonexistentSubsystems(pData, this);
    else
        EliminateNonexistentClfs(pData, this);
    return result;
}

// ---- the dual interface -------------------------------------------------------------------------

namespace {
// T is deduced from both parameters, so the value must have exactly the type pointed to; a BOOL
// therefore goes through VBool first. The value is worked out before Put is entered, so the Auto
// method has already run when a null pointer is found.
template <class T>
void Put(T* p, T value) {
    if (!p) AfxThrowOleException(E_POINTER);
    *p = value;
}
// COM expects -1 for true. Passing on a BOOL of 1 would mislead scripts that use a bitwise Not,
// since Not 1 is -2 and still counts as true.
VARIANT_BOOL VBool(BOOL b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }
// The CString returned is a temporary that lasts to the end of the full expression, long enough
// for the Auto method that receives its character pointer.
CString Text(BSTR b) { return BstrToString(b); }
}  // namespace

// METHOD_PROLOGUE gets pThis, the project, from the nested interface object. The body runs as a
// lambda inside DualCall because a C++ exception must not cross a COM interface. The macro holds
// the return statement, so nothing after it is reached, and a comma in the body has to stand
// inside parentheses.
#define PROJECT_DUAL(body)                                                                                 \
    METHOD_PROLOGUE(CHSEAProject, DualHSEAProject)                                                         \
    return DualCall(IID_IProject, [&] { body; })

STDMETHODIMP CHSEAProject::XDualHSEAProject::get_Options(IDispatch** pp) { PROJECT_DUAL(Put(pp, pThis->AutoGetOptions())); }
// The Auto method answers a plain IDispatch while this interface promises a typed pointer, so the
// result goes through QueryResult with the matching interface ID. The other members that return
// typed objects follow the same pattern.
STDMETHODIMP CHSEAProject::XDualHSEAProject::get_Subsystems(VARIANT unused, ISubsystemTable** pp) {
    PROJECT_DUAL(QueryResult(pThis->AutoGetSubsystems(unused), IID_ISubsystemTable, reinterpret_cast<void**>(pp)));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::get_OctaveManager(IOctaveManager** pp) {
    PROJECT_DUAL(QueryResult(pThis->AutoGetOctaveManager(), IID_IOctaveManager, reinterpret_cast<void**>(pp)));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::get_ASEAModelData(IElementList** pp) {
    PROJECT_DUAL(QueryResult(pThis->AutoGetASEAModelData(), IID_IElementList, reinterpret_cast<void**>(pp)));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::get_ExpSEAData(IElementList** pp) {
    PROJECT_DUAL(QueryResult(pThis->AutoGetExpSEAData(), IID_IElementList, reinterpret_cast<void**>(pp)));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::get_HSEAModelData(IElementList** pp) {
    PROJECT_DUAL(QueryResult(pThis->AutoGetHSEAModelData(), IID_IElementList, reinterpret_cast<void**>(pp)));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::get_ResultData(IDispatch* pModel, IElementList** pp) {
    PROJECT_DUAL(QueryResult(pThis->AutoGetResultData(pModel), IID_IElementList, reinterpret_cast<void**>(pp)));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::get_ModelFileType(LONG* p) { PROJECT_DUAL(Put(p, pThis->AutoGetModelFileType())); }
STDMETHODIMP CHSEAProject::XDualHSEAProject::IsSubsystem(BSTR name, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoIsSubsystem(Text(name)))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::IsStructure(BSTR name, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoIsStructure(Text(name)))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::IsAcoustic(BSTR name, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoIsAcoustic(Text(name)))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::IsConnected(BSTR first, BSTR second, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoIsConnected(Text(first), Text(second)))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::IsSourceSubsystem(BSTR name, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoIsSourceSubsystem(Text(name)))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::IsInputSubsystem(BSTR name, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoIsInputSubsystem(Text(name)))));
}
// AfxAllocBstr turns the CString into a new BSTR, which the client has to free.
STDMETHODIMP CHSEAProject::XDualHSEAProject::AddWaveSign(BSTR name, VARIANT unused, BSTR* p) {
    PROJECT_DUAL(Put(p, AfxAllocBstr(pThis->AutoAddWaveSign(Text(name), unused))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::RemoveWaveSign(BSTR name, BSTR* p) {
    PROJECT_DUAL(Put(p, AfxAllocBstr(pThis->AutoRemoveWaveSign(Text(name)))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::Create1WResult(IDispatch* pModel, BSTR subsystem, VARIANT oneWatt,
                                                           VARIANT add, IHSEAResultData** pp) {
    PROJECT_DUAL(QueryResult(pThis->AutoCreate1WResult(pModel, Text(subsystem), oneWatt, add), IID_IHSEAResultData,
                             reinterpret_cast<void**>(pp)));
}
// Put copies the VARIANT as it stands, without VariantCopy, so the reference added in
// AutoImportData passes to the client and is not counted twice.
STDMETHODIMP CHSEAProject::XDualHSEAProject::ImportData(BSTR path, VARIANT binary, VARIANT* p) {
    PROJECT_DUAL(Put(p, pThis->AutoImportData(Text(path), binary)));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::ExportData(BSTR path, IDispatch* pData, VARIANT binary, VARIANT* p) {
    PROJECT_DUAL(Put(p, pThis->AutoExportData(Text(path), pData, binary)));
}
// The two output pointers go through unchanged, so the rules for left-out outputs are those of
// AutoRecalcDaqData, which also accepts null pointers here.
STDMETHODIMP CHSEAProject::XDualHSEAProject::RecalcDaqData(BSTR a, VARIANT flags, BSTR b, BSTR c, VARIANT* pValues,
                                                          VARIANT* pText, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoRecalcDaqData(Text(a), flags, Text(b), Text(c), pValues, pText))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::GetLocalPointCount(BSTR name, LONG* p) {
    PROJECT_DUAL(Put(p, pThis->AutoGetLocalPointCount(Text(name))));
}
STDMETHODIMP CHSEAProject::XDualHSEAProject::IsTargetSubsystem(BSTR name, VARIANT_BOOL* p) {
    PROJECT_DUAL(Put(p, VBool(pThis->AutoIsTargetSubsystem(Text(name)))));
}
