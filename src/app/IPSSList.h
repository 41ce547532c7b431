// The project's input (source) subsystems in groups and its target subsystems. Structural
// sources lie in a front, a rear and a centre group, acoustic sources in one group; the first
// target is the main target. Names carry no wave suffix: every look-up removes it first.
//
// Body form inside the project file: the structural group list, the acoustic group list, the
// target table's body; a group list is a DWORD count and that many subsystem-table bodies.
#pragma once

#include <memory>
#include <vector>

#include "app/HSEAProject.h"
#include "core/SubsystemTable.h"

class CArchive;

class CHSEAProject::CIPSSList {
public:
    enum { groupFront = 0, groupRear = 1, groupCentre = 2 };

    // Three empty structural groups (front, rear, centre) and one empty acoustic group.
    CIPSSList();
    ~CIPSSList();
    CIPSSList(const CIPSSList&) = delete;
    CIPSSList& operator=(const CIPSSList&) = delete;

    // Each empties the table first.
    void GetInputSubsystems(CHSEASubsystemTable& table) const;
    void GetStructureInputSubsystems(CHSEASubsystemTable& table) const;
    void GetAcousticInputSubsystems(CHSEASubsystemTable& table) const;
    BOOL IsInputSubsystem(LPCTSTR lpszName) const;

    // Distributes the names (wave suffix removed) without emptying the groups: acoustic types
    // (5 and above) to the acoustic group, names containing "Rr" to the rear group, the others to
    // the front group; then sorts every group. Groups a stored list lacks are made first.
    void SetInputSubsystems(const CHSEASubsystemTable& table, const CHSEAProject* pProject);
    // Replace the groups of one list by sorted copies of the tables.
    void SetStructureGroups(const std::vector<const CHSEASubsystemTable*>& groups);
    void SetAcousticGroups(const std::vector<const CHSEASubsystemTable*>& groups);
    int GetStructureGroupCount() const { return static_cast<int>(m_Structure.size()); }
    int GetAcousticGroupCount() const { return static_cast<int>(m_Acoustic.size()); }
    const CHSEASubsystemTable& GetStructureGroup(int i) const { return *m_Structure.at(static_cast<std::size_t>(i)); }
    const CHSEASubsystemTable& GetAcousticGroup(int i) const { return *m_Acoustic.at(static_cast<std::size_t>(i)); }

    void GetTargetSubsystems(CHSEASubsystemTable& table) const;
    void SetTargetSubsystems(const CHSEASubsystemTable& table);
    BOOL IsTargetSubsystem(LPCTSTR lpszName) const;
    void AddTargetSubsystem(LPCTSTR lpszName);
    void RemoveTargetSubsystem(LPCTSTR lpszName);
    void ClearTargetSubsystems();
    // The first target; empty when there is none.
    CString GetMainTargetSubsystem() const;

    void Serialize(CArchive& ar);

private:
    struct Release {
        void operator()(CHSEASubsystemTable* p) const;
    };
    using Group = std::unique_ptr<CHSEASubsystemTable, Release>;
    static Group NewGroup();
    static void AppendNames(const std::vector<Group>& groups, CHSEASubsystemTable& table);
    static void SerializeGroups(CArchive& ar, std::vector<Group>& groups);

    std::vector<Group> m_Structure;
    std::vector<Group> m_Acoustic;
    Group m_Targets;
};
