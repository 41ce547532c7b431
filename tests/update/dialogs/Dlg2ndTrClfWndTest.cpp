// The secondary transmission-CLF dialog without a display: its rows and their mirror triples,
// removing rows, OK with and without triples, and the cavity choice that offers only joined
// cavities and closes only with all three chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "solver/ASEAModelData.h"
#include "solver/GClfData.h"
#include "solver/ModClf.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/Dlg2ndTrClfWnd.h"

namespace Dlg2ndTrClfWndTest_cpp {

using kvtest::CHybridFixture;
using kvtest::CTrCavityFixture;

// The cavity choice over the fixture: its cavities in order, the joined subsystems and types
// the fixture's project answers.
class CFixtureCavityChoice : public CDlgAddTrClfCav {
public:
    // The base gets a null first argument; the three overrides below answer its lookups from the
    // fixture instead. The fixture is kept by reference, so it must outlive this dialog.
    CFixtureCavityChoice(CTrCavityFixture& f, CWnd* pParent) : CDlgAddTrClfCav(nullptr, pParent), m_f(f) {}

protected:
    // Keeps the fixed order C1, W1, C2, W2, C3 and passes only the names whose fixture type
    // matches, so the first list reads C1, C2, C3. The table is emptied first, as the caller may
    // hand over a used one.
    void GetModelSubsystemsOfType(int nType, CHSEASubsystemTable& table) override {
        table.RemoveAll();
        for (const char* s : {"C1", "W1", "C2", "W2", "C3"}) {
            CString name(s);
            if (m_f.GetSubsystemType(name, FALSE) == nType) table.Add(s);
        }
    }
    // Answers every neighbour whatever its type: for C1 that includes W1, and the dialog drops it
    // by type afterwards. Names lose their wave suffix because the lists and the type lookup work
    // with plain names such as C1.
    void GetJoinedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) override {
        CHSEASubsystemTable full;
        m_f.GetConnectedSubsystems(lpszName, full);
        for (int i = 0; i < full.GetCount(); ++i) table.Add(CGfxUtil::WithoutWaveSuffix(full.GetName(i)));
    }
    int GetSubsystemType(LPCTSTR lpszName) override {
        CString name(lpszName);
        return m_f.GetSubsystemType(name, FALSE);
    }

private:
    CTrCavityFixture& m_f;
};

// The window under test on the fixture's project and model, with its own empty document. Only the
// cavity choice is replaced; rows, triples, OK and Cancel run the real code. Most tests call
// AddCavities directly and so skip the choice.
class CFixtureTrClfWnd : public CDlg2ndTrClfWnd {
public:
    explicit CFixtureTrClfWnd(CTrCavityFixture& f) : m_f(f) {
        SetDocument(&document);
        SetProject(f.project);
        SetModel(f.model);
    }
    CDocument document;

protected:
    // Runs the choice as a nested modal dialog, so a script for CDlgAddTrClfCav::IDD must be
    // registered before the Add button is clicked. On anything but OK the three strings stay
    // untouched.
    BOOL ChooseCavities(CString& a, CString& b, CString& c) override {
        CFixtureCavityChoice choice(m_f, this);
        if (choice.DoModal() != IDOK) return FALSE;
        a = choice.m_strCavity1;
        b = choice.m_strCavity2;
        c = choice.m_strCavity3;
        return TRUE;
    }

private:
    CTrCavityFixture& m_f;
};

// One line of the list. The index is the item data, the position of the row's triple in
// GetTriples(). It differs from the row number as soon as a mirror triple, which has no row, lies
// before it.
struct Row {
    std::string c1, c2, c3;
    int index;
};

// Reads the list control, so it has to be called from the dialog's script while the window exists.
// A missing control gives no rows.
std::vector<Row> Rows(CWnd& dlg) {
    auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlg2ndTrClfWnd::IDC_TRIPLES));
    std::vector<Row> rows;
    for (int r = 0; pList && r < pList->GetItemCount(); ++r)
        rows.push_back({pList->GetItemText(r, 0).str(), pList->GetItemText(r, 1).str(), pList->GetItemText(r, 2).str(),
                        static_cast<int>(pList->GetItemData(r))});
    return rows;
}

// Reads the tool's own triples, mirrors included, not the control. It therefore works after
// DoModal has returned, even when the dialog was cancelled.
std::vector<std::string> Triples(CDlg2ndTrClf& tool) {
    std::vector<std::string> names;
    for (int i = 0; i < tool.GetTriples().GetCount(); ++i) {
        const C2ndTrCav& t = *tool.GetTriples().GetAt(i);
        names.push_back((t.GetName(0) + "," + t.GetName(1) + "," + t.GetName(2)).str());
    }
    return names;
}

std::vector<std::string> Items(CWnd& dlg, int nID) {
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(nID));
    std::vector<std::string> items;
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        CString s;
        pList->GetText(i, s);
        items.push_back(s.str());
    }
    return items;
}

using Names = std::vector<std::string>;

TEST(SecondaryTrClfDialog, AnAddedTripleGetsARowAndItsMirrorNoneAndATripleComesOnce) {
    CTrCavityFixture f;
    CScriptedHost host;
    CFixtureTrClfWnd dialog(f);
    std::vector<Row> rows;
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) {
        dialog.AddCavities("C1-L", "C2-L", "C3-L");
        // The same triple again: neither a row nor a second pair of triples may come of it.
        dialog.AddCavities("C1-L", "C2-L", "C3-L");
        // Names without a wave suffix have no mirror, so this adds a single triple, at position 2
        // behind C1-L and its mirror C1-R.
        dialog.AddCavities("C1", "C2", "C3");
        rows = Rows(dlg);
        host.Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].c1 + rows[0].c2 + rows[0].c3, "C1-LC2-LC3-L");
    EXPECT_EQ(rows[1].c1 + rows[1].c2 + rows[1].c3, "C1C2C3");
    EXPECT_EQ(Triples(dialog), (Names{"C1-L,C2-L,C3-L", "C1-R,C2-R,C3-R", "C1,C2,C3"}));
    // Row 1 points at triple 2, since the mirror without a row takes position 1.
    EXPECT_EQ(rows[1].index, 2);
}

TEST(SecondaryTrClfDialog, RemovingRowsRemovesExactlyTheirTriples) {
    CTrCavityFixture f;
    CScriptedHost host;
    CFixtureTrClfWnd dialog(f);
    std::vector<Row> rows;
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) {
        dialog.AddCavities("A-L", "B-L", "C-L");  // triples 0 and its mirror 1
        dialog.AddCavities("D", "E", "F");        // 2
        dialog.AddCavities("G", "H", "I");        // 3
        dialog.AddCavities("J", "K", "L");        // 4
        auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlg2ndTrClfWnd::IDC_TRIPLES));
        pList->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        // Row 2 is G,H,I, which is triple 3; triple 2 is D,E,F. Removing by row number instead of
        // item data would take the wrong one.
        pList->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        host.Click(dlg, CDlg2ndTrClfWnd::IDC_REMOVE);
        // The first removal leaves the rows D and J and the triples A-R, D, J. Row 0 is deselected
        // so that the second removal takes J alone.
        pList->SetItemState(0, 0, LVIS_SELECTED);
        pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        host.Click(dlg, CDlg2ndTrClfWnd::IDC_REMOVE);
        rows = Rows(dlg);
        host.Click(dlg, IDCANCEL);
    });
    dialog.DoModal();
    // A-R stays: removing the row of A-L takes that triple only, not its mirror.
    EXPECT_EQ(Triples(dialog), (Names{"A-R,B-R,C-R", "D,E,F"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].c1, "D");
    // D started as triple 2 and is now triple 1, so the item data of the remaining rows has to be
    // renumbered after each removal.
    EXPECT_EQ(Triples(dialog).at(static_cast<std::size_t>(rows[0].index)), "D,E,F") << "the row points at its triple";
}

TEST(SecondaryTrClfDialog, OkWithoutTriplesChangesNothingAndWithOneInitialises) {
    {
        CTrCavityFixture f;
        CScriptedHost host;
        CFixtureTrClfWnd dialog(f);
        // The state is taken after the window got its document, project and model, so a difference
        // later can only come from running the dialog.
        const auto before = CHybridFixture::Bytes(f.model);
        const int nChildren = f.project->GetChildCount();
        host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) { host.Click(dlg, IDOK); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(CHybridFixture::Bytes(f.model), before);
        EXPECT_EQ(f.project->GetChildCount(), nChildren);
    }
    CTrCavityFixture f;
    CScriptedHost host;
    CFixtureTrClfWnd dialog(f);
    const int nLogs = f.model->GetUpdateLogCount();
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) {
        dialog.AddCavities("C1", "C2", "C3");
        host.Click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One new update log entry is the sign that OK ran the initialisation.
    EXPECT_EQ(f.model->GetUpdateLogCount(), nLogs + 1);
}

TEST(SecondaryTrClfDialog, AFailedInitialisationEndsAsCancel) {
    struct CNoData : CTrCavityFixture {
        // Without experimental data the initialisation fails. The click on OK then has to come
        // back as IDCANCEL, with the message shown once.
        CHSEAData* GetExperimentalData() override { return nullptr; }
    } f;
    CScriptedHost host;
    CFixtureTrClfWnd dialog(f);
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) {
        dialog.AddCavities("C1", "C2", "C3");
        host.Click(dlg, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(f.CountMessages(CDlg2ndTrClf::IDS_NO_EXP_DATA), 1);
}

TEST(SecondaryTrClfDialog, TheCavityChoiceOffersJoinedCavitiesAndNeedsAllThree) {
    CTrCavityFixture f;
    CScriptedHost host;
    CFixtureTrClfWnd dialog(f);
    Names first, second, third, secondAgain, thirdKept;
    bool bOpenWithoutCavity3 = false, bOpenWithoutCavity2 = false;
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) {
        // Registered inside the outer script because the choice opens only at the click on Add
        // below. That click returns after the choice has closed, so the lists are filled before
        // they are compared.
        host.OnDialog(CDlgAddTrClfCav::IDD, [&](CWnd& choice) {
            first = Items(choice, CDlgAddTrClfCav::IDC_CAVITY1);
            host.SelectText(choice, CDlgAddTrClfCav::IDC_CAVITY1, "C1");
            second = Items(choice, CDlgAddTrClfCav::IDC_CAVITY2);
            host.SelectText(choice, CDlgAddTrClfCav::IDC_CAVITY2, "C2");
            third = Items(choice, CDlgAddTrClfCav::IDC_CAVITY3);
            // Cavity 3 is still open, so this OK must not close the dialog.
            host.Click(choice, IDOK);
            bOpenWithoutCavity3 = choice.ContinueModal();
            host.SelectText(choice, CDlgAddTrClfCav::IDC_CAVITY3, "C3");
            // Changing cavity 1 refills the second list and clears its choice, but leaves the
            // third list alone. The next OK is refused for want of cavity 2, although cavities 1
            // and 3 are set.
            host.SelectText(choice, CDlgAddTrClfCav::IDC_CAVITY1, "C3");  // another cavity 1
            secondAgain = Items(choice, CDlgAddTrClfCav::IDC_CAVITY2);
            thirdKept = Items(choice, CDlgAddTrClfCav::IDC_CAVITY3);
            host.Click(choice, IDOK);
            bOpenWithoutCavity2 = choice.ContinueModal();
            host.SelectText(choice, CDlgAddTrClfCav::IDC_CAVITY2, "C2");
            host.SelectText(choice, CDlgAddTrClfCav::IDC_CAVITY3, "C1");
            host.Click(choice, IDOK);
        });
        host.Click(dlg, CDlg2ndTrClfWnd::IDC_ADD);
        host.Click(dlg, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(first, (Names{"C1", "C2", "C3"}));
    EXPECT_EQ(second, (Names{"C2"})) << "C1 is joined to W1 and C2";
    // The third list holds all cavities joined to C2, including C1, which is already chosen as
    // cavity 1.
    EXPECT_EQ(third, (Names{"C1", "C3"}));
    EXPECT_TRUE(bOpenWithoutCavity3);
    EXPECT_EQ(secondAgain, (Names{"C2"}));
    EXPECT_EQ(thirdKept, (Names{"C1", "C3"})) << "list 4439 stays as it was";
    EXPECT_TRUE(bOpenWithoutCavity2) << "refilling list 4438 cleared its choice";
    // The triple of the last OK reached the window through ChooseCavities, and cancelling the
    // outer dialog does not drop it.
    EXPECT_EQ(Triples(dialog), (Names{"C3,C2,C1"}));
}

}  // namespace Dlg2ndTrClfWndTest_cpp

// ---- the project document's step on the measured example -------------------------------------------

namespace Dlg2ndTrClfDocTest_cpp {

using kvtest::CHybridFixture;

// Opens a copy of the measured example, takes the first Hybrid SEA model among the project's
// children and gives it two modifier pairs out of FLOOR, to WALL and to ROOM.
class SecondaryTrClfStep : public apptest::ProjectDocTest {
protected:
    void SetUp() override {
        ProjectDocTest::SetUp();
        doc = NewDoc();
        ASSERT_TRUE(doc->OnOpenDocument(apptest::CopyMeasuredExample(Path("example")).string().c_str()));
        // The application object is shared by the tests of this program, so the templates are
        // registered only when an earlier test has not done it.
        if (!theApp.GetDocTemplate("KELVOR")) theApp.RegisterDocTemplates();
        theApp.GetDocTemplate("KELVOR")->AddDocument(doc);
        project = doc->GetProject();
        for (int i = 0; i < project->GetChildCount() && !model; i++) model = dynamic_cast<CHSEAModelData*>(project->GetChild(i));
        ASSERT_NE(model, nullptr);
        model->GetModClfList()->Add(std::make_unique<CModClf>("FLOOR", "WALL", "", -1, 0));
        model->GetModClfList()->Add(std::make_unique<CModClf>("FLOOR", "ROOM", "", -1, 0));
    }
    int Results() {
        CMElementList list;
        project->GetResultsOfModel(model, list);
        return list.GetCount();
    }
    CScriptedHost host;
    COrvaneDoc* doc = nullptr;
    CHSEAProject* project = nullptr;
    CHSEAModelData* model = nullptr;
};

// Cancel ends the step with the model as it was (the example's model already holds its
// experimental data); OK gives the Direct modifier pairs their measured CLFs, solves the model's
// 1 W results at the network subsystems (the example's plates) and regenerates the global CLFs of the modifier pairs: the
// measured pair FLOOR - WALL, which the analytical model here does not join, gets the marker
// 1e-20 out of FLOOR.
TEST_F(SecondaryTrClfStep, CancelLeavesTheModelAndOkRebuildsItsModifierAndGlobalClfs) {
    CASEAModelData* pAnalytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(pAnalytical, nullptr);
    // The marker is expected only for a pair the analytical model does not join, so the link is
    // cut and the model recomputed before the step runs.
    ASSERT_TRUE(pAnalytical->Disconnect("FLOOR-F", "WALL-F", -1));
    pAnalytical->Recompute();
    // Looks the function up anew at each call, as the step regenerates the global CLFs and a kept
    // pointer could be stale. Null means no global data or no such pair.
    auto globalClf = [&]() -> CHSEAClfFunction* {
        CGClfData* pGlobal = model->GetGClfData();
        return pGlobal ? pGlobal->FindClf("FLOOR-F", "WALL-F", -1, "FLOOR", TRUE) : nullptr;
    };
    ASSERT_EQ(globalClf(), nullptr);
    // Clears what the preparation may have set, so that the flag below tells about the step alone.
    doc->SetModifiedFlag(FALSE);

    const auto before = CHybridFixture::Bytes(model);
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) { host.Click(dlg, IDCANCEL); });
    EXPECT_FALSE(doc->CreateSecondaryTrClfs(model, TRUE));
    EXPECT_EQ(CHybridFixture::Bytes(model), before);
    EXPECT_EQ(Results(), 0);
    EXPECT_FALSE(doc->IsModified());

    const int nLogs = model->GetUpdateLogCount();
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [&](CWnd& dlg) { host.Click(dlg, IDOK); });
    EXPECT_TRUE(doc->CreateSecondaryTrClfs(model, TRUE));
    EXPECT_GT(model->GetUpdateLogCount(), nLogs) << "the measured CLFs of the Direct records applied";
    EXPECT_EQ(Results(), 2) << "the 1 W results at FLOOR and WALL";
    CHSEAClfFunction* F = globalClf();
    ASSERT_NE(F, nullptr);
    // The comparison is exact on purpose: 1e-20 is a marker set as it is, not a computed value.
    for (int k = 0; k < static_cast<int>(F->GetFrequencyCount()); ++k)
        EXPECT_EQ(*F->GetClfValuePtr(k, F->GetSubsystemIndex("FLOOR-F")), 1e-20) << k;
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SecondaryTrClfStep, WithoutTheDialogTheStepDoesNotRun) {
    // A copy, not a reference, so the hooks can be put back.
    const auto hooks = COrvaneDoc::GetWindowHooks();
    COrvaneDoc::GetWindowHooks().pSecondaryTrClfs = nullptr;
    // The check is an EXPECT, so the test goes on after a failure and still restores the hooks
    // that later tests share.
    EXPECT_FALSE(doc->CreateSecondaryTrClfs(model, FALSE));
    COrvaneDoc::GetWindowHooks() = hooks;
    EXPECT_EQ(Results(), 0);
}

}  // namespace Dlg2ndTrClfDocTest_cpp
