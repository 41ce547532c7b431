// The helpers of the GUI scenarios on the Qt host: the windows on the screen found by their dialog
// template, steps run once a modal window is up, typing and clicking in controls, the data tree's
// items found and clicked as the mouse does, the grids' texts, the file dialogs answered and the
// message boxes answered and recorded (every one is a failure unless the scenario expects it).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qt/QtTestSupport.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "app/HSEAProject.h"
#include "measure/dialogs/options/DAQOptionRules.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/MeasuredExampleCopy.h"
#include "platform/base/Shell.h"
#include "platform/daqbox/SimBoxServer.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/UserInput.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"
#include "views/HSEADataTreeView.h"
#include "views/ProgramServices.h"

namespace kvscenario {

using namespace kvqttest;
namespace fs = std::filesystem;

// What a scenario's run of the program has around it: the services the program installs at its
// start, no automatic check for a newer version, web pages never opened, and a folder of its own
// in the temporary folder (named from the pattern, ending in "XXXXXX"; empty when it could not be
// made). At its end the handler of web pages is put back and the folder goes.
class CScenarioRun {
public:
    explicit CScenarioRun(const char* folderPattern) {
        InstallProgramServices();
        SetAutoCheckSetting(0);
        m_previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
        std::string dir = (fs::temp_directory_path() / folderPattern).string();
        if (::mkdtemp(dir.data())) m_dir = dir;
    }
    ~CScenarioRun() {
        AfxSetShellOpenHandler(m_previousShell);
        std::error_code ec;
        if (!m_dir.empty()) fs::remove_all(m_dir, ec);
    }
    CScenarioRun(const CScenarioRun&) = delete;
    CScenarioRun& operator=(const CScenarioRun&) = delete;

    const std::string& Dir() const { return m_dir; }

private:
    ShellOpenHandler m_previousShell;
    std::string m_dir;
};

// The name of a scenario's screenshot: "<prefix>_NN_<name>".
inline std::string StepShot(const char* prefix, int nStep, const char* name) {
    char buf[128];
    std::snprintf(buf, sizeof(buf), "%s_%02d_%s", prefix, nStep, name);
    return buf;
}

// ---- menus -----------------------------------------------------------------------------------------

// A menu item's text without its mnemonic and shortcut.
inline QString MenuText(QString text) {
    text = text.section('\t', 0, 0);
    text.remove('&');
    return text;
}

// The item of the menu (or menu bar) with that text; null without one.
inline QAction* FindMenuAction(QWidget* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (MenuText(a->text()) == text) return a;
    return nullptr;
}

// ---- windows on the screen ------------------------------------------------------------------------

// The visible top-level window with that dialog template id.
inline CWnd* ShownWindow(UINT nTemplate) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        CWnd* pWnd = KvQtWindowOf(w);
        if (pWnd && AfxGetTemplateID(pWnd) == nTemplate) return pWnd;
    }
    return nullptr;
}

// Runs the step once the window is on the screen, polling from the event loop so that the modal
// loop that shows it is never blocked. *pDone tells whether the step ran.
inline void WhenShown(UINT nTemplate, std::function<void(CWnd&)> step, bool* pDone = nullptr, int nTries = 500) {
    QTimer::singleShot(20, [=] {
        if (CWnd* pWnd = ShownWindow(nTemplate)) {
            Settle();
            step(*pWnd);
            if (pDone) *pDone = true;
        } else if (nTries > 0) {
            WhenShown(nTemplate, step, pDone, nTries - 1);
        } else {
            ADD_FAILURE() << "window " << nTemplate << " never came up";
        }
    });
}

template <class W>
inline W* Widget(CWnd& parent, int nID) {
    auto* w = qobject_cast<W*>(KvQtWidget(parent.GetDlgItem(nID)));
    EXPECT_NE(nullptr, w) << "control " << nID;
    return w;
}

inline void Type(QLineEdit* edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

inline void Click(CWnd& dialog, int nID) {
    auto* button = Widget<QAbstractButton>(dialog, nID);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << "button " << nID << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// ---- the data tree ---------------------------------------------------------------------------------

// The tree widget of a view (the data tree, the measurement window's tree); null without one.
inline QTreeWidget* TreeWidget(CWnd* pView) { return pView ? qobject_cast<QTreeWidget*>(KvQtWidget(pView)) : nullptr; }

// The data tree of the project's document; null without one.
inline QTreeWidget* DataTree(COrvaneDoc* doc) {
    return TreeWidget(doc ? dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView()) : nullptr);
}

// The first element that matches, of the root and the elements below it (depth first); null
// without one.
inline CMElement* FirstOf(CMElement* pRoot, const std::function<bool(CMElement*)>& match) {
    if (!pRoot) return nullptr;
    if (match(pRoot)) return pRoot;
    for (int i = 0; i < pRoot->GetChildCount(); i++)
        if (CMElement* p = FirstOf(pRoot->GetChild(i), match)) return p;
    return nullptr;
}

inline QStringList ItemTexts(QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) texts << (*it)->text(0);
    return texts;
}

inline QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The first item whose text starts with the prefix.
inline QTreeWidgetItem* FindItemStarting(QTreeWidget* tree, const QString& prefix) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix)) return *it;
    return nullptr;
}

// The item at the path of texts from a top-level item down. Items are looked up again for each
// action: the tree's widget may make its items anew whenever the tree changes.
inline QTreeWidgetItem* ItemAt(QTreeWidget* tree, const QStringList& path) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* next = nullptr;
        const int n = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem* c = item ? item->child(i) : tree->topLevelItem(i);
            if (c->text(0) == text) next = c;
        }
        if (!next) return nullptr;
        item = next;
    }
    return item;
}

// The path of an item.
inline QStringList PathOf(QTreeWidgetItem* item) {
    QStringList path;
    for (; item; item = item->parent()) path.prepend(item->text(0));
    return path;
}

inline QPoint ItemCentre(QTreeWidget* tree, const QStringList& path) {
    QTreeWidgetItem* item = ItemAt(tree, path);
    EXPECT_NE(item, nullptr) << path.join(" / ").toStdString();
    if (!item) return {};
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

// Makes the item the current one with a click. A click on the item that is already current and
// alone selected starts the editing of its label, so such an item is left as it is.
inline void ClickItem(QTreeWidget* tree, const QStringList& path) {
    Settle();
    const QPoint at = ItemCentre(tree, path);
    QTreeWidgetItem* item = ItemAt(tree, path);
    if (item && tree->currentItem() == item && tree->selectedItems() == QList<QTreeWidgetItem*>{item}) return;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    Settle();
}

// As the mouse does it: press, release, press, double click, release.
inline void DoubleClickItem(QTreeWidget* tree, const QStringList& path) {
    ClickItem(tree, path);
    const QPoint at = ItemCentre(tree, path);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    Settle();
}

// ---- results ---------------------------------------------------------------------------------------

// The 1 W result of the model at the source.
inline CHSEAResultData* ResultOf(CHSEAProject& project, CHSEAModelData* pModel, const char* source) {
    CMElementList results;
    project.GetResultsOfModel(pModel, results);
    for (int i = 0; i < results.GetCount(); ++i) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(results.GetAt(i));
        CHSEASubsystemTable inputs;
        if (pResult) pResult->GetInputSubsystems(&inputs, TRUE);
        if (inputs.GetCount() > 0 && inputs.GetName(0) == source) return pResult;
    }
    return nullptr;
}

// ---- the energy table --------------------------------------------------------------------------------

// The grid's texts, row by row.
inline std::vector<std::vector<std::string>> GridTexts(CMSFlexGrid& grid) {
    std::vector<std::vector<std::string>> rows;
    for (long r = 0; r < grid.GetRows(); ++r) {
        rows.emplace_back();
        for (long c = 0; c < grid.GetCols(); ++c) rows.back().push_back(grid.GetTextMatrix(r, c).str());
    }
    return rows;
}

// Answers the next file dialog: the path typed into its name field and its button clicked, after
// a screenshot. *pDone tells whether it was answered.
inline void WhenFileDialog(const std::string& path, const std::string& shot, bool* pDone, int nTries = 500) {
    QTimer::singleShot(20, [=] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            if (nTries > 0) WhenFileDialog(path, shot, pDone, nTries - 1);
            else ADD_FAILURE() << "no file dialog came up";
            return;
        }
        auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dlg->findChild<QDialogButtonBox*>();
        QPushButton* accept = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!accept && buttons) accept = buttons->button(QDialogButtonBox::Save);
        if (!name || !accept) {
            ADD_FAILURE() << "the file dialog has no name field or no Open/Save button";
            dlg->reject();
            return;
        }
        // The file's folder shown, then its name in the name field, as a person types it there.
        const fs::path file(path);
        dlg->setDirectory(QString::fromStdString(file.parent_path().string()));
        Settle();
        name->setFocus();
        name->setText(QString::fromStdString(file.filename().string()));
        if (QCompleter* completer = name->completer(); completer && completer->popup()) completer->popup()->hide();
        Settle();
        Screenshot(dlg, shot.c_str());
        if (!accept->isEnabled()) {
            ADD_FAILURE() << "the file dialog's button is disabled";
            dlg->reject();
            return;
        }
        QTest::mouseClick(accept, Qt::LeftButton);
        *pDone = dlg->selectedFiles() == QStringList{QString::fromStdString(path)};
        EXPECT_TRUE(*pDone) << dlg->selectedFiles().join(", ").toStdString();
        if (dlg->isVisible()) dlg->reject();
    });
}

// The measured example copied into a folder of the test (support/MeasuredExampleCopy.h).
using kvtest::CopyMeasuredExample;

// ---- the measurement window --------------------------------------------------------------------------

// The power injection method chosen for the measured project on the calculation page of its
// options sheet (the measurement window's command 2084), the sheet shot and closed with OK. A
// question that the change asks is the caller's to answer. TRUE when the sheet came up.
inline bool ChoosePowerInjection(CFrameWnd& expFrame, CExpTreeView& expTree, CMElement* pMeasured, const std::string& shot) {
    // The steps look for the sheet until it comes up; they end with this call.
    struct CState {
        bool bDone = false;
        std::function<void(int)> step;
    };
    auto state = std::make_shared<CState>();
    std::weak_ptr<CState> weak = state;
    state->step = [weak, shot](int nTries) {
        QTimer::singleShot(20, [weak, shot, nTries] {
            std::shared_ptr<CState> s = weak.lock();
            if (!s) return;
            auto* sheet = dynamic_cast<CPSheetDAQOptions*>(KvQtWindowOf(QApplication::activeModalWidget()));
            if (!sheet) {
                if (nTries > 0) s->step(nTries - 1);
                return;
            }
            Settle();
            sheet->SetActivePage(&sheet->m_PageCalc);
            Settle();
            Click(sheet->m_PageCalc, DAQOptionRules::kCalcPowerInjection);
            Settle();
            Screenshot(KvQtWidget(sheet)->window(), shot.c_str());
            sheet->PressButton(PSBTN_OK);
            s->bDone = true;
        });
    };
    state->step(500);
    expTree.SelectElement(pMeasured);
    expFrame.SendMessage(WM_COMMAND, CExpTreeView::kCmdCalcOptions, 0);
    Settle();
    return state->bDone;
}

// The measurement window that a new run opened, with its tree, its document and the run's
// experiment project.
struct CMeasurementWindow {
    CExpFrame* pFrame = nullptr;
    CExpTreeView* pTree = nullptr;
    CExpDoc* pDoc = nullptr;
    CExpProject* pMeasured = nullptr;
};

// The main frame's active window as the measurement window of a new run, maximised; a failure
// when it is none.
inline void TakeMeasurementWindow(CMDIFrameWnd& frame, CMeasurementWindow& window) {
    window.pFrame = dynamic_cast<CExpFrame*>(frame.MDIGetActive());
    ASSERT_NE(window.pFrame, nullptr);
    window.pFrame->MDIMaximize();
    Settle();
    window.pTree = window.pFrame->GetTreeView();
    ASSERT_NE(window.pTree, nullptr);
    window.pDoc = window.pTree->GetDocument();
    window.pMeasured = window.pDoc->GetProject(0);
    ASSERT_NE(window.pMeasured, nullptr);
}

// How many excitations (local points) the experiment project measures.
inline int ExcitationCount(CExpProject& measured) {
    int n = 0;
    while (measured.GetExcitation(n)) n++;
    return n;
}

// File/Open of the project through the main frame's command and the file dialog (shot before
// its button is clicked); whether the dialog was answered with the project.
inline bool OpenThroughFileDialog(CWnd* pFrame, const fs::path& project, const std::string& shot) {
    bool bOpened = false;
    WhenFileDialog(project.string(), shot, &bOpened);
    pFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    Settle();
    return bOpened;
}

// ---- the sensors -------------------------------------------------------------------------------------

// The sensor window's new-sensor command.
constexpr UINT kCmdNewSensor = 2148;

// A sensor as the new-sensor dialog takes it: its name, the row of its unit in the dialog's list of
// units and its sensitivity (mV per unit).
struct CNewSensor {
    const char* id;
    int nUnitRow;
    const char* sensitivity;
};

// Enters the sensors one after another in the new-sensor dialog of the sensor window (its frame),
// each with a limit of 1000 and taken with OK, and closes the dialog with Cancel. beforeOK, when
// given, sees the dialog filled in for each sensor before its OK is clicked.
inline void EnterSensors(CWnd& sensorFrame, const std::vector<CNewSensor>& sensors,
                         const std::function<void(const CNewSensor&, CWnd&)>& beforeOK = {}) {
    sensorFrame.SendMessage(WM_COMMAND, kCmdNewSensor, 0);
    Settle();
    CWnd* dialog = ShownWindow(CDlgSensorProperty::IDD);
    ASSERT_NE(dialog, nullptr);
    for (const CNewSensor& x : sensors) {
        Type(Widget<QLineEdit>(*dialog, CDlgSensorProperty::IDC_ID), x.id);
        ASSERT_TRUE(AfxUserSelectText(dialog->GetDlgItem(CDlgSensorProperty::IDC_UNIT), CDlgSensorProperty::kUnitTexts[x.nUnitRow]));
        Type(Widget<QLineEdit>(*dialog, CDlgSensorProperty::IDC_SENSITIVITY), x.sensitivity);
        Type(Widget<QLineEdit>(*dialog, CDlgSensorProperty::IDC_LIMIT), "1000");
        Settle();
        if (beforeOK) beforeOK(x, *dialog);
        Click(*dialog, IDOK);
        Settle();
    }
    Click(*dialog, IDCANCEL);
    Settle();
}

// ---- the acquisition boxes ----------------------------------------------------------------------------

// Once the list of acquisition boxes is up, a simulated box is added to it as a user without
// hardware adds one: Add, a screenshot of the list, OK. *pDone tells whether it was.
inline void WhenBoxListAddSimulatedBox(const std::string& shot, bool* pDone) {
    WhenShown(CDlgQBXConnection::IDD, [shot](CWnd& list) {
        Click(list, CDlgQBXConnection::IDC_ADD);
        Settle();
        Screenshot(KvQtWidget(&list)->window(), shot.c_str());
        Click(list, IDOK);
    }, pDone);
}

// The program's acquisition boxes on a manual clock, which passes their settling and record times
// at once: the clock is the program's, and every simulated box made meanwhile runs on it (and is
// handed to made, when given). When it ends the boxes go, and the boxes made later get their
// usual setup and clock again.
class CManualBoxClock {
public:
    explicit CManualBoxClock(std::function<void(CSimBoxServer&)> made = {}) {
        theApp.GetDAQInterface()->SetClock(clock);
        m_previousSetup = CSimBoxServer::SetInstanceSetup([c = clock, made = std::move(made)](CSimBoxServer& b) {
            b.SetClock(c);
            if (made) made(b);
        });
    }
    ~CManualBoxClock() {
        while (theApp.GetDAQInterface()->GetBoxCount() > 0) theApp.GetDAQInterface()->RemoveBox(0);
        theApp.GetDAQInterface()->SetClock(nullptr);
        CSimBoxServer::SetInstanceSetup(m_previousSetup);
    }
    CManualBoxClock(const CManualBoxClock&) = delete;
    CManualBoxClock& operator=(const CManualBoxClock&) = delete;

    const std::shared_ptr<daqtest::CManualClock> clock = std::make_shared<daqtest::CManualClock>();

private:
    CSimBoxServer::Setup m_previousSetup;
};

inline CHSEADataTableView* TableOf(CHSEADataTableFrame* pFrame) {
    return dynamic_cast<CHSEADataTableView*>(pFrame->GetSplitter().GetPane(0, CHSEADataTableFrame::kColTable));
}

// The message boxes that come up are answered with their default button; their texts are kept.
class CMessageBoxes {
public:
    CMessageBoxes() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            m_texts.push_back(box->text().toStdString());
            std::printf("message box: %s\n", m_texts.back().c_str());
            std::fflush(stdout);
            for (const auto& [part, button] : m_answers)
                if (m_texts.back().find(part) != std::string::npos)
                    if (QAbstractButton* b = box->button(button)) {
                        b->click();
                        return;
                    }
            if (QAbstractButton* b = box->defaultButton()) b->click();
            else box->accept();
        });
        m_timer.start();
    }
    const std::vector<std::string>& Texts() const { return m_texts; }
    // A box whose text holds the part is one the scenario expects.
    void Allow(const std::string& part) { m_allowed.push_back(part); }
    // An expected box that is answered with the button rather than the default one.
    void Answer(const std::string& part, QMessageBox::StandardButton button) {
        Allow(part);
        m_answers.emplace_back(part, button);
    }
    std::vector<std::string> Unexpected() const {
        std::vector<std::string> out;
        for (const std::string& text : m_texts) {
            bool bAllowed = false;
            for (const std::string& part : m_allowed) bAllowed = bAllowed || text.find(part) != std::string::npos;
            if (!bAllowed) out.push_back(text);
        }
        return out;
    }

private:
    QTimer m_timer;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_allowed;
    std::vector<std::pair<std::string, QMessageBox::StandardButton>> m_answers;
};


}  // namespace kvscenario
