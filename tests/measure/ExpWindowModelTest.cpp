/*
 * Checks the functions behind the experiment window: which elements may be deleted, the sizes of
 * its panes, the text form of data sets, and the graphs and reports made from measured records. A
 * test builds a small measured project on a context, calls the function and reads the result back
 * as a list, a string or a graph. Builders take the context as their first argument, so it is
 * declared before them and outlives them. Graph values are addressed as (subset, point), and data
 * sets hang below an excitation and hold the records, with the hammer as record 0.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "expsea/SEAEnergy.h"
#include "measure/CurrentSensorProject.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpOptions.h"
#include "measure/ExpPv2Check.h"
#include "measure/ExpWindowModel.h"
#include "measure/MeasurePictures.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/MeasuredProjectBuilder.h"

namespace ExpWindowModelTest_cpp {

using namespace ExpWindowModel;

using kvtest::Flat;

// A measured project whose sensors (S1, S2 and the hammer) are in the current sensor database,
// so that data sets read from text get the same records as the measured ones.
class CTextContext : public kvtest::CMeasuredTestContext {
public:
    CHSEAData* GetExperimentalData() override { return pData; }
    // Belongs to this context: it is created here and given back by InternalRelease in the
    // destructor, so a test must not release it itself.
    CHSEAData* pData = new CHSEADaqData(nullptr, nullptr);
    std::vector<UINT> shown;
    CTextContext() {
        // Collects the ID of each message in shown, so that a test can expect an import to run
        // without one. The lambda keeps the address of this context, which therefore must not be
        // copied or moved.
        onMessage = [this](UINT nID, const CString&) { shown.push_back(nID); };
    }
    ~CTextContext() override { pData->InternalRelease(); }
    // The loop includes nSensors: index 0 becomes the hammer with a force quantity and the rest
    // are accelerometers, so AddSensors(a, 2) adds HAMMER, S1 and S2. A failing ASSERT leaves only
    // this helper, not the test that called it.
    void AddSensors(kvtest::CMeasuredProjectBuilder& builder, int nSensors) {
        CSensorProject* pDb = GetCurrentSensorProject();
        ASSERT_TRUE(pDb);
        for (int i = 0; i <= nSensors; ++i) {
            tagSENSORRECORD r;
            r.strID.Format("S%d", i);
            if (i == 0) r.strID = "HAMMER";
            r.info.m_nQuantity = i == 0 ? kSensorQtyForce : kSensorQtyAcceleration;
            r.info.m_fSensitivity = 1.0f;
            ASSERT_TRUE(pDb->AddSensor(r));
        }
        // Must be the same ID as that of record 0 above, or the project's source would refer to a
        // sensor that is not in the database.
        builder.Project()->m_strSourceSensor = "HAMMER";
        builder.Project()->m_nSourceChannel = 0;
    }
};

// Compares addresses, not names, so a twin of the same name in another project counts as a
// different element.
bool Has(const std::vector<CMElement*>& list, const CMElement* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Of the 25 kinds from 0 to 24, eight are refused and the other 17 are offered. A new kind that
// must not be deleted has to be added to the condition below.
TEST(ExpWindowModel, DeleteIsNotOfferedForRecordsResultsAndResponses) {
    for (int kind = 0; kind <= 24; ++kind) {
        const bool bRefused = kind == 3 || kind == 4 || kind == 6 || kind == 7 || kind == 8 || kind == 11 ||
                              kind == 12 || kind == 13;
        EXPECT_EQ(!bRefused, IsDeleteOffered(kind)) << kind;
    }
}

TEST(ExpWindowModel, DeletingADataSetTakesItsTwinsInEveryOtherProject) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 2}, {"P2", false, 1}});
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"P1", false, 2}, {"P3", false, 1}});
    CExcitation* pA = a.AddExcitation(0, 0, 2, Flat());
    CExcitation* pB = b.AddExcitation(0, 0, 2, Flat());
    CExcitation* pB2 = b.AddExcitation(0, 1, 1, Flat());
    // The twin search goes by name. These assertions make sure that the names really match for pB
    // and differ for pB2, so that the expectations below test the search and not the naming.
    ASSERT_EQ(pA->GetName(), pB->GetName());
    ASSERT_NE(pA->GetName(), pB2->GetName());

    // Three entries go in and two come out: the excitation and the record leave the list, and the
    // twin of data set 1 in project b joins it.
    std::vector<CMElement*> list = {pA->GetDataSet(1), pA, pA->GetDataSet(0)->GetRecordAt(0)};
    FilterDeletion({a.Project(), b.Project()}, list);
    EXPECT_EQ(2u, list.size());
    EXPECT_TRUE(Has(list, pA->GetDataSet(1)));
    EXPECT_TRUE(Has(list, pB->GetDataSet(1))) << "the same-named set under the same-named excitation";
    // Only a record of set 0 was listed in project a, and a record brings in neither its own set
    // nor that set's twin.
    EXPECT_FALSE(Has(list, pB->GetDataSet(0)));
    EXPECT_FALSE(Has(list, pB2->GetDataSet(0))) << "another excitation keeps its set";
}

TEST(ExpWindowModel, PictureFoldersReplaceOrAbsorbTheirPictures) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 1}});
    CPicturesFolder* pFolder = a.Project()->CreatePicturesFolder();
    // The paths need not exist. AddPicture must still return an element, which is asserted before
    // the lists use it.
    CPictureElement* p1 = pFolder->AddPicture("/nonexistent/one.png");
    CPictureElement* p2 = pFolder->AddPicture("/nonexistent/two.png");
    ASSERT_TRUE(p1 && p2);

    std::vector<CMElement*> all = {p1, p2};
    FilterDeletion({a.Project()}, all);
    EXPECT_EQ(std::vector<CMElement*>({pFolder}), all) << "every picture listed: the folder goes instead";

    // One of the two pictures is left over, so the folder has to stay and the list comes back
    // unchanged.
    std::vector<CMElement*> some = {p1};
    FilterDeletion({a.Project()}, some);
    EXPECT_EQ(std::vector<CMElement*>({p1}), some);

    std::vector<CMElement*> folder = {p2, pFolder, a.Project()};
    FilterDeletion({a.Project()}, folder);
    EXPECT_EQ(std::vector<CMElement*>({pFolder}), folder) << "the project and the folder's pictures leave the list";
}

TEST(ExpWindowModel, FramePanesSplitTheClientArea) {
    // The tree takes a quarter of the width and the full height. The right side takes three
    // quarters of the width and half the height, where 601 / 2 is cut to 300.
    const CFrameLayout l = FrameLayout(1000, 601);
    EXPECT_EQ(250, l.cxTree);
    EXPECT_EQ(601, l.cyTree);
    EXPECT_EQ(750, l.cxRight);
    EXPECT_EQ(300, l.cyRight);
    // The right width is three times the truncated quarter: 1003 / 4 = 250 and 3 * 250 = 750. The
    // remainder, 1003 - 250 = 753, would be wrong here.
    EXPECT_EQ(750, FrameLayout(1003, 10).cxRight);
    int cx = 0, cy = 0;
    // The frame gets three fifths of the width and four fifths of the height, both cut to whole
    // pixels: 600.6 gives 600 and 799.2 gives 799.
    FrameSizeInClient(1001, 999, cx, cy);
    EXPECT_EQ(600, cx);
    EXPECT_EQ(799, cy);
}

TEST(ExpWindowModel, DataSetsRoundTripThroughText) {
    CTextContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 2}});
    context.AddSensors(a, 2);
    CExcitation* pSource = a.AddExcitation(0, 0, 2, Flat());
    // Created with no data sets, so whatever it holds after the import came from the text.
    CExcitation* pTarget = a.AddExcitation(0, 1, 0, Flat());

    CMemFile file;
    {
        // The inner scope ends the archive before the file is rewound: its destructor flushes what
        // is still buffered into the memory file.
        CArchive ar(&file, CArchive::store);
        // The excitation between the two data sets is skipped, so three listed elements give a
        // count of two.
        EXPECT_EQ(2, WriteDataSetsText(ar, {pSource->GetDataSet(0), pSource, pSource->GetDataSet(1)}));
    }
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        CString line;
        int nEnds = 0;
        // Counts the closing line of a block, which is expected once for each data set written.
        while (ar.ReadString(line))
            if (line == "#--- END DATA ---") ++nEnds;
        EXPECT_EQ(2, nEnds);
    }
    // The counting pass has read the file to its end, so it must be rewound again before the
    // import.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // Starts with the opposite of the expected result, so the check below also proves that the
    // reader sets the flag on success. The test of the broken block starts with false for the same
    // reason.
    bool bFailed = true;
    EXPECT_EQ(2, ReadDataSetsText(pTarget, ar, bFailed));
    EXPECT_FALSE(bFailed);
    EXPECT_TRUE(context.shown.empty());
    ASSERT_EQ(2, pTarget->GetDataSetCount());
    for (int s = 0; s < 2; ++s) {
        CExpDataSet* pIn = pSource->GetDataSet(s);
        CExpDataSet* pOut = pTarget->GetDataSet(s);
        // These are assertions rather than expectations because the counts bound the indexing
        // below: a shorter set or record would be read past its end.
        ASSERT_EQ(pIn->GetChildCount(), pOut->GetChildCount());
        for (int r = 0; r < pIn->GetChildCount(); ++r) {
            const CExpData* x = pIn->GetRecordAt(r);
            const CExpData* y = pOut->GetRecordAt(r);
            ASSERT_EQ(x->GetRawDataSize(), y->GetRawDataSize());
            // Compares every 17th sample. The tolerance grows with the value but never falls below
            // 1e-3: a sample of 100 may differ by 0.101, which leaves room for the rounding of
            // numbers in text.
            for (int i = 0; i < x->GetRawDataSize(); i += 17)
                EXPECT_NEAR(x->GetSamples()[i], y->GetSamples()[i], 1e-3 * (1.0 + std::fabs(x->GetSamples()[i])));
        }
    }
}

TEST(ExpWindowModel, ABrokenTextBlockStopsTheImportAndKeepsWhatWasRead) {
    CTextContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 1}});
    context.AddSensors(a, 1);
    CExcitation* pSource = a.AddExcitation(0, 0, 1, Flat());
    CExcitation* pTarget = a.AddExcitation(0, 0, 0, Flat());
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WriteDataSetsText(ar, {pSource->GetDataSet(0)});
        // Follows the complete block with a sampling rate that is not a number, so the reader
        // fails only after one data set has been read.
        ar.WriteString("#Sampling Rate [Hz]\nnonsense\n");
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    bool bFailed = false;
    // The expectation is relative to this count: the good block adds one set, and the broken one
    // must not leave a partly filled set behind.
    const int nBefore = pTarget->GetDataSetCount();
    EXPECT_EQ(1, ReadDataSetsText(pTarget, ar, bFailed));
    EXPECT_TRUE(bFailed);
    EXPECT_EQ(nBefore + 1, pTarget->GetDataSetCount());
}

TEST(ExpWindowModel, TimePlotStepsInMilliseconds) {
    kvtest::CMeasuredTestContext context;
    // The last two arguments are the samples per record and the sampling rate. They give 256
    // points in steps of 1000 / 1920, about 0.52 ms, with the last one near 132.8 ms.
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 1}}, 256, 1920.0f);
    CExpData* pRecord = a.AddExcitation(0, 0, 1, Flat())->GetDataSet(0)->GetRecordAt(1);
    CGraphModel g;
    ASSERT_TRUE(TimePlot(pRecord, g));
    ASSERT_EQ(256, g.GetPoints());
    float x = 0.0f;
    // The steps are summed in single precision because the plot's axis is expected to carry the
    // same accumulated rounding. The product 255 * step could differ in its last digits and fail
    // the exact comparison below.
    for (int i = 0; i < 255; ++i) x += 1000.0f / 1920.0f;
    EXPECT_DOUBLE_EQ(0.0, g.GetX(0, 0));
    EXPECT_DOUBLE_EQ(static_cast<double>(1000.0f / 1920.0f), g.GetX(0, 1));
    EXPECT_DOUBLE_EQ(static_cast<double>(x), g.GetX(0, 255));
    EXPECT_DOUBLE_EQ(pRecord->GetSamples()[7], g.GetY(0, 7));
    EXPECT_EQ(pRecord->GetName() + " (Time Domain)", g.m_strMainTitle);
    EXPECT_EQ(CString("Time[ms]"), g.m_x.label);
}

// A record without samples still gets its titled, empty time plot; only a sampling rate that
// cannot give a time axis refuses it.
TEST(ExpWindowModel, TimePlotOfARecordWithoutSamples) {
    kvtest::CMeasuredTestContext context;
    // Stands alone without a parent or a builder, so the test gives it back itself with
    // ExternalRelease at the end.
    auto* pRecord = new CExpData("Force", nullptr, CExpData::kKindForce);
    pRecord->SetSamplingRate(1920.0f);
    CGraphModel g;
    ASSERT_TRUE(TimePlot(pRecord, g));
    EXPECT_EQ(0, g.GetPoints());
    EXPECT_EQ(CString("Force (Time Domain)"), g.m_strMainTitle);
    pRecord->SetSamplingRate(0.0f);
    EXPECT_FALSE(TimePlot(pRecord, g));
    pRecord->ExternalRelease();
}

TEST(ExpWindowModel, BandPlotCountsALineOnABandEdgeInBothBands) {
    COctaveManager bands;
    // The arguments are centre, lower edge and upper edge. The centre becomes the x value of the
    // band's point.
    bands.AddBand(1.4, 0.0, 2.0);
    bands.AddBand(2.8, 2.0, 4.0);
    bands.AddBand(100.0, 90.0, 110.0);  // no lines: no point
    const std::vector<double> v = {1.0, 2.0, 3.0, 5.0, 7.0, 100.0};
    CGraphModel g(CGraphModel::Scientific);
    BandPlot(v, 1.0f, bands, g);
    ASSERT_EQ(3, g.GetPoints());
    EXPECT_DOUBLE_EQ(2.0, g.GetY(0, 0));  // lines 0, 1, 2
    EXPECT_DOUBLE_EQ(5.0, g.GetY(0, 1));  // lines 2, 3, 4
    EXPECT_DOUBLE_EQ(1.4, g.GetX(0, 0));
    // The band without lines keeps its place in the graph and holds the missing marker, so point
    // indexes still match band indexes.
    EXPECT_LE(g.GetY(0, 2), CGraphModel::kMissing);
    // The axes are widened to whole decades: the centres 1.4 to 100 give 1 to 100, and the levels
    // 2 to 5 give 1 to 10. The missing marker does not take part.
    EXPECT_DOUBLE_EQ(1.0, g.m_x.fMin);
    EXPECT_DOUBLE_EQ(100.0, g.m_x.fMax);
    EXPECT_DOUBLE_EQ(1.0, g.m_y.fMin);
    EXPECT_DOUBLE_EQ(10.0, g.m_y.fMax);

    double dAverage = 0, dMinimum = 0;
    const float c[] = {0.5f, 0.5f, 1.0f, 0.2f, 0.2f, 0.9f};
    BandStatistics(c, 6, 1.0f, bands, dAverage, dMinimum);
    EXPECT_NEAR((0.5 + 0.5 + 1.0 + 1.0 + 0.2 + 0.2) / 6, dAverage, 1e-6);
    EXPECT_NEAR((1.0 + 0.2 + 0.2) / 3, dMinimum, 1e-6);
    // With no lines the average is zero, while the minimum is 1e10. A caller has to read that as
    // "no band counted" and not as a level.
    BandStatistics(c, 0, 1.0f, bands, dAverage, dMinimum);
    EXPECT_EQ(0.0, dAverage);
    EXPECT_EQ(1e10, dMinimum);
}

TEST(ExpWindowModel, LinePlotStartsAtOneHertz) {
    CGraphModel g(CGraphModel::Scientific);
    // The value at 0 Hz is dropped, so point 0 is the 20.0 at 30 Hz. The y axis proves it: the 9.0
    // would have pulled its lower end down to 1. The zero at 90 Hz does not lower the range
    // either.
    LinePlot({9.0, 20.0, 300.0, 0.0, 40.0}, 30.0f, g);
    ASSERT_EQ(4, g.GetPoints());
    EXPECT_DOUBLE_EQ(30.0, g.GetX(0, 0));
    EXPECT_DOUBLE_EQ(1.0, g.m_x.fMin);
    EXPECT_DOUBLE_EQ(1000.0, g.m_x.fMax);
    EXPECT_DOUBLE_EQ(10.0, g.m_y.fMin);
    EXPECT_DOUBLE_EQ(1000.0, g.m_y.fMax);
}

TEST(ExpWindowModel, DiagnosisBarsArePeakTimesSensitivityWithTheHammer) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 2}, {"P2", false, 1}});
    CExpDataSet* pSet = a.AddExcitation(0, 0, 1, Flat())->GetDataSet(0);
    CExpData* pSilent = pSet->FindResponseData(1, 0);
    ASSERT_TRUE(pSilent);
    // A record of zeros has a peak of zero, which makes the one bar that must stay without an
    // annotation.
    std::fill(pSilent->GetSamples(), pSilent->GetSamples() + pSilent->GetRawDataSize(), 0.0f);
    // The info is fetched as a copy, so it takes effect only through SetSensorInfo. Sensitivity 2
    // for a single record makes its bar distinguishable from a plain peak.
    for (int r = 0; r < pSet->GetChildCount(); ++r) {
        CHANNELINFO info = pSet->GetRecordAt(r)->GetSensorInfo();
        info.m_fSensitivity = r == 2 ? 2.0f : 1.0f;  // record 2: response (0, 1)
        info.m_fRange = 3.5f;
        pSet->GetRecordAt(r)->SetSensorInfo(info);
    }
    // Ties the index used in the loop above to the response looked up by slot and local point.
    // Were the record order to change, the test would stop here.
    ASSERT_EQ(pSet->GetRecordAt(2), pSet->FindResponseData(0, 1));

    CPlot plot;
    // Bars stand at running positions: points 0 and 1 belong to slot 0, point 2 to slot 1 and
    // point 3 to the hammer. Each slot is a subset of its own, and the hammer is the last subset.
    ASSERT_TRUE(DataSetDiagnosis(pSet, 1, plot));
    const CGraphModel& g = plot.graph;
    ASSERT_EQ(3, g.GetSubsets()) << "two subsystems and the hammer";
    ASSERT_EQ(4, g.GetPoints()) << "three responses and the hammer";
    const CExpData* p01 = pSet->FindResponseData(0, 1);
    double peak = 0;
    for (int i = 0; i < p01->GetRawDataSize(); ++i) peak = std::max(peak, std::fabs(double(p01->GetSamples()[i])));
    EXPECT_DOUBLE_EQ(peak * 2.0, g.GetY(0, 1));
    EXPECT_EQ(0.0, g.GetY(1, 2)) << "the silent channel of slot 1";
    EXPECT_EQ(0.0, g.GetY(0, 2)) << "slot 0 has no third point";
    EXPECT_GT(g.GetY(2, 3), 0.0);
    EXPECT_EQ(CString("Hammer"), g.GetSubsetLabel(2));
    EXPECT_EQ(RGB(0, 0, 0), g.GetSubsetColor(2));
    // One annotation per positive bar, none for the silent one.
    int nPositive = 0;
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 4; ++p) nPositive += g.GetY(s, p) > 0.0;
    EXPECT_EQ(static_cast<size_t>(nPositive), g.m_annotations.size());
    bool bFound = false;
    for (const auto& n : g.m_annotations) {
        // Annotations count positions from 1, so the bar of point 1 is marked at 2.0 and the
        // silent point 2 would be at 3.0.
        EXPECT_NE(3.0, n.x) << "no annotation at the silent bar of slot 1";
        // The text is the sensor's range, 3.5, with two leading blanks. The exact comparison of y
        // holds because both sides are the same product of peak and sensitivity.
        if (n.x == 2.0 && n.y == peak * 2.0) bFound = n.text == "  3.5";
    }
    EXPECT_TRUE(bFound);
    EXPECT_EQ(CString("Max Voltage, mv"), g.m_y.label);
    EXPECT_TRUE(plot.bRightAxis);
    EXPECT_EQ(g.m_y.fMin, plot.right.fMin);
    // The pane's graph draws slot 1 against the right axis, the hammer against the left one.
    CGraphModel shown;
    ToGraph(plot, shown);
    EXPECT_TRUE(shown.m_bRightAxis);
    EXPECT_EQ(0, shown.GetSubsetAxis(0));
    EXPECT_EQ(1, shown.GetSubsetAxis(1));
    EXPECT_EQ(0, shown.GetSubsetAxis(2));
    EXPECT_EQ(plot.right.fMax, shown.m_y2.fMax);

    // Mode 2: the equal units of the two subsystems share one range; no hammer.
    ASSERT_TRUE(DataSetDiagnosis(pSet, 2, plot));
    EXPECT_EQ(2, plot.graph.GetSubsets());
    EXPECT_EQ(plot.graph.m_y.fMin, plot.right.fMin);
    EXPECT_EQ(plot.graph.m_y.fMax, plot.right.fMax);
    EXPECT_FALSE(DataSetDiagnosis(pSet, 4, plot));

    // A bar of slot 1 addresses local point (position - points of slot 0) of slot 1.
    EXPECT_EQ(pSet->FindResponseData(1, 0), AddressBar(pSet, 2));
    // Position 1 lies within the two points of slot 0 and stays local point 1 there, whereas
    // position 2 above becomes 2 - 2 = 0 in slot 1.
    EXPECT_EQ(pSet->FindResponseData(0, 1), AddressBar(pSet, 1));
}

TEST(ExpWindowModel, NonPositiveParameterValuesPlotAtTheMarker) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 1}, {"P2", false, 1}});
    CSEAProject* pResults = a.NewResults();
    ASSERT_TRUE(pResults);
    auto* pEnergy = new CSEAEnergy(pResults);
    pResults->AddChild(pEnergy);
    const int nFirst = pEnergy->GetFirstBand();
    // Two bands are needed, one for the value of zero and the next for the positive one.
    ASSERT_LT(nFirst, pEnergy->GetLastBand());
    // Only this entry gets its flag, which is why the plot has one subset although the project has
    // two subsystems.
    pEnergy->SetCalcFlag(0, 0, 1);
    pEnergy->SetValue(0, 0, nFirst, 0.0);
    pEnergy->SetValue(0, 0, nFirst + 1, 0.05);
    CPlot plot;
    ASSERT_TRUE(ParameterPlot(pEnergy, plot));
    EXPECT_EQ(1, plot.graph.GetSubsets());
    // The marker is a float widened to double, so the expected value must go through the same cast
    // to compare equal.
    EXPECT_EQ(static_cast<double>(-1.5668956e38f), plot.graph.GetY(0, 0));
    EXPECT_DOUBLE_EQ(0.01, plot.graph.m_y.fMin) << "the marker does not widen the axis";
    EXPECT_DOUBLE_EQ(0.1, plot.graph.m_y.fMax);
    EXPECT_EQ(CString("J"), plot.graph.m_y.label);
    EXPECT_EQ(CString("P1"), plot.graph.GetSubsetLabel(0));
    const CString text = ParameterText(pEnergy);
    // A result of 0 pins the heading to the very start of the text. The value below only has to
    // appear somewhere after it, with its leading blank and an exponent of three digits.
    EXPECT_EQ(0, text.Find("\r\n[Energy]\r\nFreq.[Hz]\tP1\r\n"));
    EXPECT_GT(text.Find("\t 5.00000e-002\r\n"), 0);
    pResults->InternalRelease();
}

}  // namespace ExpWindowModelTest_cpp

namespace ExpWindowModelTest_cpp {

TEST(ExpWindowModel, CoherenceOfAnExcitationPerResponsePoint) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 2}, {"P2", false, 1}});
    // Each triple is centre, lower edge and upper edge, and the two bands meet at 176.8.
    a.SetBands(1, {{125.0, 88.4, 176.8}, {250.0, 176.8, 353.6}});
    CExcitation* pExcitation = a.AddExcitation(0, 0, 3, Flat());
    CPlot plot;
    ASSERT_TRUE(CoherenceDiagnosis(a.Project(), pExcitation, plot));
    // One point per response, two of P1 and one of P2. Unlike the data set diagnosis in mode 1,
    // there is no hammer bar.
    ASSERT_EQ(3, plot.graph.GetPoints());
    EXPECT_EQ(CString("P2 - LP#1"), plot.graph.GetPointLabel(2));
    // The three data sets come from the same noise-free function, so response and force are
    // related alike in each of them and the coherence is one.
    EXPECT_NEAR(1.0, plot.graph.GetY(0, 2), 1e-4);
    EXPECT_NEAR(1.0, plot.graph.GetY(1, 2), 1e-4);
    EXPECT_EQ(3u, plot.graph.m_annotations.size());
    // Point 2 counts as position 3, and the text is set 0.1 to its right.
    EXPECT_DOUBLE_EQ(3.1, plot.graph.m_annotations[2].x);

    CGraphModel g;
    ASSERT_TRUE(CoherencePlot(a.Project(), pExcitation, 2, 0, g)) << "point 2: local point 0 of slot 1";
    EXPECT_EQ(CString("P2 - LP#1 (Coherence)"), g.m_strMainTitle);
    EXPECT_EQ(0.0, g.m_y.fMin);
    EXPECT_EQ(1.0, g.m_y.fMax);
    EXPECT_FALSE(CoherencePlot(a.Project(), pExcitation, -1, 0, g));

    kvtest::CMeasuredProjectBuilder ie(context, 29, {{"P1", false, 2}});
    CExcitation* pIE = ie.AddExcitation(0, 0, 1, Flat());
    EXPECT_FALSE(CoherenceDiagnosis(ie.Project(), pIE, plot));
    EXPECT_FALSE(CoherencePlot(ie.Project(), pIE, 0, 0, g));
}

}  // namespace ExpWindowModelTest_cpp

namespace ExpWindowModelTest_cpp {

TEST(ExpWindowModel, TransferFunctionReportLeavesTheDrivingPointOutOfTheAverage) {
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder a(context, 25, {{"P1", false, 2}, {"P2", true, 1}});
    a.SetBands(1, {{125.0, 88.4, 176.8}, {250.0, 176.8, 353.6}});
    a.SetRange(125.0, 250.0);
    // Local point 0 answers with 4 and any other with 2. The excitation is at local point 0 of P1,
    // so the 4 in P1 is the driving point.
    a.AddExcitation(0, 0, 2, [](int, int, int, int l, int) { return std::complex<double>(l == 0 ? 4.0 : 2.0, 0.0); });
    const CString t = TransferFunctionReport(a.Project());
    EXPECT_EQ(0, t.Find("\r\nTransfer Function : Src(P1), Res(P1)\r\nFreq(Hz)\tLP#1(Src)->LP#1(Res)\tLP#1(Src)->LP#2(Res)\tLP#2(Src)->LP#1(Res)"));
    EXPECT_GT(t.Find("\t 4.00000e+000\t 2.00000e+000\r\n"), 0) << t.GetString();
    EXPECT_GT(t.Find("IPMI[0] = 0, IPMI[1] = 0\r\nFreq\tP1\tP2\r\n"), 0);
    // With the driving point included, P1 would average (4 + 2) / 2 = 3, so a 2 here shows that it
    // was left out.
    EXPECT_GT(t.Find("125\t 2.00000e+000"), 0) << "the driving point (4) is left out of the average";
}

}  // namespace ExpWindowModelTest_cpp
