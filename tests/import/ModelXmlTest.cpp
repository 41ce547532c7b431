// The XML model file: the examples round-trip through it, the layout of each block, the mended
// faults (files the program writes read back; numbers keep their value; what the file cannot
// hold is named), and hostile files.
#include <cstdlib>
#include <string>

#include "ImportTestUtil.h"
#include "core/ElementKinds.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelFace.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"

using namespace kvtest;

namespace {

// A small model in the file's layout: two plates meeting along a line of three collinear nodes
// one metre apart, a room, and one element of every kind the file holds.
const char kModel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Model xml_ver="1">
  <Model_Properties>
    <Frequency domain_type="one_third_octave_band"><Start_freq>100</Start_freq><End_freq>1000</End_freq></Frequency>
    <Offset x="0.5" y="0" z="-1.25"/>
    <Symmetry>XZ</Symmetry>
  </Model_Properties>
  <Vertices>
    <Vertex id="1" x="0" y="0" z="0"/><Vertex id="2" x="1" y="0" z="0"/><Vertex id="3" x="2" y="0" z="0"/>
    <Vertex id="4" x="0" y="1" z="0"/>
  </Vertices>
  <SpectralFunctions>
    <RealSpectrum name="Power" type="1" frequency_domain="third_octave_frequency_domain" start_freq="100"
                  end_freq="1000" band_width="0">
      <Note/>
      <Real freq="100" value="1"/><Real freq="125" value="2"/><Real freq="160" value="3"/><Real freq="200" value="4"/>
      <Real freq="250" value="5"/><Real freq="315" value="6"/><Real freq="400" value="7"/><Real freq="500" value="8"/>
      <Real freq="630" value="9"/><Real freq="800" value="10"/><Real freq="1000" value="11"/>
    </RealSpectrum>
  </SpectralFunctions>
  <Materials>
    <Fluid name="Air" density="1.21" speed_of_sound="343" kinematic_viscosity="1.5e-05"><Note/><Color R="0.25" G="0.5" B="1"/></Fluid>
    <Solid name="Steel" density="7800" tensile_modulus="2.1e+11"><Note/></Solid>
    <Unknown name="Other"/>
    <Foam name="Melamine" density="9" tensile_modulus="1" shear_modulus="2" poissons_ratio="0.3" loss_factor="0.1"
          porosity="0.99" tortuosity="1.01" flow_resistivity="10000"><Note/></Foam>
    <Fiber name="Wool" density="20" flow_resistivity="5000"><Note/></Fiber>
  </Materials>
  <XSections>
    <Plate name="Steel 2mm" material="Steel" thickness="0.002"><Note/><Color R="0.1" G="0.2" B="0.3"/></Plate>
    <CompositePlate name="Wall" ><Note/><Color R="0" G="0" B="0"/>
      <Layer material="Steel" thickness="0.001" Angle="0"/><Layer material="Wool" thickness="0.05" Angle="45"/>
    </CompositePlate>
  </XSections>
  <Facets>
    <PolygonFacet id="1"><Note/><VertexRef id="1"/><VertexRef id="2"/><VertexRef id="4"/></PolygonFacet>
  </Facets>
  <Surfaces>
    <Surface id="3" area="1.5" perimeter="5"><Note/><Frame><VertexRef id="1"/><VertexRef id="2"/></Frame><FacetRef id="1"/></Surface>
    <Surface id="4" area="2" perimeter="6"><Note/><Frame><VertexRef id="2"/><VertexRef id="3"/></Frame></Surface>
  </Surfaces>
  <Subsystems>
    <Shell name="Plate1" plate="Steel 2mm" mass="12.5"><Note/><SurfaceRef id="3"/><SurfaceRef id="4"/></Shell>
    <Shell name="Plate2" plate="Wall" mass="3"><Note/><SurfaceRef id="4"/></Shell>
    <Cavity name="Room" fluid="Air" volume="8"><Note/><SurfaceRef id="3"/></Cavity>
  </Subsystems>
  <Junctions>
    <LineJunction id="17"><Note/><VertexRef id="1"/><VertexRef id="2"/><VertexRef id="3"/></LineJunction>
    <AreaJunction id="2"><Note/><SurfaceRef id="3"/></AreaJunction>
    <UserDefinedJunction id="4"><Note/><CLFSpectrumRef id="1"/></UserDefinedJunction>
  </Junctions>
  <Connections>
    <LineConnection id="5"><Note/><LineJunctionRef id="17"/><Subsystem name="Plate1"/></LineConnection>
    <LineConnection id="6"><Note/><LineJunctionRef id="17"/><Subsystem name="Plate2"/></LineConnection>
    <LineConnection id="7"><Note/><LineJunctionRef id="99"/><Subsystem name="Plate2"/></LineConnection>
    <AreaConnection id="8"><Note/><AreaJunctionRef id="2"/><Subsystem name="Room"/></AreaConnection>
  </Connections>
</Model>
)";

// WriteXml and the tests both build their paths here, so a test can open a file again by the bare
// name it was written under, as the round trip does with "first.xml".
std::string TempPath(const char* name) { return PathJoin(GetPrivateTempFolder(), name).str(); }

// Reads the text as an XML model file; the holder's model is empty when the read fails.
struct XmlModel : ModelHolder {
    // Set in the constructor's initializer list after the ModelHolder base is built, so the model
    // pointer p already exists when ReadModelFile is called through it. On a failed read the model
    // object is still there, and the tests ask it for GetReadError.
    BOOL bRead;
    explicit XmlModel(const std::string& text, const char* name = "model.xml")
        : bRead(p->ReadModelFile(WriteTemp(text, name).c_str())) {}
};

// Uses EXPECT_TRUE because gtest's ASSERT macros work only in functions that return void. After a
// failed write the test is marked as failed, but the helper still goes on to read the path.
std::string WriteXml(CModelData* pModel, const char* name) {
    const std::string path = TempPath(name);
    EXPECT_TRUE(pModel->WriteXmlFile(path.c_str()));
    return ReadText(path);
}

CModelJunction* Junction(CModelData* pModel, const char* name) { return pModel->FindJunction(name, FALSE); }

// The ASSERT lines leave only this helper, so the calling test carries on after a mismatch. The
// counts must agree before the loop, because one index is used on both managers. Frequencies are
// compared exactly, without a tolerance.
void ExpectSameBands(COctaveManager* a, COctaveManager* b) {
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetDomainType(), b->GetDomainType());
    ASSERT_EQ(a->GetCount(), b->GetCount());
    for (int i = 0; i < a->GetCount(); i++)
        EXPECT_EQ(a->GetFrequency(i), b->GetFrequency(i)) << i;
}

// Looks for a part inside each text, not for a whole text: the writer gathers everything it leaves
// out into one message, so a single entry can answer many different searches.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

// ---- the examples -------------------------------------------------------------------------------

// Each example, imported from its neutral file, written as XML, read into a fresh model and
// written again, gives the same file; the two models answer the same lookups for all the file
// holds, and what it cannot hold is named when it is written.
TEST(ModelXml, ExamplesRoundTrip) {
    // Every name in the loop writes the same "first.xml" and "second.xml", so each pass has to
    // finish with its files before the next one begins. The trace adds the example's name to any
    // failure.
    for (const char* name : {"two_plates_room.ntf", "deck_lid_drum.ntf", "plate_constant_bandwidth.ntf"}) {
        SCOPED_TRACE(name);
        ModelHolder neutral(ExamplePath(name));
        // Created after the neutral import, so that messages from that import do not mix with
        // those of the write.
        MessageRecorder messages;
        const std::string first = WriteXml(neutral.p, "first.xml");
        // Copied before the XML file is read, so the list holds only what the first write
        // reported. The checks further down search it for each item that has no place in the file.
        const std::vector<std::string> named = messages.Texts();
        ModelHolder xml(TempPath("first.xml"));
        ASSERT_EQ(xml->GetFileType(), CModelData::fileXml);
        // Equal text shows that reading and writing again loses nothing more. It cannot show what
        // the first write already dropped, which is why the models themselves are compared below.
        EXPECT_EQ(WriteXml(xml.p, "second.xml"), first);
        // The outside check of well-formedness runs only where the shell finds xmllint; elsewhere
        // it is skipped and the test can still pass. The single quotes keep a path with spaces
        // together as one argument.
        if (std::system("command -v xmllint >/dev/null 2>&1") == 0)
            EXPECT_EQ(std::system(("xmllint --noout '" + TempPath("first.xml") + "'").c_str()), 0);

        // Bands and the model's own values.
        ExpectSameBands(neutral->GetOctaveManager(), xml->GetOctaveManager());
        EXPECT_EQ(xml->GetStartFrequency(), neutral->GetStartFrequency());
        EXPECT_EQ(xml->GetEndFrequency(), neutral->GetEndFrequency());

        // Subsystems: names, faces, cross sections, fluids, masses.
        CModelSubsystemSet* pA = neutral->GetSubsystemSet(FALSE);
        CModelSubsystemSet* pB = xml->GetSubsystemSet(FALSE);
        ASSERT_TRUE(pA && pB);
        // Asserted, not expected, because the lookups below make sense only when both sets hold
        // the same number of subsystems.
        ASSERT_EQ(pA->GetChildCount(), pB->GetChildCount());
        EXPECT_EQ(pA->GetFaceCount(), pB->GetFaceCount());
        for (int i = 0; i < pA->GetChildCount(); i++) {
            auto* a = static_cast<CModelSubsystem*>(pA->GetChild(i));
            CString strName = a->GetName();
            // Found by name and not by index i, since the writer puts shells before cavities and
            // the order may differ from that of the neutral file.
            CModelSubsystem* b = xml->FindSubsystem(strName, FALSE, FALSE);
            ASSERT_TRUE(b) << a->GetName().GetString();
            EXPECT_EQ(b->GetFaceIDs(), a->GetFaceIDs());
            // The casts of b rest on the class of a: the subsystem of the same name must have come
            // back as the same class. A type other than 1 has no place in the layout, so such a
            // shell is still written, but its type has to be named in the message.
            if (a->IsKindOf(RUNTIME_CLASS(CModelShell))) {
                EXPECT_EQ(static_cast<CModelShell*>(b)->GetXSectionName(), static_cast<CModelShell*>(a)->GetXSectionName());
                if (a->GetSubsystemType() != 1)
                    EXPECT_TRUE(Contains(named, ("shell type of " + a->GetName()).str()));
            } else {
                EXPECT_EQ(static_cast<CModelCavity*>(b)->GetFluidName(), static_cast<CModelCavity*>(a)->GetFluidName());
            }
        }
        for (int i = 0; i < pA->GetFaceCount(); i++)
            EXPECT_EQ(pB->FindFace(pA->GetFace(i)->GetID())->GetNodeIDs(), pA->GetFace(i)->GetNodeIDs());

        // Materials: the ones the file holds with their values, the others named.
        CModelMaterialSet* pMA = neutral->GetMaterialSet(FALSE);
        for (int i = 0; i < pMA->GetChildCount(); i++) {
            auto* a = static_cast<CModelMaterial*>(pMA->GetChild(i));
            CModelMaterial* b = xml->FindMaterial(a->GetName(), FALSE);
            // An orthotropic solid must be absent from the XML model and also named by the writer.
            // Testing both sides rules out a silent loss as well as a message about something that
            // was written after all.
            if (a->m_nMaterialType == CModelMaterial::typeOrthotropicSolid) {
                EXPECT_EQ(b, nullptr);
                EXPECT_TRUE(Contains(named, ("orthotropic solid " + a->GetName()).str()));
                continue;
            }
            ASSERT_TRUE(b) << a->GetName().GetString();
            EXPECT_EQ(b->m_nMaterialType, a->m_nMaterialType);
            EXPECT_EQ(b->m_dDensity, a->m_dDensity);
            // Compares the cells as text, row by row, so one loop covers every material class
            // without knowing its fields.
            for (int r = 0; r < a->GetTableRowCount(0); r++)
                EXPECT_EQ(b->GetCellText(r, 1, 0, 17), a->GetCellText(r, 1, 0, 17));
        }

        // Cross sections: the plates with their values, the others named.
        CModelXSectionSet* pXA = neutral->GetXSectionSet(FALSE);
        for (int i = 0; i < pXA->GetChildCount(); i++) {
            auto* a = static_cast<CModelXSection*>(pXA->GetChild(i));
            CModelXSection* b = xml->FindXSection(a->GetName(), FALSE);
            const int nKind = a->GetXSectionKind();
            // Uniform and composite plates are the two kinds the file holds. Any other kind takes
            // the same path as the orthotropic solids: missing on one side, named on the other.
            if (nKind != CModelXSection::kindUniformPlate && nKind != CModelXSection::kindCompositePlate) {
                EXPECT_EQ(b, nullptr);
                EXPECT_TRUE(Contains(named, ("cross section " + a->GetName()).str()));
                continue;
            }
            ASSERT_TRUE(b) << a->GetName().GetString();
            EXPECT_EQ(b->GetThickness(), a->GetThickness());
            EXPECT_EQ(b->GetPageCount(), a->GetPageCount());
        }

        // Spectra: real ones with their values, complex ones named.
        CModelFunctionSet* pFA = neutral->GetFunctionSet();
        CModelFunctionSet* pFB = xml->GetFunctionSet();
        // Index into the XML model's set, which has no complex spectra. For real, complex, real in
        // the neutral model, indexes 0 and 2 there match 0 and 1 here. This relies on the file
        // keeping the order of the real spectra.
        int nReal = 0;
        for (int i = 0; i < pFA->GetChildCount(); i++) {
            CMElement* a = pFA->GetChild(i);
            if (a->IsKindOf(RUNTIME_CLASS(CModelComplexSpectrum))) {
                EXPECT_TRUE(Contains(named, ("complex spectrum " + a->GetName()).str()));
                continue;
            }
            auto* b = static_cast<CModelSpectrum*>(pFB->GetChild(nReal++));
            EXPECT_EQ(b->GetName(), a->GetName());
            EXPECT_EQ(b->GetValues(), static_cast<CModelSpectrum*>(a)->GetValues());
            ExpectSameBands(b->GetOctaveManager(), static_cast<CModelSpectrum*>(a)->GetOctaveManager());
        }
        // After the loop nReal is the number of real spectra in the neutral model, so equality
        // also shows that the XML model has no extra ones.
        EXPECT_EQ(pFB->GetChildCount(), nReal);

        // Junctions: the line and area junctions under their names in the file, with their
        // subsystems and lengths; point junctions named.
        CModelJunctionSet* pJA = neutral->GetJunctionSet(FALSE);
        for (int i = 0; i < pJA->GetChildCount(); i++) {
            auto* a = static_cast<CModelJunction*>(pJA->GetChild(i));
            if (a->IsKindOf(RUNTIME_CLASS(CModelPointJunction))) {
                EXPECT_TRUE(Contains(named, ("point junction " + a->GetName()).str()));
                continue;
            }
            const char* prefix = a->IsKindOf(RUNTIME_CLASS(CModelLineJunction)) ? "Line " : "Area ";
            CModelJunction* b = Junction(xml.p, (prefix + a->GetName()).GetString());
            ASSERT_TRUE(b) << a->GetName().GetString();
            // Must hold before the loop, which uses the same index k on both tables.
            ASSERT_EQ(b->GetConnectedSubsystems().GetCount(), a->GetConnectedSubsystems().GetCount());
            for (int k = 0; k < a->GetConnectedSubsystems().GetCount(); k++)
                EXPECT_EQ(b->GetConnectedSubsystems().GetName(k), a->GetConnectedSubsystems().GetName(k));
            // The writer makes one connection element for each connected subsystem, and the reader
            // hands the id of each to the junction, so the two counts have to match.
            EXPECT_EQ(b->GetConnectionIDs().size(), static_cast<std::size_t>(a->GetConnectedSubsystems().GetCount()));
            if (a->IsKindOf(RUNTIME_CLASS(CModelLineJunction))) {
                const CHSEASubsystemTable& s = a->GetConnectedSubsystems();
                // The length is looked up by the pair of connected subsystems, so the junction
                // needs at least two of them. Exact equality is right here because the file keeps
                // the full value of the node coordinates.
                EXPECT_EQ(xml->GetJunctionSet(FALSE)->GetLineJunctionLength(s.GetName(0), s.GetName(1)),
                          pJA->GetLineJunctionLength(s.GetName(0), s.GetName(1)));
                // Without this check, two lookups that both found nothing and gave 0 would count
                // as equal.
                EXPECT_GT(pJA->GetLineJunctionLength(s.GetName(0), s.GetName(1)), 0.0);
            } else {
                EXPECT_EQ(static_cast<CModelAreaJunction*>(b)->m_nFaceID, static_cast<CModelAreaJunction*>(a)->m_nFaceID);
            }
        }
    }
}

// ---- the layout ---------------------------------------------------------------------------------

TEST(ModelXml, ReadsEveryBlock) {
    // Recording starts before the read, so the empty list checked below covers the whole of it. An
    // unknown material tag and a connection to a missing junction are therefore passed over
    // without any message.
    MessageRecorder messages;
    XmlModel m(kModel);
    ASSERT_TRUE(m.bRead);
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(m->GetFileType(), CModelData::fileXml);
    EXPECT_EQ(m->m_strXmlVersion, "1");
    EXPECT_EQ(m->m_strSymmetry, "XZ");
    // 0.5 and -1.25 have exact binary forms, so the comparison needs no tolerance.
    EXPECT_EQ(m->m_dOffsetX, 0.5);
    EXPECT_EQ(m->m_dOffsetZ, -1.25);
    EXPECT_EQ(m->GetOctaveManager()->GetCount(), 11);

    // A third-octave spectrum from 100 to 1000 Hz has 11 bands.
    auto* pSpectrum = static_cast<CModelSpectrum*>(m->GetFunctionSet()->GetChild(0));
    EXPECT_EQ(pSpectrum->GetBandCount(), 11);
    // Each value in the test spectrum is the number of its band, so the last one being 11 shows
    // that no value was skipped or shifted.
    EXPECT_EQ(pSpectrum->GetValues().back(), 11.0);
    EXPECT_EQ(pSpectrum->m_nSpectrumType, 1);

    // The fluid "Air"; a solid without shear modulus reads 0; an unknown tag is passed over.
    auto* pAir = dynamic_cast<CModelFluid*>(m->FindMaterial("Air", FALSE));
    // The cast gives null both when the material is missing and when it has another class, so this
    // one check covers both before the fields are read.
    ASSERT_TRUE(pAir);
    EXPECT_EQ(pAir->m_dSoundSpeed, 343.0);
    EXPECT_EQ(pAir->m_dDensity, 1.21);
    EXPECT_EQ(pAir->m_dKinematicViscosity, 1.5e-5);
    EXPECT_EQ(pAir->m_fRed, 0.25f);
    EXPECT_EQ(pAir->m_fBlue, 1.0f);
    auto* pSteel = dynamic_cast<CModelIsotropicSolid*>(m->FindMaterial("Steel", FALSE));
    ASSERT_TRUE(pSteel);
    EXPECT_EQ(pSteel->m_dShearModulus, 0.0);
    EXPECT_EQ(m->FindMaterial("Other", FALSE), nullptr);
    // Air, Steel, Melamine and Wool make four; "Other" adds nothing to the set.
    EXPECT_EQ(m->GetMaterialSet(FALSE)->GetChildCount(), 4);

    auto* pWall = dynamic_cast<CModelCompositPlateXSection*>(m->FindXSection("Wall", FALSE));
    ASSERT_TRUE(pWall);
    EXPECT_EQ(pWall->GetLayerCount(), 2);
    // The layers add up as 0.001 + 0.05. Neither number is exact in binary, so the sum may differ
    // from 0.051 in its last bits, and the comparison allows for that.
    EXPECT_DOUBLE_EQ(pWall->GetThickness(), 0.051);

    // A shell's area and perimeter are the sums over its faces; every shell is a flat plate.
    CString strName = "Plate1";
    auto* pShell = dynamic_cast<CModelShell*>(m->FindSubsystem(strName, FALSE, FALSE));
    ASSERT_TRUE(pShell);
    // Faces 3 and 4 give 1.5 + 2 for the area and, on the next line, 5 + 6 for the perimeter. Face
    // 4 is also used by Plate2, and sharing it does not reduce the share of either shell.
    EXPECT_EQ(pShell->m_dArea, 3.5);
    EXPECT_EQ(pShell->m_dPerimeter, 11.0);
    EXPECT_EQ(pShell->m_dMass, 12.5);
    EXPECT_EQ(pShell->GetSubsystemType(), 1);
    EXPECT_EQ(pShell->GetID(), kKindModelFlatPlate);
    // A surface without any FacetRef is valid and simply has an empty list.
    EXPECT_EQ(m->GetSubsystemSet(FALSE)->FindFace(4)->GetFacetIDs().size(), 0u);
    EXPECT_EQ(m->GetSubsystemSet(FALSE)->FindFace(3)->GetShape(), 1);

    // Junctions named from their ids; the connections attached, the one to a missing junction
    // dropped; three collinear nodes one metre apart give a length of 2.
    auto* pLine = dynamic_cast<CModelLineJunction*>(Junction(m.p, "Line 17"));
    ASSERT_TRUE(pLine);
    EXPECT_EQ(pLine->GetConnectedSubsystems().GetCount(), 2);
    EXPECT_EQ(pLine->GetConnectedSubsystems().GetName(0), "Plate1");
    // The ids stay in file order. Connection 7 points to junction 99, which does not exist, so it
    // is neither listed here nor a reason for the read to fail.
    EXPECT_EQ(pLine->GetConnectionIDs(), (std::vector<int>{5, 6}));
    EXPECT_EQ(pLine->GetLength(), 2.0);
    EXPECT_EQ(m->GetJunctionSet(FALSE)->GetLineJunctionLength("Plate1", "Plate2"), 2.0);
    // User-defined junctions are named "UD-" and the id, with a dash, unlike the "Line " and "Area
    // " names.
    auto* pUser = dynamic_cast<CModelUserDefinedJunction*>(Junction(m.p, "UD-4"));
    ASSERT_TRUE(pUser);
    EXPECT_TRUE(pUser->m_vertexIDs.empty());
    EXPECT_EQ(pUser->m_nClfSpectrumID, 1);
    EXPECT_EQ(pUser->GetJunctionType(), 0);
    EXPECT_EQ(dynamic_cast<CModelAreaJunction*>(Junction(m.p, "Area 2"))->m_nFaceID, 3);
}

// Checks the written text piece by piece, down to tabs and line ends, and then that a second pass
// through the reader gives the same text.
TEST(ModelXml, WritesTheLayoutAndReadsItBack) {
    XmlModel m(kModel);
    ASSERT_TRUE(m.bRead);
    MessageRecorder messages;
    const std::string text = WriteXml(m.p, "written.xml");
    EXPECT_TRUE(messages.Ids().empty()) << (messages.Texts().empty() ? "" : messages.Texts()[0]);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the declaration and the root element. Lines end with a carriage return and
    // a line feed.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Model xml_ver=\"1\">\r\n", 0), 0u);
    // The fragments also fix details that differ from the input text: empty elements get a space
    // before the slash, and Steel is written with a shear modulus of 0 although the input had no
    // such attribute.
    for (const char* part : {
             "\t\t<Frequency domain_type=\"one_third_octave_band\">\r\n\t\t\t<Start_freq>100</Start_freq>\r\n"
             "\t\t\t<End_freq>1000</End_freq>\r\n",
             "<Offset x=\"0.5\" y=\"0\" z=\"-1.25\" />",
             "<Symmetry>XZ</Symmetry>",
             "<Vertex id=\"3\" x=\"2\" y=\"0\" z=\"0\" />",
             "<RealSpectrum name=\"Power\" type=\"1\" frequency_domain=\"third_octave_frequency_domain\" "
             "start_freq=\"100\" end_freq=\"1000\" band_width=\"0\">\r\n\t\t\t<Note />\r\n"
             "\t\t\t<Real freq=\"100\" value=\"1\" />",
             "<Fluid name=\"Air\" density=\"1.21\" speed_of_sound=\"343\" kinematic_viscosity=\"1.5e-05\">\r\n"
             "\t\t\t<Note />\r\n\t\t\t<Color R=\"0.25\" G=\"0.5\" B=\"1\" />",
             "<Solid name=\"Steel\" density=\"7800\" tensile_modulus=\"2.1e+11\" shear_modulus=\"0\">",
             "<Layer material=\"Wool\" thickness=\"0.05\" Angle=\"45\" />",
             "<PolygonFacet id=\"1\">\r\n\t\t\t<Note />\r\n\t\t\t<VertexRef id=\"1\" />",
             "<Surface id=\"4\" area=\"2\" perimeter=\"6\">\r\n\t\t\t<Note />\r\n\t\t\t<Frame>\r\n",
             "<Shell name=\"Plate1\" plate=\"Steel 2mm\" mass=\"12.5\">\r\n\t\t\t<Note />\r\n\t\t\t<SurfaceRef id=\"3\" />",
             "<Cavity name=\"Room\" fluid=\"Air\" volume=\"8\">",
             "<LineJunction id=\"17\">\r\n\t\t\t<Note />\r\n\t\t\t<VertexRef id=\"1\" />",
             "<UserDefinedJunction id=\"4\">\r\n\t\t\t<Note />\r\n\t\t\t<CLFSpectrumRef id=\"1\" />\r\n\t\t</UserDefinedJunction>",
             "<LineConnection id=\"5\">\r\n\t\t\t<Note />\r\n\t\t\t<LineJunctionRef id=\"17\" />\r\n"
             "\t\t\t<Subsystem name=\"Plate1\" />",
         })
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The user-defined junction has no connected subsystem and writes no connection element.
    EXPECT_EQ(text.find("UserDefinedConnection"), std::string::npos);
    // Shells come before cavities; the sets in their order.
    std::size_t last = 0;
    // Each opening tag must lie beyond the one before it. Starting from 0 works for the first tag
    // because the XML declaration occupies that position.
    for (const char* tag : {"<Vertices>", "<SpectralFunctions>", "<Materials>", "<XSections>", "<Facets>", "<Surfaces>",
                            "<Subsystems>", "<Junctions>", "<Connections>"}) {
        const std::size_t at = text.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        EXPECT_GT(at, last) << tag;
        last = at;
    }

    XmlModel again(text, "again.xml");
    ASSERT_TRUE(again.bRead);
    EXPECT_EQ(WriteXml(again.p, "again-written.xml"), text);
}

// Domain type 1 stands for octave bands and 2 for constant bandwidth. The first two are described
// in the file by their limits, while constant bandwidth is written as a list of single
// frequencies.
TEST(ModelXml, FrequencyDomains) {
    // Octave bands from 63 to 8000 Hz: eight bands, written with their limits.
    XmlModel octave(Replace(kModel, R"(domain_type="one_third_octave_band"><Start_freq>100</Start_freq><End_freq>1000)",
                            R"(domain_type="octave_band"><Start_freq>63</Start_freq><End_freq>8000)"));
    ASSERT_TRUE(octave.bRead);
    EXPECT_EQ(octave->GetDomainType(), 1);
    // The bands are 63, 125, 250, 500, 1000, 2000, 4000 and 8000 Hz, both limits included.
    EXPECT_EQ(octave->GetOctaveManager()->GetCount(), 8);
    const std::string text = WriteXml(octave.p, "octave.xml");
    EXPECT_NE(text.find("<Frequency domain_type=\"octave_band\">\r\n\t\t\t<Start_freq>63</Start_freq>\r\n"
                        "\t\t\t<End_freq>8000</End_freq>"),
              std::string::npos);

    // Constant bandwidth from 100.7 to 400 Hz, 100 Hz wide: whole-hertz frequencies 100 to 400,
    // read back as start 100, bandwidth 100, end 400.
    ASSERT_TRUE(octave->SetFrequencyDomain(2, 100.7, 400, 100));
    // The start is cut to whole hertz, not rounded: 100.7 becomes 100, where rounding would give
    // 101. The steps count from the cut value; counted from 100.7, the fourth would be 400.7 and
    // lie beyond the end.
    const std::string cbw = WriteXml(octave.p, "cbw.xml");
    EXPECT_NE(cbw.find("<Frequency domain_type=\"user_defined_octave_band\">\r\n\t\t\t<Freq>100</Freq>\r\n"
                       "\t\t\t<Freq>200</Freq>\r\n\t\t\t<Freq>300</Freq>\r\n\t\t\t<Freq>400</Freq>\r\n\t\t</Frequency>"),
              std::string::npos);
    XmlModel back(cbw, "cbw-back.xml");
    ASSERT_TRUE(back.bRead);
    EXPECT_EQ(back->GetDomainType(), 2);
    // The start does not return as 100.7, so this domain is one place where a round trip changes a
    // value. Writing the model again from here on would change nothing further.
    EXPECT_EQ(back->GetStartFrequency(), 100.0);
    EXPECT_EQ(back->GetBandWidth(), 100.0);
    EXPECT_EQ(back->GetEndFrequency(), 400.0);
    EXPECT_EQ(back->GetOctaveManager()->GetCount(), 4);

    // A bandwidth below one hertz still ends the list.
    ModelHolder narrow(TempPath("octave.xml"));
    {
        // The recorder lives only in this block, so it takes the message of the refused call and
        // nothing from the write that follows.
        MessageRecorder messages;  // the model itself refuses such bands (message 8450)
        // The call returns FALSE, yet its values stay in the model: the single frequency 100
        // expected below cannot come from the octave domain, which starts at 63.
        EXPECT_FALSE(narrow->SetFrequencyDomain(2, 100, 400, 0.5));
    }
    const std::string one = WriteXml(narrow.p, "narrow.xml");
    // Cut to whole hertz, a width of 0.5 would be a step of 0 that never gets from 100 to 400, so
    // the list has to stop after its first entry.
    EXPECT_NE(one.find("<Freq>100</Freq>\r\n\t\t</Frequency>"), std::string::npos);

    // Failing domains.
    for (const char* frequency : {
             R"(<Frequency domain_type="user_defined_octave_band"><Freq>100</Freq></Frequency>)",
             R"(<Frequency domain_type="Octave_band"><Start_freq>63</Start_freq><End_freq>8000</End_freq></Frequency>)",
             R"(<Frequency><Start_freq>63</Start_freq><End_freq>8000</End_freq></Frequency>)",
             R"(<Frequency domain_type="octave_band"><Start_freq>63</Start_freq><End_freq/></Frequency>)",
             R"(<Frequency domain_type="octave_band"><Start_freq>63</Start_freq></Frequency>)",
         }) {
        // The five cases are a list with one frequency, which gives no bandwidth; a type name with
        // a capital letter, since names are case-sensitive; no type at all; an empty end
        // frequency; and a missing one.
        XmlModel bad(Replace(kModel,
                             R"(<Frequency domain_type="one_third_octave_band"><Start_freq>100</Start_freq><End_freq>1000</End_freq></Frequency>)",
                             frequency));
        EXPECT_FALSE(bad.bRead) << frequency;
    }
}

// The program reads every file it writes: an empty symmetry, an empty node set, faces without
// facets or nodes, a composite plate without layers, a line junction without nodes.
TEST(ModelXml, EmptyPartsReadBackAsWritten) {
    XmlModel m(kModel);
    ASSERT_TRUE(m.bRead);
    // The parts are emptied in memory, after a good read, so that the writer itself produces the
    // empty forms that are then read back.
    m->m_strSymmetry.Empty();
    m->GetNodeSet(FALSE)->RemoveAllNodes();
    static_cast<CModelCompositPlateXSection*>(m->FindXSection("Wall", FALSE))->RemoveAllLayers();
    m->GetSubsystemSet(FALSE)->FindFace(3)->GetFacetIDs().clear();
    m->GetSubsystemSet(FALSE)->FindFace(3)->GetNodeIDs().clear();
    static_cast<CModelLineJunction*>(Junction(m.p, "Line 17"))->m_nodeIDs.clear();
    const std::string text = WriteXml(m.p, "empty-parts.xml");
    EXPECT_NE(text.find("<Symmetry></Symmetry>"), std::string::npos);
    // An empty Vertices element is accepted on reading, whereas a file with no such element is
    // refused, as FailuresOfTheRead shows. The writer must therefore put the element out even when
    // there are no nodes.
    EXPECT_NE(text.find("<Vertices />"), std::string::npos);

    XmlModel back(text, "empty-parts-back.xml");
    ASSERT_TRUE(back.bRead);
    EXPECT_EQ(back->m_strSymmetry, "");
    EXPECT_EQ(back->GetNodeSet(FALSE)->GetNodeCount(), 0);
    EXPECT_EQ(static_cast<CModelCompositPlateXSection*>(back->FindXSection("Wall", FALSE))->GetLayerCount(), 0);
    EXPECT_TRUE(back->GetSubsystemSet(FALSE)->FindFace(3)->GetNodeIDs().empty());
    EXPECT_TRUE(static_cast<CModelLineJunction*>(Junction(back.p, "Line 17"))->m_nodeIDs.empty());
    // Equal text shows that the empty parts neither vanish nor turn into something else on a
    // second pass.
    EXPECT_EQ(WriteXml(back.p, "empty-parts-again.xml"), text);

    // An absent "Symmetry" reads as the empty text too.
    XmlModel absent(Replace(kModel, "<Symmetry>XZ</Symmetry>", ""));
    ASSERT_TRUE(absent.bRead);
    EXPECT_EQ(absent->m_strSymmetry, "");
}

// Numbers keep their value through the file: no rounding to six digits.
TEST(ModelXml, NumbersKeepTheirValue) {
    XmlModel m(kModel);
    ASSERT_TRUE(m.bRead);
    auto* pAir = static_cast<CModelFluid*>(m->FindMaterial("Air", FALSE));
    // This value needs 17 significant digits; with six it would come back as 1.20412. One third
    // and 2/7 below have no finite decimal form, so they too survive only if enough digits are
    // written to restore the same double.
    pAir->m_dDensity = 1.2041234567891234;
    pAir->m_fGreen = 0.123456789f;
    m->m_dOffsetY = 1.0 / 3.0;
    // GetValues gives access to the stored values, so the assignment changes the model. Index 3 is
    // the 200 Hz band.
    static_cast<CModelSpectrum*>(m->GetFunctionSet()->GetChild(0))->GetValues()[3] = 2.0 / 7.0;
    XmlModel back(WriteXml(m.p, "numbers.xml"), "numbers-back.xml");
    ASSERT_TRUE(back.bRead);
    auto* pBackAir = static_cast<CModelFluid*>(back->FindMaterial("Air", FALSE));
    EXPECT_EQ(pBackAir->m_dDensity, 1.2041234567891234);
    EXPECT_EQ(pBackAir->m_fGreen, 0.123456789f);
    EXPECT_EQ(back->m_dOffsetY, 1.0 / 3.0);
    EXPECT_EQ(static_cast<CModelSpectrum*>(back->GetFunctionSet()->GetChild(0))->GetValues()[3], 2.0 / 7.0);
}

// Adds one example of each item without a place in the file to a good model, then checks that the
// writer names them all and that the rest still reads back.
TEST(ModelXml, WhatTheFileCannotHoldIsNamed) {
    XmlModel m(kModel);
    ASSERT_TRUE(m.bRead);
    // A point junction, a junction whose id another one has, an orthotropic solid, a beam, a
    // complex spectrum and a cylinder.
    auto* pPoint = new CModelPointJunction("Corner", m->GetJunctionSet(FALSE));
    pPoint->AddConnectedSubsystem("Plate1");
    m->GetJunctionSet(FALSE)->AddChild(pPoint);
    m->GetJunctionSet(FALSE)->AddChild(new CModelLineJunction("17", m->GetJunctionSet(FALSE)));
    m->GetMaterialSet(FALSE)->AddChild(new CModelOrthotropicSolid("Carbon", m->GetMaterialSet(FALSE)));
    m->GetXSectionSet(FALSE)->AddChild(new CModelBeamXSection("Rib", m->GetXSectionSet(FALSE)));
    m->GetFunctionSet()->AddChild(new CModelComplexSpectrum("Mobility", m->GetFunctionSet()));
    CString strName = "Plate2";
    // The shell itself is still written; only its type is lost, so the message names the type and
    // not the subsystem.
    m->FindSubsystem(strName, FALSE, FALSE)->SetSubsystemType(2);

    MessageRecorder messages;
    const std::string text = WriteXml(m.p, "named.xml");
    // All the losses are gathered in one message. The size is asserted because the first entry of
    // both lists is used right after.
    ASSERT_EQ(messages.Ids().size(), 1u);
    EXPECT_EQ(messages.Ids()[0], static_cast<UINT>(IDS_XML_NOT_WRITTEN));
    const std::string& msg = messages.Texts()[0];
    for (const char* part : {"named.xml", "point junction Corner", "junction 17", "orthotropic solid Carbon",
                             "beam cross section Rib", "complex spectrum Mobility", "shell type of Plate2"})
        EXPECT_NE(msg.find(part), std::string::npos) << part << "\n" << msg;
    // The rest is written and reads back.
    EXPECT_EQ(text.find("Carbon"), std::string::npos);
    XmlModel back(text, "named-back.xml");
    ASSERT_TRUE(back.bRead);
    EXPECT_EQ(back->GetJunctionSet(FALSE)->GetChildCount(), 3);
    // The added junction has no nodes, so three nodes prove that the id stayed with the first
    // junction and did not pass to the later one.
    EXPECT_EQ(static_cast<CModelLineJunction*>(Junction(back.p, "Line 17"))->m_nodeIDs.size(), 3u);
}

// Connections of junctions read from a neutral file have no ids: each gets its own.
TEST(ModelXml, NeutralConnectionsGetTheirOwnIds) {
    ModelHolder neutral(ExamplePath("two_plates_room.ntf"));
    MessageRecorder messages;
    ModelHolder xml;
    ASSERT_TRUE(xml->ReadModelFile(WriteTemp(WriteXml(neutral.p, "ids.xml"), "ids-back.xml").c_str()));
    std::vector<int> all;
    CModelJunctionSet* pSet = xml->GetJunctionSet(FALSE);
    for (int i = 0; i < pSet->GetChildCount(); i++)
        for (int id : static_cast<CModelJunction*>(pSet->GetChild(i))->GetConnectionIDs())
            all.push_back(id);
    EXPECT_EQ(all.size(), 6u);  // the point junction's two are left out
    // adjacent_find compares only neighbours, so the ids have to be sorted for every duplicate to
    // be found.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

// Most cases change one spot in the good model, so a failed read can be put down to that spot
// alone. Some faults stop the read, with or without a message, while others only drop a part or
// are accepted.
TEST(ModelXml, FailuresOfTheRead) {
    struct Case {
        const char* from;
        const char* to;
        // A case with 0 must still fail to read, just without a message. The row for Vertices is
        // the exception: it has to succeed and is handled separately in the loop.
        UINT nMessage;  // 0: none
    } cases[] = {
        {"<Fluid name=\"Air\" density=\"1.21\" speed_of_sound=\"343\" kinematic_viscosity=\"1.5e-05\"><Note/><Color R=\"0.25\" G=\"0.5\" B=\"1\"/></Fluid>",
         "<Fluid name=\"Air\"/>", IDS_NTF_BAD_MATERIAL},
        {"<Note/><Color R=\"0.1\" G=\"0.2\" B=\"0.3\"/></Plate>", "</Plate>", IDS_NTF_BAD_XSECTION},
        {"<Note/><SurfaceRef id=\"3\"/></AreaJunction>", "</AreaJunction>", IDS_NTF_BAD_FUNCTION},
        {"<Note/><CLFSpectrumRef id=\"1\"/></UserDefinedJunction>", "</UserDefinedJunction>", IDS_NTF_BAD_FUNCTION},
        {"<Subsystem name=\"Room\"/>", "", 0},
        {"<AreaJunctionRef id=\"2\"/>", "", 0},
        {"<Frame><VertexRef id=\"2\"/><VertexRef id=\"3\"/></Frame>", "", 0},
        {"<Vertices>", "<Vertice>", 0},  // Vertex elements are found anywhere
        {"<Offset x=\"0.5\" y=\"0\" z=\"-1.25\"/>", "", 0},
        {"<Materials>", "<Material>", 0},
        {"<Connections>", "<Connection>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::string text = Replace(kModel, c.from, c.to);
        // The table changes only the opening tag. The closing tag has to follow in these three
        // cases, or the text would not be well-formed and the read would fail for that reason and
        // not for the missing block.
        if (std::string(c.from) == "<Materials>")
            text = Replace(text, "</Materials>", "</Material>");
        if (std::string(c.from) == "<Connections>")
            text = Replace(text, "</Connections>", "</Connection>");
        if (std::string(c.from) == "<Vertices>")
            text = Replace(text, "</Vertices>", "</Vertice>");
        MessageRecorder messages;
        XmlModel m(text);
        if (std::string(c.from) == "<Vertices>") {
            EXPECT_TRUE(m.bRead);
            continue;
        }
        // A connection without its Subsystem or its junction reference stops the read, whereas
        // connection 7, whose reference is present but points to a missing junction, is merely
        // dropped.
        EXPECT_FALSE(m.bRead);
        if (c.nMessage)
            EXPECT_EQ(messages.Ids(), std::vector<UINT>{c.nMessage});
        else
            EXPECT_TRUE(messages.Ids().empty());
    }

    // A spectrum with fewer values than bands is named and left out; the read goes on.
    MessageRecorder messages;
    // Taking out the value at 1000 Hz leaves ten values for eleven bands.
    XmlModel few(Replace(kModel, "<Real freq=\"1000\" value=\"11\"/>", ""));
    ASSERT_TRUE(few.bRead);
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_NTF_BAD_FUNCTION});
    EXPECT_EQ(few->GetFunctionSet()->GetChildCount(), 0);

    // No vertices at all: message 7365.
    MessageRecorder noNodes;
    std::string text = kModel;
    // The 11 is the length of the closing tag, so the erased range runs from the start of the
    // opening tag to the end of the closing one.
    text.erase(text.find("<Vertices>"), text.find("</Vertices>") + 11 - text.find("<Vertices>"));
    XmlModel none(text);
    EXPECT_FALSE(none.bRead);
    EXPECT_EQ(noNodes.Ids(), std::vector<UINT>{IDS_NTF_NODES_UNREADABLE});

    // Not a model at all, or not XML: the model says why, with the parser's reason and the byte
    // where it stopped.
    XmlModel empty("<Model/>");
    // This root has no blocks at all, and the reason names Frequency, not Vertices or another
    // block that is missing as well.
    EXPECT_FALSE(empty.bRead);
    EXPECT_EQ(empty->GetReadError(), "the element Frequency is missing or not valid");
    XmlModel neutral("NEUTRAL_FILE_REVISION 3");
    EXPECT_FALSE(neutral.bRead);
    // Only a non-empty reason is asked for, because its wording comes from the parser.
    EXPECT_FALSE(neutral->GetReadError().IsEmpty());
    // The first 200 bytes end with Model and Model_Properties still open, so the text stops before
    // the document is complete.
    XmlModel cut(std::string(kModel).substr(0, 200));
    EXPECT_FALSE(cut.bRead);
    EXPECT_NE(cut->GetReadError().Find("at byte"), -1) << cut->GetReadError().GetString();
    // Asked only now, after three other models have been read: the reason belongs to the model and
    // is not replaced by later failures elsewhere.
    EXPECT_EQ(none->GetReadError(), "the element Vertices is missing or not valid");
    // A vertex number that does not fit its field is refused with the vertex and the attribute,
    // as in the neutral file; an absent one reads as 0.
    const struct {
        const char* to;
        // The full text expected from GetReadError; empty means that the read must succeed. A
        // fault in the id itself leaves the vertex without a number in the text, while a fault in
        // another attribute can say "Vertex id 2".
        const char* error;
    } vertices[] = {
        {"<Vertex id=\"2147483648\" x=\"1\" y=\"0\" z=\"0\"/>", "Vertex in Vertices: id \"2147483648\" is not an integer of the id range"},
        {"<Vertex id=\"2x\" x=\"1\" y=\"0\" z=\"0\"/>", "Vertex in Vertices: id \"2x\" is not an integer of the id range"},
        {"<Vertex id=\"2\" x=\"1e400\" y=\"0\" z=\"0\"/>", "Vertex id 2 in Vertices: x \"1e400\" is not a finite number"},
        {"<Vertex id=\"2\" x=\"1\" y=\"0\" z=\"nan\"/>", "Vertex id 2 in Vertices: z \"nan\" is not a finite number"},
        {"<Vertex id=\"2\" x=\"1\"/>", ""},
    };
    // And so the ids and values of faces, facets and subsystems.
    const struct {
        const char* from;
        const char* to;
        // Elements with a name are quoted by it, as in Shell "Plate1", and the others by id. Null
        // means that only the general phrase about the id range is looked for. The value
        // -2147483649 is one below the smallest 32-bit integer, just as 2147483648 above is one
        // past the largest.
        const char* error;
    } others[] = {
        {"<VertexRef id=\"4\"/></PolygonFacet>", "<VertexRef id=\"4e0\"/></PolygonFacet>",
         "VertexRef in PolygonFacet id 1: id \"4e0\" is not an integer of the id range"},
        {"<PolygonFacet id=\"1\">", "<PolygonFacet id=\"-2147483649\">",
         "PolygonFacet in Facets: id \"-2147483649\" is not an integer of the id range"},
        {"mass=\"12.5\"", "mass=\"heavy\"", "Shell \"Plate1\" in Subsystems: mass \"heavy\" is not a finite number"},
        {"area=\"1.5\"", "area=\"1.5.2\"", "Surface id 3 in Surfaces: area \"1.5.2\" is not a finite number"},
        {"<Color R=\"0.1\"", "<Color R=\"0.1f\"", "Color in Plate \"Steel 2mm\": R \"0.1f\" is not a finite number"},
        {"<SurfaceRef id=\"3\"/></AreaJunction>", "<SurfaceRef id=\"99999999999\"/></AreaJunction>", nullptr},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.to);
        // Makes a search text that no longer matches the model show up as such, and not as a
        // reader that accepts a bad value.
        ASSERT_NE(std::string(kModel).find(o.from), std::string::npos);
        XmlModel m(Replace(kModel, o.from, o.to));
        EXPECT_FALSE(m.bRead);
        if (o.error)
            EXPECT_EQ(m->GetReadError(), o.error);
        else
            EXPECT_NE(m->GetReadError().Find("is not an integer of the id range"), -1) << m->GetReadError().GetString();
    }
    for (const auto& v : vertices) {
        SCOPED_TRACE(v.to);
        // A fresh recorder for each case keeps the ids of earlier cases out of the comparison.
        MessageRecorder recorder;
        XmlModel m(Replace(kModel, "<Vertex id=\"2\" x=\"1\" y=\"0\" z=\"0\"/>", v.to));
        EXPECT_EQ(m->GetReadError(), v.error);
        // The BOOL is compared with a bool, so a successful read has to return exactly 1, not just
        // any non-zero value.
        EXPECT_EQ(m.bRead, *v.error == '\0');
        if (*v.error)
            EXPECT_EQ(recorder.Ids(), std::vector<UINT>{IDS_NTF_NODES_UNREADABLE});
        else
            EXPECT_EQ(m->GetNodeSet(FALSE)->GetNodePosition(2).x, 1.0);
    }
    // Uses a plain holder because XmlModel would first write the file that has to be missing here.
    ModelHolder missing;
    EXPECT_FALSE(missing->ReadModelFile(TempPath("does-not-exist.xml").c_str()));
    // The root's name is not checked, and a processing instruction may come first.
    XmlModel other(Replace(Replace(kModel, "<Model xml_ver=\"1\">", "<?style sheet?><Other>"), "</Model>", "</Other>"));
    EXPECT_TRUE(other.bRead);
    // The renamed root no longer has the xml_ver attribute, and a missing version reads as empty
    // text without failing the read.
    EXPECT_EQ(other->m_strXmlVersion, "");
}

// A hostile file is read without expansion and refused, quickly and without a crash.
TEST(ModelXml, HostileFiles) {
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE Model [<!ENTITY a \"aaaaaaaaaa\">";
    // Every level repeats the one below ten times. With 10 characters in a, a1 stands for 100 and
    // a9 for 10 to the power of 10, so expanding the single reference in Symmetry would need ten
    // billion characters.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += (i == 1 ? "&a;" : "&a" + std::to_string(i - 1) + ";");
        laughs += "\">";
    }
    // The model text is taken from its root element on, because the new text already has a
    // declaration and XML allows one only at the very start.
    laughs += "]>" + Replace(std::string(kModel).substr(std::string(kModel).find("<Model")), "<Symmetry>XZ</Symmetry>",
                             "<Symmetry>&a9;</Symmetry>");
    XmlModel m(laughs);
    ASSERT_TRUE(m.bRead);
    // The read succeeds, and the reference stays in the value as its four plain characters.
    EXPECT_EQ(m->m_strSymmetry, "&a9;");

    // Only the innermost entity changes, now naming a file on disk. The chain from a9 down to it
    // is not followed, so the value is the same as before.
    std::string external = Replace(laughs, "<!ENTITY a \"aaaaaaaaaa\">", "<!ENTITY a SYSTEM \"file:///etc/passwd\">");
    XmlModel e(external, "external.xml");
    ASSERT_TRUE(e.bRead);
    EXPECT_EQ(e->m_strSymmetry, "&a9;");

    // The shift gives 104857600 characters, or 100 MiB, in a single attribute value.
    std::string big = Replace(kModel, "name=\"Plate1\"", "name=\"" + std::string(100u << 20, 'x') + "\"");
    // The connection that named Plate1 is pointed at Plate2, so that it does not refer to a shell
    // whose name has just been replaced.
    big = Replace(big, "<Subsystem name=\"Plate1\"/>", "<Subsystem name=\"Plate2\"/>");
    XmlModel b(big, "big.xml");
    // Asks only that the read accepts the long name; the stored value is not compared.
    EXPECT_TRUE(b.bRead);
}
