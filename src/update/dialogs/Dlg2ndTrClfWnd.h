// The secondary transmission-CLF dialog (template 5335): the window of CDlg2ndTrClf. The list
// (control 4641, columns "Cavity 1", "Cavity 2", "Cavity 3") shows the triples the user added,
// each row carrying the index of its triple; the mirror triple of each addition (side letters
// "-L" and "-R" exchanged) is kept without a row. OK runs the initialisation MaxInit and ends
// with OK when it succeeds (or the list is empty), else as Cancel.
//
// The cavity choice (template 5336) offers the imported model's cavities as cavity 1, then the
// cavities joined to cavity 1 as cavity 2 and those joined to cavity 2 as cavity 3; it closes
// with OK only when all three are chosen.
#pragma once

#include "platform/ui/Dialog.h"
#include "update/Dlg2ndTrClf.h"

class CHSEAProject;
class CHSEASubsystemTable;
class COrvaneDoc;

class CDlgAddTrClfCav : public CDialog {
public:
    enum { IDD = 5336 };
    enum { IDC_CAVITY1 = 4437, IDC_CAVITY2 = 4438, IDC_CAVITY3 = 4439 };

    CDlgAddTrClfCav(CHSEAProject* pProject, CWnd* pParent);

    // The chosen names (empty until chosen); read after OK.
    CString m_strCavity1, m_strCavity2, m_strCavity3;

    // Adds to the table every cavity (subsystem type 6) joined to the named subsystem.
    void AddConnectedCavities(LPCTSTR lpszName, CHSEASubsystemTable& table);

    BOOL OnInitDialog() override;

protected:
    // What the choice asks of the project: the imported model's subsystems of a type in the
    // model's order, the subsystems joined to one (every connection kind), a subsystem's type.
    virtual void GetModelSubsystemsOfType(int nType, CHSEASubsystemTable& table);
    virtual void GetJoinedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table);
    virtual int GetSubsystemType(LPCTSTR lpszName);

    void OnOK() override;
    afx_msg void OnSelChangeCavity1();
    afx_msg void OnSelChangeCavity2();
    DECLARE_MESSAGE_MAP()

    // The selected strings of the three lists into the names.
    void ReadChoice();
    void FillJoined(int nListID, LPCTSTR lpszName);

    CHSEAProject* m_pProject;
};

class CDlg2ndTrClfWnd : public CDialog, public CDlg2ndTrClf {
public:
    enum { IDD = 5335 };
    enum { IDC_TRIPLES = 4641, IDC_ADD = 4537, IDC_REMOVE = 4620 };

    explicit CDlg2ndTrClfWnd(CWnd* pParent = nullptr);

    // The triple and its row (when new), then its mirror triple without a row.
    void AddCavities(LPCTSTR lpszCavity1, LPCTSTR lpszCavity2, LPCTSTR lpszCavity3);
    // Deletes the selected rows and their triples; the other rows keep their triples.
    void RemoveSelectedRows();

    BOOL OnInitDialog() override;

protected:
    // The cavity choice run modally; TRUE with the three names on OK.
    virtual BOOL ChooseCavities(CString& strCavity1, CString& strCavity2, CString& strCavity3);

    void OnOK() override;
    afx_msg void OnAddCavities();
    afx_msg void OnRemoveCavities();
    DECLARE_MESSAGE_MAP()
};

// Installs the dialog as the project document's secondary transmission-CLF step.
void InstallSecondaryTrClfDialog();
