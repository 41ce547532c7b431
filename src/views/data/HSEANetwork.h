// CHSEANetwork: one named network of the project, the diagram of one subsystem and the
// subsystems around it. The project keeps, stores and attaches the networks; this is the part
// the project needs (name, the data set shown, the band, the stored diagram).
#pragma once

#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CHSEAData;
class CMElement;

// The style a link of the diagram was given last: by a pen code and arrow kind (SetLinkStyle)
// or by an explicit pen (SetLinkPen), with its label. The names carry no wave suffix.
struct CNetworkLinkStyle {
    CString first;
    CString second;
    int nPenCode = 0;     // 0x100 ... 0x600, or 0 for an explicit pen
    int nArrow = 0;       // arrow kind, or the arrow code of an explicit pen
    int nWidth = 0;       // explicit pen
    int nPenStyle = 0;    // explicit pen
    COLORREF clrPen = 0;  // explicit pen
    CString label;
    int nLabelFlags = 0;
};

// The links of a network's diagram as the dialogs style them. The diagram window draws them;
// the styles are kept here so that the styling works, and can be read, without it.
class CNetworkDiagram {
public:
    // The link between the two subsystems (wave suffixes removed, either order) gets the pen
    // code, the arrow kind at the end of the first name and the label (when not empty).
    BOOL SetLinkStyle(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nPenCode, int nArrowKind, LPCTSTR lpszLabel,
                      int nLabelFlags);
    BOOL SetLinkPen(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nWidth, int nPenStyle, COLORREF clr, int nArrow,
                    LPCTSTR lpszLabel, int nLabelFlags);
    // The styled link of the pair (either order, wave suffixes removed); null when none.
    const CNetworkLinkStyle* FindLink(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
    const std::vector<CNetworkLinkStyle>& GetLinks() const { return m_Links; }
    // Every link back to the style of its pair codes: no explicit pens or labels.
    void ResetLinks() { m_Links.clear(); }

private:
    CNetworkLinkStyle& Link(LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    std::vector<CNetworkLinkStyle> m_Links;
};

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
    // Closes the network's diagram window; FALSE when none is open.
    BOOL CloseWindow() { return FALSE; }

    // ---- the diagram ---------------------------------------------------------------------------
    CNetworkDiagram* GetDiagram() { return &m_Links; }
    // Shows the data set at the band.
    void SetCurrentData(CHSEAData* pData, int nBand, BOOL bReload);
    // Restyles every link from the data set's pair codes at the band (with arrows: the arrow
    // styles of the codes); explicit pens and labels go.
    void ShowPairFlags(CHSEAData* pData, int nBand);
    void ShowPairFlagsWithArrows(CHSEAData* pData, int nBand);
    // 0 or 1 by the radio buttons of the network window's bar; -1 without the window.
    int GetDisplayMode() const { return -1; }
    void SetDisplayMode(int nMode) {}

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
    CNetworkDiagram m_Links;
};
