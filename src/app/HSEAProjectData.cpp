// Single data sets in and out of the project: element files (".hti"), text files with the "#@"
// header, copies inside the project, the clean-up of imported data against the imported model,
// and the macros of the external module that receive the project.
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "update/SelfAdjustingDatabases.h"
#include "app/OrvaneApp.h"
#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "core/TreeNode.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Time.h"
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "platform/com/Variant.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAModelIO.h"
#include "solver/HSEAResultData.h"

namespace {

// The trailing notes give the arguments a string takes, in order. CString::Format loads the string
// by its number and fills it without type checks, so a string and its Format calls have to change
// together.
constexpr UINT IDS_ELEMENT_FILE_FAULT = 8042;   // the file's path
constexpr UINT IDS_REPLACE_EXP_SET = 9150;      // the existing set's name, its number of experiments
constexpr UINT IDS_DATA_SET_NAME = 8072;        // name, serial number
constexpr UINT IDS_UNKNOWN_VERSION = 7602;
constexpr UINT IDS_SUBSYSTEMS_ELIMINATED = 8150; // the data set's name
constexpr UINT IDS_CLFS_ELIMINATED = 8151;       // the data set's name
constexpr UINT kArchiveBuffer = 4096;

constexpr int kCmdImportData = 4;
constexpr int kCmdExportData = 5;
constexpr int kCmdDuplicateItem = 14;

// The kind table of the project's data sets: the kinds and default names a data-set text file
// may name, in this order.
struct KindRow {
    // Matched against CMElement::GetID() on export and handed to the new data set on import.
    int nCode;
    // Export writes this text into the file and import compares it exactly, case included.
    // Changing a name makes text files that carry the old one unreadable.
    const char* pszName;
    int nGeneralDataType;  // the type a general data set of the kind gets; 0 for other classes
};
constexpr KindRow kKindTable[] = {
    {kKindAnalyticalModel, "Analytical SEA Model", 0},
    {kKindExperimentalData, "Experimental SEA Data", 0},
    {kKindHybridModel, "Hybrid SEA Model", 0},
    {kKindClfDlfData, "CLFs/Total DLFs Data", 1},
    {kKindClfData, "CLFs Data", 2},
    {kKindTotalDlfData, "Total DLFs Data", 3},
    {kKindIntrinsicDlfData, "Intrinsic DLFs Data", 4},
    {kKindInputPowerData, "Input Power Data", 5},
    {kKindTransmissionCoefficientData, "Transmission Coefficient D/B", 0},
    {kKindAbsorptionCoefficientData, "Absorption Coefficient D/B", 0},
    {kKindEnergyRatioData, "Energy Ratio Data", 6},
    {kKindMultiExpEnergyRatioData, "Multi-Exp Energy Ratio Data", 6},
    {kKindMultiExpClfData, "Multi-Exp CLF Data", 2},
};
// Taken from the table's size, so a new row needs no other change here; the index checks in the
// two getters below follow it.
constexpr int kKindCount = static_cast<int>(sizeof(kKindTable) / sizeof(kKindTable[0]));

// One pointer for the whole process, shared by all projects. It stays null until
// SetExternalMacroRunner sets it, and RunMacro then returns FALSE.
CHSEAProject::ExternalMacroRunner g_pMacroRunner = nullptr;

void LogCommand(int nCommand, LPCTSTR lpszFirst, LPCTSTR lpszSecond = nullptr) {
    // The number before the texts tells AddCommandLog how many strings follow, so it has to match
    // the arguments passed.
    if (lpszSecond)
        AddCommandLog(theApp.GetCommandLogWnd(), nCommand, 2, lpszFirst, lpszSecond);
    else
        AddCommandLog(theApp.GetCommandLogWnd(), nCommand, 1, lpszFirst);
}

void ShowElementFileFault(const CString& strPath) {
    CString strMessage;
    strMessage.Format(IDS_ELEMENT_FILE_FAULT, strPath.GetString());
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
}

// The path an archive reads or writes, for the messages.
CString ArchivePath(CArchive& ar) {
    // The name stored in the archive goes first, then the path of the file beneath it. With
    // neither, the messages show an empty path.
    if (!ar.m_strFileName.IsEmpty()) return ar.m_strFileName;
    CFile* pFile = ar.GetFile();
    return pFile ? pFile->GetFilePath() : CString();
}

}  // namespace

// ---- the kind table -----------------------------------------------------------------------------------

int CHSEAProject::GetKindTableCount() { return kKindCount; }
// An index outside the table gives -1 here and an empty text in GetKindTableName, so callers may
// probe past the end.
int CHSEAProject::GetKindTableCode(int i) { return i >= 0 && i < kKindCount ? kKindTable[i].nCode : -1; }
LPCTSTR CHSEAProject::GetKindTableName(int i) { return i >= 0 && i < kKindCount ? kKindTable[i].pszName : ""; }

// Maps an element's kind to its table name. A null element or a kind outside the table gives an
// empty string.
CString CHSEAProject::GetDefaultDataName(CMElement* pElement) const {
    if (!pElement) return CString();
    for (const KindRow& row : kKindTable)
        if (row.nCode == pElement->GetID()) return row.pszName;
    return CString();
}

// Makes an empty data set for the kind line of a text file; ImportTextData then fills it and owns
// it until it is added. The name must equal a table name exactly: "CLFs Data" gives a general data
// set of type 2, while "clfs data" or null gives nullptr.
CHSEAData* CHSEAProject::CreateDataByKindName(LPCTSTR lpszKindName) {
    const CString strKind(lpszKindName ? lpszKindName : "");
    const KindRow* pRow = nullptr;
    for (const KindRow& row : kKindTable)
        if (strKind == row.pszName) pRow = &row;
    if (!pRow) return nullptr;
    // The two model kinds have classes of their own and must be handled before the type test
    // below, because their rows carry type 0 and would be turned away there.
    switch (pRow->nCode) {
        case kKindAnalyticalModel: return new CASEAModelData(this);
        case kKindHybridModel: return new CHSEAModelData(nullptr, this, 1, 0, FALSE, TRUE);
        default: break;
    }
    if (!pRow->nGeneralDataType) return nullptr;  // 6, 37 and 44 cannot be made from a text
    auto* pData = new CHSEAGeneralData("", this, pRow->nCode, nullptr);
    pData->SetDataType(pRow->nGeneralDataType);
    return pData;
}

// Renames the data set until no other child of the project has its name. With "CLFs Data" and
// "CLFs Data~1" taken and nFirst 1, the first pass gives "CLFs Data~1" and the second "CLFs
// Data~2". A name that is free from the start stays as it is.
void CHSEAProject::MakeUniqueName(CHSEAData* pData, int nFirst) {
    if (!pData) return;
    for (int n = nFirst;; ++n) {
        const CString strName = pData->GetName();
        BOOL bTaken = FALSE;
        for (int i = 0; i < GetChildCount() && !bTaken; ++i) {
            CMElement* pChild = GetChild(i);
            // The data set itself is skipped, so the method works both before and after it is
            // added to the project.
            bTaken = pChild != pData && pChild->GetName() == strName;
        }
        if (!bTaken) return;
        CString strBase = strName;
        // Cutting at the last tilde replaces an earlier suffix instead of stacking a second one: a
        // taken "A~7" becomes "A~1", not "A~7~1".
        const int nTilde = strBase.ReverseFind('~');
        if (nTilde >= 0) strBase = strBase.Left(nTilde);
        CString strNew;
        strNew.Format("%s~%1d", strBase.GetString(), n);
        pData->SetElementName(strNew);
    }
}

// ---- export -------------------------------------------------------------------------------------------

BOOL CHSEAProject::ExportData(LPCTSTR lpszPath, CMElement* pElement, BOOL bBinary) {
    // A missing element or an empty path is refused before anything is opened, so no file is
    // created for it.
    if (!pElement || !lpszPath || !*lpszPath) return FALSE;
    BOOL bWritten = FALSE;
    try {
        if (bBinary) {
            CFile file;
            if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite)) return FALSE;
            // Declared after the file, so on an exception the archive is destroyed while the file
            // still exists.
            CArchive ar(&file, CArchive::store, kArchiveBuffer);
            bWritten = WriteElementArchive(ar, pElement);
            // Close writes out what is buffered. After a failed write that could fail again, so
            // Abort drops the buffer and detaches the archive without throwing.
            if (bWritten) ar.Close();
            else ar.Abort();
            file.Close();
        } else {
            // The cast comes before the open because modeCreate empties an existing file: an
            // element that is no data set leaves the target file untouched.
            auto* pData = dynamic_cast<CHSEAData*>(pElement);
            if (!pData) return FALSE;
            CStdioFile file;
            if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
            const CString strKind = GetDefaultDataName(pElement);
            CString strLine;
            // ImportTextData relies on this layout of four lines: the "#@" stamp, the path, a lone
            // "#", and the kind as "#CLFs Data". Adding or dropping a line here means changing the
            // count of lines skipped there.
            strLine.Format("#@%s %s [%s]\n", CTime::GetCurrentTime().Format("%m/%d/%Y %H:%M").GetString(),
                           GetAppVersionText().GetString(), strKind.GetString());
            file.WriteString(strLine);
            strLine.Format("# %s\n", lpszPath);
            file.WriteString(strLine);
            file.WriteString("#\n");
            strLine.Format("#%s\n", strKind.GetString());
            file.WriteString(strLine);
            bWritten = pData->WriteTextHeader(file);
            // Hybrid models carry further sections after the header. They are written only if the
            // header succeeded, and their result becomes the result of the export.
            if (bWritten)
                if (auto* pModel = dynamic_cast<CHSEAModelData*>(pData)) {
                    CHSEAModelIO io;
                    bWritten = io.WriteModelSections(&file, this, pModel);
                }
            file.Close();
        }
    } catch (CException&) {
        return FALSE;
    }
    // Only a completed export reaches the command log.
    if (bWritten) LogCommand(kCmdExportData, lpszPath);
    return bWritten;
}

// Shared by the binary export and DuplicateData. A write error is shown to the user here and
// returned as FALSE; the caller then has to abort the archive.
BOOL CHSEAProject::WriteElementArchive(CArchive& ar, CMElement* pElement) {
    if (!ar.IsStoring() || !pElement) return FALSE;
    CWaitCursor wait;
    const CString strPath = ArchivePath(ar);
    try {
        ar.WriteObject(pElement);
        // Flushing inside the try brings out errors of buffered data here, where they can be
        // reported with the path, rather than later in Close.
        ar.Flush();
    } catch (CException&) {
        ShowElementFileFault(strPath);
        return FALSE;
    }
    return TRUE;
}

// ---- import -------------------------------------------------------------------------------------------

CMElement* CHSEAProject::ImportData(LPCTSTR lpszPath, BOOL bBinary) {
    // Both readers add the element to the project themselves, so the returned pointer is for
    // further use and not for the caller to release.
    if (!lpszPath || !*lpszPath) return nullptr;
    CMElement* pElement = nullptr;
    try {
        pElement = bBinary ? ImportBinaryData(lpszPath) : ImportTextData(lpszPath);
    } catch (CException&) {
        return nullptr;
    }
    // Logged here and not in ReadElementArchive, because DuplicateData uses that reader too and
    // logs a command of its own.
    if (pElement) LogCommand(kCmdImportData, lpszPath);
    return pElement;
}

namespace HSEAProjectData_cpp {

constexpr LPARAM kHintRemoved = 2003;

// Whether the element file's first object is of an experiment-set class (its class tag read
// ahead; the file is put back at its start).
BOOL IsExpSetFile(CFile& file) {
    BOOL bExpSet = FALSE;
    try {
        WORD tag = 0, schema = 0, length = 0;
        // MFC starts the first object of a class with the word 0xFFFF, the schema, the length of
        // the class name and the name without a terminator. For CHSEAExpSet the length is 11. The
        // limit of 255 leaves at least one zero byte in the buffer to end the name.
        if (file.Read(&tag, 2) == 2 && tag == 0xFFFF && file.Read(&schema, 2) == 2 && file.Read(&length, 2) == 2 &&
            length > 0 && length < 256) {
            char name[256] = {};
            // An unknown class name gives a null class and a short read skips the lookup; both
            // leave the answer at FALSE.
            if (file.Read(name, length) == length)
                if (const CRuntimeClass* pClass = CRuntimeClass::FromName(name))
                    bExpSet = pClass->IsDerivedFrom(RUNTIME_CLASS(CHSEAExpSet));
        }
        // The archive reads from the file's current position, so without this step it would begin
        // in the middle of the class tag.
        file.SeekToBegin();
    } catch (CException&) {
        return FALSE;
    }
    return bExpSet;
}

}  // namespace HSEAProjectData_cpp

CMElement* CHSEAProject::ImportBinaryData(LPCTSTR lpszPath) {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead)) return nullptr;
    // The class has to be known before reading because ReadObject takes a single expected class,
    // and experiment sets and data sets are asked for separately.
    const BOOL bExpSet = HSEAProjectData_cpp::IsExpSetFile(file);
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    ar.m_strFileName = lpszPath;
    return ReadElementArchive(ar, bExpSet);
}

// Reads one element and adds it to the project; ImportBinaryData and DuplicateData both end here.
// An archive opened for storing is refused, and a failed read shows the path and returns nullptr.
CMElement* CHSEAProject::ReadElementArchive(CArchive& ar, BOOL bExpSet) {
    if (ar.IsStoring()) return nullptr;
    CWaitCursor wait;
    const CString strPath = ArchivePath(ar);
    // Only data sets and experiment sets are made from an element file: the archive refuses any
    // other class before it is created, so a file cannot bring in a project root or any other
    // element.
    CObject* pObject = nullptr;
    try {
        pObject = ar.ReadObject(bExpSet ? RUNTIME_CLASS(CHSEAExpSet) : RUNTIME_CLASS(CHSEAData));
    } catch (CException&) {
        ShowElementFileFault(strPath);
        return nullptr;
    }
    // An experiment set belongs under the experimental data and not directly under the project, so
    // it takes its own way and skips the steps for data sets below.
    if (auto* pSet = dynamic_cast<CHSEAExpSet*>(pObject)) return AddReadExpSet(pSet);
    auto* pData = dynamic_cast<CHSEAData*>(pObject);
    if (!pData) {
        // A null object stored in the file also arrives here, and deleting null does nothing.
        // Objects derived from CCmdTarget are reference counted and must be released instead of
        // deleted.
        if (auto* pTarget = dynamic_cast<CCmdTarget*>(pObject))
            pTarget->InternalRelease();
        else
            delete pObject;
        ShowElementFileFault(strPath);
        return nullptr;
    }
    // New numbers are needed because the element may be a copy of one still in the project, and
    // results refer to their model by number. Numbers and name are settled before AddChild makes
    // the data set part of the project.
    RenewSerialNumbers(pData);
    MakeUniqueName(pData, 1);
    pData->SetMergeOrder(0);
    pData->SetParent(this);
    AddChild(pData);
    return pData;
}

// Takes over the set: it ends as a child of the experimental data or, if the project has none, is
// released and nullptr is returned.
CMElement* CHSEAProject::AddReadExpSet(CHSEAExpSet* pSet) {
    CHSEADaqData* pExpData = GetDAQData(FALSE);
    if (!pExpData) {
        pSet->InternalRelease();
        return nullptr;
    }
    // Measured experiments leave the project only on the user's word: Yes replaces the set of
    // the same subsystem (the views drop it, then the data release it); No, and a quiet request,
    // keep it and add the imported set beside it under a name of its own.
    CHSEAExpSet* pOld = pSet->GetSubsystemName().IsEmpty() ? nullptr : pExpData->FindExpSet(pSet->GetSubsystemName());
    if (pOld) {
        CString strQuestion;
        strQuestion.Format(IDS_REPLACE_EXP_SET, pOld->GetName().GetString(), pOld->GetChildCount());
        // The quiet test stands first, so a quiet run shows no question and goes straight to the
        // branch that keeps the old set.
        if (!theApp.IsQuiet() && AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            GetSystemContext().UpdateViews(HSEAProjectData_cpp::kHintRemoved, pOld);
            pExpData->RemoveChild(pOld, TRUE);
        } else {
            CString strName = pSet->GetName();
            pExpData->MakeUniqueName(strName);
            pSet->SetElementName(strName);
        }
    }
    pSet->SetParent(pExpData);
    pExpData->AddChild(pSet);
    return pSet;
}

// Works in two passes, since a result may stand before its model in the tree. If a model changes
// from 3 to 12, a result that names 3 is set to 12 after the walk.
void CHSEAProject::RenewSerialNumbers(CHSEAData* pData) {
    // Every data set of the file takes a new number; a result of the file that names a model of
    // the file by its stored number names it by its new one.
    std::map<int, int> renumbered;
    std::vector<CHSEAResultData*> results;
    std::function<void(CMElement*)> visit = [&](CMElement* pElement) {
        if (auto* pSet = dynamic_cast<CHSEAData*>(pElement)) {
            const int nOld = pSet->GetSerialNumber();
            renumbered[nOld] = pSet->RenewSerialNumber();
        }
        // Tested apart from the data set cast above, so an element that is both gets a new number
        // and is also kept for the second pass.
        if (auto* pResult = dynamic_cast<CHSEAResultData*>(pElement)) results.push_back(pResult);
        for (int i = 0; i < pElement->GetChildCount(); ++i) visit(pElement->GetChild(i));
    };
    visit(pData);
    for (CHSEAResultData* pResult : results) {
        auto it = renumbered.find(pResult->GetModelNumber());
        // A number not found belongs to no data set of the element just read and is left as it
        // was.
        if (it != renumbered.end()) pResult->SetModelNumber(it->second);
    }
}

// Reads the layout written by ExportData, or a file that begins directly with its kind line. The
// new data set is released if its header cannot be read; after AddChild it belongs to the project.
CMElement* CHSEAProject::ImportTextData(LPCTSTR lpszPath) {
    CString strVersion;
    strVersion.LoadString(IDS_UNKNOWN_VERSION);
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText)) return nullptr;
    CString strLine;
    if (!file.ReadString(strLine)) return nullptr;
    if (strLine.Left(2) == "#@") {
        // Keeps the whole stamp after "#@", meaning date, time, application version and the kind
        // in brackets, not a bare version number. A file without the stamp keeps the text loaded
        // above.
        strVersion = strLine.Mid(2);
        // Three reads pass the path line and the lone "#" and stop at the kind line. A file that
        // ends earlier is refused.
        for (int i = 0; i < 3; ++i)
            if (!file.ReadString(strLine)) return nullptr;
    }
    if (strLine.IsEmpty() || strLine[0] != '#') return nullptr;
    // Mid(1) drops the leading "#", so "#Input Power Data" looks up "Input Power Data".
    CHSEAData* pData = CreateDataByKindName(strLine.Mid(1));
    if (!pData) return nullptr;

    BOOL bRead = FALSE;
    // An exception while reading counts as a failed read, so the data set is released below
    // instead of being leaked to the handler in ImportData.
    try {
        bRead = pData->ReadTextHeader(file);
    } catch (CException&) {
        bRead = FALSE;
    }
    if (!bRead) {
        pData->ExternalRelease();
        return nullptr;
    }
    CString strName;
    // The serial number goes into the name here; MakeUniqueName is not called on this path.
    strName.Format(IDS_DATA_SET_NAME, pData->GetName().GetString(), pData->GetSerialNumber());
    pData->SetElementName(strName);

    AddChild(pData);
    CheckImportedData(pData);
    pData->SetConnectionInfo(&m_SubsystemTable);
    // An empty band set is not copied, so the data set then keeps the bands it was read with.
    if (COctaveManager* pBands = GetOctaveManager(); pBands && pBands->GetCount() > 0) pData->CopyBands(pBands);
    if (auto* pAccessor = dynamic_cast<ITreeNodeAccessor*>(pData))
        if (CTreeNode* pRoot = pAccessor->GetTreeNode())
            if (CTreeNode* pNode = pRoot->GetNode("IMPORTED FILE\\TEXT DATA", FALSE, TRUE, nullptr)) {
                // An existing version entry is overwritten rather than joined by a second one.
                if (CTreeNode* pVersion = pNode->GetNode("IMPORTED FILE VERSION", FALSE, FALSE, nullptr))
                    pVersion->SetValue(strVersion);
                else
                    pNode->AddChild("IMPORTED FILE VERSION", strVersion, nullptr);
            }
    return pData;
}

// Copies by writing the element to memory and reading it back, so the copy passes the same
// renumbering and renaming as an imported file. Duplicating "CLFs Data" gives "CLFs Data~1" if
// that name is free.
CMElement* CHSEAProject::DuplicateData(CMElement* pElement) {
    if (!pElement) return nullptr;
    CWaitCursor wait;
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE, 4096);
    {
        CArchive ar(&file, CArchive::store);
        if (!WriteElementArchive(ar, pElement)) {
            ar.Abort();
            return nullptr;
        }
        // The storing archive must be closed before the file is rewound, or the data still in its
        // buffer would be lacking when the copy is read.
        ar.Close();
    }
    // Writing leaves the position at the end, where the loading archive would find nothing.
    file.SeekToBegin();
    CMElement* pCopy = nullptr;
    {
        CArchive ar(&file, CArchive::load);
        pCopy = ReadElementArchive(ar);
    }
    if (pCopy) LogCommand(kCmdDuplicateItem, pElement->GetName(), pCopy->GetName());
    return pCopy;
}

// ---- clean-up of imported data ------------------------------------------------------------------------

void CHSEAProject::CheckImportedData(CHSEAData* pData) {
    if (auto* pGeneral = dynamic_cast<CHSEAGeneralData*>(pData)) {
        EliminateNonexistentSubsystems(pGeneral, pGeneral->GetParent());
        // Only type 2, from "CLFs Data" and "Multi-Exp CLF Data", is checked pair by pair. Type 1
        // also holds CLFs by its name but gets the subsystem check alone.
        if (pGeneral->GetDataType() == 2) EliminateNonexistentClfs(pGeneral, pGeneral->GetParent());
    } else if (auto* pModel = dynamic_cast<CHSEAModelData*>(pData)) {
        AdoptUpdateModelType(pModel);
    }
}

void CHSEAProject::EliminateNonexistentSubsystems(CHSEAGeneralData* pData, CMElement* pProject) {
    auto* pOwner = dynamic_cast<CHSEAProject*>(pProject);
    // The parent has to be a project; with any other parent, or none, the data set is left alone.
    if (!pData || !pOwner) return;
    CModelData* pModel = pOwner->GetModelData(FALSE);
    CModelSubsystemSet* pSet = pModel ? pModel->GetSubsystemSet(FALSE) : nullptr;
    // Without an imported model nothing tells which subsystems exist: the data set stays whole.
    if (!pSet) return;
    CHSEASubsystemTable kept, removed;
    pSet->GetSubsystemNames(&kept);
    // Nothing is reported when no subsystem was eliminated.
    if (pData->EliminateSubsystems(&kept, &removed) <= 0 && removed.GetCount() == 0) return;
    CString strText;
    strText.Format(IDS_SUBSYSTEMS_ELIMINATED, pData->GetName().GetString());
    for (int i = 0; i < removed.GetCount(); ++i) strText += "\r\n\t" + removed.GetName(i);
    theApp.Output("\r\n" + strText);
}

void CHSEAProject::EliminateNonexistentClfs(CHSEAGeneralData* pData, CMElement* pProject) {
    auto* pOwner = dynamic_cast<CHSEAProject*>(pProject);
    if (!pData || !pOwner) return;
    CString strText;
    strText.Format(IDS_CLFS_ELIMINATED, pData->GetName().GetString());
    BOOL bRemoved = FALSE;
    // Runs backwards because RemoveChild moves later children down. After child 1 of 0, 1, 2 is
    // removed, the next index is 0 and no child is skipped. The report therefore lists the pairs
    // in reverse order.
    for (int i = pData->GetChildCount() - 1; i >= 0; --i) {
        auto* pClf = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(i));
        if (!pClf) continue;
        const CString strFirst = pClf->GetPairSubsystemName(0);
        const CString strSecond = pClf->GetPairSubsystemName(1);
        if (pOwner->IsConnected(strFirst, strSecond)) continue;
        CString strPair;
        // The pair's text is built before RemoveChild, after which pClf must not be used.
        strPair.Format("\r\n\t%s\t%s", strFirst.GetString(), strSecond.GetString());
        strText += strPair;
        pData->RemoveChild(pClf, TRUE);
        bRemoved = TRUE;
    }
    if (!bRemoved) return;
    AfxMessageBox(strText, MB_OK);
    theApp.Output("\r\n" + strText);
}

// An analytical model in the project decides the type without asking. Otherwise the dialog, if one
// is registered, is asked, and any answer but OK keeps the model's present type.
void CHSEAProject::AdoptUpdateModelType(CHSEAModelData* pModel) {
    if (!pModel) return;
    if (CASEAModelData* pAnalytical = GetASEAModelData(TRUE)) {
        pModel->SetUpdateModelType(pAnalytical->GetUpdateModelType());
        return;
    }
    int nType = pModel->GetUpdateModelType();
    CAppSystemContext::ModelTypeDialog pDialog = CAppSystemContext::Get().GetModelTypeDialog();
    if (pDialog && pDialog(pModel, nType) == IDOK) pModel->SetUpdateModelType(nType);
}

// ---- the external module's macros ---------------------------------------------------------------------

CHSEAProject::ExternalMacroRunner CHSEAProject::SetExternalMacroRunner(ExternalMacroRunner pRunner) {
    return std::exchange(g_pMacroRunner, pRunner);
}

BOOL CHSEAProject::HasExternalMacroRunner() { return g_pMacroRunner != nullptr; }

namespace {

// One run: FALSE when the macro could not run or its value is no boolean.
BOOL RunMacro(LPCTSTR lpszModule, LPCTSTR lpszDefaultMacro, CMElement* pElement, LPCTSTR lpszFile) {
    if (!g_pMacroRunner) return FALSE;
    COleVariant result;
    if (!g_pMacroRunner(lpszModule, lpszDefaultMacro, pElement, lpszFile, result)) return FALSE;
    // Compared with VARIANT_FALSE because VARIANT_TRUE is -1 and would not equal TRUE.
    if (result.vt == VT_BOOL) return result.boolVal != VARIANT_FALSE;
    VARIANT converted;
    VariantInit(&converted);
    // Macros may return other types: a number 3 converts to true and an empty value to false,
    // while a text such as "abc" fails and shows the system's message.
    const HRESULT hr = VariantChangeType(&converted, &result, 0, VT_BOOL);
    if (FAILED(hr)) {
        AfxMessageBox(AfxGetScodeText(hr), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const BOOL bResult = converted.boolVal != VARIANT_FALSE;
    VariantClear(&converted);
    return bResult;
}

}  // namespace

BOOL CHSEAProject::RunUpdateModelMacro() {
    return RunMacro("MACRO_UPDATE_MODEL", "KELVOR_UpdateModel", this, nullptr);
}

// Runs the same macro as RunUpdateModelMacro but hands it one model instead of the whole project.
BOOL CHSEAProject::RunModelUpdateModule(CHSEAModelData* pModel) {
    if (!pModel) return FALSE;
    return RunMacro("MACRO_UPDATE_MODEL", "KELVOR_UpdateModel", pModel, nullptr);
}

BOOL CHSEAProject::RunImportLpTableMacro() {
    return RunMacro("MACRO_IMPORT_LP_TABLE", "KELVOR_ImportLpTable", this, nullptr);
}

// Runs the macro once per file, and a failure does not stop the rest. Results of FALSE, TRUE,
// FALSE give TRUE; an empty list gives FALSE.
BOOL CHSEAProject::RunImportDataMacro(const std::vector<CString>& files) {
    BOOL bAny = FALSE;
    for (const CString& strFile : files)
        if (RunMacro("MACRO_IMPORT_DATA", "KELVOR_ImportData", this, strFile)) bAny = TRUE;
    return bAny;
}

CHSEAClfRatioDatabase* CHSEAProject::GetClfRatioDatabase() { return CHSEAClfRatioDatabase::FindIn(this); }

CHSEADlfAlphaDatabase* CHSEAProject::GetDlfAlphaDatabase() { return CHSEADlfAlphaDatabase::FindIn(this); }
