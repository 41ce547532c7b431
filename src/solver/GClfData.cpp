/*
 * Stores CLF spectra of subsystem pairs as children of a CGClfData element, either directly below
 * it or inside a named CGClfGroup. One spectrum holds both directions of its pair, so a lookup
 * matches the two names in either order and the source name then picks the direction. FindClf is
 * the central search: the requested group first, then the common group, then the direct children.
 * Adding, copying, merging, zeroing and removing build on that search and on its per-element
 * helper. The Auto methods check and convert automation arguments before they use these methods,
 * and the dual interface forwards to the Auto methods.
 */
#include "solver/GClfData.h"

#include <algorithm>

#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/OctaveManager.h"
#include "core/SubsystemNames.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/OleVariant.h"
#include "solver/SEAModelData.h"

// The versionable schema lets archives with another schema number load; CGClfData::Serialize
// relies on this when it branches on schema 0.
IMPLEMENT_SERIAL(CGClfGroup, CMElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CGClfData, CMElement, VERSIONABLE_SCHEMA | 2)

const char* const CGClfData::kCommonGroupName = "Common Global CLFs";

namespace {

constexpr UINT IDS_GCLF_CONNECTED_NAME = 8074;  // (first, second)
constexpr UINT IDS_GCLF_INDIRECT_NAME = 8075;   // (first, second)

// Null and the empty string both count as "no group named" throughout this code.
bool IsGiven(LPCTSTR lpsz) { return lpsz && *lpsz; }

// An optional group argument: empty when missing.
CString GroupArgument(const VARIANT& group, int nPosition) {
    // A missing argument and an empty string end up the same for the callers. nPosition is the
    // argument's place in the automation call and goes into the error.
    CString strGroup;
    if (IsArgumentGiven(group) && FAILED(VariantToString(&group, &strGroup, TRUE)))
        ThrowArgumentError(kDispErrConvert, nPosition);
    return strGroup;
}

// Fills only the bands that both sides have. With 10 bands in the spectrum and 8 in the band set,
// centres 0 to 7 are written and the last two stay as they were.
void SetBandCentres(CHSEAClfFunction* pFunction, const COctaveManager* pBands) {
    if (!pBands) return;
    UINT n = std::min(pFunction->GetFrequencyCount(), static_cast<UINT>(pBands->GetCount()));
    for (UINT i = 0; i < n; i++) *pFunction->GetFrequencyPtr(i) = pBands->GetFrequency(static_cast<int>(i));
}

void ZeroValues(CHSEAClfFunction* pFunction) {
    for (UINT b = 0; b < pFunction->GetFrequencyCount(); b++)
        for (int d = 0; d < 2; d++) *pFunction->GetClfValuePtr(static_cast<int>(b), d) = 0.0;
}

// The value of one direction in a band; null outside the spectrum.
double* DirectionValue(CHSEAClfFunction* pFunction, int nDirection, int nBand) {
    // Callers pass the result of GetSubsystemIndex and an unchecked band straight in, so a
    // negative direction or a band past the end has to give null here instead of an access outside
    // the spectrum.
    if (!pFunction || nDirection < 0 || nBand < 0 || static_cast<UINT>(nBand) >= pFunction->GetFrequencyCount())
        return nullptr;
    return pFunction->GetClfValuePtr(nBand, nDirection);
}

// Removes the element from its parent's child list and gives back the list's reference.
void RemoveAndRelease(CMElement* pElement) {
    // A parent pointer alone does not prove membership: NewClf sets the parent without adding the
    // spectrum to its child list. Such an element has no list entry to remove, so its reference is
    // released directly.
    CMElement* pParent = pElement->GetParent();
    if (pParent && pParent->GetChildList().FindIndex(pElement) >= 0)
        pParent->RemoveChild(pElement, TRUE);
    else
        pElement->InternalRelease();
}

// Both the ID and the class must match, which makes the casts to CGClfGroup in the callers valid.
// Null gives false.
bool IsGroup(CMElement* pElement) { return pElement && pElement->GetID() == CGClfGroup::kID && pElement->IsKindOf(RUNTIME_CLASS(CGClfGroup)); }

} // namespace

// =============================================================================================
// CGClfGroup

CGClfGroup::CGClfGroup() : CMElement("", nullptr, kID) {}

// Passing a parent does not put the group into the parent's child list; CreateGroup does that with
// AddChild.
CGClfGroup::CGClfGroup(LPCTSTR lpszName, CMElement* pParent) : CMElement(lpszName, pParent, kID) {}

// Groups have no data of their own beyond the element and its spectra, which are archived as
// children.
void CGClfGroup::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}

// =============================================================================================
// CGClfData

CGClfData::CGClfData() : CMElement("Global CLFs", nullptr, kID) {}

// The band set is copied, so this object owns its own instance and releases it in the destructor.
CGClfData::CGClfData(CMElement* pParent, const COctaveManager* pBands) : CMElement("Global CLFs", pParent, kID) {
    if (pBands) m_pBands = new COctaveManager(*pBands);
}

CGClfData::~CGClfData() {
    if (m_pBands) m_pBands->InternalRelease();
}

// Without a band set the count is 0, and every band index given to AutoGetClf is then out of
// range.
int CGClfData::GetBandCount() const { return m_pBands ? m_pBands->GetCount() : 0; }

// Replaces the owned copy only. Spectra that exist already keep their band count and centres; the
// new set applies to those created or read afterwards.
void CGClfData::SetBandSet(const COctaveManager* pBands) {
    if (m_pBands) m_pBands->InternalRelease();
    m_pBands = pBands ? new COctaveManager(*pBands) : nullptr;
}

// ---- groups ----------------------------------------------------------------------------------

CGClfGroup* CGClfData::FindGroup(LPCTSTR lpszName, BOOL bMirror) {
    // Groups are stored under names without the wave suffix, so the suffix is stripped before the
    // search. An element of that name which is not a group counts as no match.
    if (!IsGiven(lpszName)) return nullptr;
    CString strName(lpszName);
    CGfxUtil::RemoveWaveSuffix(strName);
    CMElement* pFound = FindByName(strName, 1, TRUE);
    if (IsGroup(pFound)) return static_cast<CGClfGroup*>(pFound);
    // The mirrored name is tried only after the name itself, so a group of its own takes
    // precedence over the one of the other side.
    if (!bMirror) return nullptr;
    CString strMirror(lpszName);
    // The side is swapped on the name as given, and the wave suffix is stripped from the result
    // afterwards. A name without a side to swap has no mirror, and the search ends.
    if (!CGfxUtil::SwapSideSuffix(strMirror)) return nullptr;
    CGfxUtil::RemoveWaveSuffix(strMirror);
    pFound = FindByName(strMirror, 1, TRUE);
    return IsGroup(pFound) ? static_cast<CGClfGroup*>(pFound) : nullptr;
}

// Does not look for an existing group of the same name, so callers that want one group per name
// call FindGroup first. The child list holds the new group; the returned pointer is for use only.
CGClfGroup* CGClfData::CreateGroup(LPCTSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    CGfxUtil::RemoveWaveSuffix(strName);
    auto* pGroup = new CGClfGroup(strName, this);
    AddChild(pGroup);
    return pGroup;
}

CGClfGroup* CGClfData::FindCommonGroup() { return FindGroup(kCommonGroupName, FALSE); }

// Creates the common group on first need, whereas FindCommonGroup leaves the tree unchanged and
// may return null.
CGClfGroup* CGClfData::GetCommonGroup() {
    CGClfGroup* pGroup = FindCommonGroup();
    return pGroup ? pGroup : CreateGroup(kCommonGroupName);
}

// ---- spectra ---------------------------------------------------------------------------------

CHSEAClfFunction* CGClfData::FindClfInElement(CMElement* pElement, LPCTSTR lpszFirst, LPCTSTR lpszSecond,
                                               int nKind) {
    // Looks at the direct children only and returns the first match. nKind is compared with the
    // element ID, and -1 accepts every kind.
    if (!pElement) return nullptr;
    for (int i = 0; i < pElement->GetChildCount(); i++) {
        auto* pFunction = DYNAMIC_DOWNCAST(CHSEAClfFunction, pElement->GetChild(i));
        if (!pFunction || (nKind != -1 && pFunction->GetID() != nKind)) continue;
        const CString& a = pFunction->GetPairSubsystemName(0);
        const CString& b = pFunction->GetPairSubsystemName(1);
        // The pair may be stored in either order, so a search for (A, B) also finds a spectrum
        // held as (B, A). Callers therefore must not assume that direction 0 starts at lpszFirst.
        if ((a == lpszFirst && b == lpszSecond) || (a == lpszSecond && b == lpszFirst)) return pFunction;
    }
    return nullptr;
}

// bFallback matters only when a group was found: FALSE then gives null for a pair missing from it.
// When the group name is empty or unknown, the search goes on to the common group and the direct
// children whatever bFallback says. The group may also be found under its mirrored name.
CHSEAClfFunction* CGClfData::FindClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nKind, LPCTSTR lpszGroup,
                                     BOOL bFallback) {
    if (CGClfGroup* pGroup = FindGroup(lpszGroup, TRUE)) {
        if (CHSEAClfFunction* pFound = FindClfInElement(pGroup, lpszFirst, lpszSecond, nKind)) return pFound;
        if (!bFallback) return nullptr;
    }
    if (CGClfGroup* pCommon = FindCommonGroup())
        if (CHSEAClfFunction* pFound = FindClfInElement(pCommon, lpszFirst, lpszSecond, nKind)) return pFound;
    return FindClfInElement(this, lpszFirst, lpszSecond, nKind);
}

// One band of the direction that starts at lpszSource. An unknown pair and a band outside the
// spectrum both give NoValue.
double CGClfData::GetClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind, LPCTSTR lpszGroup) {
    CHSEAClfFunction* pFunction = FindClf(lpszSource, lpszReceiver, nKind, lpszGroup, TRUE);
    if (!pFunction) return CGfxCalc::NoValue;
    const double* p = DirectionValue(pFunction, pFunction->GetSubsystemIndex(lpszSource), nBand);
    return p ? *p : CGfxCalc::NoValue;
}

// Returns 1 when the pair has a spectrum and 0 otherwise. All nCount values are preset to NoValue,
// so the array is defined in both cases: with nCount 10 and a spectrum of 8 bands, entries 8 and 9
// stay NoValue.
int CGClfData::GetClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, int nKind,
                       LPCTSTR lpszGroup) {
    for (int i = 0; i < nCount; i++) pValues[i] = CGfxCalc::NoValue;
    CHSEAClfFunction* pFunction = FindClf(lpszSource, lpszReceiver, nKind, lpszGroup, TRUE);
    if (!pFunction) return 0;
    // Only the bands the spectrum has: the caller's count may come from another band set.
    int nDirection = pFunction->GetSubsystemIndex(lpszSource);
    int n = std::min(nCount, static_cast<int>(pFunction->GetFrequencyCount()));
    for (int i = 0; i < n; i++)
        if (const double* p = DirectionValue(pFunction, nDirection, i)) pValues[i] = *p;
    return 1;
}

// Creates a zeroed spectrum with pParent as its parent, but does not add it to the child list; the
// caller does that or hands it to MoveClfToGroup. A negative band count is taken as 0.
CHSEAClfFunction* CGClfData::NewClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CMElement* pParent, int nBands,
                                    const COctaveManager* pBands) {
    auto* pFunction = new CHSEAClfFunction("", lpszFirst, lpszSecond, static_cast<UINT>(std::max(nBands, 0)),
                                           pParent, kClfID);
    SetBandCentres(pFunction, pBands);
    ZeroValues(pFunction);
    return pFunction;
}

// Returns the pair's spectrum from the common group or the direct children, or a new one in the
// common group. nConnection is used only for a new spectrum; an existing one keeps its kind. A
// pair of a subsystem with itself gives null.
CHSEAClfFunction* CGClfData::AddClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, BYTE nConnection, CHSEAData* pSource) {
    if (CString(lpszFirst) == lpszSecond) return nullptr;
    CHSEAClfFunction* pFunction = FindClf(lpszFirst, lpszSecond, -1, nullptr, TRUE);
    if (!pFunction) {
        // The bands of the model that holds the global CLFs, else the own ones.
        const COctaveManager* pBands = m_pBands;
        if (auto* pModel = DYNAMIC_DOWNCAST(CHSEAData, GetParent()))
            if (pModel->GetOctaveManager()) pBands = pModel->GetOctaveManager();
        CGClfGroup* pCommon = GetCommonGroup();
        pFunction = NewClf(lpszFirst, lpszSecond, pCommon, pBands ? pBands->GetCount() : 0, pBands);
        // The kind and the name are set before the spectrum enters the group, so it is never
        // listed under the provisional ID and empty name from NewClf.
        SetClfKind(pFunction, nConnection);
        pCommon->AddChild(pFunction);
    }
    // With a source the values are overwritten in an existing spectrum too, both directions in
    // turn.
    if (pSource) {
        int nBands = pSource->GetBandCount();
        std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
        const LPCTSTR names[2] = {lpszFirst, lpszSecond};
        for (int d = 0; d < 2; d++) {
            // The buffer is shared by both directions, so it is cleared to keep the CLFs of the
            // first from showing up in the second.
            std::fill(values.begin(), values.end(), 0.0);
            if (nBands > 0) pSource->GetDirectClfs(names[d], names[1 - d], values.data(), nBands);
            // An existing spectrum may hold the pair in the opposite order, so the direction is
            // looked up by name and d is not used as the index.
            int nDirection = pFunction->GetSubsystemIndex(names[d]);
            // Source bands beyond the spectrum are dropped, and spectrum bands beyond the source
            // keep their values. With 8 source bands and a spectrum of 10, bands 8 and 9 are
            // untouched.
            for (int b = 0; b < nBands; b++)
                if (double* p = DirectionValue(pFunction, nDirection, b)) *p = values[static_cast<std::size_t>(b)];
        }
    }
    return pFunction;
}

// The kind is kept as the element ID, which the nKind filter of the searches compares. Codes 1 and
// 17 give the connected kind; others, such as 0 or 16, give the indirect one.
void CGClfData::SetClfKind(CHSEAClfFunction* pFunction, BYTE nConnection) {
    if (!pFunction) return;
    bool bConnected = nConnection == 1 || nConnection == 17;
    pFunction->SetID(bConnected ? kConnectedClfID : kIndirectClfID);
    CString strName;
    strName.Format(bConnected ? IDS_GCLF_CONNECTED_NAME : IDS_GCLF_INDIRECT_NAME,
                   pFunction->GetPairSubsystemName(0).GetString(), pFunction->GetPairSubsystemName(1).GetString());
    // The display name is built from the pair in its stored order, so it has to be set again
    // whenever the kind changes.
    pFunction->SetElementName(strName);
}

// Returns 1 when the spectrum is in the group afterwards; the group's list then holds it. On 0
// nothing was moved, and a caller that owns an unlisted spectrum still has to release it.
int CGClfData::MoveClfToGroup(CHSEAClfFunction* pFunction, LPCTSTR lpszGroup, BOOL bKeepExisting) {
    if (!pFunction) return 0;
    CGClfGroup* pGroup = FindGroup(lpszGroup, FALSE);
    if (!pGroup) pGroup = CreateGroup(lpszGroup);
    // The group exists by now, so the search without fallback stays inside it. It also filters by
    // kind, so a spectrum of the same pair but the other kind is not treated as a duplicate.
    CHSEAClfFunction* pExisting = FindClf(pFunction->GetPairSubsystemName(0), pFunction->GetPairSubsystemName(1),
                                          pFunction->GetID(), lpszGroup, FALSE);
    if (pExisting == pFunction) return 1;  // already there
    if (pExisting) {
        if (bKeepExisting) return 0;
        RemoveAndRelease(pExisting);
    }
    CMElement* pParent = pFunction->GetParent();
    // A spectrum that is listed elsewhere has to leave that list, which MoveChild handles. A fresh
    // one, from NewClf or Duplicate, is in no list and is only given its parent and added.
    if (pParent && pParent->GetChildList().FindIndex(pFunction) >= 0) {
        pGroup->MoveChild(pFunction);
    } else {
        pFunction->SetParent(pGroup);
        pGroup->AddChild(pFunction);
    }
    return 1;
}

// Puts a copy of the pair's spectrum into each named group and then removes the original. Groups
// that already hold the pair in the same kind keep their own spectrum. Returns 0 only when the
// pair is not found.
int CGClfData::MoveClfToGroups(LPCTSTR lpszFirst, LPCTSTR lpszSecond, const std::vector<CString>& groups) {
    CHSEAClfFunction* pFunction = FindClf(lpszFirst, lpszSecond, -1, nullptr, TRUE);
    if (!pFunction) return 0;
    for (const CString& strGroup : groups) {
        auto* pCopy = static_cast<CHSEAClfFunction*>(pFunction->Duplicate(nullptr));
        if (!pCopy) continue;
        // A refused copy belongs to no list, so it is released here.
        if (!MoveClfToGroup(pCopy, strGroup, TRUE)) pCopy->InternalRelease();
    }
    RemoveAndRelease(pFunction);
    return 1;
}

// With a matching group, only that group's spectrum is removed. Otherwise the pair is removed from
// the common group or the direct children, and then from the groups.
int CGClfData::RemoveClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, LPCTSTR lpszGroup) {
    if (CGClfGroup* pGroup = FindGroup(lpszGroup, TRUE)) {
        CHSEAClfFunction* pFunction = FindClfInElement(pGroup, lpszFirst, lpszSecond, -1);
        if (!pFunction) return 0;
        RemoveAndRelease(pFunction);
        return 1;
    }
    int nRemoved = 0;
    if (CHSEAClfFunction* pFunction = FindClf(lpszFirst, lpszSecond, -1, nullptr, TRUE)) {
        RemoveAndRelease(pFunction);
        nRemoved = 1;
    }
    // The removal changes the child list of a group and not the list walked here, so the index
    // stays valid.
    for (int i = 0; i < GetChildCount(); i++) {
        if (!IsGroup(GetChild(i))) continue;
        if (CHSEAClfFunction* pFunction = FindClfInElement(GetChild(i), lpszFirst, lpszSecond, -1)) {
            RemoveAndRelease(pFunction);
            nRemoved = 1;
        }
    }
    return nRemoved;
}

// Clears only the direction from source to receiver; the reverse CLF keeps its value. It covers
// the spectrum FindClf gives and the one in each group, and returns 1 when at least one value was
// set.
int CGClfData::ZeroClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    int nSet = 0;
    auto zero = [&](CHSEAClfFunction* pFunction) {
        if (!pFunction) return;
        int nDirection = pFunction->GetSubsystemIndex(lpszSource);
        int nBands = static_cast<int>(pFunction->GetFrequencyCount());
        // A negative band runs over the whole spectrum, each with its own band count: -1 with 10
        // bands covers 0 to 9. Band 3 gives the single pass b = 3, and a band past the end finds
        // no value and sets nothing.
        for (int b = nBand < 0 ? 0 : nBand; b < (nBand < 0 ? nBands : nBand + 1); b++) {
            if (double* p = DirectionValue(pFunction, nDirection, b)) {
                *p = 0.0;
                nSet = 1;
            }
        }
    };
    // This may be the spectrum of the common group, which the loop below meets again; clearing it
    // twice changes nothing.
    zero(FindClf(lpszSource, lpszReceiver, -1, nullptr, TRUE));
    for (int i = 0; i < GetChildCount(); i++)
        if (IsGroup(GetChild(i))) zero(FindClfInElement(GetChild(i), lpszSource, lpszReceiver, -1));
    return nSet;
}

// A named group that the source does not have widens the scope to the whole source element.
// DestinationScope differs here: it creates the missing group.
CMElement* CGClfData::SourceScope(CGClfData* pOther, LPCTSTR lpszGroup) {
    if (!IsGiven(lpszGroup)) return pOther;
    CGClfGroup* pGroup = pOther->FindGroup(lpszGroup, TRUE);
    return pGroup ? static_cast<CMElement*>(pGroup) : pOther;
}

CMElement* CGClfData::DestinationScope(LPCTSTR lpszGroup) {
    if (!IsGiven(lpszGroup)) return this;
    CGClfGroup* pGroup = FindGroup(lpszGroup, TRUE);
    return pGroup ? pGroup : CreateGroup(lpszGroup);
}

// Copies one band of the spectra in scope and leaves the other bands of existing spectra alone.
// Without a group name the direct children are handled here and each group by one recursive call.
void CGClfData::CopyBandFrom(CGClfData* pOther, int nBand, LPCTSTR lpszGroup) {
    if (!pOther) return;
    CMElement* pSource = SourceScope(pOther, lpszGroup);
    CMElement* pDestination = DestinationScope(lpszGroup);
    // The children as they are now: copies added below must not be visited again.
    std::vector<CMElement*> children;
    for (int i = 0; i < pSource->GetChildCount(); i++) children.push_back(pSource->GetChild(i));
    for (CMElement* pChild : children) {
        if (IsGroup(pChild)) {
            // Only a group that its name finds again (a name shadowed by another element would
            // lead back to this scope).
            if (pOther->FindGroup(pChild->GetName(), TRUE) == pChild && pSource == pOther)
                CopyBandFrom(pOther, nBand, pChild->GetName());
            // The recursion goes one level deep: inside a group pSource is no longer pOther, so a
            // nested group is skipped.
            continue;
        }
        auto* pFrom = DYNAMIC_DOWNCAST(CHSEAClfFunction, pChild);
        if (!pFrom) continue;
        const CString strA = pFrom->GetPairSubsystemName(0);
        const CString strB = pFrom->GetPairSubsystemName(1);
        CHSEAClfFunction* pTo = FindClf(strA, strB, -1, lpszGroup, TRUE);
        if (!pTo) {
            pTo = static_cast<CHSEAClfFunction*>(pFrom->Duplicate(pDestination));
            if (!pTo) continue;
            // The duplicate brings the values of all bands, but only nBand is to be taken over, so
            // the others are cleared first.
            ZeroValues(pTo);
            pDestination->AddChild(pTo);
        }
        // Direction 0 of the source runs from strA to strB. The destination may store the pair as
        // (B, A), so its index is looked up by name: the value of direction 0 then lands in
        // direction 1. A band missing on either side is left out.
        const double* pAB = DirectionValue(pFrom, 0, nBand);
        const double* pBA = DirectionValue(pFrom, 1, nBand);
        if (double* p = DirectionValue(pTo, pTo->GetSubsystemIndex(strA), nBand); p && pAB) *p = *pAB;
        if (double* p = DirectionValue(pTo, pTo->GetSubsystemIndex(strB), nBand); p && pBA) *p = *pBA;
    }
}

// Takes over all bands, with the values of pOther winning over existing ones. Merging an element
// with itself does nothing.
void CGClfData::MergeFrom(CGClfData* pOther, LPCTSTR lpszGroup) {
    if (!pOther || pOther == this) return;
    CMElement* pSource = SourceScope(pOther, lpszGroup);
    CMElement* pDestination = DestinationScope(lpszGroup);
    std::vector<CMElement*> children;
    for (int i = 0; i < pSource->GetChildCount(); i++) children.push_back(pSource->GetChild(i));
    for (CMElement* pChild : children) {
        if (IsGroup(pChild)) {
            if (pOther->FindGroup(pChild->GetName(), TRUE) == pChild && pSource == pOther)
                MergeFrom(pOther, pChild->GetName());
            continue;
        }
        auto* pFrom = DYNAMIC_DOWNCAST(CHSEAClfFunction, pChild);
        if (!pFrom) continue;
        const CString strA = pFrom->GetPairSubsystemName(0);
        const CString strB = pFrom->GetPairSubsystemName(1);
        CHSEAClfFunction* pTo = FindClf(strA, strB, -1, lpszGroup, TRUE);
        if (!pTo) {
            // An unknown pair is taken over whole, with the band count of the source spectrum.
            if (auto* pCopy = static_cast<CHSEAClfFunction*>(pFrom->Duplicate(pDestination)))
                pDestination->AddChild(pCopy);
            continue;
        }
        int nDirA = pTo->GetSubsystemIndex(strA);
        int nDirB = pTo->GetSubsystemIndex(strB);
        // Runs over the destination's bands. Where the source has fewer, the remaining destination
        // values stay; extra source bands are ignored.
        for (int b = 0; b < static_cast<int>(pTo->GetFrequencyCount()); b++) {
            const double* pAB = DirectionValue(pFrom, 0, b);
            const double* pBA = DirectionValue(pFrom, 1, b);
            if (double* p = DirectionValue(pTo, nDirA, b); p && pAB) *p = *pAB;
            if (double* p = DirectionValue(pTo, nDirB, b); p && pBA) *p = *pBA;
        }
    }
}

// Appends to the vector without clearing it. The pointers are not owned and become invalid when a
// spectrum is removed.
void CGClfData::CollectClfs(std::vector<CHSEAClfFunction*>& functions) {
    CMElementList list;
    CollectByClass(RUNTIME_CLASS(CHSEAClfFunction), list, -1);
    for (int i = 0; i < list.GetCount(); i++) functions.push_back(static_cast<CHSEAClfFunction*>(list.GetAt(i)));
}

// ---- text form -------------------------------------------------------------------------------

BOOL CGClfData::ReadClfs(CStdioFile& file, CMElement* pScope) {
    // New spectra are sized from the own band set, so the set has to be in place before the text
    // is read.
    const int nBands = GetBandCount();
    for (;;) {
        // The end of the list shows only when a read fails, so each pass creates a spectrum and
        // the last one is released again.
        auto* pFunction = new CHSEAClfFunction("", "", "", static_cast<UINT>(nBands), pScope, kClfID);
        if (!pFunction->ReadText(file)) {
            // The spectra end at the first block that is not one, not where the file could
            // not be read.
            const BOOL bRead = !pFunction->ReadTextFailedOnFile();
            pFunction->InternalRelease();
            return bRead;
        }
        // The centres are written after the read, so they come from the own band set.
        SetBandCentres(pFunction, m_pBands);
        pScope->AddChild(pFunction);
    }
}

// Expects the layout of WriteText: the name line, the own spectra, then a name line and spectra
// for each group. Nothing is cleared before reading, and what was read before a failure stays in
// the tree.
int CGClfData::ReadText(CStdioFile& file) {
    try {
        CString strLine;
        if (!file.ReadString(strLine) || strLine.IsEmpty()) return 0;
        // The first and last characters are cut off as the brackets, without testing them:
        // "[Global CLFs]" has 13 characters, and Mid(1, 11) gives "Global CLFs". A line with fewer
        // than two characters gives an empty name.
        SetElementName(strLine.GetLength() >= 2 ? strLine.Mid(1, strLine.GetLength() - 2) : CString());
        if (!ReadClfs(file, this)) return 0;
        // An empty line or the end of the file ends the groups.
        while (file.ReadString(strLine) && !strLine.IsEmpty()) {
            CString strGroup = strLine.GetLength() >= 2 ? strLine.Mid(1, strLine.GetLength() - 2) : CString();
            if (!ReadClfs(file, CreateGroup(strGroup))) return 0;
        }
        return 1;
    } catch (CFileException&) {
        return 0;
    }
}

// Writes the spectra directly in the scope and passes over other children, such as groups, which
// WriteText handles itself.
int CGClfData::WriteClfs(CStdioFile& file, CMElement* pScope) {
    for (int i = 0; i < pScope->GetChildCount(); i++) {
        auto* pFunction = DYNAMIC_DOWNCAST(CHSEAClfFunction, pScope->GetChild(i));
        if (pFunction && !pFunction->WriteText(file)) return 0;
    }
    // The blank line separates these spectra from the name line of the next group.
    file.WriteString("\n");
    return 1;
}

// The own spectra have to come before the groups, because ReadText assigns everything up to the
// first group line to this element.
int CGClfData::WriteText(CStdioFile& file) {
    try {
        CString strLine;
        strLine.Format("[%s]\n", GetName().GetString());
        file.WriteString(strLine);
        if (!WriteClfs(file, this)) return 0;
        for (int i = 0; i < GetChildCount(); i++) {
            CMElement* pChild = GetChild(i);
            if (!IsGroup(pChild)) continue;
            strLine.Format("[%s]\n", pChild->GetName().GetString());
            file.WriteString(strLine);
            if (!WriteClfs(file, pChild)) return 0;
        }
        return 1;
    } catch (CFileException&) {
        return 0;
    }
}

// ---- archive ---------------------------------------------------------------------------------

void CGClfData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar.WriteObject(m_pBands);
    } else {
        // The schema number is taken before the base class starts reading.
        UINT nSchema = ar.GetObjectSchema();
        CMElement::Serialize(ar);
        // Loading may run on an object that already has a band set, so that one is released before
        // it is replaced.
        if (m_pBands) m_pBands->InternalRelease();
        m_pBands = nullptr;
        // Schema 0 holds only the domain and the start and end values, so the bands are rebuilt
        // from them. When no standard bands result, just the domain type is set.
        if (nSchema == 0) {
            DWORD nDomain = 0;
            double dStart = 0, dEnd = 0;
            ar >> nDomain >> dStart >> dEnd;
            std::vector<double> centres, lowers, uppers;
            m_pBands = new COctaveManager;
            if (BuildStandardBands(static_cast<int>(nDomain), dStart, dEnd, centres, lowers, uppers))
                m_pBands->SetBands(static_cast<int>(nDomain), centres, lowers, uppers);
            else
                m_pBands->SetDomainType(static_cast<int>(nDomain));
        } else {
            m_pBands = static_cast<COctaveManager*>(ar.ReadNewObject(RUNTIME_CLASS(COctaveManager)));
        }
    }
    // The children follow the band set in both directions; changing this order would break
    // existing archives.
    SerializeChildren(ar);
}

// ---- automation ------------------------------------------------------------------------------

IDispatch* CGClfData::AutoGetOctaveManager() { return m_pBands ? m_pBands->GetIDispatch(TRUE) : nullptr; }

// A real number is looked up as a frequency, and any other type is converted to a band index. A
// missing argument or a negative index asks for the whole spectrum as an array. An unknown pair
// gives NoValue entries here, while AutoGetClfArray gives an empty variant.
VARIANT CGClfData::AutoGetGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    const int nBands = GetBandCount();
    int nBand = -1;
    if (IsArgumentGiven(band)) {
        if (IsRealVariant(band)) {
            double dFrequency = 0;
            VariantToDouble(&band, &dFrequency, TRUE);
            nBand = m_pBands ? m_pBands->FindFrequency(dFrequency) : -1;
            // A frequency that is not in the band set is an error; letting the -1 through would
            // return all bands instead.
            if (nBand < 0) ThrowArgumentError(kDispErrBadValue, 3);
        } else {
            LONG nIndex = 0;
            if (FAILED(VariantToLong(&band, &nIndex, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
            if (nIndex >= nBands) ThrowArgumentError(kDispErrRange, 3);
            nBand = nIndex < 0 ? -1 : static_cast<int>(nIndex);
        }
    }
    const CString strSource = GetSystemContext().GetNameWithWaveSign(lpszSource);
    const CString strReceiver = GetSystemContext().GetNameWithWaveSign(lpszReceiver);
    if (nBand >= 0) return COleVariant(GetClf(strSource, strReceiver, nBand, -1, nullptr)).Detach();
    std::vector<double> values(static_cast<std::size_t>(nBands));
    GetClfs(strSource, strReceiver, values.data(), nBands, -1, nullptr);
    return MakeDoubleArray(values);
}

// A new spectrum starts with zeros because no source data is passed. Null is returned without an
// enclosing CHSEAData and for two equal names.
IDispatch* CGClfData::AutoAdd(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    auto* pData = static_cast<CHSEAData*>(FindAncestorByClass(RUNTIME_CLASS(CHSEAData)));
    if (!pData) return nullptr;
    // The connection of the pair by base names; the spectrum keeps the names as given.
    CString strSource(lpszSource), strReceiver(lpszReceiver);
    CGfxUtil::RemoveWaveSuffix(strSource);
    CGfxUtil::RemoveWaveSuffix(strReceiver);
    BYTE nConnection = pData->IsConnected(strSource, strReceiver, 0);
    CHSEAClfFunction* pFunction = AddClf(lpszSource, lpszReceiver, nConnection, nullptr);
    return pFunction ? pFunction->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CGClfData::AutoGetSrcGroup(LPCTSTR lpszName) {
    CGClfGroup* pGroup = FindGroup(lpszName, TRUE);
    // The TRUE asks for an added reference, which goes to the automation caller.
    return pGroup ? pGroup->GetIDispatch(TRUE) : nullptr;
}

// Unlike AutoGetGlobalClf, this accepts only an index from 0 to the band count minus 1. A pair
// missing from the group is still searched in the common group and the direct children.
double CGClfData::AutoGetClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, LONG nBand, const VARIANT& group) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    if (nBand < 0 || nBand >= GetBandCount()) ThrowArgumentError(kDispErrRange, 3);
    const CString strGroup = GroupArgument(group, 4);
    return GetClf(GetSystemContext().GetNameWithWaveSign(lpszSource), GetSystemContext().GetNameWithWaveSign(lpszReceiver), static_cast<int>(nBand), -1,
                  strGroup);
}

IDispatch* CGClfData::AutoGetClfData(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& group) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    const CString strGroup = GroupArgument(group, 3);
    CHSEAClfFunction* pFunction =
        FindClf(GetSystemContext().GetNameWithWaveSign(lpszSource), GetSystemContext().GetNameWithWaveSign(lpszReceiver), -1, strGroup, FALSE);
    return pFunction ? pFunction->GetIDispatch(TRUE) : nullptr;
}

VARIANT CGClfData::AutoGetClfArray(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& group) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    const CString strGroup = GroupArgument(group, 3);
    std::vector<double> values(static_cast<std::size_t>(GetBandCount()));
    if (!GetClfs(GetSystemContext().GetNameWithWaveSign(lpszSource), GetSystemContext().GetNameWithWaveSign(lpszReceiver), values.data(),
                 static_cast<int>(values.size()), -1, strGroup)) {
        // An unknown pair gives an empty variant, so a script can tell it from an array.
        VARIANT empty;
        VariantInit(&empty);
        return empty;
    }
    return MakeDoubleArray(values);
}

IDispatch* CGClfData::AutoAddClfData(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& group) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    const CString strGroup = GroupArgument(group, 3);
    if (!strGroup.IsEmpty()) {
        // A group name has to be the common group's or that of a subsystem of the project.
        if (strGroup != kCommonGroupName && !GetSystemContext().IsProjectSubsystem(strGroup)) ThrowArgumentError(kDispErrBadValue, 3);
        // The group is created before the search below. Otherwise FindClf could settle on the
        // mirrored group, or on a spectrum of the common group, and return that instead of adding
        // one here.
        if (!FindGroup(strGroup, FALSE)) CreateGroup(strGroup);
    }
    const CString strSource = GetSystemContext().GetNameWithWaveSign(lpszSource);
    const CString strReceiver = GetSystemContext().GetNameWithWaveSign(lpszReceiver);
    CHSEAClfFunction* pFunction = FindClf(strSource, strReceiver, -1, strGroup, FALSE);
    if (!pFunction) {
        auto* pModel = DYNAMIC_DOWNCAST(CSEAModelData, GetParent());
        if (!pModel) return nullptr;
        BYTE nConnection = pModel->IsConnected(lpszSource, lpszReceiver, 0);
        // The parent is set, but the spectrum is in no child list yet; one of the two branches
        // below adds it.
        pFunction = NewClf(strSource, strReceiver, this, GetBandCount(), m_pBands);
        SetClfKind(pFunction, nConnection);
        if (!strGroup.IsEmpty()) {
            // The search above found no spectrum of the pair in this group, so the move has
            // nothing to collide with.
            MoveClfToGroup(pFunction, strGroup, TRUE);
        } else {
            AddChild(pFunction);
        }
    }
    return pFunction->GetIDispatch(TRUE);
}

// Clears the direction from source to receiver only. A missing or negative band means all bands,
// and FALSE says that no value was found to clear.
BOOL CGClfData::AutoDisconnect(LPCTSTR lpszSource, LPCTSTR lpszReceiver, const VARIANT& band) {
    CheckSubsystemName(lpszSource, 1);
    CheckSubsystemName(lpszReceiver, 2);
    LONG nBand = -1;
    if (IsArgumentGiven(band) && FAILED(VariantToLong(&band, &nBand, TRUE))) ThrowArgumentError(kDispErrConvert, 3);
    return ZeroClf(GetSystemContext().GetNameWithWaveSign(lpszSource), GetSystemContext().GetNameWithWaveSign(lpszReceiver), static_cast<int>(nBand)) != 0;
}

// The properties are read-only, which SetNotSupported in the setter place expresses.
BEGIN_DISPATCH_MAP(CGClfData, CMElement)
    DISP_PROPERTY_EX(CGClfData, "OctaveManager", AutoGetOctaveManager, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CGClfData, "GlobalClf", AutoGetGlobalClf, SetNotSupported, VT_VARIANT,
                        VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CGClfData, "Add", AutoAdd, VT_DISPATCH, VTS_BSTR VTS_BSTR)
    DISP_PROPERTY_PARAM(CGClfData, "SrcGroup", AutoGetSrcGroup, SetNotSupported, VT_DISPATCH, VTS_BSTR)
    DISP_FUNCTION(CGClfData, "GetClf", AutoGetClf, VT_R8, VTS_BSTR VTS_BSTR VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CGClfData, "GetClfData", AutoGetClfData, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CGClfData, "GetClfArray", AutoGetClfArray, VT_VARIANT, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CGClfData, "AddClfData", AutoAddClfData, VT_DISPATCH, VTS_BSTR VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CGClfData, "Disconnect", AutoDisconnect, VT_BOOL, VTS_BSTR VTS_BSTR VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CGClfData, CMElement)
    INTERFACE_PART(CGClfData, IID_IGClfData, DualGClfData)
    INTERFACE_PART(CGClfData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define GCLF_DUAL(body)                                                                                        \
    METHOD_PROLOGUE(CGClfData, DualGClfData)                                                                   \
    return DualCall(IID_IGClfData, [&] { body; })

STDMETHODIMP CGClfData::XDualGClfData::get_OctaveManager(IOctaveManager** ppBands) {
    // The macro supplies pThis and the return statement, so it has to be the whole body of a
    // method. The work stays in the Auto methods, which gives both interfaces the same argument
    // checks.
    GCLF_DUAL(QueryResult(pThis->AutoGetOctaveManager(), IID_IOctaveManager, reinterpret_cast<void**>(ppBands)));
}
STDMETHODIMP CGClfData::XDualGClfData::get_GlobalClf(BSTR source, BSTR receiver, VARIANT band, VARIANT* pResult) {
    GCLF_DUAL(*pResult = pThis->AutoGetGlobalClf(BstrToString(source), BstrToString(receiver), band));
}
STDMETHODIMP CGClfData::XDualGClfData::Add(BSTR source, BSTR receiver, IClfFunc** ppFunction) {
    GCLF_DUAL(QueryResult(pThis->AutoAdd(BstrToString(source), BstrToString(receiver)), IID_IClfFunc,
                          reinterpret_cast<void**>(ppFunction)));
}

#undef GCLF_DUAL
