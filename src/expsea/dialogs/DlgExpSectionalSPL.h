// CDlgExpSectionalSPL (dialog 5231, modeless, at most one): one structural source (a network of
// the project) and one cavity of the imported model for a sectional SPL of the experimental SEA
// data. Each OK sends message 5231 with wParam 1 to the owner, which calculates through
// CalculateChosen; Cancel sends wParam 2 and closes.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CHSEAProject;
class CMElement;
class CMultiVectorFunction;

class CDlgExpSectionalSPL : public CDialog {
public:
    enum { IDD = 5231, IDC_SOURCE = 4432, IDC_CAVITY = 4210 };
    enum : UINT { kMsgSectionalSpl = 5231, kCalculate = 1, kClosing = 2 };

    // Opens the one dialog over the data element selected in the tree, owned by pOwner; null,
    // and nothing changes, while one is open or without a project.
    static CDlgExpSectionalSPL* Open(CWnd* pOwner, CHSEAProject* pProject, CMElement* pData);
    static CDlgExpSectionalSPL* GetInstance();
    // Destroys the open dialog; FALSE when none was open.
    static BOOL CloseInstance();

    // The owner's calculation: when the remembered element is the experimental SEA data, its
    // sectional SPLs of the chosen source and cavity, announced with hint 2002; else null.
    CMultiVectorFunction* CalculateChosen();

    CMElement* GetDataElement() const { return m_pData; }
    const CString& GetSource() const { return m_strSource; }
    const CString& GetCavity() const { return m_strCavity; }
    CListBox& GetSourceList() { return m_Source; }
    CListBox& GetCavityList() { return m_Cavity; }

    ~CDlgExpSectionalSPL() override;

protected:
    CDlgExpSectionalSPL(CWnd* pOwner, CHSEAProject* pProject, CMElement* pData);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnSelect();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();

    CWnd* m_pOwner;
    CHSEAProject* m_pProject;
    CMElement* m_pData;
    CString m_strSource, m_strCavity;
    CListBox m_Source, m_Cavity;
};
