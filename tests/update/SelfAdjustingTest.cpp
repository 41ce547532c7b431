// The self-adjusting conversion factors from the imported geometry, and the CLF-ratio and
// DLF-alpha databases: measured ratios into group columns and their geometric mean, spectra
// derived for added pairs and subsystems, the largest CLF out of a subsystem, the update log
// built from a DLF database, and what a database keeps through the archive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelJunction.h"
#include "import/ModelSubsystem.h"
#include "solver/ASEAModelData.h"
#include "solver/UpdateLog.h"
#include "support/ExpSEABuilders.h"
#include "support/HybridFixture.h"
#include "update/GfxSelfAdjusting.h"
#include "update/SelfAdjustingDatabases.h"

namespace {

// An imported model under an analytical model with its wave-number spectra.
struct CGeometry {
    CGeometry() {
        analytical = new CASEAModelData(nullptr);
        model = new CModelData(analytical);
        analytical->AddChild(model);
        set = new CModelSubsystemSet(model);
        model->AddChild(set);
    }
    ~CGeometry() { analytical->InternalRelease(); }
    CGeometry(const CGeometry&) = delete;
    CGeometry& operator=(const CGeometry&) = delete;

    void Shell(const char* name, int type, double area, double perimeter, double mass = 0.0) {
        auto* p = new CModelShell(name, set, 13);
        p->SetSubsystemType(type);
        p->m_dArea = area;
        p->m_dPerimeter = perimeter;
        p->m_dMass = mass;
        set->AddChild(p);
    }
    void Cavity(const char* name, double surface, double volume) {
        auto* p = new CModelCavity(name, set);
        p->SetSubsystemType(6);
        p->m_dSurfaceArea = surface;
        p->m_dVolume = volume;
        set->AddChild(p);
    }
    // Wave numbers k of the full names at the band centres.
    void WaveNumbers(const std::vector<double>& centres, const std::vector<std::pair<const char*, double>>& k) {
        CHSEASubsystemTable* pTable = analytical->GetSubsystemTable();
        for (const auto& e : k) pTable->Add(e.first);
        auto* v = new CHSEAVectorFunction("Wave Number", pTable, static_cast<UINT>(centres.size()), analytical, 35);
        analytical->AddChild(v);
        for (std::size_t b = 0; b < centres.size(); b++) {
            *v->GetFrequencyPtr(static_cast<UINT>(b)) = centres[b];
            for (std::size_t i = 0; i < k.size(); i++) *v->GetValuePtr(static_cast<int>(b), static_cast<int>(i)) = k[i].second;
        }
    }
    CASEAModelData* analytical;
    CModelData* model;
    CModelSubsystemSet* set;
};

TEST(GfxSelfAdjusting, FactorsFromTheGeometry) {
    kvtest::CTestContext context;
    context.onMessage = [](UINT, const CString&) {};
    CGeometry g;
    g.Shell("P", 1, 1.0, 4.0, 2.0);
    g.Shell("Q", 2, 2.0, 6.0);
    g.Shell("B", 5, 1.0, 4.0);
    g.Cavity("C", 10.0, 20.0);
    g.WaveNumbers({100.0}, {{"P-F", 10.0}, {"Q-F", 5.0}});
    g.model->AddChild(new CModelJunctionSet(g.model));  // no line junction joins P and Q

    double v = 9.0;
    EXPECT_EQ(1, CGfxSelfAdjusting::GetDlfPerAlpha(g.model, "C-", &v, 1));
    EXPECT_NEAR(343.0 * 10 * 0.25 / (2 * M_PI * 100) / 20, v, 1e-15);
    EXPECT_NEAR(0.0682377, v, 5e-8);
    EXPECT_EQ(1, CGfxSelfAdjusting::GetDlfPerAlpha(g.model, "P-F", &v, 1));
    EXPECT_NEAR(2 * 4 / (M_PI * 10), v, 1e-15);
    EXPECT_NEAR(0.254648, v, 5e-7);
    // Shell to cavity: rho c / (2 pi f) / m'' with m'' = 2.
    EXPECT_EQ(1, CGfxSelfAdjusting::GetClfPerRatio(g.model, "P-F", "C-", &v, 1));
    EXPECT_NEAR(1.21 * 343.0 / (2 * M_PI * 100) / 2.0, v, 1e-15);

    // Found but of no type the formulas take, or no line junction: 0 and the output zeroed.
    for (auto call : {+[](CModelData* m, double* p) { return CGfxSelfAdjusting::GetDlfPerAlpha(m, "B", p, 1); },
                      +[](CModelData* m, double* p) { return CGfxSelfAdjusting::GetClfPerRatio(m, "P", "Q", p, 1); },
                      +[](CModelData* m, double* p) { return CGfxSelfAdjusting::GetClfPerRatio(m, "C", "P", p, 1); }}) {
        v = 9.0;
        EXPECT_EQ(0, call(g.model, &v));
        EXPECT_EQ(0.0, v);
    }
    // Not found, or more bands than the wave numbers hold: 0 and the output untouched.
    v = 9.0;
    EXPECT_EQ(0, CGfxSelfAdjusting::GetDlfPerAlpha(g.model, "Nowhere", &v, 1));
    EXPECT_EQ(9.0, v);
    double two[2] = {9.0, 9.0};
    EXPECT_EQ(0, CGfxSelfAdjusting::GetShellDlfPerAlpha(g.model, "P", two, 2));
    EXPECT_EQ(9.0, two[0]);
}

// The hybrid fixture with an analytical model of the test's choosing.
class CDatabaseFixture : public kvtest::CHybridFixture {
public:
    using CHybridFixture::CHybridFixture;
    CHSEAData* analytical = nullptr;
    CHSEAData* GetAnalyticalModel() override { return analytical; }

    // A CD experiment of the pair whose run holds the CLF ratios of both directions.
    void ClfRatioExperiment(const char* a, const char* b, const std::vector<double>& r0, const std::vector<double>& r1) {
        if (!GetMeasuredData()) MeasuredEr(a, b, 1.0);
        CHSEAExp* pExp = GetMeasuredData()->AddExpSet()->NewExperimentFromNames("CD", 25, a, b, "CD");
        CDAQExperiment* pRun = kvtest::AddRun(pExp, r0, r1);
        CString strFormat, strName;
        strFormat.LoadString(8007);
        strName.Format(strFormat, a, b);
        auto* pRatio = new CHSEAClfFunction(strName, a, b, static_cast<UINT>(r0.size()), pRun, 36);
        pRun->AddChild(pRatio);
        for (std::size_t i = 0; i < r0.size(); i++) {
            *pRatio->GetClfValuePtr(static_cast<int>(i), 0) = r0[i];
            *pRatio->GetClfValuePtr(static_cast<int>(i), 1) = r1[i];
        }
    }
};

double Column(CHSEAVectorFunction* p, const char* column, int b) { return *p->GetValuePtr(b, p->GetSubsystemIndex(column)); }

TEST(ClfRatioDatabase, GroupColumnsMeanAndDerivedSpectra) {
    CDatabaseFixture f({500, 630});
    f.Plate("A").Plate("B").Cavity("C").Plate("D");
    f.Couple("A", "B", {1e-3, 2e-3}).Clf("B", "A", {4e-4, 5e-4});
    f.analytical = f.Build();
    f.ClfRatioExperiment("A", "B", {0.25, 0.25}, {1.0, 4.0});  // plate-plate: sqrt(r0 r1)
    f.ClfRatioExperiment("A", "C", {2.0, 4.0}, {7.0, 7.0});    // plate-cavity: the forward ratio
    auto* pDatabase = new CHSEAClfRatioDatabase(f.project, &f.GetBands());
    f.project->AddChild(pDatabase);

    CHSEAClfRatioGroup* pGroup = pDatabase->AddGroup(1, {"A", "A"}, {"B", "C"}, 1);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(33, pGroup->GetID());
    EXPECT_EQ(3U, pGroup->GetSubsystemCount());
    EXPECT_DOUBLE_EQ(0.5, Column(pGroup, "A <-> B", 0));
    EXPECT_DOUBLE_EQ(1.0, Column(pGroup, "A <-> B", 1));
    EXPECT_EQ(2.0, Column(pGroup, "A <-> C", 0));
    EXPECT_DOUBLE_EQ(1.0, Column(pGroup, "Ave.", 0));
    EXPECT_DOUBLE_EQ(2.0, Column(pGroup, "Ave.", 1));
    EXPECT_EQ(500.0, *pGroup->GetFrequencyPtr(0));

    // A pair without an experiment leaves 0 and makes the mean 0.
    CHSEAClfRatioGroup* pEmpty = pDatabase->AddGroup(0, {"A", "D"}, {"B", "A"}, 1);
    EXPECT_EQ(0.0, Column(pEmpty, "D <-> A", 0));
    EXPECT_EQ(0.0, Column(pEmpty, "Ave.", 0));
    EXPECT_EQ(nullptr, pDatabase->AddGroup(3, {"A"}, {"B"}, 0));

    // Adding the pair twice refills the one spectrum: Ave x the analytical CLF both ways.
    CHSEAClfFunction* pSpectrum = pGroup->AddClfFunction(f.project, "A", "B");
    ASSERT_NE(nullptr, pSpectrum);
    EXPECT_EQ(pSpectrum, pGroup->AddClfFunction(f.project, "A", "B"));
    EXPECT_EQ(1, pGroup->GetChildCount());
    EXPECT_EQ(CString("A-F"), pSpectrum->GetPairSubsystemName(0));
    EXPECT_DOUBLE_EQ(1.0 * 1e-3, *pSpectrum->GetClfValuePtr(0, 0));
    EXPECT_DOUBLE_EQ(2.0 * 2e-3, *pSpectrum->GetClfValuePtr(1, 0));
    EXPECT_DOUBLE_EQ(2.0 * 5e-4, *pSpectrum->GetClfValuePtr(1, 1));
    EXPECT_EQ(2, pGroup->GetClfSubsystems()->GetCount());

    // A line-junction group takes no plate-cavity pair; an area group no plate-plate one.
    EXPECT_EQ(nullptr, pGroup->AddClfFunction(f.project, "A", "C"));
    EXPECT_EQ(1, f.CountMessages(8055));
    EXPECT_EQ(nullptr, pEmpty->AddClfFunction(f.project, "A", "B"));  // point junction: silently none
    EXPECT_EQ(1, f.CountMessages(8055));

    // The largest CLF out of B: the spectrum's reverse direction.
    double max[2];
    pDatabase->GetMaxClf("B-F", "", max, 2, TRUE);
    EXPECT_DOUBLE_EQ(2.0 * 5e-4, max[1]);
    pDatabase->GetMaxClf("A-F", "B-F", max, 2, TRUE);
    EXPECT_DOUBLE_EQ(4e-3, max[1]);
    EXPECT_EQ(1, pDatabase->UpdateAll(f.project));
}

TEST(ClfRatioDatabase, RefillStopsAtTheFirstSpectrumTheModelCannotGive) {
    CDatabaseFixture f({500});
    f.Plate("A").Plate("B");
    f.Couple("A", "B", 1e-3);
    f.analytical = f.Build();
    auto* pDatabase = new CHSEAClfRatioDatabase(f.project, &f.GetBands());
    f.project->AddChild(pDatabase);
    CHSEAClfRatioGroup* pGroup = pDatabase->AddGroup(1, {}, {}, -1);
    pGroup->AddChild(new CHSEAClfFunction("lost", "A-F", "Z-F", 1, pGroup, 36));
    EXPECT_EQ(0, pDatabase->UpdateAll(f.project));
    EXPECT_EQ(1, f.CountMessages(1102));
    f.analytical = nullptr;
    EXPECT_EQ(nullptr, pGroup->AddClfFunction(f.project, "A", "B"));
    EXPECT_EQ(1, f.CountMessages(7016));
}

TEST(DlfAlphaDatabase, SpectrumIsMeanAlphaTimesFactorPlusLargestClfOut) {
    CDatabaseFixture f({100, 125});
    f.Plate("X").Plate("Y").Plate("W");
    CGeometry g;
    g.Shell("X", 1, 1.0, CGfxSelfAdjusting::kPi);  // factor 2 P / (pi k A) = 0.2 at k = 10
    g.WaveNumbers({100.0, 125.0}, {{"X-F", 10.0}});
    f.analytical = g.analytical;

    auto* pClfs = new CHSEAClfRatioDatabase(f.project, &f.GetBands());
    f.project->AddChild(pClfs);
    CHSEAClfRatioGroup* pClfGroup = pClfs->AddGroup(2, {}, {}, -1);
    auto* pOut = new CHSEAClfFunction("out", "X-F", "Y-F", 2, pClfGroup, 36);
    auto* pIn = new CHSEAClfFunction("in", "W-F", "X-F", 2, pClfGroup, 36);
    pClfGroup->AddChild(pOut);
    pClfGroup->AddChild(pIn);
    *pOut->GetClfValuePtr(0, 0) = 0.003;
    *pIn->GetClfValuePtr(1, 1) = 0.004;  // X to W, the reverse direction of W to X

    auto* pDatabase = new CHSEADlfAlphaDatabase(f.project, &f.GetBands());
    f.project->AddChild(pDatabase);
    const int nReported = f.CountMessages(7257);
    CHSEADlfAlphaGroup* pGroup = pDatabase->AddGroup(1, {"X"}, 0);
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(13, pGroup->GetID());
    EXPECT_EQ(nReported + 1, f.CountMessages(7257));  // no experimental data: the columns stay 0
    EXPECT_EQ(0.0, *pGroup->GetValuePtr(0, 0));
    *pGroup->GetValuePtr(0, 0) = *pGroup->GetValuePtr(1, 0) = 0.1;
    pGroup->CalcAverage();

    CHSEADlfFunction* pDlf = pGroup->AddDlfFunction(f.project, "X");
    ASSERT_NE(nullptr, pDlf);
    EXPECT_EQ(CString("X-F"), pDlf->GetSubsystemName());
    EXPECT_NEAR(0.023, *pDlf->GetValuePtr(0), 1e-15);
    EXPECT_NEAR(0.024, *pDlf->GetValuePtr(1), 1e-15);
    EXPECT_EQ(nullptr, pDatabase->AddGroup(0, {"X"}, 0)->AddDlfFunction(f.project, "X"));  // beam group

    // The update log takes the DLF spectra as total DLFs.
    auto* pLog = new CUpdateLog(nullptr);
    EXPECT_TRUE(pLog->AddFromDataSet(pDatabase));
    ASSERT_EQ(2, pLog->GetUpdateCount());
    EXPECT_EQ(UPDATE_TOTAL_DLF, pLog->GetUpdate(0)->Type);
    EXPECT_NEAR(0.023, pLog->GetUpdate(0)->NewValue, 1e-15);
    pLog->InternalRelease();
}

TEST(SelfAdjustingDatabases, StoreLoadStoreGivesTheSameBytesAndTheCounter) {
    CDatabaseFixture f({500, 630});
    f.Plate("A").Plate("B");
    f.Couple("A", "B", 1e-3);
    f.analytical = f.Build();
    f.ClfRatioExperiment("A", "B", {0.5, 0.25}, {0.5, 4.0});
    auto* pClfs = new CHSEAClfRatioDatabase(f.project, &f.GetBands());
    f.project->AddChild(pClfs);
    pClfs->AddGroup(1, {"A"}, {"B"}, 0)->AddClfFunction(f.project, "A", "B");
    const DWORD nCounter = CHSEAClfRatioGroup::GetGroupCounter();
    auto* pDlfs = new CHSEADlfAlphaDatabase(f.project, &f.GetBands());
    f.project->AddChild(pDlfs);
    pDlfs->AddGroup(2, {"A", "B"}, 1);

    for (CHSEAData* pDatabase : {static_cast<CHSEAData*>(pClfs), static_cast<CHSEAData*>(pDlfs)}) {
        const dstest::Bytes bytes = dstest::StoreObject(pDatabase);
        CHSEAClfRatioGroup::SetGroupCounter(1000);
        CObject* pLoaded = dstest::LoadObject(bytes, RUNTIME_CLASS(CHSEAData));
        ASSERT_NE(nullptr, pLoaded);
        EXPECT_EQ(bytes, dstest::StoreObject(pLoaded));
        EXPECT_EQ(pDatabase->GetRuntimeClass(), pLoaded->GetRuntimeClass());
        static_cast<CMElement*>(pLoaded)->InternalRelease();
        if (pDatabase == pClfs) EXPECT_EQ(nCounter, CHSEAClfRatioGroup::GetGroupCounter());
    }
    auto* pLoaded = static_cast<CHSEAClfRatioDatabase*>(dstest::LoadObject(dstest::StoreObject(pClfs), RUNTIME_CLASS(CHSEAData)));
    ASSERT_EQ(1, pLoaded->GetClfRatioGroupCount());
    EXPECT_EQ(0, pLoaded->GetMergeOrder());
    EXPECT_EQ(2, pLoaded->GetClfRatioGroupTable(0)->GetCount());
    EXPECT_DOUBLE_EQ(1.0, static_cast<CHSEAClfRatioGroup*>(pLoaded->GetClfRatioGroup(0))->GetAverage(1));
    pLoaded->InternalRelease();

    // A child count beyond the bytes left is refused: the count follows the class tag, the
    // name and the kind.
    dstest::Bytes damaged = dstest::StoreObject(pDlfs);
    const std::size_t nAt = 6 + std::string("CHSEADlfAlphaDatabase").size() + 1 + pDlfs->GetName().GetLength() + 4;
    ASSERT_EQ(1U, damaged[nAt]);
    damaged[nAt + 3] = 0x7F;
    EXPECT_THROW(dstest::LoadObject(damaged, RUNTIME_CLASS(CHSEAData)), CArchiveException);
}

}  // namespace
