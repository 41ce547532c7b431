// Quantities the experimental SEA data derive for particular tools (velocity ratios of measured
// pairs, the energies of IE experiments, initial CLF values typed into a text pad, the measured
// energy spectra of a pair) and its text reports (the sensor-channel table, the listing of the
// experiment sets).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "platform/base/File.h"

namespace HSEADaqDataDerived_cpp {
constexpr double kNoValue = -3.4028234663852886e38;
constexpr UINT kFileNotOpened = 8053;  // path
constexpr int kDAQExperimentKind = 84;
constexpr int kMaxRecordBands = 50;
// Channels beyond the largest channel count of the acquisition boxes are not tabulated.
constexpr int kMaxChannels = 512;
constexpr char kTextPadName[] = "ICGCLFS";

void CollectRuns(CMElement* pElement, std::vector<CDAQExperiment*>& list) {
    for (int i = 0; i < pElement->GetChildCount(); i++) {
        CMElement* p = pElement->GetChild(i);
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(p)) {
            if (p->GetID() == kDAQExperimentKind) list.push_back(pRun);
            continue;
        }
        CollectRuns(p, list);
    }
}

void CollectAllRuns(CMElement* pElement, std::vector<CDAQExperiment*>& list) {
    for (int i = 0; i < pElement->GetChildCount(); i++) {
        CMElement* p = pElement->GetChild(i);
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(p)) list.push_back(pRun);
        CollectAllRuns(p, list);
    }
}
}  // namespace HSEADaqDataDerived_cpp

CHSEADaqData::CHooks& CHSEADaqData::Hooks() {
    static CHooks hooks;
    return hooks;
}

// ---- velocity ratios ----------------------------------------------------------------------------

BOOL CHSEADaqData::GetExpVelocityRatios(std::vector<CVelocityRatio>& connected, std::vector<CVelocityRatio>& unconnected) {
    using namespace HSEADaqDataDerived_cpp;
    const int n = GetBandCount();
    if (n > kMaxRecordBands) {
        CString strText;
        strText.Format("Velocity ratios are kept for at most %d bands; the data have %d.", kMaxRecordBands, n);
        GetSystemContext().ShowMessage(0, strText);
        return FALSE;
    }
    CHSEAData* pModel = GetSystemContext().GetAnalyticalModel();
    if (!pModel) return FALSE;
    for (int nKind = 0; nKind <= 1; nKind++) {
        std::vector<CHSEAExp*> list;
        GetExperiments(list, nKind, FALSE);
        for (CHSEAExp* pExp : list) {
            const int nElement = pExp->GetID();
            if (nElement != 25 && nElement != 27 && nElement != 72 && nElement != 75) continue;
            std::vector<CDAQExperiment*> runs;
            pExp->GetDAQExperiments(runs, FALSE);
            if (runs.empty()) continue;
            CDAQExperiment* pRun = runs.front();
            const CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
            std::vector<CVelocityRatio>& records = pModel->IsConnected(s0, s1, 0) ? connected : unconnected;
            const bool bHeld = std::any_of(records.begin(), records.end(), [&](const CVelocityRatio& r) {
                return r.strSource == s0 && r.strReceiver == s1;
            });
            if (bHeld) continue;
            const double m0 = pRun->GetMassVolume(0), m1 = pRun->GetMassVolume(1);
            const double C = m1 != 0.0 ? m0 / m1 : 0.0;
            CVelocityRatio forward, backward;
            forward.strSource = s0;
            forward.strReceiver = s1;
            backward.strSource = s1;
            backward.strReceiver = s0;
            if (!GetEnergyRatio(s0, s1, forward.ER, n, FALSE, 0)) std::fill(forward.ER, forward.ER + n, 0.0);
            if (!GetEnergyRatio(s1, s0, backward.ER, n, FALSE, 0)) std::fill(backward.ER, backward.ER + n, 0.0);
            for (int b = 0; b < n; b++) {
                const double vf = C * forward.ER[b];
                forward.VR[b] = vf > 0.0 ? std::sqrt(vf) : 0.0;
                const double vb = C != 0.0 ? backward.ER[b] / C : 0.0;
                backward.VR[b] = vb > 0.0 ? std::sqrt(vb) : 0.0;
            }
            records.push_back(forward);
            records.push_back(backward);
        }
    }
    return TRUE;
}

// ---- IE energies, text pad values, pair energies -------------------------------------------------

int CHSEADaqData::GetIeEnergy(LPCTSTR lpszSubsystem, double* pOut, int n) {
    if (!pOut || n <= 0) return 0;
    const CString strName = CGfxUtil::WithoutWaveSuffix(lpszSubsystem ? lpszSubsystem : "");
    std::vector<CHSEAExp*> list;
    GetExperiments(list, 2, FALSE);
    if (list.empty()) return 0;
    std::fill(pOut, pOut + n, 0.0);
    int nContributions = 0;
    for (CHSEAExp* pExp : list) {
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        if (runs.empty()) continue;
        CDAQExperiment* pRun = runs.front();
        int k = -1;
        for (int s = 0; s < pRun->GetSubsystemCount() && k < 0; s++)
            if (CGfxUtil::WithoutWaveSuffix(pRun->GetSubsystemName(s)) == strName) k = s;
        CHSEAVectorFunction* pEnergy = pRun->GetEnergy();
        if (k < 0 || !pEnergy || k >= static_cast<int>(pEnergy->GetSubsystemCount())) continue;
        const int nPoints = std::min(n, static_cast<int>(pEnergy->GetFrequencyCount()));
        for (int b = 0; b < nPoints; b++) pOut[b] += *pEnergy->GetValuePtr(b, k);
        nContributions++;
    }
    if (nContributions == 0) return 0;
    for (int b = 0; b < n; b++) pOut[b] /= nContributions;
    return 1;
}

void CHSEADaqData::ReadTextPadValues(double* pOut, int n) {
    using namespace HSEADaqDataDerived_cpp;
    if (!pOut || n <= 0) return;
    std::fill(pOut, pOut + n, kNoValue);
    CMElement* pPad = FindByName(kTextPadName, -1);
    std::vector<CString> lines;
    if (!pPad || pPad == static_cast<CMElement*>(this) || !Hooks().pGetTextLines || !Hooks().pGetTextLines(pPad, lines))
        return;
    for (int i = 0; i < n && i < static_cast<int>(lines.size()); i++) {
        CString s = lines[static_cast<std::size_t>(i)];
        s.Trim();
        if (!s.IsEmpty()) pOut[i] = std::strtod(s.GetString(), nullptr);
    }
}

int CHSEADaqData::GetPairEnergySpectra(LPCTSTR lpszA, LPCTSTR lpszB, std::vector<CHSEAVectorFunction*>& list) {
    if (!lpszA || !lpszB || !*lpszA || !*lpszB) return static_cast<int>(list.size());
    const CString a(lpszA), b(lpszB);
    std::vector<CDAQExperiment*> runs;
    HSEADaqDataDerived_cpp::CollectAllRuns(this, runs);
    for (CDAQExperiment* pRun : runs) {
        if (pRun->GetExpType() != 1) continue;
        const int i = pRun->GetSubsystemIndex(a), j = pRun->GetSubsystemIndex(b);
        if (!((i == 0 && j == 1) || (a == b && i == 0))) continue;
        if (CHSEAVectorFunction* pEnergy = pRun->GetEnergy()) list.push_back(pEnergy);
    }
    return static_cast<int>(list.size());
}

// ---- reports -------------------------------------------------------------------------------------

BOOL CHSEADaqData::ExportChannelTable(LPCTSTR lpszPath) {
    using namespace HSEADaqDataDerived_cpp;
    if (!lpszPath || !*lpszPath) return FALSE;
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pProject) pProject = GetParent() ? GetParent() : this;
    std::vector<CDAQExperiment*> runs;
    CollectRuns(pProject, runs);
    if (runs.empty()) return FALSE;
    int nHighest = -1;
    for (CDAQExperiment* pRun : runs)
        for (int s = 0; s < CDAQExperiment::kSlotCount; s++)
            if (CSensorGroup* pGroup = pRun->GetSensorGroup(s))
                for (int m = 0; m < pGroup->GetMemberCount(); m++) {
                    const int c = pGroup->GetMemberChannel(m);
                    if (c >= 0 && c < kMaxChannels) nHighest = std::max(nHighest, c);
                }
    const int nColumns = nHighest + 1;
    CString strText = "Selected\tExp Pair\tSerial No\tSubsystem\t";
    for (int c = 1; c <= nColumns; c++) {
        CString s;
        s.Format("Channel %d\t", c);
        strText += s;
    }
    strText += "\n";
    std::vector<CString> ids(static_cast<std::size_t>(std::max(nColumns, 0)));
    for (CDAQExperiment* pRun : runs) {
        auto* pExp = dynamic_cast<CHSEAExp*>(pRun->GetParent());
        if (!pExp) continue;
        for (int s = 0; s < pRun->GetSubsystemCount() && s < CDAQExperiment::kSlotCount; s++) {
            CSensorGroup* pGroup = pRun->GetSensorGroup(s);
            if (!pGroup) continue;
            std::fill(ids.begin(), ids.end(), CString());
            for (int m = 0; m < pGroup->GetMemberCount(); m++) {
                const int c = pGroup->GetMemberChannel(m);
                if (c >= 0 && c < nColumns) ids[static_cast<std::size_t>(c)] = pGroup->GetMemberSensorID(m);
            }
            CString strLine;
            strLine.Format("%s\t%s\t%s\t%s", pRun->IsEnabled() ? "*" : "", pExp->GetName().GetString(),
                           pRun->GetName().GetString(), pRun->GetSubsystemName(s).GetString());
            for (const CString& id : ids) strLine += "\t" + id;
            strText += strLine + "\n";
        }
    }
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    try {
        file.WriteString(strText);
        file.Close();
    } catch (CFileException& e) {
        e.Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL CHSEADaqData::ExportExpSetText(LPCTSTR lpszPath) {
    using namespace HSEADaqDataDerived_cpp;
    CStdioFile file;
    if (!lpszPath || !*lpszPath ||
        !file.Open(lpszPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText)) {
        CString strText;
        strText.Format(kFileNotOpened, lpszPath ? lpszPath : "");
        GetSystemContext().ShowMessage(kFileNotOpened, strText);
        return FALSE;
    }
    std::vector<CHSEAExpSet*> sets;
    for (int nKind : {kGeneralSetID, kExpSetID, kIESetID})
        for (int i = 0; i < GetChildCount(); i++) {
            auto* pSet = dynamic_cast<CHSEAExpSet*>(GetChild(i));
            if (pSet && pSet->GetID() == nKind) sets.push_back(pSet);
        }
    try {
        file.SeekToEnd();
        for (std::size_t k = 0; k < sets.size(); k++) {
            CHSEAExpSet* pSet = sets[k];
            CString strLine;
            strLine.Format("#%s\n#[ExpID]\t[Subsystem 1]\t[Subsystem2]\t[Ref.]\n", pSet->GetName().GetString());
            file.WriteString(strLine);
            for (int i = 0; i < pSet->GetChildCount(); i++) {
                auto* pExp = dynamic_cast<CHSEAExp*>(pSet->GetChild(i));
                if (!pExp) continue;
                const CString s0 = pExp->GetSubsystemName(0), s1 = pExp->GetSubsystemName(1);
                strLine.Format("%s\t%s\t%s", pExp->GetExpID().GetString(), s0.GetString(), s1.GetString());
                if (pExp->GetExpType() == 0)
                    for (std::size_t e = 0; e < k; e++)
                        if (sets[e]->FindPairExperiment(s0, s1, 0, FALSE)) {
                            strLine += "\t" + sets[e]->GetName();
                            break;
                        }
                file.WriteString(strLine + "\n");
            }
        }
        file.Close();
    } catch (CFileException& e) {
        e.Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}
