// The loading-point selection's view of the project document: its project, experimental SEA
// data, bands, input groups and targets, and its ordinary save.
#pragma once

#include "measure/StLpSelection.h"

class COrvaneDoc;

class CStLpDocProject : public IStLpProject {
public:
    explicit CStLpDocProject(COrvaneDoc* pDoc) : m_pDoc(pDoc) {}

    CMElement* GetProjectRoot() override;
    CHSEADaqData* GetExpData() override;
    COctaveManager* GetBands() override;
    const CHSEASubsystemTable* GetStructureGroup(int i) override;
    void GetTargetSubsystems(CHSEASubsystemTable& table) override;
    void GetStructureInputSubsystems(CHSEASubsystemTable& table) override;
    void SetModified() override;
    BOOL Save() override;

private:
    COrvaneDoc* m_pDoc;
};
