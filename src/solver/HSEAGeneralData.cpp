/*
 * Stores per-band values for SEA subsystems as child function elements of one data set: a
 * CLF/total DLF matrix, CLF pairs, DLFs, input powers or energy ratios. CreateClfDlfMatrix and the
 * FindOrAdd methods create the children, copy values from a source data set where one is given,
 * and record the kind in m_nDataType. That number later selects the section keyword for text
 * output and the way Recompute derives connection flags. The subsystem table shared with the
 * matrix and vector children collects the names in use. Automation calls enter through the dual
 * interface or the dispatch map, reach the Auto methods, which check arguments, and end in the
 * same C++ methods.
 */
#include "solver/HSEAGeneralData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "core/TvDataList.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/UiDefs.h"
#include "platform/base/StringTable.h"
#include "solver/SEAModelData.h"

// 32 is the layout that Serialize writes. VERSIONABLE_SCHEMA lets archives with other schema
// numbers reach Serialize, which branches on them, so raising the number needs a matching branch
// there.
IMPLEMENT_SERIAL(CHSEAGeneralData, CHSEAData, VERSIONABLE_SCHEMA | 32)
IMPLEMENT_OLECREATE(CHSEAGeneralData, "KELVOR.GeneralData", "{8562EB5B-7398-4462-9EF3-80F18F9198FD}")

namespace {

constexpr UINT IDS_REPLACE_DATA = 1049;          // %s: spectrum name
constexpr UINT IDS_GENERAL_MULTI_EXP_CLFS = 7572;
constexpr UINT IDS_MULTI_EXP_TARGET_ENERGIES = 7573;
constexpr UINT IDS_CLF_NAME = 8013;              // first, second
// This name format and the next two are also lookup keys: the Get methods format the same text and
// search the children by it. A function created under one wording is not found under another.
constexpr UINT IDS_INTRINSIC_DLF_NAME = 8014;    // subsystem
constexpr UINT IDS_TOTAL_DLF_NAME = 8015;        // subsystem
constexpr UINT IDS_ENERGY_RATIO_NAME = 8025;     // second, first
constexpr UINT IDS_GENERAL_DATA_SET_NAME = 8072;         // name, serial number
constexpr LPCTSTR kMatrixName = "CLFs/Total DLFs Matrix Data";
constexpr LPARAM kHintElementChanged = 2002;

// The project's subsystem table; null without a project.
CHSEASubsystemTable* ProjectTable() { return GetSystemContext().GetProjectSubsystems(); }

BOOL ProjectConnects(LPCTSTR a, LPCTSTR b) { return GetSystemContext().IsConnected(a, b); }

// ---- automation arguments ----

// An optional data-set argument; null when missing.
CHSEAData* SourceArgument(const VARIANT& source, int nPosition) {
    // A missing argument means there is no source and is allowed, while an argument that is given
    // but holds a null object raises an error. nPosition is the argument's 1-based place in the
    // automation call, used for the error report.
    if (!IsArgumentGiven(source)) return nullptr;
    IDispatch* pDispatch = nullptr;
    if (FAILED(VariantToDispatch(&source, &pDispatch, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    if (!pDispatch) ThrowArgumentError(kDispErrNull, nPosition);
    CHSEAData* pData = CHSEAData::FromDispatch(pDispatch);
    if (!pData) ThrowArgumentError(kDispErrConvert, nPosition);
    return pData;
}

// The default applies only when the argument is omitted. A value that cannot be converted raises
// an error and does not fall back to the default.
bool BoolArgument(const VARIANT& v, bool bDefault, int nPosition) {
    if (!IsArgumentGiven(v)) return bDefault;
    bool b = false;
    if (FAILED(VariantToBool(&v, &b, TRUE))) ThrowArgumentError(kDispErrConvert, nPosition);
    return b;
}

// Null passes straight through, so a refused creation reaches the automation caller as a null
// object and no view is updated. The views are also told when an existing element is returned,
// because its values may have been overwritten. GetIDispatch(TRUE) adds the reference that the
// caller then owns.
IDispatch* Announce(CMElement* pElement) {
    if (!pElement) return nullptr;
    GetSystemContext().UpdateViews(kHintElementChanged, pElement);
    return pElement->GetIDispatch(TRUE);
}

// Same hand-over as Announce but without the view update, for look-ups and for energy ratios.
IDispatch* DispatchOf(CMElement* pElement) { return pElement ? pElement->GetIDispatch(TRUE) : nullptr; }

}  // namespace

// =============================================================================================

CHSEAGeneralData::CHSEAGeneralData() { Construct(); }

CHSEAGeneralData::CHSEAGeneralData(LPCTSTR lpszName, CMElement* pParent, int nID, COctaveManager* pBands)
    : CHSEAData(lpszName, nID, pParent, pBands) {
    Construct();
    // Directly under the project the plain name is replaced by one formatted with the serial
    // number. Under another parent the name passed in stays as it is.
    if (pParent && pParent->GetID() == kKindProject) {
        CString strName;
        strName.Format(IDS_GENERAL_DATA_SET_NAME, lpszName, GetSerialNumber());
        SetElementName(strName);
    }
}

// Both constructors run this, so a tree root exists before Serialize or AutoGetTreeNode needs one.
void CHSEAGeneralData::Construct() {
    m_bCanEditName = TRUE;
    m_nMergeOrder = 0;
    m_pTreeRoot = new CTreeNode("ROOT", "");
}

CHSEAGeneralData::~CHSEAGeneralData() {
    // The node is reference counted and AutoGetTreeNode hands out references to it, so it is
    // released here and not deleted. A client that still holds it keeps it alive.
    if (m_pTreeRoot) m_pTreeRoot->InternalRelease();
}

// WriteTextHeader writes these strings and ReadTextHeader compares them whole, so their exact
// spelling is part of the text format. Changing a single letter would stop files already written
// from being recognised.
CString CHSEAGeneralData::GetSectionKeyword(int nType) {
    switch (nType) {
        case 1: return "[CLFs/Total DLFs]";
        case 2: return "[CLFs]";
        case 3: return "[Total DLFs]";
        case 4: return "[Intrindic DLFs]";
        case 5: return "[Input powers]";
        case 6: return "[Energy Ratio]";
        // Reading tries only types 1 to 6, so this empty string is never taken for a section.
        default: return CString();
    }
}

// Maps the caller's kind number to the element ID and the string resource for its name. Kind 4 has
// no entry: the result is FALSE, the outputs stay untouched, and FindOrAddInputPowerFunction
// returns null.
BOOL CHSEAGeneralData::GetInputPowerKind(int nKind, int& nID, UINT& nNameID) {
    switch (nKind) {
        case 0: nID = kKindInputPower; nNameID = 8045; return TRUE;
        case 1: nID = kKindEnergy; nNameID = 8047; return TRUE;
        case 2: nID = kKindPressure; nNameID = 8046; return TRUE;
        case 3: nID = kKindVelocity; nNameID = 8048; return TRUE;
        case 5: nID = kKindSoundPressureLevel; nNameID = 8186; return TRUE;
        default: return FALSE;
    }
}

// Find gives a negative index for an unknown name. Testing it first keeps a name from being listed
// twice when several functions refer to the same subsystem.
void CHSEAGeneralData::AddSubsystemName(LPCTSTR lpszName) {
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    if (pTable->Find(lpszName) < 0) pTable->Add(lpszName);
}

// Connections are set up against the project's table, not this data set's own, so without a
// project nothing happens. The creators call it after the child, the data type and the names are
// in place, since Recompute reads all three.
void CHSEAGeneralData::RebuildConnections() {
    if (CHSEASubsystemTable* pTable = ProjectTable()) SetConnectionInfo(pTable);
}

void CHSEAGeneralData::SetBandCentres(CHSEAFunctionElement* pFunction) {
    if (!m_pBands) return;
    // The shorter list decides. A function with 21 frequencies in a data set of 18 bands gets its
    // first 18 overwritten and keeps the last 3.
    UINT n = std::min(pFunction->GetFrequencyCount(), static_cast<UINT>(m_pBands->GetCount()));
    for (UINT i = 0; i < n; i++) *pFunction->GetFrequencyPtr(i) = m_pBands->GetFrequency(static_cast<int>(i));
}

// Only OK counts as consent. With any other answer the callers return the existing function with
// its values unchanged.
BOOL CHSEAGeneralData::ConfirmReplace(const CString& strName) {
    CString strText;
    strText.Format(IDS_REPLACE_DATA, strName.GetString());
    return CGfxUtil::ShowWarningBox(strText, TRUE) == IDOK;
}

// ---- adding and finding ----------------------------------------------------------------------

CHSEAMatrixFunction* CHSEAGeneralData::CreateClfDlfMatrix(CHSEAData* pSource) {
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    // A matrix is made only in a data set that has no children yet and whose table already names
    // subsystems. Otherwise the result is null and nothing changes.
    if (GetChildCount() > 0 || pTable->GetCount() == 0) return nullptr;
    const int nBands = GetBandCount();
    // The same table serves rows and columns, so the matrix is square and index i means the same
    // subsystem in both directions.
    auto* pMatrix = new CHSEAMatrixFunction(kMatrixName, pTable, pTable, static_cast<UINT>(nBands), this, kMatrixID);
    SetBandCentres(pMatrix);
    if (pSource) {
        std::vector<double> values(static_cast<std::size_t>(nBands));
        const int n = pTable->GetCount();
        for (int r = 0; r < n; r++) {
            for (int c = 0; c < n; c++) {
                // The buffer is cleared for each cell because a source may leave it untouched when
                // it has no data; GetDirectClfs in this class does so for an unknown pair. Without
                // the reset, a cell would repeat the values of the one before.
                std::fill(values.begin(), values.end(), 0.0);
                if (nBands == 0) continue;
                // The diagonal holds the total DLF of a subsystem, and the other cells the CLF
                // from the row to the column subsystem. With names A, B, C in the table, cell (0,
                // 2) is A to C and cell (2, 0) is C to A.
                if (r == c)
                    pSource->GetTotalDlfs(pTable->GetName(r), values.data(), nBands);
                else
                    pSource->GetDirectClfs(pTable->GetName(r), pTable->GetName(c), values.data(), nBands);
                for (int b = 0; b < nBands; b++) *pMatrix->GetValuePtr(b, r, c) = values[static_cast<std::size_t>(b)];
            }
        }
    }
    // The child and its data type are set before the connections are rebuilt, as Recompute finds
    // the matrix among the children and switches on m_nDataType.
    AddChild(pMatrix);
    m_nDataType = 1;
    RebuildConnections();
    return pMatrix;
}

CHSEAClfFunction* CHSEAGeneralData::FindOrAddClfFunction(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEAData* pSource,
                                                         BOOL bNoPrompt) {
    // A CLF joins two different subsystems, so equal names give null before anything is created or
    // added to the table.
    if (CString(lpszFirst) == lpszSecond) return nullptr;
    CString strFirst(lpszFirst), strSecond(lpszSecond);
    // FALSE waives the exact order, so a pair stored the other way round is found too and no
    // second function is made for it.
    CHSEAClfFunction* pFunction = FindClfFunction(strFirst, strSecond, FALSE);
    const int nBands = GetBandCount();
    if (!pFunction) {
        pFunction = new CHSEAClfFunction(FormatText(IDS_CLF_NAME, lpszFirst, lpszSecond), lpszFirst, lpszSecond,
                                         static_cast<UINT>(nBands), this, kClfID);
        SetBandCentres(pFunction);
        // A new pair starts at zero in both directions, which is also what remains when no source
        // is given.
        for (int b = 0; b < nBands; b++)
            for (int d = 0; d < 2; d++) *pFunction->GetClfValuePtr(b, d) = 0.0;
        AddChild(pFunction);
        m_nDataType = 2;
        AddSubsystemName(lpszFirst);
        AddSubsystemName(lpszSecond);
        RebuildConnections();
    } else if (!bNoPrompt && !ConfirmReplace(pFunction->GetName())) {
        // The user declined, so the function is returned with its old values. The caller cannot
        // tell this from a replacement by the result alone.
        return pFunction;
    }
    // Without a source an existing pair keeps its values. FindOrAddDlfFunction differs here: it
    // writes zeros in that case.
    if (pSource) {
        // An existing function may have been created with another number of bands, so only the
        // bands that both sides have are copied.
        const int n = std::min(nBands, static_cast<int>(pFunction->GetFrequencyCount()));
        std::vector<double> values(static_cast<std::size_t>(std::max(n, 0)));
        const CString names[2] = {strFirst, strSecond};
        // Direction d runs from names[d] to names[1 - d]: 0 is first to second, 1 is second to
        // first. The buffer is cleared per direction so that a missing direction gives zeros and
        // not the values of the other one.
        for (int d = 0; d < 2; d++) {
            std::fill(values.begin(), values.end(), 0.0);
            if (n > 0) pSource->GetDirectClfs(names[d], names[1 - d], values.data(), n);
            for (int b = 0; b < n; b++) *pFunction->GetClfValuePtr(b, d) = values[static_cast<std::size_t>(b)];
        }
        SetBandCentres(pFunction);
    }
    return pFunction;
}

CHSEADlfFunction* CHSEAGeneralData::FindOrAddDlfFunction(LPCTSTR lpszName, CHSEAData* pSource, BOOL bNoPrompt,
                                                         BOOL bTotal) {
    // bTotal selects the name format, the element ID, the source query and the resulting data
    // type; the value handling is shared by both kinds of DLF.
    CHSEADlfFunction* pFunction = bTotal ? GetTotalDlfFunction(lpszName) : GetIntrinsicDlfFunction(lpszName);
    // The question is asked only for a function that already exists and only when prompting is
    // allowed. Declining returns before values, frequencies or connections are touched.
    if (pFunction && !bNoPrompt && !ConfirmReplace(pFunction->GetName())) return pFunction;
    bool bCreated = false;
    const int nBands = GetBandCount();
    if (!pFunction) {
        pFunction = new CHSEADlfFunction(FormatText(bTotal ? IDS_TOTAL_DLF_NAME : IDS_INTRINSIC_DLF_NAME, lpszName),
                                         lpszName, static_cast<UINT>(nBands), this,
                                         bTotal ? kTotalDlfID : kIntrinsicDlfID);
        bCreated = true;
    }
    const int n = std::min(nBands, static_cast<int>(pFunction->GetFrequencyCount()));
    // The buffer starts at zero and is written to the function whether or not there is a source.
    // Calling this for an existing function without a source therefore clears its shared bands.
    std::vector<double> values(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    if (pSource && n > 0) {
        if (bTotal)
            pSource->GetTotalDlfs(lpszName, values.data(), n);
        else
            pSource->GetIntrinsicDlfs(lpszName, values.data(), n);
    }
    for (int b = 0; b < n; b++) *pFunction->GetValuePtr(b) = values[static_cast<std::size_t>(b)];
    SetBandCentres(pFunction);
    if (bTotal) {
        if (bCreated) {
            AddChild(pFunction);
            m_nDataType = 3;
        }
    } else {
        AddChild(pFunction);
        m_nDataType = 4;
    }
    AddSubsystemName(lpszName);
    // This runs after an overwrite as well as after a creation, because the connection flags
    // depend on the values.
    RebuildConnections();
    return pFunction;
}

CHSEADlfFunction* CHSEAGeneralData::FindOrAddTotalDlfFunction(LPCTSTR lpszName, CHSEAData* pSource, BOOL bNoPrompt) {
    return FindOrAddDlfFunction(lpszName, pSource, bNoPrompt, TRUE);
}

CHSEADlfFunction* CHSEAGeneralData::FindOrAddIntrinsicDlfFunction(LPCTSTR lpszName, CHSEAData* pSource,
                                                                  BOOL bNoPrompt) {
    return FindOrAddDlfFunction(lpszName, pSource, bNoPrompt, FALSE);
}

CHSEAInputPowerFunction* CHSEAGeneralData::FindOrAddInputPowerFunction(LPCTSTR lpszName, int nKind) {
    int nID = 0;
    UINT nNameID = 0;
    if (!GetInputPowerKind(nKind, nID, nNameID)) return nullptr;
    // The name is registered before the search, so it ends up in the table even when the function
    // already exists.
    AddSubsystemName(lpszName);
    const CString strName = FormatText(nNameID, lpszName);
    // An existing function is returned as it stands, with no prompt and no change to its values or
    // to m_nDataType.
    if (auto* pFound = DYNAMIC_DOWNCAST(CHSEAInputPowerFunction, FindByName(strName, 1, TRUE))) return pFound;
    const int nBands = GetBandCount();
    auto* pFunction = new CHSEAInputPowerFunction(strName, lpszName, static_cast<UINT>(nBands), this, nID);
    SetBandCentres(pFunction);
    // Input powers start at 1.0 in each band, whereas new CLF and energy ratio functions start at
    // 0.0.
    for (int b = 0; b < nBands; b++) *pFunction->GetValuePtr(b) = 1.0;
    AddChild(pFunction);
    // No rebuild of the connections follows, since Recompute derives flags only for types 1 to 4.
    m_nDataType = 5;
    return pFunction;
}

CEnergyRatioFunction* CHSEAGeneralData::FindOrAddEnergyRatioFunction(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    if (CString(lpszFirst) == lpszSecond) return nullptr;
    // The order of the names matters here: they go into the lookup text as given, so a ratio of A
    // and B is a different entry from one of B and A.
    CEnergyRatioFunction* pFunction = GetEnergyRatioFunction(lpszFirst, lpszSecond);
    if (!pFunction) {
        const int nBands = GetBandCount();
        pFunction = new CEnergyRatioFunction(FormatText(IDS_ENERGY_RATIO_NAME, lpszSecond, lpszFirst), lpszFirst,
                                             lpszSecond, static_cast<UINT>(nBands), this, kEnergyRatioID);
        SetBandCentres(pFunction);
        for (int b = 0; b < nBands; b++) *pFunction->GetValuePtr(b) = 0.0;
        AddChild(pFunction);
        AddSubsystemName(lpszFirst);
        AddSubsystemName(lpszSecond);
    }
    // The type is set for a found function too, so the data set counts as energy ratio data after
    // either outcome.
    m_nDataType = 6;
    return pFunction;
}

// Returns null both when no child has the formatted name and when the child with that name is of
// another class.
CHSEADlfFunction* CHSEAGeneralData::GetTotalDlfFunction(LPCTSTR lpszName) {
    return DYNAMIC_DOWNCAST(CHSEADlfFunction, FindByName(FormatText(IDS_TOTAL_DLF_NAME, lpszName), 1, TRUE));
}

CHSEADlfFunction* CHSEAGeneralData::GetIntrinsicDlfFunction(LPCTSTR lpszName) {
    return DYNAMIC_DOWNCAST(CHSEADlfFunction, FindByName(FormatText(IDS_INTRINSIC_DLF_NAME, lpszName), 1, TRUE));
}

CEnergyRatioFunction* CHSEAGeneralData::GetEnergyRatioFunction(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    // The names go into the text second first, exactly as FindOrAddEnergyRatioFunction does when
    // it creates the function. Swapping them in one place only would make existing ratios
    // unfindable.
    return DYNAMIC_DOWNCAST(CEnergyRatioFunction,
                            FindByName(FormatText(IDS_ENERGY_RATIO_NAME, lpszSecond, lpszFirst), 1, TRUE));
}

// ---- values ----------------------------------------------------------------------------------

int CHSEAGeneralData::GetDirectClfs(LPCTSTR lpszFrom, LPCTSTR lpszTo, double* pValues, int nCount) {
    CString strFirst(lpszFrom), strSecond(lpszTo);
    // One stored pair serves both directions, so the search ignores the order and the index of
    // lpszFrom then picks the direction. For a pair stored as A, B, a request from B to A finds
    // index 1 and reads the second set of values.
    CHSEAClfFunction* pFunction = FindClfFunction(strFirst, strSecond, FALSE);
    // A return of 0 leaves pValues untouched, so callers must fill the buffer beforehand if they
    // go on to use it.
    if (!pFunction) return 0;
    int nDirection = pFunction->GetSubsystemIndex(lpszFrom);
    if (nDirection < 0) return 0;
    int n = std::min(nCount, static_cast<int>(pFunction->GetFrequencyCount()));
    for (int b = 0; b < n; b++) pValues[b] = *pFunction->GetClfValuePtr(b, nDirection);
    // Bands the function does not have are marked as missing, not set to zero. With nCount 10 and
    // 8 frequencies, entries 0 to 7 are copied and entries 8 and 9 become NoValue.
    for (int b = std::max(n, 0); b < nCount; b++) pValues[b] = CGfxCalc::NoValue;
    // The result only says that the pair was found; it is not the number of bands copied.
    return 1;
}

// Single-band form of GetDirectClfs. An unknown pair and a band outside the function's range both
// give NoValue, so the caller cannot tell them apart.
double CHSEAGeneralData::GetDirectClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand) {
    CString strFirst(lpszFrom), strSecond(lpszTo);
    CHSEAClfFunction* pFunction = FindClfFunction(strFirst, strSecond, FALSE);
    if (!pFunction) return CGfxCalc::NoValue;
    int nDirection = pFunction->GetSubsystemIndex(lpszFrom);
    if (nDirection < 0 || nBand < 0 || static_cast<UINT>(nBand) >= pFunction->GetFrequencyCount())
        return CGfxCalc::NoValue;
    return *pFunction->GetClfValuePtr(nBand, nDirection);
}

int CHSEAGeneralData::EliminateSubsystems(CHSEASubsystemTable* pKept, CHSEASubsystemTable* pOutput) {
    if (!pKept || !pOutput) return 0;
    // The output is emptied first, so it and the returned count describe this call alone.
    pOutput->RemoveAll();
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    for (int i = 0; i < pTable->GetCount(); i++) {
        // The suffix is dropped from this data set's names only, and entries of pKept are compared
        // as they stand. pKept should therefore hold base names; one such entry keeps all wave
        // variants of that subsystem.
        const CString strBase = CGfxUtil::WithoutWaveSuffix(pTable->GetName(i));
        bool bKept = false;
        for (int k = 0; k < pKept->GetCount() && !bKept; k++) bKept = pKept->GetName(k) == strBase;
        if (!bKept) pOutput->Add(pTable->GetName(i));
    }
    // The names are taken out in a second pass, by name. Removing them during the scan above would
    // shift the entries behind and make the loop skip some.
    for (int i = 0; i < pOutput->GetCount(); i++) {
        int nIndex = pTable->Find(pOutput->GetName(i));
        if (nIndex >= 0) pTable->RemoveAt(nIndex);
    }
    auto listed = [&](const CString& strName) { return pOutput->Find(strName) >= 0; };
    // The children are walked from the last to the first so that a removal does not move those
    // still to be checked. A CLF or energy ratio goes as soon as either of its two subsystems is
    // listed.
    for (int i = GetChildCount() - 1; i >= 0; i--) {
        CMElement* pChild = GetChild(i);
        bool bRemove = false;
        if (auto* pClf = DYNAMIC_DOWNCAST(CHSEAClfFunction, pChild))
            bRemove = listed(pClf->GetPairSubsystemName(0)) || listed(pClf->GetPairSubsystemName(1));
        else if (auto* pDlf = DYNAMIC_DOWNCAST(CHSEADlfFunction, pChild))
            bRemove = listed(pDlf->GetSubsystemName());
        else if (auto* pPower = DYNAMIC_DOWNCAST(CHSEAInputPowerFunction, pChild))
            bRemove = listed(pPower->GetSubsystemName());
        else if (auto* pRatio = DYNAMIC_DOWNCAST(CEnergyRatioFunction, pChild))
            bRemove = listed(pRatio->GetSubsystemName(0)) || listed(pRatio->GetSubsystemName(1));
        if (bRemove) RemoveChildAt(i, TRUE);
    }
    return pOutput->GetCount();
}

// CalcInputPower: GeneralDataInputPower.cpp.

// ---- CHSEAData -------------------------------------------------------------------------------

BOOL CHSEAGeneralData::Recompute() {
    CHSEASubsystemTable* pConnections = GetConnectionTable();
    const int nCubeBands = GetConnectionBandCount();
    // With no connections there is nothing to flag. The result then only tells whether this kind
    // of data can supply connections, which holds for types 1 to 4.
    if (!pConnections || GetConnectionCount() == 0) return m_nDataType >= 1 && m_nDataType <= 4;
    // Names are looked up without the wave suffix, so the wave variants of one subsystem share a
    // row in the connection data.
    auto index = [&](LPCTSTR lpszName) { return pConnections->Index(CGfxUtil::WithoutWaveSuffix(lpszName), 0); };
    switch (m_nDataType) {
        case 2:
            for (int i = 0; i < GetChildCount(); i++) {
                auto* pClf = DYNAMIC_DOWNCAST(CHSEAClfFunction, GetChild(i));
                if (!pClf) continue;
                const CString& a = pClf->GetPairSubsystemName(0);
                const CString& b = pClf->GetPairSubsystemName(1);
                int s = index(a), r = index(b);
                // A subsystem missing from the connection table has no row to flag, so the pair is
                // skipped and the rest goes on.
                if (s < 0 || r < 0) continue;
                // The flag is 1 when the project reports the two subsystems as connected and 16
                // when it does not, which keeps the two cases apart in the connection data.
                BYTE c = ProjectConnects(a, b) ? 1 : 16;
                int n = std::min(nCubeBands, static_cast<int>(pClf->GetFrequencyCount()));
                for (int k = 0; k < n; k++) {
                    // The magnitude is tested, so a negative CLF counts as present too. Each
                    // direction is judged on its own: with 0.01 from a to b and 0 back, only (s,
                    // r) is flagged for that band.
                    if (std::fabs(*pClf->GetClfValuePtr(k, 0)) >= 1e-19) SetConnectionFlag(s, r, k, c);
                    if (std::fabs(*pClf->GetClfValuePtr(k, 1)) >= 1e-19) SetConnectionFlag(r, s, k, c);
                }
            }
            return TRUE;
        case 3:
        case 4:
            // Total and intrinsic DLFs are treated alike. A DLF concerns one subsystem, so it
            // flags the diagonal entry (s, s), and only in bands where the value is positive.
            for (int i = 0; i < GetChildCount(); i++) {
                auto* pDlf = DYNAMIC_DOWNCAST(CHSEADlfFunction, GetChild(i));
                if (!pDlf) continue;
                int s = index(pDlf->GetSubsystemName());
                if (s < 0) continue;
                int n = std::min(nCubeBands, static_cast<int>(pDlf->GetFrequencyCount()));
                for (int k = 0; k < n; k++)
                    if (*pDlf->GetValuePtr(k) > 0) SetConnectionFlag(s, s, k, 1);
            }
            return TRUE;
        case 1: {
            auto* pMatrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, FindByID(kMatrixID, 1));
            if (!pMatrix) return FALSE;
            CHSEASubsystemTable* pTable = GetSubsystemTable();
            // The table can gain names after the matrix was created, for instance through
            // AddSubsystemName, so the smallest of the three sizes keeps the indices inside the
            // matrix.
            const int nNames = std::min({pTable->GetCount(), static_cast<int>(pMatrix->GetRowCount()),
                                         static_cast<int>(pMatrix->GetColCount())});
            const int n = std::min(nCubeBands, static_cast<int>(pMatrix->GetFrequencyCount()));
            for (int i = 0; i < nNames; i++) {
                // Starting at i visits each pair once, and both directions are handled together
                // below. For three names the pairs are 00, 01, 02, 11, 12 and 22; on the diagonal
                // both tests read the same cell.
                for (int j = i; j < nNames; j++) {
                    int a = index(pTable->GetName(i)), b = index(pTable->GetName(j));
                    if (a < 0 || b < 0) continue;
                    BYTE c = ProjectConnects(pTable->GetName(i), pTable->GetName(j)) ? 1 : 16;
                    for (int k = 0; k < n; k++) {
                        if (*pMatrix->GetValuePtr(k, i, j) > 0) SetConnectionFlag(a, b, k, c);
                        if (*pMatrix->GetValuePtr(k, j, i) > 0) SetConnectionFlag(b, a, k, c);
                    }
                }
            }
            return TRUE;
        }
        // Input powers and energy ratios end here: they describe no connection, so no flag is set.
        default:
            return FALSE;
    }
}

COctaveManager* CHSEAGeneralData::CopyBands(COctaveManager* pBands) {
    COctaveManager* pResult = CHSEAData::CopyBands(pBands);
    // When the base class yields no band set, the children keep their frequencies. Otherwise they
    // are synchronised with the resulting set, not with the one passed in.
    if (!pResult) return pResult;
    for (int i = 0; i < GetChildCount(); i++)
        if (auto* pFunction = DYNAMIC_DOWNCAST(CHSEAFunctionElement, GetChild(i))) pFunction->SyncFrequencies(pResult);
    return pResult;
}

BOOL CHSEAGeneralData::WriteTextHeader(CStdioFile& file) {
    if (!CHSEAData::WriteTextHeader(file)) return FALSE;
    try {
        CString strLine;
        // The leading line break ends up as a line of its own before the keyword, and
        // ReadTextHeader reads and discards one line to match it. The two must change together.
        strLine.Format("\n%s\n", GetSectionKeyword(m_nDataType).GetString());
        file.WriteString(strLine);
        for (int i = 0; i < GetChildCount(); i++) {
            auto* pFunction = DYNAMIC_DOWNCAST(CHSEAFunctionElement, GetChild(i));
            // Children that are not function elements are passed over, while a failed write stops
            // the output and leaves the file partly written.
            if (pFunction && !pFunction->WriteText(file)) return FALSE;
        }
        file.WriteString("\n");
        return TRUE;
    } catch (CException&) {
        return FALSE;
    }
}

BOOL CHSEAGeneralData::ReadTextHeader(CStdioFile& file) {
    if (!CHSEAData::ReadTextHeader(file)) return FALSE;
    try {
        CString strLine, strSection;
        // The first line read is the one before the keyword and its content is ignored; the second
        // must be the keyword itself.
        if (!file.ReadString(strLine) || !file.ReadString(strSection)) return FALSE;
        int nType = 0;
        for (int t = 1; t <= 6 && !nType; t++)
            if (strSection == GetSectionKeyword(t)) nType = t;
        if (!nType) return FALSE;
        const UINT nBands = static_cast<UINT>(GetBandCount());
        CHSEASubsystemTable* pTable = GetSubsystemTable();
        // The file holds no block count, so an empty function of the section's kind is created and
        // offered the next block until one cannot be read.
        for (;;) {
            CHSEAFunctionElement* pFunction = nullptr;
            switch (nType) {
                case 1: pFunction = new CHSEAMatrixFunction("", pTable, pTable, nBands, this, kKindEtaMatrix); break;
                case 2: pFunction = new CHSEAClfFunction("", "", "", nBands, this, kClfID); break;
                case 3: pFunction = new CHSEADlfFunction("", "", nBands, this, kTotalDlfID); break;
                case 4: pFunction = new CHSEADlfFunction("", "", nBands, this, kIntrinsicDlfID); break;
                case 5: pFunction = new CHSEAInputPowerFunction("", "", nBands, this, kKindInputPower); break;
                default: pFunction = new CEnergyRatioFunction("", "", "", nBands, this, kEnergyRatioID); break;
            }
            if (!pFunction->ReadText(file)) {
                // The blocks end at the first one that is not a block, not where the file
                // could not be read.
                const BOOL bRead = !pFunction->ReadTextFailedOnFile();
                // This function was not added as a child, so the release here is what disposes of
                // it.
                pFunction->InternalRelease();
                return bRead;
            }
            // The frequencies are set from the data set's own bands after reading, so these win
            // over values that the block may have brought along.
            SetBandCentres(pFunction);
            AddChild(pFunction);
        }
    } catch (CException&) {
        return FALSE;
    }
}

// ---- archive ---------------------------------------------------------------------------------

void CHSEAGeneralData::RenameLegacyData() {
    // These texts are compared with names stored in existing data, so their spelling must stay
    // exactly as it is.
    static const char kOldClfs[] = "Multiple Experimantal CLFs";
    static const char kOldEnergies[] = "Multiple Experimantal Target Energys";
    CString strName = GetName();
    if (strName.Left(static_cast<int>(std::strlen(kOldClfs))) == kOldClfs) {
        SetID(kKindMultiExpClfData);
        CString strNew;
        strNew.LoadString(IDS_GENERAL_MULTI_EXP_CLFS);
        // Only the leading text is exchanged and the rest of the name is kept: the old text
        // followed by " 3" becomes the new text followed by " 3".
        SetElementName(strNew + strName.Mid(static_cast<int>(std::strlen(kOldClfs))));
    } else if (strName.Left(static_cast<int>(std::strlen(kOldEnergies))) == kOldEnergies) {
        CString strNew;
        strNew.LoadString(IDS_MULTI_EXP_TARGET_ENERGIES);
        SetElementName(strNew + strName.Mid(static_cast<int>(std::strlen(kOldEnergies))));
    }
}

void CHSEAGeneralData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The order is base data, type, children, tree root, and the loading branch below follows
        // it. Moving one item here breaks the reading of archives.
        CHSEAData::Serialize(ar);
        ar << static_cast<DWORD>(m_nDataType);
        SerializeChildren(ar);
        ar.WriteObject(m_pTreeRoot);
        return;
    }
    CHSEAData::Serialize(ar);
    const UINT nSchema = ar.GetObjectSchema();
    // Fetching the schema from an MFC-style archive also resets it, so it is put back for code
    // that asks for it later.
    ar.SetObjectSchema(nSchema);
    // An archive that reports -1 has no schema number to offer and is read as the current layout.
    const UINT nLayout = nSchema == static_cast<UINT>(-1) ? 32 : nSchema;
    DWORD nType = 0;
    ar >> nType;
    m_nDataType = static_cast<int>(nType);
    // Layout 1 knew four types, numbered differently. The tables turn the stored number into
    // today's element ID and type: a stored 4 becomes input power data with type 5, while 1 to 3
    // keep their type and only get the ID.
    if (nLayout == 1) {
        static const int ids[] = {0, kKindClfDlfData, kKindClfData, kKindTotalDlfData, kKindInputPowerData};
        static const int types[] = {0, 1, 2, 3, 5};
        if (nType >= 1 && nType <= 4) {
            SetID(ids[nType]);
            m_nDataType = types[nType];
        }
    } else if (nLayout == 2) {
        // In layout 2 a stored 3 covered both kinds of DLF, told apart by the element ID, and a
        // stored 4 meant input powers. Both tests use the stored number, so a 3 just changed to 4
        // is not moved on to 5 by the next line.
        if (nType == 3 && GetID() == kKindIntrinsicDlfData) m_nDataType = 4;
        if (nType == 4) m_nDataType = 5;
    }
    SerializeChildren(ar);
    CHSEASubsystemTable* pTable = GetSubsystemTable();
    // The loaded children are tied to this data set's own table, so that they and the data set
    // work on the same list of names.
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (auto* pMatrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, pChild)) {
            pMatrix->AttachRowTable(pTable);
            pMatrix->AttachColTable(pTable);
        } else if (auto* pVector = DYNAMIC_DOWNCAST(CHSEAVectorFunction, pChild)) {
            pVector->AttachSubsystemTable(pTable);
        }
    }
    if (nLayout >= 32) {
        CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CTreeNode));
        // The root made by the constructor is released before the loaded one takes its place. If
        // the archive holds a null object, a fresh root is made, so m_pTreeRoot is not left null.
        if (m_pTreeRoot) m_pTreeRoot->InternalRelease();
        m_pTreeRoot = pOb ? static_cast<CTreeNode*>(pOb) : new CTreeNode("ROOT", "");
    } else if (nLayout == 31) {
        // Layout 31 stored a flat list, which is converted into the root the constructor made.
        // Layouts below 31 read nothing here and keep that root as it is.
        CTvDataList list;
        list.Serialize(ar);
        ConvertTvDataListToTree(&list, m_pTreeRoot);
    }
    // This has to wait until the base class has loaded the name, because the name is what
    // identifies the old data.
    RenameLegacyData();
    // Loading the children can use up the schema value again, so it is restored once more for the
    // caller.
    ar.SetObjectSchema(nSchema);
}

// ---- automation ------------------------------------------------------------------------------

LONG CHSEAGeneralData::AutoGetDataType() { return m_nDataType; }

// Only the number changes; existing children are not converted. Section keyword and Recompute
// follow the new number from then on.
void CHSEAGeneralData::AutoSetDataType(LONG nType) {
    if (nType < 1 || nType > 6) ThrowArgumentError(kDispErrRange, 1);
    m_nDataType = static_cast<int>(nType);
}

IDispatch* CHSEAGeneralData::AutoGetTreeNode() { return m_pTreeRoot ? m_pTreeRoot->GetIDispatch(TRUE) : nullptr; }

IDispatch* CHSEAGeneralData::AutoAddClfDlfMatrixData(const VARIANT& source) {
    // The argument is checked before anything is created, so a bad source raises an error and
    // leaves the data set as it was.
    CHSEAData* pSource = SourceArgument(source, 1);
    return Announce(CreateClfDlfMatrix(pSource));
}

IDispatch* CHSEAGeneralData::AutoAddClfData(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& source,
                                            const VARIANT& noPrompt) {
    CHSEAData* pSource = SourceArgument(source, 3);
    // Automation does not prompt unless the caller passes false, so by default an existing pair is
    // overwritten without a question if a source is given.
    bool bNoPrompt = BoolArgument(noPrompt, true, 4);
    return Announce(
        FindOrAddClfFunction(GetSystemContext().GetNameWithWaveSign(lpszFirst), GetSystemContext().GetNameWithWaveSign(lpszSecond), pSource, bNoPrompt));
}

IDispatch* CHSEAGeneralData::AutoAddTotalDlfData(LPCTSTR lpszName, const VARIANT& source, const VARIANT& noPrompt) {
    CHSEAData* pSource = SourceArgument(source, 2);
    // With both optional arguments left out, an existing function is not protected by a question
    // and its values are set to zero.
    bool bNoPrompt = BoolArgument(noPrompt, true, 3);
    return Announce(FindOrAddTotalDlfFunction(GetSystemContext().GetNameWithWaveSign(lpszName), pSource, bNoPrompt));
}

IDispatch* CHSEAGeneralData::AutoAddIntrinsicDlfData(LPCTSTR lpszName, const VARIANT& source,
                                                     const VARIANT& noPrompt) {
    CHSEAData* pSource = SourceArgument(source, 2);
    bool bNoPrompt = BoolArgument(noPrompt, true, 3);
    return Announce(FindOrAddIntrinsicDlfFunction(GetSystemContext().GetNameWithWaveSign(lpszName), pSource, bNoPrompt));
}

IDispatch* CHSEAGeneralData::AutoAddInputPowerData(LPCTSTR lpszName, const VARIANT& kind) {
    // An omitted kind stays 0, which selects the plain input power entry of GetInputPowerKind.
    LONG nKind = 0;
    if (IsArgumentGiven(kind) && FAILED(VariantToLong(&kind, &nKind, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
    if (nKind < 0 || nKind > 5) ThrowArgumentError(kDispErrBadValue, 2);
    return Announce(FindOrAddInputPowerFunction(GetSystemContext().GetNameWithWaveSign(lpszName), static_cast<int>(nKind)));
}

IDispatch* CHSEAGeneralData::AutoAddEnergyRatioData(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    // Energy ratios are kept under names without the wave suffix, unlike CLFs, DLFs and input
    // powers, whose names pass through GetNameWithWaveSign. AutoGetEnergyRatio has to strip the
    // suffix in the same way to find them.
    return DispatchOf(FindOrAddEnergyRatioFunction(CGfxUtil::WithoutWaveSuffix(lpszFirst), CGfxUtil::WithoutWaveSuffix(lpszSecond)));
}

IDispatch* CHSEAGeneralData::AutoGetClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const VARIANT& exactOrder) {
    // By default the pair is found in either order; passing true accepts only the order given.
    bool bExact = BoolArgument(exactOrder, false, 3);
    CString strFirst = GetSystemContext().GetNameWithWaveSign(lpszFirst), strSecond = GetSystemContext().GetNameWithWaveSign(lpszSecond);
    return DispatchOf(FindClfFunction(strFirst, strSecond, bExact));
}

IDispatch* CHSEAGeneralData::AutoGetTotalDlf(LPCTSTR lpszName) {
    return DispatchOf(GetTotalDlfFunction(GetSystemContext().GetNameWithWaveSign(lpszName)));
}

IDispatch* CHSEAGeneralData::AutoGetIntrinsicDlf(LPCTSTR lpszName) {
    return DispatchOf(GetIntrinsicDlfFunction(GetSystemContext().GetNameWithWaveSign(lpszName)));
}

IDispatch* CHSEAGeneralData::AutoGetEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond) {
    return DispatchOf(GetEnergyRatioFunction(CGfxUtil::WithoutWaveSuffix(lpszFirst), CGfxUtil::WithoutWaveSuffix(lpszSecond)));
}

// ThrowArgumentError does not return, which is why the body needs no return value. The same holds
// for AutoExport.
BOOL CHSEAGeneralData::AutoImport(LPCTSTR) { ThrowArgumentError(kDispErrNotSupported); }

BOOL CHSEAGeneralData::AutoExport(LPCTSTR) { ThrowArgumentError(kDispErrNotSupported); }

BOOL CHSEAGeneralData::AutoCalcInputPower(IDispatch* pModel) {
    if (!pModel) ThrowArgumentError(kDispErrNull, 1);
    // An object that is no data set and a data set of another class both end as null here and
    // raise the same conversion error.
    auto* pSeaModel = dynamic_cast<CSEAModelData*>(CHSEAData::FromDispatch(pModel));
    if (!pSeaModel) ThrowArgumentError(kDispErrConvert, 1);
    return CalcInputPower(pSeaModel);
}

IDispatch* CHSEAGeneralData::AutoEliminateData(IDispatch* pTable) {
    if (!pTable) ThrowArgumentError(kDispErrNull, 1);
    CHSEASubsystemTable* pKept = CHSEASubsystemTable::FromDispatch(pTable);
    if (!pKept) ThrowArgumentError(kDispErrConvert, 1);
    // The output table is created only after the argument checks, so an error raised by them
    // leaves no table behind.
    auto* pOutput = static_cast<CHSEASubsystemTable*>(RUNTIME_CLASS(CHSEASubsystemTable)->CreateObject());
    if (!pOutput) ThrowArgumentError(kDispErrNoObject);
    // The count is not needed: the caller receives the table of removed names even when it is
    // empty.
    EliminateSubsystems(pKept, pOutput);
    // The table's one reference passes to the caller.
    return pOutput->GetIDispatch(FALSE);
}

// In MFC dispatch maps, entries without an explicit number get their DISPID from their position,
// so inserting or reordering entries changes the numbers clients may have stored. TreeNode is
// read-only: its setter is SetNotSupported.
BEGIN_DISPATCH_MAP(CHSEAGeneralData, CHSEAData)
    DISP_PROPERTY_EX(CHSEAGeneralData, "DataType", AutoGetDataType, AutoSetDataType, VT_I4)
    DISP_PROPERTY_EX(CHSEAGeneralData, "TreeNode", AutoGetTreeNode, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CHSEAGeneralData, "AddClfDlfMatrixData", AutoAddClfDlfMatrixData, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION(CHSEAGeneralData, "AddClfData", AutoAddClfData, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAGeneralData, "AddTotalDlfData", AutoAddTotalDlfData, VT_DISPATCH, VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAGeneralData, "AddIntrinsicDlfData", AutoAddIntrinsicDlfData, VT_DISPATCH,
                  VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CHSEAGeneralData, "AddInputPowerData", AutoAddInputPowerData, VT_DISPATCH, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEAGeneralData, "AddEnergyRatioData", AutoAddEnergyRatioData, VT_DISPATCH, VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(CHSEAGeneralData, "GetClf", AutoGetClf, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEAGeneralData, "GetTotalDlf", AutoGetTotalDlf, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CHSEAGeneralData, "GetIntrinsicDlf", AutoGetIntrinsicDlf, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CHSEAGeneralData, "GetEnergyRatio", AutoGetEnergyRatio, VT_DISPATCH, VTS_BSTR VTS_BSTR)
    DISP_FUNCTION(CHSEAGeneralData, "Import", AutoImport, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAGeneralData, "Export", AutoExport, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION(CHSEAGeneralData, "CalcInputPower", AutoCalcInputPower, VT_BOOL, VTS_DISPATCH)
    DISP_FUNCTION(CHSEAGeneralData, "EliminateData", AutoEliminateData, VT_DISPATCH, VTS_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEAGeneralData, CHSEAData)
    INTERFACE_PART(CHSEAGeneralData, IID_IGeneralData, DualHSEAGeneralData)
    INTERFACE_PART(CHSEAGeneralData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define GD_DUAL(body)                                                                                          \
    METHOD_PROLOGUE(CHSEAGeneralData, DualHSEAGeneralData)                                                     \
    return DualCall(IID_IGeneralData, [&] { body; })
#define GD_OUT(call, iid, pp) GD_DUAL(QueryResult(call, iid, reinterpret_cast<void**>(pp)))

STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::get_DataType(LONG* pType) { GD_DUAL(*pType = pThis->AutoGetDataType()); }
// As in the other methods here, the body runs as a lambda inside DualCall, whose result becomes
// the HRESULT. METHOD_PROLOGUE supplies pThis, the data set that contains this interface part.
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::put_DataType(LONG type) { GD_DUAL(pThis->AutoSetDataType(type)); }
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::get_TreeNode(ITreeNode** ppNode) {
    // The Auto method returns an IDispatch, and QueryResult turns it into the typed interface
    // asked for by the IID, which must match the type of the out pointer because the cast to
    // void** hides a mismatch.
    GD_OUT(pThis->AutoGetTreeNode(), IID_ITreeNode, ppNode);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::AddClfDlfMatrixData(VARIANT source, IMatrixFunc** ppMatrix) {
    GD_OUT(pThis->AutoAddClfDlfMatrixData(source), IID_IMatrixFunc, ppMatrix);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::AddClfData(BSTR first, BSTR second, VARIANT source,
                                                                VARIANT noPrompt, IClfFunc** ppFunction) {
    GD_OUT(pThis->AutoAddClfData(BstrToString(first), BstrToString(second), source, noPrompt), IID_IClfFunc,
           ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::AddTotalDlfData(BSTR name, VARIANT source, VARIANT noPrompt,
                                                                     IFunc** ppFunction) {
    GD_OUT(pThis->AutoAddTotalDlfData(BstrToString(name), source, noPrompt), IID_IFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::AddIntrinsicDlfData(BSTR name, VARIANT source,
                                                                         VARIANT noPrompt, IFunc** ppFunction) {
    GD_OUT(pThis->AutoAddIntrinsicDlfData(BstrToString(name), source, noPrompt), IID_IFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::AddInputPowerData(BSTR name, VARIANT kind, IFunc** ppFunction) {
    GD_OUT(pThis->AutoAddInputPowerData(BstrToString(name), kind), IID_IFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::AddEnergyRatioData(BSTR first, BSTR second, IFunc** ppFunction) {
    GD_OUT(pThis->AutoAddEnergyRatioData(BstrToString(first), BstrToString(second)), IID_IFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::GetClf(BSTR first, BSTR second, VARIANT exactOrder,
                                                            IClfFunc** ppFunction) {
    GD_OUT(pThis->AutoGetClf(BstrToString(first), BstrToString(second), exactOrder), IID_IClfFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::GetTotalDlf(BSTR name, IFunc** ppFunction) {
    GD_OUT(pThis->AutoGetTotalDlf(BstrToString(name)), IID_IFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::GetIntrinsicDlf(BSTR name, IFunc** ppFunction) {
    GD_OUT(pThis->AutoGetIntrinsicDlf(BstrToString(name)), IID_IFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::GetEnergyRatio(BSTR first, BSTR second, IFunc** ppFunction) {
    GD_OUT(pThis->AutoGetEnergyRatio(BstrToString(first), BstrToString(second)), IID_IFunc, ppFunction);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::Import(BSTR path, VARIANT_BOOL* pResult) {
    // The BOOL is translated explicitly because VARIANT_TRUE is -1, not 1.
    GD_DUAL(*pResult = pThis->AutoImport(BstrToString(path)) ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::Export(BSTR path, VARIANT_BOOL* pResult) {
    GD_DUAL(*pResult = pThis->AutoExport(BstrToString(path)) ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::CalcInputPower(IDispatch* pModel, VARIANT_BOOL* pResult) {
    GD_DUAL(*pResult = pThis->AutoCalcInputPower(pModel) ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CHSEAGeneralData::XDualHSEAGeneralData::EliminateData(IDispatch* pTable, ISubsystemTable** ppEliminated) {
    // The table returned lists the subsystems that were removed, not those that remain.
    GD_OUT(pThis->AutoEliminateData(pTable), IID_ISubsystemTable, ppEliminated);
}

#undef GD_OUT
#undef GD_DUAL
