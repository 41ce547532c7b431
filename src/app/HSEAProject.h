// The project root element: kind 0, no parent, named after the project file. It owns the
// project options and the project subsystem table, and is the application's current project
// while it exists.
#pragma once

#include <memory>

#include "core/MElement.h"
#include "core/SubsystemTable.h"

class CHSEAOptions;

class CHSEAProject : public CMElement {
    DECLARE_DYNCREATE(CHSEAProject)
public:
    CHSEAProject();
    explicit CHSEAProject(LPCTSTR lpszName, int nOption = 0);
    ~CHSEAProject() override;

    CHSEAOptions* GetOptions() const { return m_pOptions.get(); }
    // The subsystem names of the imported model, handed to every data set.
    CHSEASubsystemTable& GetSubsystemTable() { return m_SubsystemTable; }

private:
    void Construct();

    std::unique_ptr<CHSEAOptions> m_pOptions;
    CHSEASubsystemTable m_SubsystemTable;
};
