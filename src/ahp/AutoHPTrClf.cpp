// The transmission-CLF list of the automatic process: before the post-process of each band the
// driver copies the project's transmission-CLF spectra (kind-95 data named by string 8162) into
// an in-memory list over the run's bands.
#include <cstring>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/SystemContext.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"
#include "update/MHPProcess.h"

namespace {

// Turns the transmission CLFs held as functions in the project into entries of m_lstPairVal4, each
// with two directions and one value per band of FREQ. InitTrClfLists empties the lists and calls
// BuildTrClfList, which splits the collected functions by whether the model connects their pair.
// Connected pairs are stored by AddTrClfValue, while the others only mark entries already in the
// list, so the marking comes last. Pair names lose their wave suffix before they are stored or
// compared, or one pair could get two entries.
CString TrClfBareName(const CString& strName) { return CGfxUtil::WithoutWaveSuffix(strName); }

}  // namespace

CDbgFile& GetTrInitLog() {
    static CDbgFile log;
    return log;
}

// Closing first lets a second call start from a closed file. modeCreate with modeNoTruncate keeps
// what an existing file holds, and the seek makes new lines follow it. An empty path or a failed
// open gives 0.
int OpenTrInitLog() {
    CDbgFile& log = GetTrInitLog();
    log.Close();
    const CString strPath = GetAHPLogPath("TrInitLog", FormatAHPProcessTime());
    if (strPath.IsEmpty()) return 0;
    if (!log.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone |
                               CFile::typeText))
        return 0;
    log.SeekToEnd();
    return 1;
}

void CloseTrInitLog() { GetTrInitLog().Close(); }

int CAutoHP::InitTrClfLists() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::InitTrClfLists");
    // The result is not looked at: the lists are built even when the log cannot be opened.
    OpenTrInitLog();
    m_lstPairVal1.RemoveAll();
    m_lstPairVal2.RemoveAll();
    m_lstPairVal3.RemoveAll();
    m_lstPairVal4.RemoveAll();
    BuildTrClfList();
    CloseTrInitLog();
    return 1;
}

// Hands out bare pointers to children of the project's elements, so they are good only while those
// elements live.
int CAutoHP::CollectTrClfFunctions(std::vector<CHSEAClfFunction*>& functions) const {
    functions.clear();
    if (!m_pProject) return 0;
    const CString strPrefix = MhpTrClfDataPrefix();
    CMElementList sets;
    m_pProject->CollectByID(kKindMultiExpClfData, sets, 1);
    for (int i = 0; i < sets.GetCount(); ++i) {
        auto* pData = dynamic_cast<CHSEAGeneralData*>(sets.GetAt(i));
        if (!pData || std::strncmp(pData->GetName(), strPrefix, static_cast<std::size_t>(strPrefix.GetLength())) != 0)
            continue;
        for (int k = 0; k < pData->GetChildCount(); ++k)
            if (auto* pFunction = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(k))) functions.push_back(pFunction);
    }
    return static_cast<int>(functions.size());
}

int CAutoHP::CollectTargetTrClfFunctions(std::vector<CHSEAClfFunction*>& functions) const {
    functions.clear();
    if (!m_pProject) return 0;
    CHSEASubsystemTable targets;
    GetSystemContext().GetTargetSubsystems(targets);
    for (int i = 0; i < targets.GetCount(); ++i) {
        CString strName;
        strName.Format(CMHPProcess::IDS_TR_CLF_NAME, targets.GetName(i).GetString());
        CMElement* pData = m_pProject->FindByName(strName);
        for (int k = 0; pData && k < pData->GetChildCount(); ++k)
            if (auto* pFunction = dynamic_cast<CHSEAClfFunction*>(pData->GetChild(k))) functions.push_back(pFunction);
    }
    return static_cast<int>(functions.size());
}

int CAutoHP::BuildTrClfList() {
    std::vector<CHSEAClfFunction*> functions, unconnected;
    CollectTrClfFunctions(functions);
    for (CHSEAClfFunction* pFunction : functions) {
        const CString strSource = pFunction->GetPairSubsystemName(0);
        const CString strReceiver = pFunction->GetPairSubsystemName(1);
        // Without a model every function counts as unconnected, and no entry is added.
        if (m_pModel && m_pModel->IsConnected(strSource, strReceiver, 0) != 0)
            AddTrClfValue(pFunction);
        else
            unconnected.push_back(pFunction);
    }
    MarkTrClfPaths(m_lstPairVal4, unconnected);
    return 1;
}

int CAutoHP::AddTrClfValue(CHSEAClfFunction* pFunction) {
    if (!pFunction) return 1;
    const CString strSS1 = TrClfBareName(pFunction->GetPairSubsystemName(0));
    const CString strSS3 = TrClfBareName(pFunction->GetPairSubsystemName(1));
    CAHPPairVal* pEntry = m_lstPairVal4.FindPair(strSS1, strSS3);
    if (!pEntry) {
        auto pNew = std::make_unique<CAHPTrClfVal>();
        const std::vector<int> bands(FREQ.begin(), FREQ.end());
        pNew->SetBands(bands);
        pNew->SetName(0, strSS1);
        pNew->SetName(1, strSS3);
        pEntry = pNew.get();
        // pEntry was taken before the move, because pNew is null afterwards; the object itself
        // stays where it is.
        m_lstPairVal4.Add(std::move(pNew));
    }
    // A function of the reversed pair fills the entry's rows the other way round, so that row 0
    // stays the direction from the entry's name 0.
    const int nForward = pEntry->IndexOfName(strSS1) == 1 ? 1 : 0;
    // With an entry named A, B and a function from B to A, nForward is 1: the function's value 0
    // goes to row 1 and its value 1 to row 0.
    const int nBands = static_cast<int>(pFunction->GetFrequencyCount());
    for (int i = 0; i < pEntry->GetBandCount(); ++i) {
        const int b = pEntry->GetBandIndex(i);
        // A band outside the function leaves the entry's value as it is, for example band 25 when
        // the function holds 20 bands.
        if (b < 0 || b >= nBands) continue;
        pEntry->SetValue(i, nForward, *pFunction->GetClfValuePtr(b, 0));
        pEntry->SetValue(i, 1 - nForward, *pFunction->GetClfValuePtr(b, 1));
    }
    return 1;
}

void MarkTrClfPaths(CAHPPairValList& list, const std::vector<CHSEAClfFunction*>& unconnected) {
    for (CHSEAClfFunction* pFunction : unconnected)
        MarkTrClfPath(TrClfBareName(pFunction->GetPairSubsystemName(0)), TrClfBareName(pFunction->GetPairSubsystemName(1)),
                      list);
}

// For an unconnected pair A and B, looks for entries from A to a third subsystem X that is
// connected to B, and gives them B as path subsystem. A null name counts as empty.
void MarkTrClfPath(LPCTSTR lpszA, LPCTSTR lpszB, CAHPPairValList& list) {
    const CString strA(lpszA ? lpszA : ""), strB(lpszB ? lpszB : "");
    for (int i = 0; i < list.GetSize(); ++i) {
        auto* pEntry = dynamic_cast<CAHPTrClfVal*>(list.GetAt(i));
        if (!pEntry || pEntry->GetName(0) != strA) continue;
        const CString strX = pEntry->GetName(1);
        if (strX != strB && GetSystemContext().IsConnected(strX, strB)) pEntry->SetPathSubsystem(strB);
    }
}
