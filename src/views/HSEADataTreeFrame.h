// CHSEADataTreeFrame: the MDI child frame of the project's data tree window. It opens in the left
// third of the main window's client area at its full height; its inside is a dynamic splitter
// (at most two rows) over the data tree view.
#pragma once

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"

class CHSEADataTreeFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CHSEADataTreeFrame)
public:
    CHSEADataTreeFrame();
    ~CHSEADataTreeFrame() override;

    CSplitterWnd& GetSplitter() { return m_wndSplitter; }

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CSplitterWnd m_wndSplitter;
};
