// The secondary transmission-CLF dialog under the Qt host: two cavity chains of the hybrid
// fixture shown in its list (screenshot), then cancelled without touching the model.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "QtTestSupport.h"
#include "platform/ui/Document.h"
#include "platform/ui/ListCtrl.h"
#include "support/HybridFixture.h"
#include "update/dialogs/Dlg2ndTrClfWnd.h"

using namespace kvqttest;

// Opens the dialog modally, fills it from a queued script, and compares the model's bytes from
// before and after to show that Cancel leaves no trace.
TEST(QtSecondaryTrClf, TheDialogShowsTwoCavityChains) {
    kvtest::CTrCavityFixture f;
    CDocument document;
    CDlg2ndTrClfWnd dialog;
    dialog.SetDocument(&document);
    dialog.SetProject(f.project);
    dialog.SetModel(f.model);
    // Taken after SetModel, so the comparison at the end covers what the open dialog does, not the
    // handing over of the model.
    const auto before = kvtest::CHybridFixture::Bytes(f.model);
    // Queued before DoModal, which blocks until the dialog closes; its event loop then runs the
    // script. The references stay valid because the locals outlive DoModal.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        dialog.AddCavities("C1", "C2", "C3");
        // The first chain reversed. The list must hold two rows, so direction counts and this is
        // no duplicate.
        dialog.AddCavities("C3", "C2", "C1");
        Settle();
        auto* list = static_cast<CListCtrl*>(dialog.GetDlgItem(CDlg2ndTrClfWnd::IDC_TRIPLES));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetItemCount(), 2);
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "kelvor2_secondary_tr_clfs")), 3);
        auto* cancel = qobject_cast<QPushButton*>(KvQtWidget(dialog.GetDlgItem(IDCANCEL)));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(kvtest::CHybridFixture::Bytes(f.model), before);
}
