/*
 * Keeps the names of a project's input subsystems, split into structure and acoustic groups, next
 * to a separate table of target subsystems. Inputs arrive either as one flat table that is
 * distributed by type and name, or as ready groups that replace the old ones; the getters flatten
 * the groups back into one table. Lookups strip the wave suffix from the name first, so they
 * expect stored names without it. Serialization writes and reads the three parts in one fixed
 * order.
 */
#include "app/IPSSList.h"

#include "core/GfxUtil.h"
#include "platform/base/Archive.h"

namespace {

CString BareInputName(LPCTSTR lpszName) {
    CString s(lpszName);
    CGfxUtil::RemoveWaveSuffix(s);
    return s;
}

} // namespace

// Groups give up their table through ExternalRelease, not delete.
void CHSEAProject::CIPSSList::Release::operator()(CHSEASubsystemTable* p) const {
    if (p) p->ExternalRelease();
}

CHSEAProject::CIPSSList::Group CHSEAProject::CIPSSList::NewGroup() { return Group(new CHSEASubsystemTable); }

// Starts with three structure groups and one acoustic group, all empty.
CHSEAProject::CIPSSList::CIPSSList() : m_Targets(NewGroup()) {
    for (int i = 0; i < 3; i++) m_Structure.push_back(NewGroup());
    m_Acoustic.push_back(NewGroup());
}

CHSEAProject::CIPSSList::~CIPSSList() = default;

// Appends without clearing, so GetInputSubsystems can join both kinds in one table; the callers
// empty the table first.
void CHSEAProject::CIPSSList::AppendNames(const std::vector<Group>& groups, CHSEASubsystemTable& table) {
    for (const Group& group : groups)
        for (int i = 0; i < group->GetCount(); i++) table.Add(group->GetName(i));
}

void CHSEAProject::CIPSSList::GetInputSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    AppendNames(m_Structure, table);
    AppendNames(m_Acoustic, table);
}

void CHSEAProject::CIPSSList::GetStructureInputSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    AppendNames(m_Structure, table);
}

void CHSEAProject::CIPSSList::GetAcousticInputSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    AppendNames(m_Acoustic, table);
}

BOOL CHSEAProject::CIPSSList::IsInputSubsystem(LPCTSTR lpszName) const {
    const CString strName = BareInputName(lpszName);
    for (const auto* groups : {&m_Structure, &m_Acoustic})
        for (const Group& group : *groups)
            if (group->Index(strName) >= 0) return TRUE;
    return FALSE;
}

// Adds to what the groups already hold; nothing is cleared first. Without a project the type is
// -1, so every name lands in a structure group.
void CHSEAProject::CIPSSList::SetInputSubsystems(const CHSEASubsystemTable& table, const CHSEAProject* pProject) {
    // A list read from a file may hold fewer groups than the distribution needs.
    while (m_Structure.size() < 2) m_Structure.push_back(NewGroup());
    if (m_Acoustic.empty()) m_Acoustic.push_back(NewGroup());
    for (int i = 0; i < table.GetCount(); i++) {
        CString strName = BareInputName(table.GetName(i));
        // The type is asked for with a copy, so the stored name stays as it is even if the call
        // changes its argument.
        CString strTyped = strName;
        const int nType = pProject ? pProject->GetSubsystemType(strTyped, FALSE) : -1;
        // Type is tested before the name: type 5 with "Rr" in its name goes to the acoustic group,
        // type 2 with "Rr" to groupRear, and type 2 without it to groupFront. The search for "Rr"
        // is case-sensitive.
        if (nType >= 5)
            m_Acoustic[0]->Add(strName);
        else if (strName.Find("Rr") >= 0)
            m_Structure[groupRear]->Add(strName);
        else
            m_Structure[groupFront]->Add(strName);
    }
    for (const auto* groups : {&m_Structure, &m_Acoustic})
        for (const Group& group : *groups) group->Sort();
}

void CHSEAProject::CIPSSList::SetStructureGroups(const std::vector<const CHSEASubsystemTable*>& groups) {
    m_Structure.clear();
    for (const CHSEASubsystemTable* pTable : groups) {
        Group group = NewGroup();
        // A null table still yields an empty group, so the later groups keep their positions.
        if (pTable) group->Copy(*pTable);
        group->Sort();
        m_Structure.push_back(std::move(group));
    }
}

void CHSEAProject::CIPSSList::SetAcousticGroups(const std::vector<const CHSEASubsystemTable*>& groups) {
    m_Acoustic.clear();
    for (const CHSEASubsystemTable* pTable : groups) {
        Group group = NewGroup();
        if (pTable) group->Copy(*pTable);
        group->Sort();
        m_Acoustic.push_back(std::move(group));
    }
}

void CHSEAProject::CIPSSList::GetTargetSubsystems(CHSEASubsystemTable& table) const { table.Copy(*m_Targets); }
// Names are copied as they come, without the suffix removal that AddTargetSubsystem does.
void CHSEAProject::CIPSSList::SetTargetSubsystems(const CHSEASubsystemTable& table) { m_Targets->Copy(table); }

BOOL CHSEAProject::CIPSSList::IsTargetSubsystem(LPCTSTR lpszName) const { return m_Targets->Index(BareInputName(lpszName)) >= 0; }

void CHSEAProject::CIPSSList::AddTargetSubsystem(LPCTSTR lpszName) {
    const CString strName = BareInputName(lpszName);
    // A name already present is not added twice.
    if (m_Targets->Index(strName) < 0) m_Targets->Add(strName);
}

void CHSEAProject::CIPSSList::RemoveTargetSubsystem(LPCTSTR lpszName) {
    const int i = m_Targets->Index(BareInputName(lpszName));
    if (i >= 0) m_Targets->RemoveAt(i);
}

void CHSEAProject::CIPSSList::ClearTargetSubsystems() { m_Targets->RemoveAll(); }

// The main target is simply the first entry; with no targets the name is empty.
CString CHSEAProject::CIPSSList::GetMainTargetSubsystem() const {
    return m_Targets->GetCount() > 0 ? m_Targets->GetName(0) : CString();
}

void CHSEAProject::CIPSSList::SerializeGroups(CArchive& ar, std::vector<Group>& groups) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(groups.size());
        for (Group& group : groups) group->Serialize(ar);
        return;
    }
    // The count is checked against the remaining data before the old groups are dropped or new
    // ones made: 3 groups need at least 12 bytes. The product is 64-bit because a count of
    // 0x40000000 times 4 would wrap to 0 in a DWORD.
    DWORD n = 0;
    ar >> n;
    // Every group body takes at least its DWORD count.
    ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 4);
    groups.clear();
    for (DWORD i = 0; i < n; i++) {
        Group group = NewGroup();
        group->Serialize(ar);
        groups.push_back(std::move(group));
    }
}

// The order is the stored format: changing it here would make existing data unreadable.
void CHSEAProject::CIPSSList::Serialize(CArchive& ar) {
    SerializeGroups(ar, m_Structure);
    SerializeGroups(ar, m_Acoustic);
    m_Targets->Serialize(ar);
}
