// The sensor list import dialog: the rows of a workbook and the records handed to its parent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "daq/dialogs/DlgImportSensorList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/workbook/Workbook.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"

namespace ImportSensorListDialogTest_cpp {

// Records the sensors the dialog hands over.
class CListOwner : public CWnd {
public:
    // Copies of the received records in order of arrival, so they stay valid after the sender's
    // own record is gone.
    std::vector<tagSENSORRECORD> got;
    // lParam carries a pointer to the record, which is copied while the message is being handled.
    // Messages other than the import one take the normal CWnd path.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CDlgImportSensorList::kMsgImportSensor) {
            got.push_back(*reinterpret_cast<const tagSENSORRECORD*>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Writes the three-sheet workbook both tests start from and returns its path; the caller removes
// the file. Sheets, rows and columns count from 1, hence c + 1. Of the seven columns the first is
// the sensor ID, the fifth the sensitivity, the sixth the limit and the seventh the unit.
std::string MakeList() {
    auto book = CWorkbook::CreateNew(3);
    book->RenameSheet(1, "Accel");
    book->RenameSheet(2, "Mic");
    book->RenameSheet(3, "Hammer");
    // The blanks around the unit are deliberate: " g " still has to be listed as mV/G and imported
    // as unit variant 1.
    const char* acc[] = {"AC1", "Maker", "M1", "1001", "10.2", "500", " g "};
    for (int c = 0; c < 7; ++c) book->GetSheet(1)->SetInput(2, c + 1, acc[c]);
    // A sensitivity that is not a number does not drop the row: it is listed, and imported with
    // sensitivity 0.
    const char* acc2[] = {"AC2", "Maker", "M1", "1002", "abc", "50", "m/s2"};
    for (int c = 0; c < 7; ++c) book->GetSheet(1)->SetInput(3, c + 1, acc2[c]);
    // The text after "#@" is what GetWorkbookTitle is expected to return. The microphone stands in
    // row 5 with rows 2 to 4 unwritten, so a gap must not end the reading of a sheet.
    book->GetSheet(2)->SetText(1, 1, "#@list 3");
    const char* mic[] = {"MI1", "Maker", "P1", "2001", "50", "140", ""};
    for (int c = 0; c < 7; ++c) book->GetSheet(2)->SetInput(5, c + 1, mic[c]);
    const char* ham[] = {"HA1", "Maker", "H1", "3001", "2.25", "4000", ""};
    for (int c = 0; c < 7; ++c) book->GetSheet(3)->SetInput(2, c + 1, ham[c]);
    // The process ID keeps test processes running at the same time from sharing a file.
    std::string path = (std::filesystem::temp_directory_path() / ("kv_senslist_" + std::to_string(::getpid()) + ".xlsx")).string();
    book->SaveAs(path.c_str());
    return path;
}

TEST(ImportSensorListDialog, ListsTheSheetsAndHandsSelectedRowsToItsParent) {
    kvtest::CTestContext context;
    CScriptedHost host;
    const std::string path = MakeList();
    CListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CDlgImportSensorList* dlg = CDlgImportSensorList::Open(&owner);
    ASSERT_NE(dlg, nullptr);
    // One instance at a time: the second Open gets nullptr even though the first dialog has no
    // window yet.
    EXPECT_EQ(CDlgImportSensorList::Open(&owner), nullptr);
    // The path has to be set before Create, which fills the list.
    dlg->SetWorkbookPath(path.c_str());
    ASSERT_TRUE(dlg->Create(CDlgImportSensorList::IDD, &owner));
    dlg->ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg->GetWorkbookTitle(), "list 3");
    CListCtrl& list = dlg->m_List;
    ASSERT_EQ(list.GetItemCount(), 4);
    const char* units[] = {"mV/G", "mV/m/s2", "mV/Pa", "mV/N"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.GetItemText(i, 5), units[i]) << i;
    EXPECT_EQ(list.GetItemText(2, 0), "MI1");
    // Each row's image is its sensor kind, and the kind decides the quantity imported.
    for (int i = 0; i < 4; ++i) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        ASSERT_TRUE(list.GetItem(&item));
        // Rows 0 and 1 come from the first sheet and have image 1; rows 2 and 3 come from sheets 2
        // and 3 and have images 2 and 3.
        EXPECT_EQ(item.iImage, i < 2 ? 1 : i) << i;
    }
    ASSERT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
    // An ID edited in place is kept and imported.
    ASSERT_NE(list.EditLabel(3), nullptr);
    ASSERT_TRUE(kv_ui::ListEndLabelEdit(&list, "HA9"));
    EXPECT_EQ(list.GetItemText(3, 0), "HA9");
    // A caption double click rolls the dialog up to its caption, a second restores its height;
    // a double click elsewhere on the frame does nothing.
    CRect before;
    dlg->GetWindowRect(&before);
    // The same message with another hit-test code, to show that the code and not the message alone
    // triggers the roll-up.
    dlg->SendMessage(WM_NCLBUTTONDBLCLK, HTCLIENT, 0);
    CRect rc;
    dlg->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), before.Height());
    dlg->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    dlg->GetWindowRect(&rc);
    EXPECT_TRUE(dlg->IsRolledUp());
    EXPECT_EQ(rc.Height(), GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(rc.Width(), before.Width());
    dlg->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    dlg->GetWindowRect(&rc);
    EXPECT_FALSE(dlg->IsRolledUp());
    EXPECT_EQ(rc.Height(), before.Height());

    CScriptedHost::Click(*dlg, CDlgImportSensorList::IDC_IMPORT); // nothing selected: nothing sent
    EXPECT_TRUE(owner.got.empty());
    // Row 2, the microphone, is left out, so the third record received is the hammer of row 3.
    for (int i : {0, 1, 3}) list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    CScriptedHost::Click(*dlg, CDlgImportSensorList::IDC_IMPORT);
    ASSERT_EQ(owner.got.size(), 3u);
    EXPECT_EQ(owner.got[0].strID, "AC1");
    EXPECT_EQ(owner.got[0].info.m_nQuantity, kSensorQtyAcceleration);
    EXPECT_EQ(owner.got[0].info.m_nUnitVariant, 1);
    EXPECT_FLOAT_EQ(owner.got[0].info.m_fSensitivity, 10.2f);
    EXPECT_FLOAT_EQ(owner.got[0].info.m_fLimit, 500.0f);
    EXPECT_EQ(owner.got[1].info.m_nUnitVariant, 0);
    EXPECT_EQ(owner.got[1].info.m_fSensitivity, 0.0f); // not a number
    // The ID comes from the edited list row; the workbook still says HA1.
    EXPECT_EQ(owner.got[2].strID, "HA9");
    EXPECT_EQ(owner.got[2].info.m_nQuantity, kSensorQtyForce);
    // Index -1 and range 1 are not taken from the workbook row, whose numbers are 2.25 and 4000.
    EXPECT_EQ(owner.got[2].info.m_nIndex, -1);
    EXPECT_EQ(owner.got[2].info.m_fRange, 1.0f);

    // Cancel has to clear the single instance, otherwise the next Open would return nullptr.
    // Destroying the window directly must do the same, which the second dialog shows.
    CScriptedHost::Click(*dlg, IDCANCEL);
    EXPECT_EQ(CDlgImportSensorList::GetInstance(), nullptr);
    CDlgImportSensorList* again = CDlgImportSensorList::Open(&owner);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->Create(CDlgImportSensorList::IDD, &owner)); // no path: an empty list
    EXPECT_EQ(again->m_List.GetItemCount(), 0);
    again->DestroyWindow();
    EXPECT_EQ(CDlgImportSensorList::GetInstance(), nullptr);
    owner.DestroyWindow();
    std::filesystem::remove(path);
}

// A workbook that cannot be read, and one with an ID cell whose text holds a NUL, open the dialog
// with a message that names the file and the cause (the cell); the rows read before it are listed.
TEST(ImportSensorListDialog, AWorkbookThatCannotBeReadSaysWhy) {
    kvtest::CTestContext context;
    CScriptedHost host;
    CListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    const std::string damaged = (std::filesystem::temp_directory_path() / ("kv_senslist_bad_" + std::to_string(::getpid()) + ".xlsx")).string();
    {
        // The file begins like a zip archive but has no valid content. The inner scope closes the
        // stream, so the bytes are on disk before the dialog reads them.
        std::ofstream out(damaged, std::ios::binary);
        out << "PK\x03\x04 cut short";
    }
    const std::string nul = MakeList();
    {
        auto book = CWorkbook::Load(nul.c_str());
        // The explicit length of 5 keeps the NUL and what follows; without it the string would end
        // at "MI". The blank after \0 also matters, since "\01" would be one single character.
        book->GetSheet(2)->SetText(5, 1, std::string("MI\0 1", 5));
        book->SaveAs(nul.c_str());
    }
    struct Case {
        const char* what;
        std::string path;
        const char* cause;
        int nRows;
    };
    // In the second case the two accelerometer rows of sheet 1 are read before cell A5 of sheet 2
    // stops the import, hence 2 rows.
    const Case cases[] = {
        {"a damaged workbook", damaged, "cannot be read", 0},
        {"a NUL in a sensor ID", nul, "The cell A5 of the sheet \"Mic\"", 2},
    };
    for (const Case& c : cases) {
        // The host keeps the boxes of both cases, so the new one is found at the count taken
        // beforehand.
        const std::size_t nShown = host.MessageBoxes().size();
        // The answer must be in place before Create, because the message appears while the dialog
        // is being created.
        host.AnswerMessageBox(c.cause, IDOK);
        CDlgImportSensorList* dlg = CDlgImportSensorList::Open(&owner);
        ASSERT_NE(dlg, nullptr) << c.what;
        dlg->SetWorkbookPath(c.path.c_str());
        ASSERT_TRUE(dlg->Create(CDlgImportSensorList::IDD, &owner)) << c.what;
        ASSERT_EQ(host.MessageBoxes().size(), nShown + 1) << c.what;
        const CString strShown = host.MessageBoxes()[nShown].text;
        EXPECT_NE(strShown.Find(c.path.c_str()), -1) << c.what << ": " << strShown;
        EXPECT_EQ(dlg->m_List.GetItemCount(), c.nRows) << c.what;
        // Frees the single instance; without this the Open of the next case would return nullptr.
        dlg->DestroyWindow();
    }
    owner.DestroyWindow();
    std::filesystem::remove(damaged);
    std::filesystem::remove(nul);
}

} // namespace ImportSensorListDialogTest_cpp
