// The cavity power-contribution view on a solved result of the example model (headless): one
// dialog at a time, contributors and colours, the table as text, dB and percent modes, the tip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "views/ProgramFixture.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/OctaveManager.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageQueue.h"
#include "solver/ASEAModelData.h"
#include "core/HSEAMatrixFunction.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/InputContribution.h"
#include "solver/HSEAResultData.h"
#include "support/ScriptedHost.h"
#include "views/DlgCavPcView.h"

namespace {

namespace fs = std::filesystem;

class CavPcView : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvcavpc", "Cavity.orv"));
        COrvaneDoc* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        ASSERT_NE(doc, nullptr);
        CHSEAProject* project = doc->GetProject();
        m_result = project->Create1WResult(project->GetASEAModelData(FALSE), "WALL", FALSE, TRUE, FALSE, FALSE);
        ASSERT_NE(m_result, nullptr);
    }
    void TearDown() override {
        CDlgCavPcView::CloseInstance();
        EndProgram();
    }
    CHSEAResultData* m_result = nullptr;
};

}  // namespace

TEST(CavPcPalette, SmallPalettesDifferOnlyInHueAndRepeat) {
    for (int divisor : {1, 3}) {
        const std::vector<COLORREF> colors = CDlgCavPcView::MakePalette(0, 340, 160, divisor, 5);
        ASSERT_EQ(colors.size(), 5u);
        for (COLORREF c : colors) {
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            const int v = std::max({r, g, b}), m = std::min({r, g, b});
            EXPECT_EQ(v, 255);
            // saturation 255 / divisor: the smallest component is V - V * S / 255
            EXPECT_NEAR(m, 255 - 255 / divisor, 1);
        }
        EXPECT_EQ(colors, CDlgCavPcView::MakePalette(0, 340, 160, divisor, 5));  // the same on every run
    }
    EXPECT_EQ(CDlgCavPcView::HsvToRgb(0, 255, 255), RGB(255, 0, 0));
    EXPECT_EQ(CDlgCavPcView::HsvToRgb(120, 255, 255), RGB(0, 255, 0));
    EXPECT_EQ(CDlgCavPcView::HsvToRgb(240, 255, 255), RGB(0, 0, 255));
    // Every position of a larger palette is filled once.
    const std::vector<COLORREF> many = CDlgCavPcView::MakePalette(0, 340, 80, 3, 20);
    EXPECT_EQ(many.size(), 20u);
}

TEST_F(CavPcView, OneDialogShowsTheContributionsOfTheRoom) {
    CScriptedHost host;
    CDlgCavPcView* dlg = CDlgCavPcView::OpenCavPcView(m_result, "ROOM-", 0, nullptr);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(CDlgCavPcView::OpenCavPcView(m_result, "ROOM-", 1, nullptr), nullptr);  // one at a time
    EXPECT_EQ(CDlgCavPcView::GetInstance(), dlg);
    ASSERT_TRUE(dlg->IsPrepared());
    ASSERT_EQ(dlg->GetContributorCount(), 2);
    EXPECT_EQ(dlg->GetContributor(0), "FLOOR-F");
    EXPECT_EQ(dlg->GetContributor(1), "WALL-F");
    EXPECT_EQ(dlg->GetLeadingGroup(), 2);  // all structural
    EXPECT_EQ(dlg->GetColors().size(), 2u);
    EXPECT_EQ(dlg->GetGraph().GetSubsets(), 4);
    EXPECT_EQ(dlg->GetGraph().GetYAxisLabel(), "SPL [dB]");
    // The wall, driven, brings power into the room in every band.
    const int nBands = dlg->GetBandCount();
    ASSERT_GT(nBands, 1);
    double shares = 0;
    for (int b = 0; b < nBands; b++) shares += dlg->GetCell(b, 1);
    EXPECT_GT(shares, nBands * CDlgCavPcView::kFloor);

    const CString text = dlg->MakeText();
    EXPECT_EQ(text.Find("Power Contribution [ROOM-] [dB (ref=2E-5Pa)]\nFreq.[Hz]\tFLOOR-F\tWALL-F\n"), 0) << text.str();
    int lines = 0;
    for (int i = 0; i < text.GetLength(); i++) lines += text[i] == '\n';
    EXPECT_EQ(lines, nBands + 2);

    // Percentages of the level.
    host.Click(*dlg, CDlgCavPcView::IDC_PERCENT);
    EXPECT_EQ(dlg->GetDisplayMode(), 1);
    EXPECT_EQ(dlg->GetGraph().GetYAxisLabel(), "SPL [%]");
    EXPECT_EQ(dlg->MakeText().Find("Power Contribution [ROOM-] [%]\n"), 0);
    for (int b = 0; b < nBands; b++)
        if (dlg->GetCell(b, 1) != CDlgCavPcView::kFloor) EXPECT_LE(dlg->GetCell(b, 1), 100.0 + 1e-9);

    // The copy button puts the table on the clipboard.
    host.Click(*dlg, CDlgCavPcView::IDC_COPY);
    EXPECT_EQ(host.Clipboard(), dlg->MakeText());

    // The tip names the contributor under the pointer; off the graph there is none.
    EXPECT_TRUE(dlg->TipAt(CPoint(-50, -50)).IsEmpty());
    host.Click(*dlg, CDlgCavPcView::IDC_DB);
    const double below = dlg->GetCell(1, 0) + 0.5 * dlg->GetCell(1, 1);
    long x = 0, y = 0;
    ASSERT_TRUE(dlg->GetGraph().ConvGraphToPixel(2.0, below, &x, &y));
    CString tip = dlg->TipAt(CPoint(x, y));
    EXPECT_EQ(tip.Find("WALL-F ["), 0) << tip.str();
    EXPECT_NE(tip.Find("dB]"), -1) << tip.str();

    EXPECT_EQ(CDlgCavPcView::CloseInstance(), 1);
    EXPECT_EQ(CDlgCavPcView::GetInstance(), nullptr);
    EXPECT_EQ(CDlgCavPcView::CloseInstance(), 0);
}

// Hovering: the pointer resting over the graph shows the data tip beside it, (10, -10) from the
// pointer in the dialog; a key hides it. Left of the first band by less than one band the tip
// shows band 0; a band position of -1 or below shows none.
TEST_F(CavPcView, TheDataTipFollowsThePointerAndHidesOnAKey) {
    CScriptedHost host;
    CDlgCavPcView* dlg = CDlgCavPcView::OpenCavPcView(m_result, "ROOM-", 0, nullptr);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->IsPrepared());
    CTvDataTipCtrl& tip = dlg->GetDataTip();
    EXPECT_EQ(tip.GetOwner(), dlg);
    EXPECT_EQ(tip.GetOffset(), CSize(10, -10));
    CPego& graph = dlg->GetGraph();
    const double f0 = m_result->GetOctaveManager()->GetFrequency(0);
    auto hover = [&](double gx, double gy) {
        long x = 0, y = 0;
        EXPECT_TRUE(graph.ConvGraphToPixel(gx, gy, &x, &y));
        graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        dlg->SendMessage(WM_TIMER, CDlgCavPcView::kTimerTip, 0);
        return CPoint(static_cast<int>(x), static_cast<int>(y));
    };
    // Over band 2, inside the first contributor's share.
    const CPoint pt = hover(3.0, 0.5 * dlg->GetCell(2, 0));
    ASSERT_TRUE(tip.IsShown());
    EXPECT_EQ(tip.GetTip(), dlg->GetTipText());
    EXPECT_EQ(tip.GetTip().Find("FLOOR-F ["), 0) << tip.GetTip().str();
    CPoint screen = pt;
    graph.ClientToScreen(&screen);
    EXPECT_EQ(tip.GetTipPoint(), screen);
    CRect rc;
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), screen + CSize(10, -10));
    if (CTvDataTipCtrl::GetHookedTip() == &tip) {
        dlg->PostMessage(WM_KEYDOWN, VK_SPACE, 0);
        AfxPumpMessages();
        EXPECT_FALSE(tip.IsShown());
    }
    tip.Hide();

    // Half a band left of the first band: band 0 is read, the shares drawn on from band 1.
    double y = 0, sd = 0, sd1 = 0;
    for (int i = 0; i < dlg->GetContributorCount() && y <= 0; i++) {
        sd += dlg->GetCell(0, i);
        sd1 += dlg->GetCell(1, i);
        const double top = sd + (sd1 - sd) * -0.5;
        if (top > 0) y = 0.5 * top;
    }
    ASSERT_GT(y, 0);
    hover(0.5, y);
    ASSERT_TRUE(tip.IsShown());
    CString band0;
    band0.Format("[%gHz ", f0);
    EXPECT_NE(tip.GetTip().Find(band0), -1) << tip.GetTip().str();
    tip.Hide();
    // At the axis and left of it there is no tip.
    for (double gx : {0.0, -0.5}) {
        hover(gx, y);
        EXPECT_FALSE(tip.IsShown()) << gx;
    }
    EXPECT_EQ(CDlgCavPcView::CloseInstance(), 1);
}

// The contributions kept under the result from an earlier opening are made again once the result
// was solved for a changed model: the dialog shows the new energies, and one of each stays.
TEST_F(CavPcView, ContributionsFollowTheResultSolvedAgain) {
    CScriptedHost host;
    auto levelsOf = [&](int nMode) {
        CDlgCavPcView* dlg = CDlgCavPcView::OpenCavPcView(m_result, "ROOM-", nMode, nullptr);
        EXPECT_NE(dlg, nullptr);
        std::vector<double> cells;  // per band the cells of every contributor
        for (int b = 0; dlg && b < dlg->GetBandCount(); b++)
            for (int c = 0; c < dlg->GetContributorCount(); c++) cells.push_back(dlg->GetCell(b, c));
        CDlgCavPcView::CloseInstance();
        return cells;
    };
    const std::vector<double> power = levelsOf(0), input = levelsOf(1);
    ASSERT_FALSE(power.empty());
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(levelsOf(0), power);  // reused while current

    // The wall loses twice as much in band 1, written straight into the loss-factor matrix.
    CHSEAMatrixFunction* M = m_result->GetSEAModelData(FALSE)->GetEtaMatrix(FALSE);
    const int w = M->GetColIndex("WALL-F");
    *M->GetValuePtr(1, w, w) *= 2.0;
    ASSERT_TRUE(m_result->Update(FALSE));
    const std::vector<double> newPower = levelsOf(0), newInput = levelsOf(1);
    ASSERT_EQ(newPower.size(), power.size());
    ASSERT_EQ(newInput.size(), input.size());
    EXPECT_NE(newPower, power);
    EXPECT_NE(newInput, input);
    EXPECT_EQ(newPower[0], power[0]);  // band 0 did not change
    int nPower = 0, nInput = 0;
    for (int i = 0; i < m_result->GetChildCount(); i++) {
        nPower += dynamic_cast<CHSEAPowerContribution*>(m_result->GetChild(i)) ? 1 : 0;
        nInput += dynamic_cast<CInputContribution*>(m_result->GetChild(i)) ? 1 : 0;
    }
    EXPECT_EQ(nPower, 1);
    EXPECT_EQ(nInput, 1);
}

// The elements shown can leave the project while the dialog is open (deleted in the tree): the
// next display change shows nothing rather than reading them, and the dialog still closes.
TEST_F(CavPcView, ElementsThatLeftTheProjectAreNotRead) {
    CScriptedHost host;
    for (bool bWholeResult : {false, true}) {
        CDlgCavPcView* dlg = CDlgCavPcView::OpenCavPcView(m_result, "ROOM-", 0, nullptr);
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->IsPrepared());
        CHSEAPowerContribution* pc = nullptr;
        for (int i = 0; i < m_result->GetChildCount() && !pc; i++)
            pc = dynamic_cast<CHSEAPowerContribution*>(m_result->GetChild(i));
        ASSERT_NE(pc, nullptr);
        // The test's own reference keeps what it removes alive for the checks and the next round.
        CMElement* removed = bWholeResult ? static_cast<CMElement*>(m_result) : pc;
        removed->ExternalAddRef();
        ASSERT_TRUE(removed->GetParent()->RemoveChild(removed, TRUE));
        host.Click(*dlg, CDlgCavPcView::IDC_PERCENT);
        EXPECT_FALSE(dlg->IsPrepared());
        for (int b = 0; b < dlg->GetBandCount(); b++)
            for (int c = 0; c < dlg->GetContributorCount(); c++) EXPECT_EQ(dlg->GetCell(b, c), CDlgCavPcView::kFloor);
        EXPECT_EQ(CDlgCavPcView::CloseInstance(), 1);
        removed->ExternalRelease();
    }
}
