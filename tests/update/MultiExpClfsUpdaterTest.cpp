// The multi-experiment CLF update: the model's transmission from cavity S1 to cavity S3 (its
// direct CLF plus the measured energy ratio to each shared structure times that structure's CLF
// into S3) meets the recomputed transmission CLF; the new transmission-CLF sets replace the old
// ones only when the model took the changes; the trace, its running numbers and its flag file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "platform/base/Path.h"
#include "platform/ui/UiDefs.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/MultiExpClfsUpdater.h"

using kvtest::CHybridFixture;

namespace {

namespace fs = std::filesystem;

struct MultiExpTempFolder {
    MultiExpTempFolder() {
        std::string pattern = (fs::temp_directory_path() / "kv_multiexp_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~MultiExpTempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const char* name) const { return (path / name).string(); }
    fs::path path;
};

std::string MultiExpReadTrace(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::erase(s, '\r');
    return s;
}

// Cavities S1 and S3; plates W and V joined to both, plate X to S1 only; four bands. The
// measured energy ratio S1 -> W is 0.5 and S1 -> V has none unless a test gives it. The project
// holds the old transmission-CLF set (S1 -> S3) and a multi-experiment ER set (kind 93); the
// recomputation makes a new set with the values in newClf and newBack.
struct MultiExpRooms {
    MultiExpRooms() : f({500, 630, 800, 1000}) {
        f.Cavity("S1", 20).Cavity("S3", 15).Plate("W", 0.5).Plate("V", 0.4).Plate("X", 0.3);
        f.Connect("S1", "W").Connect("W", "S3").Connect("S1", "V").Connect("V", "S3").Connect("S1", "X");
        f.Couple("S1", "S3", 1e-4).Couple("W", "S3", 2e-3).Couple("V", "S3", 1e-3).Couple("S1", "W", 3e-3);
        f.Couple("S1", "V", 2e-3).Couple("S1", "X", 1e-3);
        f.MeasuredEr("S1", "W", 0.5);
        model = f.Build();
        oldSet = f.AddTransmissionSet("Multi-Exp CLF Data");
        f.AddTransmissionClf("S1-", "S3-", oldClf, oldBack, oldSet);
        erSet = new CHSEAGeneralData("Exp ERs", f.project, 0, &f.GetBands());
        erSet->SetDataType(CMultiExpClfsUpdater::kMultiErKind);
        f.project->AddChild(erSet);
        f.onUpdateExpSubsystemIndex = [this] { ++indexUpdates; };
        f.onRecalcExpData = [this] {
            // The experiments' subsystem positions are renewed first.
            EXPECT_EQ(indexUpdates, recalcs + 1);
            ++recalcs;
            return TRUE;
        };
        f.onCalcMultiExpClfs = [this](LPCTSTR lpszTarget, CHSEASubsystemTable* pSources, BOOL bReverse) -> CMElement* {
            target = lpszTarget;
            reverse = bReverse;
            if (!pSources || pSources->GetCount() == 0) return nullptr;
            CHSEAGeneralData* pSet = f.AddTransmissionSet("New Multi-Exp CLF Data");
            f.AddTransmissionClf(pSources->GetAt(0), lpszTarget, newClf, newBack, pSet);
            return pSet;
        };
        f.onAskYesNo = [this](UINT nID, const CString& strText) {
            questions.emplace_back(nID, strText.str());
            return answer;
        };
    }
    // The model's transmission S1 -> S3 at the band, computed here from the model's CLFs and
    // the measured ratios.
    double Transmission(int b, double erV = 0.0) const {
        return model->GetDirectClf("S1-", "S3-", b) + 0.5 * model->GetDirectClf("W-F", "S3-", b) +
               erV * model->GetDirectClf("V-F", "S3-", b);
    }
    std::vector<CMElement*> Children() const {
        std::vector<CMElement*> out;
        for (int i = 0; i < f.project->GetChildCount(); ++i) out.push_back(f.project->GetChild(i));
        return out;
    }
    int Run(int band = -1, const std::string& trace = "") {
        return UpdateMultiExpClfsOfModel(model, band, FALSE, trace.empty() ? nullptr : trace.c_str());
    }

    std::vector<double> oldClf{1.5e-3, 1.5e-3, 2.5e-3, 1.5e-3};
    std::vector<double> oldBack{2e-3, 2e-3, 2e-3, 2e-3};
    std::vector<double> newClf = oldClf;
    std::vector<double> newBack = oldBack;
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
    CHSEAGeneralData* oldSet = nullptr;
    CHSEAGeneralData* erSet = nullptr;
    int recalcs = 0;
    int indexUpdates = 0;
    CString target;
    BOOL reverse = FALSE;
    int answer = IDNO;
    std::vector<std::pair<UINT, std::string>> questions;
};

TEST(MultiExpClfsUpdater, RaiseGivesTheDirectClfWhatThePathsLeaveOfNew) {
    MultiExpTempFolder temp;
    MultiExpRooms r;
    r.newClf[1] = 2.5e-3;
    const std::vector<CMElement*> before = r.Children();
    ASSERT_EQ(r.Run(-1, temp.File("raise.txt")), 1);
    // One comparison line: the bands whose old and new values are equal give none.
    const std::string trace = MultiExpReadTrace(temp.File("raise.txt"));
    const std::size_t at = trace.find("\t630\tOLD < NEW\tS1-\tS3-\t");
    ASSERT_NE(at, std::string::npos) << trace;
    EXPECT_EQ(trace.find("\tOLD < NEW\t", at + 5), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\tOLD > NEW\t"), std::string::npos) << trace;
    EXPECT_EQ(r.recalcs, 1);
    EXPECT_EQ(r.target, "S3-");
    EXPECT_TRUE(r.reverse);  // the old spectrum held both directions in every band
    // V has no measured ratio: its path counts nothing, and the direct CLF takes the rest.
    EXPECT_NEAR(r.Transmission(1), 2.5e-3, 2.5e-3 * 1e-12);
    EXPECT_NEAR(r.model->GetDirectClf("S1-", "S3-", 1), 1.5e-3, 1.5e-3 * 1e-12);
    EXPECT_NEAR(r.model->GetDirectClf("S3-", "S1-", 1), r.model->GetDirectClf("S1-", "S3-", 1) * 20 / 15, 2e-3 * 1e-12);
    for (int b : {0, 2, 3}) EXPECT_EQ(r.model->GetDirectClf("S1-", "S3-", b), 1e-4) << b;
    ASSERT_EQ(r.model->GetUpdateLogCount(), 1);
    EXPECT_EQ(r.model->GetUpdateLog(0)->GetUpdateCount(), 2);

    // The new set took the place of the old set and of the ER set.
    const std::vector<CMElement*> after = r.Children();
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), static_cast<CMElement*>(r.oldSet)), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), static_cast<CMElement*>(r.erSet)), 0);
    EXPECT_EQ(after.back()->GetName().Find("New Multi-Exp CLF Data"), 0);
}

TEST(MultiExpClfsUpdater, LowerScalesTheChangeablePartToNewLessTheFixedPart) {
    MultiExpRooms r;
    r.f.MeasuredEr("S1", "V", 0.2);
    // W -> S3 may change, V -> S3 is fixed.
    r.model->GetModClfList()->Add(std::make_unique<CModClf>("W", "S3", "", -1, 0));
    r.newClf[2] = 1.5e-3;
    const double vBefore = r.model->GetDirectClf("V-F", "S3-", 2);
    ASSERT_EQ(r.Run(), 1);
    EXPECT_NEAR(r.Transmission(2, 0.2), 1.5e-3, 1.5e-3 * 1e-12);
    // Changeable part 1e-4 + 0.5 x 2e-3 scaled to 1.5e-3 - 0.2 x 1e-3.
    const double s = 1.3e-3 / 1.1e-3;
    EXPECT_NEAR(r.model->GetDirectClf("S1-", "S3-", 2), 1e-4 * s, 1e-4 * 1e-12);
    EXPECT_NEAR(r.model->GetDirectClf("W-F", "S3-", 2), 2e-3 * s, 2e-3 * 1e-12);
    EXPECT_NEAR(r.model->GetDirectClf("S3-", "W-F", 2), 2e-3 * s * 0.5 / 15, 1e-4 * 1e-12);
    EXPECT_NEAR(r.model->GetDirectClf("S3-", "S1-", 2), 1e-4 * s * 20 / 15, 1e-4 * 1e-12);
    EXPECT_EQ(r.model->GetDirectClf("V-F", "S3-", 2), vBefore);
    EXPECT_TRUE(r.questions.empty());
}

// A changeable path without a measured energy ratio (S1 -> V has none) carries nothing of the
// transmission: its CLF into S3, which every other source and every solve of the model use,
// keeps its value, and the changeable part that carries the transmission takes the change.
TEST(MultiExpClfsUpdater, AChangeablePathWithoutAMeasuredRatioKeepsItsClf) {
    MultiExpRooms r;
    r.f.onUpdateMultiExpClfs = [](CHSEAData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTrace) {
        return UpdateMultiExpClfsOfModel(dynamic_cast<CSEAModelData*>(pModel), nBand, bUpdateResults, lpszTrace);
    };
    r.model->GetModClfList()->Add(std::make_unique<CModClf>("W", "S3", "", -1, 0));
    r.model->GetModClfList()->Add(std::make_unique<CModClf>("V", "S3", "", -1, 0));
    r.newClf[2] = 1.5e-3;
    const double vBefore = r.model->GetDirectClf("V-F", "S3-", 2), backBefore = r.model->GetDirectClf("S3-", "V-F", 2);
    ASSERT_GT(vBefore, 0.0);
    ASSERT_EQ(r.model->UpdateMultiExpClfs(-1, FALSE), 1);
    EXPECT_EQ(r.model->GetDirectClf("V-F", "S3-", 2), vBefore);
    EXPECT_EQ(r.model->GetDirectClf("S3-", "V-F", 2), backBefore);
    // The transmission meets the new value through the direct CLF and the path through W.
    EXPECT_NEAR(r.Transmission(2), 1.5e-3, 1.5e-3 * 1e-12);
    const double s = 1.5e-3 / 1.1e-3;
    EXPECT_NEAR(r.model->GetDirectClf("W-F", "S3-", 2), 2e-3 * s, 2e-3 * 1e-12);
    for (int i = 0; i < r.model->GetUpdateLog(0)->GetUpdateCount(); ++i)
        EXPECT_NE(r.model->GetUpdateLog(0)->GetUpdate(i)->Name1, "V-F");
}

TEST(MultiExpClfsUpdater, ARaiseThePathsAlreadyCarryChangesNothing) {
    MultiExpTempFolder temp;
    MultiExpRooms r;
    // The path through W alone carries 1e-3: a new value of 8e-4 leaves no positive direct CLF.
    // Had V's missing ratio entered the sum as the missing-value mark, the direct CLF would
    // have become huge.
    *static_cast<CHSEAClfFunction*>(r.oldSet->GetChild(0))->GetClfValuePtr(0, 0) = 5e-4;
    r.newClf[0] = 8e-4;
    const std::vector<BYTE> bytes = CHybridFixture::Bytes(r.model);
    const std::vector<CMElement*> before = r.Children();
    EXPECT_EQ(r.Run(-1, temp.File("raise.txt")), 0);
    EXPECT_EQ(CHybridFixture::Bytes(r.model), bytes);
    EXPECT_EQ(r.Children(), before);
    const std::string trace = MultiExpReadTrace(temp.File("raise.txt"));
    EXPECT_NE(trace.find("\tOLD < NEW\tERROR: The new direct CLF is less than or equal to zero.\n"), std::string::npos)
        << trace;
}

TEST(MultiExpClfsUpdater, ALowerWithNothingChangeableChangesNothing) {
    MultiExpTempFolder temp;
    MultiExpRooms r;
    // No direct CLF S1 -> S3 at band 2 and no changeable path: nothing can be scaled.
    CHSEAMatrixFunction* M = r.model->GetEtaMatrix(FALSE);
    ASSERT_NE(M, nullptr);
    *M->GetValuePtr(2, M->GetRowIndex("S3-"), M->GetColIndex("S1-")) = 0.0;
    r.newClf[2] = 1.5e-3;
    const std::vector<BYTE> bytes = CHybridFixture::Bytes(r.model);
    EXPECT_EQ(r.Run(-1, temp.File("lower.txt")), 0);
    EXPECT_EQ(CHybridFixture::Bytes(r.model), bytes);
    EXPECT_TRUE(r.questions.empty());
    const std::string trace = MultiExpReadTrace(temp.File("lower.txt"));
    EXPECT_NE(trace.find("\t800\tOLD > NEW\tERROR: The changeable CLFs are zero.\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\t800\tOLD > NEW\tW-F\t5.000000e-01\t1.000000e-03\t0.000000e+00\t0.000000e+00\n"),
              std::string::npos)
        << trace;
}

TEST(MultiExpClfsUpdater, NonPositiveChangeablePartAsksWhetherToGoOn) {
    for (int answer : {IDNO, IDYES}) {
        MultiExpRooms r;
        r.f.MeasuredEr("S1", "V", 0.2);
        r.model->GetModClfList()->Add(std::make_unique<CModClf>("W", "S3", "", -1, 0));
        r.answer = answer;
        r.newClf[1] = 2.5e-3;  // a raise in band 1
        r.newClf[2] = 1e-4;    // below the fixed part 2e-4 in band 2
        const std::vector<BYTE> bytes = CHybridFixture::Bytes(r.model);
        const std::vector<CMElement*> before = r.Children();
        const double band2 = r.model->GetDirectClf("S1-", "S3-", 2);
        const int nResult = r.Run();
        ASSERT_EQ(r.questions.size(), 1u) << answer;
        EXPECT_EQ(r.questions[0].first, 8145u);
        EXPECT_NE(r.questions[0].second.find("S1-"), std::string::npos);
        EXPECT_NE(r.questions[0].second.find("800"), std::string::npos);
        if (answer == IDNO) {
            // The run stops: the model, the old sets and the ER set stay, the new set goes.
            EXPECT_EQ(nResult, 0);
            EXPECT_EQ(CHybridFixture::Bytes(r.model), bytes);
            EXPECT_EQ(r.Children(), before);
        } else {
            // The pair is passed over at band 2; band 1 is raised.
            EXPECT_EQ(nResult, 1);
            EXPECT_EQ(r.model->GetDirectClf("S1-", "S3-", 2), band2);
            EXPECT_NEAR(r.Transmission(1, 0.2), 2.5e-3, 2.5e-3 * 1e-12);
        }
    }
}

TEST(MultiExpClfsUpdater, ARefusedLogLeavesTheProjectAsItWas) {
    MultiExpRooms r;
    // Q came into the project after the model was made: the model refuses every change of it.
    r.f.Cavity("Q");
    CHSEAGeneralData* pSet = r.f.AddTransmissionSet("Q set");
    r.f.AddTransmissionClf("S1-", "Q-", 1e-3, 0.0, pSet);
    r.newClf = r.oldClf;
    r.f.onCalcMultiExpClfs = [&r](LPCTSTR lpszTarget, CHSEASubsystemTable* pSources, BOOL) -> CMElement* {
        CHSEAGeneralData* p = r.f.AddTransmissionSet("New");
        const bool q = CString(lpszTarget) == "Q-";
        r.f.AddTransmissionClf(pSources->GetAt(0), lpszTarget, q ? CHybridFixture::Values(2e-3)
                                                                   : CHybridFixture::Values(r.oldClf),
                               q ? CHybridFixture::Values(0.0) : CHybridFixture::Values(r.oldBack), p);
        return p;
    };
    const std::vector<CMElement*> before = r.Children();
    EXPECT_EQ(r.Run(), 0);
    EXPECT_EQ(r.model->GetUpdateLogCount(), 0);
    EXPECT_EQ(r.Children(), before);
}

TEST(MultiExpClfsUpdater, OneBandComparedAndTheTraceNumbersRunOn) {
    MultiExpTempFolder temp;
    MultiExpRooms r;
    r.newClf[1] = 2.5e-3;
    r.newClf[3] = 2.5e-3;
    ASSERT_EQ(r.Run(3, temp.File("first.txt")), 1);
    // Only band 3 changed; bands 0 and 2 (equal) and band 1 (not asked for) give no line.
    CUpdateLog* log = r.model->GetUpdateLog(0);
    ASSERT_EQ(log->GetUpdateCount(), 2);
    for (int i = 0; i < log->GetUpdateCount(); ++i) EXPECT_EQ(log->GetUpdate(i)->Band, 3);
    EXPECT_EQ(r.model->GetDirectClf("S1-", "S3-", 1), 1e-4);
    // The new set keeps the old value where the model was not brought in line.
    auto* pKept = dynamic_cast<CHSEAClfFunction*>(r.Children().back()->GetChild(0));
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(*pKept->GetClfValuePtr(1, 0), 1.5e-3);
    EXPECT_EQ(*pKept->GetClfValuePtr(3, 0), 2.5e-3);
    const std::string first = MultiExpReadTrace(temp.File("first.txt"));
    EXPECT_EQ(first.rfind("########## MULTI EXP CLFS UPDATE ##########\nDATE TIME:\t", 0), 0u) << first;
    EXPECT_NE(first.find("[OLD/NEW]\t[TREE ITEM]\t[SRC]\t[RES]\t[500]\t[630]\t[800]\t[1000]\n"), std::string::npos);
    EXPECT_NE(first.find("NEW\tNew Multi-Exp CLF Data"), std::string::npos);
    EXPECT_NE(first.find("########## SEA MODEL UPDATE ##########"), std::string::npos);
    EXPECT_NE(first.find("0\tS1-\tS3-\t1000\tDCLF\t"), std::string::npos) << first;
    const std::regex line(R"((^|\n)(\d+)\t(\d+)\tOLD < NEW\t)");
    std::smatch m1;
    ASSERT_TRUE(std::regex_search(first, m1, line)) << first;
    EXPECT_EQ(m1[3], "1000");
    EXPECT_FALSE(std::regex_search(m1.suffix().first, first.cend(), line));

    // A second run in the same program run goes on numbering.
    r.newClf[3] = 3e-3;
    ASSERT_EQ(r.Run(3, temp.File("second.txt")), 1);
    const std::string second = MultiExpReadTrace(temp.File("second.txt"));
    std::smatch m2;
    ASSERT_TRUE(std::regex_search(second, m2, line)) << second;
    EXPECT_EQ(std::stoi(m2[2]), std::stoi(m1[2]) + 1);
    EXPECT_NEAR(r.Transmission(3), 3e-3, 3e-3 * 1e-12);
}

TEST(MultiExpClfsUpdater, TheModelWritesItsTraceOnlyWithTheFlagFile) {
    MultiExpTempFolder temp;
    MultiExpRooms r;
    r.f.tempFolder = CString(temp.path.string().c_str());
    CHSEAResultData* result = r.f.Result(r.model, "S1", {1.0, 0.1, 0.1, 0.1, 0.1});
    result->SetMultiInputPowerCalc(FALSE);
    r.f.onUpdateMultiExpClfs = [](CHSEAData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTrace) {
        return UpdateMultiExpClfsOfModel(dynamic_cast<CSEAModelData*>(pModel), nBand, bUpdateResults, lpszTrace);
    };
    auto traces = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(temp.path))
            n += entry.path().filename().string().rfind("_debug_multi_exp_clfs_update_", 0) == 0;
        return n;
    };
    r.newClf[1] = 2.5e-3;
    ASSERT_EQ(r.model->UpdateMultiExpClfs(-1, TRUE), 1);
    EXPECT_EQ(traces(), 0);
    EXPECT_TRUE(result->GetMultiInputPowerCalc());

    const CString flag = PathJoin(GetProgramFolder().GetString(), "_debug_multi_exp_clfs_update.flg");
    { std::FILE* f = std::fopen(flag.GetString(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    struct RemoveFlag {
        CString path;
        ~RemoveFlag() { std::remove(path.GetString()); }
    } removeFlag{flag};
    r.newClf[1] = 3e-3;
    ASSERT_EQ(r.model->UpdateMultiExpClfs(1, TRUE), 1);
    ASSERT_EQ(traces(), 1);
    for (const auto& entry : fs::directory_iterator(temp.path)) {
        const std::string trace = MultiExpReadTrace(entry.path().string());
        EXPECT_NE(trace.find("########## RESULT DATA UPDATE ##########"), std::string::npos);
        EXPECT_NE(trace.find("Result Data #0=\t"), std::string::npos) << trace;
    }
}

}  // namespace
