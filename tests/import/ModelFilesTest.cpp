// Writing the neutral file back, and the imported model in the project archive.
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "ImportTestUtil.h"
#include "core/OctaveManager.h"
#include "core/TreeNode.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "import/ModelElement.h"
#include "import/ModelFace.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"

using namespace kvtest;

namespace {

const char* const kExamples[] = {"two_plates_room.ntf", "deck_lid_drum.ntf", "plate_constant_bandwidth.ntf"};

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// The model as the archive stores it, with the path set aside (it differs between copies).
Bytes Image(CModelData* pModel) {
    CString strPath = pModel->GetFilePath();
    pModel->SetFilePath("");
    Bytes bytes = StoreObject(pModel);
    pModel->SetFilePath(strPath);
    return bytes;
}

TEST(ModelWrite, WritesTheLinesBackAndReadsTheSameModel) {
    for (const char* name : kExamples) {
        std::string input = ExamplePath(name);
        ModelHolder model(input);
        std::string output = WriteTemp("", "written.ntf");
        ASSERT_TRUE(model->WriteModelFile(output.c_str())) << name;
        EXPECT_EQ(ReadText(output), WithCrLf(ReadText(input))) << name;

        ModelHolder again(output);
        EXPECT_EQ(Image(again.p), Image(model.p)) << name;
    }
}

// An element whose block cannot be rewritten.
class CStubbornElement : public CModelElement {
public:
    CStubbornElement(CMElement* pParent) : CModelElement("Stubborn", pParent, 63) {}
    BOOL WriteBack(CHSEAStringList&) override { return FALSE; }
};

TEST(ModelWrite, NeverDestroysTheTargetOnFailure) {
    ModelHolder model(ExamplePath("two_plates_room.ntf"));
    std::string target = WriteTemp("the only copy\n", "target.ntf");
    ::chmod(target.c_str(), 0640);

    // A failed write-back writes nothing.
    auto* pStubborn = new CStubbornElement(model.p);
    model->AddChild(pStubborn);
    pStubborn->SetModified(TRUE);
    EXPECT_FALSE(model->WriteNeutralFile(target.c_str()));
    EXPECT_EQ(ReadText(target), "the only copy\n");
    model->RemoveChild(pStubborn, TRUE);

    // A target that cannot be replaced stays as it was, and no temporary file is left.
    std::string folder = PathJoin(GetPrivateTempFolder(), "write-test").str();
    std::filesystem::create_directories(folder + "/model.ntf");
    EXPECT_FALSE(model->WriteNeutralFile((folder + "/model.ntf").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/model.ntf"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_FALSE(model->WriteNeutralFile((folder + "/missing/model.ntf").c_str()));

    // A successful write replaces the file and keeps its permissions.
    ASSERT_TRUE(model->WriteNeutralFile(target.c_str()));
    EXPECT_EQ(ReadText(target), ReadText(ExamplePath("two_plates_room.ntf")));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ModelWrite, SpectrumBlocksReadBack) {
    ModelHolder model(ExamplePath("two_plates_room.ntf"));
    std::string path = WriteTemp("", "spectra.txt");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        ASSERT_TRUE(model->GetFunctionSet()->WriteNeutral(file));
    }
    std::string text = ReadText(path);
    EXPECT_NE(text.find("SPECTRUM\t\"Engine power\"\t{\r\nSPECTRUM_TYPE\t1\r\nSPECTRUM_FORM\t0\r\nDIMENSIONS\t( 1,1,1 )\r\n"
                        "THIRD_OCTAVE_FREQUENCY_DOMAIN\t{\r\nSTART_FREQ\t100\r\nEND_FREQ\t1000\r\n}\r\n0.01\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("# Complex SpectralFunctions\r\nCOMPLEX_SPECTRUM\t\"Mount mobility\"\t{"), std::string::npos);
    EXPECT_NE(text.find("( 0.002, 0.0001)\r\n}"), std::string::npos);

    CHSEAStringList lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.Add(line.substr(0, line.size() - 1).c_str());
    auto* pSet = new CModelFunctionSet;
    ASSERT_TRUE(pSet->ReadNeutral(lines));
    ASSERT_EQ(pSet->GetChildCount(), 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(StoreObject(pSet->GetChild(i)), StoreObject(model->GetFunctionSet()->GetChild(i))) << i;
    pSet->ExternalRelease();
}

TEST(ModelArchive, KeepsDomainLinesTreeAndEveryElement) {
    for (const char* name : kExamples) {
        ModelHolder model(ExamplePath(name));
        Bytes bytes = StoreObject(model.p);
        CObject* pLoaded = LoadObject(bytes, RUNTIME_CLASS(CModelData));
        ASSERT_NE(pLoaded, nullptr);
        auto* pCopy = static_cast<CModelData*>(pLoaded);
        EXPECT_EQ(pCopy->GetFilePath(), model->GetFilePath());
        EXPECT_EQ(pCopy->GetDomainType(), model->GetDomainType());
        EXPECT_EQ(pCopy->GetStartFrequency(), model->GetStartFrequency());
        EXPECT_EQ(pCopy->GetEndFrequency(), model->GetEndFrequency());
        EXPECT_EQ(pCopy->GetBandWidth(), model->GetBandWidth());
        ASSERT_NE(pCopy->GetOctaveManager(), nullptr);
        EXPECT_TRUE(pCopy->GetOctaveManager()->IsEqual(*model->GetOctaveManager()));
        ASSERT_EQ(pCopy->GetNeutralLines().GetCount(), model->GetNeutralLines().GetCount());
        EXPECT_EQ(pCopy->GetNeutralLines().GetAt(5), model->GetNeutralLines().GetAt(5));
        EXPECT_TRUE(pCopy->GetTreeNode()->Compare(model->GetTreeNode(), FALSE));
        // Every element and record comes back: storing the copy gives the same bytes.
        EXPECT_EQ(StoreObject(pCopy), bytes) << name;
        // The copy works as the original does.
        EXPECT_EQ(pCopy->GetSubsystemSet(FALSE)->GetFaceCount(), model->GetSubsystemSet(FALSE)->GetFaceCount());
        pCopy->ExternalRelease();
    }
}

// The object header of CModelData with a stored schema, then the element part.
void ModelHeader(CArchive& ar, WORD wSchema) {
    ar << WORD(0xFFFF) << wSchema << WORD(10);
    ar.Write("CModelData", 10);
    ar << CString("Model Data") << int(21) << DWORD(0);  // name, kind, no children
    ar << CString("C:\\models\\old.ntf") << int(2) << int(4) << int(1) << int(0);
}

CModelData* LoadOld(WORD wSchema, void (*body)(CArchive&)) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ModelHeader(ar, wSchema);
        body(ar);
        ar.Close();
    }
    Bytes bytes(file.GetData(), file.GetData() + file.GetLength());
    return static_cast<CModelData*>(LoadObject(bytes, RUNTIME_CLASS(CModelData)));
}

TEST(ModelArchive, EarlierSchemasLoad) {
    // Schema 2: the band set object instead of the domain fields.
    CModelData* pModel = LoadOld(2, [](CArchive& ar) {
        COctaveManager bands;
        std::vector<double> centres{250, 500}, lowers{177, 355}, uppers{355, 710};
        bands.SetBands(1, centres, lowers, uppers);
        ar.WriteObject(&bands);
    });
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetFilePath(), "C:\\models\\old.ntf");
    EXPECT_EQ(pModel->GetNtfRevision(), 2);
    EXPECT_EQ(pModel->GetDomainType(), -1);
    ASSERT_NE(pModel->GetOctaveManager(), nullptr);
    EXPECT_EQ(pModel->GetOctaveManager()->GetCentres(), (std::vector<double>{250, 500}));
    EXPECT_EQ(pModel->GetOctaveManager()->GetUpperFrequency(1), 710);
    EXPECT_EQ(pModel->GetNeutralLines().GetCount(), 0);
    EXPECT_EQ(pModel->GetTreeNode()->GetKey(), "ROOT");
    pModel->ExternalRelease();

    // Schema 1: the domain fields, from which the bands are built.
    pModel = LoadOld(1, [](CArchive& ar) { ar << int(1) << 125.0 << 1000.0 << 0.0; });
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetDomainType(), 1);
    EXPECT_EQ(pModel->GetOctaveManager()->GetCount(), 4);
    pModel->ExternalRelease();

    // Schema 3: an attribute list after the children, converted into the tree.
    pModel = LoadOld(3, [](CArchive& ar) {
        ar.WriteObject(nullptr);  // no band set
        CTvDataList list;
        list.Add(new CTvStringData(39, "old title"));
        list.Serialize(ar);
        list.ReleaseAll();
    });
    ASSERT_NE(pModel, nullptr);
    CTreeNode* pVersion = pModel->GetTreeNode()->GetNode("IMPORTED FILE\\UNKNOWN\\IMPORTED FILE VERSION", TRUE, FALSE, nullptr);
    ASSERT_NE(pVersion, nullptr);
    EXPECT_EQ(pVersion->GetValue(), "old title");
    EXPECT_EQ(pModel->GetOctaveManager(), nullptr);
    pModel->ExternalRelease();
}

// The bytes of an object with its stored schema changed and some of its data cut out.
Bytes OlderForm(const CObject* pObject, WORD wSchema, std::size_t nCutAt, std::size_t nCutLength) {
    Bytes bytes = StoreObject(pObject);
    bytes[2] = static_cast<BYTE>(wSchema);
    bytes[3] = 0;
    bytes.erase(bytes.begin() + static_cast<long>(nCutAt), bytes.begin() + static_cast<long>(nCutAt + nCutLength));
    return bytes;
}

std::size_t HeaderSize(const char* className) { return 6 + std::strlen(className); }

TEST(ModelArchive, EarlierSchemasOfTheElements) {
    // A fluid of schema 1 has no colour.
    auto* pFluid = new CModelFluid("Air", nullptr);
    pFluid->m_dSoundSpeed = 343;
    pFluid->m_fRed = 0.5f;
    Bytes bytes = StoreObject(pFluid);
    CObject* p = LoadObject(OlderForm(pFluid, 1, bytes.size() - 12, 12));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<CModelFluid*>(p)->m_dSoundSpeed, 343);
    EXPECT_EQ(static_cast<CModelFluid*>(p)->m_fRed, 0.0f);
    ReleaseObject(p);
    // Stored now, it keeps its colour.
    p = LoadObject(bytes);
    EXPECT_EQ(static_cast<CModelFluid*>(p)->m_fRed, 0.5f);
    ReleaseObject(p);
    pFluid->ExternalRelease();

    // A face of schema 1 has no area, perimeter or facet ids.
    CModelFace face(7);
    face.SetArea(2.5);
    face.GetNodeIDs() = {1, 2, 3};
    face.GetFacetIDs() = {9};
    bytes = StoreObject(&face);
    Bytes older = OlderForm(&face, 1, HeaderSize("CModelFace") + 8, 16);
    older.resize(older.size() - 8);  // the facet count and id
    p = LoadObject(older);
    ASSERT_NE(p, nullptr);
    auto* pFace = static_cast<CModelFace*>(p);
    EXPECT_EQ(pFace->GetID(), 7);
    EXPECT_EQ(pFace->GetArea(), 0.0);
    EXPECT_EQ(pFace->GetNodeIDs(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(pFace->GetFacetIDs().empty());
    delete p;

    // A junction of schema 1 has no connection ids.
    auto* pJunction = new CModelPointJunction("J", nullptr);
    pJunction->AddConnectedSubsystem("A");
    pJunction->m_nNodeID = 4;
    std::size_t nIds = HeaderSize("CModelPointJunction") + 1 + 1 + 4 + 4 + 4;  // name, kind, children, type
    p = LoadObject(OlderForm(pJunction, 1, nIds, 4));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<CModelPointJunction*>(p)->m_nNodeID, 4);
    EXPECT_EQ(static_cast<CModelPointJunction*>(p)->GetConnectedSubsystems().GetName(0), "A");
    ReleaseObject(p);
    pJunction->ExternalRelease();

    // A constant-bandwidth spectrum of schema 1 stored no values (it had no bands then).
    auto* pSpectrum = new CModelSpectrum("S", nullptr);
    pSpectrum->SetFrequencyDomain(2, 100, 300, 100);
    pSpectrum->GetValues() = {1, 2, 3};
    p = LoadObject(OlderForm(pSpectrum, 1, StoreObject(pSpectrum).size() - 24, 24));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<CModelSpectrum*>(p)->GetValues(), (std::vector<double>{0, 0, 0}));
    ReleaseObject(p);
    p = LoadObject(StoreObject(pSpectrum));
    EXPECT_EQ(static_cast<CModelSpectrum*>(p)->GetValues(), (std::vector<double>{1, 2, 3}));
    ReleaseObject(p);
    pSpectrum->ExternalRelease();
}

TEST(ModelArchive, ARecordCannotBeOwnedTwice) {
    // A subsystem set whose second face is a reference back to the first.
    auto* pSet = new CModelSubsystemSet;
    pSet->AddFace(new CModelFace(1));
    pSet->AddFace(new CModelFace(2));
    Bytes bytes = StoreObject(pSet);
    pSet->ExternalRelease();
    // The second face record starts with the class reference 0x8000 | class index; make it an
    // object reference to the first face instead.
    std::size_t nSecond = 0;
    for (std::size_t i = bytes.size() - 2; i > 0; i--)
        if (bytes[i + 1] == 0x80) {
            nSecond = i;
            break;
        }
    ASSERT_GT(nSecond, 0u);
    Bytes damaged(bytes.begin(), bytes.begin() + static_cast<long>(nSecond));
    damaged.push_back(BYTE(bytes[nSecond] + 1));  // index of the first face object
    damaged.push_back(0);
    int nCause = CArchiveException::none;
    try {
        ReleaseObject(LoadObject(damaged));
    } catch (CArchiveException& e) {
        nCause = e.m_cause;
    }
    EXPECT_EQ(nCause, CArchiveException::badIndex);
    // The intact bytes load.
    ReleaseObject(LoadObject(bytes));
}

// The stored lines split as text-mode reading does: at line feeds, a carriage return before one
// dropped, a line cut at a NUL, the last line without its line feed; lines of every length, so
// that line feeds fall at every place of a block of bytes.
TEST(ModelFiles, NeutralLinesSplitAsTextModeReading) {
    std::string text;
    for (int i = 0; i < 90; i++) {
        text += std::string(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
        if (i % 7 == 3) text += "\r";        // a carriage return before the line feed
        if (i % 11 == 5) text += "x\ry";     // one inside the line stays
        if (i % 13 == 6) text += std::string("n\0ul", 4);
        text += "\n";
    }
    text += "END_OF_FILE\r\n\r\n\n";
    for (const char* tail : {"", "last line, no line feed", "\r"}) {
        const std::string file = text + tail;
        std::vector<std::string> expected;
        std::size_t nStart = 0;
        while (nStart < file.size()) {
            std::size_t nEnd = file.find('\n', nStart);
            const bool bFeed = nEnd != std::string::npos;
            if (!bFeed) nEnd = file.size();
            std::string line = file.substr(nStart, nEnd - nStart);
            if (bFeed && !line.empty() && line.back() == '\r') line.pop_back();
            expected.push_back(line.substr(0, line.find('\0')));
            nStart = bFeed ? nEnd + 1 : file.size();
        }
        CModelData* pModel = new CModelData;
        CHSEAStringList lines;
        ASSERT_TRUE(pModel->LoadNeutralLines(WriteTemp(file).c_str(), lines)) << tail;
        ASSERT_EQ(lines.GetCount(), static_cast<int>(expected.size())) << tail;
        for (int i = 0; i < lines.GetCount(); i++)
            EXPECT_EQ(std::string(lines.GetLineView(i)), expected[static_cast<std::size_t>(i)]) << tail << " line " << i;
        pModel->ExternalRelease();
    }
}

}  // namespace
