/*
 * Keeps upper limits for the CLFs between subsystems, with one child spectrum for a pair of names
 * that holds both directions. A lookup strips the wave suffixes, orders the two names into a key,
 * formats the child's name from that key and searches the sorted children; the source name then
 * picks the direction. Build and the automation method Add write through SetMaxClfs, which creates
 * a missing spectrum. The band set has to be in place, from the constructor or Serialize, before
 * that happens, because a new spectrum takes its band count and frequencies from it.
 */
#include "solver/MaxClfData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/AutomationArgs.h"
#include "core/ElementKinds.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/OleVariant.h"
#include "solver/SEAModelData.h"

IMPLEMENT_SERIAL(CMaxClfData, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {

// String resource that a spectrum's name is formatted from; it takes the two base names in key
// order.
constexpr UINT kIdsMaxClfName = 8146;

} // namespace

// Starts without a band set, so GetBandCount gives 0 until Serialize loads one.
CMaxClfData::CMaxClfData() : CMElement("Max CLFs", nullptr, kID) {}

CMaxClfData::CMaxClfData(const COctaveManager* pBands, CMElement* pParent) : CMElement("Max CLFs", pParent, kID) {
    if (pBands) m_pBands = new COctaveManager(*pBands);
}

CMaxClfData::~CMaxClfData() {
    if (m_pBands) m_pBands->InternalRelease();
}

int CMaxClfData::GetBandCount() const { return m_pBands ? m_pBands->GetCount() : 0; }

void CMaxClfData::SortByID() { SortByName(); }

void CMaxClfData::AddChild(CMElement* pElement) {
    CMElementList& children = GetChildList();
    if (!pElement || children.FindIndex(pElement) >= 0 || WouldCreateCycle(pElement)) return;
    // A name that is already present gives its own index, so the new child goes in front of its
    // namesake and the order still holds. A missing name gives a negative value, whose complement
    // is the insertion place.
    int nIndex = IndexOfName(pElement->GetName());
    if (nIndex < 0) nIndex = ~nIndex;
    children.InsertAt(nIndex, pElement);
    // The child count is held apart from the list and has to follow the insertion.
    m_nChildCount = static_cast<DWORD>(children.GetCount());
}

// The result is only right while the children are sorted by the same Compare. With children "a"
// and "c", a search for "b" ends with nLow = 1 and returns ~1 = -2; AddChild turns that back into
// 1 and inserts between them. The complement keeps place 0 apart from a hit at index 0, since ~0
// is -1.
int CMaxClfData::IndexOfName(LPCTSTR lpszName) const {
    int nLow = 0;
    int nHigh = GetChildCount() - 1;
    while (nLow <= nHigh) {
        int nMid = nLow + (nHigh - nLow) / 2;
        int nCompare = GetChild(nMid)->GetName().Compare(lpszName);
        if (nCompare == 0) return nMid;
        if (nCompare < 0)
            nLow = nMid + 1;
        else
            nHigh = nMid - 1;
    }
    return ~nLow;
}

void CMaxClfData::PairKey(LPCTSTR lpszA, LPCTSTR lpszB, CString& strFirst, CString& strSecond) {
    strFirst = CGfxUtil::WithoutWaveSuffix(lpszA);
    strSecond = CGfxUtil::WithoutWaveSuffix(lpszB);
    // After the swap, (Wall, Panel) and (Panel, Wall) both give Panel, Wall, so the two directions
    // share one spectrum.
    if (strFirst.Compare(strSecond) > 0) std::swap(strFirst, strSecond);
}

int CMaxClfData::IndexOfPair(LPCTSTR lpszA, LPCTSTR lpszB) const {
    CString strFirst, strSecond;
    PairKey(lpszA, lpszB, strFirst, strSecond);
    CString strName;
    // The pair is found by this text alone, so SetMaxClfs has to name a new spectrum from the same
    // resource and the same key order.
    strName.Format(kIdsMaxClfName, static_cast<LPCTSTR>(strFirst), static_cast<LPCTSTR>(strSecond));
    return IndexOfName(strName);
}

CHSEAClfFunction* CMaxClfData::FindMaxClfFunction(LPCTSTR lpszA, LPCTSTR lpszB) const {
    int nIndex = IndexOfPair(lpszA, lpszB);
    if (nIndex < 0) return nullptr;
    // A child of another class under this name gives null, as a missing one does.
    return DYNAMIC_DOWNCAST(CHSEAClfFunction, GetChild(nIndex));
}

// The position of the source name within the spectrum selects the direction, so swapping a and b
// reaches the other set of limits. Null stands for no spectrum, a band outside the spectrum or a
// name it does not hold; the getters turn it into 0.0 and SetMaxClfs skips the write.
double* CMaxClfData::DirectionValue(CHSEAClfFunction* pFunction, LPCTSTR lpszA, int nBand) const {
    if (!pFunction || nBand < 0 || static_cast<UINT>(nBand) >= pFunction->GetFrequencyCount()) return nullptr;
    int nDirection = pFunction->GetSubsystemIndex(CGfxUtil::WithoutWaveSuffix(lpszA));
    if (nDirection < 0) return nullptr;
    return pFunction->GetClfValuePtr(nBand, nDirection);
}

double CMaxClfData::GetMaxClf(LPCTSTR lpszA, LPCTSTR lpszB, int nBand) const {
    const double* p = DirectionValue(FindMaxClfFunction(lpszA, lpszB), lpszA, nBand);
    return p ? *p : 0.0;
}

int CMaxClfData::GetMaxClfs(LPCTSTR lpszA, LPCTSTR lpszB, double* pValues, int nCount) const {
    CHSEAClfFunction* pFunction = FindMaxClfFunction(lpszA, lpszB);
    // The pair is looked up once for all bands. A null spectrum passes through DirectionValue, so
    // all nCount values are written even when the pair is missing.
    for (int i = 0; i < nCount; i++) {
        const double* p = DirectionValue(pFunction, lpszA, i);
        pValues[i] = p ? *p : 0.0;
    }
    return pFunction ? 1 : 0;
}

CHSEAClfFunction* CMaxClfData::SetMaxClfs(LPCTSTR lpszA, LPCTSTR lpszB, const double* pValues, int nCount) {
    CHSEAClfFunction* pFunction = FindMaxClfFunction(lpszA, lpszB);
    if (!pFunction) {
        CString strFirst, strSecond, strName;
        PairKey(lpszA, lpszB, strFirst, strSecond);
        strName.Format(kIdsMaxClfName, static_cast<LPCTSTR>(strFirst), static_cast<LPCTSTR>(strSecond));
        int nBands = GetBandCount();
        pFunction = new CHSEAClfFunction(strName, strFirst, strSecond, static_cast<UINT>(nBands), this,
                                         kKindClf);
        AddChild(pFunction);
        // m_pBands is not null inside this loop, because GetBandCount gives 0 without a band set.
        for (int i = 0; i < nBands; i++) *pFunction->GetFrequencyPtr(static_cast<UINT>(i)) = m_pBands->GetFrequency(i);
    }
    // Null values only make sure that the spectrum exists. Given values change the direction from
    // a to b and leave the opposite one as it was.
    if (pValues) {
        for (int i = 0; i < nCount; i++) {
            double* p = DirectionValue(pFunction, lpszA, i);
            if (p) *p = pValues[i];
        }
    }
    return pFunction;
}

// Gives 0 when the parent is not an SEA model. Names A, B and C make the pairs AB, AC and BC, with
// two estimates each. Spectra of names that are not in the subsystem table are not touched.
int CMaxClfData::Build(BOOL bUseMeasured) {
    auto* pModel = DYNAMIC_DOWNCAST(CSEAModelData, GetParent());
    if (!pModel) return 0;
    // The model's subsystems by base name, each once, in table order.
    std::vector<CString> names;
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    for (int i = 0; pTable && i < pTable->GetCount(); i++) {
        CString strName = CGfxUtil::WithoutWaveSuffix(pTable->GetName(i));
        if (std::find(names.begin(), names.end(), strName) == names.end()) names.push_back(strName);
    }
    int nBands = GetBandCount();
    std::vector<double> values(static_cast<std::size_t>(nBands));
    // One direction: the estimate, or limits of 0 in an existing spectrum when it fails.
    // Gives whether it failed while the pair had a spectrum.
    auto direction = [&](const CString& strFrom, const CString& strTo) {
        if (pModel->EstimateMaxClfs(strFrom, strTo, values.data(), nBands, bUseMeasured)) {
            SetMaxClfs(strFrom, strTo, values.data(), nBands);
            return false;
        }
        // A failed estimate does not create a spectrum. One that the opposite direction has just
        // created counts as existing here, so it can be removed again below.
        if (!FindMaxClfFunction(strFrom, strTo)) return false;
        std::fill(values.begin(), values.end(), 0.0);
        SetMaxClfs(strFrom, strTo, values.data(), nBands);
        return true;
    };
    for (std::size_t i = 0; i < names.size(); i++)
        for (std::size_t j = i + 1; j < names.size(); j++) {
            bool bZeroed = direction(names[i], names[j]);
            // The call stands before the || so that the second direction is estimated even when
            // the first one was zeroed.
            bZeroed = direction(names[j], names[i]) || bZeroed;
            if (!bZeroed) continue;
            CHSEAClfFunction* pFunction = FindMaxClfFunction(names[i], names[j]);
            // Reached only after a failed direction, so a spectrum with two successful estimates
            // stays even if both start at 0. With 0.02 from A to B and a failed B to A, the 0.02
            // keeps the spectrum. The negated comparisons count NaN as not positive, and without
            // bands there is no first value to read.
            if (pFunction && nBands > 0 && !(*pFunction->GetClfValuePtr(0, 0) > 0.0) &&
                !(*pFunction->GetClfValuePtr(0, 1) > 0.0))
                RemoveChild(pFunction, TRUE);
        }
    return 1;
}

void CMaxClfData::Serialize(CArchive& ar) {
    // Loading has to follow the storing order: base data, band set, children.
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pBands);
    } else {
        if (m_pBands) m_pBands->InternalRelease();
        // Cleared before the read, because an exception from the archive would otherwise leave a
        // pointer to the released set, which the destructor would release again.
        m_pBands = nullptr;
        m_pBands = static_cast<COctaveManager*>(ar.ReadNewObject(RUNTIME_CLASS(COctaveManager)));
    }
    SerializeChildren(ar);
}

// ---- automation ------------------------------------------------------------------------------

IDispatch* CMaxClfData::AutoGetOctaveManager() { return m_pBands ? m_pBands->GetIDispatch(TRUE) : nullptr; }

// The type of band decides its meaning: a real value is a frequency to find in the band set,
// another value is converted to a zero-based index. An omitted band or a negative index returns an
// array of all bands.
VARIANT CMaxClfData::AutoMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band) {
    CString strSource = CheckedSubsystemName(lpszSource, 1);
    CString strReceiver = CheckedSubsystemName(lpszReceiver, 2);
    int nBands = GetBandCount();
    int nBand = -1;
    if (IsArgumentGiven(band)) {
        if (IsRealVariant(band)) {
            double dFrequency = 0;
            VariantToDouble(&band, &dFrequency, TRUE);
            nBand = m_pBands ? m_pBands->FindFrequency(dFrequency) : -1;
            if (nBand < 0) ThrowArgumentError(kDispErrBadValue, 3);
        } else {
            LONG nIndex = 0;
            if (FAILED(VariantToLong(&band, &nIndex, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
            // With 16 bands, index 15 is the last one accepted and 16 is a range error.
            if (nIndex >= nBands) ThrowArgumentError(kDispErrRange, 3);
            nBand = nIndex < 0 ? -1 : static_cast<int>(nIndex);
        }
    }
    if (nBand < 0) {
        std::vector<double> values(static_cast<std::size_t>(nBands));
        GetMaxClfs(strSource, strReceiver, values.data(), nBands);
        return MakeDoubleArray(values);
    }
    // Detach hands the value to the caller, so the temporary's destructor does not clear it.
    return COleVariant(GetMaxClf(strSource, strReceiver, nBand)).Detach();
}

IDispatch* CMaxClfData::AutoAdd(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& values) {
    CString strSource = CheckedSubsystemName(lpszSource, 1);
    CString strReceiver = CheckedSubsystemName(lpszReceiver, 2);
    CArray<double, double> array;
    bool bValues = IsArgumentGiven(values);
    if (bValues) {
        if (FAILED(VariantToDoubleArray(&values, &array, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
        // The array has to cover the band set exactly. These checks come before SetMaxClfs, so
        // rejected values neither create a spectrum nor change one.
        if (array.GetSize() != GetBandCount()) ThrowArgumentError(kDispErrBadValue, 3);
        for (INT_PTR i = 0; i < array.GetSize(); i++)
            if (!(array[i] >= 0.0)) ThrowArgumentError(kDispErrBadValue, 3);  // NaN too
    }
    // Without values, an existing spectrum keeps its limits and is simply returned.
    CHSEAClfFunction* pFunction = SetMaxClfs(strSource, strReceiver, bValues ? array.GetData() : nullptr,
                                             bValues ? static_cast<int>(array.GetSize()) : 0);
    return pFunction->GetIDispatch(TRUE);
}

// These entries and the dual interface below call the same Auto methods, so both kinds of caller
// meet the same argument checks.
BEGIN_DISPATCH_MAP(CMaxClfData, CMElement)
    DISP_PROPERTY_EX(CMaxClfData, "OctaveManager", AutoGetOctaveManager, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CMaxClfData, "MaxClf", AutoMaxClf, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CMaxClfData, "Add", AutoAdd, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMaxClfData, CMElement)
    INTERFACE_PART(CMaxClfData, IID_IMaxClfData, DualMaxClfData)
    INTERFACE_PART(CMaxClfData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define MAXCLF_DUAL(body)                                                                                      \
    METHOD_PROLOGUE(CMaxClfData, DualMaxClfData)                                                               \
    return DualCall(IID_IMaxClfData, [&] { body; })

STDMETHODIMP CMaxClfData::XDualMaxClfData::get_OctaveManager(IOctaveManager** ppBands) {
    MAXCLF_DUAL(QueryResult(pThis->AutoGetOctaveManager(), IID_IOctaveManager, reinterpret_cast<void**>(ppBands)));
}
STDMETHODIMP CMaxClfData::XDualMaxClfData::MaxClf(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) {
    // The plain struct assignment passes ownership of a returned array on to the caller.
    MAXCLF_DUAL(*pResult = pThis->AutoMaxClf(BstrToString(source), BstrToString(receiver), band));
}
STDMETHODIMP CMaxClfData::XDualMaxClfData::Add(BSTR source, BSTR receiver, VARIANT values, IClfFunc** ppFunction) {
    MAXCLF_DUAL(QueryResult(pThis->AutoAdd(BstrToString(source), BstrToString(receiver), values), IID_IClfFunc,
                            reinterpret_cast<void**>(ppFunction)));
}

#undef MAXCLF_DUAL
