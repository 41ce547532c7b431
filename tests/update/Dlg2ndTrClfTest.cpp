// Secondary transmission CLFs: the cavity triples, the initialisation MaxInit (CLFs 2 -> 3 and
// 1 -> 2 from the maximum CLFs or from the measured transmission CLF 1 -> 3 and applied as one
// update of the model) and the windowless calculation of the automatic process (the secondary
// CLF 1 -> 2 limited by its maximum, the model's transmissions between cavities brought to the
// transmission CLFs of the project).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/EnergyRatioFunction.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/ModClf.h"
#include "support/HybridFixture.h"
#include "update/Dlg2ndTrClf.h"

namespace Dlg2ndTrClfTest_cpp {

using kvtest::CHybridFixture;

using CTrCavities = kvtest::CTrCavityFixture;

// The object as the dialog runs it (with a document), recording its announcements.
class CTrClfUnderTest : public CDlg2ndTrClf {
public:
    // The windowless test passes false, and MaxInit then returns 0. The body runs after the member
    // document has been constructed, so its address can be handed over here although the member is
    // declared further down.
    explicit CTrClfUnderTest(CTrCavities& f, bool bWithDocument = true) {
        if (bWithDocument) SetDocument(&document);
        SetProject(f.project);
        SetModel(f.model);
    }
    // Each announcement is recorded before the base class handles it, so the list keeps the order
    // of the calls and the normal handling still takes place.
    void Notify(long lHint, CObject* pObject) override {
        hints.emplace_back(lHint, pObject);
        CDlg2ndTrClf::Notify(lHint, pObject);
    }
    CDocument document;
    std::vector<std::pair<long, CObject*>> hints;
};

// Picks the direction by where the function itself stores the source, so a caller need not know
// the stored order of the pair. An index other than 1 reads direction 0, so the source has to be
// one of the two names of the pair.
double TrValue(CHSEAClfFunction* F, const char* source, int k) {
    return *F->GetClfValuePtr(k, F->GetSubsystemIndex(source) == 1 ? 1 : 0);
}

// The tolerance is relative: an expected 2.5e-4 allows a difference of 2.5e-16. The added 1e-300
// keeps the tolerance above zero when the expected value is 0.
void ExpectNear(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected) + 1e-300) << what;
}

// Every value finite, and every reverse value the forward one times n(a) / n(b).
void ExpectReciprocalAndFinite(CHSEAGeneralData* pData, CHSEAModelData* pModel) {
    for (int i = 0; i < pData->GetChildCount(); ++i) {
        auto* F = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(i));
        // Children of another type are passed over, so an empty or mixed collection passes without
        // a failure; the tests look up the functions they need separately.
        if (!F) continue;
        const CString a = F->GetPairSubsystemName(0), b = F->GetPairSubsystemName(1);
        for (int k = 0; k < static_cast<int>(F->GetFrequencyCount()); ++k) {
            const double ab = *F->GetClfValuePtr(k, 0), ba = *F->GetClfValuePtr(k, 1);
            // The assertion leaves this helper at the first bad value, but the calling test goes
            // on after it.
            ASSERT_TRUE(std::isfinite(ab) && std::isfinite(ba)) << a.str() << " band " << k;
            // The densities are taken in the function's own stored order, so the check holds for a
            // reversed pair too. With n(a) = 0.5 and n(b) = 0.4 a forward 1e-4 needs a reverse
            // 1.25e-4, and a forward 0 needs a reverse 0.
            ExpectNear(ba, ab * pModel->GetModalDensity(a, k) / pModel->GetModalDensity(b, k), a.str().c_str());
        }
    }
}

// Null stands for a missing collection, one of another type and a name found more than once, so a
// duplicate left by an earlier run fails in the caller as well.
CHSEAGeneralData* Collection(CTrCavities& f, const char* name) {
    const auto found = f.Named(name);
    return found.size() == 1 ? dynamic_cast<CHSEAGeneralData*>(found[0]) : nullptr;
}

// ---- the triple --------------------------------------------------------------------------------

TEST(SecondaryTrClf, ATripleStoresAByteAndThreeNamesAndTheListHoldsItOnce) {
    C2ndTrCav t("C1-L", "C2-L", "C3-L");
    CMemFile file;
    {
        // The block ends the archive's life before the file is read back; Close has by then
        // written its buffered bytes to the file.
        CArchive ar(&file, CArchive::store);
        t.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    // Starts at a value other than the expected 0, so a read that delivers nothing cannot pass.
    BYTE first = 0xFF;
    file.Read(&first, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(file.GetLength(), 1u + 3 * 5);  // a length byte and four characters per name
    file.SeekToBegin();
    C2ndTrCav back;
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_TRUE(back.IsEqual(t));

    CDlg2ndTrClf tool;
    EXPECT_EQ(tool.AddCavityTriple("C1-L", "C2-L", "C3-L"), 1);
    EXPECT_EQ(tool.AddCavityTriple("C1-L", "C2-L", "C3-L"), 0);
    EXPECT_EQ(tool.AddCavityTriple("c1-L", "C2-L", "C3-L"), 1) << "names compare with their case";
    EXPECT_EQ(tool.GetTriples().GetCount(), 2);
    C2ndTrCavList copy;
    EXPECT_EQ(copy.Copy(tool.GetTriples()), 2);
    // Both stored triples differ just in the first name, so a key that leaves this name open has
    // to find the two of them.
    std::vector<C2ndTrCav*> found;
    EXPECT_EQ(copy.FindAll(C2ndTrCav::Key(nullptr, "C2-L", "C3-L"), found), 2) << "a missing name matches any";
    // The copy keeps the order of insertion, which puts the lower-case triple at index 1; -1
    // reports that nothing matches.
    EXPECT_EQ(copy.Find(C2ndTrCav::Key("c1-L", nullptr, nullptr), 1), 1);
    EXPECT_EQ(copy.Find(C2ndTrCav::Key("C1-R", nullptr, nullptr)), -1);
}

// ---- MaxInit ---------------------------------------------------------------------------------------

TEST(SecondaryTrClf, MaxInitFromTheTransmissionClfLeavesTheModelsClfWhereTheDerivationFails) {
    CTrCavities f;
    CTrClfUnderTest tool(f);
    tool.AddCavityTriple("C1", "C2", "C3");
    // The log count and the CLF of the last band are read first because MaxInit changes the model
    // itself.
    const int nLogs = f.model->GetUpdateLogCount();
    const double before23 = f.Clf("C2-", "C3-", 2);
    ASSERT_EQ(tool.MaxInit(), 1);
    EXPECT_EQ(f.model->GetUpdateLogCount(), nLogs + 1) << "the collection is one update of the model";

    CHSEAGeneralData* pClfs = Collection(f, CDlg2ndTrClf::kMaxInitClfName);
    CHSEAGeneralData* pErs = Collection(f, CDlg2ndTrClf::kMaxInitErName);
    ASSERT_TRUE(pClfs && pErs);
    EXPECT_EQ(pClfs->GetID(), kKindClfData);
    EXPECT_EQ(pErs->GetID(), kKindEnergyRatioData);
    CString c2("C2-"), c3("C3-"), c1("C1-");
    CHSEAClfFunction* F23 = pClfs->FindClfFunction(c2, c3, FALSE);
    CHSEAClfFunction* F12 = pClfs->FindClfFunction(c1, c2, FALSE);
    ASSERT_TRUE(F23 && F12);
    // CLF23 = (TrCLF13 - ER(C1, W2) CLF(W2 -> C3)) / ER12; the last band's is negative.
    ExpectNear(TrValue(F23, "C2-", 0), (1e-4 - 0.05 * 1e-3) / 0.2, "CLF23 band 0");
    // Band 0 gives 5e-5 / 0.2 = 2.5e-4 and band 1 gives 4e-5 / 0.25 = 1.6e-4: the part that passes
    // through the plate is taken off before the division by the energy ratio.
    ExpectNear(TrValue(F23, "C2-", 1), (8e-5 - 0.04 * 1e-3) / 0.25, "CLF23 band 1");
    // The failed band is stored as an exact 0 in both directions. This 0 marks a band without a
    // result and is not carried into the model, as the comparison with before23 shows.
    EXPECT_EQ(TrValue(F23, "C2-", 2), 0.0);
    EXPECT_EQ(TrValue(F23, "C3-", 2), 0.0);
    EXPECT_EQ(f.Clf("C2-", "C3-", 2), before23) << "a band whose derivation failed keeps the model's CLF";
    ExpectNear(f.Clf("C2-", "C3-", 0), TrValue(F23, "C2-", 0), "CLF23 applied");

    CEnergyRatioFunction* G23 = pErs->GetEnergyRatioFunction("C2", "C3");
    ASSERT_TRUE(G23);
    // The energy ratio follows the CLF: 0 in the band whose derivation failed, positive where it
    // succeeded.
    EXPECT_EQ(*G23->GetValuePtr(2), 0.0);
    EXPECT_GT(*G23->GetValuePtr(0), 0.0);
    ExpectReciprocalAndFinite(pClfs, f.model);
    for (int i = 0; i < pErs->GetChildCount(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(std::isfinite(*static_cast<CEnergyRatioFunction*>(pErs->GetChild(i))->GetValuePtr(k)));
}

// The expected values are rebuilt by hand from the model's state before the run. TrCLF13 is ER12 x
// (CLF23 + s), with ER12 = CLF12 / TDLF2 and s the path through the plate, which solved for CLF12
// gives TrCLF13 x TDLF2 / (CLF23 + s).
TEST(SecondaryTrClf, TheClf12BalancesCavity2AndIsCappedByTheModelsClf12AndIdlf1) {
    // Cavity 1's internal DLF is what limits the rise of the CLF 1 -> 2, not cavity 2's: with a
    // tiny IDLF of C2 the derived CLF 1 -> 2 still stands.
    CTrCavities f(false, 1e-7);
    CTrClfUnderTest tool(f);
    tool.AddCavityTriple("C1", "C2", "C3");
    // The model's values before the collection is applied.
    std::vector<double> tdlf2(3), s(3), clf12(3), idlf1(3);
    // This loop has to stay ahead of MaxInit: the update it applies changes CLFs, and with them
    // the total DLFs read here.
    for (int k = 0; k < 3; ++k) {
        tdlf2[k] = f.model->GetTotalDlf("C2-", k);
        // The path from cavity 2 over the plate W2 to cavity 3: the CLF into the plate times the
        // fraction of the plate's loss that goes on to C3. It adds to the direct CLF 2 -> 3.
        s[k] = f.Clf("C2-", "W2-F", k) * f.Clf("W2-F", "C3-", k) / f.model->GetTotalDlf("W2-F", k);
        clf12[k] = f.Clf("C1-", "C2-", k);
        idlf1[k] = f.model->GetIntrinsicDlf("C1-", k);
    }
    ASSERT_EQ(tool.MaxInit(), 1);
    CHSEAGeneralData* pClfs = Collection(f, CDlg2ndTrClf::kMaxInitClfName);
    ASSERT_TRUE(pClfs);
    CString c1("C1-"), c2("C2-"), c3("C3-");
    CHSEAClfFunction* F12 = pClfs->FindClfFunction(c1, c2, FALSE);
    CHSEAClfFunction* F23 = pClfs->FindClfFunction(c2, c3, FALSE);
    ASSERT_TRUE(F12 && F23);
    for (int k = 0; k < 3; ++k) {
        const double v = TrValue(F23, "C2-", k);
        const double uncapped = CTrCavities::kTr13[k] * tdlf2[k] / (v + s[k]);
        // The minimum limits a rise alone. If the derived CLF lies below the model's, the
        // difference is negative and is taken in full.
        const double expected = clf12[k] + std::min(uncapped - clf12[k], 0.99 * idlf1[k]);
        ExpectNear(TrValue(F12, "C1-", k), expected, "CLF12");
        ExpectNear(uncapped * (v + s[k]) / tdlf2[k], CTrCavities::kTr13[k], "energy balance of cavity 2");
    }
    CEnergyRatioFunction* G12 = Collection(f, CDlg2ndTrClf::kMaxInitErName)->GetEnergyRatioFunction("C1", "C2");
    ASSERT_TRUE(G12);
    // The stored ratio equals uncapped / TDLF2, so the limit by the internal DLF acts on the CLF
    // and leaves the energy ratio as derived.
    ExpectNear(*G12->GetValuePtr(0), CTrCavities::kTr13[0] / (TrValue(F23, "C2-", 0) + s[0]), "ER12 = CLF12 / TDLF2");
}

// Without plates between C2 and C3 and without transmission in the last band, the CLF 2 -> 3
// there is 0 and the CLF 1 -> 2 would divide by 0: the band is written as 0, never inf or NaN.
TEST(SecondaryTrClf, ABandWithoutAnyPath2To3GivesNoClf12) {
    struct CNoPlates : CTrCavities {
        // Reports success with an empty plate table, which makes s 0 and leaves the direct CLF as
        // the one path from C2 to C3.
        BOOL GetMassLawPlates(LPCTSTR, LPCTSTR, CHSEASubsystemTable&) override { return TRUE; }
    } f;
    *f.tr13->GetClfValuePtr(2, 0) = 0.0;
    CTrClfUnderTest tool(f);
    tool.AddCavityTriple("C1", "C2", "C3");
    const double before12 = f.Clf("C1-", "C2-", 2);
    ASSERT_EQ(tool.MaxInit(), 1);
    CHSEAGeneralData* pClfs = Collection(f, CDlg2ndTrClf::kMaxInitClfName);
    ASSERT_TRUE(pClfs);
    CString c1("C1-"), c2("C2-");
    CHSEAClfFunction* F12 = pClfs->FindClfFunction(c1, c2, FALSE);
    ASSERT_TRUE(F12);
    // The other bands still get their values, so one band without a path does not discard the
    // whole function.
    EXPECT_EQ(TrValue(F12, "C1-", 2), 0.0);
    EXPECT_GT(TrValue(F12, "C1-", 0), 0.0);
    ExpectReciprocalAndFinite(pClfs, f.model);
    // The 0 in the collection does not overwrite the model's CLF in this band.
    EXPECT_EQ(f.Clf("C1-", "C2-", 2), before12);
}

// The two maxima cover both sides of the rule: the CLF 2 -> 3 of 2e-4 lies above its maximum of
// 1.5e-4 and comes down to it, while the CLF 1 -> 2 of 1e-4 lies below 3e-4 and goes up.
TEST(SecondaryTrClf, PositiveMaximaGiveOnlyClfsFromTheMaximaAndLowerAClfAboveIt) {
    CTrCavities f;
    CHybridFixture::SetMaxClf(f.model, "C2", "C3", 1.5e-4);  // the model's CLF 2 -> 3 is 2e-4
    CHybridFixture::SetMaxClf(f.model, "C1", "C2", 3e-4);
    CTrClfUnderTest tool(f);
    tool.AddCavityTriple("C1", "C2", "C3");
    // Read before the run, since the expected CLF 1 -> 2 depends on the internal DLF the model has
    // at that time.
    const double idlf1 = f.model->GetIntrinsicDlf("C1-", 0);
    ASSERT_EQ(tool.MaxInit(), 1);
    CHSEAGeneralData* pClfs = Collection(f, CDlg2ndTrClf::kMaxInitClfName);
    CHSEAGeneralData* pErs = Collection(f, CDlg2ndTrClf::kMaxInitErName);
    ASSERT_TRUE(pClfs && pErs);
    // Energy ratios come from the derivation out of the measured transmission CLF. With positive
    // maxima for both pairs this derivation is not used, so the collection exists but stays empty.
    EXPECT_EQ(pErs->GetChildCount(), 0);
    EXPECT_EQ(pClfs->GetChildCount(), 2);
    CString c1("C1-"), c2("C2-"), c3("C3-");
    CHSEAClfFunction* F23 = pClfs->FindClfFunction(c2, c3, FALSE);
    CHSEAClfFunction* F12 = pClfs->FindClfFunction(c1, c2, FALSE);
    ASSERT_TRUE(F23 && F12);
    for (int k = 0; k < 3; ++k) {
        ExpectNear(TrValue(F23, "C2-", k), 1.5e-4, "lowered to the maximum");
        ExpectNear(f.Clf("C2-", "C3-", k), 1.5e-4, "the model's CLF lowered");
    }
    // The full rise is 3e-4 - 1e-4 = 2e-4. The CLF reaches its maximum if 0.99 x IDLF1 is at least
    // that much, otherwise it stops at 1e-4 + 0.99 x IDLF1.
    ExpectNear(TrValue(F12, "C1-", 0), 1e-4 + std::min(2e-4, 0.99 * idlf1), "raised toward the maximum");
    ExpectReciprocalAndFinite(pClfs, f.model);
}

// A second run replaces the collections of the first instead of adding to them; otherwise the
// lookup by name would find two.
TEST(SecondaryTrClf, RunningMaxInitTwiceKeepsOneCollectionOfEachKind) {
    CTrCavities f;
    CTrClfUnderTest tool(f);
    tool.AddCavityTriple("C1", "C2", "C3");
    ASSERT_EQ(tool.MaxInit(), 1);
    CMElement* pFirstClfs = f.Named(CDlg2ndTrClf::kMaxInitClfName).at(0);
    CMElement* pFirstErs = f.Named(CDlg2ndTrClf::kMaxInitErName).at(0);
    // Drops the announcements of the first run, so that the count below covers the second run
    // alone.
    tool.hints.clear();
    ASSERT_EQ(tool.MaxInit(), 1);
    EXPECT_EQ(f.Named(CDlg2ndTrClf::kMaxInitClfName).size(), 1u);
    EXPECT_EQ(f.Named(CDlg2ndTrClf::kMaxInitErName).size(), 1u);
    int nRemoved = 0;
    // The pointers are compared as addresses and not dereferenced, because the objects of the
    // first run may be gone by now. Each match adds 1.
    for (const auto& [hint, p] : tool.hints) nRemoved += hint == CDlg2ndTrClf::kHintRemoved && (p == pFirstClfs || p == pFirstErs);
    EXPECT_EQ(nRemoved, 2) << "the first run's collections are announced as removed";
}

// The two fixtures differ in the order in which a pair is stored, and the same triple has to give
// the same result for both.
TEST(SecondaryTrClf, AFunctionStoredForTheReversedPairIsReadInDirection0) {
    CTrCavities forward, reversed(true);
    for (CTrCavities* f : {&forward, &reversed}) {
        CTrClfUnderTest tool(*f);
        tool.AddCavityTriple("C1", "C2", "C3");
        ASSERT_EQ(tool.MaxInit(), 1);
    }
    CString c2("C2-"), c3("C3-");
    CHSEAClfFunction* a = Collection(forward, CDlg2ndTrClf::kMaxInitClfName)->FindClfFunction(c2, c3, FALSE);
    CHSEAClfFunction* b = Collection(reversed, CDlg2ndTrClf::kMaxInitClfName)->FindClfFunction(c2, c3, FALSE);
    ASSERT_TRUE(a && b);
    // Exact equality is intended: the stored order may select another column but must not send the
    // value through a conversion by modal densities, which could round it.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(TrValue(a, "C2-", k), TrValue(b, "C2-", k)) << k;
}

// The fixture has transmission data for C1 -> C3 and none for C3 -> C1, so the reversed triple
// finds nothing to derive from. MaxInit still returns 1, as a skipped triple is no failure of the
// run.
TEST(SecondaryTrClf, ATripleWithoutTransmissionDataGetsAnEmptyDataElementAndIsSkipped) {
    CTrCavities f;
    CTrClfUnderTest tool(f);
    tool.AddCavityTriple("C3", "C2", "C1");
    const auto before = CHybridFixture::Bytes(f.model);
    ASSERT_EQ(tool.MaxInit(), 1);
    CString strName;
    // The data element is named after the third cavity of the triple, the receiver, which is C1
    // here.
    strName.Format(CDlg2ndTrClf::IDS_TR_CLF_DATA_NAME, "C1");
    const auto found = f.Named(strName);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetID(), kKindMultiExpClfData);
    EXPECT_EQ(found[0]->GetChildCount(), 0);
    EXPECT_EQ(Collection(f, CDlg2ndTrClf::kMaxInitClfName)->GetChildCount(), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.Clf("C2-", "C3-", k), 2e-4 * 1.0) << "model CLFs as they were";
    EXPECT_NE(before.size(), 0u);
}

// Two conditions stop MaxInit before it creates or changes anything: no document, and no
// experimental data. The second one also puts out one message.
TEST(SecondaryTrClf, MaxInitChangesNothingWithoutDocumentOrExperimentalData) {
    CTrCavities f;
    CTrClfUnderTest windowless(f, false);
    windowless.AddCavityTriple("C1", "C2", "C3");
    EXPECT_EQ(windowless.MaxInit(), 0);
    EXPECT_TRUE(f.Named(CDlg2ndTrClf::kMaxInitClfName).empty());

    struct CNoData : CTrCavities {
        CHSEAData* GetExperimentalData() override { return nullptr; }
    } g;
    CTrClfUnderTest tool(g);
    tool.AddCavityTriple("C1", "C2", "C3");
    // The serialised bytes of the whole model are compared, which catches a change in places the
    // test does not name.
    const auto before = CHybridFixture::Bytes(g.model);
    EXPECT_EQ(tool.MaxInit(), 0);
    EXPECT_EQ(g.CountMessages(CDlg2ndTrClf::IDS_NO_EXP_DATA), 1);
    EXPECT_EQ(CHybridFixture::Bytes(g.model), before);
    EXPECT_TRUE(g.Named(CDlg2ndTrClf::kMaxInitClfName).empty());
}

// ---- the automatic process -------------------------------------------------------------------------

CHSEAClfFunction* Secondary(CDlg2ndTrClf& tool) {
    // The data element is looked up by the receiving cavity. GetTrClfData makes the element if it
    // is missing, so call this after the calculation and not to test whether one exists.
    CHSEAGeneralData* pData = tool.GetTrClfData("C2");
    CString a("C1-"), b("C2-");
    return pData ? pData->FindClfFunction(a, b, TRUE) : nullptr;
}

TEST(SecondaryTrClfProcess, AtABandWithoutClf23OrTdlf2NothingIsWritten) {
    // Model positions: C1 0, C2 1, C3 2; M[band][row][column] holds -n CLF(column -> row) off
    // the diagonal and n TDLF on it.
    struct Case {
        const char* what;
        int row, column;
    } cases[] = {{"CLF 2 -> 3 of 0", 2, 1}, {"TDLF of cavity 2 of 0", 1, 1}};
    // A new fixture per case keeps the zero of the first case out of the second. Entry (2, 1)
    // holds the CLF from C2 to C3, entry (1, 1) the total DLF of C2; both are needed as divisors
    // or factors of the secondary CLF.
    for (const Case& c : cases) {
        CTrCavities f;
        *f.model->GetEtaMatrix(FALSE)->GetValuePtr(1, c.row, c.column) = 0.0;
        CDlg2ndTrClf tool;
        tool.SetProject(f.project);
        tool.SetModel(f.model);
        tool.SetBand(1);
        tool.AddCavityTriple("C1", "C2", "C3");
        // Counted beforehand to show that the band is rejected before a data element is created
        // for the result.
        const int nChildren = f.project->GetChildCount();
        EXPECT_EQ(tool.CalcTrClfAtBand(*tool.GetTriples().GetAt(0), f.tr13, 1), 0) << c.what;
        EXPECT_EQ(f.project->GetChildCount(), nChildren) << c.what << ": no data element made";
    }
}

// The secondary CLF at band 0 with the maximum of the pair 1 -> 2 at or below it (half of it,
// or equal to it): the secondary CLF becomes 0.99 of the maximum in both directions and the
// model's CLF 2 -> 3 rises so that the transmission 1 -> 3 stays, unless the maximum of 2 -> 3 or
// the internal DLF of cavity 2 stops it. One just below its maximum stays as computed.
TEST(SecondaryTrClfProcess, ASecondaryClfAboveItsMaximumIsLoweredAndTheClf23RaisedToKeepTheTransmission) {
    enum Limit { kNone, kMax23, kIdlfFloor, kBelow };
    struct Case {
        const char* what;
        Limit limit;
        double over;  // the secondary CLF over its maximum
    } cases[] = {{"raised", kNone, 2.0},
                 {"at the maximum", kNone, 1.0},
                 {"just below the maximum", kBelow, 0.995},
                 {"at 0.99 of the maximum 2 -> 3", kMax23, 2.0},
                 {"at the IDLF floor", kIdlfFloor, 2.0}};
    for (const Case& c : cases) {
        // The internal DLF of cavity 2 is what the rise of the CLF 2 -> 3 draws on. 1e-9 leaves
        // practically nothing to draw on, while 0.005 leaves room in the other cases.
        CTrCavities f(false, c.limit == kIdlfFloor ? 1e-9 : 0.005);
        const int b = 0;
        const double d23 = f.Clf("C2-", "C3-", b), t2 = f.model->GetTotalDlf("C2-", b);
        const double s = f.Clf("C2-", "W2-F", b) * f.Clf("W2-F", "C3-", b) / f.model->GetTotalDlf("W2-F", b);
        // The secondary CLF the tool is expected to compute, from which the maximum is then set:
        // half of v for over = 2, v itself for 1 and about 1.005 v for 0.995.
        const double v = CTrCavities::kTr13[b] * t2 / (d23 + s);
        const double m12 = v / c.over;
        CHybridFixture::SetMaxClf(f.model, "C1", "C2", m12);
        const double fac = 0.99 * m12 / v, h = s / d23;
        // Solves fac x (raised + s) = d23 + s, so that the lowered CLF 1 -> 2 and the raised CLF 2
        // -> 3 give the same transmission. For over = 2, fac is 0.495; without a plate path h
        // would be 0 and the CLF would rise to about 2.02 d23.
        const double raised = d23 * ((h + 1) / fac - h);
        // The maximum is set below the value needed, so the rise ends at 0.99 / 1.5 = 0.66 of
        // raised.
        if (c.limit == kMax23) CHybridFixture::SetMaxClf(f.model, "C2", "C3", raised / 1.5);
        const double idlf2 = f.model->GetIntrinsicDlf("C2-", b);
        CDlg2ndTrClf tool;
        tool.SetProject(f.project);
        tool.SetModel(f.model);
        tool.SetBand(b);
        tool.AddCavityTriple("C1", "C2", "C3");
        ASSERT_EQ(tool.CalcTrClfs(), 1) << c.what;
        CHSEAClfFunction* F = Secondary(tool);
        ASSERT_TRUE(F) << c.what;
        if (c.limit == kBelow) {
            ExpectNear(*F->GetClfValuePtr(b, 0), v, c.what);
            // The factor 0.5 / 0.4 is the ratio of the modal densities of C1 and C2, by which the
            // reverse CLF follows from the forward one.
            ExpectNear(*F->GetClfValuePtr(b, 1), v * 0.5 / 0.4, "reverse as computed");
            EXPECT_EQ(f.Clf("C2-", "C3-", b), d23) << c.what;
            continue;
        }
        ExpectNear(*F->GetClfValuePtr(b, 0), 0.99 * m12, c.what);
        ExpectNear(*F->GetClfValuePtr(b, 1), 0.99 * m12 * 0.5 / 0.4, "reverse scaled with it");
        // In the floor case the rise is what the internal DLF has left above 1 % of the total DLF.
        // With 1e-9 the difference is negative, the maximum turns it into 0 and the CLF stays at
        // d23.
        const double expected = c.limit == kNone    ? raised
                                : c.limit == kMax23 ? 0.99 * raised / 1.5
                                                    : d23 + std::max(idlf2 - (1 - 0.99) * t2, 0.0);
        ExpectNear(f.Clf("C2-", "C3-", b), expected, c.what);
        // Checked for the unlimited case alone: where a limit stops the rise, the lowered CLF 1 ->
        // 2 is not fully made up for.
        if (c.limit == kNone) ExpectNear(0.99 * m12 * (expected + s) / t2, CTrCavities::kTr13[b], "TrCLF13 holds");
        EXPECT_EQ(f.Clf("C2-", "C3-", 1), d23 * 1.0) << "other bands untouched";
    }
}

// Both the direct coupling and the one into the plate are 0 in band 1, because either of them
// alone would still leave a path from C2 to C3.
TEST(SecondaryTrClfProcess, AllBandsSkipABandWithoutAPathFromCavity2ToCavity3) {
    CTrCavities f;
    f.Couple("C2", "C3", {2e-4, 0.0, 2e-4}).Couple("C2", "W2", {1e-3, 0.0, 1e-3});
    // The model is built again so that it takes in the changed couplings, and this has to happen
    // before the tool is given its model.
    f.model = f.Build();
    CDlg2ndTrClf tool;
    tool.SetProject(f.project);
    tool.SetModel(f.model);
    tool.AddCavityTriple("C1", "C2", "C3");
    // No band was set, so the calculation runs over all bands; it succeeds although one of them is
    // skipped and holds 0.
    ASSERT_EQ(tool.CalcTrClfs(), 1);
    CHSEAClfFunction* F = Secondary(tool);
    ASSERT_TRUE(F);
    EXPECT_GT(*F->GetClfValuePtr(0, 0), 0.0);
    EXPECT_EQ(*F->GetClfValuePtr(1, 0), 0.0);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::isfinite(*F->GetClfValuePtr(k, 0)) && std::isfinite(*F->GetClfValuePtr(k, 1))) << k;
}

// The model's transmission C1 -> C3 at band 0: the direct CLF 1e-5 plus ER(C1, W2) CLF(W2 -> C3)
// = 0.05 x 1e-3, brought to the transmission CLF of the project.
TEST(SecondaryTrClfProcess, TheModelsTransmissionMeetsTheTransmissionClf) {
    struct Case {
        const char* what;
        double target;          // 0: the computed transmission itself
        bool plateModifiable;   // a Direct record W2 - C3
        bool directModifiable;  // a Direct record C1 - C3
        double direct13;        // the expected CLF C1 -> C3 (0: unchanged)
        double plate23;         // the expected CLF W2 -> C3 (0: unchanged)
    } cases[] = {
        {"equal: no record", 0.0, true, true, 0, 0},
        {"shortfall raises the direct CLF", 1e-4, false, false, 1e-5 + 4e-5, 0},
        {"excess without a modifiable plate", 3e-5, false, true, 0, 0},
        {"excess scales the modifiable plate", 3e-5, true, false, 0, 1e-3 * (3e-5 - 1e-5) / (6e-5 - 1e-5)},
        {"remainders not positive: target / computed", 5e-6, true, false, 0, 1e-3 * 5e-6 / 6e-5},
    };
    // The shortfall 1e-4 - 6e-5 = 4e-5 goes onto the direct CLF. For a target of 3e-5 the plate
    // keeps (3e-5 - 1e-5) / 5e-5 = 0.4 of its CLF, 4e-4. A target of 5e-6 lies below the direct
    // part alone, so the plate is scaled by 5e-6 / 6e-5 and ends near 8.3e-5.
    for (const Case& c : cases) {
        CTrCavities f;
        if (c.plateModifiable) f.model->GetModClfList()->Add(std::make_unique<CModClf>("W2", "C3", "", -1, 0));
        // The record names the pair as C3 - C1, the reverse of the path's direction.
        if (c.directModifiable) f.model->GetModClfList()->Add(std::make_unique<CModClf>("C3", "C1", "", -1, 0));
        CDlg2ndTrClf tool;
        tool.SetProject(f.project);
        tool.SetModel(f.model);
        tool.SetBand(0);
        CHSEASubsystemTable plates;
        // The plates have to be collected before the path is made from them, and the path's CLFs
        // calculated before they are summed.
        tool.GetCavityPlates("C1-", "C3-", plates);
        CDlg2ndTrClf::CPath path("C1-", "C3-", plates, 3);
        ASSERT_EQ(tool.CalcPathClfs(path), 1);
        const double computed = tool.SumPathClfs(path, 0);
        ExpectNear(computed, 6e-5, "computed transmission");
        *f.tr13->GetClfValuePtr(0, 0) = c.target > 0 ? c.target : computed;
        const int nLogs = f.model->GetUpdateLogCount();
        const double d13 = f.Clf("C1-", "C3-", 0), w23 = f.Clf("W2-F", "C3-", 0);
        // The return value is 1 even when nothing had to change; the update log tells the two
        // outcomes apart.
        EXPECT_EQ(tool.ProcessTrClfFunction(f.tr13), 1) << c.what;
        const bool bChange = c.direct13 > 0 || c.plate23 > 0;
        EXPECT_EQ(f.model->GetUpdateLogCount(), nLogs + (bChange ? 1 : 0)) << c.what;
        ExpectNear(f.Clf("C1-", "C3-", 0), c.direct13 > 0 ? c.direct13 : d13, c.what);
        ExpectNear(f.Clf("W2-F", "C3-", 0), c.plate23 > 0 ? c.plate23 : w23, c.what);
    }
}

// The function to the plate counts as processed but leaves the model's bytes as they were, while
// the pass over the whole project then reaches C1 -> C3 and changes its CLF.
TEST(SecondaryTrClfProcess, ATransmissionFunctionToAPlateAndTheWholeProjectPass) {
    CTrCavities f;
    CHSEAClfFunction* toPlate = f.AddTransmissionClf("C1-", "W2-F", 1.0, 0.0, f.trData);
    CDlg2ndTrClf tool;
    tool.SetProject(f.project);
    tool.SetModel(f.model);
    const auto before = CHybridFixture::Bytes(f.model);
    EXPECT_EQ(tool.ProcessTrClfFunction(toPlate), 1);
    EXPECT_EQ(CHybridFixture::Bytes(f.model), before) << "a cavity-to-plate function is left alone";
    EXPECT_EQ(tool.ProcessTrClfFunctions(), 1);
    EXPECT_GT(f.Clf("C1-", "C3-", 0), 1e-5) << "the project's transmission C1 -> C3 raised the direct CLF";
    // A tool without project and model returns 0 from both entry points.
    CDlg2ndTrClf unset;
    EXPECT_EQ(unset.ProcessTrClfFunctions(), 0);
    EXPECT_EQ(unset.CalcTrClfs(), 0);
}

// On a worker thread the data element is made on the user-interface thread, which announces it.
TEST(SecondaryTrClfProcess, AnElementMadeForTheWorkerIsAddedAndAnnouncedOnTheUserInterfaceThread) {
    // Names this thread as the user-interface thread before the worker starts, so that the
    // worker's request is directed here.
    AfxSetUiThread();
    CTrCavities f;
    CDlg2ndTrClf tool;
    tool.SetProject(f.project);
    tool.SetModel(f.model);
    // The flag is set after pMade is written, so once the loop sees it the pointer is ready too.
    // The loop has to handle messages while the worker waits for its element; joining at once
    // would leave both threads waiting for each other.
    std::atomic<bool> done{false};
    CHSEAGeneralData* pMade = nullptr;
    std::thread worker([&] {
        pMade = tool.GetTrClfData("C2");
        done = true;
    });
    while (!done) AfxPumpMessages();
    worker.join();
    ASSERT_TRUE(pMade);
    EXPECT_EQ(pMade->GetParent(), f.project);
    ASSERT_EQ(f.viewHints.size(), 1u);
    EXPECT_EQ(f.viewHints[0].first, CDlg2ndTrClf::kHintAdded);
    // The announcement must carry the id of the test's own thread, which shows that it was not
    // sent from the worker.
    EXPECT_EQ(f.viewHints[0].second, std::this_thread::get_id());
    // This call comes from the user-interface thread and returns the existing element instead of
    // making a second one.
    EXPECT_EQ(tool.GetTrClfData("C2"), pMade) << "found again by its name";
}

}  // namespace Dlg2ndTrClfTest_cpp
