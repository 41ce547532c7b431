// The project document's operations on the experimental data: the data and its sets made and
// announced, the experiment pairs of the networks with the main frame's progress, the list check
// of several experiments, the subsystem index of the experiments and the loading-point table.
#include <string>
#include <utility>
#include <vector>

#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "app/MainProgress.h"
#include "app/OrvaneDoc.h"
#include "core/SubsystemTable.h"
#include "core/VariantConvert.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/com/OleSafeArray.h"
#include "platform/ui/View.h"
#include "support/ExpSEABuilders.h"
#include "support/ScriptedHost.h"

namespace {

// Records the hints the document sends to its views.
class CHintView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override { hints.emplace_back(lHint, pHint); }
    std::vector<std::pair<LPARAM, CObject*>> hints;
};

// Records the main frame's progress calls.
class CProgressLog : public CMainProgressSink {
public:
    void SetRange(int nLower, int nUpper) override { log += "range " + std::to_string(nLower) + " " + std::to_string(nUpper) + ";"; }
    void Begin() override { log += "begin;"; }
    void End() override { log += "end;"; }
    void SetText(LPCTSTR lpszText) override { log += std::string("text ") + lpszText + ";"; }
    void Step() override { log += "step;"; }
    std::string log;
};

CString Text(UINT nID) {
    CString str;
    str.LoadString(nID);
    return str;
}

class ExpDataOperations : public apptest::ProjectDocTest {
protected:
    void SetUp() override {
        ProjectDocTest::SetUp();
        m_doc = NewProject("ExpOps");
        ASSERT_NE(m_doc, nullptr);
        m_view = new CHintView;
        m_doc->AddView(m_view);
        CHSEASubsystemTable& names = Project()->GetSubsystemTable();
        ASSERT_GE(names.GetCount(), 3);
        a = names.GetName(0);
        b = names.GetName(1);
        c = names.GetName(2);
    }
    void TearDown() override {
        if (m_view) {
            // The document stays for the fixture's own closing when its only view goes.
            const BOOL bAutoDelete = m_doc->m_bAutoDelete;
            m_doc->m_bAutoDelete = FALSE;
            m_doc->RemoveView(m_view);
            m_doc->m_bAutoDelete = bAutoDelete;
            delete m_view;
        }
        ProjectDocTest::TearDown();
    }
    CHSEAProject* Project() const { return m_doc->GetProject(); }
    BOOL Hinted(LPARAM lHint, CObject* p) const {
        for (const auto& h : m_view->hints)
            if (h.first == lHint && h.second == p) return TRUE;
        return FALSE;
    }
    // A run of the experiment with sensor groups of the given sizes, results and options.
    CDAQExperiment* AddRun(CHSEAExp* pExp, int nTypeCode, int nFirst, int nSecond, LPCTSTR lpszName) {
        auto* pRun = new CDAQExperiment(1, pExp, 84);
        pRun->SetExpTypeCode(nTypeCode);
        pRun->SetSubsystemName(0, pExp->GetSubsystemName(0));
        pRun->SetSubsystemName(1, pExp->GetSubsystemName(1));
        pRun->SetExpName(lpszName);
        kvtest::SetLocalPoints(pRun, {nFirst, nSecond});
        pRun->BuildResultTables();
        pRun->AddEnergy(Project()->GetDAQData(FALSE)->GetBandCount());
        pRun->CreateDefaultOptions();
        pRun->GetOptions()->ResizeCalcLP(2, std::max(nFirst, nSecond));
        pRun->GetOptions()->CalcLPOptions.Reset(0);
        pRun->SetEnabled(TRUE);
        pExp->AddChild(pRun);
        pExp->EnableSerialNumber(1);
        return pRun;
    }

    CScriptedHost host;
    COrvaneDoc* m_doc = nullptr;
    CHintView* m_view = nullptr;
    CString a, b, c;
};

}  // namespace

TEST_F(ExpDataOperations, DataAndSetsAreMadeOnceAndAnnounced) {
    apptest::RemoveExpData(m_doc);
    ASSERT_EQ(Project()->GetDAQData(FALSE), nullptr);
    CHSEADaqData* pData = m_doc->GetOrCreateDAQData();
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(Project()->GetDAQData(FALSE), pData);
    EXPECT_TRUE(Hinted(COrvaneDoc::kHintChanged, pData));
    EXPECT_EQ(m_doc->GetOrCreateDAQData(), pData);

    CHSEAExpSet* pSet = m_doc->AddNumberedExpSet();
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->GetParent(), pData);
    EXPECT_TRUE(Hinted(COrvaneDoc::kHintChanged, pSet));
    CIEExpSet* pIE = m_doc->AddIEExpSet();
    ASSERT_NE(pIE, nullptr);
    EXPECT_EQ(pIE->GetParent(), pData);
    EXPECT_EQ(pIE->GetID(), 28);
    EXPECT_TRUE(Hinted(COrvaneDoc::kHintChanged, pIE));
}

// An experiment made from a plan: a new experiment of the set for the names, whose run takes
// each name's group number, the setting value as its data folder setting and the info text.
TEST_F(ExpDataOperations, AnExperimentFromAPlanKeepsItsGroupNumbersSettingAndText) {
    CIEExpSet* pIE = m_doc->AddIEExpSet();
    ASSERT_NE(pIE, nullptr);
    CHSEASubsystemTable names;
    names.Add(b);
    names.Add(a);
    CDAQExperiment* pRun = m_doc->CreateExperimentFromPlan(pIE, names, {5, 3}, {nullptr, nullptr}, 2, "planned");
    ASSERT_NE(pRun, nullptr);
    EXPECT_EQ(pRun->GetParent()->GetParent(), pIE);
    EXPECT_TRUE(Hinted(COrvaneDoc::kHintChanged, pRun->GetParent()));
    ASSERT_EQ(pRun->GetSubsystemCount(), 2);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(pRun->GetSensorGroupNumber(i), pRun->GetSubsystemName(i) == b ? 5 : 3) << i;
    EXPECT_EQ(pRun->GetDataFolderIndex(), 2);
    EXPECT_EQ(pRun->GetInfoText(), "planned");
}

TEST_F(ExpDataOperations, RecalcWithoutDataReportsTheMissingData) {
    apptest::RemoveExpData(m_doc);
    host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(m_doc->RecalcExpData(TRUE));
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, Text(7257));
}

TEST_F(ExpDataOperations, AddAllExpPairsWithoutNetworksEndsTheProgressAndResetsTheViews) {
    ASSERT_EQ(Project()->GetNetworkCount(), 0);
    CProgressLog progress;
    CMainProgressSink* pOld = SetMainProgressSink(&progress);
    m_doc->AddAllExpPairs();
    SetMainProgressSink(pOld);
    EXPECT_EQ(progress.log, "range 0 0;begin;end;");
    ASSERT_FALSE(m_view->hints.empty());
    EXPECT_EQ(m_view->hints.back().first, COrvaneDoc::kHintReset);
    EXPECT_NE(Project()->GetDAQData(FALSE), nullptr);
}

TEST_F(ExpDataOperations, ExperimentListsNeedOneKindAndACommonSubsystem) {
    CHSEADaqData* pData = m_doc->GetOrCreateDAQData();
    CHSEAExpSet* pSet = pData->CreateExpSet(a);
    CHSEAExp* ab = pSet->NewExperimentFromNames("CD", 24, a, b, "CD1");
    CHSEAExp* cb = pSet->NewExperimentFromNames("CD", 24, c, b, "CD2");
    CHSEAExp* ac = pSet->NewExperimentFromNames("CD", 24, a, c, "CD3");
    CHSEAExp* er = pSet->NewExperimentFromNames("ER", 72, a, b, "ER1");
    struct Case {
        std::vector<CHSEAExp*> list;
        BOOL bOK;
        UINT nMessage;
        CString strName;
    };
    const Case cases[] = {
        {{ab, ac}, TRUE, 0, a},       // the first name is common
        {{ab, cb}, TRUE, 0, b},       // the second one is
        {{ab, cb, ac}, FALSE, 7670, ""},
        {{ab, er}, FALSE, 7669, ""},  // kinds differ, whatever the names
    };
    for (const Case& k : cases) {
        const std::size_t nShown = host.MessageBoxes().size();
        if (!k.bOK) host.AnswerMessageBox(IDOK);
        int nKind = -1;
        CString strName;
        EXPECT_EQ(COrvaneDoc::CheckExperimentList(k.list, nKind, strName), k.bOK);
        if (k.bOK) {
            EXPECT_EQ(strName, k.strName);
            EXPECT_EQ(nKind, 0);
            EXPECT_EQ(host.MessageBoxes().size(), nShown);
        } else {
            ASSERT_EQ(host.MessageBoxes().size(), nShown + 1);
            EXPECT_EQ(host.MessageBoxes().back().text, Text(k.nMessage));
        }
    }
}

TEST_F(ExpDataOperations, SubsystemIndexMarksExperimentsHoldingTwoNamesWithTwo) {
    CHSEADaqData* pData = m_doc->GetOrCreateDAQData();
    CHSEAExpSet* pSet = pData->CreateExpSet(a);
    CHSEAExp* ab = pSet->NewExperimentFromNames("CD", 24, a, b, "CD1");
    CHSEAExp* cb = pSet->NewExperimentFromNames("CD", 24, c, b, "CD2");
    CHSEAExp* er = pSet->NewExperimentFromNames("ER", 72, a, b, "ER1");
    er->SetUseSelfData(1);
    CHSEASubsystemTable* pTable = pData->GetSubsystemTable();
    pTable->RemoveAll();
    pTable->Add(a);
    pTable->Add(b);
    m_doc->UpdateExpSubsystemIndex();
    EXPECT_EQ(ab->GetUseSelfData(), 2);   // a at 0, then b at 1
    EXPECT_EQ(cb->GetUseSelfData(), 1);   // b only, at 1
    EXPECT_EQ(er->GetUseSelfData(), -1);  // not a CD experiment
}

TEST_F(ExpDataOperations, LoadingPointTableOfTwoExperiments) {
    CHSEADaqData* pData = m_doc->GetOrCreateDAQData();
    // CD experiments live in the general sets, ER experiments in the per-source ones.
    CHSEAExp* cd = m_doc->AddNumberedExpSet()->NewExperimentFromNames("CD", 24, a, b, "CD001002");
    CHSEAExp* er = pData->CreateExpSet(a)->NewExperimentFromNames("ER", 72, a, b, "ER000001X");
    // ER: two excitation points on a, three response points on b.
    CCalcLPOption& erLp = AddRun(er, 72, 2, 3, "run1")->GetOptions()->CalcLPOptions;
    erLp.SetCalcLP(0, 0, 0, 1, 1);
    erLp.SetCalcLP(0, 0, 1, 0, 1);
    erLp.SetCalcLP(0, 1, 1, 2, 1);
    // CD: one point on a, two on b; both are sources.
    CCalcLPOption& cdLp = AddRun(cd, 24, 1, 2, "run2")->GetOptions()->CalcLPOptions;
    cdLp.SetCalcLP(0, 0, 0, 0, 1);
    cdLp.SetCalcLP(0, 0, 1, 1, 1);
    cdLp.SetCalcLP(1, 1, 0, 0, 1);
    // A run without data is not listed.
    auto* pEmpty = new CDAQExperiment(2, cd, 84);
    cd->AddChild(pEmpty);

    CString text;
    m_doc->BuildLoadingPointTable(text);
    const std::string A = a.GetString(), B = b.GetString();
    const std::string expected =
        "Local Point Table\r\n"
        "Exp ID\tSrc Subsystem\tRes Subsystem\tSrc LP#\tLP#1\tLP#2\tLP#1\tLP#2\tLP#3\r\n"
        "ER000001 - run1\t" + A + "\t" + B + "\t1\tx\to\to\tx\tx\r\n"
        "ER000001 - run1\t" + A + "\t" + B + "\t2\tx\tx\tx\tx\to\r\n"
        "CD001002 - run2\t" + A + "\t" + B + "\t1\to\t\tx\to\r\n"
        "CD001002 - run2\t" + B + "\t" + A + "\t1\tx\tx\tx\r\n"
        "CD001002 - run2\t" + B + "\t" + A + "\t2\tx\tx\to\r\n";
    EXPECT_EQ(std::string(text.GetString()), expected);
}

TEST_F(ExpDataOperations, LoadingPointTableWithoutRunsIsEmpty) {
    CString text = "old";
    m_doc->BuildLoadingPointTable(text);
    EXPECT_TRUE(text.IsEmpty());
    m_doc->GetOrCreateDAQData();
    m_doc->AddNumberedExpSet()->NewExperimentFromNames("CD", 24, a, b, "CD1");
    m_doc->BuildLoadingPointTable(text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ExpDataOperations, AnExperimentSetFileJoinsTheExperimentalDataReplacingItsNamesakeOnTheUsersWord) {
    CHSEADaqData* pData = m_doc->GetOrCreateDAQData();
    CHSEAExpSet* pSet = pData->CreateExpSet(a);
    pSet->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    const std::string path = Path("set.hti");
    ASSERT_TRUE(Project()->ExportData(path.c_str(), pSet, TRUE));

    // A set of the same subsystem goes once the user agrees: the views drop it, the data hold the
    // read one alone.
    host.AnswerMessageBox(pSet->GetName(), IDYES);
    pSet->ExternalAddRef();
    CMElement* pRead = Project()->ImportData(path.c_str(), TRUE);
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetParent(), pData);
    EXPECT_EQ(pData->FindExpSet(a), pRead);
    EXPECT_FALSE(pData->Contains(pSet));
    pSet->ExternalRelease();
    int nSets = 0;
    for (int i = 0; i < pData->GetChildCount(); i++) nSets += dynamic_cast<CHSEAExpSet*>(pData->GetChild(i)) != nullptr;
    EXPECT_EQ(nSets, 1);
    EXPECT_EQ(pRead->GetChildCount(), 1);

    // Without experimental data the set is not taken.
    Project()->RemoveChild(pData, TRUE);
    EXPECT_EQ(Project()->ImportData(path.c_str(), TRUE), nullptr);
}

// The automation members on the example project, as the Python client test calls them: the
// experiment pairs make the experimental data; with no runs a recalculation changes nothing,
// says so and fails (zeros are no energy ratio), and every subsystem has no local points.
TEST_F(ExpDataOperations, AutomationMembersOnTheExampleProject) {
    m_doc->AutoAddAllExpPair();
    CHSEADaqData* pData = Project()->GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(Project()->AutoGetLocalPointCount("FLOOR"), 0);
    COleSafeArray flags;
    const VARIANT_BOOL switches[2] = {VARIANT_TRUE, VARIANT_FALSE};
    flags.CreateOneDim(VT_BOOL, 2, switches);
    VARIANT values, text;
    VariantInit(&values);
    VariantInit(&text);
    values.vt = VT_EMPTY;
    text.vt = VT_EMPTY;
    const BOOL bDone = Project()->AutoRecalcDaqData("FLOOR", flags, "FLOOR", "WALL", &values, &text);
    EXPECT_FALSE(bDone);
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_NE(CString(text.bstrVal).Find("nothing was recalculated"), -1) << CString(text.bstrVal).GetString();
    ASSERT_EQ(values.vt, VT_ARRAY | VT_R8);
    CArray<double, double> out;
    ASSERT_TRUE(SUCCEEDED(VariantToDoubleArray(&values, &out, FALSE)));
    EXPECT_EQ(out.GetSize(), pData->GetBandCount());
    for (INT_PTR i = 0; i < out.GetSize(); i++) EXPECT_EQ(out[i], 0.0);
    VariantClear(&values);
    VariantClear(&text);
}
