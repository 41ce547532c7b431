// Reading whole legacy neutral files into the document and writing them back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

#include "import/ImportMessage.h"
#include "model/HSEAConnection.h"
#include "model/HSEAFace.h"
#include "model/HSEAIsolator.h"
#include "model/HSEAJunction.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/HSEAShell.h"
#include "model/HSEASourceLoad.h"
#include "model/HSEASubsystem.h"
#include "model/HSEAXSection.h"
#include "model/ModelTestUtil.h"
#include "platform/base/MappedFile.h"

namespace neutral_file_test {

using model_test::CMessageLog;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> ChildNames(const CMElement& element) {
    std::vector<std::string> names;
    for (int i = 0; i < element.GetChildCount(); ++i) names.emplace_back(element.GetChild(i)->GetName().GetString());
    return names;
}


// A folder of its own for the files a test writes, removed afterwards.
struct CScratchFolder {
    std::string path;
    CScratchFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "kv-ntf-XXXXXX").string();
        if (mkdtemp(templ.data())) path = templ;
    }
    ~CScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string File(const char* pszName) const { return path + "/" + pszName; }
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The document's text written in the variant; empty when it cannot be written.
std::string Written(CHSEANeutralFile& document, int nVariant) {
    std::string text;
    CString strCause;
    EXPECT_TRUE(document.MakeNeutralText(nVariant, text, strCause)) << strCause;
    return text;
}

TEST(NeutralFile, AHandWritten21FileReadsIntoItsSets) {
    CMessageLog log;
    CHSEANeutralFile document(nullptr);
    const std::string path = model_test::FixturePath("legacy_21.ntf");
    ASSERT_TRUE(document.ReadNeutralFile(path.c_str())) << document.GetReadError();
    EXPECT_EQ(document.GetVariant(), CHSEANeutralFile::variant21);
    EXPECT_EQ(document.GetRevision(), 2U);
    EXPECT_EQ(document.GetVersionText(), "2.1");
    EXPECT_EQ(document.GetStartFrequency(), 100.0);
    EXPECT_EQ(document.GetEndFrequency(), 1000.0);
    EXPECT_EQ(document.GetPathName(), path.c_str());
    // The sets in the order their families first appear; the block FOO is passed over.
    EXPECT_EQ(ChildNames(document),
              (std::vector<std::string>{"Nodes", "SpectralFunctions", "Materials", "Cross Sections", "Isolator",
                                        "Faces", "Subsystems", "Source Loads", "Junctions", "Connections"}));
    EXPECT_EQ(ChildNames(*document.GetChild(2)), (std::vector<std::string>{"Air", "Steel"}));
    // The OPTIONS flags as given.
    EXPECT_FALSE(document.GetSymmetricPbe());
    EXPECT_TRUE(document.GetOverrideWavefields());
    EXPECT_FALSE(document.GetBeamFlexYY());
    EXPECT_FALSE(document.GetShellShear());
    EXPECT_TRUE(document.GetAcoustic());
    EXPECT_TRUE(document.GetAverageRadeff());
    EXPECT_EQ(document.GetNodeSet(FALSE)->GetNodeCount(), 4);
    EXPECT_EQ(document.GetSubsystemTypeCount(1), 1);
    auto* pFace = dynamic_cast<CHSEAFace*>(document.GetChild(5)->GetChild(0));
    ASSERT_NE(pFace, nullptr);
    EXPECT_EQ(pFace->GetName(), "Face 7");
    EXPECT_EQ(pFace->GetFaceId(), 7);
    EXPECT_EQ(pFace->GetSubsystemType(), 1);
    auto* pPlate = dynamic_cast<CHSEAFlatPlate*>(document.GetChild(6)->GetChild(0));
    ASSERT_NE(pPlate, nullptr);
    EXPECT_EQ(pPlate->GetName(), "P1");
    EXPECT_EQ(pPlate->GetFaceId(), 7);
    // The plate is a port of the junction its connection names; the connection keeps its label.
    CHSEAJunction* pJunction = document.FindJunction("L1", FALSE);
    ASSERT_NE(pJunction, nullptr);
    ASSERT_EQ(pJunction->GetConnectedSubsystemCount(), 1);
    EXPECT_EQ(pJunction->GetConnectedSubsystem(0), "P1");
    EXPECT_EQ(document.GetChild(9)->GetChild(0)->GetName(), "Shell line connection");
    // Every isolator and source-load kind, named from its block, in the order read.
    EXPECT_EQ(ChildNames(*document.GetChild(4)),
              (std::vector<std::string>{"PM", "PS", "PD", "PF", "LM", "LS", "LD", "LF"}));
    auto* pFull = dynamic_cast<CHSEAPointImpedanceFull*>(document.GetChild(4)->GetChild(3));
    ASSERT_NE(pFull, nullptr);
    EXPECT_EQ(pFull->GetSpectrumName(2, 4), "A35");  // a row written over two lines
    EXPECT_EQ(pFull->GetSpectrumName(5, 5), "A 66");
    EXPECT_EQ(ChildNames(*document.GetChild(7)),
              (std::vector<std::string>{"Diffuse", "Wave", "Boundary layer", "Beam power", "Plate power",
                                        "Room power", "Room energy"}));
    // The TBL load with a calculated spectrum: kind 1, separated, no pressure spectrum.
    auto* pTbl = dynamic_cast<CHSEATblPressure*>(document.GetChild(7)->GetChild(2));
    ASSERT_NE(pTbl, nullptr);
    EXPECT_EQ(pTbl->GetSpectrumKind(), CHSEATblPressure::spectrumCalculated);
    EXPECT_TRUE(pTbl->IsSeparated());
    EXPECT_EQ(pTbl->GetPressureSpectrum(), "");
    EXPECT_EQ(pTbl->GetFluid(), "Air");
    EXPECT_EQ(pTbl->GetConvectionFraction(), 0.7);
    EXPECT_EQ(pTbl->GetDecayCoefficient(1), 0.4);
    EXPECT_EQ(pTbl->GetAngle(), 15.0);
    EXPECT_TRUE(log.ids.empty());
}

// A file that cannot be opened, and an empty one, are refused with the file named; the same
// text read from a file and from memory gives the same document.
TEST(NeutralFile, AFileIsReadAsItsTextOrRefusedWhenItCannotBe) {
    CScratchFolder folder;
    const std::string text = ReadText(model_test::FixturePath("legacy_21.ntf"));
    const std::string path = folder.File("copy.ntf"), empty = folder.File("empty.ntf");
    WriteText(path, text);
    WriteText(empty, "");
    CMessageLog log;
    CHSEANeutralFile fromFile(nullptr), fromText(nullptr);
    ASSERT_TRUE(fromFile.ReadNeutralFile(path.c_str())) << fromFile.GetReadError();
    ASSERT_TRUE(fromText.ReadNeutralText(text, "copy.ntf")) << fromText.GetReadError();
    EXPECT_EQ(Written(fromFile, CHSEANeutralFile::variant21), Written(fromText, CHSEANeutralFile::variant21));
    const struct {
        std::string path;
        const char* pszError;
    } refused[] = {
        {folder.File("missing.ntf"), ": the file cannot be opened"},
        {empty, ": line 0: the file has no AUTOSEA_VERSION line with a version"},
    };
    for (const auto& c : refused) {
        CHSEANeutralFile document(nullptr);
        EXPECT_FALSE(document.ReadNeutralFile(c.path.c_str()));
        EXPECT_EQ(document.GetReadError(), (c.path + c.pszError).c_str());
        EXPECT_EQ(document.GetChildCount(), 0);
    }
    EXPECT_EQ(log.ids.size(), 2U);
}

// A NUL byte inside a line would end the line there: the reading is refused at that line, also
// where the rest of the file would still read (a comment cut short) and where it would fail for
// another cause later (a value cut short).
TEST(NeutralFile, ANulByteInsideALineIsRefusedAtItsLine) {
    CScratchFolder folder;
    const std::string text = ReadText(model_test::FixturePath("legacy_21.ntf"));
    const struct {
        const char* from;
        std::string to;
    } cases[] = {
        {"# A comment before", std::string("# A comment\0 before", 20)},
        {"C0 343", std::string("C0 3\0" "43", 7)},
    };
    for (const auto& c : cases) {
        std::string damaged = text;
        const std::size_t nAt = damaged.find(c.from);
        ASSERT_NE(nAt, std::string::npos) << c.from;
        damaged.replace(nAt, std::strlen(c.from), c.to);
        const long nLine = std::count(damaged.begin(), damaged.begin() + static_cast<long>(nAt), '\n') + 1;
        const std::string path = folder.File("nul.ntf");
        WriteText(path, damaged);
        CMessageLog log;
        CHSEANeutralFile document(nullptr);
        EXPECT_FALSE(document.ReadNeutralFile(path.c_str())) << c.from;
        EXPECT_EQ(document.GetReadError(), (path + ": line " + std::to_string(nLine) + ": a NUL byte inside the line").c_str());
        EXPECT_EQ(document.GetChildCount(), 0);
    }
}

// A mapped file that another program cuts short during the reading reads zero bytes where the
// lost pages were; the reading is refused with the cause even where the text left would read.
TEST(NeutralFile, AFileCutShortWhileItIsReadIsRefused) {
    CScratchFolder folder;
    std::string text = ReadText(model_test::FixturePath("legacy_21.ntf"));
    // Blank lines before the end marker: a text cut among them ends where a complete file could.
    const std::size_t nEnd = text.find("END_OF_FILE");
    text.insert(nEnd, 4 * 4096, '\n');
    const std::string path = folder.File("cut.ntf");
    WriteText(path, text);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    CMappedFile mapped;
    ASSERT_TRUE(mapped.Map(fd));
    ::close(fd);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>((nEnd / 4096 + 2) * 4096)), 0);
    CHSEANeutralFile document(nullptr);
    EXPECT_FALSE(document.ReadNeutralText(mapped.Bytes(), "cut.ntf", &mapped));
    EXPECT_EQ(document.GetReadError(), "cut.ntf: the file was cut short by another program while it was read");
    EXPECT_EQ(document.GetChildCount(), 0);
    EXPECT_TRUE(mapped.WasCutShort());
    // The same text whole is read.
    CHSEANeutralFile whole(nullptr);
    EXPECT_TRUE(whole.ReadNeutralText(text, "whole.ntf")) << whole.GetReadError();
}

TEST(NeutralFile, The200VariantDependsOnTheIsolatorsComment) {
    const std::string head = "NEUTRAL_FILE_REVISION 2\nAUTOSEA_VERSION \"2.0.0\"\n"
                             "OCTAVE_FREQUENCY_DOMAIN { START_FREQ 125 END_FREQ 4000 }\n";
    struct Case {
        const char* pszBody;
        int nVariant;
    };
    const Case cases[] = {
        {"END_OF_FILE\n", 0},
        {"# Isolators\nEND_OF_FILE\n", 0},
        {"# Isolators   \n# BLOBs\nEND_OF_FILE\n", 0},  // trailing blanks: no mark for the variant
        {"# Isolators\n# BLOBs\nEND_OF_FILE\n", 1},
    };
    for (const Case& c : cases) {
        CHSEANeutralFile document(nullptr);
        ASSERT_TRUE(document.ReadNeutralText(head + c.pszBody, "f.ntf")) << document.GetReadError();
        EXPECT_EQ(document.GetVariant(), c.nVariant) << c.pszBody;
        EXPECT_EQ(document.GetDomain(), 1);
        EXPECT_EQ(document.GetChildCount(), 0);
    }
    // A 2.2.1 file passes over its OPTIONS block and keeps the flags of construction.
    CHSEANeutralFile later(nullptr);
    ASSERT_TRUE(later.ReadNeutralText("AUTOSEA_VERSION 2.2.1\nTHIRD_OCTAVE_FREQUENCY_DOMAIN { START_FREQ 1 END_FREQ 2 }\n"
                                      "OPTIONS { SYMMETRIC_PBE kfalse }\nNODES \"named\" { }\n",
                                      "g.ntf"))
        << later.GetReadError();
    EXPECT_EQ(later.GetVariant(), CHSEANeutralFile::variant22);
    EXPECT_TRUE(later.GetSymmetricPbe());
    EXPECT_EQ(ChildNames(later), (std::vector<std::string>{"Nodes"}));
}

// The version is the text after AUTOSEA_VERSION: a value further on that happens to read as a
// known version does not make a file of another version readable.
TEST(NeutralFile, AnUnknownVersionIsRefusedWhateverTextsFollowIt) {
    CScratchFolder folder;
    const std::string text = "AUTOSEA_VERSION 2.6.0\nTHIRD_OCTAVE_FREQUENCY_DOMAIN { START_FREQ 100 END_FREQ 200 }\n"
                             "OPTIONS { SYMMETRIC_PBE ktrue }\nFLUID \"Air\" { C0 2.1 DENSITY 2.0.0 }\nEND_OF_FILE\n";
    const std::string path = folder.File("later.ntf");
    WriteText(path, text);
    CMessageLog log;
    CHSEANeutralFile document(nullptr);
    EXPECT_EQ(document.ScanVersion(path.c_str()), CHSEANeutralFile::variantNone);
    EXPECT_EQ(document.GetVersionText(), "2.6.0");
    EXPECT_FALSE(document.ReadNeutralText(text, "later.ntf"));
    EXPECT_EQ(document.GetReadError(), "later.ntf: line 1: version \"2.6.0\" is not one of 2.0.0, 2.1, 2.2.1 and 2.2.2");
    EXPECT_EQ(document.GetChildCount(), 0);
}

TEST(NeutralFile, ARefusedFileNamesItsLineAndCauseAndLeavesNothing) {
    const std::string good = ReadText(model_test::FixturePath("legacy_21.ntf"));
    const auto cut = [&](const char* pszAfter) { return good.substr(0, good.find(pszAfter) + std::strlen(pszAfter)); };
    const auto replaced = [&](const char* pszOld, const char* pszNew) {
        std::string text = good;
        text.replace(text.find(pszOld), std::strlen(pszOld), pszNew);
        return text;
    };
    struct Case {
        std::string text;
        const char* pszError;
    };
    const Case cases[] = {
        {cut("TENSION_ANGLE 3"), "x.ntf: line 61: the text ends inside a block; expected POSITIVE_FACE"},
        {cut("\"skipped\" { A {"), "x.ntf: line 35: the file ends inside a block"},
        {replaced("# BLOBs", "}"), "x.ntf: line 86: a '}' outside any block"},
        {replaced("AUTOSEA_VERSION \"2.1\"", ""), "x.ntf: line 0: the file has no AUTOSEA_VERSION line with a version"},
        {replaced("FLUID \"Air\" {", "FLUID \"Air\""), "x.ntf: line 36: expected '{', found 'C0'"},
        {replaced("FLAT_PLATE \"P1\"", "# Subsystems\nFLAT_PLATE \"P1\""),
         "x.ntf: line 62: expected FACE after the face comment, found 'FLAT_PLATE'"},
        {replaced("ISOTROPIC_SOLID", "LINE_MASS"), "x.ntf: line 37: expected MASS, found 'DENSITY'"},
        {replaced("ZSPECTRUM11 \"L1\" ZSPECTRUM22", "ZSPECTRUM22 \"L1\" ZSPECTRUM11"),
         "x.ntf: line 57: expected ZSPECTRUM11, found 'ZSPECTRUM22'"},
        {replaced("MASS ( 2.5 ,", "MASS ( 2.5 ;"), "x.ntf: line 40: expected ',', found ';'"},
        {replaced("CALCULATED_SPECTRUM { SEPARATED ktrue }", ""),
         "x.ntf: line 75: expected CALCULATED_SPECTRUM or USER_DEFINED_SPECTRUM, found 'ANGLE'"},
        {replaced("340 , 341", "340 341"), "x.ntf: line 71: expected ',', found '341'"},
        {replaced("END_FREQ\t1000", "END\t1000"), "x.ntf: line 5: expected END_FREQ, found 'END'"},
        {replaced("AVERAGE_RADEFF\tktrue", "AVERAGE_RADEFF\tyes"), "x.ntf: line 19: expected ktrue or kfalse, found 'yes'"},
        {replaced("FACE 7 { FLAT_PLATE", "FACE 4294967296 { FLAT_PLATE"),
         "x.ntf: line 60: the value '4294967296' of FACE is out of its range"},
        {replaced("COVERAGE 0 } NEGATIVE_FACE", "COVERAGE -2147483649 } NEGATIVE_FACE"),
         "x.ntf: line 60: the value '-2147483649' of COVERAGE is out of its range"},
    };
    for (const Case& c : cases) {
        CHSEANeutralFile document(nullptr);
        document.SetAcoustic(FALSE);
        EXPECT_FALSE(document.ReadNeutralText(c.text, "x.ntf"));
        if (*c.pszError) EXPECT_EQ(document.GetReadError(), c.pszError);
        else EXPECT_NE(document.GetReadError().Find("x.ntf: line "), -1) << document.GetReadError();
        EXPECT_EQ(document.GetChildCount(), 0) << c.pszError;
        EXPECT_EQ(document.GetVariant(), CHSEANeutralFile::variantNone);
        EXPECT_EQ(document.GetVersionText(), "");
        EXPECT_FALSE(document.GetAcoustic());
    }
    // A current neutral file is refused, naming its version; the message names the file.
    CMessageLog log;
    CHSEANeutralFile document(nullptr);
    const std::string example = std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf";
    EXPECT_FALSE(document.ReadNeutralFile(example.c_str()));
    EXPECT_NE(document.GetReadError().Find("version \"2.6.0\""), -1) << document.GetReadError();
    EXPECT_NE(document.GetReadError().Find("two_plates_room.ntf: line 6:"), -1) << document.GetReadError();
    EXPECT_EQ(log.ids.size(), 1U);
    EXPECT_EQ(document.GetChildCount(), 0);
}

TEST(NeutralFile, AFileReadIsWrittenInItsVariantAndReadBackToTheSameText) {
    CMessageLog log;
    CHSEANeutralFile document(nullptr);
    ASSERT_TRUE(document.ReadNeutralText(ReadText(model_test::FixturePath("legacy_21.ntf")), "legacy_21.ntf"))
        << document.GetReadError();
    const std::string first = Written(document, CHSEANeutralFile::variant21);
    ASSERT_FALSE(first.empty());
    CHSEANeutralFile again(nullptr);
    ASSERT_TRUE(again.ReadNeutralText(first, "written.ntf")) << again.GetReadError() << "\n" << first;
    EXPECT_EQ(Written(again, CHSEANeutralFile::variant21), first);
    EXPECT_EQ(ChildNames(again), ChildNames(document));
    EXPECT_EQ(again.FindJunction("L1", FALSE)->GetConnectedSubsystemCount(), 1);
    EXPECT_EQ(model_test::StoreObject(&again), model_test::StoreObject(&document));
    // The layout's frame: header, OPTIONS without AVERAGE_RADEFF, the isolators comment, the end.
    const auto lines = model_test::Lines(first);
    EXPECT_EQ(lines[0], "NEUTRAL_FILE_REVISION\t2");
    EXPECT_EQ(lines[1], "AUTOSEA_VERSION \"2.1\"");
    EXPECT_EQ(lines[2], "THIRD_OCTAVE_FREQUENCY_DOMAIN\t\t{");
    EXPECT_EQ(lines[7], "\t{");
    EXPECT_EQ(lines[8], "SYMMETRIC_PBE\tkfalse");
    EXPECT_EQ(lines[17], "ACOUSTIC\tktrue");
    EXPECT_EQ(lines[18], "}");
    EXPECT_NE(first.find("\n# Isolators\n"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 20), "# BLOBs\nEND_OF_FILE\n");
    EXPECT_TRUE(log.ids.empty());
}

TEST(NeutralFile, TheWriterLeavesOutWhatTheDocumentLacksAndAFailedWriteKeepsTheOldFile) {
    CScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    CMessageLog log;
    CHSEANeutralFile document(nullptr);
    ASSERT_TRUE(document.ReadNeutralText("AUTOSEA_VERSION 2.0.0\nOCTAVE_FREQUENCY_DOMAIN { START_FREQ 125 END_FREQ 4000 }\n",
                                         "o.ntf"));
    const std::string path = folder.File("out.ntf");
    ASSERT_TRUE(document.WriteNeutralFile(path.c_str(), CHSEANeutralFile::variant200)) << document.GetWriteError();
    // Octave data keeps its domain keyword; variant 0 has no faces, no OPTIONS and no BLOBs.
    EXPECT_EQ(ReadText(path), "NEUTRAL_FILE_REVISION\t2\nAUTOSEA_VERSION \"2.0.0\"\nOCTAVE_FREQUENCY_DOMAIN\t\t{\n"
                              "START_FREQ\t125\nEND_FREQ\t4000\n}\n\nEND_OF_FILE\n");
    EXPECT_EQ(log.ids, (std::vector<UINT>{IDS_MODEL_WRITE_NO_NODES, IDS_MODEL_WRITE_NO_SPECTRA,
                                          IDS_MODEL_WRITE_NO_MATERIALS, IDS_MODEL_WRITE_NO_XSECTIONS,
                                          IDS_MODEL_WRITE_NO_ISOLATORS, IDS_MODEL_WRITE_NO_SUBSYSTEMS}));
    EXPECT_EQ(document.GetPathName(), path.c_str());
    log.ids.clear();
    ASSERT_TRUE(document.WriteNeutralFile(folder.File("one.ntf").c_str(), CHSEANeutralFile::variant200Faces));
    EXPECT_NE(ReadText(folder.File("one.ntf")).find("\n# Isolators\n\nEND_OF_FILE\n"), std::string::npos);
    EXPECT_EQ(log.ids.back(), static_cast<UINT>(IDS_MODEL_WRITE_NO_SUBSYSTEMS));

    // A variant that cannot be written and a set that cannot be written leave the old file.
    const std::string before = ReadText(path);
    log.ids.clear();
    EXPECT_FALSE(document.WriteNeutralFile(path.c_str(), CHSEANeutralFile::variant22));
    EXPECT_NE(document.GetWriteError().Find("variant 3"), -1);
    EXPECT_EQ(log.ids, (std::vector<UINT>{IDS_MODEL_WRITE_FAILED}));
    auto* pSections = new CHSEAXSectionSet(&document);
    document.AddChild(pSections);
    pSections->AddChild(new CHSEAJunctionSet(pSections));  // no cross section
    EXPECT_FALSE(document.WriteNeutralFile(path.c_str(), CHSEANeutralFile::variant200));
    EXPECT_NE(document.GetWriteError().Find("is no cross section"), -1) << document.GetWriteError();
    EXPECT_EQ(ReadText(path), before);
    // A subsystem that fails without naming a cause fails the writing all the same.
    struct SSilentFailure : CHSEASubsystem {
        SSilentFailure() : CHSEASubsystem(1, "P", nullptr) {}
        BOOL AppendBlock(std::string&, int, CString&) const override { return FALSE; }
    };
    document.RemoveChildAt(document.GetChildCount() - 1, TRUE);
    auto* pSubsystems = new CHSEASubsystemSet(&document);
    document.AddChild(pSubsystems);
    pSubsystems->AddChild(new SSilentFailure);
    log.ids.clear();
    EXPECT_FALSE(document.WriteNeutralFile(folder.File("silent.ntf").c_str(), CHSEANeutralFile::variant200));
    EXPECT_FALSE(document.GetWriteError().IsEmpty());
    EXPECT_EQ(log.ids.back(), static_cast<UINT>(IDS_MODEL_WRITE_FAILED));
    EXPECT_EQ(ReadText(folder.File("silent.ntf")), "");
    EXPECT_EQ(document.GetPathName(), folder.File("one.ntf").c_str());
    // A folder that does not exist names the system's cause.
    EXPECT_FALSE(document.WriteNeutralFile(folder.File("none/x.ntf").c_str(), CHSEANeutralFile::variant200));
    EXPECT_EQ(document.GetPathName(), folder.File("one.ntf").c_str());
}


}  // namespace neutral_file_test

namespace neutral_file_test {

// Isolators and source loads are written in the form the reader takes back, even when one bears
// its set's name; variant 0 leaves out "# Isolators", which in a 2.0.0 file followed by another
// comment would make it a file with faces.
TEST(NeutralFile, IsolatorsAndSourceLoadsAreWrittenInEveryVariant) {
    const std::string text = "NEUTRAL_FILE_REVISION 2\nAUTOSEA_VERSION \"2.0.0\"\nOCTAVE_FREQUENCY_DOMAIN { START_FREQ 125 END_FREQ 4000 }\n"
                             "# Isolators\nLINE_MASS \"Isolator\" { MASS ( 1 , 0 ) SECONDMOMENT_X ( 2 , 0 ) }\n"
                             "DIFFUSE_PRESSURE \"Source Loads\" { FLUID Air PRESSURE_SPECTRUM S }\n"
                             "MULTIPORT_POINT_JUNCTION \"J\" { NODE 1 }\nEND_OF_FILE\n";
    for (int nVariant : {CHSEANeutralFile::variant200, CHSEANeutralFile::variant200Faces, CHSEANeutralFile::variant21}) {
        SCOPED_TRACE(nVariant);
        CMessageLog log;
        CHSEANeutralFile document(nullptr);
        ASSERT_TRUE(document.ReadNeutralText(text, "i.ntf")) << document.GetReadError();
        const std::string first = Written(document, nVariant);
        EXPECT_NE(first.find("LINE_MASS\t\"Isolator\"\t{\n\tMASS\t( 1 , 0 )\n"), std::string::npos) << first;
        EXPECT_NE(first.find("# Source Loads\nDIFFUSE_PRESSURE\t\"Source Loads\"\t{\n"), std::string::npos) << first;
        EXPECT_EQ(first.find("# Isolators") != std::string::npos, nVariant != CHSEANeutralFile::variant200);
        EXPECT_EQ(std::count(log.ids.begin(), log.ids.end(), static_cast<UINT>(IDS_MODEL_WRITE_NO_ISOLATORS)), 0);
        CHSEANeutralFile again(nullptr);
        ASSERT_TRUE(again.ReadNeutralText(first, "w.ntf")) << again.GetReadError() << "\n" << first;
        EXPECT_EQ(again.GetVariant(), nVariant);
        EXPECT_EQ(Written(again, nVariant), first);
        // Written as 2.1, the version text changes; otherwise the document stores alike.
        if (nVariant != CHSEANeutralFile::variant21) {
            EXPECT_EQ(model_test::StoreObject(&again), model_test::StoreObject(&document));
        }
    }
}

// Each version's hand-written file reads, is written in its own variant (2.2.x as 2.1, which is
// the latest the writer writes), reads back to the same text and archive, and the text is the
// expected file's.
TEST(NeutralFile, EachVersionIsWrittenInItsVariantAndReadsBack) {
    struct Case {
        const char* pszFile;
        int nVariant;
        int nWritten;
    };
    const Case cases[] = {
        {"legacy_200.ntf", CHSEANeutralFile::variant200, CHSEANeutralFile::variant200},
        {"legacy_200_faces.ntf", CHSEANeutralFile::variant200Faces, CHSEANeutralFile::variant200Faces},
        {"legacy_21.ntf", CHSEANeutralFile::variant21, CHSEANeutralFile::variant21},
        {"legacy_221.ntf", CHSEANeutralFile::variant22, CHSEANeutralFile::variant21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFile);
        CMessageLog log;
        CHSEANeutralFile document(nullptr);
        ASSERT_TRUE(document.ReadNeutralText(ReadText(model_test::FixturePath(c.pszFile)), c.pszFile))
            << document.GetReadError();
        EXPECT_EQ(document.GetVariant(), c.nVariant);
        const std::string first = Written(document, c.nWritten);
        CHSEANeutralFile again(nullptr);
        ASSERT_TRUE(again.ReadNeutralText(first, "written.ntf")) << again.GetReadError() << "\n" << first;
        EXPECT_EQ(Written(again, c.nWritten), first);
        // A 2.2.x file written as 2.1 keeps its version text; the others store alike.
        if (c.nVariant == c.nWritten) {
            EXPECT_EQ(model_test::StoreObject(&again), model_test::StoreObject(&document));
        }
        const std::string expected = std::string(c.pszFile) + ".expected";
        EXPECT_EQ(first, ReadText(model_test::FixturePath(expected.c_str())));
    }
}

}  // namespace neutral_file_test
