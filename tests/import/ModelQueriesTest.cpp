// Lookups, geometry, updates and the property tables of the imported model.
#include <cmath>

#include "ImportTestUtil.h"
#include "core/SubsystemTable.h"
#include "import/ModelFace.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"

using namespace kvtest;

namespace {

// Flattens the table into plain strings in table order, so that one comparison covers the count,
// the names and their order. An empty table gives an empty vector.
std::vector<std::string> Names_ModelQueries(const CHSEASubsystemTable& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); i++) names.push_back(table.GetName(i).str());
    return names;
}

// The third argument of FindSubsystem turns on the handling of a wave suffix such as "-F" or
// "-XX", and the second decides whether a miss is reported. The name goes in by reference and may
// come back changed.
TEST(ModelLookups, SubsystemsByNameWithoutWaveSuffix) {
    ModelHolder model(ExamplePath("two_plates_room.ntf"));
    MessageRecorder messages;
    // A null found means that no subsystem is expected. writtenBack is what the caller's string
    // must hold afterwards: on a hit the suffix is gone but the caller's spelling stays, so
    // "room-XX" finds ROOM and becomes "room". On a miss the string keeps its suffix, as
    // "CEILING-F" does.
    struct Case {
        const char* name;
        const char* found;
        const char* writtenBack;
    } cases[] = {
        {"FLOOR-F", "FLOOR", "FLOOR"}, {"room-XX", "ROOM", "room"}, {"Wall", "WALL", "Wall"},
        {"CEILING-F", nullptr, "CEILING-F"}, {"Subsystems", nullptr, "Subsystems"},  // the set is no subsystem
    };
    for (const Case& c : cases) {
        // Each case needs its own string, because the lookup may write the shortened name back
        // into it.
        CString name(c.name);
        CModelSubsystem* p = model->FindSubsystem(name, FALSE, TRUE);
        // Both sides turn a null into the text "null", since a string can't be built from a null
        // pointer and a miss must still compare equal to an expected miss.
        EXPECT_EQ(p ? p->GetName().str() : std::string("null"), c.found ? c.found : "null") << c.name;
        EXPECT_EQ(name, c.writtenBack) << c.name;
    }
    // The misses above passed FALSE for reporting, so nothing may have been recorded. This has to
    // come before the reporting lookup below, whose check expects exactly one id in the same
    // recorder.
    EXPECT_TRUE(messages.Ids().empty());
    CString name("CAV1-XX");
    EXPECT_EQ(model->FindSubsystem(name, TRUE, TRUE), nullptr);
    EXPECT_EQ(messages.Ids(), (std::vector<UINT>{IDS_MODEL_SUBSYSTEM_NOT_FOUND}));
    // The message must name the subsystem without its suffix: "CAV1" is in the text, "-XX" is not.
    EXPECT_NE(messages.Texts()[0].find("CAV1"), std::string::npos);
    EXPECT_EQ(messages.Texts()[0].find("-XX"), std::string::npos);

    // The typed lookups ignore case but filter by kind: "floor" finds the shell FLOOR, while ROOM
    // is a cavity and so is found by FindCavity and not by FindShell.
    EXPECT_NE(CModelData::FindShell(model->GetSubsystemSet(FALSE), "floor"), nullptr);
    EXPECT_EQ(CModelData::FindShell(model->GetSubsystemSet(FALSE), "ROOM"), nullptr);
    EXPECT_NE(CModelData::FindCavity(model->GetSubsystemSet(FALSE), "ROOM"), nullptr);
    EXPECT_NE(model->FindJunction("j_edge", FALSE), nullptr);
    EXPECT_EQ(model->FindXSection("Steel", FALSE), nullptr);  // a material, not a cross section
    EXPECT_NE(model->FindMaterial("Steel", FALSE), nullptr);
}

TEST(ModelLookups, ALookupFollowsRenamesAndRemovals) {
    ModelHolder model(ExamplePath("two_plates_room.ntf"));
    CModelSubsystemSet* pSet = model->GetSubsystemSet(FALSE);
    // Looking up a name before anything changes matters: if a lookup kept an index of names, this
    // call would fill it, and the rename and removal below would then expose stale entries.
    ASSERT_NE(CModelData::FindShell(pSet, "FLOOR"), nullptr);
    CModelShell* pWall = CModelData::FindShell(pSet, "WALL");
    // The rename goes through the shell itself and not through its set, yet the next lookups must
    // already miss the old name and return the same object under the new one.
    pWall->SetName("PARTITION");
    EXPECT_EQ(CModelData::FindShell(pSet, "WALL"), nullptr);
    EXPECT_EQ(CModelData::FindShell(pSet, "PARTITION"), pWall);
    pSet->RemoveChild(CModelData::FindShell(pSet, "FLOOR"), TRUE);
    EXPECT_EQ(CModelData::FindShell(pSet, "FLOOR"), nullptr);
    EXPECT_EQ(CModelData::FindShell(pSet, "PARTITION"), pWall);
}

TEST(ModelLookups, MissingSetsAreReportedOnce) {
    // Without a path the holder's model has no subsystem or cross section sets, which is the state
    // these lookups have to survive.
    ModelHolder model;
    MessageRecorder messages;
    CString name("P1-F");
    EXPECT_EQ(model->FindSubsystem(name, TRUE, FALSE), nullptr);
    // A missing set replaces the message about a missing subsystem; the list holds one id, not
    // both.
    EXPECT_EQ(messages.Ids(), (std::vector<UINT>{IDS_MODEL_NO_SUBSYSTEM_SET}));
    // The count is -1 here and not 0, so callers can tell a missing set from an empty one.
    EXPECT_EQ(model->GetSubsystemCount(1), -1);
    EXPECT_EQ(model->FindXSection("X", TRUE), nullptr);
    EXPECT_EQ(messages.Texts().back(), "There are not any xsectioins in the model data.");
    CModelPoint c = model->GetSubsystemCentroid(nullptr);
    EXPECT_EQ(c.x + c.y + c.z, 0.0);
}

TEST(ModelGeometry, NormalsCentroidsAndSides) {
    ModelHolder model(ExamplePath("two_plates_room.ntf"));
    CModelSubsystemSet* pSet = model->GetSubsystemSet(FALSE);
    CModelPoint c, n;
    // The floor's square face, counter-clockwise seen from +z: the normal points to +z and its
    // length is the mean of the four cross products, half the area of the unit square.
    model->GetShellCentroidAndNormal(CModelData::FindShell(pSet, "FLOOR"), c, n);
    EXPECT_EQ((std::vector<double>{c.x, c.y, c.z}), (std::vector<double>{0.5, 0.5, 0}));
    EXPECT_EQ((std::vector<double>{n.x, n.y, n.z}), (std::vector<double>{0, 0, 0.5}));
    model->GetShellCentroidAndNormal(CModelData::FindShell(pSet, "WALL"), c, n);
    EXPECT_EQ((std::vector<double>{n.x, n.y, n.z}), (std::vector<double>{0, 0.5, 0}));
    // The cavity's centroid lies 0.5 above the floor's (0.5, 0.5, 0). Along the floor's normal
    // that offset gives 0.5 * 0.5 = 0.25, a positive value, which is why FLOOR with ROOM expects
    // side 0 below.
    CModelPoint k = model->GetSubsystemCentroid(CModelData::FindCavity(pSet, "ROOM"));
    EXPECT_EQ((std::vector<double>{k.x, k.y, k.z}), (std::vector<double>{0.5, 0.5, 0.5}));

    // Side 0 is the side the normal points to and 1 the negative side. The answer is -1 when the
    // first name is not a shell or the second is not a cavity, as with ROOM as shell, FLOOR as
    // cavity and the unknown X.
    struct Case {
        const char* shell;
        const char* cavity;
        int side;
    } cases[] = {{"FLOOR", "ROOM", 0}, {"WALL", "ROOM", 0}, {"ROOM", "ROOM", -1}, {"FLOOR", "FLOOR", -1}, {"X", "ROOM", -1}};
    for (const Case& cs : cases) EXPECT_EQ(model->IsCavityOnNegativeSide(cs.shell, cs.cavity), cs.side) << cs.shell;

    // A cavity whose centroid lies in the plane of the shell counts as the negative side.
    auto* pFlat = new CModelCavity("FLAT", pSet);
    // Face 1 is the cavity's single face, which puts its centroid into the floor's plane.
    pFlat->GetFaceIDs() = {1};
    pSet->AddChild(pFlat);
    EXPECT_EQ(model->IsCavityOnNegativeSide("FLOOR", "FLAT"), 1);
}

TEST(ModelGeometry, LengthsAndAreas) {
    ModelHolder model(ExamplePath("deck_lid_drum.ntf"));
    CModelJunctionSet* pJunctions = model->GetJunctionSet(FALSE);
    // The cast gives null for a junction of another kind as well as for an unknown name, and the
    // assertion then ends the test before the pointer is used.
    auto* pEdge = dynamic_cast<CModelLineJunction*>(pJunctions->FindJunctionByName("J_LID_EDGE"));
    ASSERT_NE(pEdge, nullptr);
    EXPECT_DOUBLE_EQ(pEdge->GetLength(), 3.0);  // 2 m along x, then 1 m along y
    EXPECT_DOUBLE_EQ(pJunctions->GetLineJunctionLength("LID", "DRUM"), 3.0);
    EXPECT_EQ(pJunctions->GetLineJunctionLength("lid", "DRUM"), 0.0);  // connected names are case-sensitive
    // One node spans no segment, so the length is 0. This overwrites the loaded node list, so the
    // checks of the 3 m length have to come first.
    pEdge->m_nodeIDs = {5};
    EXPECT_EQ(pEdge->GetLength(), 0.0);
    auto* pLoose = new CModelLineJunction("LOOSE", nullptr);
    pLoose->m_nodeIDs = {1, 2};
    EXPECT_EQ(pLoose->GetLength(), 0.0);  // outside a model
    // This junction was never added to a set, so the test has to release it itself.
    pLoose->ExternalRelease();

    // The deck is a 2 m by 1 m rectangle: twice its normal's length over its four corners is its
    // area.
    CModelPoint c, n;
    CModelShell* pDeck = CModelData::FindShell(model->GetSubsystemSet(FALSE), "DECK");
    model->GetShellCentroidAndNormal(pDeck, c, n);
    EXPECT_DOUBLE_EQ(2 * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) / 4 * 4 / 2, 1.0);
    EXPECT_DOUBLE_EQ(n.z * 4 / 2, 2.0);
    // An area junction shows the area of the shell whose first face it joins.
    pDeck->m_dArea = 2.0;
    auto* pDeckBox = dynamic_cast<CModelAreaJunction*>(pJunctions->FindJunctionByName("J_DECK_BOX"));
    EXPECT_EQ(pDeckBox->GetArea(), 2.0);
    EXPECT_EQ(pDeckBox->GetCellText(1, 1, 0, 3), "2");
    // The area comes from the shell's stored value and is not worked out from the faces: the deck
    // was given 2.0 above, whereas the lid got no value in this test and its junction reports 0.
    EXPECT_EQ(dynamic_cast<CModelAreaJunction*>(pJunctions->FindJunctionByName("J_LID_BOX"))->GetArea(), 0.0);
}

TEST(ModelGeometry, MassLawPlatesAndTrims) {
    ModelHolder model(ExamplePath("two_plates_room.ntf"));
    CHSEASubsystemTable table;
    EXPECT_TRUE(model->GetMassLawPlates("FLOOR", "ROOM", table));
    EXPECT_EQ(Names_ModelQueries(table), (std::vector<std::string>{"FLOOR"}));
    // The same table is passed again on purpose. It still holds FLOOR from the call before, so the
    // count of 0 below shows that a failed call also empties it.
    EXPECT_FALSE(model->GetMassLawPlates("FLOOR", "WALL", table));  // only line and point junctions
    EXPECT_EQ(table.GetCount(), 0);

    EXPECT_EQ(model->GetTrimName("FLOOR", 0), "Floor carpet");
    EXPECT_EQ(model->GetTrimName("floor", 1), "");
    // A side index of 2 and the name of a cavity both yield an empty trim name. GetTrim signals a
    // missing trim with a null pointer instead.
    EXPECT_EQ(model->GetTrimName("FLOOR", 2), "");
    EXPECT_EQ(model->GetTrimName("ROOM", 0), "");
    ASSERT_NE(model->GetTrim("FLOOR", 0), nullptr);
    EXPECT_EQ(model->GetTrim("FLOOR", 0)->GetName(), "Floor carpet");
    EXPECT_EQ(model->GetTrim("WALL", 0), nullptr);
}

TEST(ModelUpdate, TakesOverShellsCavitiesAndCrossSections) {
    ModelHolder mine(ExamplePath("two_plates_room.ntf"));
    // Both holders load the same file, so the edits made to the second model below are the
    // differences that the update has to carry over.
    ModelHolder other(ExamplePath("two_plates_room.ntf"));
    CModelSubsystemSet* pTheirs = other->GetSubsystemSet(FALSE);
    CModelData::FindShell(pTheirs, "FLOOR")->m_dArea = 1.0;
    CModelData::FindShell(pTheirs, "FLOOR")->m_dMass = 15.6;
    CModelData::FindCavity(pTheirs, "ROOM")->m_dVolume = 1.0;
    static_cast<CModelUniformPlateXSection*>(other->FindXSection("Steel 2mm", FALSE))->m_dThickness = 0.003;
    // The wall's cross section changes its kind in the other model.
    CModelData::FindShell(pTheirs, "WALL")->m_strXSection = "Floor carpet";

    // Kept for its address: comparing it after the update tells whether the cross section object
    // was left in place or exchanged.
    CModelXSection* pBefore = mine->FindXSection("Floor carpet", FALSE);
    MessageRecorder messages;
    // The update still reports success although one cross section can't be copied; that case shows
    // up in the recorded message.
    EXPECT_TRUE(mine->UpdateFrom(other.p));
    CModelSubsystemSet* pMine = mine->GetSubsystemSet(FALSE);
    EXPECT_EQ(CModelData::FindShell(pMine, "FLOOR")->m_dMass, 15.6);
    // The mass per area is 15.6 / 1.0 = 15.6, so this check depends on the area having been taken
    // over along with the mass.
    EXPECT_EQ(CModelData::FindShell(pMine, "FLOOR")->GetMassPerArea(), 15.6);
    EXPECT_EQ(CModelData::FindCavity(pMine, "ROOM")->m_dVolume, 1.0);
    EXPECT_EQ(mine->FindXSection("Steel 2mm", FALSE)->GetThickness(), 0.003);  // copied in place
    EXPECT_EQ(CModelData::FindShell(pMine, "WALL")->GetXSectionName(), "Floor carpet");
    // A trim is no kind that is copied in place: the message, and the cross section stays.
    EXPECT_EQ(mine->FindXSection("Floor carpet", FALSE), pBefore);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Not supported xsection type:7"}));

    // A cross section whose kind differs is replaced by a copy of the other model's one.
    auto* pPlate = new CModelUniformPlateXSection("Floor carpet", other->GetXSectionSet(FALSE));
    pPlate->m_dThickness = 0.004;
    // The old trim has to go before the plate is added. Both are called "Floor carpet", so with
    // the two in the set together the lookup by name could pick the wrong one to remove.
    other->GetXSectionSet(FALSE)->RemoveChild(other->FindXSection("Floor carpet", FALSE), TRUE);
    other->GetXSectionSet(FALSE)->AddChild(pPlate);
    EXPECT_TRUE(mine->UpdateFrom(other.p));
    // Looked up afresh, because the update exchanges the object and the earlier pBefore no longer
    // stands for this cross section.
    CModelXSection* pAfter = mine->FindXSection("Floor carpet", FALSE);
    ASSERT_NE(pAfter, nullptr);
    // Each model must own its own object: the result is not the other model's plate, and its
    // parent is the set of the updated model.
    EXPECT_NE(pAfter, pPlate);
    EXPECT_EQ(pAfter->GetXSectionKind(), CModelXSection::kindUniformPlate);
    EXPECT_EQ(pAfter->GetThickness(), 0.004);
    EXPECT_EQ(pAfter->GetParent(), mine->GetXSectionSet(FALSE));
}

TEST(ModelTables, PropertyTablesShowTheValues) {
    ModelHolder model(ExamplePath("deck_lid_drum.ntf"));
    ModelHolder room(ExamplePath("two_plates_room.ntf"));
    // The shared base pointer lets node sets, materials, cross sections, subsystems, junctions and
    // functions go through one loop. Rows and columns count from 0; in the node table row 0 holds
    // the headings, so row 2 shows node 2.
    struct Case {
        CHSEATableData* element;
        int page, row, col;
        const char* text;
    } cases[] = {
        {model->GetNodeSet(FALSE), 0, 0, 2, "Y"},
        {model->GetNodeSet(FALSE), 0, 2, 1, "2.00"},
        {model->GetNodeSet(FALSE), 0, 2, 0, "2"},
        {model->GetNodeSet(FALSE), 0, 11, 3, "1.50"},
        {model->FindMaterial("Glass wool", FALSE), 0, 2, 0, "Flow Resistivity [kg/m^3 s]"},
        {model->FindMaterial("Carbon", FALSE), 0, 0, 1, "Orthotropic Solid"},
        {model->FindMaterial("Carbon", FALSE), 0, 8, 0, "Poisson's Ratio NU12"},
        {model->FindXSection("Lid sandwich", FALSE), 1, 2, 1, "1.00E-02"},
        {model->FindXSection("Ribbed deck", FALSE), 1, 4, 1, "Down"},
        {model->FindXSection("Ribbed deck", FALSE), 0, 2, 1, "0.00"},
        {model->FindXSection("Composite wall", FALSE), 2, 3, 1, "45.00"},
        {room->FindXSection("Floor carpet", FALSE), 1, 1, 1, "(GAP)"},
        {room->FindXSection("Floor carpet", FALSE), 0, 1, 0, "Solid Material"},
        {CModelData::FindShell(model->GetSubsystemSet(FALSE), "DRUM"), 0, 5, 1, "3"},
        {CModelData::FindShell(model->GetSubsystemSet(FALSE), "DRUM"), 0, 1, 1, "Composite wall"},
        {CModelData::FindCavity(model->GetSubsystemSet(FALSE), "BOX"), 1, 2, 1, "DECK"},
        {CModelData::FindCavity(model->GetSubsystemSet(FALSE), "BOX"), 1, 1, 1, ""},
        {CModelData::FindCavity(model->GetSubsystemSet(FALSE), "BOX"), 0, 3, 0, "Volume [m^3]"},
        {model->FindJunction("J_LID_EDGE", FALSE), 1, 2, 1, "DRUM"},
        {model->FindJunction("J_LID_EDGE", FALSE), 0, 1, 1, "3"},
        {static_cast<CHSEATableData*>(model->GetFunctionSet()->GetChild(0)), 0, 1, 0, "63"},
        {static_cast<CHSEATableData*>(model->GetFunctionSet()->GetChild(0)), 0, 1, 1, "1.00E-04"},
        {static_cast<CHSEATableData*>(room->GetFunctionSet()->GetChild(2)), 0, 0, 2, "Imag."},
    };
    for (const Case& c : cases) {
        // A lookup in the table above that finds nothing leaves a null here, so this stops the
        // test before the pointer is used and prints the expected text to identify the case.
        ASSERT_NE(c.element, nullptr) << c.text;
        // The call takes row, column, page, whereas the cases list the page first.
        EXPECT_EQ(c.element->GetCellText(c.row, c.col, c.page, 2), c.text) << c.element->GetName() << " " << c.row;
    }
    // The page selects which rows and columns are counted, while the page count belongs to the
    // whole element. The node table has 13 rows, the headings and 12 nodes. "Ribbed deck" is asked
    // for page 5 though it has 3 pages, and must still answer with 1 row and 2 columns.
    struct Shape {
        CHSEATableData* element;
        int page, rows, cols, pages;
    } shapes[] = {
        {model->GetNodeSet(FALSE), 0, 13, 4, 1},
        {room->FindMaterial("Melamine", FALSE), 0, 8, 2, 0},
        {model->FindMaterial("Carbon", FALSE), 0, 11, 2, 0},
        {model->FindXSection("Rib", FALSE), 0, 10, 2, 0},
        {model->FindXSection("Ribbed deck", FALSE), 5, 1, 2, 3},
        {model->FindXSection("Composite wall", FALSE), 0, 4, 2, 3},
        {CModelData::FindCavity(model->GetSubsystemSet(FALSE), "BOX"), 1, 4, 2, 2},
        {model->FindJunction("J_LID_EDGE", FALSE), 1, 3, 2, 2},
        {static_cast<CHSEATableData*>(room->GetFunctionSet()->GetChild(0)), 0, 12, 2, 1},
    };
    for (const Shape& s : shapes) {
        EXPECT_EQ(s.element->GetTableRowCount(s.page), s.rows) << s.element->GetName();
        EXPECT_EQ(s.element->GetTableColCount(s.page), s.cols) << s.element->GetName();
        EXPECT_EQ(s.element->GetPageCount(), s.pages) << s.element->GetName();
    }
}

}  // namespace
