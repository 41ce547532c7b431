// The choice of the experiment pairs that drive a model's CLFs before it is rebuilt from
// measurement (template 5324): the pairs of the kind-0 and kind-1 experiments and pairs the user
// defines, each with a check box. OK turns the ticked pairs into a CLF modifier list (direct
// records for connected pairs, global ones for the others). The dialog runs modeless, one per
// owner window, or modally through CModal under the null key.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"
#include "update/dialogs/ModalInMap.h"

class CHSEAExp;
class CHSEAModelData;
class CHSEAProject;
class CModClfList;

class CDlgSelectSlaveExpPairs : public CDialog {
public:
    enum { IDD = 5324 };
    enum {
        IDC_PAIR_LIST = 4437,
        IDC_KIND0 = 4766,
        IDC_KIND1 = 4767,
        IDC_USER = 4246,
        IDC_ENABLE = 4773,
        IDC_DISABLE = 4774,
        IDC_ALL = 4431,
        IDC_ADD_SUBSYSTEM = 4537,
        IDC_ADD_USER_PAIR = 4539,
        IDC_NOTE = 4555,  // why the shown list is empty
    };
    // The notes of an empty list: no experiment pairs without the project's own experimental-data
    // folders; no experiments of the shown kind; no user pairs yet.
    enum { IDS_NO_EXP_FOLDERS = 9360, IDS_NO_EXPERIMENTS = 9361, IDS_NO_USER_PAIRS = 9362 };
    // The message the modeless dialog sends its owner on OK: WPARAM the dialog.
    static constexpr UINT kMsgSlavePairsDone = 5324;

    // One selectable pair: an experiment's (not owned) or a user pair of two names.
    class CPair {
    public:
        CPair(CHSEAExp* pExp, CHSEAProject* pProject) : m_pExp(pExp), m_pProject(pProject) {}
        CPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEAProject* pProject);
        CString GetName() const;
        CString GetSubsystemName(int i) const;
        int GetSubsystemCount() const;
        int GetDirectionCount() const;
        // 0 or 1 for experiment pairs (-1 for other kinds), 2 for user pairs.
        int GetExpType() const;
        BOOL IsConnected() const;
        CHSEAExp* GetExp() const { return m_pExp; }

        BOOL m_bEnabled = TRUE;
        CString m_strNames[2];

    private:
        CHSEAExp* m_pExp = nullptr;
        CHSEAProject* m_pProject = nullptr;
    };

    // An owning list of pairs.
    class CPairList {
    public:
        int GetCount() const { return static_cast<int>(m_Pairs.size()); }
        CPair* GetAt(int i) const { return m_Pairs[static_cast<std::size_t>(i)].get(); }
        int Add(std::unique_ptr<CPair> pPair);
        int IndexOf(const CPair* pPair) const;
        void RemoveAll() { m_Pairs.clear(); }
        CPair* FindByExp(const CHSEAExp* pExp, int nStart = 0) const;
        // A user pair of these two names in either order (exact compares).
        CPair* FindByNames(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
        // Appends (not owning) every pair whose enabled flag equals bEnabled.
        void CollectByState(BOOL bEnabled, std::vector<CPair*>& found) const;

    private:
        std::vector<std::unique_ptr<CPair>> m_Pairs;
    };

    // The modal dialog, entered under the null key while the wrapper lives.
    class CModal : public CModalInMap<CDlgSelectSlaveExpPairs, const CWnd*> {
    public:
        explicit CModal(CWnd* pParent);
    };

    ~CDlgSelectSlaveExpPairs() override;

    // Null when the owner has a dialog already; else a new modeless dialog (no window yet).
    static CDlgSelectSlaveExpPairs* CreateForOwner(const CWnd* pOwner, CWnd* pParent);
    static CDlgSelectSlaveExpPairs* FindForOwner(const CWnd* pOwner);
    static void CloseForOwner(const CWnd* pOwner);
    // Deletes the dialog and removes its entry; a dialog whose own handler is running is deleted
    // when that handler returns.
    static void RemoveDialog(CDlgSelectSlaveExpPairs* pDialog);

    void SetProject(CHSEAProject* pProject);
    CHSEAProject* GetProject() const { return m_pProject; }
    void SetModel(CHSEAModelData* pModel) { m_pModel = pModel; }
    CHSEAModelData* GetModel() const { return m_pModel; }
    // 0 kind-0 pairs, 1 kind-1 pairs, 2 user pairs; null otherwise.
    CPairList* GetPairList(int nType);
    CModClfList* GetModClfList() const { return m_pModClfList.get(); }
    // The modifier list from the ticked pairs, with the mirror images when bMirror; its count.
    int BuildModClfList(BOOL bMirror);

    BOOL FillExpPairs(int nKind);
    void ShowPairs();
    void SetSelectedEnabled(BOOL bEnabled);
    void AddPairsOfSubsystem(LPCTSTR lpszName, int nType);
    // A user pair unless one of these names (either order) is listed; TRUE when added.
    BOOL AddUserPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CDlgSelectSlaveExpPairs(BOOL bModal, CWnd* pParent);
    void SetupList();
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRadio();
    afx_msg void OnEnable();
    afx_msg void OnDisable();
    afx_msg void OnAll();
    afx_msg void OnAddSubsystemPairs();
    afx_msg void OnAddUserPair();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    BOOL m_bModal;
    int m_nRadio = -1;
    int m_nPairMode = -1;
    BOOL m_bTrackChecks = FALSE;
    int m_nHandlerDepth = 0;       // own handlers running (OK's notification of the owner)
    BOOL m_bDeleteLater = FALSE;   // removed while a handler ran
    CHSEAProject* m_pProject = nullptr;
    CHSEAModelData* m_pModel = nullptr;
    CPairList m_Kind1Pairs, m_Kind0Pairs, m_UserPairs;
    std::unique_ptr<CModClfList> m_pModClfList;
};
