// A stored document holding one element of each class of the legacy spectra, materials and cross
// sections: it loads with its values and masses and stores back byte for byte; counts beyond the
// data are archive errors.
#include <gtest/gtest.h>

#include <cmath>

#include "model/HSEABeamXSection.h"
#include "model/HSEAConnectionKinds.h"
#include "model/HSEAMaterialKinds.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAMultiportJunctions.h"
#include "model/HSEAPlateXSections.h"
#include "model/HSEAShell.h"
#include "model/HSEASpectralFunction.h"
#include "model/HSEASpectralFunctionSet.h"
#include "model/HSEATrimXSection.h"
#include "model/ModelTestUtil.h"

namespace legacy_elements_archive_test {

using model_test::FixtureBytes;

// Each test gets its own freshly loaded document from SetUp. Set finds one of its sets by name,
// and Element goes one level further and casts, so a test names an element by set and element name
// instead of by its position.
class LegacyElements : public ::testing::Test {
protected:
    void SetUp() override {
        m_pDocument = model_test::LoadElement<CHSEANeutralFile>(FixtureBytes("legacy_elements.arc"));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // m_pDocument without checking it again.
        ASSERT_NE(m_pDocument, nullptr);
    }
    CMElement* Set(const char* pszName) { return m_pDocument->FindByName(pszName, 1, TRUE); }
    template <class T>
    T* Element(const char* pszSet, const char* pszName) {
        CMElement* pSet = Set(pszSet);
        // A set that is not found, an element that is not found and an element of another class
        // all give nullptr, so one ASSERT_NE in the caller covers all three.
        return pSet ? dynamic_cast<T*>(pSet->FindByName(pszName, 1, TRUE)) : nullptr;
    }

    model_test::ElementPtr<CHSEANeutralFile> m_pDocument;
};

TEST_F(LegacyElements, StoreBackByteForByte) {
    // Comparing the whole archive also covers stored fields that no getter in these tests reads. A
    // change in the order, width or number of stored fields shows up here first.
    EXPECT_EQ(model_test::StoreObject(m_pDocument.get()), FixtureBytes("legacy_elements.arc"));
    ASSERT_EQ(m_pDocument->GetChildCount(), 4);
    // There is one entry per element, in stored order, not one per class: the three ribbed plates
    // are three elements of the same class. An element added to the archive needs its entry at the
    // same position here, and the count of 13 below must follow.
    const char* const classes[] = {"CHSEAXSection",
                                   "CHSEAPlateXSection",
                                   "CHSEABeamXSection",
                                   "CHSEAUniformPlateXSection",
                                   "CHSEASandwichPlateXSection",
                                   "CHSEACompositePlateXSection",
                                   "CHSEARibbedPlateXSection",
                                   "CHSEARibbedPlateXSection",
                                   "CHSEARibbedPlateXSection",
                                   "CHSEABoundaryXSection",
                                   "CHSEADuctXSection",
                                   "CHSEATrimXSection",
                                   "CHSEAUserDefinedTrim"};
    CMElement* pSections = Set("Cross Sections");
    // The cast also fails on a null pointer, so this line guards the calls through pSections that
    // follow.
    ASSERT_NE(dynamic_cast<CHSEAXSectionSet*>(pSections), nullptr);
    ASSERT_EQ(pSections->GetChildCount(), 13);
    for (int i = 0; i < 13; ++i) {
        // The runtime class name must match exactly. A dynamic_cast would also accept a derived
        // class, such as a uniform plate where a plain plate section is stored.
        EXPECT_STREQ(pSections->GetChild(i)->GetRuntimeClass()->m_lpszClassName, classes[i]);
        EXPECT_EQ(pSections->GetChild(i)->GetParent(), pSections);
    }
    EXPECT_NE(dynamic_cast<CHSEAComplexSpectralFunctionSet*>(Set("ComplexSpectralFunctions")), nullptr);
    EXPECT_EQ(Set("Materials")->GetChildCount(), 6);
}

TEST_F(LegacyElements, LoadWithTheirValues) {
    // The values below are compared exactly, not within a tolerance, because loading a stored real
    // involves no arithmetic that could round it.
    auto* pSource = Element<CHSEASpectralFunction>("SpectralFunctions", "Source");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(pSource->GetValueCount(), 3U);
    EXPECT_EQ(pSource->GetFrequencyAt(2), 160.0);
    EXPECT_EQ(pSource->GetValueAt(1), 0.25);
    // Row 3 shows the frequency with index 2, so the table row runs one ahead of the value index.
    EXPECT_EQ(pSource->GetCellText(3, 0, 1, 0), "160");
    // This complex function is looked up in the SpectralFunctions set, beside the real one, and
    // not in the set for complex functions. Both sets may therefore have to load complex elements.
    auto* pImpedance = Element<CHSEAComplexSpectralFunction>("SpectralFunctions", "Impedance");
    ASSERT_NE(pImpedance, nullptr);
    EXPECT_EQ(pImpedance->GetValueAt(0), std::complex<double>(0.5, -2));
    EXPECT_EQ(pImpedance->GetFrequencyDomain(), CHSEASpectralFunction::domainOctave);
    auto* pCore = Element<CHSEAOrthotropicSolid>("Materials", "Core");
    ASSERT_NE(pCore, nullptr);
    EXPECT_EQ(pCore->GetPoisson31(), 0.3);
    // Row 0 of an orthotropic solid shows its kind and its ten values follow in keyword order, so
    // the last one, POISSON31, is in row 10.
    EXPECT_EQ(pCore->GetCellText(10, 1, 0, 0), "0.3");
    auto* pFoam = Element<CHSEAFoam>("Materials", "Foam1");
    ASSERT_NE(pFoam, nullptr);
    EXPECT_EQ(pFoam->GetFlowResistivity(), 2e4);
    EXPECT_EQ(pFoam->GetViscousLength(), 0.0);
    auto* pDuct = Element<CHSEADuctXSection>("Cross Sections", "Duct");
    ASSERT_NE(pDuct, nullptr);
    EXPECT_EQ(pDuct->GetShape(), 1);
    EXPECT_EQ(pDuct->GetHeight(), 0.2);
    auto* pRibbed = Element<CHSEARibbedPlateXSection>("Cross Sections", "Ring1");
    ASSERT_NE(pRibbed, nullptr);
    EXPECT_EQ(pRibbed->GetRibOrientation(0), CHSEARibbedPlateXSection::orientationUp);
    EXPECT_EQ(pRibbed->GetRibOrientation(1), -1);
    auto* pComposite = Element<CHSEACompositePlateXSection>("Cross Sections", "Composite");
    ASSERT_NE(pComposite, nullptr);
    ASSERT_EQ(pComposite->GetLayerCount(), 2U);
    EXPECT_EQ(pComposite->GetLayerAngle(1), 90.0);
    auto* pTrim = Element<CHSEATrimXSection>("Cross Sections", "Trim");
    ASSERT_NE(pTrim, nullptr);
    EXPECT_EQ(pTrim->GetCellText(2, 4, 1, 0), "Air");
    EXPECT_EQ(pTrim->GetLayerLossFactor(0), 0.0);
}

TEST_F(LegacyElements, MassesPerUnitAreaFollowTheirNames) {
    // Sandwich is 2 x 800 x 0.001 + 100 x 0.02 = 1.6 + 2.0 = 3.6, and Trim is 30 x 0.02 = 0.6
    // because the gap adds nothing. Self, Ring1 and Ring2 must come out as 0 instead of following
    // their base plates without end, and an unknown material counts as 0 instead of failing.
    struct Case {
        const char* pszName;
        double dMass;
    };
    // Skins of 800 x 0.001 around a core of 100 x 0.02; a trim of 30 x 0.02 and a gap; plates based
    // on themselves or on each other; a material no element bears.
    const Case cases[] = {{"Sandwich", 3.6}, {"Trim", 0.6}, {"Self", 0.0},     {"Ring1", 0.0}, {"Ring2", 0.0},
                          {"Missing", 0.0},  {"Composite", 1.8}, {"I-beam", 0.0}, {"User", 0.0}, {"Plain", 0.0}};
    for (const Case& c : cases) {
        // The lookup uses the common base class because the table mixes plates, trims and a beam.
        auto* pXSection = Element<CHSEAXSection>("Cross Sections", c.pszName);
        ASSERT_NE(pXSection, nullptr) << c.pszName;
        // Factors such as 0.001 have no exact binary form, so the sums may differ from the decimal
        // results in their last bits.
        EXPECT_NEAR(pXSection->GetMassPerUnitArea(), c.dMass, 1e-12) << c.pszName;
    }
}

// EXPECT_THROW also fails when an exception of another type is thrown. Reserving memory for the
// stated count before comparing it with the remaining data could end in an allocation error, which
// would not pass here.
TEST(LegacyElementsArchive, ACountBeyondTheDataIsAnArchiveError) {
    for (const char* pszFixture : {"spectrum_count_too_large.arc", "complex_count_too_large.arc",
                                   "composite_count_too_large.arc", "trim_count_too_large.arc"})
        EXPECT_THROW(model_test::LoadObject(FixtureBytes(pszFixture), RUNTIME_CLASS(CMElement)), CArchiveException)
            << pszFixture;
}

// Every class of the legacy model can be created by its stored class name, and an element stored
// as created loads back to the same class and stores to the same bytes, so a project holding
// any of them loads.
TEST(LegacyElementsArchive, EveryClassCreatedByNameStoresAndLoadsBack) {
    // These strings are the names an archive uses to find a class when it loads, so renaming a
    // class makes documents stored under the old name unreadable.
    const char* const classes[] = {
        "CHSEABeam", "CHSEABeamXSection", "CHSEABoundaryXSection", "CHSEADuctXSection",
        "CHSEACavityLoop", "CHSEACavity", "CHSEAConnection", "CHSEAConnectionSet",
        "CHSEABeamLineConnection", "CHSEAShellLineConnection", "CHSEABeamPointConnection",
        "CHSEAShellPointConnection", "CHSEAShellMultipointAreaConnection",
        "CHSEALoadBeamPointConnection", "CHSEALoadShellPointConnection",
        "CHSEALoadRibbedShellPointConnection", "CHSEASinkShellAreaConnection",
        "CHSEASinkCavityAreaConnection", "CHSEALoadShellAreaConnection",
        "CHSEALoadCavityAreaConnection", "CHSEACavityPointConnection", "CHSEADuctPointConnection",
        "CHSEACavityLineConnection", "CHSEADuctLineConnection", "CHSEACavityAreaConnection",
        "CHSEAShellAreaConnection", "CHSEASinkBeamLineConnection", "CHSEALoadBeamLineConnection",
        "CHSEAIndirectUserDefinedJunction", "CHSEADuct", "CHSEASemiInfiniteFluid", "CHSEAFace",
        "CHSEAFaceSet", "CHSEAIsolator", "CHSEAPointMass", "CHSEAPointSpring", "CHSEALineMass",
        "CHSEALineSpring", "CHSEAPointImpedanceDiagonal", "CHSEAPointImpedanceFull",
        "CHSEALineImpedanceDiagonal", "CHSEALineImpedanceFull", "CHSEAIsolatorSet", "CHSEAJunction",
        "CHSEAJunctionSet", "CHSEAMaterial", "CHSEAMaterialSet", "CHSEAFluid",
        "CHSEAIsotropicSolid", "CHSEAOrthotropicSolid", "CHSEAFoam", "CHSEAFiber",
        "CHSEAModelElement", "CHSEAMultiportAreaJunction", "CHSEAMultiportLineJunction",
        "CHSEAMultiportCircleJunction", "CHSEAMultiportMultipointLineJunction",
        "CHSEAMultiportMultipointCircleJunction", "CHSEAMultiportMultipointAreaJunction",
        "CHSEAMultiportPointJunction", "CHSEANeutralFile", "CHSEANeutralFileName", "CHSEANode",
        "CHSEANodeElement", "CHSEAUniformPlateXSection", "CHSEASandwichPlateXSection",
        "CHSEACompositePlateXSection", "CHSEARibbedPlateXSection", "CHSEAShell", "CHSEAFlatPlate",
        "CHSEAClosedCylinder", "CHSEAOpenCylinder", "CHSEASpheroidalCap", "CHSEASourceLoad",
        "CHSEAPlaneWavePressure", "CHSEATblPressure", "CHSEABeamPowerUserDefined",
        "CHSEADiffusePressure", "CHSEAPlatePowerUserDefined", "CHSEAAcousticEnergyUserDefined",
        "CHSEAAcousticPowerUserDefined", "CHSEASourceLoadSet", "CHSEASpectralFunction",
        "CHSEAComplexSpectralFunction", "CHSEASpectralFunctionSet",
        "CHSEAComplexSpectralFunctionSet", "CHSEASubsystem", "CHSEASubsystemSet",
        "CHSEATrimXSection", "CHSEAUserDefinedTrim", "CHSEAXSection", "CHSEAPlateXSection",
        "CHSEAXSectionSet", "CHSEAIndirectPointJunction", "CHSEAIndirectLineJunction",
        "CHSEAIndirectAreaJunction"};
    for (const char* pszClass : classes) {
        // The checks in the loop do not name the class themselves; the trace adds it to each
        // failure message.
        SCOPED_TRACE(pszClass);
        CRuntimeClass* pClass = CRuntimeClass::FromName(pszClass);
        ASSERT_NE(pClass, nullptr);
        // CreateObject returns null for a class that is registered without dynamic creation. As
        // the check after it is fatal, the first such class ends the test and the rest of the list
        // is not tried.
        CObject* pObject = pClass->CreateObject();
        ASSERT_NE(pObject, nullptr);
        const std::vector<BYTE> bytes = model_test::StoreObject(pObject);
        // The object is loaded as a plain CObject because the cleanup below allows for classes
        // outside CMElement. The exact class is then checked by comparing the CRuntimeClass
        // pointers, of which each class has one.
        CObject* pBack = model_test::LoadObject(bytes, RUNTIME_CLASS(CObject));
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(pBack->GetRuntimeClass(), pClass);
        EXPECT_EQ(model_test::StoreObject(pBack), bytes);
        for (CObject* p : {pObject, pBack}) {
            // The test owns both the created object and the loaded copy. Elements are reference
            // counted and give up their reference through ExternalRelease; deleting them directly
            // would bypass the count.
            if (auto* pElement = dynamic_cast<CMElement*>(p))
                pElement->ExternalRelease();
            else
                delete p;
        }
    }
}

// Values that most elements leave at 0 are kept apart and made only for a value that is not
// +0.0: a stored -0.0 (the sign byte of a little-endian real at its place from the end of the
// record) loads into them and stores back byte for byte.
TEST(LegacyElementsArchive, ANegativeZeroOfAValueKeptApartStoresBack) {
    struct Case {
        // All elements are created before the loop starts, and each passes to an ElementPtr when
        // its turn comes.
        CMElement* pElement;
        std::size_t nSignFromEnd;  // the sign byte of the real, counted back from the end
    };
    // A real takes eight bytes with its sign in the last one, so a real at the very end has its
    // sign at 1. The plate has three more reals behind it, 1 + 3 x 8 = 25; the connection has one,
    // 1 + 8 = 9; the junction has a single byte, 1 + 1 = 2. A field added behind these reals
    // shifts the numbers.
    const Case cases[] = {
        {new CHSEAFlatPlate("P", nullptr), 25},                // the first of the four reserved reals
        {new CHSEAShellLineConnection("L", nullptr), 9},       // component 1 of the impedance offset
        {new CHSEAMultiportLineJunction("J", nullptr), 2},     // component 2, before the empty reference
    };
    for (const Case& c : cases) {
        model_test::ElementPtr<CMElement> pElement(c.pElement);
        std::vector<BYTE> bytes = model_test::StoreObject(pElement.get());
        // Without this check the unsigned subtraction below would wrap around for a record that is
        // too short.
        ASSERT_GT(bytes.size(), c.nSignFromEnd);
        BYTE& sign = bytes[bytes.size() - c.nSignFromEnd];
        // The byte must be 0 before the change because the value starts as +0.0. Any other content
        // means that the record layout has moved and the offset has to be counted again.
        ASSERT_EQ(sign, 0) << pElement->GetRuntimeClass()->m_lpszClassName;
        // Setting only the top bit turns +0.0 into -0.0. The two compare equal, so code that tests
        // the value with != 0.0 would drop the sign and the stored bytes would differ.
        sign = 0x80;
        const auto pBack = model_test::LoadElement<CMElement>(bytes);
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(model_test::StoreObject(pBack.get()), bytes) << pElement->GetRuntimeClass()->m_lpszClassName;
        if (auto* pJunction = dynamic_cast<CHSEAMultiportLineJunction*>(pBack.get())) {
            // Comparing with -0.0 would accept +0.0 as well, so only signbit can tell that the
            // sign was kept.
            EXPECT_TRUE(std::signbit(pJunction->GetOffset(2)));
        }
    }
}

}  // namespace legacy_elements_archive_test
