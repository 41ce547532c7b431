// Three dialogs that pick entries of the sensor database and of the local-point assignment:
// CDlgSensorGroup (template 5294) rebuilds a channel group from ticked bundles,
// CDlgSelectBundle (5319) picks bundles out of a candidate list, CDlgSelectSensors (5349) picks
// the sensors at the local points of one subsystem and hands them to the plans and the
// assignment.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"

class CHSEADaqData;
class CHSEAProject;
class CSensorBundle;
class CSensorGroup;
class CSensorProject;

class CDlgSensorGroup : public CDialog {
public:
    enum { IDD = 5294, IDC_BUNDLES = 4641 };
    // Neither the database nor the group is owned.
    CDlgSensorGroup(CSensorProject* pDatabase, CSensorGroup* pGroup, CWnd* pParent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // After question 7491: the group becomes the ticked bundles' sensors on channels 0, 1, ...
    void OnOK() override;

    CCheckListBox m_List;
    CSensorProject* m_pDatabase;
    CSensorGroup* m_pGroup;
};

class CDlgSelectBundle : public CDialog {
public:
    enum { IDD = 5319, IDC_BUNDLES = 4641 };
    explicit CDlgSelectBundle(CWnd* pParent = nullptr);

    void AddAvailable(const std::vector<CSensorBundle*>& bundles);
    void AddSelected(const std::vector<CSensorBundle*>& bundles);
    // Appends the bundles ticked at OK.
    void GetSelected(std::vector<CSensorBundle*>& bundles) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CListCtrl m_List;
    std::vector<CSensorBundle*> m_available;
    std::vector<CSensorBundle*> m_selected;
};

class CDlgSelectSensors : public CDialog {
public:
    enum { IDD = 5349, IDC_SENSORS = 4641, IDC_HIDE_ASSIGNED = 4684, IDC_SUBSYSTEM = 4346, IDC_COUNTER = 4354 };
    // The most sensors a subsystem takes.
    static constexpr int kMaxSensors = 60;

    // The project is the application's current project.
    explicit CDlgSelectSensors(CWnd* pParent = nullptr);

    void SetDaqData(CHSEADaqData* pData) { m_pData = pData; }
    // Shows the name and decides whether the subsystem is structural.
    void SetSubsystem(LPCTSTR lpszName);

    int m_bHideAssigned = 1;
    CString m_strSubsystem;
    CString m_strCounter;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Warnings 8190/8191 when the count changes; the first 60 ticked IDs go to the plans and
    // then to the assignment.
    void OnOK() override;
    afx_msg void OnHideAssigned();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void UpdateCounter();

    CListCtrl m_List;
    CHSEAProject* m_pProject;
    CHSEADaqData* m_pData = nullptr;
    BOOL m_bStructural = FALSE;
};
