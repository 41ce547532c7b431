// CDlgExpDataCheck (dialog 20521, modeless, at most one): the source x response matrix of the
// spectra the exterior model is built from (CExpDataCheckList): "(E)" measured, "(C)" from the
// mirror-symmetric subsystem, "N/A" missing. A missing cell can get a measurement prepared
// (1048) or user-defined values typed into a data table (1049); OK builds the exterior model
// into the Hybrid SEA model once every cell is available. The data tree window opens it (command
// 2688) and closes it when it goes (CloseInstance).
#pragma once

#include <memory>
#include <vector>

#include "measure/ExpDataCheckList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"

class CDAQExperiment;
class CHSEADaqData;
class CHSEAExp;
class CHSEAModelData;
class CHSEAProject;
class CHSEASubsystemTable;
class CMElement;
class COctaveManager;
class COrvaneDoc;

class CDlgExpDataCheck : public CDialog {
public:
    enum { IDD = 20521, IDC_GRID = 4601, IDC_PREPARE = 1048, IDC_USER_VALUES = 1049, IDC_CHECK = 4642 };
    enum : UINT {
        kMsgValuesChanged = 0x2406,  // a data table window's values changed
        kMsgPasted = 9222,           // values were pasted into a data table window
        IDS_ASK_BUILD = 7706, IDS_BUILT = 7510, IDS_NOT_BUILT = 7511
    };
    static constexpr COLORREF kMeasuredText = RGB(255, 0, 0);
    static constexpr COLORREF kMirroredText = RGB(0, 0, 255);
    static constexpr COLORREF kMissingText = RGB(128, 128, 128);
    static constexpr COLORREF kMissingBack = RGB(0, 255, 0);
    static constexpr COLORREF kDiagonalBack = RGB(208, 208, 208);
    static constexpr COLORREF kWhite = RGB(255, 255, 255);

    // The open list, or a new one on the main document, its project and experimental data,
    // created from template 20521 and shown; null when it cannot be made.
    static CDlgExpDataCheck* Open(CWnd* pParent);
    static CDlgExpDataCheck* GetInstance();
    // Destroys the open list (the data tree's teardown); FALSE when none was open.
    static BOOL CloseInstance();

    void SetModel(CHSEAModelData* pModel) { m_pModel = pModel; }
    // Copies and sorts the names, lays out the grid and checks.
    void SetSubsystems(const CHSEASubsystemTable& table);
    // Fills every data cell; 1 when every cell is available, which enables OK.
    int Check();

    // The pair's ER experiment (kind 1) in the source's experiment set, made when missing and
    // announced; null without experimental data or when the model lacks a subsystem.
    CHSEAExp* GetPairExperiment(const CString& strSource, const CString& strResponse);
    // The subsystem's TDLF experiment (kind 0) in the first numbered set, made when missing.
    CHSEAExp* GetTDLFExperiment(const CString& strName);
    // User-defined values for the cell of (source, response): the experiment's DAQ experiment
    // in use with an ER (pair) or a DLF (diagonal) over the data's bands, opened in a data table
    // window owned by the list. The function, or null.
    CMElement* EnterUserER(const CString& strSource, const CString& strResponse);
    CMElement* EnterUserTDLF(const CString& strName);

    const std::vector<CString>& GetNames() const { return m_Names; }
    CMSFlexGrid& GetGrid() { return m_Grid; }
    CHSEADaqData* GetData() const { return m_pData; }

    ~CDlgExpDataCheck() override;

protected:
    CDlgExpDataCheck(COrvaneDoc* pDoc, CWnd* pParent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    afx_msg void OnPrepare();
    afx_msg void OnUserValues();
    afx_msg void OnCheckButton();
    afx_msg LRESULT OnValuesChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    void OnGridClick();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void LayoutGrid();
    void PaintCell(long nRow, long nCol, CExpDataCheckList::EState state);
    BOOL CurrentPair(CString& strSource, CString& strResponse);
    CDAQExperiment* UserExperiment(CHSEAExp* pExp, LPCTSTR lpszInfo);
    static void MarkHoldsResults(CDAQExperiment* pRun, const COctaveManager& bands);
    void Announce(CObject* pElement, LPARAM lHint = 2002);  // 2002: added or changed
    void RecalcData();

    COrvaneDoc* m_pDoc;
    CHSEAProject* m_pProject = nullptr;
    CHSEADaqData* m_pData = nullptr;
    CHSEAModelData* m_pModel = nullptr;
    std::vector<CString> m_Names;
    CMSFlexGrid m_Grid;
};
