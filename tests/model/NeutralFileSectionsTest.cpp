// The legacy neutral file's comment lines that decide how it is read: a face record named like
// one of the writer's section headings, a header cut short, and the face set that tells the
// shells how their face sides read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/HSEAFace.h"
#include "model/HSEANeutralFile.h"
#include "model/ModelTestUtil.h"

namespace neutral_file_sections_test {

std::string Fixture() {
    const std::vector<BYTE> bytes = model_test::FixtureBytes("legacy_21.ntf");
    return std::string(bytes.begin(), bytes.end());
}

std::string Replaced(std::string text, const char* pszOld, const char* pszNew) {
    const std::size_t at = text.find(pszOld);
    EXPECT_NE(at, std::string::npos) << pszOld;
    if (at != std::string::npos) text.replace(at, std::strlen(pszOld), pszNew);
    return text;
}

CHSEAFaceSet* Faces(CHSEANeutralFile& document) {
    for (int i = 0; i < document.GetChildCount(); ++i)
        if (auto* pSet = dynamic_cast<CHSEAFaceSet*>(document.GetChild(i))) return pSet;
    return nullptr;
}

// A face may bear the name of a section heading the writer puts before source loads, junctions
// and connections: its record ("# Junctions", then FACE) is a face all the same, read from the
// file and read again from the text the writer makes of it.
TEST(NeutralFileSections, AFaceNamedLikeASectionHeadingIsKept) {
    for (const char* pszName : {"Source Loads", "Junctions", "Connections"}) {
        const std::string text = Replaced(Fixture(), "# Face 7", (std::string("# ") + pszName).c_str());
        CHSEANeutralFile document(nullptr);
        ASSERT_TRUE(document.ReadNeutralText(text, "f.ntf")) << pszName << ": " << document.GetReadError();
        CHSEAFaceSet* pFaces = Faces(document);
        ASSERT_NE(pFaces, nullptr) << pszName;
        ASSERT_NE(pFaces->FindFace(7), nullptr) << pszName;
        EXPECT_EQ(pFaces->FindFace(7)->GetName(), pszName);

        std::string written;
        CString strCause;
        ASSERT_TRUE(document.MakeNeutralText(document.GetVariant(), written, strCause)) << strCause;
        CHSEANeutralFile again(nullptr);
        ASSERT_TRUE(again.ReadNeutralText(written, "w.ntf")) << pszName << ": " << again.GetReadError() << "\n" << written;
        ASSERT_NE(Faces(again), nullptr) << pszName;
        ASSERT_NE(Faces(again)->FindFace(7), nullptr) << pszName;
        EXPECT_EQ(Faces(again)->FindFace(7)->GetName(), pszName);
    }
}

// A file whose header is cut short, by the end of its text or by END_OF_FILE, is refused: it is
// a damaged file, not an empty model.
TEST(NeutralFileSections, AHeaderCutShortIsRefused) {
    const std::string head = "NEUTRAL_FILE_REVISION 2\nAUTOSEA_VERSION \"2.1\"\nTHIRD_OCTAVE_FREQUENCY_DOMAIN { START_FREQ 100";
    for (const std::string& text : {head, head + "\nEND_OF_FILE\n"}) {
        CHSEANeutralFile document(nullptr);
        EXPECT_FALSE(document.ReadNeutralText(text, "cut.ntf")) << text;
        EXPECT_NE(document.GetReadError().Find("header"), -1) << document.GetReadError();
        EXPECT_EQ(document.GetChildCount(), 0);
    }
}

// The shells read their face sides in the form of a file with face records when the document
// holds the face set; another element named "Faces" (a fluid here) changes nothing of that.
TEST(NeutralFileSections, OnlyTheFaceSetTellsTheShellsThatFacesAreThere) {
    const std::string text =
        Replaced(Fixture(), "FLUID \"Air\" {", "FLUID \"Faces\" { C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1.5e-5 }\nFLUID \"Air\" {");
    CHSEANeutralFile document(nullptr);
    ASSERT_TRUE(document.ReadNeutralText(text, "f.ntf")) << document.GetReadError();
    EXPECT_NE(document.FindByName("P1", -1, TRUE), nullptr);
    EXPECT_NE(document.FindByName("Faces", 2, TRUE), nullptr);
}

}  // namespace neutral_file_sections_test
