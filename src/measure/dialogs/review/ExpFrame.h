// CExpFrame: the child frame of the measurement window ("DAQSystem"): the measurement tree on
// the left, the diagnosis view above the data view on the right, tool bar 103 at the top and
// 110 at the right, and the two display selectors the views read: what the data view plots of
// a channel (1 time signal, 2 spectrum) and which quantity the diagnosis view shows (1 maximum
// voltage, 2 maximum value, 3 integral value).
#pragma once

#include "platform/ui/ControlBar.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"

class CExpTreeView;
class CExpDataView;
class CExpDiagView;

class CExpFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CExpFrame)
public:
    // The tool bars, and the window's menu (the template's resource id).
    enum { IDR_TOOLBAR_TOP = 103, IDR_TOOLBAR_RIGHT = 110, IDR_MENU = 103 };
    enum : UINT {
        kCmdTimeSignal = 2091,
        kCmdSpectrum = 2090,
        kCmdMaxVoltage = 2213,
        kCmdMaxValue = 2214,
        kCmdIntegralValue = 2215,
    };

    CExpFrame();
    ~CExpFrame() override;

    int GetDataDisplayMode() const { return m_nDataMode; }
    int GetDiagnosisMode() const { return m_nDiagMode; }
    CExpTreeView* GetTreeView() const { return m_pTree; }
    CExpDiagView* GetDiagView() const { return m_pDiag; }
    CExpDataView* GetDataView() const { return m_pData; }
    CToolBar& GetTopBar() { return m_wndTopBar; }
    CToolBar& GetRightBar() { return m_wndRightBar; }

    // 60 % by 80 % of the MDI client, the splitters with their three panes, then both tool
    // bars; any failure fails the creation.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

protected:
    afx_msg void OnTimeSignal();
    afx_msg void OnSpectrum();
    afx_msg void OnMaxVoltage();
    afx_msg void OnMaxValue();
    afx_msg void OnIntegralValue();
    afx_msg void OnUpdateTimeSignal(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSpectrum(CCmdUI* pCmdUI);
    afx_msg void OnUpdateMaxVoltage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateMaxValue(CCmdUI* pCmdUI);
    afx_msg void OnUpdateIntegralValue(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Sets a mode and has every view but the tree redraw what it shows.
    void SetMode(int& nMode, int nValue);

    CToolBar m_wndTopBar;
    CToolBar m_wndRightBar;
    CSplitterWnd m_wndOuter;
    CSplitterWnd m_wndInner;
    CExpTreeView* m_pTree = nullptr;
    CExpDiagView* m_pDiag = nullptr;
    CExpDataView* m_pData = nullptr;
    int m_nDataMode = 1;
    int m_nDiagMode = 1;
};
