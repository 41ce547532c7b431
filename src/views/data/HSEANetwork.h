// CHSEANetwork: one named network of the project, the diagram of one subsystem and the
// subsystems around it. The project keeps, stores and attaches the networks; this is the part
// the project needs (name, the data set shown, the band, the stored diagram).
#pragma once

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CFrameWnd;
class CHSEAData;
class CMElement;

class CHSEANetwork : public CObject {
    DECLARE_SERIAL(CHSEANetwork)
public:
    CHSEANetwork();  // for loading: no name, type -1
    CHSEANetwork(LPCTSTR lpszName, int nType);
    ~CHSEANetwork() override;
    CHSEANetwork(const CHSEANetwork&) = delete;
    CHSEANetwork& operator=(const CHSEANetwork&) = delete;

    const CString& GetName() const { return m_strName; }
    void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
    const CString& GetDataName() const { return m_strDataName; }
    CHSEAData* GetCurrentData() const { return m_pData; }
    int GetBand() const { return m_nBand; }
    CMElement* GetProject() const { return m_pProject; }
    int GetSubsystemType() const { return m_nType; }

    // Keeps the project and finds the data set shown again: the project or a direct child whose
    // name equals the stored one without regard to case, when it is a data set.
    void AttachProject(CMElement* pProject);
    // The frame of the network's open diagram window; null when none is open. Not stored.
    CFrameWnd* GetFrameWnd() const { return m_pFrame; }
    void SetFrameWnd(CFrameWnd* pFrame) { m_pFrame = pFrame; }
    // Closes the network's diagram window; FALSE when none is open.
    BOOL CloseWindow();

    // Schema 2: name, data-set name, band, the diagram; schemas below 2 hold the name and the
    // diagram.
    void Serialize(CArchive& ar) override;

private:
    CString m_strName;
    CString m_strDataName;
    CHSEAData* m_pData = nullptr;     // not owned
    int m_nBand = 0;
    int m_nType = -1;
    CMElement* m_pProject = nullptr;  // not owned
    CObject* m_pDiagram = nullptr;       // owned
    CFrameWnd* m_pFrame = nullptr;       // not owned
};
