/*
 * Acts as the root of an imported model: it holds the header values and finds the node, subsystem
 * and junction sets among its elements by fixed names. Finding a subsystem or junction takes two
 * steps, first the set and then the element in it, and the caller chooses whether a failure shows
 * a message. Junction queries refill one shared result list. Between BeginUnattachedReport and
 * EndUnattachedReport the names of unattached junctions are gathered for a single message, and
 * counts of children by name are kept for reuse.
 */
#include "model/HSEANeutralFile.h"

#include "core/SubsystemTable.h"
#include "import/ImportMessage.h"
#include "import/ModelElement.h"
#include "core/GfxUtil.h"
#include "model/HSEAJunction.h"
#include "model/HSEAMultiportJunctions.h"
#include "model/HSEANode.h"
#include "model/HSEASubsystem.h"
#include "platform/base/Archive.h"

// Serialize adapts archives of schemas 1 and 2 on loading, so a change of the stored layout needs
// a new number here and a matching branch there.
IMPLEMENT_SERIAL(CHSEANeutralFile, CMElement, VERSIONABLE_SCHEMA | 3)

CHSEANeutralFile::CHSEANeutralFile() : CHSEANeutralFile(nullptr) {}

CHSEANeutralFile::CHSEANeutralFile(CMElement* pParent)
    : CMElement("Model Information", pParent, nKind), m_pSubsystemTable(new CHSEASubsystemTable) {}

CHSEANeutralFile::~CHSEANeutralFile() {
    m_JunctionResults.RemoveAll();
    // The table is counted by references: this gives up the one that came with its creation in the
    // constructor, in place of deleting it.
    m_pSubsystemTable->ExternalRelease();
}

// Valid types run from 0 to nSubsystemTypes - 1. A count for any other type is dropped silently,
// and the getter answers 0 for it.
void CHSEANeutralFile::SetSubsystemTypeCount(int nType, int nCount) {
    if (nType >= 0 && nType < nSubsystemTypes) m_nTypeCounts[static_cast<std::size_t>(nType)] = nCount;
}

int CHSEANeutralFile::GetSubsystemTypeCount(int nType) const {
    return nType >= 0 && nType < nSubsystemTypes ? m_nTypeCounts[static_cast<std::size_t>(nType)] : 0;
}

// Null has two causes: no element of that name, which can be reported, or an element of another
// class, which gives null without a message. The subsystem and junction sets below behave the same
// way.
CHSEANode* CHSEANeutralFile::GetNodeSet(BOOL bReport) {
    CMElement* pFound = FindByName("Nodes", 1, TRUE);
    if (!pFound) {
        if (bReport) ShowImportMessage(IDS_MODEL_NO_NODE_SET);
        return nullptr;
    }
    return dynamic_cast<CHSEANode*>(pFound);
}

CHSEASubsystemSet* CHSEANeutralFile::GetSubsystemSet(BOOL bReport) {
    CMElement* pFound = FindByName("Subsystems", 1, TRUE);
    if (!pFound) {
        if (bReport) ShowImportMessage(IDS_MODEL_NO_SUBSYSTEM_SET);
        return nullptr;
    }
    return dynamic_cast<CHSEASubsystemSet*>(pFound);
}

CHSEAJunctionSet* CHSEANeutralFile::GetJunctionSet(BOOL bReport) {
    CMElement* pFound = FindByName("Junctions", 1, TRUE);
    if (!pFound) {
        if (bReport) ShowImportMessage(IDS_MODEL_NO_JUNCTION_SET);
        return nullptr;
    }
    return dynamic_cast<CHSEAJunctionSet*>(pFound);
}

int CHSEANeutralFile::GetSubsystemCount() {
    // Asks without a message, so a model that has no subsystem set simply counts as 0.
    const CHSEASubsystemSet* pSet = GetSubsystemSet(FALSE);
    return pSet ? pSet->GetChildCount() : 0;
}

// Works on the caller's own string: the suffix is removed from strName before the search, and the
// message shows the name in that form. A missing set ends the search early, so one call reports
// either the set or the subsystem, not both.
CHSEASubsystem* CHSEANeutralFile::FindSubsystem(CString& strName, BOOL bReport) {
    CGfxUtil::RemoveWaveSuffix(strName);
    CHSEASubsystemSet* pSet = GetSubsystemSet(bReport);
    if (!pSet) return nullptr;
    CMElement* pFound = pSet->FindElementByName(strName);
    if (!pFound) {
        if (bReport) ShowImportMessage(IDS_MODEL_SUBSYSTEM_NOT_FOUND, strName.GetString());
        return nullptr;
    }
    return dynamic_cast<CHSEASubsystem*>(pFound);
}

// Searches for the name exactly as given, without the suffix step of FindSubsystem.
CHSEAJunction* CHSEANeutralFile::FindJunction(const CString& strName, BOOL bReport) {
    CHSEAJunctionSet* pSet = GetJunctionSet(bReport);
    if (!pSet) return nullptr;
    CMElement* pFound = pSet->FindElementByName(strName);
    if (!pFound) {
        if (bReport) ShowImportMessage(IDS_MODEL_JUNCTION_NOT_FOUND, strName.GetString());
        return nullptr;
    }
    return dynamic_cast<CHSEAJunction*>(pFound);
}

// The returned list is a member that the next call empties and refills, so a caller must be done
// with it before asking again.
CMElementList& CHSEANeutralFile::CollectJunctions(const CString& strName1, const CString& strName2,
                                                  int nJunctionType) {
    m_JunctionResults.RemoveAll();
    CMElementList& sets = FindAllByName("Junctions", -1, 1);
    if (sets.GetCount() == 0) return m_JunctionResults;
    // Only the first junction set found is searched.
    CMElement* pSet = sets.GetAt(0);
    const bool bSame = strName1 == strName2;
    for (int i = 0; i < pSet->GetChildCount(); ++i) {
        auto* pJunction = dynamic_cast<CHSEAJunction*>(pSet->GetChild(i));
        if (!pJunction || pJunction->GetJunctionType() != nJunctionType) continue;
        int n1 = 0, n2 = 0;
        for (int k = 0; k < pJunction->GetConnectedSubsystemCount(); ++k) {
            const CString& s = pJunction->GetConnectedSubsystem(k);
            if (s == strName1)
                ++n1;
            else if (s == strName2)
                ++n2;
        }
        // For A and B, a junction joining A, C, B counts n1 = 1 and n2 = 1 and is taken. For A and
        // A, the second branch above is never reached, so the name must occur twice: A, B, A gives
        // n1 = 2 and is taken, while A, B gives 1 and is not.
        if (bSame ? n1 >= 2 : n1 >= 1 && n2 >= 1) m_JunctionResults.Add(pJunction);
    }
    return m_JunctionResults;
}

double CHSEANeutralFile::GetLineJunctionLength(const CString& strName1, const CString& strName2) {
    double dSum = 0.0;
    // Only plain line junctions are summed; the multipoint line junctions have a length too but
    // are of another type and class. GetLength does not touch the shared result list, so it stays
    // valid through the loop.
    CMElementList& junctions = CollectJunctions(strName1, strName2, CHSEAJunction::typeLine);
    for (int i = 0; i < junctions.GetCount(); ++i)
        if (const auto* pLine = dynamic_cast<const CHSEAMultiportLineJunction*>(junctions.GetAt(i)))
            dSum += pLine->GetLength();
    return dSum;
}

void CHSEANeutralFile::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar << m_strPathName << static_cast<DWORD>(m_nRevision) << m_strVersionText << m_nDomain << m_dStartFrequency
           << m_dEndFrequency << static_cast<DWORD>(m_bReserved ? 1 : 0);
        SerializeChildren(ar);
        m_FileNames.Serialize(ar);
        m_pSubsystemTable->Serialize(ar);
        return;
    }
    // Taken first and kept, because the adjustments for old schemas at the end need it after
    // everything else has been read.
    const UINT nSchema = ModelObjectSchema(ar);
    CMElement::Serialize(ar);
    // The revision and the reserved flag were stored as DWORDs, so they are read into DWORDs and
    // converted afterwards to keep the byte layout the same.
    DWORD nRevision = 0, nReserved = 0;
    ar >> m_strPathName >> nRevision >> m_strVersionText >> m_nDomain >> m_dStartFrequency >> m_dEndFrequency >>
        nReserved;
    m_nRevision = nRevision;
    m_bReserved = nReserved != 0;
    // Each child is at least a two-byte tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    m_FileNames.Serialize(ar);
    m_pSubsystemTable->Serialize(ar);
    // These adjustments come last so that they override what was loaded. A domain of 3 becomes 0
    // from schema 1 or 2, but stays 3 from a schema 3 archive.
    if (nSchema == 1) m_nID = nKind;
    if ((nSchema == 1 || nSchema == 2) && m_nDomain == 3) m_nDomain = 0;
}

// Starts with empty lists, so calling it again before the end discards the names gathered so far
// without showing them.
void CHSEANeutralFile::BeginUnattachedReport() {
    m_bCollectUnattached = true;
    m_Unattached.clear();
    m_NamedChildren.clear();
}

void CHSEANeutralFile::EndUnattachedReport() {
    m_bCollectUnattached = false;
    // The kept counts hold pointers to elements, so they are dropped as soon as the report is
    // over.
    m_NamedChildren.clear();
    if (m_Unattached.empty()) return;
    CString strNames;
    // The separator goes before each name except the first, so J1 and J2 give "J1, J2".
    for (const CString& s : m_Unattached) strNames += (strNames.IsEmpty() ? "" : ", ") + s;
    m_Unattached.clear();
    ShowImportMessage(IDS_MODEL_CONNECTION_UNATTACHED, strNames.GetString());
}

void CHSEANeutralFile::ReportUnattachedJunction(const CString& strName) {
    if (!m_bCollectUnattached) {
        ShowImportMessage(IDS_MODEL_CONNECTION_UNATTACHED, strName.GetString());
        return;
    }
    // A name already gathered is not added again, so the final message lists each junction once,
    // in the order first met.
    for (const CString& s : m_Unattached)
        if (s == strName) return;
    m_Unattached.push_back(strName);
}

// Returns how many elements match the name and sets pFirst to the first of them, or to null if
// there are none. While a report is being gathered the answer is kept by name together with the
// change counter of the children, and is reused as long as that counter stays the same.
int CHSEANeutralFile::CountChildrenNamed(LPCTSTR lpszName, CMElement*& pFirst) {
    const int nChildren = GetChildCount();
    const std::uint64_t nChanges = GetChildChanges();
    SNamedChildren* pKept = nullptr;
    if (m_bCollectUnattached) {
        for (SNamedChildren& kept : m_NamedChildren)
            if (kept.strName == lpszName) {
                // Any change of the children since the count (not only of their number) counts anew.
                if (kept.nChanges == nChanges) {
                    pFirst = kept.pFirst;
                    return kept.nCount;
                }
                pKept = &kept;
                break;
            }
    }
    pFirst = nullptr;
    int nCount = 0;
    // The document itself is tested before its children, so if its own name matches, it is pFirst,
    // and two matching children make the count 3.
    if (MatchName(GetName(), lpszName, TRUE)) {
        pFirst = this;
        nCount = 1;
    }
    for (int i = 0; i < nChildren; ++i) {
        CMElement* pChild = GetChild(i);
        if (!pChild || !MatchName(pChild->GetName(), lpszName, TRUE)) continue;
        if (!pFirst) pFirst = pChild;
        ++nCount;
    }
    if (m_bCollectUnattached) {
        // An outdated entry is refilled in place, and a new one is added only for a name not kept
        // yet. A count of 0 is kept as well, which spares repeated searches for an absent name.
        if (!pKept) pKept = &m_NamedChildren.emplace_back(SNamedChildren{lpszName, 0, 0, nullptr});
        pKept->nChanges = nChanges;
        pKept->nCount = nCount;
        pKept->pFirst = pFirst;
    }
    return nCount;
}
