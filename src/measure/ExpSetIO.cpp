/*
 * Moves experiment sets between a file and a project in two separate stages. Export and Import
 * pass the element list through an archive; ImportIntoProject then filters that list against the
 * model, stamps properties, renews IDs and merges what is left into the experimental data. The
 * list is the state the stages share: Import appends to it, and a successful ImportIntoProject
 * hands on or releases its entries. When ImportIntoProject returns 0 the entries are still listed,
 * and ReleaseSets has to free them.
 */
#include "measure/ExpSetIO.h"

#include <vector>

#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"

namespace ExpSetIO_cpp {

constexpr UINT kIdCannotImport = 8101;
constexpr int kPerSourceSetID = 23;
constexpr UINT kBufferSize = 4096;

// The exception's text for the user.
CString ErrorText(const CException& e) {
    // Zero-filled, so the text is an empty string if GetErrorMessage writes nothing.
    char szError[512] = {};
    e.GetErrorMessage(szError, sizeof szError);
    return CString(szError);
}

// The set of the experimental data whose name equals the name, case left out; null when none.
CHSEAExpSet* FindSetNoCase(CMElement* pData, const CString& strName) {
    for (int i = 0; i < pData->GetChildCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(pData->GetChild(i));
        if (pSet && pSet->GetName().CompareNoCase(strName) == 0) return pSet;
    }
    return nullptr;
}

// The comparison is exact, unlike FindSetNoCase: children "Run1" and "run1" are different names,
// while sets "Door" and "door" are the same.
BOOL HasChildNamed(CMElement* pParent, const CString& strName) {
    for (int i = 0; i < pParent->GetChildCount(); i++)
        if (pParent->GetChild(i) && pParent->GetChild(i)->GetName() == strName) return TRUE;
    return FALSE;
}

BOOL IsModelSubsystem(const CString& strName) {
    CString s(strName);
    return GetSystemContext().FindModelSubsystem(s, FALSE, FALSE) != nullptr;
}

}  // namespace ExpSetIO_cpp

CExpSetIO::CHooks& CExpSetIO::Hooks() {
    static CHooks hooks;
    return hooks;
}

void CExpSetIO::Message(const CString& strText) const {
    if (m_bShowMessages) GetSystemContext().ShowMessage(0, strText);
}

BOOL CExpSetIO::Validate(int nExport) const {
    if (m_strPath.IsEmpty()) return FALSE;
    // An import needs nothing but the file, as the project name, the comment and the sets are all
    // read from it.
    if (!nExport) return CGfxUtil::FileExists(m_strPath);
    if (m_strSourceProject.IsEmpty() || !CGfxUtil::FileExists(m_strSourceProject) || m_sets.IsEmpty()) return FALSE;
    // A null entry fails the cast as well, and a single bad entry refuses the whole export.
    for (int i = 0; i < m_sets.GetCount(); i++)
        if (!dynamic_cast<CHSEAExpSet*>(m_sets.GetAt(i))) return FALSE;
    return TRUE;
}

int CExpSetIO::Export() {
    // Checked before the open because modeCreate truncates an existing file; rejected parameters
    // leave that file untouched.
    if (!Validate(1)) {
        Message("Failed to export.\n\nInvalid parameters.");
        return 0;
    }
    CFile file;
    if (!file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite)) {
        CString s;
        s.Format("Failed to open the file.\n\nFile Name: %s", m_strPath.GetString());
        Message(s);
        return 0;
    }
    CArchive ar(&file, CArchive::store, ExpSetIO_cpp::kBufferSize);
    // WriteSets closes or aborts the archive itself, so the buffer is flushed or dropped before
    // the file below it is closed.
    const BOOL bWritten = WriteSets(ar);
    file.Close();
    return bWritten ? 1 : 0;
}

BOOL CExpSetIO::WriteSets(CArchive& ar) {
    try {
        // The sequence and types written here are the file format; ReadSets has to mirror any
        // change.
        ar << static_cast<BYTE>(0);
        ar << m_strSourceProject;
        ar << m_strComment;
        ar << static_cast<int>(m_sets.GetCount());
        for (int i = 0; i < m_sets.GetCount(); i++) ar.WriteObject(m_sets.GetAt(i));
        // Closing inside the try matters: the last buffered bytes are written here, so a full disk
        // still ends in the catch and is reported.
        ar.Close();
        return TRUE;
    } catch (CException& e) {
        ar.Abort();
        Message("Failed to export.\n\n" + ExpSetIO_cpp::ErrorText(e));
        return FALSE;
    }
}

int CExpSetIO::Import() {
    if (!Validate(0)) {
        Message("Failed to import.\n\nDesc: Invalid parameters.");
        return 0;
    }
    CFile file;
    if (!file.Open(m_strPath, CFile::modeRead | CFile::shareDenyWrite)) {
        CString s;
        s.Format("Failed to open the file.\n\nFile Name: %s", m_strPath.GetString());
        Message(s);
        return 0;
    }
    // Declared after the file and therefore destroyed before it, so the archive still has its file
    // while it shuts down.
    CArchive ar(&file, CArchive::load, ExpSetIO_cpp::kBufferSize);
    return ReadSets(ar) ? 1 : 0;
}

BOOL CExpSetIO::ReadSets(CArchive& ar) {
    try {
        BYTE nMarker = 0;
        ar >> nMarker;
        ar >> m_strSourceProject;
        ar >> m_strComment;
        int nCount = 0;
        ar >> nCount;
        // Every object takes at least its two-byte tag: a count the file cannot hold is damage.
        if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, m_strPath);
        // A count of 1000 needs at least 2000 more bytes. Widening before the multiplication keeps
        // a large count from overflowing an int.
        ar.EnsureAvailable(2ULL * static_cast<ULONGLONG>(nCount));
        for (int i = 0; i < nCount; i++) {
            auto* pElement = static_cast<CMElement*>(ar.ReadNewObject(RUNTIME_CLASS(CMElement)));
            // Null objects are skipped, so the list can grow by fewer entries than the stored
            // count.
            if (pElement) m_sets.Add(pElement);
        }
        return TRUE;
    } catch (CException& e) {
        ar.Abort();
        CString s;
        s.Format("Failed to import.\n\nFile Name: %s\n%s", m_strPath.GetString(), ExpSetIO_cpp::ErrorText(e).GetString());
        Message(s);
        return FALSE;
    }
}

void CExpSetIO::ReleaseSets() {
    for (int i = 0; i < m_sets.GetCount(); i++)
        if (CMElement* p = m_sets.GetAt(i)) p->InternalRelease();
    // Emptied right after the releases, so that no pointer to a freed element stays listed.
    m_sets.RemoveAll();
}

int CExpSetIO::ImportIntoProject(BOOL bReplace, BOOL bUpdate) {
    if (m_sets.IsEmpty()) return 0;
    auto* pExpData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    if (!pExpData) return 0;
    if (!CheckAgainstModel()) return 0;
    ApplyProperties();
    RenewIDs();
    // Elements that are no experiment sets have no place in the experimental data.
    std::vector<CHSEAExpSet*> sets;
    for (int i = 0; i < m_sets.GetCount(); i++) {
        CMElement* p = m_sets.GetAt(i);
        if (auto* pSet = dynamic_cast<CHSEAExpSet*>(p))
            sets.push_back(pSet);
        else if (p)
            p->InternalRelease();
    }
    // Ownership has moved to the local vector; from here MergeSet either gives each set to the
    // project or releases it.
    m_sets.RemoveAll();
    for (CHSEAExpSet* pSet : sets) MergeSet(pExpData, pSet, bReplace);
    // Runs even when the model check dropped every set, since that still counts as an import and
    // returns 1.
    if (auto pAfter = Hooks().pAfterImport) pAfter(pExpData, bUpdate);
    return 1;
}

BOOL CExpSetIO::CheckAgainstModel() {
    using namespace ExpSetIO_cpp;
    // The one way to get FALSE from this method. It is asked before anything is dropped, so a
    // refusal leaves the list intact.
    if (auto pHas = Hooks().pHasModelData)
        if (!pHas()) return FALSE;
    std::vector<CString> sets, experiments;
    // Runs backwards so that a removal does not shift entries still to be visited: dropping index
    // 2 of three leaves 0 and 1 in place.
    for (int i = m_sets.GetCount() - 1; i >= 0; i--) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(m_sets.GetAt(i));
        if (!pSet) continue;
        // A set with this ID is judged by its own subsystem first; if it passes, its experiments
        // are checked like those of the other sets.
        if (pSet->GetID() == kPerSourceSetID && !IsModelSubsystem(pSet->GetSubsystemName())) {
            sets.push_back(pSet->GetName());
            m_sets.RemoveAt(i, FALSE);
            pSet->InternalRelease();
            continue;
        }
        for (int n = pSet->GetChildCount() - 1; n >= 0; n--) {
            auto* pExp = dynamic_cast<CHSEAExp*>(pSet->GetChild(n));
            if (!pExp) continue;
            const int nNames = pExp->GetSubsystemCount();
            for (int k = 0; k < nNames; k++) {
                // One unknown name drops the whole experiment: with subsystems A, B and C, a model
                // lacking only B is enough. Its name is saved before the removal, and the break is
                // needed because pExp may be gone afterwards.
                if (IsModelSubsystem(pExp->GetSubsystemName(k))) continue;
                experiments.push_back(pExp->GetName());
                pSet->RemoveChild(pExp, TRUE);
                break;
            }
        }
    }
    // With messages off, the same data is dropped but nothing is reported.
    if (m_bShowMessages && (!sets.empty() || !experiments.empty())) {
        CString strText = "### CANNOT IMPORT DATA ###\r\n";
        for (const CString& s : sets) strText += s + "\r\n";
        for (const CString& s : experiments) strText += s + "\r\n";
        GetSystemContext().Output(strText);
        GetSystemContext().ShowMessage(
            kIdCannotImport, LoadText(kIdCannotImport, "Some of the data could not be imported: the model lacks "
                                                          "their subsystems. See the Output window."));
    }
    return TRUE;
}

void CExpSetIO::ApplyProperties() {
    for (int i = 0; i < m_sets.GetCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(m_sets.GetAt(i));
        if (!pSet || !pSet->GetProperties()) continue;
        // Replaces whatever the set carried in these two strings with the values now held in the
        // members, which Import has filled from the file.
        pSet->GetProperties()->SetString1(m_strSourceProject);
        pSet->GetProperties()->SetString2(m_strComment);
    }
}

void CExpSetIO::RenewIDs() {
    for (int i = 0; i < m_sets.GetCount(); i++) {
        CMElement* pSet = m_sets.GetAt(i);
        if (!pSet) continue;
        for (int n = 0; n < pSet->GetChildCount(); n++) {
            CMElement* pChild = pSet->GetChild(n);
            if (!pChild) continue;
            auto* pExp = dynamic_cast<CHSEAExp*>(pChild);
            // The experiment's ID is renewed before its runs are visited, because each run takes
            // over the new value. Runs below a child that is no CHSEAExp get an empty ID.
            if (pExp) pExp->RenewExpID();
            for (int k = 0; k < pChild->GetChildCount(); k++)
                if (auto* pRun = dynamic_cast<CDAQExperiment*>(pChild->GetChild(k)))
                    pRun->SetExpID(pExp ? pExp->GetExpID() : CString());
        }
    }
}

// Consumes pSet: it is either added to the data itself or released once its new children have been
// duplicated, so the caller must not release it again.
void CExpSetIO::MergeSet(CHSEADaqData* pExpData, CHSEAExpSet* pSet, BOOL bReplace) {
    ISystemContext& context = GetSystemContext();
    CHSEAExpSet* pExisting = ExpSetIO_cpp::FindSetNoCase(pExpData, pSet->GetName());
    // Views are told last, when the child already has its parent and its place in the tree.
    auto add = [&](CMElement* pParent, CMElement* pChild) {
        pChild->SetParent(pParent);
        pParent->AddChild(pChild);
        context.UpdateViews(CExpDoc::kHintAdded, pChild);
    };
    if (bReplace || !pExisting) {
        if (pExisting) {
            // Kept alive until the views have dropped it.
            pExisting->ExternalAddRef();
            pExpData->RemoveChild(pExisting, TRUE);
            context.UpdateViews(CExpDoc::kHintRemoved, pExisting);
            pExisting->ExternalRelease();
        }
        add(pExpData, pSet);
        return;
    }
    for (int n = pSet->GetChildCount() - 1; n >= 0; n--) {
        CMElement* pChild = pSet->GetChild(n);
        // With R1 and R2 present and R2 and R3 imported, only R3 is added; the existing R2 stays
        // unchanged.
        if (!pChild || ExpSetIO_cpp::HasChildNamed(pExisting, pChild->GetName())) continue;
        // The copy goes in rather than the child itself, because the child still belongs to pSet,
        // which is released below.
        CMElement* pCopy = pChild->Duplicate(pExisting);
        if (pCopy) add(pExisting, pCopy);
    }
    pSet->InternalRelease();
}
