// The content of the update-log window, headless: the logs of a band with the state before any
// update as entry 0, a new log of other bands left out, the recent history's window of 100
// points and the entry a point stands for, and the text Ctrl+C copies.
#include <gtest/gtest.h>

#include "platform/ui/GraphModel.h"
#include "solver/HSEAModelData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/dialogs/UpdateLogHistory.h"

using kvtest::CHybridFixture;

namespace {

struct HistoryFixture {
    HistoryFixture() : f({500, 630}) {
        f.Plate("A").Plate("B").Connect("A", "B").Couple("A", "B", 1e-3);
        model = f.Build();
    }
    // A log with a record at each of the bands.
    CUpdateLog* AddLog(std::initializer_list<int> bands, double dValue = 2e-3) {
        auto* pLog = new CUpdateLog(model);
        for (int b : bands) pLog->AddUpdate("A-F", "B-F", UPDATE_DIRECT_CLF, b, dValue);
        model->AddUpdateLog(pLog);
        return pLog;
    }
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
};

TEST(UpdateLogHistory, ABandWithoutUpdatesShowsOnlyTheStateBefore) {
    HistoryFixture h;
    h.AddLog({1});
    CUpdateLogHistory history(h.model, h.f.project);
    ASSERT_TRUE(history.SetBand(0));
    EXPECT_EQ(history.GetLogCount(), 1);
    EXPECT_EQ(history.GetLogNumber(0), "0");
    EXPECT_EQ(history.GetLogTime(0), h.model->GetCreationTime().Format("%m/%d/%y (%H:%M:%S)"));
    EXPECT_TRUE(history.GetEntryRows(0).empty());
    EXPECT_FALSE(history.SetBand(2));
    // A new log of band 1 only is not added to band 0; one of band 0 is.
    h.AddLog({1});
    EXPECT_EQ(history.AddLastLog(), -1);
    h.AddLog({0, 1});
    EXPECT_EQ(history.AddLastLog(), 1);
    EXPECT_EQ(history.GetEntryRows(1).size(), 2u);  // every band of the log
    EXPECT_EQ(history.GetEntryRows(1)[1][1], "630");
}

TEST(UpdateLogHistory, RecentHistoryScrollsAWindowOfOneHundredPoints) {
    HistoryFixture h;
    for (int i = 0; i < 149; i++) h.AddLog({0});
    CUpdateLogHistory history(h.model, h.f.project);
    history.SetBand(0);
    ASSERT_EQ(history.GetLogCount(), 150);
    CGraphModel graph;
    history.FillGraph(graph, 0);
    ASSERT_EQ(graph.GetPoints(), 100);
    EXPECT_EQ(graph.GetPointLabel(0), "50");
    EXPECT_EQ(graph.GetPointLabel(99), "149");
    EXPECT_EQ(CUpdateLogHistory::EntryOfPoint(graph, 0), 50);
    history.FillGraph(graph, 1);
    EXPECT_EQ(graph.GetPoints(), 150);
    EXPECT_EQ(graph.m_strMainTitle, "Total Averaged Error (dB) History");
}

TEST(UpdateLogHistory, CopyGivesTheHeaderAndTheSelectedLogsAtTheBand) {
    HistoryFixture h;
    h.AddLog({0});
    h.AddLog({0});
    h.AddLog({0, 1}, 4e-3);
    CUpdateLogHistory history(h.model, h.f.project);
    history.SetBand(0);
    EXPECT_EQ(history.GetCopyText({}), "");
    ASSERT_EQ(history.GetLogCount(), 4);
    EXPECT_EQ(history.GetEntryRows(3).size(), 2u);
    EXPECT_EQ(history.GetCopyText({0, 3}), CString("[Type]\t[Freq]\t[Source]\t[Target]\t[New Value]\n") +
                                               GetUpdateTypeName(UPDATE_DIRECT_CLF) + "\t500\tA-F\tB-F\t 4.00000e-003\n");
}

}  // namespace
