// The symmetric copy of the experimental SEA data: the experiments measured on one side of the
// plane of symmetry are copied to the other side with mirrored measured data.
#include <vector>

#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/StringTable.h"

namespace HSEADaqDataSymmetric_cpp {

constexpr UINT kIdProgressText = 8969;
constexpr UINT kIdFileExists = 8970;
constexpr UINT kIdNotWritten = 8971;

// Every SEA experiment below the element, at any depth.
void CollectExperiments(CMElement* pElement, std::vector<CHSEAExp*>& list) {
    // The walk does not go below an experiment it has found; other children are searched in turn
    // and null children are passed over.
    for (int i = 0; i < pElement->GetChildCount(); i++) {
        CMElement* pChild = pElement->GetChild(i);
        if (auto* pExp = dynamic_cast<CHSEAExp*>(pChild))
            list.push_back(pExp);
        else if (pChild)
            CollectExperiments(pChild, list);
    }
}

// Whether the table holds the name (wave suffixes left out on both sides).
BOOL InMirrorTable(const CHSEASubsystemTable& table, const CString& strName) {
    const CString strPlain = CGfxUtil::WithoutWaveSuffix(strName);
    for (int i = 0; i < table.GetCount(); i++)
        if (CGfxUtil::WithoutWaveSuffix(table.GetName(i)) == strPlain) return TRUE;
    return FALSE;
}

// The file part of a path.
CString FilePart(const CString& strPath) {
    // ReverseFind gives -1 for a separator that is absent, so the larger position is the last
    // separator of either kind. In "a/b\c.daq" the positions are 1 and 3, and Mid(4) gives
    // "c.daq"; a bare name gives -1 and is returned whole.
    const int n = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    return n >= 0 ? strPath.Mid(n + 1) : strPath;
}

// The direct child of the element whose name equals the name, case left out; null when none.
CMElement* FindChildNoCase(CMElement* pParent, const CString& strName) {
    for (int i = 0; i < pParent->GetChildCount(); i++) {
        CMElement* pChild = pParent->GetChild(i);
        if (pChild && pChild->GetName().CompareNoCase(strName) == 0) return pChild;
    }
    return nullptr;
}

}  // namespace HSEADaqDataSymmetric_cpp

// Returns the number of runs whose copy was refused because of an existing file or could not be
// written, summed over the sets. Runs passed over for other reasons are not in the count.
int CHSEADaqData::CopySymmetricExpData(const CHSEASubsystemTable& mirror) {
    using namespace HSEADaqDataSymmetric_cpp;
    ISystemContext& context = GetSystemContext();
    std::vector<CHSEAExp*> all;
    CollectExperiments(this, all);
    context.SetMainProgressRange(0, static_cast<int>(all.size()));
    context.SetMainProgressText(LoadText(kIdProgressText, "Making Symmetry Exp Data Copy..."));
    context.BeginMainProgress();
    // The sets are taken before any is made: a set made for a mirrored source is a target only.
    std::vector<CHSEAExpSet*> sets;
    for (int i = 0; i < GetChildCount(); i++) {
        auto* pSet = dynamic_cast<CHSEAExpSet*>(GetChild(i));
        if (pSet && (pSet->GetID() == kExpSetID || pSet->GetID() == kGeneralSetID)) sets.push_back(pSet);
    }
    int nFailed = 0;
    for (CHSEAExpSet* pSet : sets) {
        CHSEAExpSet* pTarget = pSet;
        CString strName = pSet->GetSubsystemName();
        // A set with a side in its name sends its copies to the set of the swapped name. A set
        // without a name, or whose name has no side to swap, is its own target, so the mirrored
        // experiments land beside their sources.
        if (!strName.IsEmpty() && CGfxUtil::SwapSideSuffix(strName)) {
            pTarget = CreateExpSet(strName);
            if (!pTarget) continue;
        }
        nFailed += CopySymmetricExpSet(pSet, pTarget, mirror);
    }
    context.EndMainProgress();
    return nFailed;
}

// Works on one set: it mirrors the subsystem names of each experiment, makes the experiment in the
// target when the pair is not there yet, takes over its settings and leaves the runs to
// CopySymmetricDAQExperiments. An experiment whose names cannot be mirrored is passed over.
int CHSEADaqData::CopySymmetricExpSet(CHSEAExpSet* pSource, CHSEAExpSet* pTarget, const CHSEASubsystemTable& mirror) {
    ISystemContext& context = GetSystemContext();
    int nFailed = 0;
    // Only the experiments the set holds now: those made in it by this copy are not mirrored back.
    std::vector<CHSEAExp*> experiments;
    for (int i = 0; i < pSource->GetChildCount(); i++)
        if (auto* pExp = dynamic_cast<CHSEAExp*>(pSource->GetChild(i))) experiments.push_back(pExp);
    for (CHSEAExp* pExp : experiments) {
        const int nKind = pExp->GetExpType();
        CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
        // Two different names are mirrored as a pair, with a flag that tells whether the type is
        // 1. Equal names mean one subsystem held in both slots, so one swap serves both.
        if (s0 != s1) {
            if (!CGfxUtil::MirrorNamePair(s0, s1, nKind == 1)) continue;
        } else {
            if (!CGfxUtil::SwapSideSuffix(s0)) continue;
            s1 = s0;
        }
        // A pair of this kind that the target already holds is left untouched, runs included, so
        // running the copy a second time does not double it.
        if (!pTarget->FindPairExperiment(s0, s1, nKind, TRUE)) {
            CHSEAExp* pNew = pTarget->AddPairExperiment(s0, s0 == s1 ? CString() : s1, nKind, FALSE);
            if (!pNew) continue;
            pNew->SetEnabled(pExp->IsEnabled());
            pNew->SetFlagBit1(pExp->GetFlagBit1());
            pNew->SetLastDAQNumber(pExp->GetLastDAQNumber());
            pNew->SetFolderSplitNumber(pExp->GetFolderSplitNumber());
            pNew->SetUseSelfData(pExp->GetUseSelfData());
            nFailed += CopySymmetricDAQExperiments(pExp, pNew, mirror);
        }
        context.StepMainProgress();
    }
    return nFailed;
}

// For each run, the duplicate is put into the tree and renamed first; then the source's
// measurement file is loaded into it, mirrored, given the new names and written under the copy's
// own path. The loaded project is only needed for this and is released again before the next run.
int CHSEADaqData::CopySymmetricDAQExperiments(CHSEAExp* pSource, CHSEAExp* pNew, const CHSEASubsystemTable& mirror) {
    using namespace HSEADaqDataSymmetric_cpp;
    ISystemContext& context = GetSystemContext();
    int nFailed = 0;
    std::vector<CDAQExperiment*> runs;
    for (int i = 0; i < pSource->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pSource->GetChild(i))) runs.push_back(pRun);
    const CString strName0 = pNew->GetSubsystemName(0), strName1 = pNew->GetSubsystemName(1);
    for (CDAQExperiment* pRun : runs) {
        // A run of that name in any letter case counts as present, so the new experiment does not
        // get two runs whose names differ only in case.
        if (FindChildNoCase(pNew, pRun->GetName())) continue;
        auto* pCopy = dynamic_cast<CDAQExperiment*>(pRun->Duplicate(pNew));
        if (!pCopy) continue;
        pNew->AddChild(pCopy);
        // The copy must not go on naming the source's file; its own path is asked for further
        // down, after the ID and names are set.
        pCopy->SetDAQFileName("");
        pCopy->SetExpID(pNew->GetExpID());
        pCopy->SetExpName(pNew->GetExpName());
        pCopy->SetInfoText(pRun->GetInfoText() + "\n<<COPY>>");
        // Both names have to be in place before ApplySubsystemNamesToResults, which carries them
        // into the results.
        pCopy->SetSubsystemName(0, strName0);
        pCopy->SetSubsystemName(1, strName1);
        pCopy->ApplySubsystemNamesToResults();
        context.UpdateViews(CExpDoc::kHintAdded, pCopy);

        const CString strFound = pRun->FindDAQFile(FALSE);
        // Without a source file, or when it cannot be loaded, the renamed copy stays in the tree
        // without a measurement file of its own and is not counted as failed.
        if (strFound.IsEmpty() || !pCopy->ImportProjectFromFile(strFound)) continue;
        auto* pProject = dynamic_cast<CExpProject*>(pCopy->GetProject());
        if (!pProject) {
            pCopy->ReleaseProject();
            continue;
        }
        pProject->SetElementName(pNew->GetName());
        // The renaming comes before the point swaps because MirrorLocalPoints looks up the
        // subsystem in the project by its mirrored name.
        pProject->RenameMirrored(strName0, strName1, "", "");
        pProject->SetExperiment(pCopy);
        if (InMirrorTable(mirror, strName0)) MirrorLocalPoints(strName0, pProject);
        // With one subsystem in both slots the second call is left out: swapping the same points
        // twice would put them back in their measured order.
        if (strName1 != strName0 && InMirrorTable(mirror, strName1)) MirrorLocalPoints(strName1, pProject);

        // A file at the copy's path is another measurement: it is kept and the copy not made.
        const CString strPath = pCopy->GetDAQFilePath();
        CString strLine;
        if (CGfxUtil::FileExists(strPath)) {
            strLine.Format(LoadText(kIdFileExists, "%s - %s: the file %s exists already; the copy was not made."),
                           pNew->GetName().GetString(), pCopy->GetName().GetString(), FilePart(strPath).GetString());
            context.Output(strLine + "\r\n");
            pCopy->ReleaseProject();
            // The views hear of the removal while the copy is still a child of the experiment.
            context.UpdateViews(CExpDoc::kHintRemoved, pCopy);
            pNew->RemoveChild(pCopy, TRUE);
            nFailed++;
            continue;
        }
        CString strFailed;
        if (!CDAQCalculator::SaveDAQFile(pCopy, &strFailed)) {
            strLine.Format(LoadText(kIdNotWritten, "%s - %s: the file %s could not be written; the copy has no "
                                                      "measured data."),
                           pNew->GetName().GetString(), pCopy->GetName().GetString(), strFailed.GetString());
            context.Output(strLine + "\r\n");
            // Unlike the case of an existing file, the copy stays in the tree here; it is counted
            // as failed and its project is released below.
            nFailed++;
        }
        pCopy->ReleaseProject();
    }
    return nFailed;
}

// Exchanges measuring points of one subsystem so that their order fits the mirrored side. The
// pairs come from the user's two lists when the switch is on, otherwise from a fixed pattern; a
// subsystem the project does not hold is left alone.
void CHSEADaqData::MirrorLocalPoints(LPCTSTR lpszSubsystem, CExpProject* pProject) {
    if (!pProject || !lpszSubsystem) return;
    const int nSlot = pProject->GetSubsystemIndex(lpszSubsystem);
    if (nSlot < 0) return;
    const int n = pProject->GetMemberCount(nSlot);
    if (m_nUserTargetSwitch) {
        const CTvArray<int>& a = m_UserTarget[0];
        const CTvArray<int>& b = m_UserTarget[1];
        // Entry k of one list is exchanged with entry k of the other, up to the end of the shorter
        // list. A pair with either index outside 0..n-1 is skipped whole. The swaps run one after
        // another, so a pair listed twice cancels itself. Empty lists mean no swap at all, since
        // the fixed pattern is not used after this.
        for (int k = 0; k < a.GetSize() && k < b.GetSize(); k++)
            if (a[k] >= 0 && a[k] < n && b[k] >= 0 && b[k] < n) pProject->SwapLocalPoints(lpszSubsystem, a[k], b[k]);
        return;
    }
    // Points are taken in groups of four, the outer two and the inner two changing places: for n =
    // 8 the swaps are 0-3, 1-2, 4-7 and 5-6. In a last group of three only the inner pair is
    // swapped, so for n = 7 it is 5-6 and point 4 stays; one or two left over stay as they are.
    for (int g = 0; g < n; g += 4) {
        if (g + 3 < n) pProject->SwapLocalPoints(lpszSubsystem, g, g + 3);
        if (g + 2 < n) pProject->SwapLocalPoints(lpszSubsystem, g + 1, g + 2);
    }
}
