// The automation members of the Hybrid SEA model and IHSEAModelData.
#include <new>
#include <vector>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/OctaveManager.h"
#include "core/StringList.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/OleVariant.h"
#include "solver/CoupleInfo.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/MaxClfData.h"

namespace {

}  // namespace

// Turns the optional frequency argument into a band. An argument that is not given yields -1,
// which the callers take as a request for the whole spectrum. A real number is searched as a
// frequency in the band set, while other values are converted to a band index: 4.0 looks for the
// frequency 4, but an integer 4 means band index 4. Errors are reported for argument 3, so this
// suits only members that take the frequency third.
int CHSEAModelData::FrequencyToBand(const VARIANT& frequency) {
    if (!IsArgumentGiven(frequency)) return -1;
    const int nBands = GetBandCount();
    if (IsRealVariant(frequency)) {
        double dFrequency = 0;
        VariantToDouble(&frequency, &dFrequency, TRUE);
        int nBand = GetOctaveManager() ? GetOctaveManager()->FindFrequency(dFrequency) : -1;
        // A failed search has to end in an error here. Returned as -1, it would look to the
        // callers like an omitted argument.
        if (nBand < 0) ThrowArgumentError(kDispErrBadValue, 3);
        return nBand;
    }
    LONG nIndex = 0;
    if (FAILED(VariantToLong(&frequency, &nIndex, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
    // With 10 bands the indices 0 to 9 pass; with no bands every index is refused.
    if (nIndex < 0 || nIndex >= nBands) ThrowArgumentError(kDispErrRange, 3);
    return static_cast<int>(nIndex);
}

// Comparing with 0 reduces the stored integer, which Serialize takes from the archive as it is, to
// 0 or 1.
BOOL CHSEAModelData::AutoGetFixTotalDlf() { return m_bFixTotalDlf != 0; }
// After a load this gives 1 whatever the archive held, because Serialize overwrites both
// constraints at its end.
LONG CHSEAModelData::AutoGetClfConstraint() { return m_nClfConstraint; }
LONG CHSEAModelData::AutoGetDlfConstraint() { return m_nDlfConstraint; }
BOOL CHSEAModelData::AutoGetKeepReciprocity() { return m_bKeepReciprocity != 0; }
BOOL CHSEAModelData::AutoGetSymmetricCopy() { return m_bSymmetricCopy != 0; }
void CHSEAModelData::AutoSetSymmetricCopy(BOOL bValue) { m_bSymmetricCopy = bValue ? 1 : 0; }
// The archive holds this value in 32 bits but the property is VT_I2, so the cast keeps the low 16
// bits. Values set through the setter below fit without loss.
short CHSEAModelData::AutoGetEnvironment() { return static_cast<short>(m_nEnvironment); }
void CHSEAModelData::AutoSetEnvironment(short nValue) { m_nEnvironment = nValue; }

IDispatch* CHSEAModelData::AutoGetGlobalClfs() {
    CGClfData* pData = GetGClfData();
    // TRUE adds a reference for the client, so the model keeps its own. Without a global CLF set
    // the property is null.
    return pData ? pData->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CHSEAModelData::AutoGetMaxClfs() {
    CMaxClfData* pData = GetMaxClfData();
    return pData ? pData->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CHSEAModelData::AutoGetMergeDataList() {
    return m_pMergeDataList ? m_pMergeDataList->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CHSEAModelData::AutoGetCoupleInfoList() {
    // A snapshot of the couple list; the client receives the collection's only reference.
    CCoupleInfoArray* pArray = nullptr;
    try {
        pArray = new CCoupleInfoArray;
    } catch (std::bad_alloc&) {
        // This call must leave by an exception, since pArray is still null and the loop below uses
        // it.
        ThrowArgumentError(kDispErrNoObject);
    }
    for (int i = 0; i < m_Couples.GetCount(); i++) {
        const tagCOUPLEINFO& c = m_Couples.GetAt(i);
        // The collection takes the names first and the band last, whereas
        // CCoupleInfoList::AddCouple takes the band first.
        pArray->AddCouple(c.strMain, c.strSub, c.nBand);
    }
    // FALSE hands over the reference that came from new. Adding another one would keep the
    // collection alive after the client has released it.
    return pArray->GetIDispatch(FALSE);
}

// Returns a single double when a band is given, otherwise an array with one double per band. The
// arguments are checked in their order, so the first bad one is the one reported.
VARIANT CHSEAModelData::AutoGetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    const int nBand = FrequencyToBand(frequency);
    const CString strSource = GetSystemContext().GetNameWithWaveSign(lpszSource);
    const CString strReceiver = GetSystemContext().GetNameWithWaveSign(lpszReceiver);
    if (nBand >= 0) {
        double d = GetGlobalClf(strSource, strReceiver, nBand, -1, nullptr);
        // Zero, negative values and NaN all fail the test and reach the client as 0.0.
        return COleVariant(d > 0 ? d : 0.0).Detach();
    }
    // The zeros matter: without a global CLF set GetGlobalClfs writes nothing, and the client then
    // receives an array of zeros.
    std::vector<double> values(static_cast<std::size_t>(GetBandCount()), 0.0);
    GetGlobalClfs(strSource, strReceiver, values.data(), static_cast<int>(values.size()), -1, nullptr);
    return MakeDoubleArray(values);
}

// Published to clients as GetMaxClf. The final TRUE lets the model try the mirrored pair of names
// when the pair itself gives no result.
VARIANT CHSEAModelData::AutoGetMaxClfMirror(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    const int nBand = FrequencyToBand(frequency);
    const CString strSource = GetSystemContext().GetNameWithWaveSign(lpszSource);
    const CString strReceiver = GetSystemContext().GetNameWithWaveSign(lpszReceiver);
    if (nBand >= 0) {
        double d = GetMaxClf(strSource, strReceiver, nBand, TRUE);
        return COleVariant(d > 0 ? d : 0.0).Detach();
    }
    std::vector<double> values(static_cast<std::size_t>(GetBandCount()), 0.0);
    GetMaxClfs(strSource, strReceiver, values.data(), static_cast<int>(values.size()), TRUE);
    return MakeDoubleArray(values);
}

// Takes the data set by name or as an automation object. Without a project it returns FALSE before
// looking at the argument; after that, an argument that leads to no data set is an error for
// argument 1.
BOOL CHSEAModelData::AutoMergeData(const VARIANT& dataSet) {
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pProject) return FALSE;
    if (!IsArgumentGiven(dataSet)) ThrowArgumentError(kDispErrBadValue, 1);
    CHSEAData* pData = nullptr;
    CString strName;
    if (SUCCEEDED(VariantToString(&dataSet, &strName, TRUE))) {
        // A value that converts to a string is treated as a name only. If no data set has that
        // name, the object branch is not tried and the call ends in the error below.
        pData = DYNAMIC_DOWNCAST(CHSEAData, pProject->FindByName(strName, 1, TRUE));
    } else {
        IDispatch* pDispatch = nullptr;
        if (SUCCEEDED(VariantToDispatch(&dataSet, &pDispatch, TRUE)) && pDispatch)
            pData = CHSEAData::FromDispatch(pDispatch);
    }
    if (!pData) ThrowArgumentError(kDispErrBadValue, 1);
    return ApplyDataSet(pData);
}

// An omitted argument counts as 0 and rebuilds the existing set in place. A nonzero value replaces
// the set by a new object, so clients have to fetch MaxClfs again.
void CHSEAModelData::AutoUpdateMaxClfs(const VARIANT& recreate) {
    LONG nRecreate = 0;
    if (IsArgumentGiven(recreate) && FAILED(VariantToLong(&recreate, &nRecreate, TRUE)))
        ThrowArgumentError(kDispErrConvert, 1);
    ResetMaxClfData(nRecreate != 0);
}

void CHSEAModelData::AutoCorrectEtaMatrix() { CheckEtaMatrix(FALSE, 0, FALSE); }

void CHSEAModelData::AutoClearCoupleInfo() { m_Couples.ClearCouples(); }

// SetNotSupported makes a property read-only. The type lists must agree with the C++ signatures,
// because the arguments are passed according to them. As in MFC, entries without an explicit ID
// are numbered by position, so inserting one in the middle shifts the IDs of others.
BEGIN_DISPATCH_MAP(CHSEAModelData, CSEAModelData)
    DISP_PROPERTY_EX(CHSEAModelData, "FixTotalDlf", AutoGetFixTotalDlf, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAModelData, "ClfConstraint", AutoGetClfConstraint, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CHSEAModelData, "DlfConstraint", AutoGetDlfConstraint, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CHSEAModelData, "KeepReciprocity", AutoGetKeepReciprocity, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAModelData, "SymmetricCopy", AutoGetSymmetricCopy, AutoSetSymmetricCopy, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAModelData, "GlobalClfs", AutoGetGlobalClfs, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAModelData, "MaxClfs", AutoGetMaxClfs, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAModelData, "MergeDataList", AutoGetMergeDataList, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAModelData, "CoupleInfoList", AutoGetCoupleInfoList, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CHSEAModelData, "GetGlobalClf", AutoGetGlobalClf, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEAModelData, "GetMaxClf", AutoGetMaxClfMirror, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_PROPERTY_EX(CHSEAModelData, "Environment", AutoGetEnvironment, AutoSetEnvironment, VT_I2)
    DISP_FUNCTION(CHSEAModelData, "MergeData", AutoMergeData, VT_BOOL, VTS_VARIANT)
    DISP_FUNCTION(CHSEAModelData, "UpdateMaxClfs", AutoUpdateMaxClfs, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CHSEAModelData, "CorrectEtaMatrix", AutoCorrectEtaMatrix, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CHSEAModelData, "ClearCoupleInfo", AutoClearCoupleInfo, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAModelData, CSEAModelData)
    INTERFACE_PART(CHSEAModelData, IID_IHSEAModelData, DualHSEAModelData)
    INTERFACE_PART(CHSEAModelData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define HSEA_DUAL(body)                                                                                        \
    METHOD_PROLOGUE(CHSEAModelData, DualHSEAModelData)                                                         \
    return DualCall(IID_IHSEAModelData, [&] { body; })

STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_FixTotalDlf(VARIANT_BOOL* pValue) {
    // The macro runs its body inside DualCall, where exceptions such as those of
    // ThrowArgumentError are dealt with instead of crossing the COM boundary. VARIANT_TRUE is -1
    // while BOOL TRUE is 1, hence the explicit mapping.
    HSEA_DUAL(*pValue = pThis->AutoGetFixTotalDlf() ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_ClfConstraint(LONG* pValue) {
    HSEA_DUAL(*pValue = pThis->AutoGetClfConstraint());
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_DlfConstraint(LONG* pValue) {
    HSEA_DUAL(*pValue = pThis->AutoGetDlfConstraint());
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_KeepReciprocity(VARIANT_BOOL* pValue) {
    HSEA_DUAL(*pValue = pThis->AutoGetKeepReciprocity() ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_SymmetricCopy(VARIANT_BOOL* pValue) {
    HSEA_DUAL(*pValue = pThis->AutoGetSymmetricCopy() ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::put_SymmetricCopy(VARIANT_BOOL value) {
    // Compared with VARIANT_FALSE, so a client that passes 1 instead of -1 still sets the option.
    HSEA_DUAL(pThis->AutoSetSymmetricCopy(value != VARIANT_FALSE));
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_GlobalClfs(IGClfData** ppData) {
    // The getter yields a plain IDispatch, possibly null; QueryResult obtains the typed interface
    // from it.
    HSEA_DUAL(QueryResult(pThis->AutoGetGlobalClfs(), IID_IGClfData, reinterpret_cast<void**>(ppData)));
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_MaxClfs(IMaxClfData** ppData) {
    HSEA_DUAL(QueryResult(pThis->AutoGetMaxClfs(), IID_IMaxClfData, reinterpret_cast<void**>(ppData)));
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_MergeDataList(IStringArray** ppList) {
    HSEA_DUAL(QueryResult(pThis->AutoGetMergeDataList(), IID_IStringArray, reinterpret_cast<void**>(ppList)));
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::get_CoupleInfoList(IDispatch** ppList) {
    // No typed interface is asked for here, so the getter's reference passes straight to the
    // client.
    HSEA_DUAL(*ppList = pThis->AutoGetCoupleInfoList());
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::GetGlobalClf(BSTR source, BSTR receiver, VARIANT frequency,
                                                              VARIANT* pResult) {
    // The result is detached from its wrapper, so the caller owns it and has to clear the VARIANT,
    // which may hold an array.
    HSEA_DUAL(*pResult = pThis->AutoGetGlobalClf(BstrToString(source), BstrToString(receiver), frequency));
}
STDMETHODIMP CHSEAModelData::XDualHSEAModelData::GetMaxClf(BSTR source, BSTR receiver, VARIANT frequency,
                                                           VARIANT* pResult) {
    HSEA_DUAL(*pResult = pThis->AutoGetMaxClfMirror(BstrToString(source), BstrToString(receiver), frequency));
}

#undef HSEA_DUAL
