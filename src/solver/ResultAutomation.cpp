// The automation members of a result. Every argument is checked before anything changes.
//
// Frequency arguments: missing means all bands (an array of doubles); a real number must be the
// exact centre of one of the result's bands; an integer is a band index. Single values that are
// missing come back as VT_EMPTY; real values, negative levels included, as they are.
#include <vector>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxCalc.h"
#include "core/HSEAFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemNames.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/SafeArray.h"
#include "solver/ExperimentalData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/InputContribution.h"
#include "solver/ResultSupport.h"
#include "solver/SEAModelData.h"

namespace {
// The mark for a missing value. MakeValue tests it for equality and the modal energy ratio getters
// with >, so both rely on it lying below the real values.
constexpr double F = CGfxCalc::NoValue;
constexpr WORD kDispErrArgumentRequired = 11;  // 7663: an optional argument this call needs

// Adds a reference for the client, whose release then leaves the owner's reference alone. A null
// object becomes a null pointer, not an error.
IDispatch* AddRefDispatch(CCmdTarget* p) { return p ? p->GetIDispatch(TRUE) : nullptr; }

// Reads an optional yes/no argument. The position is the argument's 1-based place in the call and
// is used only to report it. The code after a failed conversion relies on ThrowArgumentError not
// returning.
BOOL FlagArgument(const VARIANT& v, BOOL bDefault, int nPosition) {
    if (!IsArgumentGiven(v))
        return bDefault;
    bool b = false;
    if (FAILED(VariantToBool(&v, &b, TRUE)))
        ThrowArgumentError(kDispErrConvert, nPosition);
    return b ? TRUE : FALSE;
}

// Stores the number as it is, without the test for F that MakeValue makes.
VARIANT MakeDouble(double d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

// A single value: VT_EMPTY when it is missing.
VARIANT MakeValue(double d) {
    VARIANT v;
    VariantInit(&v);
    // VariantInit has already set VT_EMPTY, so a missing value needs no further step. The test is
    // for exact equality, which lets negative decibel values through.
    if (d != F) {
        v.vt = VT_R8;
        v.dblVal = d;
    }
    return v;
}

VARIANT MakeArray(const std::vector<double>& values) {
    // A one-dimensional array with lower bound 0, so element b is band b. Missing entries keep the
    // value F here, as a VT_R8 array has no empty element.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    if (!psa)
        AfxThrowMemoryException();
    double* pData = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&pData));
    for (std::size_t i = 0; i < values.size(); ++i)
        pData[i] = values[i];
    SafeArrayUnaccessData(psa);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_R8;
    // Ownership of the array passes to the variant; whoever clears the variant frees it.
    v.parray = psa;
    return v;
}

// Returns the error as a value: the call itself succeeds and the client finds a VT_ERROR variant.
VARIANT MakeError(SCODE sc) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = sc;
    return v;
}

// Takes over the caller's reference without adding one, so the pointer passed in must already
// carry a reference for the client.
VARIANT MakeObject(IDispatch* pDispatch) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = pDispatch;
    return v;
}

// The band of a frequency argument; -1 when it is missing.
int BandArgument(CHSEAData* pData, const VARIANT& frequency, int nPosition) {
    // The variant's type decides the meaning: a real 1000.0 asks for the band centred at 1000 Hz,
    // an integer 1000 for the band with index 1000. Callers read -1 as all bands, so an invalid
    // argument must throw and never come back as -1.
    if (!IsArgumentGiven(frequency))
        return -1;
    if (IsRealVariant(frequency)) {
        double f = 0.0;
        VariantToDouble(&frequency, &f, TRUE);
        // Data without an octave manager has no centre to match, so any real frequency is then
        // refused as a bad value.
        const int nBand = pData->GetOctaveManager() ? pData->GetOctaveManager()->FindFrequency(f) : -1;
        if (nBand < 0)
            ThrowArgumentError(kDispErrBadValue, nPosition);
        return nBand;
    }
    LONG nBand = 0;
    if (FAILED(VariantToLong(&frequency, &nBand, TRUE)))
        ThrowArgumentError(kDispErrConvert, nPosition);
    // With 18 bands the indices 0 to 17 pass. The test is made on the LONG before the cast to int.
    if (nBand < 0 || nBand >= pData->GetBandCount())
        ThrowArgumentError(kDispErrRange, nPosition);
    return static_cast<int>(nBand);
}

// For calls that can answer for a single band only: a missing frequency is an error here instead
// of standing for all bands.
int RequiredBandArgument(CHSEAData* pData, const VARIANT& frequency, int nPosition) {
    const int nBand = BandArgument(pData, frequency, nPosition);
    if (nBand < 0)
        ThrowArgumentError(kDispErrArgumentRequired, nPosition);
    return nBand;
}
}  // namespace

LONG CHSEAResultData::AutoGetDlfConstraint() { return m_nDlfConstraint; }
LONG CHSEAResultData::AutoGetClfConstraint() { return m_nClfConstraint; }
BOOL CHSEAResultData::AutoGetKeepClfReciprocity() { return m_bKeepClfReciprocity; }
BOOL CHSEAResultData::AutoGetMergeGlobalClfs() { return m_bMergeGlobalClfs; }
BOOL CHSEAResultData::AutoGetSymmetricCopy() { return m_bSymmetricCopy; }
BOOL CHSEAResultData::AutoGetAutoRecalc() { return m_bAutoRecalc; }
// Only stores the switch; no recalculation is started from here.
void CHSEAResultData::AutoSetAutoRecalc(BOOL bValue) { m_bAutoRecalc = bValue; }
BOOL CHSEAResultData::AutoGetMultiInputPowerCalc() { return m_bMultiInputPowerCalc; }
void CHSEAResultData::AutoSetMultiInputPowerCalc(BOOL bValue) { m_bMultiInputPowerCalc = bValue; }
CString CHSEAResultData::AutoGetMainInputPowerSubsystem() { return m_strMainInputPowerSubsystem; }

void CHSEAResultData::AutoSetMainInputPowerSubsystem(LPCTSTR lpszName) {
    // A null or empty name skips the check, so the main subsystem can be cleared. Any other name
    // must belong to the project, and the stored name stays unchanged when it does not.
    if (lpszName && *lpszName && !GetSystemContext().IsProjectSubsystem(lpszName))
        ThrowArgumentError(kDispErrBadValue, 1);
    // Kept as given, without a wave sign; AutoGetModalEnergyError adds the sign when it uses the
    // name as its default source.
    m_strMainInputPowerSubsystem = lpszName;
}

BOOL CHSEAResultData::AutoGetUpdateDataFlag(LONG nBand) {
    // The band is checked here because it is a plain LONG from the client and does not pass
    // through BandArgument.
    if (nBand < 0 || nBand >= GetBandCount())
        ThrowArgumentError(kDispErrRange, 1);
    return GetUpdateDataFlag(nBand) != 0;
}

void CHSEAResultData::AutoSetUpdateDataFlag(LONG nBand, BOOL bValue) {
    if (nBand < 0 || nBand >= GetBandCount())
        ThrowArgumentError(kDispErrRange, 1);
    // Any non-zero BOOL is stored as 1, the same form AutoUpdateData writes.
    SetUpdateDataFlag(nBand, bValue ? 1 : 0);
}

IDispatch* CHSEAResultData::AutoGetSEAModelData() { return AddRefDispatch(GetSEAModelData(FALSE)); }
// The property remains visible to clients, but reading it raises an error instead of giving an
// object.
IDispatch* CHSEAResultData::AutoGetGlobalClfs() { ThrowArgumentError(kDispErrNotSupported); }
IDispatch* CHSEAResultData::AutoGetInputPower() { return AddRefDispatch(GetInputPower(FALSE)); }
IDispatch* CHSEAResultData::AutoGetModalEnergy() { return AddRefDispatch(GetModalEnergy(FALSE)); }
IDispatch* CHSEAResultData::AutoGetSolverMatrix() { return AddRefDispatch(GetSolverMatrix()); }

IDispatch* CHSEAResultData::AutoGetInputPowerSubsystems(const VARIANT& raw) {
    // Read before the table is created, so that a bad argument cannot leave an unowned table
    // behind.
    const BOOL bRaw = FlagArgument(raw, FALSE, 1);
    auto* pTable = new CHSEASubsystemTable;
    GetInputSubsystems(pTable, bRaw);
    return pTable->GetIDispatch(FALSE);  // the table's one reference goes to the client
}

VARIANT CHSEAResultData::AutoGetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency) {
    // The checked names, not the raw arguments, are used from here on. The positions 1, 2 and 3
    // let the client see which argument was refused.
    const CString strSource = CheckedSubsystemName(lpszSource, 1);
    const CString strReceiver = CheckedSubsystemName(lpszReceiver, 2);
    const int nBand = BandArgument(this, frequency, 3);
    if (nBand >= 0)
        return MakeValue(GetGlobalClf(strSource, strReceiver, nBand, -1, nullptr));
    // Filled with F beforehand, so a band that GetGlobalClfs does not write reads as missing and
    // not as 0.
    std::vector<double> values(static_cast<std::size_t>(GetBandCount()), F);
    GetGlobalClfs(strSource, strReceiver, values.data(), GetBandCount(), -1, nullptr);
    return MakeArray(values);
}

VARIANT CHSEAResultData::AutoGetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& frequency) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    const int nBand = BandArgument(this, frequency, 3);
    // The maxima are fetched for the whole band set even when one band is asked for; the band is
    // picked out afterwards.
    std::vector<double> values(static_cast<std::size_t>(GetBandCount()), F);
    const BOOL bFound = GetMaxClfs(lpszSource, lpszReceiver, values.data(), GetBandCount());
    // When nothing was found, a single band gives VT_EMPTY, while the array form returns the
    // values as they stand.
    if (nBand >= 0)
        return MakeValue(bFound ? values[static_cast<std::size_t>(nBand)] : F);
    return MakeArray(values);
}

VARIANT CHSEAResultData::AutoGetEnergy(LPCTSTR lpszName, const VARIANT& frequency, const VARIANT& level) {
    const CString strName = CheckedSubsystemName(lpszName, 1);
    const int nBand = BandArgument(this, frequency, 2);
    // Converted before any energy is read, so a bad flag is reported even when the band alone
    // would settle the call.
    const BOOL bLevel = FlagArgument(level, FALSE, 3);
    if (nBand >= 0)
        return MakeValue(GetEnergy(strName, nBand, bLevel));
    // The same pattern as for the CLFs: one band gives a single value, no band gives an array with
    // one entry per band.
    std::vector<double> values(static_cast<std::size_t>(GetBandCount()), F);
    GetEnergies(strName, values.data(), GetBandCount(), bLevel);
    return MakeArray(values);
}

VARIANT CHSEAResultData::AutoGetEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& frequency,
                                            const VARIANT& level) {
    const CString strFirst = CheckedSubsystemName(lpszFirst, 1);
    const CString strSecond = CheckedSubsystemName(lpszSecond, 2);
    const int nBand = BandArgument(this, frequency, 3);
    // Four arguments here, so the level flag is reported as position 4, not 3 as in AutoGetEnergy.
    const BOOL bLevel = FlagArgument(level, FALSE, 4);
    if (nBand >= 0)
        return MakeValue(GetEnergyRatio(strFirst, strSecond, nBand, bLevel));
    std::vector<double> values(static_cast<std::size_t>(GetBandCount()), F);
    GetEnergyRatios(strFirst, strSecond, values.data(), GetBandCount(), bLevel);
    return MakeArray(values);
}

// Turns a calculated function into the client's variant and settles its ownership. bKeep must be
// the flag the function was calculated with: a kept function belongs to the result and is left
// alone, a temporary one is released here.
VARIANT CHSEAResultData::LevelResult(CHSEAFunction* pFunction, int nBand, BOOL bKeep) {
    if (!pFunction)
        return MakeError(DISP_E_EXCEPTION);
    VARIANT v;
    if (nBand >= 0) {
        // The function's own band count is the limit, not the result's; a band beyond it gives
        // VT_EMPTY.
        v = MakeValue(nBand < static_cast<int>(pFunction->GetFrequencyCount()) ? *pFunction->GetValuePtr(nBand) : F);
    } else {
        std::vector<double> values(pFunction->GetFrequencyCount());
        for (std::size_t b = 0; b < values.size(); ++b)
            values[b] = *pFunction->GetValuePtr(static_cast<int>(b));
        v = MakeArray(values);
    }
    // Released only after the values have been copied into the variant, because they are read
    // straight from the function's storage.
    if (!bKeep)
        pFunction->ExternalRelease();
    return v;
}

VARIANT CHSEAResultData::AutoGetSoundPressureLevel(LPCTSTR lpszCavity, const VARIANT& frequency, const VARIANT& keep) {
    const CString strName = CheckedSubsystemName(lpszCavity, 1);
    const int nBand = BandArgument(this, frequency, 2);
    const BOOL bKeep = FlagArgument(keep, FALSE, 3);
    // The whole function is calculated even for one band; LevelResult then picks the band and
    // drops the function unless it is kept.
    return LevelResult(CalcSoundPressureLevel(strName, bKeep), nBand, bKeep);
}

VARIANT CHSEAResultData::AutoGetVibrationLevel(LPCTSTR lpszShell, const VARIANT& frequency, const VARIANT& keep) {
    const CString strName = CheckedSubsystemName(lpszShell, 1);
    const int nBand = BandArgument(this, frequency, 2);
    // With keep omitted the client gets numbers only and no new element stays behind.
    const BOOL bKeep = FlagArgument(keep, FALSE, 3);
    return LevelResult(CalcVibrationLevel(strName, bKeep), nBand, bKeep);
}

VARIANT CHSEAResultData::AutoGetPowerContribution(LPCTSTR lpszName, const VARIANT& frequency, const VARIANT& keep) {
    const CString strName = CheckedSubsystemName(lpszName, 1);
    BandArgument(this, frequency, 2);  // checked; every band is computed
    const BOOL bKeep = FlagArgument(keep, FALSE, 3);
    CHSEAPowerContribution* pContribution = CalcPowerContribution(strName, bKeep);
    if (!pContribution)
        return MakeError(DISP_E_EXCEPTION);
    // A kept contribution is new to the project, so the views are told; a temporary one never
    // reaches them.
    if (bKeep)
        NotifyProjectViews(0, nullptr);
    // A kept object is also held by the result, so the client needs a reference of its own. For a
    // temporary one the flag is FALSE and the creator's reference goes to the client.
    return MakeObject(pContribution->GetIDispatch(bKeep));
}

VARIANT CHSEAResultData::AutoGetDominantPath(LPCTSTR lpszName, const VARIANT& frequency, const VARIANT& keep) {
    const CString strName = CheckedSubsystemName(lpszName, 1);
    const int nBand = BandArgument(this, frequency, 2);
    const BOOL bKeep = FlagArgument(keep, FALSE, 3);
    // Unlike the power contribution, the band is passed on; -1 stands for a missing frequency.
    CHSEADominantPathData* pData = CalcDominantPath(strName, bKeep, nBand);
    if (!pData)
        return MakeError(DISP_E_EXCEPTION);
    if (bKeep)
        NotifyProjectViews(0, nullptr);
    // The same rule of ownership as in AutoGetPowerContribution: an extra reference only if the
    // result keeps the data.
    return MakeObject(pData->GetIDispatch(bKeep));
}

VARIANT CHSEAResultData::AutoGetCalcModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& frequency,
                                                     const VARIANT& level) {
    const CString strFirst = CheckedSubsystemName(lpszFirst, 1);
    const CString strSecond = CheckedSubsystemName(lpszSecond, 2);
    // The ratio is a single number, so there is no array form to fall back on.
    const int nBand = RequiredBandArgument(this, frequency, 3);
    const BOOL bLevel = FlagArgument(level, FALSE, 4);
    const double d = GetCalcModalEnergyRatio(strFirst, strSecond, nBand, bLevel);
    // A missing ratio is reported as a VT_ERROR variant with code 87, not as VT_EMPTY. A NaN also
    // fails the comparison and takes the error path.
    return d > F ? MakeDouble(d) : MakeError(87);
}

VARIANT CHSEAResultData::AutoGetExpModalEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& frequency,
                                                    const VARIANT& level) {
    const CString strFirst = CheckedSubsystemName(lpszFirst, 1);
    const CString strSecond = CheckedSubsystemName(lpszSecond, 2);
    const int nBand = RequiredBandArgument(this, frequency, 3);
    const BOOL bLevel = FlagArgument(level, FALSE, 4);
    // Measured values come from the project's experimental data, the only difference from the
    // calculated ratio above.
    const double d = GetExpModalEnergyRatio(strFirst, strSecond, GetProjectExperimentalData(), nBand, bLevel);
    return d > F ? MakeDouble(d) : MakeError(87);
}

VARIANT CHSEAResultData::AutoGetModalEnergyError(const VARIANT& source, const VARIANT& targets,
                                                 const VARIANT& frequency) {
    CString strSource;
    // An omitted source and an empty string are treated alike: both leave strSource empty and lead
    // to the main input power subsystem below.
    if (IsArgumentGiven(source)) {
        if (FAILED(VariantToString(&source, &strSource, TRUE)))
            ThrowArgumentError(kDispErrConvert, 1);
        if (!strSource.IsEmpty())
            strSource = CheckedSubsystemName(strSource, 1);
    }
    if (strSource.IsEmpty())
        strSource = GetSystemContext().GetNameWithWaveSign(m_strMainInputPowerSubsystem);
    // A local table that is never handed out, so its reference count plays no part and it ends
    // with the call.
    CHSEASubsystemTable table;
    CString strTarget;
    // The targets may be one name or a table object. The string conversion is tried first, and
    // only its failure leads to the object branch.
    if (SUCCEEDED(VariantToString(&targets, &strTarget, TRUE))) {
        table.Add(CheckedSubsystemName(strTarget, 2));
    } else {
        IDispatch* pDispatch = nullptr;
        if (FAILED(VariantToDispatch(&targets, &pDispatch, TRUE)))
            ThrowArgumentError(kDispErrConvert, 2);
        // A variant can hold an object type with a null pointer; this gets its own error, apart
        // from a variant that is no object at all.
        if (!pDispatch)
            ThrowArgumentError(kDispErrNull, 2);
        // Only the program's own subsystem table is accepted, and an empty one is refused, so at
        // least one target is added below.
        CHSEASubsystemTable* pGiven = CHSEASubsystemTable::FromDispatch(pDispatch);
        if (!pGiven || pGiven->GetCount() == 0)
            ThrowArgumentError(kDispErrBadValue, 2);
        // Copied into the local table with wave signs added, so the client's table stays as it
        // was.
        for (int i = 0; i < pGiven->GetCount(); ++i)
            table.Add(GetSystemContext().GetNameWithWaveSign(pGiven->GetName(i)));
    }
    const int nBand = RequiredBandArgument(this, frequency, 3);
    // Counted after filling, so the arrays match the table's final size, which is also the size
    // CalcModalEnergyError has to write to.
    const std::size_t n = static_cast<std::size_t>(table.GetCount());
    std::vector<double> calc(n, F), exp(n, F), err(n, F);
    CalcModalEnergyError(strSource, &table, nBand, calc.data(), exp.data(), err.data());
    // The form follows the number of targets: a table with one name gives a plain number like a
    // string does, three names give an array of three in the table's order. The calculated and
    // measured values serve only as buffers.
    return n == 1 ? MakeDouble(err[0]) : MakeArray(err);
}

void CHSEAResultData::AutoResetUpdateDataFlag(const VARIANT& showProgress) {
    // Runs the recalculation with the band flags and the multi-input setting as they stand. Its
    // BOOL is dropped; AutoUpdateData is the call that returns it.
    Recalc(FlagArgument(showProgress, FALSE, 1));
}

BOOL CHSEAResultData::AutoUpdateData(const VARIANT& multiInputPowers, const VARIANT& flags,
                                     const VARIANT& showProgress) {
    // The default is TRUE, so leaving the argument out does not keep the stored setting but
    // switches it on.
    const BOOL bMulti = FlagArgument(multiInputPowers, TRUE, 1);
    CArray<bool, bool> values;
    const bool bFlags = IsArgumentGiven(flags);
    if (bFlags) {
        if (FAILED(VariantToBoolArray(&flags, &values, TRUE)))
            ThrowArgumentError(kDispErrConvert, 2);
        // Exactly one flag per band is required, because the loop below reads values by band
        // index.
        if (values.GetSize() != GetBandCount())
            ThrowArgumentError(kDispErrBadValue, 2);
    }
    const BOOL bShow = FlagArgument(showProgress, FALSE, 3);
    // State changes only from here on. Moving this above the checks would leave the setting
    // changed after a refused call.
    m_bMultiInputPowerCalc = bMulti;
    // For three bands, flags of True, False, True store 1, 0, 1. When the argument is omitted, the
    // present flags decide.
    if (bFlags)
        for (int b = 0; b < GetBandCount(); ++b)
            SetUpdateDataFlag(b, values[b] ? 1 : 0);
    // Comes last, since the recalculation has to see the setting and flags just stored.
    return Recalc(bShow);
}

IDispatch* CHSEAResultData::AutoCalcSPL(LPCTSTR lpszCavity) {
    const CString strName = CheckedSubsystemName(lpszCavity, 1);
    // Always kept, unlike AutoGetSoundPressureLevel, which returns numbers and keeps the function
    // only on request.
    CHSEAFunction* pFunction = CalcSoundPressureLevel(strName, TRUE);
    if (!pFunction)
        return nullptr;
    // The views are given the new element itself, before the client receives it. When nothing was
    // calculated, the client gets a null object and no view is told.
    NotifyProjectViews(2002, pFunction);
    return pFunction->GetIDispatch(TRUE);
}

IDispatch* CHSEAResultData::AutoCalcPowerContribution(LPCTSTR lpszName) {
    const CString strName = CheckedSubsystemName(lpszName, 1);
    CHSEAPowerContribution* pContribution = CalcPowerContribution(strName, TRUE);
    if (!pContribution)
        return nullptr;
    NotifyProjectViews(2002, pContribution);
    // TRUE adds the client's reference, as the result holds the kept contribution with its own.
    return pContribution->GetIDispatch(TRUE);
}

IDispatch* CHSEAResultData::AutoCalcInputContribution(LPCTSTR lpszTarget) {
    const CString strName = CheckedSubsystemName(lpszTarget, 1);
    // The argument names the receiving end: the contribution is worked out for this target.
    CInputContribution* pContribution = CalcInputContribution(strName, TRUE);
    if (!pContribution)
        return nullptr;
    NotifyProjectViews(2002, pContribution);
    return pContribution->GetIDispatch(TRUE);
}

// The table for late-bound clients. No entry gives an explicit DISPID, so MFC derives the numbers
// from the order of the entries, and inserting one shifts those after it. The VT_ and VTS_ types
// must match the member functions exactly, as the call is built from them at run time.
// SetNotSupported makes a property read-only. The last three functions have no counterpart among
// the dual methods below.
BEGIN_DISPATCH_MAP(CHSEAResultData, CHSEAData)
    DISP_PROPERTY_EX(CHSEAResultData, "DlfConstraint", AutoGetDlfConstraint, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CHSEAResultData, "ClfConstraint", AutoGetClfConstraint, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CHSEAResultData, "KeepClfReciprocity", AutoGetKeepClfReciprocity, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAResultData, "MergeGlobalClfs", AutoGetMergeGlobalClfs, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAResultData, "SymmetricCopy", AutoGetSymmetricCopy, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAResultData, "AutoRecalc", AutoGetAutoRecalc, AutoSetAutoRecalc, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAResultData, "MultiInputPowerCalc", AutoGetMultiInputPowerCalc,
                     AutoSetMultiInputPowerCalc, VT_BOOL)
    DISP_PROPERTY_EX(CHSEAResultData, "MainInputPowerSubsystem", AutoGetMainInputPowerSubsystem,
                     AutoSetMainInputPowerSubsystem, VT_BSTR)
    DISP_PROPERTY_PARAM(CHSEAResultData, "UpdateDataFlag", AutoGetUpdateDataFlag, AutoSetUpdateDataFlag, VT_BOOL,
                        VTS_I4)
    DISP_PROPERTY_EX(CHSEAResultData, "SEAModelData", AutoGetSEAModelData, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAResultData, "GlobalClfs", AutoGetGlobalClfs, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAResultData, "InputPower", AutoGetInputPower, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CHSEAResultData, "ModalEnergy", AutoGetModalEnergy, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CHSEAResultData, "InputPowerSubsystems", AutoGetInputPowerSubsystems, SetNotSupported,
                        VT_DISPATCH, VTS_VARIANT)
    DISP_PROPERTY_EX(CHSEAResultData, "SolverMatrix", AutoGetSolverMatrix, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CHSEAResultData, "GetGlobalClf", AutoGetGlobalClf, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetMaxClf", AutoGetMaxClf, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetEnergy", AutoGetEnergy, VT_VARIANT, VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetEnergyRatio", AutoGetEnergyRatio, VT_VARIANT,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetSoundPressureLevel", AutoGetSoundPressureLevel, VT_VARIANT,
                  VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetVibrationLevel", AutoGetVibrationLevel, VT_VARIANT,
                  VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetPowerContribution", AutoGetPowerContribution, VT_VARIANT,
                  VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetDominantPath", AutoGetDominantPath, VT_VARIANT,
                  VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetCalcModalEnergyRatio", AutoGetCalcModalEnergyRatio, VT_VARIANT,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetExpModalEnergyRatio", AutoGetExpModalEnergyRatio, VT_VARIANT,
                  VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "GetModalEnergyError", AutoGetModalEnergyError, VT_VARIANT,
                  VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "ResetUpdateDataFlag", AutoResetUpdateDataFlag, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "UpdateData", AutoUpdateData, VT_BOOL, VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAResultData, "CalcSPL", AutoCalcSPL, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CHSEAResultData, "CalcPowerContribution", AutoCalcPowerContribution, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CHSEAResultData, "CalcInputContribution", AutoCalcInputContribution, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAResultData, CHSEAData)
    INTERFACE_PART(CHSEAResultData, IID_IHSEAResultData, DualHSEAResultData)
    INTERFACE_PART(CHSEAResultData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define RESULT_DUAL(body)                                                                                      \
    METHOD_PROLOGUE(CHSEAResultData, DualHSEAResultData)                                                       \
    return DualCall(IID_IHSEAResultData, [&] { body; })

namespace {
// VARIANT_TRUE is -1, not 1, so a BOOL must be converted and not just cast; clients that compare
// with VARIANT_TRUE would otherwise see a true value as different.
VARIANT_BOOL ToVariantBool(BOOL b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }
}  // namespace

// Entry points for early-bound clients. Apart from Reserved, they call the same Auto members as
// the dispatch map, so both routes share one set of checks. The body runs as a lambda inside
// DualCall, so an argument error is thrown there and not directly in the COM method.
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_DlfConstraint(LONG* pValue) {
    RESULT_DUAL(*pValue = pThis->AutoGetDlfConstraint());
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_ClfConstraint(LONG* pValue) {
    RESULT_DUAL(*pValue = pThis->AutoGetClfConstraint());
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_KeepClfReciprocity(VARIANT_BOOL* pValue) {
    RESULT_DUAL(*pValue = ToVariantBool(pThis->AutoGetKeepClfReciprocity()));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_MergeGlobalClfs(VARIANT_BOOL* pValue) {
    RESULT_DUAL(*pValue = ToVariantBool(pThis->AutoGetMergeGlobalClfs()));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_SymmetricCopy(VARIANT_BOOL* pValue) {
    RESULT_DUAL(*pValue = ToVariantBool(pThis->AutoGetSymmetricCopy()));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_AutoRecalc(VARIANT_BOOL* pValue) {
    RESULT_DUAL(*pValue = ToVariantBool(pThis->AutoGetAutoRecalc()));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::put_AutoRecalc(VARIANT_BOOL value) {
    // Compared with VARIANT_FALSE, so any non-zero value counts as true, including a 1 from
    // clients that do not use -1.
    RESULT_DUAL(pThis->AutoSetAutoRecalc(value != VARIANT_FALSE));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_MultiInputPowerCalc(VARIANT_BOOL* pValue) {
    RESULT_DUAL(*pValue = ToVariantBool(pThis->AutoGetMultiInputPowerCalc()));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::put_MultiInputPowerCalc(VARIANT_BOOL value) {
    RESULT_DUAL(pThis->AutoSetMultiInputPowerCalc(value != VARIANT_FALSE));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_MainInputPowerSubsystem(BSTR* pName) {
    // Allocates a new string that the client must free; the member itself is not exposed.
    RESULT_DUAL(*pName = AfxAllocBstr(pThis->AutoGetMainInputPowerSubsystem()));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::put_MainInputPowerSubsystem(BSTR name) {
    // The name check lies in the Auto member, so a refused name ends in DualCall here as well.
    RESULT_DUAL(pThis->AutoSetMainInputPowerSubsystem(BstrToString(name)));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_UpdateDataFlag(LONG band, VARIANT_BOOL* pValue) {
    // The band comes in unchecked and is tested against the band count in the Auto member.
    RESULT_DUAL(*pValue = ToVariantBool(pThis->AutoGetUpdateDataFlag(band)));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::put_UpdateDataFlag(LONG band, VARIANT_BOOL value) {
    RESULT_DUAL(pThis->AutoSetUpdateDataFlag(band, value != VARIANT_FALSE));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_SEAModelData(IDispatch** ppModel) {
    // Can hand out a null pointer with a successful call, namely when there is no model; the
    // client has to test it.
    RESULT_DUAL(*ppModel = pThis->AutoGetSEAModelData());
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_GlobalClfs(IDispatch** ppData) {
    // The Auto member throws before the assignment, so *ppData is not written.
    RESULT_DUAL(*ppData = pThis->AutoGetGlobalClfs());
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_InputPower(IDispatch** ppVector) {
    RESULT_DUAL(*ppVector = pThis->AutoGetInputPower());
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_ModalEnergy(IDispatch** ppVector) {
    RESULT_DUAL(*ppVector = pThis->AutoGetModalEnergy());
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_InputPowerSubsystems(VARIANT raw, IDispatch** ppTable) {
    // The new table arrives with its one reference, which the client has to release.
    RESULT_DUAL(*ppTable = pThis->AutoGetInputPowerSubsystems(raw));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::get_SolverMatrix(IDispatch** ppMatrix) {
    RESULT_DUAL(*ppMatrix = pThis->AutoGetSolverMatrix());
}
// Refuses the call. A COM interface method cannot simply be dropped, as those after it would move
// in the vtable.
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::Reserved() { RESULT_DUAL(ThrowArgumentError(kDispErrNotSupported)); }
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetGlobalClf(BSTR source, BSTR receiver, VARIANT frequency,
                                                                VARIANT* pResult) {
    // An omitted frequency still arrives as a VARIANT and is passed through untouched;
    // BandArgument decides what it means.
    RESULT_DUAL(*pResult = pThis->AutoGetGlobalClf(BstrToString(source), BstrToString(receiver), frequency));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetMaxClf(BSTR source, BSTR receiver, VARIANT frequency,
                                                             VARIANT* pResult) {
    RESULT_DUAL(*pResult = pThis->AutoGetMaxClf(BstrToString(source), BstrToString(receiver), frequency));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetEnergy(BSTR name, VARIANT frequency, VARIANT level,
                                                             VARIANT* pResult) {
    // The result's type depends on the frequency: VT_R8 or VT_EMPTY for one band, an array of
    // doubles for all.
    RESULT_DUAL(*pResult = pThis->AutoGetEnergy(BstrToString(name), frequency, level));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetEnergyRatio(BSTR first, BSTR second, VARIANT frequency,
                                                                  VARIANT level, VARIANT* pResult) {
    RESULT_DUAL(*pResult = pThis->AutoGetEnergyRatio(BstrToString(first), BstrToString(second), frequency, level));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetSoundPressureLevel(BSTR cavity, VARIANT frequency,
                                                                         VARIANT keep, VARIANT* pResult) {
    // The variant's contents pass to the client, who clears it; for the array form this frees the
    // SAFEARRAY.
    RESULT_DUAL(*pResult = pThis->AutoGetSoundPressureLevel(BstrToString(cavity), frequency, keep));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetVibrationLevel(BSTR shell, VARIANT frequency, VARIANT keep,
                                                                     VARIANT* pResult) {
    RESULT_DUAL(*pResult = pThis->AutoGetVibrationLevel(BstrToString(shell), frequency, keep));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetPowerContribution(BSTR name, VARIANT frequency, VARIANT keep,
                                                                        VARIANT* pResult) {
    // Here the variant holds an object, so clearing it releases the client's reference. For a
    // contribution that was not kept this is the reference it was created with.
    RESULT_DUAL(*pResult = pThis->AutoGetPowerContribution(BstrToString(name), frequency, keep));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetDominantPath(BSTR name, VARIANT frequency, VARIANT keep,
                                                                   VARIANT* pResult) {
    RESULT_DUAL(*pResult = pThis->AutoGetDominantPath(BstrToString(name), frequency, keep));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetCalcModalEnergyRatio(BSTR first, BSTR second,
                                                                           VARIANT frequency, VARIANT level,
                                                                           VARIANT* pResult) {
    // Although frequency is a VARIANT like in the other calls, leaving it out is an error here.
    RESULT_DUAL(*pResult =
                    pThis->AutoGetCalcModalEnergyRatio(BstrToString(first), BstrToString(second), frequency, level));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetExpModalEnergyRatio(BSTR first, BSTR second, VARIANT frequency,
                                                                          VARIANT level, VARIANT* pResult) {
    RESULT_DUAL(*pResult =
                    pThis->AutoGetExpModalEnergyRatio(BstrToString(first), BstrToString(second), frequency, level));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::GetModalEnergyError(VARIANT source, VARIANT targets,
                                                                       VARIANT frequency, VARIANT* pResult) {
    // Source and targets stay variants, because each may be given in more than one way and the
    // Auto member sorts them out.
    RESULT_DUAL(*pResult = pThis->AutoGetModalEnergyError(source, targets, frequency));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::ResetUpdateDataFlag(VARIANT showProgress) {
    // No result pointer: whether the recalculation succeeded is not passed on here.
    RESULT_DUAL(pThis->AutoResetUpdateDataFlag(showProgress));
}
STDMETHODIMP CHSEAResultData::XDualHSEAResultData::UpdateData(VARIANT multiInputPowers, VARIANT flags,
                                                              VARIANT showProgress, VARIANT_BOOL* pResult) {
    // Returns the outcome of the recalculation itself; refused arguments are reported as errors,
    // not as a false result.
    RESULT_DUAL(*pResult = ToVariantBool(pThis->AutoUpdateData(multiInputPowers, flags, showProgress)));
}
