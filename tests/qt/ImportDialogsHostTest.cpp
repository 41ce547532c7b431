// The model-import dialogs on the screen: every example model imported through the model-source
// dialog and the result-file wizard as a person does it (typing, ticking, choosing tabs,
// clicking), with a screenshot of each page; a wizard error shown on the page at fault; the
// replace-model confirmation listing the subsystems that differ.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "core/SubsystemTable.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"
#include "solver/ASEAModelData.h"
#include "support/ResultFileWriter.h"

using namespace kvqttest;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDD_MODEL_SOURCE = 5039;
constexpr UINT IDS_WIZARD_CAPTION = 7241;
constexpr UINT IDD_REPLACE_MODEL = 5354;
constexpr int IDC_MODEL_FILE = 4306;
constexpr int IDC_RESULT_FILES = 4520;
constexpr int IDC_SOURCE_PATH = 4237;
constexpr int IDC_REPLACE = 4305;
constexpr int IDC_ADDED_LIST = 4437;
constexpr int IDC_REMOVED_LIST = 4438;
constexpr int IDC_PLATES_FILE = 4013;  // the flat plates' file on the per-kind pages
const char* const kPageNames[] = {"eta", "modal_density", "wave_number", "mass_volume"};

// The visible top-level window with that template id (a dialog) or caption id (a sheet).
CWnd* ShownWindow(UINT nKey) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        CWnd* pWnd = KvQtWindowOf(w);
        if (pWnd && AfxGetTemplateID(pWnd) == nKey)
            return pWnd;
    }
    return nullptr;
}

// Runs the step once the window is on the screen, polling from the event loop so that the modal
// loop that brings the window up is never blocked.
void WhenShown(UINT nKey, std::function<void(CWnd&)> step, int nTries = 400) {
    QTimer::singleShot(20, [nKey, step, nTries] {
        if (CWnd* pWnd = ShownWindow(nKey)) {
            Settle();
            step(*pWnd);
        } else if (nTries > 0) {
            WhenShown(nKey, step, nTries - 1);
        } else {
            ADD_FAILURE() << "window " << nKey << " never came up";
        }
    });
}

// Answers the next message box with OK after a screenshot of it; its text goes to *pText.
void WhenMessageBox(const char* shot, QString* pText, int nTries = 400) {
    QTimer::singleShot(20, [shot, pText, nTries] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (nTries > 0)
                WhenMessageBox(shot, pText, nTries - 1);
            else
                ADD_FAILURE() << "no message box came up";
            return;
        }
        *pText = box->text();
        Screenshot(box, shot);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

template <class W>
W* Widget(CWnd& parent, int nID) {
    auto* w = qobject_cast<W*>(KvQtWidget(parent.GetDlgItem(nID)));
    EXPECT_NE(nullptr, w) << "control " << nID;
    return w;
}

void Type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

QTabBar* TabsOf(CWnd& sheet) { return KvQtWidget(&sheet)->window()->findChild<QTabBar*>(); }

void ChooseTab(CWnd& sheet, int nPage) {
    QTabBar* tabs = TabsOf(sheet);
    ASSERT_NE(nullptr, tabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(nPage).center());
    Settle();
}

class QtImportDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        InstallImportDialogs();
        std::string templ = (fs::temp_directory_path() / "kvqtimport-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(templ.data()));
        m_dir = templ;
    }
    void TearDown() override {
        CAppSystemContext::Get().SetModelInformationDialog(nullptr);
        CAppSystemContext::Get().SetResultFileWizard(nullptr);
        CAppSystemContext::Get().SetReplaceModelConfirmation(nullptr);
        CAppSystemContext::Get().ClearPresetModelSource();
        for (auto it = m_projects.rbegin(); it != m_projects.rend(); ++it)
            (*it)->ExternalRelease();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    CHSEAProject* NewProject() {
        m_projects.push_back(new CHSEAProject((m_dir / "project.hsea").c_str()));
        return m_projects.back();
    }
    CASEAModelData* Import(CHSEAProject* pProject) {
        auto* pModel = new CASEAModelData(pProject);
        if (!pModel->CreateFromModelData()) {
            pModel->ExternalRelease();
            return nullptr;
        }
        pProject->AddChild(pModel);
        return pModel;
    }
    // The example copied here with the result files of its preset import; that loss matrix.
    kvtest::LossMatrixCopy Prepare(const std::string& name, std::string& model) {
        const fs::path source = fs::path(KV_SOURCE_DIR) / "examples" / name;
        model = (m_dir / name).string();
        fs::copy_file(source, model, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(source).replace_extension(".dat"), fs::path(model).replace_extension(".dat"),
                      fs::copy_options::overwrite_existing);
        CPresetModelSource preset;
        preset.strPath = model.c_str();
        CAppSystemContext::Get().SetPresetModelSource(preset);
        CASEAModelData* pPreset = Import(NewProject());
        CAppSystemContext::Get().ClearPresetModelSource();
        EXPECT_NE(nullptr, pPreset);
        if (!pPreset)
            return {};
        kvtest::WriteResultFiles(pPreset, (fs::path(model).parent_path() / fs::path(model).stem()).string());
        return kvtest::CopyLossMatrix(pPreset);
    }
    // The model-source dialog as a person fills it in: model-file mode, the path typed, result
    // files ticked, OK.
    void FillInModelSource(const std::string& model, const std::string& shot) {
        WhenShown(IDD_MODEL_SOURCE, [model, shot](CWnd& dlg) {
            QTest::mouseClick(Widget<QRadioButton>(dlg, IDC_MODEL_FILE), Qt::LeftButton);
            Type(Widget<QLineEdit>(dlg, IDC_SOURCE_PATH), model);
            QTest::mouseClick(Widget<QCheckBox>(dlg, IDC_RESULT_FILES), Qt::LeftButton);
            Settle();
            EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_MODEL_FILE));
            EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_RESULT_FILES));
            QImage img = Screenshot(KvQtWidget(&dlg)->window(), shot.c_str());
            EXPECT_GT(DistinctColours(img), 6) << shot;
            QTest::mouseClick(Widget<QPushButton>(dlg, IDOK), Qt::LeftButton);
        });
    }

    fs::path m_dir;
    std::vector<CHSEAProject*> m_projects;
};

}  // namespace

// Each example through the dialog and every wizard page into a new project: the loss matrix of
// the preset import.
TEST_F(QtImportDialogs, EachExampleImportsThroughTheDialogAndTheWizardPages) {
    const std::vector<std::string> examples = kvtest::ExampleModelNames();
    ASSERT_FALSE(examples.empty());
    for (const std::string& name : examples) {
        SCOPED_TRACE(name);
        std::string model;
        const kvtest::LossMatrixCopy expected = Prepare(name, model);
        ASSERT_FALSE(expected.values.empty());
        const std::string stem = "import_" + fs::path(name).stem().string();
        FillInModelSource(model, stem + "_source");
        int nPagesShown = 0;
        WhenShown(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
            for (int p = 0; p < 4; ++p) {
                if (p > 0)
                    ChooseTab(sheet, p);
                EXPECT_EQ(p, static_cast<CPropertySheet&>(sheet).GetActiveIndex());
                QImage img = Screenshot(KvQtWidget(&sheet)->window(), (stem + "_" + kPageNames[p]).c_str());
                EXPECT_GT(DistinctColours(img), 6);
                ++nPagesShown;
            }
            auto* ok = Widget<QPushButton>(sheet, IDOK);
            ASSERT_NE(nullptr, ok);
            EXPECT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        CASEAModelData* pModel = Import(NewProject());
        ASSERT_NE(nullptr, pModel);
        EXPECT_EQ(4, nPagesShown);
        EXPECT_EQ(expected, kvtest::CopyLossMatrix(pModel));
    }
}

// A file that cannot be opened: its message comes up over the wizard, which stays open on the
// page of that file; corrected, the import ends.
TEST_F(QtImportDialogs, AWizardErrorKeepsItOpenOnThePageAtFault) {
    std::string model;
    const kvtest::LossMatrixCopy expected = Prepare("two_plates_room.ntf", model);
    FillInModelSource(model, "wizard_error_source");
    QString message;
    bool bStayed = false;
    WhenShown(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
        ChooseTab(sheet, 1);
        CWnd& page = *static_cast<CPropertySheet&>(sheet).GetActivePage();
        QLineEdit* plates = Widget<QLineEdit>(page, IDC_PLATES_FILE);
        ASSERT_NE(nullptr, plates);
        const std::string good = plates->text().toStdString();
        Type(plates, (m_dir / "missing_MD_FP.txt").string());
        ChooseTab(sheet, 0);
        WhenMessageBox("wizard_error_message", &message);
        QTest::mouseClick(Widget<QPushButton>(sheet, IDOK), Qt::LeftButton);
        Settle();
        bStayed = sheet.ContinueModal() != FALSE;
        EXPECT_EQ(1, TabsOf(sheet)->currentIndex());
        EXPECT_EQ(1, static_cast<CPropertySheet&>(sheet).GetActiveIndex());
        Screenshot(KvQtWidget(&sheet)->window(), "wizard_error_page_at_fault");
        Type(Widget<QLineEdit>(*static_cast<CPropertySheet&>(sheet).GetActivePage(), IDC_PLATES_FILE), good);
        QTest::mouseClick(Widget<QPushButton>(sheet, IDOK), Qt::LeftButton);
    });
    CASEAModelData* pModel = Import(NewProject());
    EXPECT_TRUE(bStayed);
    EXPECT_TRUE(message.contains("missing_MD_FP.txt")) << message.toStdString();
    ASSERT_NE(nullptr, pModel);
    EXPECT_EQ(expected, kvtest::CopyLossMatrix(pModel));
}

// The confirmation lists the subsystems only the new model has and those only the old one has
// once "replace" is chosen.
TEST_F(QtImportDialogs, ReplaceConfirmationListsTheSubsystemsThatDiffer) {
    CHSEASubsystemTable added, removed;
    added.Add("SIDE-F");
    added.Add("ROOF-F");
    removed.Add("WALL-F");
    QStringList addedShown, removedShown;
    WhenShown(IDD_REPLACE_MODEL, [&](CWnd& dlg) {
        auto* ok = Widget<QPushButton>(dlg, IDOK);
        ASSERT_NE(nullptr, ok);
        EXPECT_FALSE(ok->isEnabled());
        QTest::mouseClick(Widget<QRadioButton>(dlg, IDC_REPLACE), Qt::LeftButton);
        Settle();
        for (auto [nID, pList] : {std::pair{IDC_ADDED_LIST, &addedShown}, std::pair{IDC_REMOVED_LIST, &removedShown}}) {
            auto* list = Widget<QListWidget>(dlg, nID);
            for (int i = 0; list && i < list->count(); ++i)
                *pList << list->item(i)->text();
        }
        Screenshot(KvQtWidget(&dlg)->window(), "replace_model_confirmation");
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(Widget<QPushButton>(dlg, IDCANCEL), Qt::LeftButton);
    });
    int nChoice = -1;
    EXPECT_EQ(IDCANCEL, ConfirmModelReplacement(added, removed, nChoice));
    EXPECT_EQ((QStringList{"SIDE-F", "ROOF-F"}), addedShown);
    EXPECT_EQ((QStringList{"WALL-F"}), removedShown);
}
