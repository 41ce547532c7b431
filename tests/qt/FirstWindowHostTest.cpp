// The program started on a project: the data tree, opened before the main frame was maximised,
// takes the working area's full height and a third of its width, on the screen.
#include <gtest/gtest.h>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/ui/View.h"
#include "qt/QtHost.h"

using namespace kvqttest;

TEST(QtFirstWindow, TheDataTreeOfAProjectOnTheCommandLineFillsTheWorkingAreasHeight) {
    SetAutoCheckSetting(0);
    CMainFrame* frame = StartProgramOnMeasuredExample("kvqtfirst-XXXXXX");
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CView* tree = doc->FindDataTreeView();
    ASSERT_NE(tree, nullptr);
    CFrameWnd* treeFrame = tree->GetParentFrame();
    ASSERT_NE(treeFrame, nullptr);
    CWnd* area = treeFrame->GetParent();
    ASSERT_NE(area, nullptr);
    Settle();
    CRect rcArea, rcTree;
    area->GetClientRect(&rcArea);
    treeFrame->GetWindowRect(&rcTree);
    area->ScreenToClient(&rcTree);
    EXPECT_EQ(rcTree.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(rcTree.Height(), rcArea.Height());
    EXPECT_EQ(rcTree.Width(), rcArea.Width() / 3);
    Screenshot(KvQtWidget(frame)->window(), "kelvor2_first_window");
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}
