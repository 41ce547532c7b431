// The single-instance pickers of the user-defined data: an input subsystem with the kind of its
// input (CDlgSelectUdInputPower, template 5204), a subsystem (CDlgSelectUdSubsystem, 5203) and a
// source and receiver (CDlgSelectUdSubsystemPair, 5201), the last two filtered by wave class and
// with an optional data set from a section the user opens. At most one of each kind is open:
// CreateInstance gives null while one exists. The caller creates the window from the template
// and shows it; OK notifies the owner with the message numbered as the template (wParam 1,
// lParam 0) and the picker stays; Cancel hides it, notifies (wParam 2) and destroys it. However
// the window goes, the instance goes with it.
#pragma once

#include "app/dialogs/PickerNotify.h"
#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"

class CHSEAData;
class CHSEAProject;
class CMElement;

// What the three pickers share: the one instance, the owner and the notifications.
template <class T>
class CSingleInstancePicker : public CDialog {
public:
    using PickerBase = CSingleInstancePicker;
    enum { kNotifyOK = 1, kNotifyCancel = 2 };

    // The new picker, or null when one is open already. The names are copied.
    static T* CreateInstance(CHSEAProject* pProject, CMElement* pCaller, const CHSEASubsystemTable* pNames,
                             CWnd* pOwner) {
        if (s_pInstance) return nullptr;
        s_pInstance = new T(pProject, pCaller, pNames, pOwner);
        return s_pInstance;
    }
    static T* GetInstance() { return s_pInstance; }
    // Destroys the window (which deletes the picker) or, without one, the picker.
    static void CloseInstance() {
        T* p = s_pInstance;
        if (!p) return;
        if (p->GetSafeHwnd()) {
            p->DestroyWindow();
        } else {
            s_pInstance = nullptr;
            delete p;
        }
    }

    CHSEAProject* m_pProject = nullptr;
    CMElement* m_pCallerElement = nullptr;
    CHSEASubsystemTable m_Table;
    CWnd* m_pOwner = nullptr;

protected:
    CSingleInstancePicker(UINT nIDTemplate, CHSEAProject* pProject, CMElement* pCaller,
                          const CHSEASubsystemTable* pNames, CWnd* pOwner)
        : CDialog(nIDTemplate, pOwner), m_pProject(pProject), m_pCallerElement(pCaller), m_pOwner(pOwner) {
        if (pNames) m_Table.Copy(*pNames);
    }
    void Notify(int nCode) { NotifyPickerOwner(m_pOwner, GetTemplateID(), nCode, 0); }
    void OnCancel() override {
        ShowWindow(SW_HIDE);
        Notify(kNotifyCancel);
        DestroyWindow();
    }
    void PostNcDestroy() override {
        if (s_pInstance == this) s_pInstance = nullptr;
        delete this;
    }

private:
    inline static T* s_pInstance = nullptr;
};

class CDlgSelectUdInputPower : public CSingleInstancePicker<CDlgSelectUdInputPower> {
public:
    enum { IDD = 5204, IDC_SUBSYSTEM = 4328, IDC_KIND_FIRST = 4279 };
    enum { IDC_SOUND_PRESSURE = 4280, IDC_VELOCITY = 4293 };

    CDlgSelectUdInputPower(CHSEAProject* pProject, CMElement* pCaller, const CHSEASubsystemTable* pNames,
                           CWnd* pOwner);

    CString m_strResult;      // the chosen name
    int m_nInputKind = -1;    // the chosen button: 4279, 4262, 4280, 4293 in this order

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Message 1055 without a name, 1103 without a kind; else notifies.
    void OnOK() override;

protected:
    afx_msg void OnSelchangeSubsystem();
    DECLARE_MESSAGE_MAP()
};

class CDlgSelectUdSubsystem : public CSingleInstancePicker<CDlgSelectUdSubsystem> {
public:
    enum { IDD = 5203, IDC_SUBSYSTEM = 4328, IDC_FILTER_FIRST = 4565, IDC_DATA_SETS = 4207 };
    enum { IDC_TOGGLE = 4030, IDC_REFRESH = 4036, IDC_COLLAPSED = 4331, IDC_EXPANDED = 4199 };

    CDlgSelectUdSubsystem(CHSEAProject* pProject, CMElement* pCaller, const CHSEASubsystemTable* pNames,
                          CWnd* pOwner);

    // The combo box gets the names of the table that pass the wave filter.
    void FillSubsystems();
    // The list gets the names of the project's results and analytical model, in child order.
    void FillDataSets();

    int m_nFilter = 0;        // kFilterFlexuralAndAcoustic, kFilterFlexural, kFilterAcoustic
    CString m_strResult;
    CHSEAData* m_pResultData = nullptr;  // the data set chosen in the open section, or null
    BOOL m_bExpanded = FALSE;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    afx_msg void OnFilter();
    afx_msg void OnToggleSection();
    afx_msg void OnSelchangeSubsystem();
    void UpdateOk();
    DECLARE_MESSAGE_MAP()
};

class CDlgSelectUdSubsystemPair : public CSingleInstancePicker<CDlgSelectUdSubsystemPair> {
public:
    enum { IDD = 5201, IDC_SOURCE = 4365, IDC_RECEIVER = 4366, IDC_FILTER_FIRST = 4565, IDC_DATA_SETS = 4207 };
    enum { IDC_TOGGLE = 4030, IDC_REFRESH = 4036, IDC_COLLAPSED = 4331, IDC_EXPANDED = 4199 };

    CDlgSelectUdSubsystemPair(CHSEAProject* pProject, CMElement* pCaller, const CHSEASubsystemTable* pNames,
                              CWnd* pOwner);

    void FillSources();
    // The receivers of the chosen source (GetFilteredReceivers); nothing without a source.
    void FillReceivers();
    void FillDataSets();
    // Adds the name to the combo box when it passes the wave filter.
    void AddIfWaveMatches(int nComboID, const CString& strName);

    int m_nFilter = 0;
    CString m_strSourceResult;
    CString m_strReceiverResult;
    CHSEAData* m_pResultData = nullptr;
    BOOL m_bExpanded = FALSE;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Message 1055 unless both names are chosen; else notifies.
    void OnOK() override;

protected:
    afx_msg void OnFilter();
    afx_msg void OnToggleSection();
    afx_msg void OnSelchangeSource();
    afx_msg void OnSelchangeReceiver();
    void UpdateOk();
    DECLARE_MESSAGE_MAP()
};
