// The automation members of the measurement options and of their local-point switches: the
// dispatch maps (late binding) and the dual interfaces IDAQOptions and ICalcLPOptions.
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/MElement.h"
#include "measure/DAQOptions.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"

namespace DAQOptionsAutomation_cpp {

// Accepts 0 up to but not including nCount, so a count of 4 admits 0 to 3 and a count of 0 admits
// nothing. nPosition is the 1-based place of the argument in the caller's list and goes into the
// error. The callers index arrays straight after this call, so they rely on a failed check not
// returning.
void CheckIndex(LONG nIndex, LONG nCount, int nPosition) {
    if (nIndex < 0 || nIndex >= nCount) ThrowArgumentError(kDispErrRange, nPosition);
}

// Unlike CheckIndex, both bounds are inclusive: limits 0 and 2 admit 0, 1 and 2.
void CheckValue(LONG nValue, LONG nLow, LONG nHigh, int nPosition) {
    if (nValue < nLow || nValue > nHigh) ThrowArgumentError(kDispErrBadValue, nPosition);
}

// VARIANT_TRUE is -1, not 1. Passing a BOOL of 1 through unchanged would give clients a value that
// does not compare equal to VARIANT_TRUE.
VARIANT_BOOL ToVariantBool(BOOL b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

} // namespace DAQOptionsAutomation_cpp

// ---- CCalcLPOption ----------------------------------------------------------------------------------

CString CCalcLPOption::AutoGetClassName() { return GetRuntimeClass()->m_lpszClassName; }
LONG CCalcLPOption::AutoGetSubsystemCount() { return m_nSubsystems; }
LONG CCalcLPOption::AutoGetLocalPointCount() { return m_nPoints; }

// The four indices form two (subsystem, point) pairs: s and r are held against the subsystem
// count, p and q against the point count. The checks run in argument order, so the first bad index
// is the one reported. With 2 subsystems and 3 points, (1, 2, 1, 3) passes three checks and fails
// on q, argument 4.
void CCalcLPOption::CheckCalcLPIndices(LONG s, LONG p, LONG r, LONG q) const {
    using DAQOptionsAutomation_cpp::CheckIndex;
    CheckIndex(s, m_nSubsystems, 1);
    CheckIndex(p, m_nPoints, 2);
    CheckIndex(r, m_nSubsystems, 3);
    CheckIndex(q, m_nPoints, 4);
}

// The range check has to come before GetCalcLP. A nonzero stored value of whatever size reads as
// TRUE.
BOOL CCalcLPOption::AutoGetCalcLP(LONG s, LONG p, LONG r, LONG q) {
    CheckCalcLPIndices(s, p, r, q);
    return GetCalcLP(s, p, r, q) != 0;
}

// Stores exactly 1 or 0, so a client's other nonzero values never reach the matrix.
void CCalcLPOption::AutoSetCalcLP(LONG s, LONG p, LONG r, LONG q, BOOL bValue) {
    CheckCalcLPIndices(s, p, r, q);
    SetCalcLP(s, p, r, q, bValue ? 1 : 0);
}

void CCalcLPOption::AutoReset(BOOL bValue) { Reset(bValue ? 1 : 0); }

// Serves the late-bound Resize and demands at least 1 for both counts. Both tests precede the
// resize, so a rejected call leaves the matrix as it was; (0, 0) reports argument 1.
void CCalcLPOption::AutoResize(LONG nSubsystems, LONG nPoints) {
    if (nSubsystems <= 0) ThrowArgumentError(kDispErrBadValue, 1);
    if (nPoints <= 0) ThrowArgumentError(kDispErrBadValue, 2);
    Resize(nSubsystems, nPoints);
}

// The names are what late-bound clients look up, and the type lists must agree with the handler
// signatures, because the arguments are passed on according to those lists. For CalcLP the four
// VTS_I4 are the indices; the setter receives the new value as a fifth argument. SetNotSupported
// makes a property read-only. Where no ID is given, MFC derives it from the position in the map,
// so inserting an entry in the middle renumbers those after it.
BEGIN_DISPATCH_MAP(CCalcLPOption, CCmdTarget)
    DISP_PROPERTY_EX(CCalcLPOption, "ClassName", AutoGetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CCalcLPOption, "SubsystemCount", AutoGetSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CCalcLPOption, "LocalPointCount", AutoGetLocalPointCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CCalcLPOption, "CalcLP", AutoGetCalcLP, AutoSetCalcLP, VT_BOOL, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
    DISP_FUNCTION(CCalcLPOption, "Reset", AutoReset, VT_EMPTY, VTS_BOOL)
    DISP_FUNCTION(CCalcLPOption, "Resize", AutoResize, VT_EMPTY, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CCalcLPOption, CCmdTarget)
    INTERFACE_PART(CCalcLPOption, IID_ICalcLPOptions, DualCalcLPOptions)
    INTERFACE_PART(CCalcLPOption, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define CALCLP_DUAL(body)                                                                                      \
    METHOD_PROLOGUE(CCalcLPOption, DualCalcLPOptions)                                                          \
    return DualCall(IID_ICalcLPOptions, [&] { body; })

STDMETHODIMP CCalcLPOption::XDualCalcLPOptions::get_ClassName(BSTR* pName) {
    // The macro recovers pThis from the nested interface part and hands the body to DualCall as a
    // lambda, whose result becomes the HRESULT. The body is a single macro argument: a comma
    // outside parentheses would split it. The BSTR belongs to the client, which frees it.
    CALCLP_DUAL(*pName = AfxAllocBstr(pThis->AutoGetClassName()));
}
STDMETHODIMP CCalcLPOption::XDualCalcLPOptions::get_SubsystemCount(LONG* pCount) {
    CALCLP_DUAL(*pCount = pThis->AutoGetSubsystemCount());
}
STDMETHODIMP CCalcLPOption::XDualCalcLPOptions::get_LocalPointCount(LONG* pCount) {
    CALCLP_DUAL(*pCount = pThis->AutoGetLocalPointCount());
}
STDMETHODIMP CCalcLPOption::XDualCalcLPOptions::get_CalcLP(LONG s, LONG p, LONG r, LONG q, VARIANT_BOOL* pValue) {
    // An index error leaves the lambda before the assignment, so *pValue is not written when the
    // check fails.
    CALCLP_DUAL(*pValue = DAQOptionsAutomation_cpp::ToVariantBool(pThis->AutoGetCalcLP(s, p, r, q)));
}
STDMETHODIMP CCalcLPOption::XDualCalcLPOptions::put_CalcLP(LONG s, LONG p, LONG r, LONG q, VARIANT_BOOL value) {
    // Comparing with 0 accepts both VARIANT_TRUE (-1) and a plain 1 as true.
    CALCLP_DUAL(pThis->AutoSetCalcLP(s, p, r, q, value != 0));
}
STDMETHODIMP CCalcLPOption::XDualCalcLPOptions::Reset(VARIANT_BOOL value) { CALCLP_DUAL(pThis->AutoReset(value != 0)); }
// The dual form checks nothing: counts of 0 or less empty the matrix.
STDMETHODIMP CCalcLPOption::XDualCalcLPOptions::Resize(LONG subsystems, LONG points) {
    // Calls Resize rather than AutoResize, so the bad-value errors for arguments 1 and 2 reach
    // late-bound callers only.
    CALCLP_DUAL(pThis->Resize(subsystems, points));
}

#undef CALCLP_DUAL

// ---- CDAQOptions ------------------------------------------------------------------------------------

CString CDAQOptions::AutoGetClassName() { return GetRuntimeClass()->m_lpszClassName; }

// IPMI has four slots, and the same limit of 4 is repeated in the setter; change both together
// with the array.
BOOL CDAQOptions::AutoGetIPMI(LONG nIndex) {
    DAQOptionsAutomation_cpp::CheckIndex(nIndex, 4, 1);
    return IPMI[nIndex] != 0;
}
// The index is checked before the write, and the flag is kept as 1 or 0.
void CDAQOptions::AutoSetIPMI(LONG nIndex, BOOL bValue) {
    DAQOptionsAutomation_cpp::CheckIndex(nIndex, 4, 1);
    IPMI[nIndex] = bValue ? 1 : 0;
}
BOOL CDAQOptions::AutoGetCalcEnergyAuto() { return CalcEnergyAuto != 0; }
void CDAQOptions::AutoSetCalcEnergyAuto(BOOL bValue) { CalcEnergyAuto = bValue ? 1 : 0; }
// Getters for numeric options return the field as it stands; range checks are made on writing
// only.
LONG CDAQOptions::AutoGetDlfCalcMethod() { return DlfCalcMethod; }
// Admits 0 and 1. The last argument names the value as argument 1, since this property has no
// index before it.
void CDAQOptions::AutoSetDlfCalcMethod(LONG nValue) {
    DAQOptionsAutomation_cpp::CheckValue(nValue, 0, 1, 1);
    DlfCalcMethod = nValue;
}
BOOL CDAQOptions::AutoGetCalcAnaImpedance() { return CalcAnaImpedance != 0; }
void CDAQOptions::AutoSetCalcAnaImpedance(BOOL bValue) { CalcAnaImpedance = bValue ? 1 : 0; }
// Returns the member object itself, not a copy, so changes made through it alter these options.
// TRUE asks for an added reference, which the receiver must release; without it the client's
// Release would drop a count it never owned.
IDispatch* CDAQOptions::AutoGetCalcLPOptions() { return CalcLPOptions.GetIDispatch(TRUE); }
BOOL CDAQOptions::AutoGetBumpUpTDlfs() { return BumpUpTDlfs != 0; }
void CDAQOptions::AutoSetBumpUpTDlfs(BOOL bValue) { BumpUpTDlfs = bValue ? 1 : 0; }
LONG CDAQOptions::AutoGetMovingAveFreq(LONG nIndex) {
    DAQOptionsAutomation_cpp::CheckIndex(nIndex, 4, 1);
    return MovingAveFreq[nIndex];
}
// Only the index is limited, to 0 to 3; the value is stored as given.
void CDAQOptions::AutoSetMovingAveFreq(LONG nIndex, LONG nValue) {
    DAQOptionsAutomation_cpp::CheckIndex(nIndex, 4, 1);
    MovingAveFreq[nIndex] = nValue;
}
BOOL CDAQOptions::AutoGetCalcImpedance() { return CalcImpedance != 0; }
void CDAQOptions::AutoSetCalcImpedance(BOOL bValue) { CalcImpedance = bValue ? 1 : 0; }
LONG CDAQOptions::AutoGetDataWindow() { return DataWindow; }
// Admits 0, 1 and 2; a rejected value leaves the field unchanged.
void CDAQOptions::AutoSetDataWindow(LONG nValue) {
    DAQOptionsAutomation_cpp::CheckValue(nValue, 0, 2, 1);
    DataWindow = nValue;
}
double CDAQOptions::AutoGetHighPassFreq() { return HighPassFreq; }
void CDAQOptions::AutoSetHighPassFreq(double dValue) { HighPassFreq = dValue; }
LONG CDAQOptions::AutoGetStartFreqIndex() { return StartFreqIndex; }
// The start and end indices are stored independently and not compared here, so a client may set
// them in either order.
void CDAQOptions::AutoSetStartFreqIndex(LONG nValue) { StartFreqIndex = nValue; }
LONG CDAQOptions::AutoGetEndFreqIndex() { return EndFreqIndex; }
void CDAQOptions::AutoSetEndFreqIndex(LONG nValue) { EndFreqIndex = nValue; }
LONG CDAQOptions::AutoGetFreqBandType() { return FreqBandType; }
// Admits 0, 1 and 2, like DataWindow.
void CDAQOptions::AutoSetFreqBandType(LONG nValue) {
    DAQOptionsAutomation_cpp::CheckValue(nValue, 0, 2, 1);
    FreqBandType = nValue;
}
double CDAQOptions::AutoGetConstBandWidth() { return ConstBandWidth; }
void CDAQOptions::AutoSetConstBandWidth(double dValue) { ConstBandWidth = dValue; }
LONG CDAQOptions::AutoGetBandAveMethod() { return BandAveMethod; }
// Admits only 0 and 1, one choice fewer than LPAveMethod.
void CDAQOptions::AutoSetBandAveMethod(LONG nValue) {
    DAQOptionsAutomation_cpp::CheckValue(nValue, 0, 1, 1);
    BandAveMethod = nValue;
}
LONG CDAQOptions::AutoGetLPAveMethod(LONG nIndex) {
    DAQOptionsAutomation_cpp::CheckIndex(nIndex, 4, 1);
    return LPAveMethod[nIndex];
}
// Both checks come before the write, so a bad call changes nothing. The index is argument 1 and
// the value argument 2: (3, 5) passes the index check and then fails on argument 2, because 5
// exceeds 2.
void CDAQOptions::AutoSetLPAveMethod(LONG nIndex, LONG nValue) {
    DAQOptionsAutomation_cpp::CheckIndex(nIndex, 4, 1);
    DAQOptionsAutomation_cpp::CheckValue(nValue, 0, 2, 2);
    LPAveMethod[nIndex] = nValue;
}
// The late-bound and the dual ResizeCalcLP both come through here, so they treat the sizes alike,
// unlike the two forms of Resize on CCalcLPOption.
void CDAQOptions::AutoResizeCalcLP(LONG nSubsystems, LONG nPoints) { ResizeCalcLP(nSubsystems, nPoints); }

// VT_BOOL goes with BOOL handlers, VT_I4 with LONG and VT_R8 with double; a changed handler type
// needs its entry changed too. The three DISP_PROPERTY_PARAM entries are indexed, their VTS_I4
// being the slot. CalcLPOptions cannot be assigned; clients change it through the object it
// returns.
BEGIN_DISPATCH_MAP(CDAQOptions, CCmdTarget)
    DISP_PROPERTY_EX(CDAQOptions, "ClassName", AutoGetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_PARAM(CDAQOptions, "IPMI", AutoGetIPMI, AutoSetIPMI, VT_BOOL, VTS_I4)
    DISP_PROPERTY_EX(CDAQOptions, "CalcEnergyAuto", AutoGetCalcEnergyAuto, AutoSetCalcEnergyAuto, VT_BOOL)
    DISP_PROPERTY_EX(CDAQOptions, "DlfCalcMethod", AutoGetDlfCalcMethod, AutoSetDlfCalcMethod, VT_I4)
    DISP_PROPERTY_EX(CDAQOptions, "CalcAnaImpedance", AutoGetCalcAnaImpedance, AutoSetCalcAnaImpedance, VT_BOOL)
    DISP_PROPERTY_EX(CDAQOptions, "CalcLPOptions", AutoGetCalcLPOptions, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQOptions, "BumpUpTDlfs", AutoGetBumpUpTDlfs, AutoSetBumpUpTDlfs, VT_BOOL)
    DISP_PROPERTY_PARAM(CDAQOptions, "MovingAveFreq", AutoGetMovingAveFreq, AutoSetMovingAveFreq, VT_I4, VTS_I4)
    DISP_PROPERTY_EX(CDAQOptions, "CalcImpedance", AutoGetCalcImpedance, AutoSetCalcImpedance, VT_BOOL)
    DISP_PROPERTY_EX(CDAQOptions, "DataWindow", AutoGetDataWindow, AutoSetDataWindow, VT_I4)
    DISP_PROPERTY_EX(CDAQOptions, "HighPassFreq", AutoGetHighPassFreq, AutoSetHighPassFreq, VT_R8)
    DISP_PROPERTY_EX(CDAQOptions, "StartFreqIndex", AutoGetStartFreqIndex, AutoSetStartFreqIndex, VT_I4)
    DISP_PROPERTY_EX(CDAQOptions, "EndFreqIndex", AutoGetEndFreqIndex, AutoSetEndFreqIndex, VT_I4)
    DISP_PROPERTY_EX(CDAQOptions, "FreqBandType", AutoGetFreqBandType, AutoSetFreqBandType, VT_I4)
    DISP_PROPERTY_EX(CDAQOptions, "ConstBandWidth", AutoGetConstBandWidth, AutoSetConstBandWidth, VT_R8)
    DISP_PROPERTY_EX(CDAQOptions, "BandAveMethod", AutoGetBandAveMethod, AutoSetBandAveMethod, VT_I4)
    DISP_PROPERTY_PARAM(CDAQOptions, "LPAveMethod", AutoGetLPAveMethod, AutoSetLPAveMethod, VT_I4, VTS_I4)
    DISP_FUNCTION(CDAQOptions, "ResizeCalcLP", AutoResizeCalcLP, VT_EMPTY, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CDAQOptions, CCmdTarget)
    INTERFACE_PART(CDAQOptions, IID_IDAQOptions, DualDAQOptions)
    INTERFACE_PART(CDAQOptions, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define OPTIONS_DUAL(body)                                                                                     \
    METHOD_PROLOGUE(CDAQOptions, DualDAQOptions)                                                               \
    return DualCall(IID_IDAQOptions, [&] { body; })
#define OPTIONS_BOOL(name)                                                                                     \
    STDMETHODIMP CDAQOptions::XDualDAQOptions::get_##name(VARIANT_BOOL* pValue) {                              \
        OPTIONS_DUAL(*pValue = DAQOptionsAutomation_cpp::ToVariantBool(pThis->AutoGet##name()));                \
    }                                                                                                          \
    STDMETHODIMP CDAQOptions::XDualDAQOptions::put_##name(VARIANT_BOOL value) {                                \
        OPTIONS_DUAL(pThis->AutoSet##name(value != 0));                                                        \
    }
#define OPTIONS_VALUE(name, type)                                                                              \
    STDMETHODIMP CDAQOptions::XDualDAQOptions::get_##name(type* pValue) { OPTIONS_DUAL(*pValue = pThis->AutoGet##name()); } \
    STDMETHODIMP CDAQOptions::XDualDAQOptions::put_##name(type value) { OPTIONS_DUAL(pThis->AutoSet##name(value)); }

STDMETHODIMP CDAQOptions::XDualDAQOptions::get_ClassName(BSTR* pName) {
    // As in CCalcLPOption, the client takes over the allocated BSTR.
    OPTIONS_DUAL(*pName = AfxAllocBstr(pThis->AutoGetClassName()));
}
STDMETHODIMP CDAQOptions::XDualDAQOptions::get_IPMI(LONG index, VARIANT_BOOL* pValue) {
    OPTIONS_DUAL(*pValue = DAQOptionsAutomation_cpp::ToVariantBool(pThis->AutoGetIPMI(index)));
}
STDMETHODIMP CDAQOptions::XDualDAQOptions::put_IPMI(LONG index, VARIANT_BOOL value) {
    OPTIONS_DUAL(pThis->AutoSetIPMI(index, value != 0));
}
// Each macro line generates a get_ and a put_ method by pasting the name onto get_, put_, AutoGet
// and AutoSet, so one spelling must fit all four. A new property also needs its handlers and a
// dispatch map entry, or late-bound clients will not see it.
OPTIONS_BOOL(CalcEnergyAuto)
OPTIONS_VALUE(DlfCalcMethod, LONG)
OPTIONS_BOOL(CalcAnaImpedance)
STDMETHODIMP CDAQOptions::XDualDAQOptions::get_CalcLPOptions(ICalcLPOptions** ppOptions) {
    // AutoGetCalcLPOptions yields a counted IDispatch, while this property is typed as
    // ICalcLPOptions. QueryResult gets the interface asked for from that pointer; a mere cast
    // would hand out the wrong vtable.
    OPTIONS_DUAL(QueryResult(pThis->AutoGetCalcLPOptions(), IID_ICalcLPOptions, reinterpret_cast<void**>(ppOptions)));
}
OPTIONS_BOOL(BumpUpTDlfs)
STDMETHODIMP CDAQOptions::XDualDAQOptions::get_MovingAveFreq(LONG index, LONG* pValue) {
    // A slot outside 0 to 3 throws before *pValue is written.
    OPTIONS_DUAL(*pValue = pThis->AutoGetMovingAveFreq(index));
}
STDMETHODIMP CDAQOptions::XDualDAQOptions::put_MovingAveFreq(LONG index, LONG value) {
    OPTIONS_DUAL(pThis->AutoSetMovingAveFreq(index, value));
}
// OPTIONS_VALUE passes the number on unconverted, where OPTIONS_BOOL translates to and from
// VARIANT_BOOL. Both go through the AutoSet handlers, so their range checks hold for dual clients
// as well: DataWindow refuses 3 by either route.
OPTIONS_BOOL(CalcImpedance)
OPTIONS_VALUE(DataWindow, LONG)
OPTIONS_VALUE(HighPassFreq, double)
OPTIONS_VALUE(StartFreqIndex, LONG)
OPTIONS_VALUE(EndFreqIndex, LONG)
OPTIONS_VALUE(FreqBandType, LONG)
OPTIONS_VALUE(ConstBandWidth, double)
OPTIONS_VALUE(BandAveMethod, LONG)
STDMETHODIMP CDAQOptions::XDualDAQOptions::get_LPAveMethod(LONG index, LONG* pValue) {
    OPTIONS_DUAL(*pValue = pThis->AutoGetLPAveMethod(index));
}
STDMETHODIMP CDAQOptions::XDualDAQOptions::put_LPAveMethod(LONG index, LONG value) {
    // Keeps the argument order of AutoSetLPAveMethod, so the reported positions 1 and 2 also fit
    // this signature.
    OPTIONS_DUAL(pThis->AutoSetLPAveMethod(index, value));
}
STDMETHODIMP CDAQOptions::XDualDAQOptions::ResizeCalcLP(LONG subsystems, LONG points) {
    OPTIONS_DUAL(pThis->AutoResizeCalcLP(subsystems, points));
}

#undef OPTIONS_VALUE
#undef OPTIONS_BOOL
#undef OPTIONS_DUAL
