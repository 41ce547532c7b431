// What the windows ask of the models by subsystem and pair: the loss-factor spectra of a model
// and of the measured data, the copy of one subsystem's loss factors onto another (with the
// Hybrid SEA model's global CLFs), the leak CLF, the CLFs in which two results differ and the
// marks that a power contribution sets in a 3D model's subsystem tree.
#include "ResultTestUtil.h"

#include <memory>

#include "core/HSEAClfFunction.h"
#include "core/GfxUtil.h"
#include "core/HSEADlfFunction.h"
#include "expsea/HSEADaqData.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"

using namespace result_test;

namespace {

// Shells A and B, rooms R and S, two bands; A-B 1e-3, A-R 2e-3, B-S 3e-3, DLFs 0.01, modal
// densities 1, 2, 3, 4.
class PairTools : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        AddImported({{"A", 1, 10.0}, {"B", 1, 10.0}, {"R", 6, 2.0}, {"S", 6, 3.0}});
        model = AddModel({"A-F", "B-F", "R-", "S-"}, {500, 630});
        for (int b = 0; b < 2; b++) {
            for (int i = 0; i < 4; i++) {
                SetModalDensity(model, b, i, 1.0 + i);
                AddDlf(model, b, i, 0.01);
            }
            Couple(model, b, 0, 1, 1e-3);
            Couple(model, b, 0, 2, 2e-3);
            Couple(model, b, 1, 3, 3e-3 * (b + 1));
        }
        previousProject = theApp.GetCurrentProject();
        theApp.SetCurrentProject(project);
    }
    void TearDown() override {
        theApp.SetCurrentProject(previousProject);
        ResultFixture::TearDown();
    }
    CHSEAModelData* Hybrid() {
        auto* hybrid = new CHSEAModelData(model, project, 1, 0, FALSE, TRUE);
        project->AddChild(hybrid);
        hybrid->SetConnectionInfo(hybrid->GetSubsystemTable());
        return hybrid;
    }
    CSEAModelData* model = nullptr;
    CHSEAProject* previousProject = nullptr;
};

TEST_F(PairTools, SpectraOfAModelAreItsChildren) {
    CHSEAClfFunction* clf = model->GetClfFunction("A-F", "B-F");
    ASSERT_NE(clf, nullptr);
    EXPECT_EQ(clf->GetParent(), model);
    for (int b = 0; b < 2; b++) {
        EXPECT_DOUBLE_EQ(*clf->GetClfValuePtr(b, 0), 1e-3);
        EXPECT_DOUBLE_EQ(*clf->GetClfValuePtr(b, 1), model->GetDirectClf("B-F", "A-F", b));
    }
    CHSEADlfFunction* total = model->GetDlfFunction("B-F");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetName(), CString("Total DLF B-F"));
    EXPECT_EQ(total->GetID(), kKindTotalDlf);
    EXPECT_DOUBLE_EQ(*total->GetValuePtr(1), model->GetTotalDlf("B-F", 1));
    CHSEADlfFunction* intrinsic = model->GetSubsystemFunction("B-F");
    ASSERT_NE(intrinsic, nullptr);
    EXPECT_EQ(intrinsic->GetName(), CString("Intrinsic DLF B-F"));
    EXPECT_EQ(intrinsic->GetID(), kKindIntrinsicDlf);
    EXPECT_NEAR(*intrinsic->GetValuePtr(0), 0.01, 1e-12);
    // A name the model lacks gives nothing; a data set without values gives nothing.
    EXPECT_EQ(model->GetDlfFunction("X-"), nullptr);
    CHSEAData plain("Plain", kKindClfDlfData, nullptr, nullptr);
    EXPECT_EQ(plain.GetClfFunction("A-F", "B-F"), nullptr);
    EXPECT_EQ(plain.GetSubsystemFunction("A-F"), nullptr);
}

// The measured data give their matrix's CLFs (row to column) and total DLFs; they have no
// intrinsic DLFs.
TEST_F(PairTools, SpectraOfTheMeasuredData) {
    auto* daq = new CHSEADaqData(project, model->GetOctaveManager());
    project->AddChild(daq);
    daq->SetSubsystems(model->GetSubsystemTable());
    EXPECT_EQ(daq->GetClfFunction("A-F", "B-F"), nullptr);  // no matrix yet
    CHSEASubsystemTable* table = daq->GetSubsystemTable();
    auto* matrix = new CHSEAMatrixFunction("Measured", table, table, 2, daq, 31);
    for (int b = 0; b < 2; b++) {
        *matrix->GetFrequencyPtr(b) = b ? 630 : 500;
        *matrix->GetValuePtr(b, 0, 1) = 0.5e-3 * (b + 1);
        *matrix->GetValuePtr(b, 1, 0) = 0.25e-3;
        *matrix->GetValuePtr(b, 1, 1) = 0.02;
    }
    daq->AddChild(matrix);
    CHSEAClfFunction* clf = daq->GetClfFunction("A-F", "B-F");
    ASSERT_NE(clf, nullptr);
    EXPECT_DOUBLE_EQ(*clf->GetClfValuePtr(1, 0), 1e-3);
    EXPECT_DOUBLE_EQ(*clf->GetClfValuePtr(1, 1), 0.25e-3);
    EXPECT_EQ(daq->GetClfFunction("A-F", "B-F"), clf);
    CHSEADlfFunction* total = daq->GetDlfFunction("B-F");
    ASSERT_NE(total, nullptr);
    EXPECT_DOUBLE_EQ(*total->GetValuePtr(0), 0.02);
    EXPECT_EQ(daq->GetSubsystemFunction("B-F"), nullptr);
}

// The receiver takes the source's loss factors through the modal densities; the Hybrid SEA
// model also copies the source's global CLFs to the receiver.
TEST_F(PairTools, PairCopyGivesTheReceiverTheSourcesLossFactors) {
    CHSEAModelData* hybrid = Hybrid();
    CGClfData* data = hybrid->GetGClfData();
    ASSERT_NE(data, nullptr);
    auto* global = new CHSEAClfFunction("", "A-F", "S-", 2, data, 36);
    data->AddChild(global);
    *global->GetClfValuePtr(1, 0) = 4e-4;
    *global->GetClfValuePtr(1, 1) = 5e-4;

    ASSERT_EQ(hybrid->CopySubsystemPairValues("A-F", "B-F", -1), 1);
    hybrid->Recompute();
    for (int b = 0; b < 2; b++) {
        EXPECT_NEAR(hybrid->GetDirectClf("B-F", "R-", b), 2e-3, 1e-15) << b;
        EXPECT_NEAR(hybrid->GetDirectClf("R-", "B-F", b), model->GetDirectClf("R-", "A-F", b), 1e-15) << b;
        EXPECT_NEAR(hybrid->GetTotalDlf("B-F", b), model->GetTotalDlf("A-F", b), 1e-15) << b;
        EXPECT_NEAR(hybrid->GetDirectClf("B-F", "A-F", b), 1e-3, 1e-15) << b;
        // The source keeps its values.
        EXPECT_NEAR(hybrid->GetDirectClf("A-F", "R-", b), 2e-3, 1e-15) << b;
    }
    // B had a CLF into S and A has none: the copy takes that away.
    EXPECT_EQ(hybrid->GetDirectClf("B-F", "S-", 1), 0.0);
    EXPECT_DOUBLE_EQ(hybrid->GetGlobalClf("B-F", "S-", 1, -1, nullptr), 4e-4);
    EXPECT_DOUBLE_EQ(hybrid->GetGlobalClf("S-", "B-F", 1, -1, nullptr), 5e-4);
    EXPECT_DOUBLE_EQ(hybrid->GetGlobalClf("A-F", "S-", 1, -1, nullptr), 4e-4);

    Messages().clear();
    EXPECT_EQ(hybrid->CopySubsystemPairValues("A-F", "X-", -1), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].first, static_cast<UINT>(IDS_SEA_NAME_NOT_IN_MATRIX));
    EXPECT_EQ(hybrid->CopySubsystemPairValues("A-F", "A-F", -1), 0);
}

// The leak CLF of a pair without mass-law plates is the direct CLF in both directions; a
// second call refreshes the one spectrum; without an analytical model there is none.
TEST_F(PairTools, LeakClfOfAHybridModel) {
    CHSEAModelData* hybrid = Hybrid();
    CHSEAClfFunction* leak = hybrid->CalcLeakClf("R-", "A-F");
    ASSERT_NE(leak, nullptr);
    EXPECT_EQ(leak->GetName(), CString("Leak CLF R-->A-F"));
    EXPECT_EQ(leak->GetID(), kKindExcessClf);
    EXPECT_EQ(leak->GetParent(), hybrid);
    for (int b = 0; b < 2; b++) {
        EXPECT_DOUBLE_EQ(*leak->GetClfValuePtr(b, 0), hybrid->GetDirectClf("R-", "A-F", b));
        EXPECT_DOUBLE_EQ(*leak->GetClfValuePtr(b, 1), 2e-3);
        EXPECT_DOUBLE_EQ(*leak->GetFrequencyPtr(b), b ? 630 : 500);
    }
    EXPECT_EQ(hybrid->CreateClfExcessFunction("R-", "A-F"), leak);
    EXPECT_EQ(hybrid->CalcLeakClf("R-", "X-"), nullptr);
    theApp.SetCurrentProject(nullptr);
    EXPECT_EQ(hybrid->CalcLeakClf("R-", "B-F"), nullptr);
}

// The model with twice the CLF of A to R: the updated data hold that CLF and the changed total
// DLF of A, zero where both results agree.
TEST_F(PairTools, UpdatedClfDataOfTwoResults) {
    CHSEAModelData* hybrid = Hybrid();
    for (int b = 0; b < 2; b++) Couple(hybrid, b, 0, 2, 2e-3);
    hybrid->Recompute();
    auto* first = new CHSEAResultData(hybrid, "A", "Unit", project);
    auto* second = new CHSEAResultData(model, "A", "Unit", project);
    project->AddChild(first);
    project->AddChild(second);
    ASSERT_TRUE(first->SetUnitInputPower("A-F") && first->Update(FALSE));
    ASSERT_TRUE(second->SetUnitInputPower("A-F") && second->Update(FALSE));
    auto* data = new CHSEAGeneralData("Updated", project, kKindClfDlfData, model->GetOctaveManager());
    project->AddChild(data);
    data->SetSubsystems(model->GetSubsystemTable());
    EXPECT_FALSE(first->MakeUpdatedClfData(nullptr, data));
    ASSERT_TRUE(first->MakeUpdatedClfData(second, data));
    CHSEAMatrixFunction* matrix = data->GetClfDlfMatrix(FALSE);
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->GetName(), CString("CLFs/Total DLFs Matrix Data"));
    for (int b = 0; b < 2; b++) {
        EXPECT_NEAR(*matrix->GetValuePtr(b, 0, 2), 4e-3, 1e-15);
        EXPECT_NEAR(*matrix->GetValuePtr(b, 0, 0), hybrid->GetTotalDlf("A-F", b), 1e-15);
        EXPECT_EQ(*matrix->GetValuePtr(b, 0, 1), 0.0);
        EXPECT_EQ(*matrix->GetValuePtr(b, 1, 3), 0.0);
        EXPECT_EQ(*matrix->GetValuePtr(b, 3, 3), 0.0);
    }
    // A data set that already holds data is not filled again.
    EXPECT_FALSE(first->MakeUpdatedClfData(second, data));
}

// A node of a 3D model's subsystem tree that records how it was marked.
class MarkNode : public CMElement, public IContributionMarkNode {
public:
    MarkNode(LPCTSTR lpszName, CMElement* pParent) : CMElement(lpszName, pParent, 9) {}
    void MarkWithColor(const float rgb[3]) override {
        ++marks;
        colour[0] = rgb[0], colour[1] = rgb[1], colour[2] = rgb[2];
    }
    void MarkHighlighted() override { ++highlights; }
    int marks = 0;
    int highlights = 0;
    float colour[3] = {-1, -1, -1};
};

// A name cell highlights the subsystem it names without colouring it; a power or rate cell of
// any row colours every entry of its side's list in the colour of its rate (the largest in the
// top step); a column outside the lists marks nothing. The source A gives to B and to R.
TEST_F(PairTools, PowerContributionMarksItsSubsystems) {
    auto* result = new CHSEAResultData(model, "A", "Unit", project);
    project->AddChild(result);
    ASSERT_TRUE(result->SetUnitInputPower("A-F") && result->Update(FALSE));
    CHSEAPowerContribution* contribution = result->CalcPowerContribution("A-F", TRUE);
    ASSERT_NE(contribution, nullptr);
    auto* root = new CMElement("Model Subsystems", nullptr, 8);
    std::map<std::string, MarkNode*> nodes;
    for (const char* name : {"A", "B", "R", "S"}) {
        auto* node = new MarkNode(name, root);
        root->AddChild(node);
        nodes[name] = node;
    }
    auto reset = [&] {
        for (auto& entry : nodes) entry.second->marks = entry.second->highlights = 0;
    };
    auto nodeOf = [&](int nRow) {
        CString name = contribution->GetCellText(nRow, 4, 0, 3);
        CGfxUtil::RemoveWaveSuffix(name);
        return nodes.count(name.str()) ? nodes[name.str()] : nullptr;
    };
    ASSERT_EQ(contribution->GetOutflowCount(0), 2);
    MarkNode* largest = nodeOf(1);
    MarkNode* smaller = nodeOf(2);
    ASSERT_NE(largest, nullptr);
    ASSERT_NE(smaller, nullptr);
    ASSERT_NE(largest, smaller);

    EXPECT_EQ(contribution->MarkInModel(2, 4, 0, root), 1);
    EXPECT_EQ(smaller->highlights, 1);
    EXPECT_EQ(smaller->marks + largest->marks + largest->highlights, 0);

    for (int nRow : {2, 0}) {
        reset();
        EXPECT_EQ(contribution->MarkInModel(nRow, 6, 0, root), 2) << nRow;
        EXPECT_EQ(largest->marks, 1) << nRow;
        EXPECT_EQ(smaller->marks, 1) << nRow;
    }
    const DWORD top = GetRateScaleColor(15);
    EXPECT_FLOAT_EQ(largest->colour[0], static_cast<float>(top & 0xFF) / 255.0f);
    EXPECT_FLOAT_EQ(largest->colour[2], static_cast<float>((top >> 16) & 0xFF) / 255.0f);
    EXPECT_EQ(contribution->MarkInModel(1, 0, 0, root), 0);
    EXPECT_EQ(contribution->MarkInModel(1, 1, 0, nullptr), 0);
    root->InternalRelease();
}

// The in-plane flows of a plate ("-E", "-S") do not colour the plate: its flexural flow does.
// The source's flow to the room is named as an in-plane flow of the plate A here.
TEST_F(PairTools, InPlaneFlowsDoNotColourTheirPlate) {
    auto* result = new CHSEAResultData(model, "A", "Unit", project);
    project->AddChild(result);
    ASSERT_TRUE(result->SetUnitInputPower("A-F") && result->Update(FALSE));
    CHSEAPowerContribution* contribution = result->CalcPowerContribution("A-F", TRUE);
    ASSERT_NE(contribution, nullptr);
    ASSERT_EQ(contribution->GetOutflowCount(0), 2);
    CHSEASubsystemTable* names = contribution->GetSubsystemTable();
    ASSERT_NE(names, nullptr);
    const int nRoom = names->Find("R-");
    ASSERT_GE(nRoom, 0);
    names->GetAt(nRoom) = "A-E";
    auto* root = new CMElement("Model Subsystems", nullptr, 8);
    auto* plate = new MarkNode("A", root);
    auto* other = new MarkNode("B", root);
    root->AddChild(plate);
    root->AddChild(other);
    EXPECT_EQ(contribution->MarkInModel(0, 6, 0, root), 1);
    EXPECT_EQ(other->marks, 1);
    EXPECT_EQ(plate->marks, 0);
    root->InternalRelease();
}

}  // namespace
