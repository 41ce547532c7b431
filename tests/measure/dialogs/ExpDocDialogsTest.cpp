#include <gtest/gtest.h>

#include <vector>

#include "app/dialogs/DlgSelectItem.h"
#include "measure/ExpDoc.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace ExpDocDialogsTest_cpp {

// The measurement window chooses its projects in the check-list selection: the checked rows
// come back as indexes; Cancel answers IDCANCEL.
TEST(ExpDocDialogs, ProjectsAreChosenInTheCheckList) {
    CScriptedHost host;
    CDlgSelectItem linked;  // the windows' library, which installs the hooks when it loads
    ASSERT_NE(nullptr, CExpDoc::Hooks().pSelectItems);
    host.OnDialog(CDlgSelectItem::IDD, [](CWnd& d) {
        auto* list = static_cast<CCheckListBox*>(d.GetDlgItem(CDlgSelectItem::IDC_ITEMS));
        ASSERT_EQ(3, list->GetCount());
        AfxUserCheck(list, 1, TRUE);
        AfxUserCheck(list, 2, TRUE);
        CScriptedHost::Click(d, IDOK);
    });
    std::vector<int> chosen;
    EXPECT_EQ(IDOK, CExpDoc::Hooks().pSelectItems(7564, {"P1", "P2", "P3"}, chosen));
    EXPECT_EQ((std::vector<int>{1, 2}), chosen);

    host.OnDialog(CDlgSelectItem::IDD, [](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, CExpDoc::Hooks().pSelectItems(7563, {"P1", "P2"}, chosen));
}

}  // namespace ExpDocDialogsTest_cpp
