// The data tree window on the running program (headless): the tree of an example project in
// child order with the icon of each kind, the hints (hidden global-CLF data, rebuilds, message
// 9216, removals that never delete), the deletion rule, renaming, the commands of other windows
// answered as disabled, the modeless pickers whose data set left the project, copying tables as
// text, and the new elements of the element commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "views/ProgramFixture.h"
#include "app/AppSystemContext.h"
#include "app/HSEAOptions.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DlgSelectUdSubsystem.h"
#include "core/ElementKinds.h"
#include "core/HSEATempData.h"
#include "core/HSEAVectorFunction.h"
#include "platform/base/Path.h"
#include "platform/base/Shell.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeCtrl.h"
#include "update/SelfAdjustingDatabases.h"
#include "platform/ui/UserInput.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/SolveDialogSupport.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/HSEADataTreeFrame.h"
#include "views/HSEADataTreeView.h"
#include "views/data/HSEATextPad.h"

namespace {

namespace fs = std::filesystem;
using namespace datatree;

// The fixture runs the program headless with an example project saved as Tree.orv, and each test
// works on the data tree view of that document. Helpers change the project silently or with an
// announcement, send commands as window messages and read back item, command and log state. A
// scripted host made in the tests answers message boxes, dialogs and menus from what was queued
// beforehand, so an answer has to be queued before the command that needs it. The operations in
// DataTreeHooks() are shared by the whole program and are reset after each test.
class DataTree : public ProgramFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside a called function only leaves that function, so without this
        // wrapper SetUp would carry on after a failed start.
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvtree", "Tree.orv"));
        ASSERT_NE(Doc(), nullptr);
        m_view = dynamic_cast<CHSEADataTreeView*>(Doc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override {
        // Hooks go first: several tests install lambdas that hold references to their own locals,
        // which are gone by now. A hook left in place would also enable commands that another test
        // expects to be disabled.
        DataTreeHooks() = CDataTreeHooks();
        std::error_code ec;
        // The flag file exists only if the deletion test wrote it, and the error_code overload
        // turns a failed removal into no exception. A file left behind would make nearly every
        // element deletable in the tests that follow.
        fs::remove(FlagPath(), ec);
        EndProgram();
    }
    static std::string FlagPath() { return PathJoin(GetModuleDirectory(), kDeleteTreeItemFlag).str(); }
    COrvaneDoc* Doc() const { return MainDoc(); }
    CHSEAProject* Project() const { return Doc()->GetProject(); }
    CTreeCtrl& Tree() const { return m_view->GetTreeCtrl(); }
    // Adds the element to its parent without telling the view, so it has no tree item until a hint
    // or a rebuild reaches it. Tests use this on purpose to set up a project and a tree that
    // differ.
    CMElement* Add(CMElement* parent, const char* name, int kind) {
        auto* p = new CMElement(name, parent, kind);
        parent->AddChild(p);
        return p;
    }
    // Unlike Add, this announces the new data set straight away, so callers can pass it to
    // FindItem or SelectElement as soon as it returns.
    CHSEAGeneralData* AddData(const char* name, int kind) {
        auto* p = new CHSEAGeneralData(name, Project(), kind, Project()->GetOctaveManager());
        Project()->AddChild(p);
        m_view->Announce(kHintElementChanged, p);
        return p;
    }
    // Sends a command-update request through the view, as a menu or toolbar would, and reports the
    // state the handler left. It asks again at each call, so it reflects the current element and
    // the hooks of that moment.
    BOOL Enabled(UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_view, FALSE);
        return ui.m_bEnabled;
    }
    // SendMessage returns only when the handler has finished, so results can be checked on the
    // next line, and a modal box or dialog has to have its answer queued already.
    void Command(UINT nID) { m_view->SendMessage(WM_COMMAND, nID, 0); }
    // Every accepted element below pElement has one item under its parent's item, in child
    // order, with its name and its kind as image and selected image.
    void ExpectMirrors(CMElement* pElement, HTREEITEM hItem) {
        int image = -1, selected = -1;
        Tree().GetItemImage(hItem, image, selected);
        EXPECT_EQ(Tree().GetItemText(hItem), pElement->GetName());
        EXPECT_EQ(image, pElement->GetID()) << pElement->GetName().str();
        EXPECT_EQ(selected, pElement->GetID());
        HTREEITEM hChild = Tree().GetChildItem(hItem);
        for (int i = 0; i < pElement->GetChildCount(); ++i) {
            CMElement* pChild = pElement->GetChild(i);
            if (!m_view->AcceptElement(pChild)) {
                // A rejected child must have no item and must not move hChild on. With children A,
                // hidden B and C, A is matched with the first item and C with the second;
                // advancing for B would compare C with nothing.
                EXPECT_EQ(m_view->FindItem(pChild), nullptr);
                continue;
            }
            // This assertion leaves only the current level of the recursion; the levels above go
            // on comparing their remaining children.
            ASSERT_NE(hChild, nullptr) << pChild->GetName().str();
            EXPECT_EQ(hChild, m_view->FindItem(pChild));
            ExpectMirrors(pChild, hChild);
            hChild = Tree().GetNextSiblingItem(hChild);
        }
        // After the last accepted child the walk must have used up the siblings. A handle still
        // here is an item whose element is gone or hidden.
        EXPECT_EQ(hChild, nullptr) << "items without elements under " << pElement->GetName().str();
    }
    // The rows of the command log with that command: "item|info".
    std::vector<std::string> LogRows(int nCommand) {
        // Rows come back in log order, oldest first, and without a log window the list is simply
        // empty. A test for an absent row therefore passes in that case too, while a test for a
        // count does not.
        std::vector<std::string> rows;
        CCommandLogWnd* pLog = theApp.GetCommandLogWnd();
        for (int r = 0; pLog && r < pLog->GetRowCount(); ++r)
            if (pLog->GetRowCommand(r) == nCommand)
                rows.push_back(pLog->GetRowText(r, 2).str() + "|" + pLog->GetRowText(r, 3).str());
        return rows;
    }

    // Borrowed from the running program and valid until EndProgram; the fixture never deletes it.
    CHSEADataTreeView* m_view = nullptr;
};

TEST_F(DataTree, TheTreeMirrorsTheProjectAndFollowsItsHints) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CMElement* model = project->GetASEAModelData(FALSE);
    ASSERT_NE(model, nullptr);
    CMElement* gclf = Add(model, "Global CLFs", kKindGlobalClfs);
    Add(gclf, "Plate1-F Plate2-F", kKindConnectedClf);
    AddData("Loads", kKindInputPowerData);
    // The two global-CLF elements were added silently, so this reset is the first time the view
    // meets them. That lets the comparison below show that they are filtered out and not merely
    // unannounced.
    m_view->Announce(kHintReset, nullptr);
    ASSERT_FALSE(m_view->IsShowingGClfItems());
    ExpectMirrors(project, Tree().GetRootItem());
    EXPECT_EQ(Tree().GetNextSiblingItem(Tree().GetRootItem()), nullptr);
    EXPECT_EQ(m_view->GetCurrentElement(), project);

    // Global-CLF data stays hidden also when announced.
    UpdateProjectViews(kHintElementChanged, gclf);
    EXPECT_EQ(m_view->FindItem(gclf), nullptr);
    m_view->SetShowGClfItems(TRUE);
    UpdateProjectViews(kHintElementChanged, gclf);
    EXPECT_NE(m_view->FindItem(gclf), nullptr);
    // An announced change also makes the element current, provided that it got an item.
    EXPECT_EQ(m_view->GetCurrentElement(), gclf);
    // Switching the option off does not take the item away by itself. The checks below find it
    // still there after the rebuild with hint 0 and gone only after the reset.
    m_view->SetShowGClfItems(FALSE);

    // 9216 with hint 0 adds what is missing and removes nothing; 2230 starts from scratch.
    CMElement* later = Add(project, "Later", 99);
    // "Later" was just appended as the last child, which leaves "Loads" second from the end.
    CMElement* gone = project->GetChild(project->GetChildCount() - 2);  // "Loads"
    // The extra reference keeps the element alive once the project lets go of it, because its
    // pointer is still used to look up the stale item. It is given back after the last lookup.
    gone->ExternalAddRef();
    project->RemoveChild(gone, TRUE);
    // The removal was not announced, so the item is still in the tree. This stale item is what
    // tells the two kinds of rebuild apart.
    const HTREEITEM hGone = m_view->FindItem(gone);
    ASSERT_NE(hGone, nullptr);
    m_view->SendMessage(kMsgDataChanged, 0, kHintRebuild);
    EXPECT_NE(m_view->FindItem(later), nullptr);
    // The handle is compared, not just the presence of an item: hint 0 has to keep the existing
    // item and not make it anew.
    EXPECT_EQ(m_view->FindItem(gone), hGone);
    EXPECT_NE(m_view->FindItem(gclf), nullptr);
    m_view->SendMessage(kMsgDataChanged, 0, kHintReset);
    EXPECT_EQ(m_view->FindItem(gone), nullptr);
    EXPECT_EQ(m_view->FindItem(gclf), nullptr);
    ExpectMirrors(project, Tree().GetRootItem());
    gone->ExternalRelease();

    // The current element follows the caret however it moves (a host selects items directly).
    kv_ui::TreeUserSelect(&Tree(), m_view->FindItem(model));
    EXPECT_EQ(m_view->GetCurrentElement(), model);

    // An element announced by message 9216 with hint 2002.
    CMElement* pad = new CHSEATextPad("Text Pad~9", project);
    project->AddChild(pad);
    m_view->SendMessage(kMsgDataChanged, reinterpret_cast<WPARAM>(pad), kHintElementChanged);
    EXPECT_NE(m_view->FindItem(pad), nullptr);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// An announced removal drops the items and leaves the element where it is: the solve dialog and
// the replacement of the analytical model announce live elements with 2003.
TEST_F(DataTree, RemovalHintsNeverDeleteData) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CMElement* model = project->GetASEAModelData(FALSE);
    const int nChildren = model->GetChildCount();
    // The test follows a child of the model as well, so an empty model would leave nothing to look
    // at.
    ASSERT_GT(nChildren, 0);
    CMElement* child = model->GetChild(0);
    UpdateProjectViews(kHintElementRemoved, model);
    EXPECT_EQ(project->GetASEAModelData(FALSE), model);
    EXPECT_EQ(model->GetChildCount(), nChildren);
    EXPECT_EQ(m_view->FindItem(model), nullptr);
    // The removal was announced for the model alone, yet the items below it must go too. Likewise
    // the change announced for the model alone has to bring the child's item back.
    EXPECT_EQ(m_view->FindItem(child), nullptr);
    UpdateProjectViews(kHintElementChanged, model);
    EXPECT_NE(m_view->FindItem(child), nullptr);
    // The project itself is never removed from its tree.
    m_view->SendMessage(kMsgDataChanged, reinterpret_cast<WPARAM>(project), kHintElementRemoved);
    EXPECT_NE(m_view->FindItem(project), nullptr);
}

TEST_F(DataTree, DeletionRule) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CMElement* model = project->GetASEAModelData(FALSE);
    // The two extra parents show that the rule looks at where an element stands and not only at
    // its kind: kind 3 is refused below the model but allowed below "Other", and kind 4 is refused
    // below the result.
    CMElement* result = Add(project, "Result", kKindResultData);
    CMElement* other = Add(project, "Other", 99);
    struct Case {
        const char* what;
        CMElement* parent;
        int kind;
        const char* name;
        BOOL deletable;
    } cases[] = {
        {"a second root kind", project, 0, "x", FALSE},
        {"eta matrix", model, 2, "x", FALSE},
        {"kind 7", project, 7, "x", FALSE},
        {"model subsystem set", project, 11, "x", FALSE},
        {"model data", project, 21, "x", FALSE},
        {"experiment set", project, 23, "x", FALSE},
        {"kind 27", project, 27, "x", FALSE},
        {"kind 30", project, 30, "x", FALSE},
        {"global CLFs", model, 49, "x", FALSE},
        {"kind 72", project, 72, "x", FALSE},
        {"kind 75", project, 75, "x", FALSE},
        {"kind 84", project, 84, "x", FALSE},
        {"kind 100", project, 100, "x", FALSE},
        {"input power of the analytical model", model, 3, "x", FALSE},
        {"modal density of a result", result, 4, "x", FALSE},
        {"wave number of a result", result, 35, "x", FALSE},
        {"modal energy of the analytical model", model, 52, "x", FALSE},
        {"input power elsewhere", other, 3, "x", TRUE},
        {"modal energy elsewhere", other, 52, "x", TRUE},
        {"kind 63 of another name", model, 63, "Stiffness", FALSE},
        {"kind 63 of the modulus", model, 63, "Equivalent Young's Modulas", TRUE},
        {"kind 63 of string 7428", model, 63, "Equivalent Young's Modulus", TRUE},
        {"kind 22", project, 22, "x", TRUE},
        {"kind 31", project, 31, "x", TRUE},
        {"kind 76", project, 76, "x", TRUE},
        {"a result", project, 51, "y", TRUE},
    };
    std::vector<CMElement*> made;
    // One element is made per row in the same order, so made[i] belongs to cases[i], and a failure
    // can print the description of its row.
    for (const Case& c : cases) made.push_back(Add(c.parent, c.name, c.kind));
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(m_view->CanDeleteElement(made[i]), cases[i].deletable) << cases[i].what;
        // These elements were added silently and have no items, so they are made current directly
        // and not selected in the tree. The state of the delete command then has to agree with
        // CanDeleteElement.
        m_view->SetCurrentElement(made[i]);
        EXPECT_EQ(Enabled(kCmdDelete), cases[i].deletable) << cases[i].what;
    }
    EXPECT_FALSE(m_view->CanDeleteElement(project));
    EXPECT_FALSE(m_view->CanDeleteElement(nullptr));
    // With no parent it lies outside the project, which is reason enough to refuse it. No parent
    // will release it either, so the test does so itself.
    CMElement* loose = new CMElement("loose", nullptr, 99);
    EXPECT_FALSE(m_view->CanDeleteElement(loose));
    loose->ExternalRelease();

    // The flag file in the program's folder lifts the rule inside the project.
    std::ofstream(FlagPath()).put('1');
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_TRUE(m_view->CanDeleteElement(made[i])) << cases[i].what;
    EXPECT_FALSE(m_view->CanDeleteElement(project));
}

TEST_F(DataTree, DeletingTheSelectionAsksThenLogsEachElement) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CHSEAGeneralData* first = AddData("First", kKindClfData);
    CHSEAGeneralData* second = AddData("Second", kKindClfData);
    // The names are copied now because the confirmed deletion removes the elements they belong to.
    const CString firstName = first->GetName(), secondName = second->GetName();
    // Setting the selected state directly marks both items without moving the caret, which gives a
    // multiple selection. The current element is then set separately.
    Tree().SetItemState(m_view->FindItem(first), TVIS_SELECTED, TVIS_SELECTED);
    Tree().SetItemState(m_view->FindItem(second), TVIS_SELECTED, TVIS_SELECTED);
    m_view->SetCurrentElement(first);

    // After No nothing may change, and the same selection has to be still in place for the second
    // attempt.
    host.AnswerMessageBox(IDNO);
    Command(kCmdDelete);
    EXPECT_EQ(project->GetChildList().FindIndex(first) >= 0, true);

    host.AnswerMessageBox(IDYES);
    Command(kCmdDelete);
    // The question names what goes.
    CString question;
    // For several elements the text takes their number and a list in which each name follows a
    // line break, here 2 and "\nFirst\nSecond", in the order in which they stand in the tree.
    question.Format(kMsgAskDeleteSeveral, 2, ("\n" + firstName + "\n" + secondName).GetString());
    EXPECT_EQ(host.MessageBoxes().back().text, question);
    EXPECT_EQ(project->FindByName(firstName, 1), nullptr);
    EXPECT_EQ(project->FindByName(secondName, 1), nullptr);
    const std::vector<std::string> rows = LogRows(kLogDeleteItem);
    ASSERT_EQ(rows.size(), 2u);
    // The log runs from oldest to newest, so "Second" in the first row means that the selection is
    // deleted from the end towards the front, opposite to the order in the question.
    EXPECT_EQ(rows[0], secondName.str() + "|" + project->GetName().str());
    EXPECT_EQ(rows[1], firstName.str() + "|" + project->GetName().str());

    // The rule holds for every selected element, not only the current one: an eta matrix
    // selected beside a data set stays.
    CHSEAGeneralData* third = AddData("Third", kKindClfData);
    const CString thirdName = third->GetName();  // the command deletes it
    CMElement* model = project->GetASEAModelData(FALSE);
    CMElement* eta = model->FindByID(kKindEtaMatrix, 1);
    ASSERT_NE(eta, nullptr);
    Tree().Expand(m_view->FindItem(project), TVE_EXPAND);
    Tree().Expand(m_view->FindItem(model), TVE_EXPAND);
    m_view->SelectElement(third);
    Tree().SetItemState(m_view->FindItem(eta), TVIS_SELECTED, TVIS_SELECTED);
    // The data set is the current element and may be deleted, so the command stays enabled even
    // though the selection also holds an element that may not. The refused one is left out
    // afterwards.
    ASSERT_TRUE(Enabled(kCmdDelete));
    host.AnswerMessageBox(IDYES);
    Command(kCmdDelete);
    // Two items are selected but only one will go, so the question uses the form for a single
    // element.
    question.Format(kMsgAskDeleteOne, thirdName.GetString());
    EXPECT_EQ(host.MessageBoxes().back().text, question);  // the eta matrix is not named: it stays
    EXPECT_EQ(project->GetChildList().FindIndex(third), -1);
    EXPECT_EQ(eta->GetParent(), model);
    EXPECT_NE(m_view->FindItem(eta), nullptr);
}

// Deleting the analytical model names it and says what its loss means; afterwards Reload
// Analytical Model and Solve say what is missing, without a question or an empty dialog.
TEST_F(DataTree, DeletingTheAnalyticalModelSaysWhatGoesAndWhatIsMissingAfter) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CMElement* model = project->GetASEAModelData(FALSE);
    ASSERT_NE(model, nullptr);
    const CString strName = model->GetName();
    m_view->SelectElement(model);
    ASSERT_TRUE(Enabled(kCmdDelete));
    host.AnswerMessageBox(IDYES);
    Command(kCmdDelete);
    CString question;
    question.Format(kMsgAskDeleteOne, strName.GetString());
    // The note about the loss of the model follows the usual question for one element after a
    // blank line, in the same box.
    question += "\n\n" + LoadText(kMsgDeleteAnalyticalModelNote);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes().back().text, question);
    ASSERT_EQ(project->GetASEAModelData(FALSE), nullptr);

    // Each answer names the text it is meant for, so every command is tied to its own message.
    // Both solve commands share one text.
    host.AnswerMessageBox(LoadText(kMsgNoAnalyticalModelToReload), IDOK);
    Command(kCmdReloadAnalyticalModel);
    host.AnswerMessageBox(LoadText(kMsgNoSEAModelToSolve), IDOK);
    Command(kCmdSolve);
    host.AnswerMessageBox(LoadText(kMsgNoSEAModelToSolve), IDOK);
    Command(kCmdSolveWith1W);
    // One box for the deletion and one for each of the three commands make four. A further
    // question or a repeated message would raise the count.
    EXPECT_EQ(host.MessageBoxes().size(), 4u);  // one box each: no question, no second message
    EXPECT_TRUE(host.DialogsShown().empty());
}

// Looking at the solve dialogs of a new project and cancelling them changes nothing to save.
TEST_F(DataTree, CancelledSolveDialogsLeaveANewProjectUnchanged) {
    CScriptedHost host;
    auto* power = new CHSEAGeneralData("Input Power Data", Project(), kKindInputPowerData, Project()->GetOctaveManager());
    // A data type, one input power function and a network are put in place beforehand, so that the
    // solve commands find something to work with and do open their dialogs.
    power->SetDataType(5);
    power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    Project()->AddChild(power);
    Project()->AddNetwork("FLOOR");
    // The flag is cleared only after the setup, so that from here on a modified state can come
    // only from the dialogs.
    Doc()->SetModifiedFlag(FALSE);  // the project as saved with these
    for (UINT nID : {kCmdSolve, kCmdSolveWith1W}) {
        // Queued before the command, since the dialog is modal and runs inside it. Each turn of
        // the loop uses up one handler, which gives the two dialogs counted at the end.
        host.OnDialog(0, [&](CWnd& dlg) { host.Click(dlg, IDCANCEL); });
        Command(nID);
        EXPECT_FALSE(Doc()->IsModified()) << nID;
    }
    EXPECT_EQ(host.DialogsShown().size(), 2u);
}

TEST_F(DataTree, RenamingRefusesTopLevelNamesAndLogsTheChange) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CMElement* model = project->GetASEAModelData(FALSE);
    CHSEAGeneralData* data = AddData("Loads", kKindInputPowerData);
    const CString oldName = data->GetName();
    // Goes through the tree's own label editing and not straight to RenameElement, so the view's
    // checks at the end of an edit are covered. A null text stands for a cancelled edit.
    auto endEdit = [&](CMElement* element, const char* text) {
        m_view->SelectElement(element);
        Tree().EditLabel(m_view->FindItem(element));
        kv_ui::TreeEndLabelEdit(&Tree(), text);
    };

    // One answer for each of the two refused names below; both attempts must end in exactly one
    // box.
    host.AnswerMessageBox(IDOK);
    host.AnswerMessageBox(IDOK);
    endEdit(data, model->GetName());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(host.MessageBoxes()[0].text, LoadText(kMsgNameExists));
    EXPECT_EQ(data->GetName(), oldName);
    // Its own name is a top-level name too.
    endEdit(data, oldName);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_TRUE(LogRows(kLogRename).empty());

    endEdit(data, "Loads of the deck");
    EXPECT_EQ(data->GetName(), "Loads of the deck");
    // A successful change shows in three places: the element, its tree item and one log row made
    // of the old and the new name.
    EXPECT_EQ(Tree().GetItemText(m_view->FindItem(data)), "Loads of the deck");
    ASSERT_EQ(LogRows(kLogRename).size(), 1u);
    EXPECT_EQ(LogRows(kLogRename)[0], oldName.str() + "|Loads of the deck");

    // A cancelled edit and an element that may not be renamed change nothing.
    endEdit(data, nullptr);
    m_view->SetCurrentElement(project);
    EXPECT_FALSE(Enabled(kCmdEditLabel));
    // The project is refused here as well as through the disabled command, so a direct call cannot
    // get round the rule. The refusal is silent: neither a log row nor a box is added.
    EXPECT_FALSE(m_view->RenameElement(project, "Elsewhere"));
    EXPECT_EQ(LogRows(kLogRename).size(), 1u);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

TEST_F(DataTree, CommandsWaitForTheirTargetsAndOperations) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    m_view->SetCurrentElement(project);
    // Commands with their targets in place.
    EXPECT_TRUE(Enabled(kCmdWorkData));
    EXPECT_TRUE(Enabled(kCmdNeedsAnalyticalModel));
    EXPECT_FALSE(Enabled(kCmdTextPad));   // text pads go below data sets
    // Commands whose operation is not installed yet.
    EXPECT_FALSE(Enabled(kCmdImportTreeItems));
    EXPECT_FALSE(Enabled(kCmdNewUserData));
    DataTreeHooks().ImportData = [](CHSEAProject*, LPCTSTR, BOOL) -> CMElement* { return nullptr; };
    EXPECT_TRUE(Enabled(kCmdImportTreeItems));
}

// The self-adjusting databases: one of each made per project and selected, the group update on a
// database, and a pair picked into a line-junction group (a beam group opens no picker).
TEST_F(DataTree, SelfAdjustingDatabasesAndTheirGroups) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    m_view->SetCurrentElement(project);
    ASSERT_TRUE(Enabled(kCmdClfRatioDatabase));
    Command(kCmdClfRatioDatabase);
    CHSEAClfRatioDatabase* clfs = project->GetClfRatioDatabase();
    ASSERT_NE(clfs, nullptr);
    EXPECT_EQ(m_view->GetCurrentElement(), clfs);
    // With a database in the project the command is shown as disabled, and sending it all the same
    // must not make a second one, hence the comparison of the child count.
    EXPECT_FALSE(Enabled(kCmdClfRatioDatabase));
    const int nChildren = project->GetChildCount();
    Command(kCmdClfRatioDatabase);  // only selects the one there is
    EXPECT_EQ(project->GetChildCount(), nChildren);
    ASSERT_EQ(LogRows(kLogAddItem).size(), 1u);
    EXPECT_EQ(LogRows(kLogAddItem)[0], clfs->GetName().str() + "|" + project->GetName().str());
    Command(kCmdDlfAlphaDatabase);
    CHSEADlfAlphaDatabase* dlfs = project->GetDlfAlphaDatabase();
    ASSERT_NE(dlfs, nullptr);
    EXPECT_EQ(dlfs->GetID(), 44);

    m_view->SelectElement(clfs);
    EXPECT_TRUE(Enabled(kCmdUpdateGroups));
    auto* columns = new CHSEASubsystemTable;
    columns->Add("Ave.");
    // The group takes its number of bands from the database it will belong to, so the two agree.
    auto* group = new CHSEAClfRatioGroup("G", columns, static_cast<UINT>(clfs->GetBandCount()), clfs,
                                         CHSEAClfRatioGroup::kLineJunctionID);
    clfs->AddChild(group);
    // The group was added to the database directly; without this announcement it would have no
    // item for SelectElement to find.
    m_view->Announce(kHintElementChanged, group);
    m_view->SelectElement(group);
    ASSERT_TRUE(Enabled(kCmdAddGroupEntry));
    Command(kCmdAddGroupEntry);
    // The picker is modeless, so the command has already returned while it stays open. The test
    // fills in its fields and then sends the message the picker would send.
    CDlgSelectSubsystemPair* picker = m_view->GetPairPicker();
    ASSERT_NE(picker, nullptr);
    picker->m_strSourceResult = "FLOOR";
    picker->m_strReceiverResult = "WALL";
    // A WPARAM of 1 means that a pair was chosen, and the LPARAM says what it is for, here a new
    // group entry. A WPARAM of 2 closes the picker.
    m_view->SendMessage(kMsgPairPicker, 1, kCmdAddGroupEntry);
    ASSERT_EQ(group->GetChildCount(), 1);
    // Two rows stem from making the two databases and the third from the group entry.
    ASSERT_EQ(LogRows(kLogAddItem).size(), 3u);
    EXPECT_EQ(LogRows(kLogAddItem)[2], group->GetChild(0)->GetName().str() + "|G");
    m_view->SendMessage(kMsgPairPicker, 2, 0);
    m_view->SelectElement(clfs);
    Command(kCmdUpdateGroups);
    EXPECT_EQ(group->GetChildCount(), 1);

    auto* beamColumns = new CHSEASubsystemTable;
    beamColumns->Add("Ave.");
    auto* beams = new CHSEADlfAlphaGroup("B", beamColumns, 1, dlfs, CHSEADlfAlphaGroup::kBeamID);
    dlfs->AddChild(beams);
    // This group was never announced and has no item, so it is made current directly.
    m_view->SetCurrentElement(beams);
    Command(kCmdAddGroupEntry);
    EXPECT_EQ(m_view->GetSubsystemPicker(), nullptr);
}

// A picker's data set deleted while the picker is open: its answer shows message 1027 and adds
// nothing; the picker still works for a data set that is there.
TEST_F(DataTree, PickersWhoseDataSetLeftTheProject) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CHSEASubsystemTable* names = project->GetASEAModelData(FALSE)->GetSubsystemTable();
    // A pair needs a source and a receiver, so the model has to offer at least two subsystem
    // names.
    ASSERT_GE(names->GetCount(), 2);
    CHSEAGeneralData* ratios = AddData("Ratios", kKindEnergyRatioData);
    m_view->SelectElement(ratios);
    Command(kCmdFillUserData);
    CDlgSelectSubsystemPair* picker = m_view->GetPairPicker();
    ASSERT_NE(picker, nullptr);
    // A second request while the picker is open must come back to the same window and not open
    // another.
    Command(kCmdFillUserData);
    EXPECT_EQ(m_view->GetPairPicker(), picker);

    picker->m_strSourceResult = names->GetName(0);
    picker->m_strReceiverResult = names->GetName(1);
    // The accepted pair becomes a child of the data set for which the picker was opened, and the
    // view has to announce it so that it gets an item.
    m_view->SendMessage(kMsgPairPicker, 1, kPickEnergyRatio);
    ASSERT_EQ(ratios->GetChildCount(), 1);
    EXPECT_NE(m_view->FindItem(ratios->GetChild(0)), nullptr);

    m_view->SelectElement(ratios);
    host.AnswerMessageBox(IDYES);
    Command(kCmdDelete);
    EXPECT_EQ(project->GetChildList().FindIndex(ratios), -1);
    // Counted after the deletion, so any item added by the late answer would show as a difference.
    const int nItems = m_view->GetItemTable().GetCount();
    host.AnswerMessageBox(IDOK);
    // The picker still refers to the deleted data set. The view has to find out that it is no
    // longer in the project before it uses it.
    m_view->SendMessage(kMsgPairPicker, 1, kPickEnergyRatio);
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgDataSetGone));
    EXPECT_EQ(m_view->GetItemTable().GetCount(), nItems);
    m_view->SendMessage(kMsgPairPicker, 2, 0);
    EXPECT_EQ(m_view->GetPairPicker(), nullptr);

    // The single-instance picker of CLF data.
    CHSEAGeneralData* clfs = AddData("CLFs", kKindClfData);
    m_view->SelectElement(clfs);
    Command(kCmdFillUserData);
    CDlgSelectUdSubsystemPair* udPicker = CDlgSelectUdSubsystemPair::GetInstance();
    ASSERT_NE(udPicker, nullptr);
    udPicker->m_strSourceResult = names->GetName(0);
    udPicker->m_strReceiverResult = names->GetName(1);
    m_view->SendMessage(kMsgUdPairPicker, 1, 0);
    EXPECT_EQ(clfs->GetChildCount(), 1);
    host.AnswerMessageBox(IDYES);
    m_view->SelectElement(clfs);
    Command(kCmdDelete);
    // Taken after the question about the deletion, so that exactly one more box can be put down to
    // the late answer.
    const std::size_t nBoxes = host.MessageBoxes().size();
    host.AnswerMessageBox(IDOK);
    m_view->SendMessage(kMsgUdPairPicker, 1, 0);
    ASSERT_EQ(host.MessageBoxes().size(), nBoxes + 1);
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgDataSetGone));
    // The picker is a single instance held by its class and not by the view, so it is closed here
    // to keep it out of later tests.
    CDlgSelectUdSubsystemPair::CloseInstance();
}

TEST_F(DataTree, CopyingTablesAsText) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    auto* work = new CHSEATempData("Work Data", project, project->GetOctaveManager());
    project->AddChild(work);
    CHSEAVectorFunction* sheet1 = work->AddGraphSheet();
    CHSEAVectorFunction* sheet2 = work->AddGraphSheet();
    m_view->Announce(kHintElementChanged, work);
    Tree().Expand(m_view->FindItem(project), TVE_EXPAND);
    Tree().Expand(m_view->FindItem(work), TVE_EXPAND);

    m_view->SelectElement(sheet1);
    EXPECT_TRUE(Enabled(kCmdCopy));
    EXPECT_FALSE(Enabled(kCmdPaste));
    Command(kCmdCopy);
    const CString one = host.Clipboard();
    EXPECT_FALSE(one.IsEmpty());
    // One table is copied without a heading. The "### name ###" lines appear only when several are
    // joined, to keep them apart.
    EXPECT_EQ(one.Find("###"), -1);

    // Adds the second sheet to the selection without dropping the first. The text then has to
    // begin with the heading of the first sheet and contain that of the second further on.
    Tree().SetItemState(m_view->FindItem(sheet2), TVIS_SELECTED, TVIS_SELECTED);
    Command(kCmdCopyValues);
    const CString two = host.Clipboard();
    EXPECT_EQ(two.Find(("### " + sheet1->GetName() + " ###").GetString()), 0);
    EXPECT_NE(two.Find(("### " + sheet2->GetName() + " ###").GetString()), -1);

    // A selected item that the table does not know: the clipboard stays and the user is told.
    HTREEITEM stray = Tree().InsertItem("stray", m_view->FindItem(work));
    Tree().SetItemState(stray, TVIS_SELECTED, TVIS_SELECTED);
    host.SetClipboard("kept");
    host.AnswerMessageBox(IDOK);
    Command(kCmdCopy);
    EXPECT_EQ(host.Clipboard(), "kept");
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, LoadText(kMsgNoTableEntry));
}

TEST_F(DataTree, ElementCommandsMakeAndAnnounceTheirElements) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    m_view->SetCurrentElement(project);
    Command(kCmdWorkData);
    // The command makes its new element current, which is how the test gets hold of it. Any other
    // class gives null here and ends the test.
    auto* work = dynamic_cast<CHSEATempData*>(m_view->GetCurrentElement());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->GetParent(), project);
    EXPECT_NE(m_view->FindItem(work), nullptr);
    ASSERT_EQ(LogRows(kLogAddItem).size(), 1u);
    EXPECT_EQ(LogRows(kLogAddItem)[0], work->GetName().str() + "|" + project->GetName().str());

    EXPECT_TRUE(Enabled(kCmdGraphSheet));
    Command(kCmdGraphSheet);
    ASSERT_EQ(work->GetChildCount(), 1);
    EXPECT_NE(m_view->FindItem(work->GetChild(0)), nullptr);

    // Text pads are numbered by the program-wide count.
    CHSEATextPad::SetCounter(5);
    m_view->SetCurrentElement(work);
    Command(kCmdTextPad);
    CMElement* pad = work->FindByName("Text Pad~6", 1);
    ASSERT_NE(pad, nullptr);
    EXPECT_NE(m_view->FindItem(pad), nullptr);

    // Sorting by kind puts the text pad (69) after the graph sheet (62), by name before it.
    m_view->SelectElement(work);
    Command(kCmdSortByName);
    // The order is checked in the child list of the element and again among the tree items, since
    // sorting has to change both together.
    EXPECT_EQ(work->GetChild(0)->GetName().Left(5), "Graph");
    EXPECT_EQ(Tree().GetItemText(Tree().GetChildItem(m_view->FindItem(work))).Left(5), "Graph");
}

TEST_F(DataTree, ContextMenusByClass) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    // Receives the entries that are added to the loaded menu at run time, and may be left out by
    // callers who need only the menu's number.
    std::vector<std::pair<UINT, UINT>> appended;
    EXPECT_EQ(m_view->GetContextMenuID(project, &appended), kMenuProject);
    EXPECT_EQ(appended.size(), 2u);
    EXPECT_EQ(m_view->GetContextMenuID(project->GetASEAModelData(FALSE), &appended), kMenuModel);
    EXPECT_EQ(m_view->GetContextMenuID(AddData("Loads", kKindInputPowerData)), kMenuInputPowerData);
    EXPECT_EQ(m_view->GetContextMenuID(AddData("CLFs", kKindClfData)), kMenuGeneralData);
    EXPECT_EQ(m_view->GetContextMenuID(Add(project, "Plain", 99)), kMenuElement);
    EXPECT_EQ(m_view->GetContextMenuID(nullptr), 0u);

    // A right click on an item opens the first submenu of the class's menu with what is appended.
    CMElement* model = project->GetASEAModelData(FALSE);
    Tree().Expand(m_view->FindItem(project), TVE_EXPAND);
    CRect rc;
    // With TRUE the rectangle covers the text of the item only, so its centre is sure to hit the
    // label. The project has to be expanded first, as an item inside a collapsed branch has no
    // rectangle.
    Tree().GetItemRect(m_view->FindItem(model), &rc, TRUE);
    host.AnswerPopupMenu(0);
    m_view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    EXPECT_EQ(m_view->GetCurrentElement(), model);
    ASSERT_EQ(host.PopupMenusShown().size(), 1u);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuModel));
    // The menu is loaded afresh to count its own entries, and two appended ones are added. A
    // submenu of ten entries would have to be shown with twelve.
    EXPECT_EQ(host.PopupMenusShown()[0], static_cast<UINT>(menu.GetSubMenu(0)->GetMenuItemCount()) + 2);
}

TEST_F(DataTree, FrameTakesTheLeftThirdOfTheMainWindow) {
    CFrameWnd* frame = m_view->GetParentFrame();
    ASSERT_NE(dynamic_cast<CHSEADataTreeFrame*>(frame), nullptr);
    CRect client, rc;
    frame->GetParent()->GetClientRect(&client);
    frame->GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, while the frame is placed inside its parent, so
    // the rectangle is converted before left and top are compared with 0.
    frame->GetParent()->ScreenToClient(&rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    // The division drops the remainder: a client area 1000 wide gives a frame of 333.
    EXPECT_EQ(rc.Width(), client.Width() / 3);
    EXPECT_EQ(rc.Height(), client.Height());
    ASSERT_NE(m_view->GetImageList(), nullptr);
    // The kind of an element serves directly as its image index, so the elements of kind 99 in
    // these tests need at least 100 images.
    EXPECT_GE(m_view->GetImageList()->GetImageCount(), 100);
}

}  // namespace

namespace {

TEST_F(DataTree, RebuildsKeepTheDocumentsModifiedState) {
    CScriptedHost host;
    // Both states are tried, because a rebuild must neither mark a saved document as modified nor
    // clear the mark of a changed one.
    Doc()->SetModifiedFlag(TRUE);
    UpdateProjectViews(kHintReset, nullptr);
    EXPECT_TRUE(Doc()->IsModified());
    Doc()->SetModifiedFlag(FALSE);
    UpdateProjectViews(kHintReset, nullptr);
    m_view->SendMessage(kMsgDataChanged, 0, kHintRebuild);
    EXPECT_FALSE(Doc()->IsModified());
}

// Saved under a new path, the project's item shows the new name and the project stays unmodified.
TEST_F(DataTree, SavingUnderANewPathRenamesTheProjectsItem) {
    const std::string path = m_home + "/Renamed.orv";
    ASSERT_TRUE(Doc()->DoSave(path.c_str(), TRUE));
    // The item shows the whole path and not just the file name.
    EXPECT_EQ(Tree().GetItemText(Tree().GetRootItem()), CString(path.c_str()));
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(DataTree, IconSizes) {
    CScriptedHost host;
    CHSEAOptions* options = Project()->GetOptions();
    ASSERT_TRUE(m_view->IsLargeIcons());
    int cx = 0, cy = 0;
    m_view->GetImageList()->GetImageSize(cx, cy);
    EXPECT_EQ(cx, 32);
    // The two icon commands store 0 or 1 here, so 7 works as a marker: if it is still there, the
    // command wrote nothing.
    options->m_nIconWidth = 7;
    CImageList* before = m_view->GetImageList();
    Command(kCmdLargeIcons);   // already large: nothing changes
    EXPECT_EQ(options->m_nIconWidth, 7);
    // The same pointer as before shows that the image list was not built again either.
    EXPECT_EQ(m_view->GetImageList(), before);
    Command(kCmdSmallIcons);
    EXPECT_FALSE(m_view->IsLargeIcons());
    // Small icons are stored as 1 and large ones as 0, with images 16 and 32 wide.
    EXPECT_EQ(options->m_nIconWidth, 1);
    m_view->GetImageList()->GetImageSize(cx, cy);
    EXPECT_EQ(cx, 16);
    // Replacing the view's list is not enough; the tree control has to be given the new one. The
    // handles are compared because they identify the underlying list whatever object wraps it.
    EXPECT_EQ(Tree().GetImageList(TVSIL_NORMAL)->m_hImageList, m_view->GetImageList()->m_hImageList);
    Command(kCmdLargeIcons);
    EXPECT_EQ(options->m_nIconWidth, 0);
    EXPECT_TRUE(m_view->IsLargeIcons());
}

// The file commands through the operations the project document installs (doubles here).
TEST_F(DataTree, TreeItemFilesInAndOut) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    std::vector<std::string> exported;
    DataTreeHooks().ExportData = [&](CHSEAProject*, LPCTSTR path, CMElement* element, BOOL binary) {
        exported.push_back(std::string(path) + (binary ? " binary " : " text ") + element->GetName().str());
        return TRUE;
    };
    // Stands in for the reader: it fails for a path containing "bad" and for a text import, and
    // otherwise adds the data set to the project itself. Announcing the new element is left to the
    // view.
    DataTreeHooks().ImportData = [&](CHSEAProject* p, LPCTSTR path, BOOL binary) -> CMElement* {
        if (CString(path).Find("bad") >= 0 || !binary) return nullptr;
        auto* data = new CHSEAGeneralData("Imported", p, kKindClfData, p->GetOctaveManager());
        p->AddChild(data);
        return data;
    };
    // Three files, the second unreadable: two imported, one message naming the second.
    const int children = project->GetChildCount();
    host.AnswerFileDialog({"/in/a.hti", "/in/bad.hti", "/in/c.hti"});
    host.AnswerMessageBox(IDOK);
    Command(kCmdImportTreeItems);
    EXPECT_EQ(project->GetChildCount(), children + 2);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].text.Find("/in/bad.hti"), -1);
    // The second imported element has an item, so the unreadable file between the two did not end
    // the import.
    EXPECT_NE(m_view->FindItem(project->GetChild(children + 1)), nullptr);

    // One save dialog per selected data set; a cancel skips only that one.
    CMElement* first = project->GetChild(children);
    CMElement* second = project->GetChild(children + 1);
    Tree().Expand(m_view->FindItem(project), TVE_EXPAND);
    m_view->SelectElement(first);
    Tree().SetItemState(m_view->FindItem(second), TVIS_SELECTED, TVIS_SELECTED);
    EXPECT_TRUE(Enabled(kCmdExportDataSets));
    // The answers are used in the order of the selection: the cancel meets the first data set and
    // the path the second.
    host.CancelFileDialog();
    host.AnswerFileDialog({"/out/second.txt"});
    Command(kCmdExportDataSets);
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0], "/out/second.txt text " + second->GetName().str());
    // The import dialog counts too: index 0 is the import, 1 the cancelled save of the first data
    // set and 2 that of the second. The save dialog proposes the name of the element.
    ASSERT_EQ(host.FileDialogs().size(), 3u);
    EXPECT_EQ(host.FileDialogs()[1].strFileName, first->GetName());

    m_view->SelectElement(first);
    host.AnswerFileDialog({"/out/first.hti"});
    Command(kCmdExportTreeItem);
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_EQ(exported[1], "/out/first.hti binary " + first->GetName().str());
}

TEST_F(DataTree, NewUserDataThroughTheDialogAndTheDocument) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CString askedName;
    int askedType = -1;
    // Plays the dialog confirmed with an empty name and choice 4, and shows that an empty name is
    // passed on unchanged.
    DataTreeHooks().CreateNewData = [](CString& name, int& choice, CWnd*) {
        name = "";
        choice = 4;
        return TRUE;
    };
    DataTreeHooks().CreateGeneralData = [&](COrvaneDoc* doc, LPCTSTR name, int type) {
        askedName = name;
        askedType = type;
        CHSEAProject* p = doc->GetProject();
        // Returned without being added to the project, unlike in the import operation. The view
        // therefore has to add it, announce it, make it current and log it, which the checks below
        // cover.
        return new CHSEAGeneralData("Non-Measurable Energy Ratio Data", p, kKindEnergyRatioData, p->GetOctaveManager());
    };
    m_view->SetCurrentElement(project);
    ASSERT_TRUE(Enabled(kCmdNewUserData));
    Command(kCmdNewUserData);
    // The choice in the dialog is not the data type itself: the view translates it, here from 4 to
    // 6.
    EXPECT_EQ(askedType, 6);
    EXPECT_EQ(askedName, "");
    auto* data = dynamic_cast<CHSEAGeneralData*>(m_view->GetCurrentElement());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetParent(), project);
    EXPECT_NE(project->GetChildList().FindIndex(data), -1);
    ASSERT_EQ(LogRows(kLogAddItem).size(), 1u);
}

}  // namespace

namespace {

TEST_F(DataTree, DoubleClicksOpenTheElementsWindows) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    auto* pad = new CHSEATextPad("Text Pad~3", project);
    project->AddChild(pad);
    m_view->Announce(kHintElementChanged, pad);
    // The notification carries no item, so the view has to go by the current element, and the test
    // selects that first. It is handed to the view in the way a parent window reflects it.
    NMHDR nm{m_view->GetSafeHwnd(), 0, NM_DBLCLK};
    LRESULT result = 0;
    m_view->SelectElement(pad);
    m_view->OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &result);
    EXPECT_NE(pad->GetFrameWnd(), nullptr);
    // A result other than zero tells the tree control to skip its own handling of the double
    // click, so the item does not expand or collapse while its window opens.
    EXPECT_NE(result, 0);

    // The project's item is expanded and collapsed as usual.
    m_view->SelectElement(project);
    // Starts from a value other than zero, so the 0 checked below must have been written by the
    // handler.
    result = 7;
    m_view->OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), &result);
    EXPECT_EQ(result, 0);
}

}  // namespace
