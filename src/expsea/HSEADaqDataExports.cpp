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
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/ReportedModel.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/File.h"
#include "solver/ASEAModelData.h"

namespace HSEADaqDataExports_cpp {
// The lowest finite float value, held as a double. ReadTextPadValues fills its output with it, so
// a band without an entry can be told from a band where 0 was typed.
constexpr double kNoValue = -3.4028234663852886e38;
// Serves twice in ExportExpSetText: as the string resource that formats the path and as the
// identifier handed to ShowMessage.
constexpr UINT kFileNotOpened = 8053;  // path
constexpr int kDAQExperimentKind = 84;
// Channels beyond the largest channel count of the acquisition boxes are not tabulated.
constexpr int kMaxChannels = 512;
constexpr char kTextPadName[] = "ICGCLFS";
constexpr UINT kRealExpSplNameID = 8000;  // cavity
constexpr int kSplKind = 54;
// Air: density 1.21 kg/m3 and speed of sound 343 m/s; reference pressure 2e-5 Pa.
constexpr double kRhoC2 = 1.21 * 343.0 * 343.0;
constexpr double kRefPressure = 2e-5;
// The square of kRefPressure, for levels taken as 10 log10 of a squared pressure; the 20 log10
// form divides the pressure itself by kRefPressure. Both give the same level, so the two constants
// must change together.
constexpr double kRefPressure2 = 4.0000000000000007e-10;
constexpr double kTwoPi = 6.283185307179586;

// The volume of the cavity of the imported model (reported by the model's getter when there is
// none); FALSE when the name is no cavity.
BOOL CavityVolume(const CString& strCavity, double& dVolume) {
    // dVolume is written only on success. Callers start it at 0 and also require a value above 0,
    // because they divide by it.
    auto* pModel = dynamic_cast<CASEAModelData*>(GetSystemContext().GetAnalyticalModel());
    CModelData* pData = pModel ? pModel->GetModelData(TRUE) : nullptr;
    if (!pData) return FALSE;
    CString strName = CGfxUtil::WithoutWaveSuffix(strCavity);
    auto* pCavity = dynamic_cast<CModelCavity*>(pData->FindSubsystem(strName, FALSE, FALSE));
    if (!pCavity) return FALSE;
    dVolume = pCavity->m_dVolume;
    return TRUE;
}

// A side code of 2 counts as "no side" here. CalcRealAndExpSpl uses the answer to decide whether a
// source is counted twice.
bool HasSide(const CString& strName) { return CGfxUtil::GetSide(CGfxUtil::WithoutWaveSuffix(strName)) != 2; }

// Walks the tree depth first and lists runs in tree order. A run ends the descent: one with
// another ID is passed over together with everything below it, unlike in CollectAllRuns.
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

// Takes runs of whatever ID and also searches below each run, so a run nested in another run is
// listed after the one that holds it.
void CollectAllRuns(CMElement* pElement, std::vector<CDAQExperiment*>& list) {
    for (int i = 0; i < pElement->GetChildCount(); i++) {
        CMElement* p = pElement->GetChild(i);
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(p)) list.push_back(pRun);
        CollectAllRuns(p, list);
    }
}
}  // namespace HSEADaqDataExports_cpp

// One set of hooks is shared by all data objects and is created on the first call. A caller must
// test a hook for null before calling it, as ReadTextPadValues does.
CHSEADaqData::CHooks& CHSEADaqData::Hooks() {
    static CHooks hooks;
    return hooks;
}

// ---- velocity ratios ----------------------------------------------------------------------------

void CHSEADaqData::GetUnconnectedMeasuredPairs(std::vector<std::pair<CString, CString>>& pairs) {
    // Appends to the caller's list without clearing it. Each measured pair shows up in both
    // directions, since GetExpVelocityRatios stores a forward and a backward record; without a
    // model nothing is added.
    std::vector<CVelocityRatio> connected, unconnected;
    if (!GetExpVelocityRatios(connected, unconnected)) return;
    for (const CVelocityRatio& r : unconnected) pairs.emplace_back(r.strSource, r.strReceiver);
}

// The energy ratio ER comes from GetEnergyRatio, and the velocity ratio VR follows from energy
// being proportional to mass times velocity squared: VR = sqrt(ER * m source / m receiver). The
// results are appended to the two lists, which are not cleared first. FALSE means only that there
// is no analytical model.
BOOL CHSEADaqData::GetExpVelocityRatios(std::vector<CVelocityRatio>& connected, std::vector<CVelocityRatio>& unconnected) {
    using namespace HSEADaqDataExports_cpp;
    const int n = std::max(GetBandCount(), 0);
    CHSEAData* pModel = GetReportedAnalyticalModel();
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
            // The list is chosen once, from the direction s0 to s1, and both records of the pair
            // go into it.
            std::vector<CVelocityRatio>& records = pModel->IsConnected(s0, s1, 0) ? connected : unconnected;
            // The first usable experiment of a pair wins. As the backward record is stored too, a
            // later experiment that names the same pair in reverse is also recognised, provided it
            // selects the same list.
            const bool bHeld = std::any_of(records.begin(), records.end(), [&](const CVelocityRatio& r) {
                return r.strSource == s0 && r.strReceiver == s1;
            });
            if (bHeld) continue;
            const double m0 = pRun->GetMassVolume(0), m1 = pRun->GetMassVolume(1);
            // A zero receiver mass or volume gives C = 0 instead of a division by zero. The
            // velocity ratios of both directions then stay 0, while the energy ratios are still
            // reported.
            const double C = m1 != 0.0 ? m0 / m1 : 0.0;
            CVelocityRatio forward, backward;
            forward.strSource = s0;
            forward.strReceiver = s1;
            backward.strSource = s1;
            backward.strReceiver = s0;
            for (CVelocityRatio* p : {&forward, &backward}) {
                p->ER.assign(static_cast<std::size_t>(n), 0.0);
                p->VR.assign(static_cast<std::size_t>(n), 0.0);
            }
            // A failed read is reset to zeros, so nothing it may have left in the buffer reaches
            // the record.
            if (!GetEnergyRatio(s0, s1, forward.ER.data(), n, FALSE, 0)) std::fill(forward.ER.begin(), forward.ER.end(), 0.0);
            if (!GetEnergyRatio(s1, s0, backward.ER.data(), n, FALSE, 0)) std::fill(backward.ER.begin(), backward.ER.end(), 0.0);
            for (std::size_t b = 0; b < forward.ER.size(); b++) {
                // With m0 = 2, m1 = 8 and a forward energy ratio of 1, C is 0.25 and the forward
                // velocity ratio is 0.5. A backward energy ratio of 1 gives 1 / 0.25 = 4, hence 2.
                // The test for above 0 also turns a NaN into 0.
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

// ---- sound pressure levels -----------------------------------------------------------------------

CMultiVectorFunction* CHSEADaqData::CalcSectionalSpls(LPCTSTR lpszSource, LPCTSTR lpszCavity) {
    using namespace HSEADaqDataExports_cpp;
    // Wave suffixes are removed first, because this method appends its own below; a name that
    // arrives with a suffix would otherwise carry two.
    const CString A = CGfxUtil::WithoutWaveSuffix(lpszSource ? lpszSource : "");
    const CString B = CGfxUtil::WithoutWaveSuffix(lpszCavity ? lpszCavity : "");
    CHSEAData* pModel = GetSystemContext().GetAnalyticalModel();
    double V = 0.0;
    // Everything that can fail is tested before the table and the spectrum are created, so an
    // early return leaves nothing to release. V must be above 0 because the level divides by it.
    if (!pModel || B.IsEmpty() || !CavityVolume(B, V) || !(V > 0.0)) return nullptr;
    auto* pTable = new CHSEASubsystemTable;
    pModel->GetConnectedSubsystems(GetSystemContext().GetNameWithWaveSign(B), pTable, 0, 255);
    // Runs from the end because RemoveAt moves the later entries down; a forward loop would skip
    // the neighbour of each removed one. What remains are the columns of the result.
    for (int i = pTable->GetCount() - 1; i >= 0; i--) {
        CString strName = pTable->GetName(i);
        if (GetSystemContext().GetSubsystemType(strName, FALSE) > 4) pTable->RemoveAt(i);
    }
    const int n = GetBandCount();
    CString strName;
    strName.Format("Sectional SPLs of %s [Src:%s]", B.GetString(), A.GetString());
    auto* pSpl = new CMultiVectorFunction(strName, pTable, static_cast<UINT>(n), this, kSplKind);
    for (int b = 0; b < n; b++) *pSpl->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    AddChild(pSpl);
    // At least one element, so that data() points to real storage even with no bands.
    const std::size_t nb = static_cast<std::size_t>(std::max(n, 1));
    std::vector<double> E(nb), L(nb), DA(nb), DB(nb), Q(nb);
    const CString strA = A + "-F", strB = B + "-";
    for (int c = 0; c < pTable->GetCount(); c++) {
        const CString strC = CGfxUtil::WithoutWaveSuffix(pTable->GetName(c)) + "-F";
        // Q is reused for each neighbour. Without the reset, a neighbour with no energy ratio
        // would show the contribution of the one before it.
        std::fill(Q.begin(), Q.end(), 0.0);
        if (GetEnergyRatio(strA, strC, E.data(), n, FALSE, 0)) {
            // The return values can be ignored here: on failure GetDirectClfs leaves zeros and
            // GetTotalDlfs leaves kNoValue, and neither passes the test for above 0. Q is the
            // energy ratio from source to neighbour, times the neighbour's CLF into the cavity,
            // over the source's DLF: 0.1 * 0.0001 / 0.01 = 0.001.
            GetDirectClfs(strC, strB, L.data(), n);
            GetTotalDlfs(strA, DA.data(), n);
            for (std::size_t b = 0; b < static_cast<std::size_t>(n); b++)
                if (E[b] > 0.0 && L[b] > 0.0 && DA[b] > 0.0) Q[b] = E[b] * L[b] / DA[b];
        }
        GetTotalDlfs(strB, DB.data(), n);
        for (int b = 0; b < n; b++) {
            const std::size_t k = static_cast<std::size_t>(b);
            const double f = *pSpl->GetFrequencyPtr(static_cast<UINT>(b));
            // Dividing Q by 2 pi f and by the cavity's DLF gives the cavity energy for unit power
            // into the source, and rho c2 / V turns that into squared pressure. With Q = 0.001, V
            // = 10, f = 1000 and a DLF of 0.01 the squared pressure is about 0.227, which is about
            // 87.5 dB. A band lacking any input stays at 0.
            double spl = 0.0;
            if (Q[k] > 0.0 && DB[k] > 0.0 && f > 0.0)
                spl = 20.0 * std::log10(std::sqrt(kRhoC2 / V * Q[k] / (kTwoPi * f) / DB[k]) / kRefPressure);
            *pSpl->GetValuePtr(b, c) = spl;
        }
    }
    return pSpl;
}

// Column 0 is the level from the cavity's own IE energy; column 1 is the level from the sum, over
// the sources, of source IE energy times the energy ratio into the cavity. One missing input ends
// the whole calculation, as a partial sum would look like a valid but lower level.
CMultiVectorFunction* CHSEADaqData::CalcRealAndExpSpl(LPCTSTR lpszCavity, CHSEASubsystemTable* pSources,
                                                      SplComparisonFault* pFault) {
    using namespace HSEADaqDataExports_cpp;
    const CString B = lpszCavity ? lpszCavity : "";
    SplComparisonFault fault;
    auto fail = [&](SplComparisonFault::EKind nKind, const CString& strSubsystem) -> CMultiVectorFunction* {
        fault.nKind = nKind;
        fault.strSubsystem = strSubsystem;
        fault.strCavity = B;
        if (pFault) *pFault = fault;
        return nullptr;
    };
    // The fault is reset at the start, so a structure the caller reuses does not keep an earlier
    // fault after a success.
    if (pFault) *pFault = fault;
    double V = 0.0;
    if (!pSources || pSources->GetCount() == 0) return fail(SplComparisonFault::kNoSource, CString());
    if (B.IsEmpty() || !CavityVolume(B, V) || !(V > 0.0)) return fail(SplComparisonFault::kNotACavity, B);
    const int n = GetBandCount();
    const std::size_t nb = static_cast<std::size_t>(std::max(n, 1));
    std::vector<double> E(nb), R(nb);
    // Every value is read before the spectrum is made, so a missing one leaves nothing behind.
    if (!GetIeEnergy(B, E.data(), n)) return fail(SplComparisonFault::kNoIeEnergy, B);
    // A copy is needed because E becomes the read buffer of every source in the loop below.
    const std::vector<double> real(E);
    std::vector<double> estimated(nb, 0.0);
    const bool bSymmetric = GetSystemContext().CopiesSymmetrically() != FALSE;
    for (int i = 0; i < pSources->GetCount(); i++) {
        const CString S = pSources->GetName(i);
        if (!GetIeEnergy(S, E.data(), n)) return fail(SplComparisonFault::kNoIeEnergy, S);
        if (!GetEnergyRatio(S, B, R.data(), n, FALSE, 0)) return fail(SplComparisonFault::kNoEnergyRatio, S);
        // When the model copies symmetrically, a source with a side stands for its mirror image as
        // well. With an energy of 1e-3 and a ratio of 0.2 it adds 4e-4 instead of 2e-4.
        const double w = bSymmetric && HasSide(S) ? 2.0 : 1.0;
        for (std::size_t b = 0; b < static_cast<std::size_t>(n); b++) estimated[b] += w * E[b] * R[b];
    }
    auto* pTable = new CHSEASubsystemTable;
    pTable->Add("Real SPL");
    pTable->Add("Exp SPL");
    CString strName;
    strName.Format(kRealExpSplNameID, B.GetString());
    auto* pSpl = new CMultiVectorFunction(strName, pTable, static_cast<UINT>(n), nullptr, kSplKind);
    for (int b = 0; b < n; b++) *pSpl->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    for (int b = 0; b < n; b++) {
        *pSpl->GetValuePtr(b, 0) = real[static_cast<std::size_t>(b)];
        *pSpl->GetValuePtr(b, 1) = estimated[static_cast<std::size_t>(b)];
    }
    for (int b = 0; b < n; b++)
        for (int c = 0; c < 2; c++) {
            // Converts the energy to a level in place. With V = 10, an energy of 1e-6 becomes
            // about 75.5 dB; an energy that is not above 0 becomes 0, which keeps log10 defined.
            double& v = *pSpl->GetValuePtr(b, c);
            v = v > 0.0 ? 10.0 * std::log10(kRhoC2 / V / kRefPressure2 * v) : 0.0;
        }
    pSpl->SetParent(this);
    AddChild(pSpl);
    return pSpl;
}

// ---- IE energies, text pad values, pair energies -------------------------------------------------

int CHSEADaqData::GetIeEnergy(LPCTSTR lpszSubsystem, double* pOut, int n) {
    if (!pOut || n <= 0) return 0;
    const CString strName = CGfxUtil::WithoutWaveSuffix(lpszSubsystem ? lpszSubsystem : "");
    std::vector<CHSEAExp*> list;
    GetExperiments(list, 2, FALSE);
    // With no IE experiment at all the output is left untouched; past this point it is zeroed,
    // even if the method then returns 0.
    if (list.empty()) return 0;
    std::fill(pOut, pOut + n, 0.0);
    int nContributions = 0;
    for (CHSEAExp* pExp : list) {
        std::vector<CDAQExperiment*> runs;
        pExp->GetDAQExperiments(runs, FALSE);
        if (runs.empty()) continue;
        CDAQExperiment* pRun = runs.front();
        int k = -1;
        // The condition on k ends the search at the first matching slot.
        for (int s = 0; s < pRun->GetSubsystemCount() && k < 0; s++)
            if (CGfxUtil::WithoutWaveSuffix(pRun->GetSubsystemName(s)) == strName) k = s;
        CHSEAVectorFunction* pEnergy = pRun->GetEnergy();
        if (k < 0 || !pEnergy || k >= static_cast<int>(pEnergy->GetSubsystemCount())) continue;
        const int nPoints = std::min(n, static_cast<int>(pEnergy->GetFrequencyCount()));
        for (int b = 0; b < nPoints; b++) pOut[b] += *pEnergy->GetValuePtr(b, k);
        nContributions++;
    }
    if (nContributions == 0) return 0;
    // Energies of 2e-6 and 4e-6 from two experiments give 3e-6. The return above keeps the divisor
    // from being 0.
    for (int b = 0; b < n; b++) pOut[b] /= nContributions;
    return 1;
}

void CHSEADaqData::ReadTextPadValues(double* pOut, int n) {
    using namespace HSEADaqDataExports_cpp;
    if (!pOut || n <= 0) return;
    std::fill(pOut, pOut + n, kNoValue);
    CMElement* pPad = FindByName(kTextPadName, -1);
    std::vector<CString> lines;
    // The order matters: the pad must exist and must not be this object itself, and the hook must
    // be set before it is called. If one test fails, all bands keep kNoValue.
    if (!pPad || pPad == static_cast<CMElement*>(this) || !Hooks().pGetTextLines || !Hooks().pGetTextLines(pPad, lines))
        return;
    // Line i belongs to band i, so a blank line keeps its place. The lines "0.01", "" and "2e-3"
    // with n = 4 give 0.01, kNoValue, 0.002, kNoValue.
    for (int i = 0; i < n && i < static_cast<int>(lines.size()); i++) {
        CString s = lines[static_cast<std::size_t>(i)];
        s.Trim();
        if (!s.IsEmpty()) pOut[i] = std::strtod(s.GetString(), nullptr);
    }
}

// Appends to the list and returns its total size, which includes entries the caller already had.
// The list receives the pointers that GetEnergy returns, not copies of the spectra.
int CHSEADaqData::GetPairEnergySpectra(LPCTSTR lpszA, LPCTSTR lpszB, std::vector<CHSEAVectorFunction*>& list) {
    if (!lpszA || !lpszB || !*lpszA || !*lpszB) return static_cast<int>(list.size());
    const CString a(lpszA), b(lpszB);
    std::vector<CDAQExperiment*> runs;
    HSEADaqDataExports_cpp::CollectAllRuns(this, runs);
    for (CDAQExperiment* pRun : runs) {
        if (pRun->GetExpType() != 1) continue;
        const int i = pRun->GetSubsystemIndex(a), j = pRun->GetSubsystemIndex(b);
        // The order of the names counts: a run with B in slot 0 and A in slot 1 does not match.
        // Passing the same name twice selects the runs that have it in slot 0.
        if (!((i == 0 && j == 1) || (a == b && i == 0))) continue;
        if (CHSEAVectorFunction* pEnergy = pRun->GetEnergy()) list.push_back(pEnergy);
    }
    return static_cast<int>(list.size());
}

// ---- reports -------------------------------------------------------------------------------------

BOOL CHSEADaqData::ExportChannelTable(LPCTSTR lpszPath) {
    using namespace HSEADaqDataExports_cpp;
    if (!lpszPath || !*lpszPath) return FALSE;
    CMElement* pProject = GetSystemContext().GetProject();
    if (!pProject) pProject = GetParent() ? GetParent() : this;
    std::vector<CDAQExperiment*> runs;
    CollectRuns(pProject, runs);
    if (runs.empty()) return FALSE;
    // A first pass over all runs finds the highest channel in use, because the header and every
    // row need the same number of columns.
    int nHighest = -1;
    for (CDAQExperiment* pRun : runs)
        for (int s = 0; s < CDAQExperiment::kSlotCount; s++)
            if (CSensorGroup* pGroup = pRun->GetSensorGroup(s))
                for (int m = 0; m < pGroup->GetMemberCount(); m++) {
                    const int c = pGroup->GetMemberChannel(m);
                    if (c >= 0 && c < kMaxChannels) nHighest = std::max(nHighest, c);
                }
    // Channel numbers count from 0 and the headings from 1: a highest channel of 7 gives eight
    // columns, the last headed "Channel 8". With no channel in range, -1 gives no channel columns.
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
            // The same vector serves every row, so it is cleared to keep the sensors of the
            // previous slot out of this one. If two members share a channel, the later one is
            // shown.
            std::fill(ids.begin(), ids.end(), CString());
            for (int m = 0; m < pGroup->GetMemberCount(); m++) {
                const int c = pGroup->GetMemberChannel(m);
                if (c >= 0 && c < nColumns) ids[static_cast<std::size_t>(c)] = pGroup->GetMemberSensorID(m);
            }
            CString strLine;
            // The fourth field has no trailing tab because each sensor ID brings its own leading
            // tab; this keeps the IDs under their headings.
            strLine.Format("%s\t%s\t%s\t%s", pRun->IsEnabled() ? "*" : "", pExp->GetName().GetString(),
                           pRun->GetName().GetString(), pRun->GetSubsystemName(s).GetString());
            for (const CString& id : ids) strLine += "\t" + id;
            strText += strLine + "\n";
        }
    }
    // The file is opened only once the text is complete, so a return before this point does not
    // truncate an existing file.
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    try {
        file.WriteString(strText);
        // Close stays inside the try block because it writes out buffered text and can fail just
        // as WriteString can.
        file.Close();
    } catch (CFileException& e) {
        e.Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL CHSEADaqData::ExportExpSetText(LPCTSTR lpszPath) {
    using namespace HSEADaqDataExports_cpp;
    CStdioFile file;
    // modeNoTruncate keeps the content of an existing file, and SeekToEnd below places the new
    // listing after it, so repeated exports accumulate.
    if (!lpszPath || !*lpszPath ||
        !file.Open(lpszPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText)) {
        CString strText;
        strText.Format(kFileNotOpened, lpszPath ? lpszPath : "");
        GetSystemContext().ShowMessage(kFileNotOpened, strText);
        return FALSE;
    }
    std::vector<CHSEAExpSet*> sets;
    // The outer loop over the kinds orders the sets by kind and, within a kind, by their place in
    // the tree. The reference column depends on this order.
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
                // An experiment of type 0 names the first set listed earlier that holds the same
                // pair. If sets 0 and 2 both hold it, the row in set 2 refers to set 0, and the
                // row in set 0 has no reference.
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
