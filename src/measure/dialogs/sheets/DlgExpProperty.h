// The experiment property sheet (template 5018) of a DAQ experiment with one or two subsystems:
// the sensor groups laid out over the acquisition channels, a page of eight channels at a time,
// the masses or volumes, the experiment's identity and its four info texts. It runs modally in
// mode 1 (edit: info texts, and masses/volumes when the caller allows) or mode 2 (view). The
// owner reads the packed info text after OK and applies the masses through IChangeValues.
// CDlgExpProperty3 (template 20530) is the smaller sheet of an experiment of externally
// acquired data.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/controls/ToolBarForDlg.h"
#include "platform/base/Collections.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CDAQExperiment;
class CDataExchange;
class CHSEAProject;
class CSensorGroup;
class CSensorProject;

// A process-wide map from a key to a sheet, for the sheets opened per object (one map per sheet
// class, hash table size 10). A sheet class derives from it for its registry members. Sheets are
// plain pointers: CloseFor deletes the key's sheet. The modal sheets are not entered.
template <class TSheet>
class CSheetRegistry {
public:
    static TSheet* FindFor(const void* pKey) {
        auto it = Map().find(pKey);
        return it == Map().end() ? nullptr : it->second;
    }
    // Deletes the key's sheet and removes the key; nothing when none.
    static void CloseFor(const void* pKey) {
        auto it = Map().find(pKey);
        if (it == Map().end()) return;
        TSheet* pSheet = it->second;
        Map().erase(it);
        delete pSheet;
    }
    // Removes every key of the sheet (the sheet is not deleted).
    static void Forget(const TSheet* pSheet) {
        std::erase_if(Map(), [&](const auto& entry) { return entry.second == pSheet; });
    }
    // Removes every key of the sheet and deletes it.
    static void Unregister(TSheet* pSheet) {
        Forget(pSheet);
        delete pSheet;
    }
    // Appends every registered sheet (as its window); the list's count.
    static int GetAll(CPtrList& list) {
        for (const auto& entry : Map()) list.AddTail(static_cast<CWnd*>(entry.second));
        return static_cast<int>(list.GetCount());
    }

protected:
    ~CSheetRegistry() = default;

private:
    static std::unordered_map<const void*, TSheet*>& Map() {
        static std::unordered_map<const void*, TSheet*> map(10);
        return map;
    }
};

// A sheet run modally: the wrapper makes it on the heap and deletes it when it goes.
template <class TSheet>
class CModalSheet {
public:
    explicit CModalSheet(CWnd* pParent) : m_pDialog(std::make_unique<TSheet>(pParent)) {}
    CModalSheet(const CModalSheet&) = delete;
    CModalSheet& operator=(const CModalSheet&) = delete;
    TSheet& GetDialog() { return *m_pDialog; }

private:
    std::unique_ptr<TSheet> m_pDialog;
};

// The identity and the four info texts that the experiment sheets show (after OK the comment
// holds the packed info text), with the controls of the experiment property sheet.
class CExpInfoFields {
public:
    CString m_strComment, m_strExpID, m_strSerial, m_strExciter, m_strOperator, m_strLocator, m_strDate;

    // The experiment's date, ID, info texts and serial number.
    void LoadInfoFields(const CDAQExperiment& experiment);
    void ExchangeInfoFields(CDataExchange* pDX);
    // The four info texts packed as the experiment stores them.
    CString PackedInfoText() const;
    // The comment, exciter, operator and locator fields of the sheet read-only or not.
    static void SetInfoReadOnly(CWnd& dlg, BOOL bReadOnly);

protected:
    ~CExpInfoFields() = default;
};

// What the owner of a finished property sheet asks and applies.
class IChangeValues {
public:
    virtual int IsChanged() = 0;
    virtual void ApplyChanges() = 0;

protected:
    ~IChangeValues() = default;
};

class CDlgExpProperty : public CDialog, public IChangeValues, public CExpInfoFields, public CSheetRegistry<CDlgExpProperty> {
public:
    enum { IDD = 5018, IDR_TOOLBAR = 703, kChannelsPerPage = 8, kToolBarHeight = 48 };
    enum {
        IDC_PAGE = 4840, IDC_GRID = 4097, IDC_COMMENT = 4112, IDC_EXP_ID = 4117, IDC_SERIAL = 4118,
        IDC_EXCITER = 4566, IDC_OPERATOR = 4567, IDC_LOCATOR = 4568, IDC_DATE = 4098,
        IDC_GROUP0 = 4627, IDC_GROUP1 = 4628, IDC_MASS0 = 4625, IDC_MASS1 = 4626,
        IDC_NAME0 = 4629, IDC_NAME1 = 4630, IDC_COUNT0 = 4631, IDC_COUNT1 = 4632,
        IDC_FROM_MODEL0 = 4737, IDC_FROM_MODEL1 = 4738, IDC_PICTURES = 4537, IDC_COPY = 57634,
    };
    // The tool-bar commands of the custom groups (they act in the IE sheet only).
    enum { ID_EDIT_GROUP = 2626, ID_SHIFT_DOWN = 2586, ID_SHIFT_UP = 2587 };
    static constexpr UINT IDS_GROUP_EMPTY = 7340;
    static constexpr UINT IDS_BUNDLE_CELL = 8096; // bundle ID, position + 1

    using CModal = CModalSheet<CDlgExpProperty>;

    // One page of the channel combo: its text and first and last channel counted from 0.
    struct CChannelPage {
        CString strText;
        int nFirst = 0;
        int nLast = 0;
        DWORD ItemData() const { return static_cast<DWORD>((nFirst & 0xFFFF) | ((nLast & 0xFFFF) << 16)); }
    };
    // One page per started block of eight channels of nChannels, "Ch.%d - Ch.%d".
    static std::vector<CChannelPage> MakeChannelPages(int nChannels, int nPerPage = kChannelsPerPage);
    // Empties row nRow of the grid from the first non-fixed column on and writes the group's
    // members whose channel lies in nFirst..nLast into column channel - nFirst + 1: the sensor
    // ID, or string 8096 with the bundle ID and position + 1 when the member's bundle is known.
    static void FillGroupRow(CMSFlexGrid& grid, int nRow, const CSensorGroup* pGroup, int nFirst, int nLast,
                             const CSensorProject* pSensors);
    // Fills the page combo with the channel pages of the acquisition and chooses the first.
    static void FillPageCombo(CComboBox& combo);
    // The first and last channel of the chosen page; 0 and -1 when none is chosen.
    static void GetChosenPage(CComboBox& combo, int& nFirst, int& nLast);
    // Clears the grid and lays it out for the channels nFirst..nLast of a page: the name column
    // and a column per channel headed "Ch.%d", and a row per slot numbered from 1.
    static void LayOutChannelGrid(CMSFlexGrid& grid, int nSlots, int nFirst, int nLast, long nNameTwips,
                                  long nChannelTwips);
    // comment 0x0B exciter 0x0B operator 0x0B sensor locator.
    static CString PackInfoText(const CString& c, const CString& e, const CString& o, const CString& l);
    // Creates the tool bar of resource 703 at the top of the dialog and moves every other child
    // down by its height; FALSE after the message "Failed to create toolbar.".
    static BOOL AddToolBar(CDialog& dialog, CToolBarForDlg& toolBar);
    // The sheet is locked: the project keeps its own data folders and the experiment is not newer
    // than what its SEA experiment remembers.
    static BOOL IsLocked(CHSEAProject* pProject, const CDAQExperiment* pExperiment);

    // Fields of the sheets: an edit's read-only state, a control's enabled state.
    static void SetFieldReadOnly(CWnd& dlg, int nID, BOOL bReadOnly);
    static void EnableControl(CWnd& dlg, int nID, BOOL bEnable);

    explicit CDlgExpProperty(CWnd* pParent = nullptr);
    ~CDlgExpProperty() override;

    void SetContext(CDAQExperiment* pExperiment, CHSEAProject* pProject, int nMode, int bMassVolumeEditable);

    int IsChanged() override { return m_bMassVolumeChanged; }
    void ApplyChanges() override;

    CMSFlexGrid& GetGrid() { return m_Grid; }
    CComboBox& GetPageCombo() { return m_PageCombo; }

    // Data members by control (the info texts in CExpInfoFields).
    int m_nGroup[2] = {-1, -1};
    double m_dMassVolume[2] = {0.0, 0.0};
    CString m_strName[2], m_strCount[2];
    int m_bMassVolumeChanged = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnPageChosen();
    afx_msg void OnFromModel0() { FromModel(0); }
    afx_msg void OnFromModel1() { FromModel(1); }
    afx_msg void OnPictures();
    // The custom-group commands of the tool bar (edit a group, shift its channels) act in the IE
    // sheet; in this sheet's modes (1 edit, 2 view) they stay disabled and do nothing.
    afx_msg void OnUpdateGroupCommand(CCmdUI* pCmdUI);
    afx_msg void OnGroupCommand() {}
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void FromModel(int nSlot);
    void RebuildGrid();

    CComboBox m_PageCombo;
    CMSFlexGrid m_Grid;
    CComboBox m_GroupCombo[2];
    CToolBarForDlg m_ToolBar;
    CHSEAProject* m_pProject = nullptr;
    CSensorProject* m_pSensors = nullptr;
    CDAQExperiment* m_pExperiment = nullptr;
    int m_nMode = 1;
    int m_bMassVolumeEditable = 0;
};

class CDlgExpProperty3 : public CDialog, public CExpInfoFields {
public:
    enum { IDD = 20530 };

    explicit CDlgExpProperty3(CWnd* pParent = nullptr);
    void SetContext(CDAQExperiment* pExperiment, CHSEAProject* pProject);

    double m_dMassVolume[2] = {0.0, 0.0};
    CString m_strName[2], m_strCount[2];

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnCopyPrevious();
    afx_msg void OnPictures();
    DECLARE_MESSAGE_MAP()

private:
    void LoadFields();

    CHSEAProject* m_pProject = nullptr;
    CSensorProject* m_pSensors = nullptr;
    CDAQExperiment* m_pExperiment = nullptr;
};

// The subsystem picker over the names, then the picture dialog of the chosen one.
void ShowSubsystemPictures(CHSEAProject* pProject, const std::vector<CString>& names, CWnd* pParent);
