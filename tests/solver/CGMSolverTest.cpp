// The band solver on matrix and vector functions: energies against dense solves, gathering of
// wave-class-2 rows, breakdown with the relaxed tolerances, masks, empty bands, failures and
// cancels on several threads, the solver log.
#include "core/ElementKinds.h"
#include "solver/CGMSolver.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "DenseReference.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "platform/base/CrtFormat.h"
#include "platform/ui/MessageQueue.h"
#include "solver/SolverMessage.h"

namespace {

constexpr double dPi2 = 2 * 3.14159265358979;

std::vector<CString> g_messages;
void CollectMessage(UINT, const CString& strText) { g_messages.push_back(strText); }

// A model: its subsystem table, loss matrix, input powers and modal energies over nBands bands
// at 100, 200, ... Hz.
struct Model {
    Model(const std::vector<CString>& names, int nBands) : table(new CHSEASubsystemTable) {
        for (const CString& s : names)
            table->Add(s);
        matrix = std::make_unique<CHSEAMatrixFunction>("Eta", table, table, nBands, nullptr, 2);
        input = std::make_unique<CHSEAVectorFunction>("P", table, nBands, nullptr, 3);
        output = std::make_unique<CHSEAVectorFunction>("E", table, nBands, nullptr, 52);
        for (int k = 0; k < nBands; ++k) {
            const double f = 100.0 * (k + 1);
            *matrix->GetFrequencyPtr(k) = f;
            *input->GetFrequencyPtr(k) = f;
            *output->GetFrequencyPtr(k) = f;
        }
    }
    ~Model() {
        matrix.reset();
        input.reset();
        output.reset();
        table->ExternalRelease();
    }
    int Size() const { return table->GetCount(); }
    void SetBand(int k, const std::vector<double>& M) {
        const int n = Size();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                *matrix->GetValuePtr(k, i, j) = M[static_cast<std::size_t>(i) * n + j];
    }
    CHSEASubsystemTable* table;
    std::unique_ptr<CHSEAMatrixFunction> matrix;
    std::unique_ptr<CHSEAVectorFunction> input;
    std::unique_ptr<CHSEAVectorFunction> output;
};

std::vector<CString> PlateNames(int n) {
    std::vector<CString> names;
    for (int i = 0; i < n; ++i)
        names.push_back(CString(CrtFormat(i % 4 == 3 ? "Room%d-" : "Plate%d-F", i)));
    return names;
}

class SolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetUiThread();  // this thread shows the messages; others only report them
        g_messages.clear();
        m_testContext.onMessage = &CollectMessage;
    }
    void TearDown() override {
        CMatrixSolver::SetMaxThreads(0);
        m_testContext.onCreateSolveProgress = nullptr;
    }
    kvtest::CTestContext m_testContext;
};

}  // namespace

// Several bands of random SEA-like models, 2 to 500 subsystems, on one and on several threads:
// the energies are the plain dense iteration's bit for bit, divided by 2πf, and equal an LU
// solve of the band matrix to 1e-9.
TEST_F(SolverTest, EnergiesEqualDenseSolves) {
    const int nBands = 3;
    for (int nThreads : {1, 4}) {
        CMatrixSolver::SetMaxThreads(nThreads);
        for (int n : {2, 9, 60, 240, 500}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " threads=" << nThreads);
            Model model(PlateNames(n), nBands);
            std::vector<std::vector<double>> bands;
            for (int k = 0; k < nBands; ++k) {
                bands.push_back(kvtest::MakeSeaMatrix(n, 17u * n + k));
                model.SetBand(k, bands.back());
                for (int i = 0; i < n; ++i)
                    *model.input->GetValuePtr(k, i) = (i + k) % 5 == 0 || i == 0 ? 1.0 + k : 0.0;
            }
            CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
            EXPECT_TRUE(solver.IsDirectMode());
            ASSERT_TRUE(solver.Solve());
            for (int k = 0; k < nBands; ++k) {
                std::vector<const double*> rows(n);
                for (int i = 0; i < n; ++i)
                    rows[i] = &bands[k][static_cast<std::size_t>(i) * n];
                std::vector<double> b(model.input->GetValuePtr(k, 0), model.input->GetValuePtr(k, 0) + n);
                std::vector<double> xDense(n), xLU;
                ASSERT_TRUE(kvtest::DenseSolveBand(rows.data(), b.data(), xDense.data(), n, 1e-50, n));
                ASSERT_TRUE(kvtest::SolveLU(bands[k], b, xLU, n));
                const double f = 100.0 * (k + 1);
                for (int i = 0; i < n; ++i) {
                    xDense[i] /= dPi2 * f;
                    xLU[i] /= dPi2 * f;
                }
                const double* E = model.output->GetValuePtr(k, 0);
                EXPECT_EQ(0, std::memcmp(E, xDense.data(), sizeof(double) * n));
                EXPECT_LE(kvtest::MaxRelativeDifference(E, xLU.data(), n), 1e-9);
                // A band that ran to the iteration limit keeps its final ratio for the solver log.
                std::vector<double> xRatio(n);
                double dRatio = 0.0;
                kvtest::DenseBiCG(rows.data(), b.data(), xRatio.data(), n, 1e-50, n, dRatio);
                EXPECT_EQ(dRatio < 1e-50 ? 0.0 : dRatio, solver.GetResidual(k));
            }
        }
    }
}

// A model whose first subsystem ends "-E" is solved on its wave-class-2 rows and columns; the
// others get modal energy 0.
TEST_F(SolverTest, GathersWaveClassTwo) {
    const std::vector<CString> names = {"P1-E", "P1-S", "P1-F", "P2-E", "P2-S", "P2-F", "Room-", "Box-XX"};
    Model model(names, 2);
    const std::vector<int> solved = {2, 5, 6, 7};
    const int n = 4, N = 8;
    const std::vector<double> M = kvtest::MakeSeaMatrix(n, 5u);
    std::vector<double> full(N * N, 0.0);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            full[i * N + j] = 0.125 * (i + 1) + 0.01 * j;  // in-plane rows: values the solve must not see
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            full[solved[i] * N + solved[j]] = M[i * n + j];
    model.SetBand(0, full);
    model.SetBand(1, full);
    for (int i = 0; i < N; ++i) {
        *model.input->GetValuePtr(0, i) = 1.0;
        *model.output->GetValuePtr(0, i) = 99.0;
    }
    CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    EXPECT_FALSE(solver.IsDirectMode());
    EXPECT_EQ(4, solver.GetSize());
    ASSERT_TRUE(solver.Solve());
    std::vector<double> xLU;
    ASSERT_TRUE(kvtest::SolveLU(M, std::vector<double>(n, 1.0), xLU, n));
    for (int i = 0, k = 0; i < N; ++i) {
        const double e = *model.output->GetValuePtr(0, i);
        if (k < n && solved[k] == i) {
            const double expected = xLU[k++] / (dPi2 * 100.0);
            EXPECT_NEAR(e, expected, 1e-9 * std::fabs(expected)) << i;
        } else
            EXPECT_EQ(0.0, e) << i;
    }
    // No input in the second band: stored as 0 everywhere.
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(0.0, *model.output->GetValuePtr(1, i));
}

// The check of solutions at hand: every band a solve wrote passes, in place and gathered, at
// the tolerance's bound; each kind of change of what the solve read fails in its band only.
TEST_F(SolverTest, CheckBandsPassesWhatASolveWroteAndNothingElse) {
    struct Case {
        const char* what;
        bool bGathered;
        std::function<void(Model&)> change;  // applied to band 1 after the solve; none: all pass
    };
    // The first coupling of band 1 between two solved subsystems, tripled.
    auto tripleCoupling = [](Model& m) {
        for (int r = 2; r < m.Size(); ++r)
            for (int c = 2; c < m.Size(); ++c)
                if (r != c && *m.matrix->GetValuePtr(1, r, c) != 0.0) {
                    *m.matrix->GetValuePtr(1, r, c) *= 3.0;
                    return;
                }
        ADD_FAILURE() << "no coupling";
    };
    const std::vector<Case> cases = {
        {"as solved, in place", false, nullptr},
        {"as solved, gathered", true, nullptr},
        {"a coupling tripled", false, tripleCoupling},
        {"a coupling tripled, gathered", true, tripleCoupling},
        {"a total loss one part in a million more", false,
         [](Model& m) { *m.matrix->GetValuePtr(1, 5, 5) *= 1.000001; }},
        {"another input power", false, [](Model& m) { *m.input->GetValuePtr(1, 3) = 0.5; }},
        {"the input taken away", false,
         [](Model& m) {
             for (UINT i = 0; i < m.input->GetSubsystemCount(); ++i)
                 *m.input->GetValuePtr(1, static_cast<int>(i)) = 0.0;
         }},
        {"an energy where the solve writes none", true,
         [](Model& m) { *m.output->GetValuePtr(1, 1) = 1e-30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CString> names = PlateNames(12);
        if (c.bGathered)
            names[1] = "Plate1-E";  // an in-plane subsystem: its row is left out, its energy is 0
        Model model(names, 3);
        for (int k = 0; k < 3; ++k) {
            model.SetBand(k, kvtest::MakeSeaMatrix(12, 31u + k));
            *model.input->GetValuePtr(k, 0) = 1.0;
            *model.input->GetValuePtr(k, 7) = 0.25 * (k + 1);
        }
        CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
        ASSERT_TRUE(solver.Solve());
        EXPECT_EQ(solver.IsDirectMode(), !c.bGathered);
        if (c.change)
            c.change(model);
        std::vector<int> current;
        solver.CheckBands(CMatrixSolver::SolvedBound(1e-50), current);
        const std::vector<int> expected = c.change ? std::vector<int>{1, 0, 1} : std::vector<int>{1, 1, 1};
        EXPECT_EQ(current, expected);
    }
    // A band masked out of the check is not current; a bound of a loose tolerance is its root.
    Model model(PlateNames(4), 2);
    CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    const int mask[2] = {1, 0};
    solver.SetBandMask(mask, 2);
    std::vector<int> current;
    solver.CheckBands(CMatrixSolver::SolvedBound(1e-50), current);
    EXPECT_EQ(current, (std::vector<int>{1, 0}));  // no input and no energy: nothing to solve
    EXPECT_EQ(CMatrixSolver::SolvedBound(1e-6), 1e-3);
    EXPECT_EQ(CMatrixSolver::SolvedBound(1e-50), CMatrixSolver::SolvedBound(2.0));
}

// A model whose first subsystem is flexural but whose later rows include in-plane waves is not
// solved in place on its first rows: it gathers.
TEST_F(SolverTest, DirectModeOnlyWhenEverySubsystemIsSolved) {
    Model model({"P1-F", "P2-F", "P2-E"}, 1);
    const double m[] = {2.0, -1.0, 5.0, -1.0, 2.0, 7.0, 3.0, 4.0, 1.0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            *model.matrix->GetValuePtr(0, i, j) = m[i * 3 + j];
    *model.input->GetValuePtr(0, 0) = 1.0;
    *model.input->GetValuePtr(0, 2) = 1.0;
    CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    EXPECT_FALSE(solver.IsDirectMode());
    ASSERT_TRUE(solver.Solve());
    const double w = dPi2 * 100.0;
    EXPECT_NEAR(*model.output->GetValuePtr(0, 0), (2.0 / 3.0) / w, 1e-15);
    EXPECT_NEAR(*model.output->GetValuePtr(0, 1), (1.0 / 3.0) / w, 1e-15);
    EXPECT_EQ(0.0, *model.output->GetValuePtr(0, 2));
}

namespace {

// Records the tolerance of every run of the iteration.
class CRecordingSolver : public CCGMSolver {
public:
    using CCGMSolver::CCGMSolver;
    std::vector<double> tolerances;

protected:
    int BiCG(CBandWork& work, double t) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            tolerances.push_back(t);
        }
        return CCGMSolver::BiCG(work, t);
    }

private:
    std::mutex m_mutex;
};

}  // namespace

// diag(1, -1) breaks down in its first step at every tolerance: the band is tried with 1e-50,
// 1e-40, 1e-40·1e10 (just below 1e-30) and 1e-30, then fails with both messages; the band after
// it keeps its output values.
TEST_F(SolverTest, BreakdownRelaxesTheToleranceThenFails) {
    Model model({"A-F", "B-F"}, 2);
    for (int k = 0; k < 2; ++k) {
        *model.matrix->GetValuePtr(k, 0, 0) = 1.0;
        *model.matrix->GetValuePtr(k, 1, 1) = -1.0;
        *model.input->GetValuePtr(k, 0) = 1.0;
        *model.input->GetValuePtr(k, 1) = 1.0;
        *model.output->GetValuePtr(k, 0) = 7.0;
    }
    CRecordingSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    EXPECT_FALSE(solver.Solve());
    ASSERT_EQ(4u, solver.tolerances.size());
    EXPECT_EQ(1e-50, solver.tolerances[0]);
    EXPECT_EQ(1e-50 * 1e10, solver.tolerances[1]);
    EXPECT_EQ(1e-50 * 1e10 * 1e10, solver.tolerances[2]);
    EXPECT_LT(solver.tolerances[2], 1e-30);
    EXPECT_EQ(1e-30, solver.tolerances[3]);
    ASSERT_EQ(2u, g_messages.size());
    EXPECT_EQ(CString("ERROR: CCGMSolver::SolveMatrix\nTolerance=1.000000e-030"), g_messages[0]);
    EXPECT_EQ(CString("ERROR: CMatrixSolver::FrequencyLoop at 100Hz."), g_messages[1]);
    EXPECT_EQ(g_messages, solver.GetErrors());
    EXPECT_EQ(1.0, solver.GetResidual(0));  // the ratio of x = 0: no step completed
    EXPECT_EQ(7.0, *model.output->GetValuePtr(0, 0));
    EXPECT_EQ(7.0, *model.output->GetValuePtr(1, 0));
}

TEST_F(SolverTest, ToleranceOutsideZeroToOneIsIgnored) {
    Model model({"A-F"}, 1);
    CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    solver.SetTolerance(0.0);
    solver.SetTolerance(1.0);
    EXPECT_EQ(1e-50, solver.GetTolerance());
    solver.SetTolerance(1e-20);
    EXPECT_EQ(1e-20, solver.GetTolerance());
}

// A masked band keeps its output values; a band without input stores 0.
TEST_F(SolverTest, MaskedAndEmptyBands) {
    Model model({"A-F", "B-"}, 3);
    for (int k = 0; k < 3; ++k) {
        *model.matrix->GetValuePtr(k, 0, 0) = 2.0;
        *model.matrix->GetValuePtr(k, 1, 1) = 4.0;
        *model.output->GetValuePtr(k, 0) = 5.0;
        *model.output->GetValuePtr(k, 1) = 5.0;
    }
    *model.input->GetValuePtr(1, 0) = 1.0;
    const int mask[] = {1, 0, 1};
    CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    solver.SetBandMask(mask, 3);
    ASSERT_TRUE(solver.Solve());
    EXPECT_EQ(0.0, *model.output->GetValuePtr(0, 0));
    EXPECT_EQ(5.0, *model.output->GetValuePtr(1, 0));
    EXPECT_EQ(0.0, *model.output->GetValuePtr(2, 1));
}

// On several threads a failure in a middle band still stores every band before it and leaves
// every later band as it was; nothing is shown off the user-interface thread.
TEST_F(SolverTest, FailureInAMiddleBandOnThreads) {
    CMatrixSolver::SetMaxThreads(4);
    const int n = 200, nBands = 12, nBad = 5;
    Model model(PlateNames(n), nBands);
    for (int k = 0; k < nBands; ++k) {
        std::vector<double> M = kvtest::MakeSeaMatrix(n, 40u + k);
        if (k == nBad)
            M[0] = 0.0;  // a zero diagonal: the preconditioner cannot work
        model.SetBand(k, M);
        for (int i = 0; i < n; ++i) {
            *model.input->GetValuePtr(k, i) = 1.0;
            *model.output->GetValuePtr(k, i) = -1.0;
        }
    }
    CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    bool bResult = true;
    std::thread worker([&] { bResult = solver.Solve(); });
    worker.join();
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(g_messages.empty());
    ASSERT_EQ(2u, solver.GetErrors().size());
    EXPECT_EQ(CString("ERROR: CMatrixSolver::FrequencyLoop at 600Hz."), solver.GetErrors()[1]);
    for (int k = 0; k < nBands; ++k)
        EXPECT_EQ(k >= nBad, *model.output->GetValuePtr(k, 0) == -1.0) << k;
}

namespace {

class CCancellingProgress : public CSolveProgress {
public:
    static int nBandsShown;
    static int nCancelInBand;
    void SetBand(int nBand, double) override { nBandsShown = nBand; }
    BOOL PumpMessages() override { return nBandsShown >= nCancelInBand; }
};
int CCancellingProgress::nBandsShown = 0;
int CCancellingProgress::nCancelInBand = 0;

CSolveProgress* MakeCancellingProgress(int, CWnd*, int) { return new CCancellingProgress; }

}  // namespace

// A cancel in the progress window ends the solve at the band being solved, as a failure. On
// several threads the window is polled while the bands run; it cancels at once there.
TEST_F(SolverTest, CancelFromTheProgressWindow) {
    m_testContext.onCreateSolveProgress = &MakeCancellingProgress;
    for (int nThreads : {1, 4}) {
        SCOPED_TRACE(nThreads);
        CMatrixSolver::SetMaxThreads(nThreads);
        CCancellingProgress::nBandsShown = 0;
        CCancellingProgress::nCancelInBand = nThreads == 1 ? 2 : 0;
        g_messages.clear();
        const int n = 300, nBands = 8;
        Model model(PlateNames(n), nBands);
        for (int k = 0; k < nBands; ++k) {
            model.SetBand(k, kvtest::MakeSeaMatrix(n, 3u + k));
            *model.input->GetValuePtr(k, 0) = 1.0;
            *model.output->GetValuePtr(k, 0) = -1.0;
        }
        CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
        const BOOL bResult = solver.Solve();
        if (nThreads == 1) {
            EXPECT_FALSE(bResult);
            ASSERT_EQ(1u, g_messages.size());
            EXPECT_EQ(CString("ERROR: CMatrixSolver::FrequencyLoop at 200Hz."), g_messages.back());
            EXPECT_NE(-1.0, *model.output->GetValuePtr(0, 0));
            EXPECT_EQ(-1.0, *model.output->GetValuePtr(1, 0));
            continue;
        }
        // The window is polled while the bands run: the bands finished before the cancel was
        // seen are stored in order, the band it stopped and the later ones are not.
        if (bResult) {
            EXPECT_TRUE(g_messages.empty());
            continue;
        }
        ASSERT_EQ(1u, g_messages.size());
        int nStopped = -1;
        for (int k = 0; k < nBands; ++k)
            if (g_messages[0] == CString(CrtFormat("ERROR: CMatrixSolver::FrequencyLoop at %gHz.", 100.0 * (k + 1))))
                nStopped = k;
        ASSERT_GE(nStopped, 0);
        for (int k = 0; k < nBands; ++k)
            EXPECT_EQ(k >= nStopped, *model.output->GetValuePtr(k, 0) == -1.0) << k;
    }
}

TEST_F(SolverTest, ShapesThatDoNotMatchFailWithoutSolving) {
    Model model({"A-F", "B-F"}, 2);
    CHSEASubsystemTable* other = new CHSEASubsystemTable;
    other->Add("A-F");
    {
        CHSEAVectorFunction input("P", other, 2, nullptr, kKindInputPower);
        *input.GetValuePtr(0, 0) = 1.0;
        CCGMSolver solver(model.matrix.get(), &input, model.output.get(), FALSE);
        EXPECT_FALSE(solver.Solve());
        EXPECT_EQ(1u, solver.GetErrors().size());
    }
    other->ExternalRelease();
    CCGMSolver none(nullptr, nullptr, nullptr, FALSE);
    EXPECT_FALSE(none.Solve());
}

// The solver log: a line per band with a recorded breakdown, the header only in a new file.
TEST_F(SolverTest, SolverErrorLog) {
    std::string pattern = testing::TempDir() + "kvsolverlog_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    CString strFolder(pattern.c_str());
    m_testContext.logFolder = strFolder;
    Model model({"A-F", "B-F"}, 1);
    *model.matrix->GetValuePtr(0, 0, 0) = 1.0;
    *model.matrix->GetValuePtr(0, 1, 1) = -1.0;
    *model.input->GetValuePtr(0, 0) = 1.0;
    *model.input->GetValuePtr(0, 1) = 1.0;
    CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
    EXPECT_FALSE(solver.Solve());
    SolverLogSerialNumber = 0;
    WriteSolverErrorLog(&solver, "RESULT=%s,MODEL=%s", "R", "M");
    WriteSolverErrorLog(&solver, "RESULT=%s,MODEL=%s", "R", "M");
    std::ifstream in((strFolder + "/solver_error.log").GetString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_EQ(0u, s.find("[TIME]\t[AHP SN]\t[FREQ]\t[ERROR]\t[TOLERANCE]\t[DETAIL]\r\n"));
    EXPECT_EQ(s.find("[TIME]"), s.rfind("[TIME]"));
    EXPECT_NE(std::string::npos, s.find("\t00000000\t100\t1.000000e+000\t1.000000e-050\tRESULT=R,MODEL=M\r\n"));
    EXPECT_NE(std::string::npos, s.find("\t00000001\t100\t"));
}
