// The automation members of the measured project, its data sets and its channel records: the
// dispatch maps (late binding) and the dual interfaces IExpProject, IExpDataSet and IExpData,
// whose methods call the same members. Index errors raise the dispatch error of code 3 with the
// argument's position.
#include <algorithm>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Exception.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/SafeArray.h"

namespace ExpProjectAutomation_cpp {

// Lets an index pass only from 0 up to nCount - 1: with a count of 3 the indexes 0, 1 and 2 pass,
// and with a count of 0 none does. Callers rely on the throw, since they use the index right after
// this call without testing it again.
void CheckIndex(LONG nIndex, LONG nCount, int nPosition) {
    if (nIndex < 0 || nIndex >= nCount) ThrowArgumentError(kDispErrRange, nPosition);
}

// TRUE asks GetIDispatch to add a reference, so the client that receives the pointer owns one
// release. A missing element becomes a null pointer and not an error, which keeps an index that is
// in range but has nothing measured apart from an index out of range.
IDispatch* DispatchOf(CMElement* p) {
    return p ? p->GetIDispatch(TRUE) : nullptr;
}

// A one-dimensional array of single-precision reals.
VARIANT FloatArray(const float* pValues, size_t n) {
    // The lower bound of 0 makes array subscripts equal the indexes that the single-value
    // accessors take. With n = 0 the array is created empty and the copy loop does not run.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R4, 0, static_cast<ULONG>(n));
    if (!psa) AfxThrowMemoryException();
    float* pData = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&pData));
    for (size_t i = 0; i < n; i++) pData[i] = pValues[i];
    // SafeArrayAccessData locked the array, and a locked array cannot be destroyed, so the lock
    // has to end before the array is handed out.
    SafeArrayUnaccessData(psa);
    VARIANT v;
    VariantInit(&v);
    // The VARIANT now owns the array; whoever receives it frees both with VariantClear.
    v.vt = VT_ARRAY | VT_R4;
    v.parray = psa;
    return v;
}

}  // namespace ExpProjectAutomation_cpp

// ---- CExpProject -------------------------------------------------------------------------------------

IDispatch* CExpProject::AutoGetDAQExp() {
    return ExpProjectAutomation_cpp::DispatchOf(m_pExperiment);
}
float CExpProject::AutoGetSamplingRate() { return m_fSamplingRate; }
float CExpProject::AutoGetSamplingTime() { return m_fSamplingTime; }
// Without an experiment there are no sources, so AutoGetExcitationData, which takes its first
// limit from here, then rejects every index.
LONG CExpProject::AutoGetSourceSubsystemCount() {
    return m_pExperiment ? m_pExperiment->GetSourceCount() : 0;
}
LONG CExpProject::AutoGetLocalPointCount(LONG i) {
    ExpProjectAutomation_cpp::CheckIndex(i, GetSubsystemCount(), 1);
    return GetMemberCount(i);
}
// The first index is limited by the sources and the second by the points of that source, in this
// order because GetMemberCount needs an i that has already passed. With 2 sources and 4 points in
// slot 1, (1, 3) is looked up, (1, 4) raises the error for argument 2 and (2, 0) the one for
// argument 1.
IDispatch* CExpProject::AutoGetExcitationData(LONG i, LONG j) {
    ExpProjectAutomation_cpp::CheckIndex(i, AutoGetSourceSubsystemCount(), 1);
    ExpProjectAutomation_cpp::CheckIndex(j, GetMemberCount(i), 2);
    return ExpProjectAutomation_cpp::DispatchOf(FindExcitation(i, j));
}
LONG CExpProject::AutoDoFFT() {
    // Invalidating the spectra first and passing FALSE last asks for a full recomputation;
    // CExpProjectCheckAccess::ComputeSpectra passes TRUE there and lets current spectra stand.
    InvalidateSpectra();
    return DoFFT(nullptr, FALSE, FALSE);
}

// SetNotSupported in the setter's place makes the properties here read-only. The VTS lists have to
// match the accessors' parameters in number and type, since a late-bound call is unpacked by them.
BEGIN_DISPATCH_MAP(CExpProject, CMElement)
    DISP_PROPERTY_EX(CExpProject, "DAQExp", AutoGetDAQExp, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CExpProject, "SamplingRate", AutoGetSamplingRate, SetNotSupported, VT_R4)
    DISP_PROPERTY_EX(CExpProject, "SamplingTime", AutoGetSamplingTime, SetNotSupported, VT_R4)
    DISP_PROPERTY_EX(CExpProject, "SourceSubsystemCount", AutoGetSourceSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CExpProject, "LocalPointCount", AutoGetLocalPointCount, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_PARAM(CExpProject, "ExcitationData", AutoGetExcitationData, SetNotSupported, VT_DISPATCH, VTS_I4 VTS_I4)
    DISP_FUNCTION(CExpProject, "DoFFT", AutoDoFFT, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CExpProject, CMElement)
    INTERFACE_PART(CExpProject, IID_IExpProject, DualExpProject)
    INTERFACE_PART(CExpProject, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define EXPPROJECT_DUAL(body)                                                                                  \
    METHOD_PROLOGUE(CExpProject, DualExpProject)                                                               \
    return DualCall(IID_IExpProject, [&] { body; })

STDMETHODIMP CExpProject::XDualExpProject::get_DAQExp(IDispatch** ppExperiment) {
    // The accessor runs within the lambda given to DualCall, so whatever it throws is raised
    // there, and the method returns the HRESULT that DualCall yields.
    EXPPROJECT_DUAL(*ppExperiment = pThis->AutoGetDAQExp());
}
STDMETHODIMP CExpProject::XDualExpProject::get_SamplingRate(float* pValue) {
    EXPPROJECT_DUAL(*pValue = pThis->AutoGetSamplingRate());
}
STDMETHODIMP CExpProject::XDualExpProject::get_SamplingTime(float* pValue) {
    EXPPROJECT_DUAL(*pValue = pThis->AutoGetSamplingTime());
}
STDMETHODIMP CExpProject::XDualExpProject::get_SourceSubsystemCount(LONG* pCount) {
    EXPPROJECT_DUAL(*pCount = pThis->AutoGetSourceSubsystemCount());
}
STDMETHODIMP CExpProject::XDualExpProject::get_LocalPointCount(LONG i, LONG* pCount) {
    // The output is assigned only after the accessor returns, so on an index error the caller's
    // variable keeps its former value.
    EXPPROJECT_DUAL(*pCount = pThis->AutoGetLocalPointCount(i));
}
STDMETHODIMP CExpProject::XDualExpProject::get_ExcitationData(LONG i, LONG j, IDispatch** ppExcitation) {
    EXPPROJECT_DUAL(*ppExcitation = pThis->AutoGetExcitationData(i, j));
}
STDMETHODIMP CExpProject::XDualExpProject::DoFFT(LONG* pResult) { EXPPROJECT_DUAL(*pResult = pThis->AutoDoFFT()); }

#undef EXPPROJECT_DUAL

// ---- CExpDataSet -------------------------------------------------------------------------------------

IDispatch* CExpDataSet::AutoGetSourceData() {
    return ExpProjectAutomation_cpp::DispatchOf(GetSourceRecord());
}
IDispatch* CExpDataSet::AutoGetResponceData(LONG i, LONG j) {
    const CExpProject* pProject = GetProject();
    // With no project the limit is 0, so every i is rejected here and the next line, which
    // dereferences pProject, is not reached.
    ExpProjectAutomation_cpp::CheckIndex(i, pProject ? pProject->GetSubsystemCount() : 0, 1);
    ExpProjectAutomation_cpp::CheckIndex(j, pProject->GetMemberCount(i), 2);
    return ExpProjectAutomation_cpp::DispatchOf(FindResponseData(i, j));
}
IDispatch* CExpDataSet::AutoGetSpeakerData() {
    return ExpProjectAutomation_cpp::DispatchOf(FindRecordOfKind(CExpData::kKindSpeaker));
}

// Late-bound clients look a member up by these strings, so "ResponceData" has to keep its
// spelling.
BEGIN_DISPATCH_MAP(CExpDataSet, CMElement)
    DISP_PROPERTY_EX(CExpDataSet, "SourceData", AutoGetSourceData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CExpDataSet, "ResponceData", AutoGetResponceData, SetNotSupported, VT_DISPATCH, VTS_I4 VTS_I4)
    DISP_PROPERTY_EX(CExpDataSet, "SpeakerData", AutoGetSpeakerData, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CExpDataSet, CMElement)
    INTERFACE_PART(CExpDataSet, IID_IExpDataSet, DualExpDataSet)
    INTERFACE_PART(CExpDataSet, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define EXPDATASET_DUAL(body)                                                                                  \
    METHOD_PROLOGUE(CExpDataSet, DualExpDataSet)                                                               \
    return DualCall(IID_IExpDataSet, [&] { body; })

STDMETHODIMP CExpDataSet::XDualExpDataSet::get_SourceData(IExpData** ppRecord) {
    // The accessor gives an IDispatch pointer while this interface promises an IExpData, so
    // QueryResult asks the object for that interface by its IID.
    EXPDATASET_DUAL(QueryResult(pThis->AutoGetSourceData(), IID_IExpData, reinterpret_cast<void**>(ppRecord)));
}
STDMETHODIMP CExpDataSet::XDualExpDataSet::get_ResponceData(LONG i, LONG j, IExpData** ppRecord) {
    EXPDATASET_DUAL(QueryResult(pThis->AutoGetResponceData(i, j), IID_IExpData, reinterpret_cast<void**>(ppRecord)));
}
STDMETHODIMP CExpDataSet::XDualExpDataSet::get_SpeakerData(IExpData** ppRecord) {
    EXPDATASET_DUAL(QueryResult(pThis->AutoGetSpeakerData(), IID_IExpData, reinterpret_cast<void**>(ppRecord)));
}

#undef EXPDATASET_DUAL

// ---- CExpData ------------------------------------------------------------------------------------------

LONG CExpData::AutoGetRawDataSize() { return GetRawDataSize(); }
float CExpData::AutoGetRawDataValue(LONG i) {
    // The check comes before the cast, because a negative LONG would turn into a huge size_t.
    ExpProjectAutomation_cpp::CheckIndex(i, GetRawDataSize(), 1);
    return m_samples[static_cast<size_t>(i)];
}
LONG CExpData::AutoGetIsFFTFinished() { return m_bFFTFinished; }
// Gives m_nLines as it stands; the two value accessors below also limit the index by GetFFTSize().
LONG CExpData::AutoGetFFTDataSize() { return m_nLines; }
float CExpData::AutoGetFFTDataRealValue(LONG i) {
    // The smaller of the two counts is the limit: with 5 lines and an FFT size of 8 the last index
    // is 4, and with an FFT size of 0 every index is rejected.
    ExpProjectAutomation_cpp::CheckIndex(i, std::min(m_nLines, GetFFTSize()), 1);
    return m_re[static_cast<size_t>(i)];
}
float CExpData::AutoGetFFTDataImagValue(LONG i) {
    ExpProjectAutomation_cpp::CheckIndex(i, std::min(m_nLines, GetFFTSize()), 1);
    return m_im[static_cast<size_t>(i)];
}
BOOL CExpData::AutoConvertToVelocity() { return ConvertToVelocity(); }
// Copies all samples in one call, so a client need not fetch them one by one, and later changes to
// the record do not reach the array.
VARIANT CExpData::AutoGetRawDataArray() { return ExpProjectAutomation_cpp::FloatArray(m_samples.data(), m_samples.size()); }
// The whole spectrum, lines 0 .. N-1 (the lines above N/2 the conjugates of those below).
VARIANT CExpData::AutoGetFFTDataRealArray() {
    std::vector<float> values(static_cast<size_t>(GetFFTSize()));
    for (int k = 0; k < GetFFTSize(); k++) values[static_cast<size_t>(k)] = GetLine(k).real();
    return ExpProjectAutomation_cpp::FloatArray(values.data(), values.size());
}
// Conjugate lines have the opposite sign here: with an FFT size of 8, element 6 is the negative of
// element 2, while in the real array the two are equal.
VARIANT CExpData::AutoGetFFTDataImagArray() {
    std::vector<float> values(static_cast<size_t>(GetFFTSize()));
    for (int k = 0; k < GetFFTSize(); k++) values[static_cast<size_t>(k)] = GetLine(k).imag();
    return ExpProjectAutomation_cpp::FloatArray(values.data(), values.size());
}

BEGIN_DISPATCH_MAP(CExpData, CMElement)
    DISP_PROPERTY_EX(CExpData, "RawDataSize", AutoGetRawDataSize, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CExpData, "RawDataValue", AutoGetRawDataValue, SetNotSupported, VT_R4, VTS_I4)
    DISP_PROPERTY_EX(CExpData, "IsFFTFinished", AutoGetIsFFTFinished, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CExpData, "FFTDataSize", AutoGetFFTDataSize, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CExpData, "FFTDataRealValue", AutoGetFFTDataRealValue, SetNotSupported, VT_R4, VTS_I4)
    DISP_PROPERTY_PARAM(CExpData, "FFTDataImagValue", AutoGetFFTDataImagValue, SetNotSupported, VT_R4, VTS_I4)
    DISP_FUNCTION(CExpData, "ConvertToVelocity", AutoConvertToVelocity, VT_BOOL, VTS_NONE)
    DISP_FUNCTION(CExpData, "GetRawDataArray", AutoGetRawDataArray, VT_VARIANT, VTS_NONE)
    DISP_FUNCTION(CExpData, "GetFFTDataRealArray", AutoGetFFTDataRealArray, VT_VARIANT, VTS_NONE)
    DISP_FUNCTION(CExpData, "GetFFTDataImagArray", AutoGetFFTDataImagArray, VT_VARIANT, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CExpData, CMElement)
    INTERFACE_PART(CExpData, IID_IExpData, DualExpData)
    INTERFACE_PART(CExpData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define EXPDATA_DUAL(body)                                                                                     \
    METHOD_PROLOGUE(CExpData, DualExpData)                                                                     \
    return DualCall(IID_IExpData, [&] { body; })

STDMETHODIMP CExpData::XDualExpData::get_RawDataSize(LONG* pSize) { EXPDATA_DUAL(*pSize = pThis->AutoGetRawDataSize()); }
STDMETHODIMP CExpData::XDualExpData::get_RawDataValue(LONG i, float* pValue) {
    EXPDATA_DUAL(*pValue = pThis->AutoGetRawDataValue(i));
}
STDMETHODIMP CExpData::XDualExpData::get_IsFFTFinished(LONG* pValue) {
    EXPDATA_DUAL(*pValue = pThis->AutoGetIsFFTFinished());
}
STDMETHODIMP CExpData::XDualExpData::get_FFTDataSize(LONG* pSize) { EXPDATA_DUAL(*pSize = pThis->AutoGetFFTDataSize()); }
STDMETHODIMP CExpData::XDualExpData::get_FFTDataRealValue(LONG i, float* pValue) {
    EXPDATA_DUAL(*pValue = pThis->AutoGetFFTDataRealValue(i));
}
STDMETHODIMP CExpData::XDualExpData::get_FFTDataImagValue(LONG i, float* pValue) {
    EXPDATA_DUAL(*pValue = pThis->AutoGetFFTDataImagValue(i));
}
STDMETHODIMP CExpData::XDualExpData::ConvertToVelocity(VARIANT_BOOL* pResult) {
    // A BOOL true is usually 1 but VARIANT_TRUE is -1, so the result is mapped and not assigned
    // directly; a client comparing with VARIANT_TRUE would otherwise miss it.
    EXPDATA_DUAL(*pResult = pThis->AutoConvertToVelocity() ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CExpData::XDualExpData::GetRawDataArray(VARIANT* pResult) {
    EXPDATA_DUAL(*pResult = pThis->AutoGetRawDataArray());
}
STDMETHODIMP CExpData::XDualExpData::GetFFTDataRealArray(VARIANT* pResult) {
    EXPDATA_DUAL(*pResult = pThis->AutoGetFFTDataRealArray());
}
STDMETHODIMP CExpData::XDualExpData::GetFFTDataImagArray(VARIANT* pResult) {
    EXPDATA_DUAL(*pResult = pThis->AutoGetFFTDataImagArray());
}

#undef EXPDATA_DUAL
