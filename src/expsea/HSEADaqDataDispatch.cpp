// The automation members of the experimental SEA data set, in the order of its dispatch map
// (DISPIDs 1 to 30 by position): argument checks with their dispatch errors, then the data set's
// own operations.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/AutomationArgs.h"
#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/SafeArray.h"

namespace HSEADaqDataDispatch_cpp {

// The first three constants are the codes passed to ThrowDispatchError, the next three the string
// resources of their messages. The two are passed side by side and must stay paired.
constexpr WORD kErrNoMainDocument = 10;  // 7620
constexpr WORD kErrMissing = 11;         // 7663 (+ position)
constexpr WORD kErrCombination = 12;     // 7665
constexpr UINT kIdsNoMainDocument = 7620;
constexpr UINT kIdsMissing = 7663;
constexpr UINT kIdsCombination = 7665;
constexpr UINT kIdsPickSource = 7259;
// AutoGetExpPair compares only this many leading characters of an experiment ID.
constexpr int kExpIDLength = 8;

// An argument left out gives the default, while one that can't be converted raises an error with
// its position. Clients thus never get the default silently for a wrong value. OptionalLong
// follows the same rule.
BOOL OptionalBool(const VARIANT& v, BOOL bDefault, int nPosition) {
    if (!IsArgumentGiven(v)) return bDefault;
    bool b = false;
    if (FAILED(VariantToBool(&v, &b, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    return b ? TRUE : FALSE;
}

LONG OptionalLong(const VARIANT& v, LONG nDefault, int nPosition) {
    if (!IsArgumentGiven(v)) return nDefault;
    LONG n = 0;
    if (FAILED(VariantToLong(&v, &n, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    return n;
}

// The band argument: -1 for all bands (missing or negative), else a band below the count.
int BandArgument(const VARIANT& v, int nBands, int nPosition) {
    // With 20 bands, 19 is accepted, 20 raises the range error and -5 becomes -1. With 0 bands any
    // band from 0 up is refused, so a result of 0 or more is always a valid index.
    const LONG n = OptionalLong(v, -1, nPosition);
    if (n < 0) return -1;
    if (n >= nBands) ThrowArgumentError(kDispErrRange, nPosition);
    return static_cast<int>(n);
}

// The arguments that open the band-valued members: two project subsystems (positions 1 and 2)
// and the band (position 3), with a buffer of every band for the values.
struct CPairBandArgs {
    int nBands;
    // -1 stands for all bands; otherwise it is below nBands.
    int nBand;
    // Holds the full spectrum even if one band was asked for, because the value methods fill all
    // bands and BandResult picks afterwards.
    std::vector<double> values;
};

// The checks run in the order of the positions, so with several wrong arguments the first one is
// reported.
CPairBandArgs PairBandArguments(int nBands, LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& band) {
    CheckSubsystemName(lpszFirst, 1);
    CheckSubsystemName(lpszSecond, 2);
    const int nBand = BandArgument(band, nBands, 3);
    // The count is clamped at 0 before the cast, since a negative one would turn into a huge size.
    return {nBands, nBand, std::vector<double>(static_cast<std::size_t>(std::max(nBands, 0)), 0.0)};
}

// One band as VT_R8, or every band as a one-dimensional array of VT_R8.
VARIANT BandResult(const std::vector<double>& values, int nBand) {
    // Any negative band selects the array form; for a data set without bands that array is empty.
    if (nBand < 0) return MakeDoubleArray(values);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    // Relies on BandArgument having refused bands outside the buffer; no check is made here.
    v.dblVal = values[static_cast<std::size_t>(nBand)];
    return v;
}

// TRUE adds a reference for the client, which releases it when done, so the data set keeps its
// own. A null object gives a null pointer.
IDispatch* AddRefDispatch(CCmdTarget* p) { return p ? p->GetIDispatch(TRUE) : nullptr; }

// The type is VT_DISPATCH even for a null object. AutoGetExpPair uses that to answer "nothing
// found" without an error.
VARIANT DispatchResult(CCmdTarget* p) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = AddRefDispatch(p);
    return v;
}

// The variant behind by-reference variants.
const VARIANT& Deref(const VARIANT& v) {
    // Script clients may pass a variant that refers to another variant, even over several levels.
    // The walk stops at the first that is not such a reference or whose pointer is null.
    const VARIANT* p = &v;
    while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
    return *p;
}

CString StringArgument(const VARIANT& v, int nPosition) {
    CString s;
    if (FAILED(VariantToString(&v, &s, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    // Blanks around the text are dropped so that " ER " compares equal to "ER".
    s.Trim();
    return s;
}

// The name of a measurement run from a number or a text: "#%02d" of the number, a text
// beginning with "#" as it stands.
CString RunNameArgument(const VARIANT& v, int nPosition) {
    CString strName;
    // The type is tested behind any references, so a text passed by reference is still treated as
    // text. All other types are converted to a number: 7 gives "#07", 12 gives "#12" and 123 gives
    // "#123".
    if (Deref(v).vt != VT_BSTR) {
        strName.Format("#%02d", static_cast<int>(OptionalLong(v, 0, nPosition)));
        return strName;
    }
    const CString s = StringArgument(v, nPosition);
    // Such a text is not padded: "#7" stays "#7" and does not match a run named "#07".
    if (s.Left(1) == "#") return s;
    // The text "7" gives "#07". A text that doesn't start with a number is read as 0 and gives
    // "#00".
    strName.Format("#%02d", std::atoi(s.GetString()));
    return strName;
}

// The results are the kind numbers that GetExpType is compared with. Case doesn't matter, and -1
// marks an unknown text, which the caller treats as no match.
int ExpKindOfText(const CString& s) {
    if (s.CompareNoCase("CD") == 0) return 0;
    if (s.CompareNoCase("ER") == 0) return 1;
    if (s.CompareNoCase("IE") == 0) return 2;
    return -1;
}

// Writes into a by-reference variant argument; an argument left out or given by value is skipped.
void SetOutArgument(const VARIANT& arg, VARIANT value) {
    // Takes over the value in either case: it is moved into the client's variable without a copy,
    // or cleared below. The caller must not clear or use it afterwards.
    if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal) {
        // Frees what the client's variable held; overwriting it directly would leak an old string
        // or array.
        VariantClear(arg.pvarVal);
        *arg.pvarVal = value;
        return;
    }
    // The value could not be delivered, so its array or string is freed here.
    VariantClear(&value);
}

// The result is a list object even when nothing was found, so clients can ask for its count
// without testing for null.
IDispatch* NewExperimentList(const std::vector<CHSEAExp*>& found) {
    auto* pList = new CMElementList;
    // Set before the first element is added, so that the list treats all of its entries alike.
    pList->SetHoldsReferences(TRUE);
    for (CHSEAExp* p : found) pList->AddCounted(p);
    // FALSE adds no reference: the one from the creation passes to the client, whose release then
    // ends the list.
    return pList->GetIDispatch(FALSE);
}

}  // namespace HSEADaqDataDispatch_cpp

// Shared by all data sets, like ProjectHooks. The hooks lead to the main document and the user
// interface, and a missing one is handled where it is used.
CHSEADaqData::CDispatchHooks& CHSEADaqData::DispatchHooks() {
    static CDispatchHooks hooks;
    return hooks;
}

// Because the position gives the DISPID, inserting, removing or moving an entry renumbers those
// after it and breaks clients that bound to the old numbers; new entries belong at the end. The
// VTS list of each entry must match the parameters of its method, since the call is built from it
// without a compiler check. SetNotSupported makes a property read-only.
BEGIN_DISPATCH_MAP(CHSEADaqData, CHSEAData)
    DISP_PROPERTY_EX(CHSEADaqData, "SensorProject", AutoGetSensorProject, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEADaqData, "AllTargetEnergy", AutoGetAllTargetEnergy, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEADaqData, "AllTargetEnergyType", AutoGetAllTargetEnergyType, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEADaqData, "YoungModulus", AutoGetYoungModulus, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEADaqData, "QtuChDB", AutoGetQtuChDB, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEADaqData, "TreeNode", AutoGetTreeNode, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CHSEADaqData, "GetEnergyRatio", AutoGetEnergyRatio, VT_VARIANT,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "GetInputEnergy", AutoGetInputEnergy, VT_VARIANT,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "UpdateExpSEAData", AutoUpdateExpSEAData, VT_BOOL, VTS_NONE)
    DISP_FUNCTION(CHSEADaqData, "GetExpPair", AutoGetExpPair, VT_VARIANT,
                  VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "RecalcDaqData", AutoRecalcDaqData, VT_BOOL,
                  VTS_BSTR VTS_VARIANT VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "GetLocalPointCount", AutoGetLocalPointCount, VT_I4, VTS_BSTR)
    DISP_FUNCTION(CHSEADaqData, "FindExpData", AutoFindExpData, VT_DISPATCH,
                  VTS_BSTR VTS_BSTR VTS_I2 VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "FindAllExpData", AutoFindAllExpData, VT_DISPATCH, VTS_I2 VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "ExportSensorConfig", AutoExportSensorConfig, VT_BOOL, VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(CHSEADaqData, "ImportSensorConfig", AutoImportSensorConfig, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEADaqData, "ExportSensorAssignment", AutoExportSensorAssignment, VT_BOOL, VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(CHSEADaqData, "ImportSensorAssignment", AutoImportSensorAssignment, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEADaqData, "GetTargetSpl", AutoGetTargetSpl, VT_VARIANT,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "AddExpPair", AutoAddExpPair, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_I2)
    DISP_FUNCTION(CHSEADaqData, "GetExpEnergyRatio", AutoGetExpEnergyRatio, VT_VARIANT,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "RecalcAllDaqData", AutoRecalcAllDaqData, VT_BSTR, VTS_NONE)
    DISP_PROPERTY_EX(CHSEADaqData, "CheckExpData", AutoGetCheckExpData, AutoSetCheckExpData, VT_BOOL)
    DISP_PROPERTY_EX(CHSEADaqData, "ExpDatabaseFilePath", AutoGetExpDatabaseFilePath, AutoSetExpDatabaseFilePath,
                     VT_BSTR)
    DISP_PROPERTY_EX(CHSEADaqData, "ExpDatabaseMappingCount", AutoGetExpDatabaseMappingCount,
                     AutoSetExpDatabaseMappingCount, VT_I4)
    DISP_PROPERTY_PARAM(CHSEADaqData, "ExpDatabaseMappingIndex", AutoGetExpDatabaseMappingIndex,
                        AutoSetExpDatabaseMappingIndex, VT_I4, VTS_I4)
    DISP_FUNCTION(CHSEADaqData, "ResetAllTargetEnergy", AutoResetAllTargetEnergy, VT_EMPTY,
                  VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEADaqData, "EnableSrcErExpPair", AutoEnableSrcErExpPair, VT_EMPTY, VTS_BOOL)
    DISP_FUNCTION(CHSEADaqData, "EnableUserTargetLp", AutoEnableUserTargetLp, VT_EMPTY, VTS_BOOL)
    DISP_FUNCTION(CHSEADaqData, "SetUserTargetLp", AutoSetUserTargetLp, VT_EMPTY, VTS_VARIANT)
END_DISPATCH_MAP()

// ---- 1 to 6: objects of the data set ---------------------------------------------------------------

IDispatch* CHSEADaqData::AutoGetSensorProject() { return m_pSensorProject->GetIDispatch(TRUE); }
// A data set without the matrix returns a null object rather than an error; the flags and the
// Young modulus below do the same.
IDispatch* CHSEADaqData::AutoGetAllTargetEnergy() { return HSEADaqDataDispatch_cpp::AddRefDispatch(m_pErMatrix); }
IDispatch* CHSEADaqData::AutoGetAllTargetEnergyType() { return HSEADaqDataDispatch_cpp::AddRefDispatch(m_pErFlags); }
IDispatch* CHSEADaqData::AutoGetYoungModulus() { return HSEADaqDataDispatch_cpp::AddRefDispatch(FindYoungModulus()); }
// The channel database is not handed out.
IDispatch* CHSEADaqData::AutoGetQtuChDB() { return nullptr; }
IDispatch* CHSEADaqData::AutoGetTreeNode() { return m_pTreeRoot->GetIDispatch(TRUE); }

// ---- 7 to 22: measured values, experiments and the measurement set-up -----------------------------

VARIANT CHSEADaqData::AutoGetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, const VARIANT& band,
                                         const VARIANT& ignore, const VARIANT& fallback) {
    using namespace HSEADaqDataDispatch_cpp;
    CPairBandArgs a = PairBandArguments(GetBandCount(), lpszSource, lpszResponse, band);
    const BOOL bIgnore = OptionalBool(ignore, FALSE, 4);
    const BOOL bFallback = OptionalBool(fallback, FALSE, 5);
    // A single band is asked for directly by GetEnergyRatioAt, and the buffer stays unused.
    if (a.nBand >= 0) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = GetEnergyRatioAt(lpszSource, lpszResponse, a.nBand, bIgnore, bFallback);
        return v;
    }
    if (a.nBands > 0) GetEnergyRatio(lpszSource, lpszResponse, a.values.data(), a.nBands, bIgnore, bFallback);
    // Only the all-bands case gets here, hence the fixed -1. Without bands the result is an empty
    // array.
    return BandResult(a.values, -1);
}

VARIANT CHSEADaqData::AutoGetInputEnergy(LPCTSTR lpszSource, LPCTSTR lpszResponse, const VARIANT& band,
                                         const VARIANT& kind, const VARIANT& symmetric) {
    using namespace HSEADaqDataDispatch_cpp;
    CPairBandArgs a = PairBandArguments(GetBandCount(), lpszSource, lpszResponse, band);
    const LONG nKind = OptionalLong(kind, 0, 4);
    const BOOL bSymmetric = OptionalBool(symmetric, FALSE, 5);
    // The whole spectrum is filled even for a single band, and BandResult then takes the one asked
    // for.
    if (a.nBands > 0)
        GetSetEnergy(lpszSource, lpszResponse, a.values.data(), a.nBands, static_cast<int>(nKind), bSymmetric);
    return BandResult(a.values, a.nBand);
}

BOOL CHSEADaqData::AutoUpdateExpSEAData() {
    using namespace HSEADaqDataDispatch_cpp;
    auto pRecalc = DispatchHooks().pRecalcMainDocument;
    // A missing hook counts as a negative result, so both end in the same "no main document"
    // error. A result of 0 is no error and returns FALSE.
    const int nResult = pRecalc ? pRecalc() : -1;
    if (nResult < 0) ThrowDispatchError(kErrNoMainDocument, kIdsNoMainDocument, 0);
    return nResult ? TRUE : FALSE;
}

VARIANT CHSEADaqData::AutoGetExpPair(const VARIANT& a1, const VARIANT& a2, const VARIANT& a3, const VARIANT& a4,
                                     const VARIANT& a5) {
    using namespace HSEADaqDataDispatch_cpp;
    // The form is the number of leading arguments given; a gap, a missing first or a fifth is
    // no form.
    const VARIANT* args[] = {&a1, &a2, &a3, &a4, &a5};
    // Counts up to the first gap. One argument is an experiment ID, two are an ID and a run, three
    // are a kind and two subsystems, four add a run to these.
    int nGiven = 0;
    while (nGiven < 5 && IsArgumentGiven(*args[nGiven])) nGiven++;
    // Finds arguments behind the gap. With the first, second and fourth given, the count stops at
    // 2, the fourth is then found and the count drops to 0, which raises the error below.
    for (int i = nGiven; i < 5; i++)
        if (IsArgumentGiven(*args[i])) nGiven = 0;
    if (nGiven == 0 || nGiven == 5) ThrowDispatchError(kErrCombination, kIdsCombination, 0);

    // Holds an experiment ID in the forms with one or two arguments and the kind text in those
    // with three or four.
    const CString s1 = StringArgument(a1, 1);
    // The comparison is exact and case-sensitive. A text longer than 8 characters can't match, and
    // a shorter one matches only an ID that is itself that short. The null test serves the
    // two-argument form, where the parent of a run may not be an experiment.
    auto idMatches = [&](const CHSEAExp* pExp) { return pExp && pExp->GetExpID().Left(kExpIDLength) == s1; };
    CMElementList exps, runs;
    // Both lists hold elements of the requested class, which the static casts below depend on.
    CollectByClass(RUNTIME_CLASS(CHSEAExp), exps);
    CollectByClass(RUNTIME_CLASS(CDAQExperiment), runs);
    switch (nGiven) {
        case 1:
            // The first match in the collected order is returned; further experiments with the
            // same leading characters are not looked at.
            for (int i = 0; i < exps.GetCount(); i++)
                if (idMatches(static_cast<CHSEAExp*>(exps[i]))) return DispatchResult(exps[i]);
            break;
        case 2: {
            const CString strRun = RunNameArgument(a2, 2);
            for (int i = 0; i < runs.GetCount(); i++) {
                CMElement* pRun = runs[i];
                // Run names such as "#01" can occur under many experiments, so the parent's ID has
                // to match too.
                if (pRun->GetName() == strRun && idMatches(dynamic_cast<CHSEAExp*>(pRun->GetParent())))
                    return DispatchResult(pRun);
            }
            break;
        }
        default: {
            const CString s2 = StringArgument(a2, 2), s3 = StringArgument(a3, 3);
            const CString strRun = nGiven == 4 ? RunNameArgument(a4, 4) : CString();
            const int nKind = ExpKindOfText(s1);
            // An unknown kind is not an argument error; it leads to the null object at the end.
            if (nKind < 0) break;
            // Both subsystems must occur in the element. For kind 1 (ER) their order counts as
            // well: the first name must be in slot 0 and the second in slot 1. With the names
            // swapped, an ER is not found, while a CD or IE still is.
            auto slotsMatch = [&](int i2, int i3) { return i2 >= 0 && i3 >= 0 && (nKind != 1 || (i2 == 0 && i3 == 1)); };
            // Three arguments return the experiment itself, four return one of its runs. The runs
            // are searched directly, by their own kind, name and subsystems, without going through
            // the parent.
            if (nGiven == 3) {
                for (int i = 0; i < exps.GetCount(); i++) {
                    auto* pExp = static_cast<CHSEAExp*>(exps[i]);
                    if (pExp->GetExpType() == nKind &&
                        slotsMatch(pExp->FindSubsystemIndex(s2), pExp->FindSubsystemIndex(s3)))
                        return DispatchResult(pExp);
                }
            } else {
                for (int i = 0; i < runs.GetCount(); i++) {
                    auto* pRun = static_cast<CDAQExperiment*>(runs[i]);
                    if (pRun->GetExpType() == nKind && pRun->GetName() == strRun &&
                        slotsMatch(pRun->GetSubsystemIndex(s2), pRun->GetSubsystemIndex(s3)))
                        return DispatchResult(pRun);
                }
            }
            break;
        }
    }
    // Reached whenever a valid form finds nothing, so clients have to test for a null object.
    return DispatchResult(nullptr);
}

BOOL CHSEADaqData::AutoRecalcDaqData(LPCTSTR lpszSource, const VARIANT& points, LPCTSTR lpszResponse1,
                                     LPCTSTR lpszResponse2, const VARIANT& result, const VARIANT& message) {
    using namespace HSEADaqDataDispatch_cpp;
    CheckSubsystemName(lpszSource, 1);
    // A required argument that is left out has its own error, different from the one for a value
    // that can't be converted.
    if (!IsArgumentGiven(points)) ThrowDispatchError(kErrMissing, kIdsMissing, 0, 2);
    CArray<int, int> switches;
    if (FAILED(VariantToIntArray(&points, &switches, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
    CheckSubsystemName(lpszResponse1, 3);
    CheckSubsystemName(lpszResponse2, 4);
    const int nBands = std::max(GetBandCount(), 0);
    std::vector<double> buffer(static_cast<std::size_t>(nBands), 0.0);
    // RecalcDaqData takes a plain int pointer and a count, so the switches are copied into a
    // vector that lives through the call.
    std::vector<int> flags(static_cast<std::size_t>(switches.GetSize()));
    for (INT_PTR i = 0; i < switches.GetSize(); i++) flags[static_cast<std::size_t>(i)] = switches[i];
    CString strMessage;
    const BOOL bDone = RecalcDaqData(lpszSource, flags.data(), static_cast<int>(flags.size()), lpszResponse1,
                                     lpszResponse2, buffer.data(), nBands, strMessage);
    // Both outputs are set whether or not the calculation succeeded, so on failure the client can
    // still read the message. Arguments left out or given by value are skipped.
    SetOutArgument(result, MakeDoubleArray(buffer));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    // The new string belongs to the variant, and SetOutArgument either hands it to the client or
    // frees it.
    text.bstrVal = strMessage.AllocSysString();
    SetOutArgument(message, text);
    return bDone;
}

LONG CHSEADaqData::AutoGetLocalPointCount(LPCTSTR lpszSubsystem) {
    CheckSubsystemName(lpszSubsystem, 1);
    return GetLocalPointCount(lpszSubsystem);
}

IDispatch* CHSEADaqData::AutoFindExpData(LPCTSTR lpszSource, LPCTSTR lpszResponse, short nKind,
                                         const VARIANT& directed, const VARIANT& option) {
    using namespace HSEADaqDataDispatch_cpp;
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszResponse, 2);
    // The options are converted before the kind is looked at, so a wrong option raises an error
    // even for a kind that finds nothing.
    const BOOL bDirected = OptionalBool(directed, FALSE, 4);
    const BOOL bAll = OptionalBool(option, FALSE, 5);
    std::vector<CHSEAExp*> found;
    // A kind outside 0 to 2 gives an empty list, not an error; AutoFindAllExpData does the same.
    // AutoAddExpPair, in contrast, refuses such a kind.
    if (nKind >= 0 && nKind <= 2)
        FindExperiments(CGfxUtil::WithoutWaveSuffix(lpszSource), CGfxUtil::WithoutWaveSuffix(lpszResponse), found,
                        nKind, bDirected, bAll);
    return NewExperimentList(found);
}

IDispatch* CHSEADaqData::AutoFindAllExpData(short nKind, const VARIANT& option) {
    using namespace HSEADaqDataDispatch_cpp;
    const BOOL bAll = OptionalBool(option, FALSE, 2);
    std::vector<CHSEAExp*> found;
    if (nKind >= 0 && nKind <= 2) GetExperiments(found, nKind, bAll);
    return NewExperimentList(found);
}

BOOL CHSEADaqData::AutoExportSensorConfig(LPCTSTR lpszPath, LPCTSTR lpszVersion) {
    return m_pSensorProject->WriteTextFile(lpszPath, lpszVersion) ? TRUE : FALSE;
}

BOOL CHSEADaqData::ImportSensorConfig(LPCTSTR lpszPath) {
    // The file is read into a separate project first, so a file that can't be read leaves the
    // current one untouched.
    auto* pRead = new CSensorProject;
    CString strTitle;
    BOOL bRead = pRead->ReadTextFile(lpszPath, strTitle) ? TRUE : FALSE;
    if (bRead) {
        // The database keeps its identity (windows and clients hold it): it takes the contents
        // of the one read through the archive form, which replaces what it held.
        try {
            CMemFile mem;
            {
                // The inner block ends the storing archive before the memory file is rewound. An
                // archive buffers its data, so without the close the last bytes could be missing
                // when the second one loads.
                CArchive ar(&mem, CArchive::store);
                pRead->Serialize(ar);
                ar.Close();
            }
            mem.SeekToBegin();
            // The name is put back after loading, because the load brings in the contents of the
            // project that was read.
            const CString strName = m_pSensorProject->GetName();
            CArchive ar(&mem, CArchive::load);
            m_pSensorProject->Serialize(ar);
            ar.Close();
            m_pSensorProject->SetName(strName);
        } catch (CException&) {
            // An exception from either archive is reported as a failed import and doesn't leave
            // the method, so the release below is reached.
            bRead = FALSE;
        }
    }
    // Gives up the temporary project on success and on failure alike; its contents have been
    // copied by then.
    pRead->ExternalRelease();
    return bRead;
}

BOOL CHSEADaqData::AutoImportSensorConfig(LPCTSTR lpszPath) {
    if (!ImportSensorConfig(lpszPath)) return FALSE;
    // The document is marked as modified only after a successful import. ImportSensorConfig itself
    // doesn't do this, so other callers have to see to it.
    if (auto pModified = DispatchHooks().pSetMainDocumentModified) pModified();
    return TRUE;
}

BOOL CHSEADaqData::AutoExportSensorAssignment(LPCTSTR lpszPath, LPCTSTR lpszVersion) {
    return m_pAssignment->ExportFile(lpszPath, lpszVersion);
}

BOOL CHSEADaqData::AutoImportSensorAssignment(LPCTSTR lpszPath) {
    if (!m_pAssignment->ImportFile(lpszPath)) return FALSE;
    // As for the sensor configuration, a failed import does not mark the document.
    if (auto pModified = DispatchHooks().pSetMainDocumentModified) pModified();
    return TRUE;
}

VARIANT CHSEADaqData::AutoGetTargetSpl(LPCTSTR lpszSource, LPCTSTR lpszTarget, const VARIANT& band,
                                       const VARIANT& symmetric) {
    using namespace HSEADaqDataDispatch_cpp;
    CPairBandArgs a = PairBandArguments(GetBandCount(), lpszSource, lpszTarget, band);
    const BOOL bSymmetric = OptionalBool(symmetric, FALSE, 4);
    // On failure the buffer is cleared, so the client gets zeros and not values from a calculation
    // that broke off.
    if (a.nBands > 0 && !GetTargetSpl(lpszSource, lpszTarget, a.values.data(), a.nBands, bSymmetric))
        std::fill(a.values.begin(), a.values.end(), 0.0);
    return BandResult(a.values, a.nBand);
}

IDispatch* CHSEADaqData::AutoAddExpPair(LPCTSTR lpszSource, LPCTSTR lpszResponse, short nKind) {
    using namespace HSEADaqDataDispatch_cpp;
    CHSEAExpSet* pSet = nullptr;
    // Declared out here because lpszSource may be pointed at its text below and is still read in
    // the last line; in the inner block it would be gone by then.
    CString strSource;
    if (nKind == 0) {
        // Kind 0 uses one general set for all pairs. The search covers direct children only and
        // stops at the first set, and one is added if there is none.
        for (int i = 0; i < GetChildCount() && !pSet; i++)
            if (GetChild(i)->GetID() == kGeneralSetID) pSet = dynamic_cast<CHSEAExpSet*>(GetChild(i));
        if (!pSet) pSet = AddExpSet();
    } else if (nKind == 1) {
        // An empty source name asks the user for the source subsystem.
        if (!lpszSource || !*lpszSource) {
            auto pPick = DispatchHooks().pPickSubsystem;
            CString strPrompt;
            strPrompt.LoadString(kIdsPickSource);
            // Without a picker, or if the user cancels or picks nothing, the call returns null
            // before any set is created.
            if (!pPick || !pPick(strPrompt, strSource) || strSource.IsEmpty()) return nullptr;
            lpszSource = strSource;
        }
        // Kind 1 keeps one set for each source: a second pair with the same source joins the
        // existing set.
        pSet = FindExpSet(lpszSource);
        if (!pSet) pSet = CreateExpSet(lpszSource);
    } else {
        // Kind 2 and any other value are refused; pairs can be added for kinds 0 and 1 only.
        ThrowArgumentError(kDispErrRange, 3);
    }
    if (!pSet) return nullptr;
    return AddRefDispatch(pSet->AddExperiment(lpszSource, lpszResponse, nKind, FALSE));
}

VARIANT CHSEADaqData::AutoGetExpEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszResponse, const VARIANT& band,
                                            const VARIANT& kind, const VARIANT& symmetric) {
    using namespace HSEADaqDataDispatch_cpp;
    CPairBandArgs a = PairBandArguments(GetBandCount(), lpszSource, lpszResponse, band);
    const LONG nKind = OptionalLong(kind, 0, 4);
    // The kind is checked before anything is looked up, so a value such as 3 raises the error even
    // in a data set without bands.
    if (nKind < 0 || nKind > 2) ThrowArgumentError(kDispErrRange, 4);
    const BOOL bSymmetric = OptionalBool(symmetric, FALSE, 5);
    // The pair is first looked up as given. Only if that fails and the client asked for symmetry
    // is the mirrored pair tried; measured values of the pair itself thus come first.
    if (a.nBands > 0 &&
        !GetExpEnergyRatio(lpszSource, lpszResponse, a.values.data(), a.nBands, static_cast<int>(nKind), FALSE) &&
        bSymmetric) {
        // Copies, because MirrorNamePairNoCross changes the two names in place and the client's
        // strings must not be altered.
        CString s(lpszSource), r(lpszResponse);
        // The second lookup runs only if the names could be mirrored, and writes to the same
        // buffer; if it fails too, the values are cleared.
        if (CGfxUtil::MirrorNamePairNoCross(s, r) &&
            !GetExpEnergyRatio(s, r, a.values.data(), a.nBands, static_cast<int>(nKind), FALSE))
            std::fill(a.values.begin(), a.values.end(), 0.0);
    }
    return BandResult(a.values, a.nBand);
}

BSTR CHSEADaqData::AutoRecalcAllDaqData() {
    std::vector<CMElement*> list;
    // Each kind is read into its own list and appended, so the experiments reach the calculator in
    // the order of kinds 0, 1, 2.
    for (int nKind : {0, 1, 2}) {
        std::vector<CHSEAExp*> part;
        GetExperiments(part, nKind, FALSE);
        list.insert(list.end(), part.begin(), part.end());
    }
    CDAQCalculator calculator;
    // The order matters: experiments and options have to be set before Run, and the report is
    // built from the same calculator once it has finished.
    calculator.AddExperiments(list, FALSE);
    calculator.SetDAQOptions(nullptr);
    calculator.Run();
    calculator.MarkDocumentModified();
    CString strReport;
    // The flags are combined to choose which groups of messages the returned text contains.
    CDAQCalcReport(calculator).GetReportText(strReport, CDAQCalcReport::kNotFound | CDAQCalcReport::kTwoFiles |
                                                            CDAQCalcReport::kUnreadable | CDAQCalcReport::kFailed);
    // The string is allocated for the client, which has to free it.
    return strReport.AllocSysString();
}

// ---- 23 to 30: settings of the data set --------------------------------------------------------------

BOOL CHSEADaqData::AutoGetCheckExpData() { return m_nCheckFlag ? TRUE : FALSE; }
// Any nonzero value is stored as 1, so the field holds just 0 or 1 when set from here.
void CHSEADaqData::AutoSetCheckExpData(BOOL bFlag) { m_nCheckFlag = bFlag ? 1 : 0; }
CString CHSEADaqData::AutoGetExpDatabaseFilePath() { return m_strDatabasePath; }
// A null path is stored as an empty one.
void CHSEADaqData::AutoSetExpDatabaseFilePath(LPCTSTR lpsz) { m_strDatabasePath = lpsz ? lpsz : ""; }
LONG CHSEADaqData::AutoGetExpDatabaseMappingCount() { return static_cast<LONG>(m_DatabaseMapping.GetSize()); }

void CHSEADaqData::AutoSetExpDatabaseMappingCount(LONG n) {
    // A negative count is refused; the mapping stays as it was.
    if (n < 0) ThrowArgumentError(kDispErrRange, 1);
    // The old size has to be read before SetSize. Growing from 3 to 5 sets entries 3 and 4 to 0
    // and keeps the first three; shrinking from 5 to 2 drops the last three, and the loop doesn't
    // run.
    const INT_PTR nOld = m_DatabaseMapping.GetSize();
    m_DatabaseMapping.SetSize(n);
    for (INT_PTR i = nOld; i < n; i++) m_DatabaseMapping[i] = 0;
}

LONG CHSEADaqData::AutoGetExpDatabaseMappingIndex(LONG i) {
    // Indices run from 0 to the count less one, so with an empty mapping every index is refused.
    if (i < 0 || i >= m_DatabaseMapping.GetSize()) ThrowArgumentError(kDispErrRange, 1);
    return m_DatabaseMapping[i];
}

void CHSEADaqData::AutoSetExpDatabaseMappingIndex(LONG i, LONG n) {
    // Writing doesn't enlarge the mapping; the client has to set the count first.
    if (i < 0 || i >= m_DatabaseMapping.GetSize()) ThrowArgumentError(kDispErrRange, 1);
    m_DatabaseMapping[i] = static_cast<int>(n);
}

void CHSEADaqData::AutoResetAllTargetEnergy(const VARIANT& off, const VARIANT& data, const VARIANT& multi) {
    using namespace HSEADaqDataDispatch_cpp;
    // All three default to TRUE, so a call without arguments passes every option switched on. To
    // leave one out, the client must pass FALSE at its position.
    const BOOL bOff = OptionalBool(off, TRUE, 1);
    const BOOL bData = OptionalBool(data, TRUE, 2);
    const BOOL bMulti = OptionalBool(multi, TRUE, 3);
    UpdateExpSEAData(bOff, bData, bMulti);
}

void CHSEADaqData::AutoEnableSrcErExpPair(BOOL bFlag) { EnableIEExperiments(bFlag ? 1 : 0); }
// Only stores the switch; no values are recalculated here.
void CHSEADaqData::AutoEnableUserTargetLp(BOOL bFlag) { m_nUserTargetSwitch = bFlag ? 1 : 0; }

void CHSEADaqData::AutoSetUserTargetLp(const VARIANT& table) {
    // An array of 4-byte integers (also by reference) of two dimensions, the first of three.
    const VARIANT& v = HSEADaqDataDispatch_cpp::Deref(table);
    // The mask removes the array and reference flags, so VT_ARRAY, VT_BYREF and VT_I4 together
    // leave VT_I4. Each accepted type is 4 bytes wide, which matters because the elements are
    // later read straight into a LONG.
    const VARTYPE vtElement = static_cast<VARTYPE>(v.vt & VT_TYPEMASK);
    if (!(v.vt & VT_ARRAY) || (vtElement != VT_I4 && vtElement != VT_UI4 && vtElement != VT_UINT))
        ThrowArgumentError(kDispErrBadValue, 1);
    // With VT_BYREF the variant holds a pointer to the array pointer, which may itself be null;
    // both forms end up in the same test below.
    SAFEARRAY* psa = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    if (!psa || SafeArrayGetDim(psa) != 2) ThrowArgumentError(kDispErrBadValue, 1);
    // The presets describe an empty range. If the bounds of the first dimension can't be read, 0
    // to -1 gives a length of 0 and the table is refused.
    LONG lRow0 = 0, lRow1 = -1, lCol0 = 0, lCol1 = -1;
    SafeArrayGetLBound(psa, 1, &lRow0);
    SafeArrayGetUBound(psa, 1, &lRow1);
    SafeArrayGetLBound(psa, 2, &lCol0);
    SafeArrayGetUBound(psa, 2, &lCol1);
    // The length comes from both bounds, so arrays that start at 0 (0 to 2) and at 1 (1 to 3) are
    // both accepted.
    if (lRow1 - lRow0 + 1 != 3) ThrowArgumentError(kDispErrBadValue, 1);
    // A second dimension without elements gives n = 0, and SetUserTargetLp is then called with
    // empty rows.
    const int n = std::max(0, static_cast<int>(lCol1 - lCol0 + 1));
    std::vector<int> rows[3];
    for (int k = 0; k < 3; k++) {
        rows[k].resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; i++) {
            // The lower bounds are added because the indices are absolute: in an array that starts
            // at 1 in both dimensions, k = 2 and i = 0 read element (3, 1).
            const LONG idx[2] = {lRow0 + k, lCol0 + i};
            LONG value = 0;
            if (FAILED(SafeArrayGetElement(psa, idx, &value))) ThrowArgumentError(kDispErrBadValue, 1);
            rows[k][static_cast<std::size_t>(i)] = static_cast<int>(value);
        }
    }
    // Called only after every element has been read, so an error on the way leaves the existing
    // table as it was. The three rows are passed as parallel arrays of n entries each.
    SetUserTargetLp(rows[0].data(), rows[1].data(), rows[2].data(), n);
}
