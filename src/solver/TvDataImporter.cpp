/*
 * Turns a text file into a new Hybrid SEA model, picks further data blocks out of the same file,
 * and tests whether a source model fits the project's. SetOptions has to come first, since the
 * path is taken from the options. Import then leaves its element in m_pResult, which the block
 * readers need for its band set and which CheckCompatibility uses when no source is passed. The
 * block readers open the file again and scan it from the top, so they do not depend on where
 * Import stopped. LoadDataSet stands apart: it works on an archive and touches neither options nor
 * result.
 */
#include "solver/TvDataImporter.h"

#include <algorithm>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/TreeNode.h"
#include "import/ImportMessage.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"

namespace {

constexpr UINT IDS_MULTI_EXP_CLF_MARKER = 7684;
constexpr UINT IDS_MULTI_EXP_ER_MARKER = 7685;
constexpr UINT IDS_IMPORT_DATA_SET_NAME = 8072;  // name, serial number
constexpr int kClfDataType = 2;
constexpr UINT IDS_FILE_UNREADABLE_FROM_LINE = 8942;  // %s: path, %d: line

// The number of the line that ends at byte nOffset of the file (the line read last).
int LineEndingAt(const CString& strPath, ULONGLONG nOffset) {
    int nLine = 0;
    try {
        CFile file;
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return 0;
        char buf[8192];
        ULONGLONG nDone = 0;
        // Starting with a line feed keeps the result at 0 when not a single byte is read.
        char cLast = '\n';
        while (nDone < nOffset) {
            // Never asks for bytes beyond nOffset, so later lines are not counted: for offset
            // 10000 the reads are 8192 and then 1808 bytes.
            const UINT nWant = static_cast<UINT>(std::min<ULONGLONG>(sizeof buf, nOffset - nDone));
            const UINT nRead = file.Read(buf, nWant);
            if (nRead == 0) break;
            for (UINT i = 0; i < nRead; i++)
                if (buf[i] == '\n') nLine++;
            cLast = buf[nRead - 1];
            nDone += nRead;
        }
        if (cLast != '\n') nLine++;
    } catch (CException&) {
        return 0;
    }
    return nLine;
}

// Says that the file cannot be read, and from which line on where that is known.
void ReportUnreadable(const CString& strPath, CStdioFile& file) {
    ULONGLONG nOffset = 0;
    try {
        nOffset = file.GetPosition();
    } catch (CException&) {
        nOffset = 0;
    }
    const int nLine = nOffset > 0 ? LineEndingAt(strPath, nOffset) : 0;
    if (nLine > 0)
        ShowImportMessage(IDS_FILE_UNREADABLE_FROM_LINE, strPath.GetString(), nLine);
    else
        ShowImportMessage(IDS_FILE_NOT_READABLE, strPath.GetString());
}

// The kinds a data text file can name, in the order they are searched.
struct Kind {
    int nCode;
    const char* pszText;
};
constexpr Kind kKinds[] = {
    {kKindAnalyticalModel, "Analytical SEA Model"}, {kKindHybridModel, "Hybrid SEA Model"},
    {kKindClfDlfData, "CLFs/Total DLFs Data"},       {kKindClfData, "CLFs Data"},
    {kKindTotalDlfData, "Total DLFs Data"},          {kKindIntrinsicDlfData, "Intrinsic DLFs Data"},
    {kKindInputPowerData, "Input Power Data"},
};

}  // namespace

int CTvDataImporter::CheckFile() {
    if (!m_pOptions) return 0;
    const CString& strPath = m_pOptions->m_strPath;
    if (!strPath.IsEmpty() && CGfxUtil::FileExists(strPath)) return 1;
    ShowImportMessage(IDS_FILE_NOT_FOUND, strPath.GetString());
    return 0;
}

CMElement* CTvDataImporter::CreateForKind(const CString& strKind) {
    for (const Kind& kind : kKinds) {
        // The comparison is exact, so a trailing blank in the kind line already makes the kind
        // unknown.
        if (strKind != kind.pszText) continue;
        // Of the kinds the table names, a data text file makes only a Hybrid SEA model.
        if (kind.nCode == CHSEAModelData::kID) return new CHSEAModelData(nullptr, nullptr, 1, 0, FALSE, TRUE);
        // A kind that is listed but cannot be made gives the same null as an unlisted one, and
        // Import reports both alike.
        return nullptr;
    }
    return nullptr;
}

int CTvDataImporter::Import() {
    // This check also covers missing options, so m_pOptions can be used without a test below.
    if (!CheckFile()) return 0;
    m_pResult = nullptr;
    if (m_pOptions->m_nMode != 0) return 0;
    const CString strPath = m_pOptions->m_strPath;
    CString strVersion;
    // Stands in as the version shown in the tree when the file has no "#@" line.
    strVersion.LoadString(IDS_NTF_DEFAULT_TITLE);

    // Declared outside the try block so that the handler can release a model whose text breaks off
    // with an exception.
    CHSEAData* pData = nullptr;
    CStdioFile file;
    try {
        if (!file.Open(strPath, CFile::modeRead | CFile::typeText)) {
            ShowImportMessage(IDS_FILE_NOT_READABLE, strPath.GetString());
            return 0;
        }
        CString strLine;
        file.ReadString(strLine);
        // Without the version line the first line read is already the kind line, and nothing is
        // skipped.
        if (strLine.Left(2) == "#@") {
            strVersion = strLine.Mid(2);
            // Two more header lines, then the kind line; a file that ends early reads as empty.
            for (int i = 0; i < 3; i++)
                if (!file.ReadString(strLine)) strLine.Empty();
        }
        // The test for an empty line has to come first, because the second test reads the first
        // character.
        if (strLine.IsEmpty() || strLine[0] != '#') {
            ReportUnreadable(strPath, file);
            return 0;
        }
        CMElement* pElement = CreateForKind(strLine.Mid(1));
        // The cast gives null both for no element and for one of another class; only the latter
        // holds a reference that must be released.
        pData = DYNAMIC_DOWNCAST(CHSEAData, pElement);
        if (!pData) {
            if (pElement) pElement->InternalRelease();
            ReportUnreadable(strPath, file);
            return 0;
        }
        // Continues from the current file position, so the kind line must be the last line read
        // before this call.
        if (!pData->ReadTextHeader(file)) {
            pData->InternalRelease();
            ReportUnreadable(strPath, file);
            return 0;
        }
    } catch (CException&) {
        if (pData) pData->InternalRelease();
        ReportUnreadable(strPath, file);
        return 0;
    }

    CString strName;
    // Name and serial number are both taken from the text just read, so this has to follow
    // ReadTextHeader.
    strName.Format(IDS_IMPORT_DATA_SET_NAME, pData->GetName().GetString(), pData->GetSerialNumber());
    pData->SetElementName(strName);
    if (auto* pAccessor = dynamic_cast<ITreeNodeAccessor*>(pData)) {
        if (CTreeNode* pRoot = pAccessor->GetTreeNode()) {
            CTreeNode* pNode = pRoot->GetNode("IMPORTED FILE\\HSEA MODEL", TRUE, TRUE, nullptr);
            // Emptying the node first leaves the version as its only child.
            pNode->DeleteAllChildren();
            pNode->AddChild("IMPORTED FILE VERSION", strVersion, nullptr);
        }
    }
    // Set only after everything has been read, so an import that fails while reading leaves a null
    // result.
    m_pResult = pData;
    return 1;
}

int CTvDataImporter::CheckCompatibility(CHSEAData* pProjectModel, BOOL bEqualCount, CHSEAData* pSource) {
    if (!pSource) pSource = DYNAMIC_DOWNCAST(CHSEAData, m_pResult);
    if (!pProjectModel || !pSource) return 0;
    CHSEAMatrixFunction* pTarget = pProjectModel->GetEtaMatrix(FALSE);
    CHSEAMatrixFunction* pFrom = pSource->GetEtaMatrix(FALSE);
    // A missing model or matrix ends the check with 0 and no message; the messages below are for
    // real mismatches.
    if (!pTarget || !pFrom) return 0;

    const COctaveManager* a = pProjectModel->GetOctaveManager();
    const COctaveManager* b = pSource->GetOctaveManager();
    const int nBands = a ? a->GetCount() : 0;
    // Bands count as equal when their number and the first and last frequencies agree; those in
    // between are not compared. The nBands > 0 guard keeps two empty sets from being asked for
    // band -1.
    if (!a || !b || nBands != b->GetCount() ||
        (nBands > 0 && (a->GetFrequency(0) != b->GetFrequency(0) ||
                        a->GetFrequency(nBands - 1) != b->GetFrequency(nBands - 1)))) {
        ShowImportMessage(IDS_IMPORT_BANDS_DIFFER);
        return 0;
    }
    if (bEqualCount && pProjectModel->GetSubsystemCount() != pSource->GetSubsystemCount()) {
        ShowImportMessage(IDS_IMPORT_SUBSYSTEMS_DIFFER);
        return 0;
    }
    // Every row and every column of the source once.
    for (UINT i = 0; i < pFrom->GetRowCount(); i++) {
        // The test runs one way: each source subsystem must exist in the target, which may hold
        // more. A source with 3 rows fits a project with 5, provided bEqualCount is FALSE.
        if (pTarget->GetRowIndex(pFrom->GetRowSubsystem(static_cast<int>(i))) < 0) {
            ShowImportMessage(IDS_IMPORT_SUBSYSTEMS_DIFFER);
            return 0;
        }
    }
    for (UINT j = 0; j < pFrom->GetColCount(); j++) {
        if (pTarget->GetColIndex(pFrom->GetColSubsystem(static_cast<int>(j))) < 0) {
            ShowImportMessage(IDS_IMPORT_SUBSYSTEMS_DIFFER);
            return 0;
        }
    }
    return 1;
}

// Looks for lines equal to "#" plus the marker text and reads one block behind each. It needs a
// Hybrid SEA model from Import, whose band set every block is given. A file that cannot be opened
// returns 1 and adds nothing.
int CTvDataImporter::ReadDataBlocks(CMElementList& list, UINT nMarkerID, int nID) {
    auto* pModel = DYNAMIC_DOWNCAST(CHSEAModelData, m_pResult);
    if (!pModel || !m_pOptions) return 0;
    CString strMarker, strText;
    strText.LoadString(nMarkerID);
    strMarker.Format("#%s", strText.GetString());
    CHSEAGeneralData* pData = nullptr;
    try {
        CStdioFile file;
        if (!file.Open(m_pOptions->m_strPath, CFile::modeRead | CFile::typeText)) return 1;
        CString strLine;
        while (file.ReadString(strLine)) {
            if (strLine != strMarker) continue;
            pData = new CHSEAGeneralData("", nullptr, nID, pModel->GetOctaveManager());
            pData->SetDataType(kClfDataType);
            // Reads on in the same file, so the search for the next marker resumes where this
            // block's reading ended, whether it succeeded or not.
            BOOL bRead = pData->ReadTextHeader(file);
            if (bRead) {
                pData->SortByName();
                list.Add(pData);
            } else {
                pData->InternalRelease();
            }
            // The block now belongs to the list or is released; clearing the pointer keeps the
            // handler from releasing it again when a later read throws.
            pData = nullptr;
        }
    } catch (CException&) {
        // The block being read goes; those read before stay in the list.
        if (pData) pData->InternalRelease();
    }
    return 1;
}

int CTvDataImporter::ReadClfDataBlocks(CMElementList& list) {
    return ReadDataBlocks(list, IDS_MULTI_EXP_CLF_MARKER, kKindMultiExpClfData);
}

int CTvDataImporter::ReadErDataBlocks(CMElementList& list) {
    return ReadDataBlocks(list, IDS_MULTI_EXP_ER_MARKER, kKindMultiExpEnergyRatioData);
}

CHSEAData* CTvDataImporter::LoadDataSet(CArchive& ar) {
    if (!ar.IsLoading()) return nullptr;
    try {
        CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CHSEAData));
        auto* pData = static_cast<CHSEAData*>(pOb);
        // The object read may be null, which is returned without a message. The cast above relies
        // on ReadObject accepting only the class it is given.
        if (pData) pData->SetMergeOrder(0);
        return pData;
    } catch (CException&) {
        ShowImportMessage(IDS_FILE_NOT_READABLE, ar.m_strFileName.GetString());
        return nullptr;
    }
}
