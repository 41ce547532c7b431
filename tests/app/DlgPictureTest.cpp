/*
 * Drives a picture element through its window's whole life: the first request opens it, further
 * requests are refused while it is open, and destroying the element closes it.
 */
#include <gtest/gtest.h>

#include "app/DlgPicture.h"
#include "core/DIBitmap.h"
#include "measure/MeasurePictures.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace DlgPictureTest_cpp {

TEST(DlgPicture, OneWindowPerPictureElementClosedWithTheElement) {
    CScriptedHost host;
    auto* pFolder = new CPicturesFolder(nullptr);
    CPictureElement* pPicture = pFolder->AddPicture("/no/such/folder/rig photo.bmp");
    ASSERT_TRUE(pPicture);
    // The file doesn't exist, yet the element is made: its name is the file name without folder
    // and extension, and its bitmap stays empty.
    EXPECT_EQ(CString("rig photo"), pPicture->GetName());
    EXPECT_TRUE(pPicture->GetBitmap()->IsEmpty());
    EXPECT_EQ(nullptr, pFolder->AddPicture(nullptr));

    ASSERT_TRUE(pPicture->ShowWindow());
    CDlgPicture* pDlg = CDlgPicture::FindFor(pPicture);
    ASSERT_TRUE(pDlg);
    ASSERT_TRUE(pDlg->m_hWnd);
    EXPECT_FALSE(pPicture->ShowWindow());
    EXPECT_EQ(pDlg, CDlgPicture::FindFor(pPicture));
    EXPECT_EQ(nullptr, CDlgPicture::OpenFor(pPicture, nullptr));
    CString title;
    pDlg->GetWindowText(title);
    EXPECT_EQ(CString("rig photo"), title);
    // An empty picture gets a 640 x 480 client area and the margin.
    CRect rc;
    pDlg->GetClientRect(&rc);
    // 640 + 20 and 480 + 20: the margin adds 20 in each direction.
    EXPECT_EQ(660, rc.Width());
    EXPECT_EQ(500, rc.Height());

    // Destroying the element closes its window.
    pFolder->InternalRelease();
    // The picture went with its folder, so pPicture is only a lookup key here and must not be
    // dereferenced.
    EXPECT_EQ(nullptr, CDlgPicture::FindFor(pPicture));
}

}  // namespace DlgPictureTest_cpp
