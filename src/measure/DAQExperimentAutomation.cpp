// The automation members of the measurement experiment: its dispatch map over the element's
// members, with the range and value checks in front of the experiment's own operations.
#include "core/AutomationArgs.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "expsea/DAQCalculator.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpPv2Check.h"
#include "platform/base/OleDateTime.h"
#include "platform/com/DispatchMap.h"
#include "platform/ui/Wnd.h"
#include "platform/base/StringTable.h"

namespace DAQExperimentAutomation_cpp {

// Exposes a measurement experiment to automation clients. A call enters through the dispatch map
// at the end and reaches an Auto member, which checks indexes and converts variants or dates where
// needed before it turns to the experiment's own operation. Refused arguments leave through
// ThrowArgumentError with an error code and usually the position of the argument. Objects go out
// as IDispatch pointers with a reference added for the caller, and a missing object becomes a null
// pointer instead of an error. The pressure and data checker members look results up by formatted
// names, so lookup and creation have to build those names alike.
IDispatch* DispatchOf(CCmdTarget* p) { return p ? p->GetIDispatch(TRUE) : nullptr; }

// The automation date of the stored seconds, in local time.
DATE ToDate(CTime t) { return COleDateTime(t); }

// The stored seconds of an automation date taken as local calendar fields; a date that no
// calendar time holds is refused as a bad value of argument 1.
CTime FromDate(DATE date) {
    CTime t;
    // The return below relies on ThrowArgumentError not coming back, because t holds no converted
    // time when GetAsTime fails. The position is fixed at 1, so this helper suits members whose
    // date is their first argument.
    if (!COleDateTime(date).GetAsTime(t)) ThrowArgumentError(kDispErrBadValue, 1);
    return t;
}

// Searches the direct children alone and ignores case. A child with the right name but another
// class does not end the search, so a later spectrum of the same name is still found. The result
// is null when nothing fits.
CMultiVectorFunction* DirectChildNamed(const CMElement& parent, const CString& strName) {
    for (int k = 0; k < parent.GetChildCount(); k++)
        if (parent.GetChild(k)->GetName().CompareNoCase(strName) == 0)
            if (auto* p = dynamic_cast<CMultiVectorFunction*>(parent.GetChild(k))) return p;
    return nullptr;
}

// Both response formats, 8182 for one name and 8188 for a pair, have to stay equal to the ids in
// DAQExperimentResults.cpp. The spectra made there while applying the results are found here by
// nothing but the text these formats give.
constexpr UINT kIdLPResponse = 8182;
constexpr UINT kIdsPv2CheckName = 8012;

// The squared-response check of slot i (0 or 1) against the other slot: named by format 8012
// with the other slot's name and this slot's.
CString CheckName(const CDAQExperiment& exp, LONG i) {
    // The other slot is 1 - i, so slot 0 is paired with 1 and slot 1 with 0. Any other i would ask
    // for the name of a negative slot, which is why both callers check the index against 2 first.
    return FormatText(kIdsPv2CheckName, exp.GetSubsystemName(static_cast<int>(1 - i)), exp.GetSubsystemName(static_cast<int>(i)));
}
// Takes two names, the excited slot's first and the response slot's second; swapping them names
// the opposite path.
constexpr UINT kIdLPPairResponse = 8188;

}  // namespace DAQExperimentAutomation_cpp

// Accepts 0 up to nCount - 1: with two subsystems 0 and 1 pass, while 2 and -1 are refused. A
// count of zero refuses every index. nPosition is the place of the index in the script's argument
// list, counted from 1, so the error points at the right argument.
void CDAQExperiment::CheckAutoIndex(LONG i, LONG nCount, int nPosition) {
    if (i < 0 || i >= nCount) ThrowArgumentError(kDispErrRange, nPosition);
}

LONG CDAQExperiment::AutoGetSubsystemCount() { return GetSubsystemCount(); }
LONG CDAQExperiment::AutoGetStructureSubsystemCount() { return GetStructureSubsystemCount(); }
LONG CDAQExperiment::AutoGetAcousticSubsystemCount() { return GetAcousticSubsystemCount(); }
LONG CDAQExperiment::AutoGetExciteSubsystemCount() { return -1; }

CString CDAQExperiment::AutoGetSubsystemName(LONG i) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    return GetSubsystemName(i);
}

void CDAQExperiment::AutoSetSubsystemName(LONG i, LPCTSTR lpszName) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    // Both checks come before the change, so a refused call leaves the old name in place. An
    // unknown project subsystem is reported against argument 2, a bad index against argument 1.
    if (!GetSystemContext().IsProjectSubsystem(lpszName)) ThrowArgumentError(kDispErrBadValue, 2);
    SetSubsystemName(i, lpszName);
}

LONG CDAQExperiment::AutoGetSubsystemType(LONG i) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    CString strName = GetSubsystemName(i);
    const int nType = GetSystemContext().GetSubsystemType(strName, FALSE);
    // Scripts get two codes instead of the internal type: 0 to 4 become 9, and anything else
    // becomes 10. A type of 3 thus reads as 9 and a type of 5 as 10; a negative type also falls to
    // 10.
    return nType >= 0 && nType <= 4 ? 9 : 10;
}

LONG CDAQExperiment::AutoGetLocalPointCount(LONG i) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    CSensorGroup* pGroup = GetSensorGroup(i);
    // A slot without a sensor group counts as having no points, so a script can loop over the
    // count without testing for the group first.
    return pGroup ? pGroup->GetMemberCount() : 0;
}

LONG CDAQExperiment::AutoGetMaxLocalPointCount() { return GetMaxLocalPointCount(); }

LONG CDAQExperiment::AutoGetExcitationCount(LONG nSource) {
    CheckAutoIndex(nSource, GetSubsystemCount(), 1);
    return GetExcitationCount(nSource);
}

LONG CDAQExperiment::AutoGetAllExcitationCount() { return GetAllExcitationCount(); }

double CDAQExperiment::AutoGetMassVolume(LONG i) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    return GetMassVolume(i);
}

void CDAQExperiment::AutoSetMassVolume(LONG i, double d) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    // TRUE asks for the modal density of the slot to be scaled along with its energies. In a type
    // 0 experiment a change from 2 to 4 therefore doubles both, and the modal energies, their
    // quotient, stay the same.
    SetMassVolume(i, d, TRUE);
}

LONG CDAQExperiment::AutoGetSensorGroupNumber(LONG i) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    return GetSensorGroupNumber(i);
}

CString CDAQExperiment::AutoGetExpName() { return m_strExpName; }
void CDAQExperiment::AutoSetExpName(LPCTSTR lpsz) { m_strExpName = lpsz; }
DATE CDAQExperiment::AutoGetExpDate() { return DAQExperimentAutomation_cpp::ToDate(m_ExpDate); }
void CDAQExperiment::AutoSetExpDate(DATE date) { m_ExpDate = DAQExperimentAutomation_cpp::FromDate(date); }
CString CDAQExperiment::AutoGetExpID() { return m_strExpID; }
void CDAQExperiment::AutoSetExpID(LPCTSTR lpsz) { m_strExpID = lpsz; }
CString CDAQExperiment::AutoGetDAQFilePath() { return GetDAQFilePath(); }

// Reads all four texts at once and picks one. nField is not range checked, so it has to be 0 to 3;
// the wrappers below pass fixed numbers, and a new caller must keep to that range.
CString CDAQExperiment::AutoGetInfoField(int nField) {
    CString fields[4];
    GetInfoFields(fields[0], fields[1], fields[2], fields[3]);
    return fields[nField];
}

// SetInfoFields takes the four texts together, so the present ones are read first and one is
// replaced. Setting field 2 writes fields 0, 1 and 3 back as they were; without the read they
// would be emptied.
void CDAQExperiment::AutoSetInfoField(int nField, LPCTSTR lpsz) {
    CString fields[4];
    GetInfoFields(fields[0], fields[1], fields[2], fields[3]);
    fields[nField] = lpsz;
    SetInfoFields(fields[0], fields[1], fields[2], fields[3]);
}

// The field numbers follow the argument order of GetInfoFields: 0 comment, 1 exciter, 2 operator,
// 3 sensor locator. A getter and its setter have to use the same number, or a script would read
// back a different text from the one it wrote.
CString CDAQExperiment::AutoGetComment() { return AutoGetInfoField(0); }
void CDAQExperiment::AutoSetComment(LPCTSTR lpsz) { AutoSetInfoField(0, lpsz); }
CString CDAQExperiment::AutoGetExciter() { return AutoGetInfoField(1); }
void CDAQExperiment::AutoSetExciter(LPCTSTR lpsz) { AutoSetInfoField(1, lpsz); }
CString CDAQExperiment::AutoGetOperator() { return AutoGetInfoField(2); }
void CDAQExperiment::AutoSetOperator(LPCTSTR lpsz) { AutoSetInfoField(2, lpsz); }
CString CDAQExperiment::AutoGetSensorLocator() { return AutoGetInfoField(3); }
void CDAQExperiment::AutoSetSensorLocator(LPCTSTR lpsz) { AutoSetInfoField(3, lpsz); }
LONG CDAQExperiment::AutoGetSerialNumber() { return m_nSerialNumber; }
void CDAQExperiment::AutoSetSerialNumber(LONG n) { m_nSerialNumber = n; }
BOOL CDAQExperiment::AutoGetEnabled() { return m_bEnabled; }
// Any non-zero value, such as the -1 that automation uses for true, is stored as TRUE, so later
// comparisons with TRUE hold.
void CDAQExperiment::AutoSetEnabled(BOOL b) { m_bEnabled = b ? TRUE : FALSE; }
LONG CDAQExperiment::AutoGetExpType() { return GetExpType(); }

LONG CDAQExperiment::AutoGetTriggerType(LONG i) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    return GetTriggerType(i);
}

IDispatch* CDAQExperiment::AutoGetVelocityRatio() { return DAQExperimentAutomation_cpp::DispatchOf(GetVelocityRatio()); }
IDispatch* CDAQExperiment::AutoGetEnergyRatio() { return DAQExperimentAutomation_cpp::DispatchOf(GetEnergyRatio()); }
IDispatch* CDAQExperiment::AutoGetModalDensity() { return DAQExperimentAutomation_cpp::DispatchOf(GetModalDensity()); }
IDispatch* CDAQExperiment::AutoGetTensileMod() { return DAQExperimentAutomation_cpp::DispatchOf(GetTensileModulus()); }
IDispatch* CDAQExperiment::AutoGetEnergy() { return DAQExperimentAutomation_cpp::DispatchOf(GetEnergy()); }
IDispatch* CDAQExperiment::AutoGetClf() { return DAQExperimentAutomation_cpp::DispatchOf(GetClf()); }
// No range error is raised here: GetDlf answers null for a slot that is not valid, and the script
// then receives a null object. AutoGetDlfAlpha differs, as it refuses an index outside the
// subsystem count.
IDispatch* CDAQExperiment::AutoGetDlf(LONG i) { return DAQExperimentAutomation_cpp::DispatchOf(GetDlf(i)); }
IDispatch* CDAQExperiment::AutoGetCoherence() { return DAQExperimentAutomation_cpp::DispatchOf(GetCoherence()); }
IDispatch* CDAQExperiment::AutoGetOctaveManager() { return DAQExperimentAutomation_cpp::DispatchOf(m_pOctaveManager); }
IDispatch* CDAQExperiment::AutoGetSensorGroup(LONG i) { return DAQExperimentAutomation_cpp::DispatchOf(GetSensorGroup(i)); }
IDispatch* CDAQExperiment::AutoGetQtuChMgr() { return DAQExperimentAutomation_cpp::DispatchOf(m_pQtuChMgr); }
IDispatch* CDAQExperiment::AutoGetOptions() { return DAQExperimentAutomation_cpp::DispatchOf(m_pOptions); }

IDispatch* CDAQExperiment::AutoGetCalcLPOption() {
    // The options object has to be tested before the address of its member is taken. With a null
    // m_pOptions that address would not reliably be null, and the null test in DispatchOf could
    // not catch it. The member is part of the options object and lives no longer than it does.
    return m_pOptions ? DAQExperimentAutomation_cpp::DispatchOf(&m_pOptions->CalcLPOptions) : nullptr;
}

BOOL CDAQExperiment::AutoGetIsDAQFinished(const VARIANT& source) {
    // Without an argument the question concerns the whole experiment; with one it concerns a
    // single source, counted from 0.
    if (!IsArgumentGiven(source)) return IsDAQFinished();
    LONG nSource = 0;
    // The variant has to convert to a number before the range check can mean anything, so text
    // that is not a number gives a conversion error and a number out of range gives a range error,
    // both for argument 1.
    if (FAILED(VariantToLong(&source, &nSource, FALSE))) ThrowArgumentError(kDispErrConvert, 1);
    CheckAutoIndex(nSource, GetSourceCount(), 1);
    return GetDAQStatus(nSource) != 0;
}

void CDAQExperiment::AutoSetDAQStatus(LONG nSource, BOOL bStatus) {
    CheckAutoIndex(nSource, GetSourceCount(), 1);
    // The stored status is numeric, and scripts can set just 0 or 1 through here. Reading it back
    // treats any non-zero status as finished.
    SetDAQStatus(nSource, bStatus ? 1 : 0);
}

LONG CDAQExperiment::AutoSubsystemIndex(LPCTSTR lpszName) { return GetSubsystemIndex(lpszName); }
// The Add members for CLF, DLF, energy, energy ratio, modal density, tensile modulus and coherence
// do not look for an existing spectrum, so a second call adds a second child. A negative band
// count is taken as 0 when the spectrum is built.
IDispatch* CDAQExperiment::AutoAddClfData(LONG nBands) { return DAQExperimentAutomation_cpp::DispatchOf(AddClf(nBands)); }
// A slot that is not valid adds nothing and returns null, because AddDlf needs the slot's name for
// both the title and the spectrum.
IDispatch* CDAQExperiment::AutoAddDlfData(short i, LONG nBands) { return DAQExperimentAutomation_cpp::DispatchOf(AddDlf(i, nBands)); }
IDispatch* CDAQExperiment::AutoAddEnergyData(LONG nBands) { return DAQExperimentAutomation_cpp::DispatchOf(AddEnergy(nBands)); }
IDispatch* CDAQExperiment::AutoAddEnergyRatioData(LONG nBands) { return DAQExperimentAutomation_cpp::DispatchOf(AddEnergyRatio(nBands)); }
IDispatch* CDAQExperiment::AutoAddModalDensityData(LONG nBands) { return DAQExperimentAutomation_cpp::DispatchOf(AddModalDensity(nBands)); }
IDispatch* CDAQExperiment::AutoAddTensileModulusData(LONG nBands) { return DAQExperimentAutomation_cpp::DispatchOf(AddTensileModulus(nBands)); }
IDispatch* CDAQExperiment::AutoAddCoherenceData(LONG nBands) { return DAQExperimentAutomation_cpp::DispatchOf(AddCoherence(nBands)); }

BOOL CDAQExperiment::AutoCloseExpWindow() {
    if (!m_pExpWindow || !m_pExpWindow->DestroyWindow()) return FALSE;
    // The pointer is cleared only after the window is really destroyed. When DestroyWindow fails
    // the window still exists, the pointer stays, and the script can try again; FALSE also means
    // that there was no window.
    m_pExpWindow = nullptr;
    return TRUE;
}

IDispatch* CDAQExperiment::AutoGetClfRatio() { return DAQExperimentAutomation_cpp::DispatchOf(GetClfRatio()); }

IDispatch* CDAQExperiment::AutoGetDlfAlpha(LONG i) {
    CheckAutoIndex(i, GetSubsystemCount(), 1);
    return DAQExperimentAutomation_cpp::DispatchOf(GetDlfAlpha(i));
}

// The data file is read only when the results cannot tell; without a file reader installed that
// step is refused rather than answered with a status nobody checked.
BOOL CDAQExperiment::AutoCheckDAQStatus() {
    if (!IsDAQStatusInResults() && !GetDAQStatusReader()) ThrowArgumentError(kDispErrNotSupported);
    return CheckDAQStatus();
}

IDispatch* CDAQExperiment::AutoGetVelocity() { return DAQExperimentAutomation_cpp::DispatchOf(GetVelocityMatrix()); }

IDispatch* CDAQExperiment::AutoAddVelocityData(LONG nBands, LONG nExcited, LONG nPoints0, LONG nPoints1) {
    // AddVelocityMatrix limits nExcited to 0 to 2 and negative point counts to 0, so out-of-range
    // numbers give a smaller matrix and no error.
    return DAQExperimentAutomation_cpp::DispatchOf(AddVelocityMatrix(nBands, nExcited, nPoints0, nPoints1));
}

IDispatch* CDAQExperiment::AutoGetPressure(LONG a, LONG b) {
    using namespace DAQExperimentAutomation_cpp;
    // A slot that is not valid returns null here, unlike the members that raise a range error
    // through CheckAutoIndex.
    if (!ValidSlot(a) || !ValidSlot(b)) return nullptr;
    CString sa = m_strSubsystemName[a], sb = m_strSubsystemName[b];
    if (auto* p = DirectChildNamed(*this, FormatText(kIdLPResponse, sb))) return DispatchOf(p);
    if (auto* p = DirectChildNamed(*this, FormatText(kIdLPPairResponse, sa, sb))) return DispatchOf(p);
    // The spectrum may still carry the names from before the sides were exchanged. Both local
    // copies are therefore switched to the opposite side suffix and the two formats are tried
    // again; the experiment's own names do not change.
    CGfxUtil::SwapSideSuffix(sa);
    CGfxUtil::SwapSideSuffix(sb);
    if (auto* p = DirectChildNamed(*this, FormatText(kIdLPResponse, sb))) return DispatchOf(p);
    return DispatchOf(DirectChildNamed(*this, FormatText(kIdLPPairResponse, sa, sb)));
}

IDispatch* CDAQExperiment::AutoAddPressureData(LONG nBands, LONG a, LONG b, LONG nPoints) {
    using namespace DAQExperimentAutomation_cpp;
    if (!ValidSlot(a) || !ValidSlot(b)) return nullptr;
    // The same slot twice uses the one-name format, two different slots the pair format. With
    // slots named A and B, (0, 0) is built from A alone and (0, 1) from A and then B.
    const CString strName = a == b ? FormatText(kIdLPResponse, m_strSubsystemName[a])
                                   : FormatText(kIdLPPairResponse, m_strSubsystemName[a], m_strSubsystemName[b]);
    CMultiVectorFunction* p = DirectChildNamed(*this, strName);
    // An existing spectrum of that name is returned as it is, and nBands and nPoints are then
    // ignored. A new one gets kind 64, the kind the applied pressure responses also carry.
    return DispatchOf(p ? p : AddLPFunction(nBands, strName, nPoints, 64));
}

// The recalculation of this experiment alone through the batch calculator, its options kept:
// the project document is marked modified when asked, and the text of all three report
// sections comes back.
CString CDAQExperiment::AutoRecalcDaqData(const VARIANT& markModified) {
    // Stays false when the argument is omitted, so a plain call does not mark the document. An
    // argument that cannot be converted is refused before anything is recalculated.
    bool bMark = false;
    if (IsArgumentGiven(markModified) && FAILED(VariantToBool(&markModified, &bMark, FALSE)))
        ThrowArgumentError(kDispErrConvert, 1);
    CDAQCalculator calculator;
    calculator.AddExperiment(this);
    calculator.Run();
    if (bMark) calculator.MarkDocumentModified();
    CString strReport;
    CDAQCalcReport(calculator).GetReportText(strReport, CDAQCalcReport::kNotFound | CDAQCalcReport::kTwoFiles |
                                                           CDAQCalcReport::kUnreadable | CDAQCalcReport::kFailed);
    return strReport;
}

IDispatch* CDAQExperiment::AutoGetDataChecker(LONG i) {
    // The limit is the fixed 2, not the subsystem count, because a check always pairs slot 0 with
    // slot 1.
    CheckAutoIndex(i, 2, 1);
    const CString strName = DAQExperimentAutomation_cpp::CheckName(*this, i);
    // An element of that name but of another class fails the cast, and the script receives null,
    // just as when nothing has the name.
    return DAQExperimentAutomation_cpp::DispatchOf(dynamic_cast<CExpPv2Check*>(FindByName(strName)));
}

IDispatch* CDAQExperiment::AutoAddDataChecker(LONG i, LONG nBands) {
    CheckAutoIndex(i, 2, 1);
    const CString strName = DAQExperimentAutomation_cpp::CheckName(*this, i);
    // The check takes the name that AutoGetDataChecker builds, so the DataChecker property can
    // find it afterwards. An earlier check of that name is not looked for, and a second call adds
    // another one. A band count below 1 makes an empty check.
    auto* pCheck = new CExpPv2Check(strName, nBands > 0 ? static_cast<int>(nBands) : 0, this,
                                    kKindExpDataCheck);
    AddChild(pCheck);
    return DAQExperimentAutomation_cpp::DispatchOf(pCheck);
}

// SetNotSupported marks a property as read only. The argument types of an entry have to match the
// parameters of its member: AddDlfData lists VTS_I2 first because AutoAddDlfData takes a short,
// whereas the other slot arguments are VTS_I4. The quoted names are what scripts bind to, so
// renaming one breaks them.
BEGIN_DISPATCH_MAP(CDAQExperiment, CMElement)
    DISP_PROPERTY_EX(CDAQExperiment, "SubsystemCount", AutoGetSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "StructureSubsystemCount", AutoGetStructureSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "AcousticSubsystemCount", AutoGetAcousticSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "ExciteSubsystemCount", AutoGetExciteSubsystemCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "SubsystemName", AutoGetSubsystemName, AutoSetSubsystemName, VT_BSTR, VTS_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "SubsystemType", AutoGetSubsystemType, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "LocalPointCount", AutoGetLocalPointCount, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "MaxLocalPointCount", AutoGetMaxLocalPointCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "ExcitationCount", AutoGetExcitationCount, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "AllExcitationCount", AutoGetAllExcitationCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "MassVolume", AutoGetMassVolume, AutoSetMassVolume, VT_R8, VTS_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "SensorGroupNumber", AutoGetSensorGroupNumber, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "ExpName", AutoGetExpName, AutoSetExpName, VT_BSTR)
    DISP_PROPERTY_EX(CDAQExperiment, "ExpDate", AutoGetExpDate, AutoSetExpDate, VT_DATE)
    DISP_PROPERTY_EX(CDAQExperiment, "ExpID", AutoGetExpID, AutoSetExpID, VT_BSTR)
    DISP_PROPERTY_EX(CDAQExperiment, "DAQFilePath", AutoGetDAQFilePath, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CDAQExperiment, "Comment", AutoGetComment, AutoSetComment, VT_BSTR)
    DISP_PROPERTY_EX(CDAQExperiment, "Exciter", AutoGetExciter, AutoSetExciter, VT_BSTR)
    DISP_PROPERTY_EX(CDAQExperiment, "Operator", AutoGetOperator, AutoSetOperator, VT_BSTR)
    DISP_PROPERTY_EX(CDAQExperiment, "SensorLocator", AutoGetSensorLocator, AutoSetSensorLocator, VT_BSTR)
    DISP_PROPERTY_EX(CDAQExperiment, "SerialNumber", AutoGetSerialNumber, AutoSetSerialNumber, VT_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "Enabled", AutoGetEnabled, AutoSetEnabled, VT_BOOL)
    DISP_PROPERTY_EX(CDAQExperiment, "ExpType", AutoGetExpType, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "TriggerType", AutoGetTriggerType, SetNotSupported, VT_I4, VTS_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "ClfRatio", AutoGetClfRatio, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CDAQExperiment, "DlfAlpha", AutoGetDlfAlpha, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "VelocityRatio", AutoGetVelocityRatio, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "EnergyRatio", AutoGetEnergyRatio, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "ModalDensity", AutoGetModalDensity, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "TensileMod", AutoGetTensileMod, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "Energy", AutoGetEnergy, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "Clf", AutoGetClf, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CDAQExperiment, "Dlf", AutoGetDlf, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "Coherence", AutoGetCoherence, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "OctaveManager", AutoGetOctaveManager, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CDAQExperiment, "SensorGroup", AutoGetSensorGroup, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CDAQExperiment, "QtuChMgr", AutoGetQtuChMgr, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "Options", AutoGetOptions, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CDAQExperiment, "CalcLPOption", AutoGetCalcLPOption, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CDAQExperiment, "IsDAQFinished", AutoGetIsDAQFinished, SetNotSupported, VT_BOOL, VTS_VARIANT)
    DISP_FUNCTION(CDAQExperiment, "SetDAQStatus", AutoSetDAQStatus, VT_EMPTY, VTS_I4 VTS_BOOL)
    DISP_FUNCTION(CDAQExperiment, "SubsystemIndex", AutoSubsystemIndex, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CDAQExperiment, "AddClfData", AutoAddClfData, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddDlfData", AutoAddDlfData, VT_DISPATCH, VTS_I2 VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddEnergyData", AutoAddEnergyData, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddEnergyRatioData", AutoAddEnergyRatioData, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddModalDensityData", AutoAddModalDensityData, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddTensileModulusData", AutoAddTensileModulusData, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddCoherenceData", AutoAddCoherenceData, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "CheckDAQStatus", AutoCheckDAQStatus, VT_BOOL, VTS_NONE)
    DISP_PROPERTY_EX(CDAQExperiment, "Velocity", AutoGetVelocity, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CDAQExperiment, "AddVelocityData", AutoAddVelocityData, VT_DISPATCH, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
    DISP_PROPERTY_PARAM(CDAQExperiment, "Pressure", AutoGetPressure, SetNotSupported, VT_DISPATCH, VTS_I4 VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddPressureData", AutoAddPressureData, VT_DISPATCH, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "CloseExpWindow", AutoCloseExpWindow, VT_BOOL, VTS_NONE)
    DISP_FUNCTION(CDAQExperiment, "RecalcDaqData", AutoRecalcDaqData, VT_BSTR, VTS_VARIANT)
    DISP_PROPERTY_PARAM(CDAQExperiment, "DataChecker", AutoGetDataChecker, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CDAQExperiment, "AddDataChecker", AutoAddDataChecker, VT_DISPATCH, VTS_I4 VTS_I4)
END_DISPATCH_MAP()
