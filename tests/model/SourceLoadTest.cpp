// The legacy source loads: their blocks read as the grammar says, each kind written, read and
// written again to the same text and stored to the same bytes, the archive keeping every field,
// and the set's writer.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/HSEASourceLoad.h"
#include "model/ModelTestUtil.h"
#include "model/NeutralFileTokens.h"

namespace source_load_test {

using model_test::ElementPtr;
using model_test::As;
using model_test::LoadElement;
using model_test::ReadBlockText;
using model_test::StoreObject;
using model_test::Written;

// Returns a factory rather than an object because a case needs more than one instance: the
// round-trip test calls it once for the object it reads and again for the one read back. The name
// is fixed to "Load 1", which that test looks for in the written heading and in the object loaded
// from the archive.
template <class T>
std::function<ElementPtr<CHSEASourceLoad>()> Make() {
    return [] { return ElementPtr<CHSEASourceLoad>(new T("Load 1", nullptr)); };
}

// One block to read. The text begins after the opening "{" and, unless the case is about its
// absence, ends with the closing "}". The round-trip test calls check without looking whether it
// is set, and an empty std::function throws when called, so each row of KindCases must supply one;
// the rows of blocks that must fail leave it null.
struct BlockCase {
    const char* pszWhat;
    std::function<ElementPtr<CHSEASourceLoad>()> make;
    int nType;
    std::string text;
    std::function<void(CHSEASourceLoad&)> check = nullptr;
};

// The part that the TBL texts share, up to the spectrum group. The space at the end matters: rows
// append their next keyword directly, and without it "0.4" and "CALCULATED_SPECTRUM" would run
// together into one token.
const char kTblHead[] = "FLUID Air FREE_SPEED 60 LENGTH_OF_DEVELOPMENT 2.5 CONVECTION_FRACTION 0.7 "
                        "WAVENUMBER_COEFFS 0.1 , 0.2 DECAY_COEFFICIENTS 0.3 , 0.4 ";

// Every kind, from the block text after its "{".
std::vector<BlockCase> KindCases() {
    // A std::string is needed so that the rows can append with +; two character arrays cannot be
    // added.
    const std::string tbl = kTblHead;
    return {
        {"TBL, calculated", Make<CHSEATblPressure>(), 2, tbl + "CALCULATED_SPECTRUM { SEPARATED ktrue } ANGLE 15 }",
         [](CHSEASourceLoad& l) {
             auto& t = As<CHSEATblPressure>(l);
             // The group's keyword decides the kind: CALCULATED_SPECTRUM gives 1 and
             // USER_DEFINED_SPECTRUM gives 0. Each group carries one field, so here the pressure
             // spectrum stays empty, and in the user-defined case SEPARATED stays false.
             EXPECT_EQ(t.GetSpectrumKind(), 1);
             EXPECT_TRUE(t.IsSeparated());
             EXPECT_EQ(t.GetPressureSpectrum(), "");
             EXPECT_EQ(t.GetFluid(), "Air");
             EXPECT_EQ(t.GetFreeSpeed(), 60.0);
             EXPECT_EQ(t.GetLengthOfDevelopment(), 2.5);
             EXPECT_EQ(t.GetConvectionFraction(), 0.7);
             EXPECT_EQ(t.GetWavenumberCoefficient(1), 0.2);
             EXPECT_EQ(t.GetDecayCoefficient(0), 0.3);
             EXPECT_EQ(t.GetAngle(), 15.0);
         }},
        {"TBL, user-defined", Make<CHSEATblPressure>(), 2,
         tbl + "USER_DEFINED_SPECTRUM { PRESSURE_SPECTRUM \"P 1\" } ANGLE 0 }",
         [](CHSEASourceLoad& l) {
             // The quoted name "P 1" arrives as one value, without its quotes and with the inner
             // space kept.
             auto& t = As<CHSEATblPressure>(l);
             EXPECT_EQ(t.GetSpectrumKind(), 0);
             EXPECT_FALSE(t.IsSeparated());
             EXPECT_EQ(t.GetPressureSpectrum(), "P 1");
         }},
        {"plane wave", Make<CHSEAPlaneWavePressure>(), 1,
         "FLUID Air TRACE_VELOCITIES 340 , 341 WAVENUMBER_COEFFS 0.5 , 0.25 DECAY_COEFFICIENTS 1 , 2 "
         "PRESSURE_SPECTRUM Source ANGLE 30 }",
         [](CHSEASourceLoad& l) {
             auto& w = As<CHSEAPlaneWavePressure>(l);
             EXPECT_EQ(w.GetTraceVelocity(1), 341.0);
             EXPECT_EQ(w.GetWavenumberCoefficient(0), 0.5);
             EXPECT_EQ(w.GetDecayCoefficient(1), 2.0);
             EXPECT_EQ(w.GetPressureSpectrum(), "Source");
             EXPECT_EQ(w.GetAngle(), 30.0);
         }},
        {"beam power", Make<CHSEABeamPowerUserDefined>(), 3,
         "EXTENSIONAL_SPECTRUM E FLEX_XX_SPECTRUM FX FLEX_YY_SPECTRUM FY TORSIONAL_SPECTRUM T }",
         [](CHSEASourceLoad& l) {
             auto& b = As<CHSEABeamPowerUserDefined>(l);
             EXPECT_EQ(b.GetExtensionalSpectrum(), "E");
             EXPECT_EQ(b.GetFlexYYSpectrum(), "FY");
             EXPECT_EQ(b.GetTorsionalSpectrum(), "T");
         }},
        {"diffuse pressure", Make<CHSEADiffusePressure>(), 3, "FLUID Water PRESSURE_SPECTRUM Spl }",
         [](CHSEASourceLoad& l) {
             auto& d = As<CHSEADiffusePressure>(l);
             EXPECT_EQ(d.GetFluid(), "Water");
             EXPECT_EQ(d.GetPressureSpectrum(), "Spl");
         }},
        {"plate power", Make<CHSEAPlatePowerUserDefined>(), 4, "FLEXURAL_SPECTRUM F EXTENSIONAL_SPECTRUM E SHEAR_SPECTRUM S }",
         [](CHSEASourceLoad& l) { EXPECT_EQ(As<CHSEAPlatePowerUserDefined>(l).GetShearSpectrum(), "S"); }},
        {"acoustic power", Make<CHSEAAcousticPowerUserDefined>(), 5, "SPECTRUM W }",
         [](CHSEASourceLoad& l) { EXPECT_EQ(As<CHSEAAcousticPowerUserDefined>(l).GetSpectrum(), "W"); }},
        // The keyword is found by substring search.
        {"acoustic energy", Make<CHSEAAcousticEnergyUserDefined>(), 5, "PRESSURE_SPECTRUM En }",
         [](CHSEASourceLoad& l) { EXPECT_EQ(As<CHSEAAcousticEnergyUserDefined>(l).GetSpectrum(), "En"); }},
    };
}

// The same check runs on three objects: the one read from the case text, the one read from the
// text written by the first, and the one loaded from the archive bytes. A field lost on either
// path fails there, even if both sides of a text or byte comparison had dropped it alike.
TEST(SourceLoad, EveryKindReadsWritesReadsBackAndStoresBack) {
    for (const BlockCase& c : KindCases()) {
        SCOPED_TRACE(c.pszWhat);
        const auto p = c.make();
        // Nothing has been read yet, so the type has to come from the constructor.
        EXPECT_EQ(p->GetLoadType(), c.nType);
        CString strFail;
        ASSERT_TRUE(ReadBlockText(*p, c.text, &strFail)) << strFail;
        c.check(*p);

        const std::string text = Written(*p);
        // Only the end of the heading is compared, since the keyword before it differs from kind
        // to kind.
        EXPECT_NE(text.find("\t\"Load 1\"\t{\n"), std::string::npos) << text;
        const auto pBack = c.make();
        // Reading starts after the "{", so the heading line that the writer puts first is cut off
        // at the first newline.
        ASSERT_TRUE(ReadBlockText(*pBack, text.substr(text.find('\n') + 1), &strFail)) << text << strFail;
        EXPECT_EQ(Written(*pBack), text);
        c.check(*pBack);

        const std::vector<BYTE> bytes = StoreObject(p.get());
        // Equal bytes here show that the text round trip lost nothing that the archive stores; the
        // later comparison shows the same for the archive round trip.
        EXPECT_EQ(StoreObject(pBack.get()), bytes);
        const auto pLoaded = LoadElement<CHSEASourceLoad>(bytes);
        ASSERT_NE(pLoaded, nullptr);
        // Loading goes through the base class, so the runtime class is compared to show that the
        // archive created the derived kind again.
        EXPECT_EQ(pLoaded->GetRuntimeClass(), p->GetRuntimeClass());
        EXPECT_EQ(pLoaded->GetLoadType(), c.nType);
        EXPECT_EQ(pLoaded->GetName(), "Load 1");
        EXPECT_EQ(StoreObject(pLoaded.get()), bytes);
        c.check(*pLoaded);
        EXPECT_EQ(pLoaded->GetPageCount(), 1);
        EXPECT_EQ(pLoaded->GetTableRowCount(0), 2);
        EXPECT_EQ(pLoaded->GetTableColCount(0), 2);
        EXPECT_EQ(pLoaded->GetCellText(0, 1, 0, 3), "");
    }
}

// Each case breaks the grammar at one point, and the read must stop there with a message instead
// of skipping ahead to something it knows.
TEST(SourceLoad, ABlockOutOfItsGrammarFails) {
    const std::string tbl = kTblHead;
    const BlockCase cases[] = {
        {"TBL without its spectrum group", Make<CHSEATblPressure>(), 2, tbl + "ANGLE 15 }"},
        {"SEPARATED neither ktrue nor kfalse", Make<CHSEATblPressure>(), 2,
         tbl + "CALCULATED_SPECTRUM { SEPARATED yes } ANGLE 15 }"},
        {"a calculated spectrum without its brace", Make<CHSEATblPressure>(), 2,
         tbl + "CALCULATED_SPECTRUM SEPARATED ktrue } ANGLE 15 }"},
        {"plane wave without the comma between its velocities", Make<CHSEAPlaneWavePressure>(), 1,
         "FLUID Air TRACE_VELOCITIES 340 341 WAVENUMBER_COEFFS 0.5 , 0.25 DECAY_COEFFICIENTS 1 , 2 "
         "PRESSURE_SPECTRUM Source ANGLE 30 }"},
        {"keywords out of order", Make<CHSEADiffusePressure>(), 3, "PRESSURE_SPECTRUM Spl FLUID Water }"},
        {"a further token", Make<CHSEAAcousticPowerUserDefined>(), 5, "SPECTRUM W X }"},
        {"END_OF_FILE inside the block", Make<CHSEAPlatePowerUserDefined>(), 4, "FLEXURAL_SPECTRUM F END_OF_FILE"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const auto p = c.make();
        CString strFail;
        EXPECT_FALSE(ReadBlockText(*p, c.text, &strFail));
        EXPECT_EQ(strFail.Find("line 1: "), 0) << strFail;
    }
    // A value that is no number leaves the field as it was and does not fail the block.
    CHSEATblPressure slow("T", nullptr);
    // The rest of the block is complete and in order, so "fast" is the only thing that could make
    // the read fail.
    EXPECT_TRUE(ReadBlockText(slow, "FLUID Air FREE_SPEED fast LENGTH_OF_DEVELOPMENT 2.5 CONVECTION_FRACTION 0.7 "
                                   "WAVENUMBER_COEFFS 0.1 , 0.2 DECAY_COEFFICIENTS 0.3 , 0.4 "
                                   "USER_DEFINED_SPECTRUM { PRESSURE_SPECTRUM P } ANGLE 15 }"));
    // The speed is still the 0 that the object was constructed with.
    EXPECT_EQ(slow.GetFreeSpeed(), 0.0);
}

TEST(SourceLoad, TypesOfTheClassesAndTheSet) {
    // Created by class name: a plain load has type -1, a TBL type 2 and no spectrum kind yet.
    const auto pPlain = ElementPtr<CHSEASourceLoad>(
        static_cast<CHSEASourceLoad*>(RUNTIME_CLASS(CHSEASourceLoad)->CreateObject()));
    EXPECT_EQ(pPlain->GetLoadType(), -1);
    const auto pTbl = ElementPtr<CHSEATblPressure>(
        static_cast<CHSEATblPressure*>(RUNTIME_CLASS(CHSEATblPressure)->CreateObject()));
    EXPECT_EQ(pTbl->GetLoadType(), 2);
    EXPECT_EQ(pTbl->GetSpectrumKind(), -1);
    // Two classes can share a load type: these two both have 3, and the acoustic power and energy
    // loads both have 5. The number alone therefore does not tell which class a load is.
    EXPECT_EQ(CHSEABeamPowerUserDefined().GetLoadType(), CHSEADiffusePressure().GetLoadType());

    CHSEASourceLoadSet set(nullptr);
    EXPECT_EQ(set.GetName(), "Source Loads");
    std::istringstream in("TBL_PRESSURE");
    CNeutralFileTokenStream stream(in);
    // ReadSet reports success without taking a token, so the next NextToken still delivers the
    // keyword.
    EXPECT_TRUE(set.ReadSet(stream));
    ASSERT_TRUE(stream.NextToken());
    EXPECT_EQ(stream.GetToken(), "TBL_PRESSURE");  // nothing consumed

    set.AddChild(new CHSEAAcousticEnergyUserDefined("E", &set));
    std::ostringstream out;
    CString strCause;
    ASSERT_TRUE(set.WriteSet(out, strCause));
    // A spectrum that was never set is written as an empty pair of quotes, which keeps the keyword
    // followed by a value. The keyword written is SPECTRUM, although the reader also accepts
    // PRESSURE_SPECTRUM for this kind.
    EXPECT_EQ(out.str(), "# Source Loads\nACOUSTIC_ENERGY_USER_DEFINED\t\"E\"\t{\n\tSPECTRUM\t\"\"\n}\n\n");
    // A TBL whose spectrum kind was never given, and a plain load, cannot be written.
    std::ostringstream none;
    EXPECT_FALSE(pTbl->WriteBlock(none, strCause));
    // The type 3 is one that writable loads use, yet this object is refused: the block comes from
    // the derived class, not from the type number.
    auto* pNoKind = new CHSEASourceLoad(3, "Plain", &set);
    set.AddChild(pNoKind);
    EXPECT_FALSE(set.WriteSet(none, strCause));
    EXPECT_NE(strCause.Find("Plain"), -1) << strCause;
    // The set still holds "E", which was written successfully above, but one child that cannot be
    // written keeps the whole set out of the stream. The refused TBL left nothing in it either.
    EXPECT_TRUE(none.str().empty());
}

}  // namespace source_load_test
