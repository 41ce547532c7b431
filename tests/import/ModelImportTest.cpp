// Importing the example neutral files: what each gives, and the failures of broken variants.
#include <algorithm>
#include <cmath>

#include "ImportTestUtil.h"
#include "core/ElementKinds.h"
#include "core/StringList.h"
#include "core/OctaveManager.h"
#include "core/TreeNode.h"
#include "import/ModelData.h"
#include "import/ModelFace.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelNode.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "import/NeutralFile.h"
#include "platform/base/File.h"

using namespace kvtest;

namespace {

// Reads neutral files into a model and compares the sets, elements and messages that result with
// fixed values. The complete examples are checked in detail first. The case tables then damage an
// example by text replacement, write it to the temporary folder and read it with a new recorder
// and model, so that one case's messages do not reach the next. A failure can show in the FALSE
// result, in the recorded message ids and in the text of GetReadError, and some failures show no
// message. The tests at the end use no file: they hand lines straight to the node and face sets,
// or work on an id list alone.
std::vector<std::string> ChildNames(CMElement* pSet) {
    std::vector<std::string> names;
    for (int i = 0; pSet && i < pSet->GetChildCount(); i++) names.push_back(pSet->GetChild(i)->GetName().str());
    return names;
}

// Gives null for a missing set, for a missing name, and for an element of another class, so one
// ASSERT_NE on the result covers all three. The search can answer with the set itself when the
// names agree, and that hit is turned away because the caller wants a child.
template <class T>
T* Child(CMElement* pSet, const char* name) {
    CMElement* p = pSet ? pSet->FindByName(name, 1, TRUE) : nullptr;
    return p && p != pSet ? dynamic_cast<T*>(p) : nullptr;
}

using Names = std::vector<std::string>;
using Ids = std::vector<int>;

// Checks the sets in the order in which later ones refer to earlier ones: materials name functions
// and fluids, subsystems name cross sections and faces, and junctions name subsystems.
TEST(ModelImport, TwoPlatesAndTheRoom) {
    MessageRecorder messages;
    ModelHolder model;
    ASSERT_TRUE(model->ReadModelFile(ExamplePath("two_plates_room.ntf").c_str()));
    EXPECT_TRUE(messages.Ids().empty());

    EXPECT_EQ(model->GetNtfRevision(), 3);
    EXPECT_EQ(model->GetMajorVersion(), 2);
    EXPECT_EQ(model->GetMinorVersion(), 6);
    EXPECT_EQ(model->GetRevisionVersion(), 0);
    EXPECT_EQ(model->GetDomainType(), 0);
    EXPECT_EQ(model->GetStartFrequency(), 100);
    EXPECT_EQ(model->GetEndFrequency(), 1000);
    ASSERT_NE(model->GetOctaveManager(), nullptr);
    // The file asks for third octaves from 100 to 1000 Hz, which gives the 11 bands from 100, 125
    // and 160 up to 800 and 1000.
    EXPECT_EQ(model->GetOctaveManager()->GetCount(), 11);
    EXPECT_EQ(model->GetFileType(), 0);
    EXPECT_EQ(ChildNames(model.p),
              (Names{"Nodes", "Spectral Functions", "Materials", "Cross Sections", "Subsystems", "Junctions"}));
    CTreeNode* pVersion = model->GetTreeNode()->GetNode("IMPORTED FILE\\UNKNOWN\\IMPORTED FILE VERSION", TRUE, FALSE, nullptr);
    ASSERT_NE(pVersion, nullptr);
    // The leading blank belongs to the expected value: the title reaches the tree untrimmed.
    EXPECT_EQ(pVersion->GetValue(), " Two steel plates joined along one edge, and the room they bound");

    CModelNodeSet* pNodes = model->GetNodeSet(FALSE);
    ASSERT_NE(pNodes, nullptr);
    EXPECT_EQ(pNodes->GetNodeCount(), 8);
    // The argument is a node id, not a position in the set.
    const CModelPoint& p7 = pNodes->GetNodePosition(7);
    EXPECT_EQ((std::vector<double>{p7.x, p7.y, p7.z}), (std::vector<double>{1, 1, 1}));

    CModelFunctionSet* pFunctions = model->GetFunctionSet();
    EXPECT_EQ(ChildNames(pFunctions), (Names{"Engine power", "Floor damping", "Mount mobility"}));
    auto* pEngine = Child<CModelSpectrum>(pFunctions, "Engine power");
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(pEngine->GetID(), kKindModelSpectrum);
    EXPECT_EQ(pEngine->m_nSpectrumType, 1);
    // One value for each of the 11 bands, which is why the variants further down fail when two
    // value lines are removed.
    EXPECT_EQ(pEngine->GetBandCount(), 11);
    EXPECT_EQ(pEngine->GetValues().front(), 0.01);
    EXPECT_EQ(pEngine->GetValues().back(), 0.006);
    auto* pMobility = Child<CModelComplexSpectrum>(pFunctions, "Mount mobility");
    ASSERT_NE(pMobility, nullptr);
    EXPECT_EQ(pMobility->m_nSpectrumForm, 1);
    // Four values against the model's 11 bands: a function has a frequency domain of its own and
    // does not take the model's.
    ASSERT_EQ(pMobility->GetValues().size(), 4u);
    EXPECT_EQ(pMobility->GetValues()[3], std::complex<double>(0.002, 0.0001));

    CModelMaterialSet* pMaterials = model->GetMaterialSet(FALSE);
    EXPECT_EQ(ChildNames(pMaterials), (Names{"Air", "Steel", "Melamine"}));
    // The name is stored as "Air"; the lookup ignores case, as FindMaterial does for "STEEL"
    // below.
    auto* pAir = Child<CModelFluid>(pMaterials, "air");
    ASSERT_NE(pAir, nullptr);
    EXPECT_EQ(pAir->m_dSoundSpeed, 343);
    EXPECT_EQ(pAir->m_dDensity, 1.21);
    EXPECT_EQ(pAir->m_dKinematicViscosity, 1.5e-5);
    EXPECT_EQ(pAir->m_fRed, 0.0f);
    auto* pFoam = Child<CModelFoam>(pMaterials, "Melamine");
    ASSERT_NE(pFoam, nullptr);
    EXPECT_EQ(pFoam->m_dFlowResistivity, 11000);
    EXPECT_EQ(model->FindMaterial("STEEL", FALSE)->m_nMaterialType, 1);

    CModelXSectionSet* pXSections = model->GetXSectionSet(FALSE);
    EXPECT_EQ(ChildNames(pXSections), (Names{"Steel 2mm", "Floor carpet"}));
    auto* pTrim = Child<CModelTrimXSection>(pXSections, "Floor carpet");
    ASSERT_NE(pTrim, nullptr);
    ASSERT_EQ(pTrim->GetLayerCount(), 2);
    EXPECT_EQ(pTrim->GetLayer(1)->m_nType, CModelLayer::typeGap);
    EXPECT_EQ(pTrim->GetLayer(1)->m_strFluid, "Air");
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a total reached by addition need
    // not round to exactly the literal 0.03.
    EXPECT_DOUBLE_EQ(pTrim->GetThickness(), 0.03);

    CModelSubsystemSet* pSubsystems = model->GetSubsystemSet(FALSE);
    EXPECT_EQ(ChildNames(pSubsystems), (Names{"FLOOR", "WALL", "ROOM"}));
    EXPECT_EQ(pSubsystems->GetFaceCount(), 6);
    CModelFace* pFace1 = pSubsystems->FindFace(1);
    ASSERT_NE(pFace1, nullptr);
    EXPECT_EQ(pFace1->GetShape(), 1);
    EXPECT_EQ(pFace1->GetNodeIDs(), (Ids{1, 2, 3, 4}));
    EXPECT_EQ(pFace1->GetPositiveTrimName(), "Floor carpet");
    EXPECT_EQ(pFace1->GetNumberOfRings(), 1);
    EXPECT_EQ(pFace1->GetCornerIndices()[2], 2);
    auto* pFloor = Child<CModelShell>(pSubsystems, "FLOOR");
    ASSERT_NE(pFloor, nullptr);
    EXPECT_EQ(pFloor->GetID(), kKindModelFlatPlate);
    EXPECT_EQ(pFloor->GetSubsystemType(), 1);
    EXPECT_EQ(pFloor->GetXSectionName(), "Steel 2mm");
    // Face 1 is shared: FLOOR holds it as its own, ROOM lists it among its faces below, and the
    // junction J_FLOOR_ROOM names it.
    EXPECT_EQ(pFloor->GetFaceIDs(), (Ids{1}));
    auto* pRoom = Child<CModelCavity>(pSubsystems, "ROOM");
    ASSERT_NE(pRoom, nullptr);
    EXPECT_EQ(pRoom->GetFluidName(), "Air");
    // The comparison includes the order: 3 to 6 come first, then faces 1 and 2, where the plates
    // meet the room.
    EXPECT_EQ(pRoom->GetFaceIDs(), (Ids{3, 4, 5, 6, 1, 2}));
    // The argument is a subsystem type. FLOOR and WALL are of type 1, which gives 2, and the
    // cavity ROOM is the single one of type 6.
    EXPECT_EQ(model->GetSubsystemCount(1), 2);
    EXPECT_EQ(model->GetSubsystemCount(6), 1);

    CModelJunctionSet* pJunctions = model->GetJunctionSet(FALSE);
    EXPECT_EQ(ChildNames(pJunctions), (Names{"J_EDGE", "J_CORNER", "J_FLOOR_ROOM", "J_WALL_ROOM"}));
    auto* pEdge = Child<CModelLineJunction>(pJunctions, "J_EDGE");
    ASSERT_NE(pEdge, nullptr);
    EXPECT_EQ(pEdge->m_nodeIDs, (Ids{1, 2}));
    EXPECT_EQ(pEdge->GetConnectedSubsystems().GetCount(), 2);
    EXPECT_EQ(Child<CModelPointJunction>(pJunctions, "J_CORNER")->m_nNodeID, 1);
    auto* pFloorRoom = Child<CModelAreaJunction>(pJunctions, "J_FLOOR_ROOM");
    ASSERT_NE(pFloorRoom, nullptr);
    EXPECT_EQ(pFloorRoom->m_nFaceID, 1);
    // The order of the connections counts, with the shell at 0 and the cavity at 1.
    EXPECT_EQ(pFloorRoom->GetConnectedSubsystems().GetName(0), "FLOOR");
    EXPECT_EQ(pFloorRoom->GetConnectedSubsystems().GetName(1), "ROOM");
    EXPECT_EQ(Child<CModelAreaJunction>(pJunctions, "J_WALL_ROOM")->m_nFaceID, 2);
}

// Covers what the first example lacks: octave bands, orthotropic and fibre materials, beam,
// composite and ribbed sections, and shells that bring their own faces.
TEST(ModelImport, DeckLidAndDrum) {
    MessageRecorder messages;
    ModelHolder model;
    ASSERT_TRUE(model->ReadModelFile(ExamplePath("deck_lid_drum.ntf").c_str()));
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(model->GetDomainType(), 1);
    // Octave bands starting at 63 Hz: 63, 125, 250, 500, 1000, 2000 and 4000 make 7.
    EXPECT_EQ(model->GetOctaveManager()->GetCount(), 7);
    EXPECT_EQ(model->GetRevisionVersion(), 1);
    // No "#@" title line: the title is the default text.
    CTreeNode* pVersion = model->GetTreeNode()->GetNode("IMPORTED FILE\\UNKNOWN\\IMPORTED FILE VERSION", TRUE, FALSE, nullptr);
    ASSERT_NE(pVersion, nullptr);
    CString strDefault;
    // The expected title comes from the string resource, so a changed wording there does not break
    // the test.
    strDefault.LoadString(IDS_NTF_DEFAULT_TITLE);
    EXPECT_EQ(pVersion->GetValue(), strDefault);

    EXPECT_EQ(model->GetNodeSet(FALSE)->GetNodeCount(), 12);
    // FindMaterial answers with the base class. The cast gives null both for a missing name and
    // for a material of another kind, and the assertion below catches either.
    auto* pCarbon = dynamic_cast<CModelOrthotropicSolid*>(model->FindMaterial("Carbon", FALSE));
    ASSERT_NE(pCarbon, nullptr);
    EXPECT_EQ(pCarbon->m_dG23, 3.5e9);
    EXPECT_EQ(pCarbon->m_dNu31, 0.02);
    EXPECT_EQ(dynamic_cast<CModelFiber*>(model->FindMaterial("Glass wool", FALSE))->m_dFlowResistivity, 9000);

    auto* pRib = dynamic_cast<CModelBeamXSection*>(model->FindXSection("Rib", FALSE));
    ASSERT_NE(pRib, nullptr);
    // The file writes the offset as one pair, ( 0.001, 0.002 ), whose first number goes to X and
    // second to Y.
    EXPECT_EQ(pRib->m_dShearOffsetX, 0.001);
    EXPECT_EQ(pRib->m_dShearOffsetY, 0.002);
    EXPECT_EQ(pRib->m_dTorsionalConstant, 1.5e-8);
    EXPECT_DOUBLE_EQ(model->FindXSection("Lid sandwich", FALSE)->GetThickness(), 0.012);
    auto* pWall = dynamic_cast<CModelCompositPlateXSection*>(model->FindXSection("Composite wall", FALSE));
    ASSERT_NE(pWall, nullptr);
    ASSERT_EQ(pWall->GetLayerCount(), 3);
    // Layers count from 0, so this is the third and last one.
    EXPECT_EQ(pWall->GetLayer(2)->m_dAngle, 45);
    auto* pDeck = dynamic_cast<CModelRibbedPlateXSection*>(model->FindXSection("Ribbed deck", FALSE));
    ASSERT_NE(pDeck, nullptr);
    EXPECT_EQ(pDeck->GetBasePlateName(), "Aluminium 3mm");
    EXPECT_EQ(pDeck->m_ribs[0].m_nOrientation, 3);
    EXPECT_EQ(pDeck->m_ribs[1].m_nOrientation, 1);
    EXPECT_EQ(pDeck->m_ribs[1].m_dSpacing, 0.5);

    // Shells define their faces: numbered after the faces held, shaped by the shell type.
    CModelSubsystemSet* pSubsystems = model->GetSubsystemSet(FALSE);
    // Faces 1 and 2 are there before the drum, whose own face therefore gets id 3; face 4 is the
    // one that BOX lists first.
    EXPECT_EQ(pSubsystems->GetFaceCount(), 4);
    auto* pDrum = Child<CModelShell>(pSubsystems, "DRUM");
    ASSERT_NE(pDrum, nullptr);
    EXPECT_EQ(pDrum->GetSubsystemType(), 4);
    EXPECT_EQ(pDrum->GetFaceIDs(), (Ids{3}));
    // The shape is the same number as the shell's subsystem type, 4 here and 1 for the flat plate
    // FLOOR in the first example.
    EXPECT_EQ(pSubsystems->FindFace(3)->GetShape(), 4);
    EXPECT_EQ(pSubsystems->FindFace(3)->GetNumberOfRings(), 4);
    EXPECT_EQ(pSubsystems->FindFace(1)->GetPositiveTrimName(), "Deck mat");
    EXPECT_EQ(Child<CModelCavity>(pSubsystems, "BOX")->GetFaceIDs(), (Ids{4, 1, 2}));
    EXPECT_EQ(pSubsystems->FindFace(4)->GetNodeIDs(), (Ids{1, 5, 6, 2}));

    CModelJunctionSet* pJunctions = model->GetJunctionSet(FALSE);
    auto* pLidEdge = Child<CModelLineJunction>(pJunctions, "J_LID_EDGE");
    ASSERT_NE(pLidEdge, nullptr);
    EXPECT_EQ(pLidEdge->m_nodeIDs, (Ids{5, 6, 7}));  // the nested block after the list adds nothing
    EXPECT_EQ(Child<CModelAreaJunction>(pJunctions, "J_LID_BOX")->m_nFaceID, 2);
    EXPECT_EQ(pLidEdge->GetConnectedSubsystems().GetName(1), "DRUM");
}

TEST(ModelImport, ConstantBandwidthModelGetsItsBands) {
    ModelHolder model;
    ASSERT_TRUE(model->ReadModelFile(ExamplePath("plate_constant_bandwidth.ntf").c_str()));
    EXPECT_EQ(model->GetDomainType(), 2);
    EXPECT_EQ(model->GetBandWidth(), 100);
    COctaveManager* pBands = model->GetOctaveManager();
    ASSERT_NE(pBands, nullptr);
    EXPECT_EQ(pBands->GetDomainType(), 2);
    // The bands step by the bandwidth of 100 from start to end, and each reaches half of it to
    // either side: the first starts at 100 - 50 = 50 and the last ends at 500 + 50 = 550.
    EXPECT_EQ(pBands->GetCentres(), (std::vector<double>{100, 200, 300, 400, 500}));
    EXPECT_EQ(pBands->GetLowerFrequency(0), 50);
    EXPECT_EQ(pBands->GetUpperFrequency(4), 550);
    auto* pForce = Child<CModelSpectrum>(model->GetFunctionSet(), "Shaker force");
    ASSERT_NE(pForce, nullptr);
    // Exact comparison works because a decimal in the file and the same literal here round to the
    // same double.
    EXPECT_EQ(pForce->GetValues(), (std::vector<double>{1, 0.9, 0.8, 0.7, 0.6}));
}

// Broken and edge variants of the first example, each with what the import gives.
TEST(ModelImport, VariantsFailWithTheirMessages) {
    // The cases search for the exact text of the example, tabs and carriage returns included. When
    // the example changes so that a text is gone, Replace fails the test and names that text.
    const std::string base = ReadText(ExamplePath("two_plates_room.ntf"));
    // Some rows need their details. "options open" moves the block to the end and leaves it
    // unclosed, while the marker in the comment still passes the end check. "no domain" renames
    // the longer keyword first, since the shorter one is part of it. "node cut off" loses the end
    // marker along with the node, so the marker's message appears, not the one for nodes. "too few
    // values" leaves 9 values for 11 bands and fails; "extra values" gives 13 and still reads.
    struct Case {
        const char* what;
        std::string text;
        BOOL ok;
        // The ids in the order shown. An empty list beside a FALSE result means that the import
        // fails without a message.
        std::vector<UINT> messages;
    } cases[] = {
        {"acoustic off", Replace(base, "ACOUSTIC\tktrue", "ACOUSTIC\tkfalse"), FALSE, {IDS_NTF_OPTIONS_NOT_SUPPORTED}},
        {"flag missing", Replace(base, "\tSHELL_FLEX\tktrue\r\n", ""), FALSE, {IDS_NTF_OPTIONS_NOT_SUPPORTED}},
        {"options open", Replace(Replace(base, "OPTIONS\t{", "OTHER\t{"), "END_OF_FILE", "OPTIONS {\r\n# END_OF_FILE"),
         FALSE, {}},
        {"no end marker", Replace(base, "END_OF_FILE", "END"), FALSE, {IDS_NTF_NO_END_OF_FILE}},
        {"end marker in a comment", Replace(base, "END_OF_FILE", "# END_OF_FILE here"), TRUE, {}},
        {"no revision", Replace(base, "NEUTRAL_FILE_REVISION\t3", "REVISION\t3"), FALSE, {}},
        {"revision not a number", Replace(base, "NEUTRAL_FILE_REVISION\t3", "NEUTRAL_FILE_REVISION\tthree"), FALSE, {}},
        {"no version", Replace(base, "AUTOSEA_VERSION\t2.6.0", "VERSION\t2.6.0"), FALSE, {IDS_NTF_NO_AUTOSEA_VERSION}},
        {"version without value", Replace(base, "AUTOSEA_VERSION\t2.6.0", "AUTOSEA_VERSION"), FALSE,
         {IDS_NTF_NO_AUTOSEA_VERSION}},
        {"no domain", Replace(Replace(Replace(Replace(base, "THIRD_OCTAVE_FREQUENCY_DOMAIN", "X"), "THIRD_OCTAVE_FREQUENCY_DOMAIN", "X"),
                                      "OCTAVE_FREQUENCY_DOMAIN", "X"), "OCTAVE_FREQUENCY_DOMAIN", "X"),
         FALSE, {}},
        {"unit after the number", Replace(base, "START_FREQ\t100\r\n\tEND_FREQ\t1000", "START_FREQ\t100 Hz\r\n\tEND_FREQ\t1000 Hz"),
         TRUE, {}},
        {"unit instead of the number", Replace(base, "START_FREQ\t100\r\n\tEND_FREQ\t1000", "START_FREQ\tHz 100\r\n\tEND_FREQ\t1000"),
         FALSE, {}},
        {"beam before valid shells", Replace(base, "FLAT_PLATE\t\"FLOOR\"\t{", "BEAM\t\"RAIL\"\t{\r\n}\r\nFLAT_PLATE\t\"FLOOR\"\t{"),
         FALSE, {IDS_NTF_SUBSYSTEM_NOT_SUPPORTED}},
        {"duct", Replace(base, "CAVITY\t\"ROOM\"\t{", "DUCT\t\"VENT\"\t{"), FALSE, {IDS_NTF_SUBSYSTEM_NOT_SUPPORTED}},
        {"node cut off", base.substr(0, base.find("\t\tNODE_ID\t8")), FALSE, {IDS_NTF_NO_END_OF_FILE}},
        {"too few values", Replace(base, "\t0.008\r\n\t0.006\r\n", ""), FALSE, {IDS_NTF_BAD_FUNCTION}},
        {"complex too few", Replace(base, "\t( 0.002, 0.0001)\r\n", ""), FALSE, {IDS_NTF_BAD_FUNCTION}},
        {"extra values", Replace(base, "\t0.006\r\n", "\t0.006\r\n\t7\r\n\t8\r\n"), TRUE, {}},
        {"shell of an area junction missing", Replace(base, "SHELL\t\"FLOOR\"\r\n}", "SHELL\t\"CEILING\"\r\n}"), FALSE,
         {IDS_NTF_BAD_FUNCTION}},
        {"connection to nothing", Replace(base, "CONNECTED_TO\t\"J_FLOOR_ROOM\"\r\n}", "CONNECTED_TO\t\"NOWHERE\"\r\n}"), TRUE, {}},
        {"unknown blocks are skipped", Replace(base, "FLUID\t\"Air\"\t{", "GAS\t\"Argon\"\t{\r\n\tDENSITY\t1.7\r\n}\r\nFLUID\t\"Air\"\t{"),
         TRUE, {}},
        {"bad bandwidth", Replace(base, "THIRD_OCTAVE_FREQUENCY_DOMAIN\t{\r\n\tSTART_FREQ\t100\r\n\tEND_FREQ\t1000",
                                  "CONSTANTBW_FREQUENCY_DOMAIN\t{\r\n\tSTART_FREQ\t100\r\n\tEND_FREQ\t1000\r\n\tBANDWIDTH\t0.5"),
         FALSE, {IDS_NTF_BAD_BANDS}},
        {"bandwidth missing", Replace(base, "THIRD_OCTAVE_FREQUENCY_DOMAIN\t{\r\n\tSTART_FREQ", "CONSTANTBW_FREQUENCY_DOMAIN\t{\r\n\tSTART_FREQ"),
         FALSE, {}},
    };
    for (const Case& c : cases) {
        // Its constructor empties the shared lists, so each case starts with none.
        MessageRecorder messages;
        ModelHolder model;
        std::string path = WriteTemp(c.text);
        EXPECT_EQ(model->ReadModelFile(path.c_str()), c.ok) << c.what;
        // Compares the complete list, so an additional or repeated message fails the case too.
        EXPECT_EQ(messages.Ids(), c.messages) << c.what;
    }
}

// Header and node values that do not fit their fields fail the import with the line and the
// field as its reason; a real too small for a double reads as a zero of its sign.
TEST(ModelImport, ValuesThatDoNotFitTheirFieldsAreRefusedWithTheirLine) {
    const std::string base = ReadText(ExamplePath("two_plates_room.ntf"));
    // The replaced texts for node 2 end in the carriage return, so that a longer number starting
    // with 2 cannot match.
    struct Case {
        const char* what;
        std::string text;
        std::vector<UINT> messages;
        // Searched for within the error text, so a row may give just its beginning, as "id past 32
        // bits" does. A keyword that is absent altogether has no line to report, and its reason
        // names the keyword instead.
        const char* reason;
    } cases[] = {
        {"revision a word", Replace(base, "NEUTRAL_FILE_REVISION\t3", "NEUTRAL_FILE_REVISION\tthree"), {},
         "line 5: NEUTRAL_FILE_REVISION \"three\" is not an integer"},
        {"no revision", Replace(base, "NEUTRAL_FILE_REVISION\t3", "REVISION\t3"), {}, "no NEUTRAL_FILE_REVISION line"},
        {"unit joined to the start", Replace(base, "START_FREQ\t100", "START_FREQ\t100Hz"), {},
         "line 9: START_FREQ \"100Hz\" is not a finite number"},
        {"end out of range", Replace(base, "END_FREQ\t1000", "END_FREQ\t1e400"), {},
         "line 10: END_FREQ \"1e400\" is not a finite number"},
        {"no domain line",
         Replace(Replace(Replace(Replace(base, "THIRD_OCTAVE_FREQUENCY_DOMAIN", "X"), "THIRD_OCTAVE_FREQUENCY_DOMAIN", "X"),
                         "OCTAVE_FREQUENCY_DOMAIN", "X"),
                 "OCTAVE_FREQUENCY_DOMAIN", "X"),
         {},
         "no THIRD_OCTAVE_FREQUENCY_DOMAIN, OCTAVE_FREQUENCY_DOMAIN or CONSTANTBW_FREQUENCY_DOMAIN line"},
        {"id past int", Replace(base, "NODE_ID\t2\r", "NODE_ID\t2147483648\r"), {IDS_NTF_NODES_UNREADABLE},
         "line 26: NODE_ID \"2147483648\" is not an integer of the id range"},
        {"id past 32 bits", Replace(base, "NODE_ID\t2\r", "NODE_ID\t4294967296\r"), {IDS_NTF_NODES_UNREADABLE},
         "line 26: NODE_ID \"4294967296\""},
        {"position overflows", Replace(base, "( 1, 0, 0 )", "( 1e400, 0, 0 )"), {IDS_NTF_NODES_UNREADABLE},
         "line 27: POSITION \"1e400\" is not a finite number"},
    };
    // 2147483648 is one more than the largest int, and 4294967296 is 2 to the power 32, which
    // would become id 0 if cut to 32 bits. 1e400 lies beyond the largest double, about 1.8e308.
    for (const Case& c : cases) {
        MessageRecorder messages;
        ModelHolder model;
        const std::string path = WriteTemp(c.text);
        EXPECT_FALSE(model->ReadModelFile(path.c_str())) << c.what;
        EXPECT_EQ(messages.Ids(), c.messages) << c.what;
        // Find gives -1 when the text is absent.
        EXPECT_NE(model->GetReadError().Find(c.reason), -1) << c.what << ": " << model->GetReadError().str();
    }
    // The lowest id of int's range still reads; a real below the smallest double is a signed zero.
    MessageRecorder messages;
    ModelHolder model;
    const std::string path =
        WriteTemp(Replace(Replace(base, "NODE_ID\t2\r", "NODE_ID\t-2147483648\r"), "( 1, 0, 0 )", "( -1e-400, 0, 0 )"));
    ASSERT_TRUE(model->ReadModelFile(path.c_str())) << model->GetReadError().str();
    // Written as a subtraction because 2147483648 itself does not fit an int, so the plain literal
    // with a minus would have a wider type.
    const CModelNode* pNode = model->GetNodeSet(FALSE)->FindNode(-2147483647 - 1);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetPosition().x, 0.0);
    // The comparison above cannot tell -0.0 from 0.0, as the two are equal; the sign bit shows
    // that the minus of -1e-400 was kept.
    EXPECT_TRUE(std::signbit(pNode->GetPosition().x));
    // A successful read leaves no reason behind, so a text here always goes with a failure in
    // these tests.
    EXPECT_TRUE(model->GetReadError().IsEmpty());
}

// A number that does not fit its field in any block kind of the file fails the import with the
// line and the field as its reason, and the set's own message; none is cut to int's range.
TEST(ModelImport, BlockValuesThatDoNotFitTheirFieldsAreRefusedWithTheirLine) {
    struct Case {
        const char* file;
        std::string from, to;
        // Must occur in the replacement text, because the line number expected in the reason is
        // worked out from its place there.
        const char* bad;  // the damaged token in to
        const char* field;
        // Chooses the ending of the expected reason: "an integer of its range" or "a finite
        // number".
        bool bInteger;
        // Bad numbers inside a FACE block fail without a message, whereas a shell's or cavity's
        // reference to a face shows the subsystem message. Junctions share IDS_NTF_BAD_FUNCTION
        // with the functions.
        std::vector<UINT> messages;
    };
    // Several integers are picked so that cutting them to 32 bits would give a plausible value:
    // 4294967296 would become 0, and -2147483649 would become 2147483647. The reals lie just or
    // far beyond the largest double, such as 2e308 and 1e400.
    const Case cases[] = {
        {"two_plates_room.ntf", "\tSPECTRUM_TYPE\t1", "\tSPECTRUM_TYPE\t2147483648", "2147483648", "SPECTRUM_TYPE", true,
         {IDS_NTF_BAD_FUNCTION}},
        {"two_plates_room.ntf", "( 1,1,1 )", "( 1,9999999999,1 )", "9999999999", "DIMENSIONS", true, {IDS_NTF_BAD_FUNCTION}},
        {"two_plates_room.ntf", "\t\tSTART_FREQ\t100", "\t\tSTART_FREQ\t1e400", "1e400", "START_FREQ", false,
         {IDS_NTF_BAD_FUNCTION}},
        {"two_plates_room.ntf", "\t0.012\r", "\t1e999\r", "1e999", "a value", false, {IDS_NTF_BAD_FUNCTION}},
        {"two_plates_room.ntf", "DENSITY\t7800", "DENSITY\t-1e400", "-1e400", "DENSITY", false, {IDS_NTF_BAD_MATERIAL}},
        {"two_plates_room.ntf", "THICKNESS\t0.002", "THICKNESS\t1e309", "1e309", "THICKNESS", false, {IDS_NTF_BAD_XSECTION}},
        {"two_plates_room.ntf", "\t\tTHICKNESS\t0.02", "\t\tTHICKNESS\t2e308", "2e308", "THICKNESS", false,
         {IDS_NTF_BAD_XSECTION}},
        {"deck_lid_drum.ntf", "XAREA\t0.0002", "XAREA\t1e400", "1e400", "XAREA", false, {IDS_NTF_BAD_XSECTION}},
        {"deck_lid_drum.ntf", "( 0.001, 0.002 )", "( 0.001, 1e400 )", "1e400", "SHEAR_OFFSET", false, {IDS_NTF_BAD_XSECTION}},
        {"deck_lid_drum.ntf", "BASE_ANGLE\t0", "BASE_ANGLE\t1e400", "1e400", "BASE_ANGLE", false, {IDS_NTF_BAD_XSECTION}},
        {"deck_lid_drum.ntf", "SPACING\t0.2", "SPACING\t1e400", "1e400", "SPACING", false, {IDS_NTF_BAD_XSECTION}},
        {"two_plates_room.ntf", "FACE\t1\t{", "FACE\t4294967296\t{", "4294967296", "FACE", true, {}},
        {"two_plates_room.ntf", "FLAT_PLATE\r\n\tNODES_LIST\t{\r\n\t\t1\r", "FLAT_PLATE\r\n\tNODES_LIST\t{\r\n\t\t2147483648\r",
         "2147483648", "NODES_LIST", true, {}},
        {"two_plates_room.ntf", "( 0, 1, 2 )", "( 0, 1, -2147483649 )", "-2147483649", "CORNER_INDICES", true, {}},
        {"two_plates_room.ntf", "NUMBER_OF_RINGS\t1", "NUMBER_OF_RINGS\t3000000000", "3000000000", "NUMBER_OF_RINGS", true,
         {}},
        {"two_plates_room.ntf", "\tFACE\t1\r", "\tFACE\t2147483649\r", "2147483649", "FACE", true, {IDS_NTF_BAD_SUBSYSTEM}},
        {"two_plates_room.ntf", "\t\t3\t4", "\t\t3\t-4294967296", "-4294967296", "FACES_LIST", true, {IDS_NTF_BAD_SUBSYSTEM}},
        {"two_plates_room.ntf", "J_EDGE\"\t{\r\n\tNODES_LIST\t{\r\n\t\t1", "J_EDGE\"\t{\r\n\tNODES_LIST\t{\r\n\t\t99999999999",
         "99999999999", "NODES_LIST", true, {IDS_NTF_BAD_FUNCTION}},
        {"two_plates_room.ntf", "\tNODE\t1\r", "\tNODE\t2147483648\r", "2147483648", "NODE", true, {IDS_NTF_BAD_FUNCTION}},
        {"two_plates_room.ntf", "J_WALL_ROOM\"\t{\r\n\tFACE\t2", "J_WALL_ROOM\"\t{\r\n\tFACE\t2147483648", "2147483648",
         "FACE", true, {IDS_NTF_BAD_FUNCTION}},
    };
    for (const Case& c : cases) {
        const std::string base = ReadText(ExamplePath(c.file));
        const std::size_t nAt = base.find(c.from);
        // Stops here, since the line number worked out below means nothing without a place for the
        // damage.
        ASSERT_NE(nAt, std::string::npos) << c.from;
        // All text up to the damaged number: the example before the replaced part, then the
        // replacement as far as the bad token. The second piece matters when the replacement spans
        // lines. For J_WALL_ROOM the number stands after one line feed, so the reason must name
        // the line below the junction's opening line.
        const std::string before = base.substr(0, nAt) + c.to.substr(0, c.to.find(c.bad));
        const long nLine = std::count(before.begin(), before.end(), '\n') + 1;
        CString strReason;
        strReason.Format("line %ld: %s \"%s\" is not %s", nLine, c.field, c.bad,
                         c.bInteger ? "an integer of its range" : "a finite number");
        MessageRecorder messages;
        ModelHolder model;
        const std::string path = WriteTemp(Replace(base, c.from, c.to));
        EXPECT_FALSE(model->ReadModelFile(path.c_str())) << c.to;
        EXPECT_EQ(messages.Ids(), c.messages) << c.to;
        // The whole text must match here, while the header test above looks for a part of it.
        EXPECT_EQ(model->GetReadError(), strReason) << c.to;
    }
    // A text that is no number still reads as 0, and a real below the smallest double as a zero.
    const std::string base = ReadText(ExamplePath("two_plates_room.ntf"));
    MessageRecorder messages;
    ModelHolder model;
    // Words are treated differently by place: "none" in this spectrum field gives 0 and the import
    // goes on, while "three" as the file's revision fails it.
    const std::string path = WriteTemp(Replace(Replace(base, "\tSPECTRUM_FORM\t0", "\tSPECTRUM_FORM\tnone"),
                                               "DENSITY\t7800", "DENSITY\t1e-400"));
    ASSERT_TRUE(model->ReadModelFile(path.c_str())) << model->GetReadError().str();
    EXPECT_TRUE(messages.Ids().empty());
}

// Reads files kept on disk instead of variants made from text. In node_block_open.ntf the open
// block is reported by the message for nodes, so the check for the end marker has been passed by
// then.
TEST(ModelImport, BrokenFixtures) {
    struct Case {
        const char* file;
        std::vector<UINT> messages;
    } cases[] = {
        {"options_acoustic_off.ntf", {IDS_NTF_OPTIONS_NOT_SUPPORTED}},
        {"beam_before_shells.ntf", {IDS_NTF_SUBSYSTEM_NOT_SUPPORTED}},
        {"spectrum_too_few_values.ntf", {IDS_NTF_BAD_FUNCTION}},
        {"node_block_open.ntf", {IDS_NTF_NODES_UNREADABLE}},
        {"missing.ntf", {IDS_NTF_CANNOT_OPEN}},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        ModelHolder model;
        EXPECT_FALSE(model->ReadModelFile(FixturePath(c.file).c_str())) << c.file;
        EXPECT_EQ(messages.Ids(), c.messages) << c.file;
    }
    // A model another program is reading imports as well (two programs importing one model at
    // once); one a program holds for itself alone does not.
    const std::string strShared = ExamplePath("two_plates_room.ntf");
    for (UINT nShare : {CFile::shareDenyWrite, CFile::shareExclusive}) {
        // Declared first in the loop body, so it keeps the file open until the model and the
        // recorder are gone, and closes it before the next sharing mode is tried.
        CFile holder;
        ASSERT_TRUE(holder.Open(strShared.c_str(), CFile::modeRead | nShare));
        MessageRecorder messages;
        ModelHolder model;
        // Denying others just the writing leaves room for the import to read; exclusive use
        // refuses it, and the import ends with the message that the file cannot be opened.
        const BOOL bShared = nShare == CFile::shareDenyWrite;
        EXPECT_EQ(model->ReadModelFile(strShared.c_str()), bShared);
        // Both branches spell out the vector type, because a conditional expression cannot take
        // bare brace lists.
        EXPECT_EQ(messages.Ids(), bShared ? std::vector<UINT>{} : std::vector<UINT>{IDS_NTF_CANNOT_OPEN});
    }
    // The beam stops the import although valid shells follow it; the shells before it stay.
    ModelHolder model;
    MessageRecorder messages;
    // The result is not looked at here, as the table above has already shown that this file fails.
    // What matters is the content left in the model afterwards.
    model->ReadModelFile(FixturePath("beam_before_shells.ntf").c_str());
    EXPECT_EQ(ChildNames(model->GetSubsystemSet(FALSE)), (Names{"FIRST"}));
}

}  // namespace

namespace {

// Nodes read from a NODES block, numbered out of order and with an id twice: a lookup finds the
// first node of an id; a node handed in afterwards is found too, and positions stay put.
TEST(ModelNodes, LookupsFindTheFirstNodeOfAnIdInAnyOrder) {
    // Ids 30, 10, 30 and 20 at positions 0 to 3. The two nodes with id 30 lie at x = 3 and x = 9,
    // so the position found tells which one the lookup chose.
    CHSEAStringList lines;
    for (const char* line : {"NODES {", "NODE {", "NODE_ID 30", "POSITION ( 3, 0, 0 )", "}", "NODE {", "NODE_ID 10",
                             "POSITION ( 1, 0, 0 )", "}", "NODE {", "NODE_ID 30", "POSITION ( 9, 9, 9 )", "}", "NODE {",
                             "NODE_ID 20", "}", "}"})
        lines.Add(line);
    CModelNodeSet nodes;
    ASSERT_TRUE(nodes.ReadNeutralBlock(lines));
    // The second node with id 30 is kept in the set; it is merely not the one found by id.
    ASSERT_EQ(nodes.GetNodeCount(), 4);
    CModelNode* pFirst = nodes.GetNode(0);
    EXPECT_EQ(nodes.FindNode(30), pFirst);
    EXPECT_EQ(nodes.GetNodePosition(30).x, 3.0);
    EXPECT_EQ(nodes.FindNode(10), nodes.GetNode(1));
    EXPECT_EQ(nodes.GetNodePosition(20).x, 0.0);  // a node without a position lies at the origin
    EXPECT_EQ(nodes.FindNode(15), nullptr);
    // Id 15 was looked up without success just before. Adding the node must make it visible, so a
    // lookup may not fix its answers for good.
    nodes.AddNode(new CModelNode(15, 1.5, 0, 0));
    nodes.AddNode(new CModelNode(10, 7, 0, 0));
    EXPECT_EQ(nodes.GetNodePosition(15).x, 1.5);
    // Still the node read first, at x = 1, and not the one added at x = 7.
    EXPECT_EQ(nodes.GetNodePosition(10).x, 1.0);
    // The pointer taken before the additions still names the same node, so adding does not move
    // the nodes already held.
    EXPECT_EQ(nodes.GetNode(0), pFirst);
    nodes.RemoveAllNodes();
    // Removing the nodes has to empty the lookup as well, or it would lead to a node that the set
    // no longer holds.
    EXPECT_EQ(nodes.FindNode(30), nullptr);
    // A block that the lines end inside is not read.
    CHSEAStringList cut;
    for (const char* line : {"NODES {", "NODE {", "NODE_ID 1"}) cut.Add(line);
    EXPECT_FALSE(nodes.ReadNeutralBlock(cut));
}

// A named node is passed over with its inner lines, and the nodes after it are still read: its
// closing line ends that node, not the NODES block. The lines ending inside it fail the block.
TEST(ModelNodes, NamedNodeIsPassedOverWholeAndLaterNodesAreRead) {
    // The named node stands between two plain ones, and a further node follows the end of the
    // block. Reading too little loses id 2, and reading too far takes in id 9.
    CHSEAStringList lines;
    for (const char* line : {"NODES {", "NODE {", "NODE_ID 1", "}", "NODE n5 {", "NODE_ID 5", "POSITION ( 5, 0, 0 )",
                             "}", "NODE {", "NODE_ID 2", "POSITION ( 2, 0, 0 )", "}", "}", "NODE {", "NODE_ID 9", "}"})
        lines.Add(line);
    CModelNodeSet nodes;
    ASSERT_TRUE(nodes.ReadNeutralBlock(lines));
    ASSERT_EQ(nodes.GetNodeCount(), 2);
    // Positions count the nodes kept, so the skipped one leaves no gap and id 2 stands at position
    // 1.
    EXPECT_EQ(nodes.GetNode(0)->GetID(), 1);
    EXPECT_EQ(nodes.GetNode(1)->GetID(), 2);
    EXPECT_EQ(nodes.GetNodePosition(2).x, 2.0);
    EXPECT_EQ(nodes.FindNode(5), nullptr);
    EXPECT_EQ(nodes.FindNode(9), nullptr);  // after the NODES block
    CHSEAStringList cut;
    for (const char* line : {"NODES {", "NODE n5 {", "NODE_ID 5"}) cut.Add(line);
    CModelNodeSet cutNodes;
    // The lines stop inside the skipped node, so passing it over must still notice that its
    // closing line is absent.
    EXPECT_FALSE(cutNodes.ReadNeutralBlock(cut));
}

// Faces read in the thousands, of 1 to 9 corners, past the first block of the set's storage: each
// keeps its own ids, the shell's own face is numbered after them, the set stores and loads them
// unchanged, and a face that the lines end inside is left out while the faces before it stay.
TEST(ModelFaces, ManyFacesOfAnyCornerCountKeepTheirIds) {
    const int nFaces = 2100;
    // Makes 1 + nFace % 9 ids starting at nFace * 10. Face 8 gets nine, 80 to 88, and face 9 gets
    // the single id 90. As no face has more than nine, the ids of different faces do not overlap,
    // and an id that strayed into a neighbour's storage would show.
    auto cornersOf = [](int nFace) {
        Ids ids;
        for (int k = 0; k < 1 + nFace % 9; k++) ids.push_back(nFace * 10 + k);
        return ids;
    };
    std::string text;
    for (int f = 1; f <= nFaces; f++) {
        text += "FACE\t" + std::to_string(f) + "\t{\r\n\tFLAT_PLATE\r\n\tNODES_LIST\t{\r\n";
        for (int id : cornersOf(f)) text += "\t\t" + std::to_string(id) + "\r\n";
        text += "\t}\r\n}\r\n";
    }
    // A shell block with its own node list and no face number. It makes the set number a new face,
    // 2101, after the 2100 read before it.
    const std::string shell = "FLAT_PLATE\t\"P\"\t{\r\n\tNODES_LIST\t{\r\n\t\t1\r\n\t\t2\r\n\t\t3\r\n\t\t4\r\n"
                              "\t\t5\r\n\t}\r\n}\r\n";
    CHSEAStringList lines;
    NeutralLinesAppendText(lines, text + shell);
    CModelSubsystemSet set;
    ASSERT_TRUE(set.ReadNeutral(lines));
    ASSERT_EQ(set.GetFaceCount(), nFaces + 1);
    for (int f = 1; f <= nFaces; f++) {
        // Faces stand in the order read, with id f at position f - 1. The next line checks that
        // the lookup by id leads to the same object and not to an equal copy.
        ASSERT_EQ(set.GetFace(f - 1)->GetID(), f);
        ASSERT_EQ(set.FindFace(f), set.GetFace(f - 1));
        ASSERT_EQ(set.GetFace(f - 1)->GetNodeIDs(), cornersOf(f)) << f;
    }
    // Five ids, one more than a face's list keeps inside itself.
    EXPECT_EQ(set.FindFace(nFaces + 1)->GetNodeIDs(), (Ids{1, 2, 3, 4, 5}));
    const Bytes bytes = StoreObject(&set);
    CObject* pLoaded = LoadObject(bytes, RUNTIME_CLASS(CModelSubsystemSet));
    ASSERT_NE(pLoaded, nullptr);
    auto* pSet = static_cast<CModelSubsystemSet*>(pLoaded);
    ASSERT_EQ(pSet->GetFaceCount(), nFaces + 1);
    EXPECT_EQ(pSet->FindFace(nFaces)->GetNodeIDs(), cornersOf(nFaces));
    // Equal bytes cover all that the set stores, including the faces not compared one by one
    // above.
    EXPECT_EQ(StoreObject(pSet), bytes);
    pSet->ExternalRelease();

    CHSEAStringList cut;
    // Face 2100 has 1 + 2100 % 9 = 4 corners. The cut falls before the last of them, 21003, so the
    // lines end while its node list is still open.
    NeutralLinesAppendText(cut, text.substr(0, text.rfind("\t\t")));
    CModelSubsystemSet partial;
    EXPECT_FALSE(partial.ReadNeutral(cut));
    // The read fails, yet the 2099 complete faces remain and can be found; the unfinished one is
    // neither counted nor found.
    ASSERT_EQ(partial.GetFaceCount(), nFaces - 1);
    EXPECT_EQ(partial.FindFace(nFaces - 1)->GetNodeIDs(), cornersOf(nFaces - 1));
    EXPECT_EQ(partial.FindFace(nFaces), nullptr);
}

// The ids of a face past the four it keeps in itself: copied, moved, assigned from a vector and
// from a shorter or longer list, each equal to the vector of the same ids.
TEST(ModelFaces, NodeIdListActsAsAVectorOfItsIds) {
    // Sizes on both sides of the four ids held in the list itself: empty, one, exactly full, one
    // past it, and two that need more storage.
    for (int n : {0, 1, 4, 5, 9, 40}) {
        Ids expected;
        CModelIdList ids;
        for (int i = 0; i < n; i++) {
            expected.push_back(7 * i - 3);
            ids.push_back(7 * i - 3);
        }
        EXPECT_EQ(ids, expected) << n;
        EXPECT_EQ(std::vector<int>(ids), expected) << n;
        CModelIdList copy(ids);
        EXPECT_EQ(copy, ids) << n;
        CModelIdList moved(std::move(copy));
        EXPECT_EQ(moved, expected) << n;
        // The list promises to be empty after a move, which is more than the standard library
        // promises for moved-from objects in general.
        EXPECT_TRUE(copy.empty()) << n;
        copy.push_back(1);  // a moved-from list takes ids again
        EXPECT_EQ(copy, (Ids{1})) << n;
        // Lengths 0, 2 and 7 make the assignments cross the limit of four both ways: with n = 40
        // the list shrinks to 2 ids, and with n = 0 it grows to 7 and back.
        for (const Ids& other : {Ids{}, Ids{5, 6}, Ids{1, 2, 3, 4, 5, 6, 7}}) {
            CModelIdList assigned = moved;
            assigned = other;
            EXPECT_EQ(assigned, other) << n;
            assigned = moved;
            EXPECT_EQ(assigned, expected) << n;
            CModelIdList& self = assigned;
            // The reference names the same list, so this assigns it to itself. An assignment that
            // dropped its old ids before copying would lose them here.
            assigned = self;
            EXPECT_EQ(assigned, expected) << n;
            // Assigns from a temporary, whose storage may be taken over instead of copied.
            assigned = CModelIdList(other);
            EXPECT_EQ(assigned, other) << n;
        }
    }
}

}  // namespace
