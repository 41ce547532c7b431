// Automation of SEA models: the members every SEA model adds to the data set's, and the
// ISEAModelData dual interface.
#include <cmath>
#include <memory>
#include <vector>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemNames.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/TreeNode.h"
#include "core/VariantConvert.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/OleVariant.h"
#include "solver/ASEAModelData.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"
#include "solver/UpdateLog.h"
#include "solver/ModClf.h"

namespace {

// Modes of IsModifyClf.
constexpr BYTE kModifyDirect = 0x01;
constexpr BYTE kModifyGlobal = 0x10;
// Both bits, 0x11: the mode AutoIsModifyClf keeps when it gets no usable kind.
constexpr BYTE kModifyEither = kModifyDirect | kModifyGlobal;

// A value that must be 0 or more (NaN is not).
void CheckNonNegative(double dValue, int nPosition) {
    // NaN compares false with everything, so the negated test catches it; dValue < 0.0 would let
    // it through.
    if (!(dValue >= 0.0)) ThrowArgumentError(kDispErrRange, nPosition);
}

} // namespace

// Turns a client's frequency argument into a zero-based band index. The variant's type decides its
// meaning: a real 2.0 is looked up as a frequency, while an integer 2 is the index of the third
// band. Failure throws with nPosition, so a returned band can be used as an index without another
// check.
int CSEAModelData::FrequencyArgumentToBand(const VARIANT& frequency, int nPosition) {
    int nBands = GetBandCount();
    if (IsRealVariant(frequency)) {
        double dFrequency = 0;
        VariantToDouble(&frequency, &dFrequency, TRUE);
        // Without an octave manager the lookup counts as not found and ends in the same range
        // error as an unknown frequency.
        int nBand = GetOctaveManager() ? GetOctaveManager()->FindFrequency(dFrequency) : -1;
        if (nBand < 0) ThrowArgumentError(kDispErrRange, nPosition);
        return nBand;
    }
    LONG nBand = 0;
    if (FAILED(VariantToLong(&frequency, &nBand, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    // With 24 bands the accepted indices are 0 to 23; -1 is refused here, so callers that allow
    // "no band" must test for an omitted argument first.
    if (nBand < 0 || nBand >= nBands) ThrowArgumentError(kDispErrRange, nPosition);
    return static_cast<int>(nBand);
}

// ---- the virtual operations behind UpdateModel1 and UpdateModel2 ---------------------------

BOOL CSEAModelData::UpdateModel(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, int nType, double dValue,
                                LPCTSTR lpszComments) {
    // A single change travels as a log with one entry, so it takes the same ApplyUpdateLog path as
    // a log supplied by a client. The entry and comment have to be in place before the log is
    // applied.
    auto* pLog = new CUpdateLog;
    pLog->AddUpdate(lpszName1, lpszName2, nType, nBand, dValue);
    pLog->SetComments(lpszComments);
    BOOL bApplied = ApplyUpdateLog(pLog);
    RecomputeConnections();
    // An applied log belongs to the model now; one that was not is ours to drop.
    if (!bApplied) pLog->InternalRelease();
    return bApplied;
}

// Applies a log that came from outside and may still be held by its client. That is why it counts
// external references, where UpdateModel simply drops the log it created itself.
BOOL CSEAModelData::ApplyUpdateLogObject(CUpdateLog* pLog) {
    if (!pLog) return FALSE;
    // The model's list of logs holds a reference of its own once the log is kept.
    pLog->ExternalAddRef();
    BOOL bApplied = ApplyUpdateLog(pLog);
    RecomputeConnections();
    // Undoes the ExternalAddRef above when the log was not kept; on success that reference stays
    // with the model's list.
    if (!bApplied) pLog->ExternalRelease();
    return bApplied;
}

// Presets the off-diagonal cells of the eta matrix to -dValue times the modal density of the
// column's subsystem, band by band. With dValue 0.01 and a density of 50 the cell becomes -0.5.
// With bAll FALSE just the cells that are not 0 are rewritten, so uncoupled pairs stay uncoupled.
// Returns FALSE, with no cell changed, when either function is unavailable.
BOOL CSEAModelData::InitClf(double dValue, BOOL bAll) {
    CHSEAMatrixFunction* pMatrix = GetEtaMatrix(TRUE);
    CHSEAVectorFunction* pDensity = GetModalDensityFunction(TRUE);
    if (!pMatrix || !pDensity) return FALSE;
    // The smaller of the two band counts keeps b valid in both the matrix and the density
    // function.
    int nBands = static_cast<int>(std::min(pMatrix->GetFrequencyCount(), pDensity->GetFrequencyCount()));
    int nRows = static_cast<int>(pMatrix->GetRowCount());
    int nColumns = static_cast<int>(pMatrix->GetColCount());
    for (int j = 0; j < nColumns; j++) {
        // The density function has its own subsystem order, so the column is matched by subsystem
        // and not by index. A column without a density keeps its old values.
        int nDensity = pDensity->GetSubsystemIndex(pMatrix->GetColSubsystem(j));
        if (nDensity < 0) continue;
        for (int b = 0; b < nBands; b++) {
            double n = *pDensity->GetValuePtr(b, nDensity);
            for (int k = 0; k < nRows; k++) {
                // The diagonal is no coupling between two subsystems and is left as it was.
                if (k == j) continue;
                double& v = *pMatrix->GetValuePtr(b, k, j);
                // A dValue of 0 stores zeros, and a later call with bAll FALSE then skips those
                // cells; bringing them back takes bAll TRUE.
                if (bAll || v != 0.0) v = -dValue * n;
            }
        }
    }
    // The eta cells have just been rewritten, so the existing solver matrix is released and not
    // kept beside them.
    FreeSolverMatrix();
    return TRUE;
}

// ---- automation members --------------------------------------------------------------------

BOOL CSEAModelData::AutoGetUpdateFlag() { return m_nUpdateFlag != 0; }

void CSEAModelData::AutoSetUpdateFlag(BOOL bFlag) { m_nUpdateFlag = bFlag ? 1 : 0; }

LONG CSEAModelData::AutoGetUpdateModelType() { return GetUpdateModelType(); }

// Accepts 0, 1 and 2; another value throws before the stored type is touched.
void CSEAModelData::AutoSetUpdateModelType(LONG nType) {
    if (nType < 0 || nType > 2) ThrowArgumentError(kDispErrBadValue, 1);
    SetUpdateModelType(static_cast<int>(nType));
}

// Gives the client a counted reference to a matrix the model goes on using, hence TRUE for
// GetIDispatch. Objects created just for the client, as in AutoCreateUpdateLog, pass FALSE
// instead. Null when there is no matrix.
IDispatch* CSEAModelData::AutoGetSolverMatrix() {
    CHSEAMatrixFunction* pMatrix = GetSolverMatrix("");
    return pMatrix ? pMatrix->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CSEAModelData::AutoGetTreeNode() {
    CTreeNode* pRoot = GetTreeNode();
    return pRoot ? pRoot->GetIDispatch(TRUE) : nullptr;
}

// The shape of the result depends on the frequency argument: omitted, it is an array with one
// value per band; given, it is a single double for that band. The names are checked as the client
// wrote them and lose their wave suffix afterwards, before the estimate.
VARIANT CSEAModelData::AutoGetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& frequency,
                                     const VARIANT& flag) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszTarget, 2);
    int nBand = IsArgumentGiven(frequency) ? FrequencyArgumentToBand(frequency, 3) : -1;
    bool bFlag = false;
    // An omitted flag means false, but one that is given and cannot be converted is an error at
    // position 4.
    if (IsArgumentGiven(flag) && FAILED(VariantToBool(&flag, &bFlag, TRUE))) ThrowArgumentError(kDispErrConvert, 4);
    CString strSource = CGfxUtil::WithoutWaveSuffix(lpszSource);
    CString strTarget = CGfxUtil::WithoutWaveSuffix(lpszTarget);
    if (nBand < 0) {
        std::vector<double> values(static_cast<std::size_t>(GetBandCount()));
        EstimateMaxClfs(strSource, strTarget, values.data(), static_cast<int>(values.size()), bFlag);
        return MakeDoubleArray(values);
    }
    double d = EstimateMaxClf(strSource, strTarget, nBand, bFlag);
    // A negative or NaN estimate fails d > 0.0 and is returned as 0. Detach hands the variant's
    // content to the caller, so the temporary's destructor does not clear it.
    return COleVariant(d > 0.0 ? d : 0.0).Detach();
}

// Checks the arguments before UpdateModel creates a log, so a bad one throws with the model
// unchanged. An omitted frequency is passed on as band -1, and an omitted comment as an empty
// string.
BOOL CSEAModelData::AutoUpdateModel1(LPCTSTR lpszName1, LPCTSTR lpszName2, const VARIANT& frequency, LONG nType,
                                     double dValue, const VARIANT& comment) {
    CheckSubsystemName(lpszName1, 1);
    CheckSubsystemName(lpszName2, 2);
    int nBand = IsArgumentGiven(frequency) ? FrequencyArgumentToBand(frequency, 3) : -1;
    if (nType < 0 || nType >= UPDATE_TYPE_COUNT) ThrowArgumentError(kDispErrBadValue, 4);
    CString strComment;
    if (IsArgumentGiven(comment) && FAILED(VariantToString(&comment, &strComment, TRUE)))
        ThrowArgumentError(kDispErrConvert);
    return UpdateModel(lpszName1, lpszName2, nBand, static_cast<int>(nType), dValue, strComment);
}

BOOL CSEAModelData::AutoUpdateModel2(IDispatch* pLogDispatch) {
    if (!pLogDispatch) ThrowArgumentError(kDispErrNull, 1);
    // An object that is not an update log yields null here and is reported as a bad value, apart
    // from the null argument above.
    CUpdateLog* pLog = CUpdateLog::FromDispatch(pLogDispatch);
    if (!pLog) ThrowArgumentError(kDispErrBadValue, 1);
    return ApplyUpdateLogObject(pLog);
}

IDispatch* CSEAModelData::AutoCreateUpdateLog() {
    // The client receives the log's only reference.
    auto* pLog = new CUpdateLog(this);
    return pLog->GetIDispatch(FALSE);
}

// Empties the list that AutoAddModifyClf searches and fills, so a pair removed here can be added
// again.
void CSEAModelData::AutoDeleteAllModifyClfs() { m_pModClfList->RemoveAll(); }

// Maps the client's kind to a mode bit: 0 gives 0x01 and 1 gives 0x10. A kind that is omitted or
// does not convert to a number leaves both bits set, so either sort of entry is asked for; a
// number such as 2 is an error.
BOOL CSEAModelData::AutoIsModifyClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& kind) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszTarget, 2);
    BYTE nMode = kModifyEither;
    LONG nKind = 0;
    if (IsArgumentGiven(kind) && SUCCEEDED(VariantToLong(&kind, &nKind, TRUE))) {
        if (nKind == 0)
            nMode = kModifyDirect;
        else if (nKind == 1)
            nMode = kModifyGlobal;
        else
            ThrowArgumentError(kDispErrBadValue, 3);
    }
    return IsModifyClf(lpszSource, lpszTarget, nMode);
}

BOOL CSEAModelData::AutoIsModifySubsystem(LPCTSTR lpszA, LPCTSTR lpszB) {
    CheckSubsystemName(lpszA, 1);
    CheckSubsystemName(lpszB, 2);
    return IsModifySubsystem(lpszA, lpszB);
}

// Records a pair in the list of CLFs to modify. TRUE means the pair is in the list afterwards,
// whether it was added now or was there already.
BOOL CSEAModelData::AutoAddModifyClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& kind) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszTarget, 2);
    CString strSource = CGfxUtil::WithoutWaveSuffix(lpszSource);
    CString strTarget = CGfxUtil::WithoutWaveSuffix(lpszTarget);
    LONG nKind = 0;
    // A kind that cannot be converted is treated like an omitted one and chosen below; a number
    // other than 0 or 1 throws.
    if (IsArgumentGiven(kind) && SUCCEEDED(VariantToLong(&kind, &nKind, TRUE))) {
        if (nKind != 0 && nKind != 1) ThrowArgumentError(kDispErrBadValue, 3);
    } else {
        // Direct where the analytical model couples the pair directly, else global (also
        // when the project has no analytical model to ask).
        auto* pAnalytical = DYNAMIC_DOWNCAST(CASEAModelData, GetSystemContext().GetAnalyticalModel());
        // The && binds before the ?:, so kind 0 needs both an analytical model and an IsConnected
        // result of exactly 1. Everything else becomes kind 1.
        nKind = pAnalytical && pAnalytical->IsConnected(strSource, strTarget, 0) == 1 ? 0 : 1;
    }
    CModClf record(strSource, strTarget, "", -1, static_cast<int>(nKind));
    // The new record is compared with the whole list first, so repeating a call does not add a
    // duplicate.
    for (int i = 0; i < m_pModClfList->GetCount(); i++)
        if (m_pModClfList->GetAt(i)->IsEqual(record)) return TRUE;
    // The record is a local that ends with this call, so the list gets a clone of it.
    m_pModClfList->Add(record.Clone());
    return TRUE;
}

// Builds a new table on each call, so the client holds a snapshot: pairs added later do not appear
// in it. FALSE passes on the table's first reference without adding another.
IDispatch* CSEAModelData::AutoGetModifySubsystemList() {
    auto* pTable = new CHSEASubsystemTable;
    FillModifySubsystemTable(pTable);
    return pTable->GetIDispatch(FALSE);
}

BOOL CSEAModelData::AutoDisconnect(LPCTSTR lpszA, LPCTSTR lpszB, const VARIANT& band) {
    CheckSubsystemName(lpszA, 1);
    CheckSubsystemName(lpszB, 2);
    LONG nBand = -1;
    if (IsArgumentGiven(band) && SUCCEEDED(VariantToLong(&band, &nBand, TRUE))) {
        // Unlike the single-value setters below, -1 is accepted and means the same as leaving the
        // band out. With 10 bands the range is -1 to 9.
        if (nBand < -1 || nBand >= GetBandCount()) ThrowArgumentError(kDispErrRange, 3);
    } else {
        // Set again because a failed conversion may have written to nBand.
        nBand = -1;
    }
    return Disconnect(lpszA, lpszB, static_cast<int>(nBand)) != 0;
}

// Common last step of the four single-value setters, which have already checked names, band and
// value. It hands one UPDATE straight to ApplyUpdate; unlike UpdateModel, it creates no log and
// does not call RecomputeConnections itself.
BOOL CSEAModelData::ApplySingleUpdate(LPCTSTR lpszName1, LPCTSTR lpszName2, int nType, int nBand, double dValue,
                                      LPCTSTR lpszName3) {
    UPDATE update;
    // The first two names are converted to the form with the wave sign here, so callers pass them
    // as received. Name3 is stored as given, and a caller has to prepare it.
    update.Name1 = GetSystemContext().GetNameWithWaveSign(lpszName1);
    update.Name2 = GetSystemContext().GetNameWithWaveSign(lpszName2);
    update.Name3 = lpszName3;
    update.Type = nType;
    update.Band = nBand;
    update.NewValue = dValue;
    return ApplyUpdate(&update, FALSE) != 0;
}

BOOL CSEAModelData::AutoUpdateDirectClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, LONG nBand, double dValue) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszTarget, 2);
    // The band is a plain index here, not a frequency, and -1 is refused: this setter changes one
    // band per call.
    if (nBand < 0 || nBand >= GetBandCount()) ThrowArgumentError(kDispErrRange, 3);
    CheckNonNegative(dValue, 4);
    return ApplySingleUpdate(lpszSource, lpszTarget, UPDATE_DIRECT_CLF, static_cast<int>(nBand), dValue, "");
}

BOOL CSEAModelData::AutoUpdateGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, LONG nBand, double dValue,
                                        const VARIANT& inputSource) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszTarget, 2);
    if (nBand < 0 || nBand >= GetBandCount()) ThrowArgumentError(kDispErrRange, 3);
    CheckNonNegative(dValue, 4);
    // Stays empty when no input source is given, and the update then carries an empty Name3.
    CString strInput;
    if (IsArgumentGiven(inputSource)) {
        if (FAILED(VariantToString(&inputSource, &strInput, TRUE))) ThrowArgumentError(kDispErrConvert, 5);
        // The name is checked as the client wrote it, and its wave suffix is removed only
        // afterwards, since ApplySingleUpdate does not convert Name3.
        CheckSubsystemName(strInput, 5);
        strInput = CGfxUtil::WithoutWaveSuffix(strInput);
    }
    return ApplySingleUpdate(lpszSource, lpszTarget, UPDATE_GLOBAL_CLF_OF_SOURCE, static_cast<int>(nBand), dValue,
                             strInput);
}

// A total DLF belongs to one subsystem, so the same name fills both places of the update, like a
// diagonal cell. With one name argument fewer, the error positions move down: band is 2 and value
// is 3.
BOOL CSEAModelData::AutoUpdateTotalDlf(LPCTSTR lpszSubsystem, LONG nBand, double dValue) {
    CheckSubsystemName(lpszSubsystem, 1);
    if (nBand < 0 || nBand >= GetBandCount()) ThrowArgumentError(kDispErrRange, 2);
    CheckNonNegative(dValue, 3);
    return ApplySingleUpdate(lpszSubsystem, lpszSubsystem, UPDATE_TOTAL_DLF, static_cast<int>(nBand), dValue, "");
}

BOOL CSEAModelData::AutoUpdateModalDensity(LPCTSTR lpszSubsystem, LONG nBand, double dValue) {
    CheckSubsystemName(lpszSubsystem, 1);
    if (nBand < 0 || nBand >= GetBandCount()) ThrowArgumentError(kDispErrRange, 2);
    CheckNonNegative(dValue, 3);
    // As for the total DLF, the one subsystem is passed twice; the update type alone tells the two
    // apart.
    return ApplySingleUpdate(lpszSubsystem, lpszSubsystem, UPDATE_MODAL_DENSITY, static_cast<int>(nBand), dValue, "");
}

BOOL CSEAModelData::AutoInitClf(double dValue, BOOL bAll) {
    // A loss factor is 0 or more, as the other CLF setters take it.
    CheckNonNegative(dValue, 1);
    return InitClf(dValue, bAll);
}

// Names and argument types for late-bound clients. Each VTS list must follow the parameters of its
// method in order: AutoUpdateTotalDlf takes a string, a LONG and a double, hence VTS_BSTR VTS_I4
// VTS_R8. A signature change therefore has to be made here and in the dual interface below.
// SolverMatrix and TreeNode are read-only, with SetNotSupported as their setter.
BEGIN_DISPATCH_MAP(CSEAModelData, CHSEAData)
    DISP_PROPERTY_EX(CSEAModelData, "UpdateFlag", AutoGetUpdateFlag, AutoSetUpdateFlag, VT_BOOL)
    DISP_PROPERTY_EX(CSEAModelData, "UpdateModelType", AutoGetUpdateModelType, AutoSetUpdateModelType, VT_I4)
    DISP_PROPERTY_EX(CSEAModelData, "SolverMatrix", AutoGetSolverMatrix, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CSEAModelData, "TreeNode", AutoGetTreeNode, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CSEAModelData, "GetMaxClf", AutoGetMaxClf, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CSEAModelData, "UpdateModel1", AutoUpdateModel1, VT_BOOL,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_I4 VTS_R8 VTS_VARIANT)
    DISP_FUNCTION(CSEAModelData, "UpdateModel2", AutoUpdateModel2, VT_BOOL, VTS_DISPATCH)
    DISP_FUNCTION(CSEAModelData, "CreateUpdateLog", AutoCreateUpdateLog, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(CSEAModelData, "DeleteAllModifyClfs", AutoDeleteAllModifyClfs, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CSEAModelData, "IsModifyClf", AutoIsModifyClf, VT_BOOL, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CSEAModelData, "IsModifySubsystem", AutoIsModifySubsystem, VT_BOOL, VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(CSEAModelData, "AddModifyClf", AutoAddModifyClf, VT_BOOL, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CSEAModelData, "GetModifySubsystemList", AutoGetModifySubsystemList, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION(CSEAModelData, "Disconnect", AutoDisconnect, VT_BOOL, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CSEAModelData, "UpdateDirectClf", AutoUpdateDirectClf, VT_BOOL, VTS_BSTR VTS_BSTR VTS_I4 VTS_R8)
    DISP_FUNCTION(CSEAModelData, "UpdateGlobalClf", AutoUpdateGlobalClf, VT_BOOL,
                  VTS_BSTR VTS_BSTR VTS_I4 VTS_R8 VTS_VARIANT)
    DISP_FUNCTION(CSEAModelData, "UpdateTotalDlf", AutoUpdateTotalDlf, VT_BOOL, VTS_BSTR VTS_I4 VTS_R8)
    DISP_FUNCTION(CSEAModelData, "UpdateModalDensity", AutoUpdateModalDensity, VT_BOOL, VTS_BSTR VTS_I4 VTS_R8)
    DISP_FUNCTION(CSEAModelData, "InitClf", AutoInitClf, VT_BOOL, VTS_R8 VTS_BOOL)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSEAModelData, CHSEAData)
    INTERFACE_PART(CSEAModelData, IID_ISEAModelData, DualSEAModelData)
    INTERFACE_PART(CSEAModelData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define MODEL_DUAL(body)                                                                                       \
    METHOD_PROLOGUE(CSEAModelData, DualSEAModelData)                                                           \
    return DualCall(IID_ISEAModelData, [&] { body; })

STDMETHODIMP CSEAModelData::XDualSEAModelData::get_UpdateFlag(VARIANT_BOOL* pFlag) {
    // MODEL_DUAL finds the model as pThis and runs the body inside DualCall, whose result is
    // returned. The flag is translated because VARIANT_TRUE is -1 while TRUE is 1.
    MODEL_DUAL(*pFlag = pThis->AutoGetUpdateFlag() ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::put_UpdateFlag(VARIANT_BOOL flag) {
    MODEL_DUAL(pThis->AutoSetUpdateFlag(flag != VARIANT_FALSE));
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::get_SolverMatrix(IMatrixFunc** ppMatrix) {
    // The Auto method returns a plain IDispatch, so QueryResult is needed to obtain the typed
    // interface the client asked for.
    MODEL_DUAL(QueryResult(pThis->AutoGetSolverMatrix(), IID_IMatrixFunc, reinterpret_cast<void**>(ppMatrix)));
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::get_Reserved(IDispatch** ppResult) {
    // Does not go through DualCall: it clears the output, if there is one, and reports that no
    // such interface exists.
    if (ppResult) *ppResult = nullptr;
    return E_NOINTERFACE;
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::get_UpdateModelType(LONG* pType) {
    MODEL_DUAL(*pType = pThis->AutoGetUpdateModelType());
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::put_UpdateModelType(LONG type) {
    // The range check sits in AutoSetUpdateModelType, so both ways of calling refuse the same
    // values.
    MODEL_DUAL(pThis->AutoSetUpdateModelType(type));
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::get_TreeNode(ITreeNode** ppNode) {
    MODEL_DUAL(QueryResult(pThis->AutoGetTreeNode(), IID_ITreeNode, reinterpret_cast<void**>(ppNode)));
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::GetMaxClf(BSTR source, BSTR target, VARIANT frequency, VARIANT flag,
                                                         VARIANT* pResult) {
    // The converted strings are temporaries that last until the full expression ends, so the
    // pointers stay valid for the whole call.
    MODEL_DUAL(*pResult = pThis->AutoGetMaxClf(BstrToString(source), BstrToString(target), frequency, flag));
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::UpdateModel1(BSTR name1, BSTR name2, VARIANT frequency, LONG type,
                                                            double value, VARIANT comment, VARIANT_BOOL* pResult) {
    // Comparing the BOOL through the conditional turns every nonzero result into VARIANT_TRUE.
    MODEL_DUAL(*pResult = pThis->AutoUpdateModel1(BstrToString(name1), BstrToString(name2), frequency, type, value,
                                                  comment)
                              ? VARIANT_TRUE
                              : VARIANT_FALSE);
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::UpdateModel2(IDispatch* pLog, VARIANT_BOOL* pResult) {
    MODEL_DUAL(*pResult = pThis->AutoUpdateModel2(pLog) ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CSEAModelData::XDualSEAModelData::CreateUpdateLog(IUpdateLog** ppLog) {
    // The new log carries just the one reference from AutoCreateUpdateLog, which is handed to
    // QueryResult together with the interface wanted.
    MODEL_DUAL(QueryResult(pThis->AutoCreateUpdateLog(), IID_IUpdateLog, reinterpret_cast<void**>(ppLog)));
}

#undef MODEL_DUAL
