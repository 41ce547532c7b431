/*
 * Compares measured energy ratios and losses with a solved result to decide which subsystem pairs
 * need a global CLF marker. Connected pairs go through CalcDcMarkers, which works on measured data
 * alone; unconnected pairs go through CalcIdcGclf, which needs the source's result and builds on
 * CalcEquationA. The measured inputs fall back on the mirrored pair where the given one lacks
 * data. FindSourceResult sets m_pResult, which the calculation and the band centres in the debug
 * files then use. RegenerateMarkers gathers the changes of both methods in one update log; the
 * other entry points fill data sets or read flags.
 */
#include "update/GClfGenerator.h"

#include <algorithm>
#include <cmath>

#include "core/DbgFile.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/ParamFileReader.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "core/TreeNode.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"

// Both criteria are static: constructing a generator sets them for all generators.
double CGClfGenerator::s_dDc = CGClfGenerator::kDefaultCriterion;
double CGClfGenerator::s_dIdc = CGClfGenerator::kDefaultCriterion;

namespace GClfGenerator_cpp {

constexpr UINT IDS_GCLF_PARAMETER_FILE = 7603;
constexpr int kKindGeneralMarkers = 58;
constexpr int kGClfKindConnected = 82;

CString TrimmedGClfFolder(CString strFolder) {
    // Removes every trailing separator, so that the "/" appended by the callers is the sole one.
    while (!strFolder.IsEmpty() && (strFolder.Right(1) == "\\" || strFolder.Right(1) == "/"))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    return strFolder;
}

// A value read as a double, or the default when the file does not hold the key.
double ReadCriterion(const CParamFileReader& reader, LPCTSTR lpszKey) {
    // A key that is present with an empty value counts as lacking too.
    return reader.GetString(lpszKey).IsEmpty() ? CGClfGenerator::kDefaultCriterion : reader.GetDouble(lpszKey);
}

}  // namespace GClfGenerator_cpp

using namespace GClfGenerator_cpp;

CString CGClfGenerator::GetParameterFilePath() {
    CString strName;
    // The fixed name steps in when the string resource is missing or empty.
    if (!strName.LoadString(IDS_GCLF_PARAMETER_FILE) || strName.IsEmpty()) strName = "gclf_params.txt";
    return TrimmedGClfFolder(GetSystemContext().GetTempFilesFolder()) + "/" + strName;
}

// Experimental data of another type leaves m_pDaq null, which the methods test for. The two debug
// files are created here but opened per pair by OpenDebugFile.
CGClfGenerator::CGClfGenerator(CHSEAModelData* pModel)
    : m_pProject(GetSystemContext().GetProject()),
      m_pDaq(dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData())),
      m_pModel(pModel),
      m_pEquationAFile(new CDbgFile),
      m_pIdcFile(new CDbgFile) {
    CParamFileReader reader;
    CString strVersion;
    if (!reader.Read(GetParameterFilePath(), strVersion)) {
        // Both are reset because they may still hold values read for an earlier generator.
        s_dDc = s_dIdc = kDefaultCriterion;
        return;
    }
    // A key that the file lacks keeps its default, so a file written for one of the two
    // parameters does not switch the other method off.
    s_dDc = ReadCriterion(reader, "DC");
    s_dIdc = ReadCriterion(reader, "IDC");
    // The criteria are set by now, so a generator without a model or tree node still has them; it
    // only skips the record in the tree.
    if (!m_pModel || !m_pModel->GetTreeNode()) return;
    CTreeNode* pNode = m_pModel->GetTreeNode()->GetNode("IMPORTED FILE\\GCLF PARAMETERS", TRUE, TRUE, nullptr);
    if (!pNode) return;
    // The node may exist from an earlier generator; clearing it keeps a single version entry
    // instead of one per construction.
    pNode->RemoveAllChildren();
    pNode->AddChild("IMPORTED FILE VERSION", strVersion, nullptr);
}

CGClfGenerator::~CGClfGenerator() {
    delete m_pEquationAFile;
    delete m_pIdcFile;
}

// =============================================================================================
// Names, classes and bands

CString CGClfGenerator::WithWaveSign(LPCTSTR lpszName) {
    // A null pointer is treated as an empty name.
    CString strName(lpszName ? lpszName : "");
    // The call is made for its effect on the name, which comes back with its wave sign; the type
    // it returns is not needed.
    GetSystemContext().GetSubsystemType(strName, TRUE);
    return strName;
}

// The callers that build tables compare the result with the input, so that a name equal to its own
// mirror is not added twice.
CString CGClfGenerator::Mirrored(const CString& strName) {
    CString strMirror(strName);
    CGfxUtil::SwapSideSuffix(strMirror);
    return strMirror;
}

int CGClfGenerator::GetKindClass(LPCTSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    const int nType = GetSystemContext().GetSubsystemType(strName, FALSE);
    // Types 0 to 4 form class 5 and everything else, an unknown negative type included, class 8.
    // CollectSubsystems is stricter and does not admit negative types to class 8.
    return nType >= 0 && nType < 5 ? 5 : 8;
}

int CGClfGenerator::IsBandProcessed(int nBand) {
    const int nMethod = GetSystemContext().GetProcessMethod(nBand);
    // Methods 0 to 2 count as processed. In other bands a missing measurement is not a reason to
    // look at the mirrored pair.
    return nMethod >= 0 && nMethod <= 2 ? 1 : 0;
}

BOOL CGClfGenerator::AllPositive(const double* p, int n) {
    for (int i = 0; i < n; i++)
        if (!(p[i] > 0)) return FALSE;
    return TRUE;
}

// Only two changes are possible: an empty band takes a proposed marker, and a marker is withdrawn
// when nothing is proposed. A current 0.02 stays 0.02 whatever is proposed, so a real CLF is
// neither replaced nor cleared.
double CGClfGenerator::MarkerValue(double dCurrent, double dNew) {
    if (dCurrent == 0 && IsMarker(dNew)) return dNew;
    if (IsMarker(dCurrent) && dNew == 0) return 0.0;
    return dCurrent;
}

double CGClfGenerator::BandCentre(int nBand) const {
    // The bands are those of the source result, so the centre is 0 until FindSourceResult has
    // found one.
    COctaveManager* pBands = m_pResult ? m_pResult->GetOctaveManager() : nullptr;
    return pBands && nBand < pBands->GetCount() ? pBands->GetFrequency(nBand) : 0.0;
}

BOOL CGClfGenerator::OpenDebugFile(CDbgFile& file, LPCTSTR lpszPrefix, LPCTSTR lpszSource, LPCTSTR lpszTarget) {
    // The same file object serves one pair after another, so the previous pair's file is closed
    // first.
    file.Close();
    // Subsystem names come from imported files: they become part of a file name only sanitised.
    CString strName;
    strName.Format("%s[%s]-[%s].txt", lpszPrefix, SanitizeFileName(lpszSource).GetString(),
                   SanitizeFileName(lpszTarget).GetString());
    const CString strPath = TrimmedGClfFolder(GetSystemContext().GetTempFilesFolder()) + "/" + strName;
    // The callers go on with the calculation whether or not the file could be opened.
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    CDbgFile::Write(&file, "[source]:\t%s\n", lpszSource);
    CDbgFile::Write(&file, "[target]:\t%s\n\n", lpszTarget);
    return TRUE;
}

// =============================================================================================
// Measured quantities

CHSEAResultData* CGClfGenerator::FindSourceResult(LPCTSTR lpszSource) {
    // Cleared first, so that a failed search does not leave the result of the previous source in
    // use.
    m_pResult = nullptr;
    if (!m_pProject || !m_pModel) return nullptr;
    for (int i = 0; i < m_pProject->GetChildCount(); i++) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(m_pProject->GetChild(i));
        // The cast would also accept derived classes; comparing the ID restricts the search to
        // this kind, and the serial number to results of this model.
        if (!pResult || pResult->GetID() != CHSEAResultData::nKind ||
            pResult->GetModelNumber() != m_pModel->GetSerialNumber())
            continue;
        CHSEASubsystemTable inputs;
        pResult->GetInputSubsystems(&inputs, TRUE);
        // Only the first input decides, and the first match in project order wins. The name must
        // be spelled as in the result's table.
        if (inputs.GetCount() > 0 && inputs.GetName(0) == CString(lpszSource)) {
            m_pResult = pResult;
            break;
        }
    }
    return m_pResult;
}

void CGClfGenerator::GetMeasuredEr(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pEr, int n, BOOL bIgnoreFlags) {
    // The clamp keeps the range valid for a negative count.
    std::fill(pEr, pEr + std::max(n, 0), 0.0);
    if (!m_pDaq || n <= 0) return;
    m_pDaq->GetEnergyRatio(lpszSource, lpszTarget, pEr, n, bIgnoreFlags, 0);
    // One processed band without a positive ratio is enough to fetch the mirrored pair.
    BOOL bMissing = FALSE;
    for (int i = 0; i < n && !bMissing; i++) bMissing = IsBandProcessed(i) && !(pEr[i] > 0);
    if (!bMissing) return;
    CString strSource(lpszSource), strTarget(lpszTarget);
    // Both names change together, so the ratio still describes the same kind of path on the other
    // half.
    CGfxUtil::MirrorNamePairNoCross(strSource, strTarget);
    std::vector<double> mirror(static_cast<std::size_t>(n), 0.0);
    m_pDaq->GetEnergyRatio(strSource, strTarget, mirror.data(), n, bIgnoreFlags, 0);
    // Fills the gaps band by band and keeps what was measured: {0.2, 0, 0.1} with a mirror of
    // {0.3, 0.4, 0.5} becomes {0.2, 0.4, 0.1} when the three bands are processed.
    for (int i = 0; i < n; i++)
        if (IsBandProcessed(i) && !(pEr[i] > 0)) pEr[i] = mirror[static_cast<std::size_t>(i)];
}

int CGClfGenerator::GetPairErVr(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pEr, double* pVr, int n) {
    // Cleared first, so every early return leaves zeros, which callers read as not measured.
    std::fill(pEr, pEr + std::max(n, 0), 0.0);
    std::fill(pVr, pVr + std::max(n, 0), 0.0);
    if (!m_pDaq || n <= 0) return 0;
    CDAQExperiment* pRun = nullptr;
    std::vector<CDAQExperiment*> runs;
    CHSEAExpSet* pSet = m_pDaq->FindExpSet(lpszSource);
    // The source's own experiment set is tried first; the wider search below is used when it
    // yields no run.
    CHSEAExp* pExp = pSet ? pSet->FindExperimentTo(lpszTarget) : nullptr;
    if (pExp && pExp->GetDAQExperiments(runs, FALSE) && !runs.empty()) {
        pRun = runs.front();
    } else {
        std::vector<CHSEAExp*> list;
        m_pDaq->FindExperiments(lpszSource, lpszTarget, list, 0, FALSE, TRUE);
        // The failed first attempt may have left entries in the list.
        runs.clear();
        if (list.empty() || !list.front() || !list.front()->GetDAQExperiments(runs, FALSE) || runs.empty()) return 0;
        pRun = runs.front();
    }
    const int s = pRun->GetSubsystemIndex(lpszSource);
    const int t = pRun->GetSubsystemIndex(lpszTarget);
    // The run must contain both subsystems, as their masses or volumes are needed for the velocity
    // ratio.
    if (s < 0 || t < 0) return 0;
    const double dMassT = pRun->GetMassVolume(t);
    // A target without mass gives ratio 0 and hence velocity ratios of 0, which count as missing.
    const double dRatio = dMassT != 0 ? pRun->GetMassVolume(s) / dMassT : 0.0;
    m_pDaq->GetEnergyRatio(lpszSource, lpszTarget, pEr, n, FALSE, 0);
    // Energy is mass times squared velocity, so the velocity ratio is the root of the energy ratio
    // times source mass over target mass. Masses 8 and 2 with an energy ratio of 0.01 give sqrt(4
    // * 0.01) = 0.2.
    for (int i = 0; i < n; i++) pVr[i] = std::sqrt(dRatio * pEr[i]);
    return 1;
}

int CGClfGenerator::GetMeasuredErVr(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pEr, double* pVr, int n) {
    if (n <= 0) return TRUE;
    GetPairErVr(lpszSource, lpszTarget, pEr, pVr, n);
    BOOL bMissing = FALSE;
    // The velocity ratio is tested rather than the energy ratio, because it also drops to 0 when
    // the target has no mass.
    for (int i = 0; i < n && !bMissing; i++) bMissing = IsBandProcessed(i) && !(pVr[i] > 0);
    if (bMissing) {
        CString strSource(lpszSource), strTarget(lpszTarget);
        CGfxUtil::MirrorNamePairNoCross(strSource, strTarget);
        std::vector<double> er(static_cast<std::size_t>(n)), vr(static_cast<std::size_t>(n));
        GetPairErVr(strSource, strTarget, er.data(), vr.data(), n);
        for (int i = 0; i < n; i++) {
            if (!IsBandProcessed(i) || pVr[i] > 0) continue;
            // Both values come from the same mirrored pair, so the energy and velocity ratios of a
            // band keep belonging together.
            pEr[i] = er[static_cast<std::size_t>(i)];
            pVr[i] = vr[static_cast<std::size_t>(i)];
        }
    }
    // Looks at the bands that are not processed too, so the answer can be FALSE although each
    // processed band has a value.
    return AllPositive(pVr, n);
}

void CGClfGenerator::GetMeasuredTdlf(const CString& strName, double* p, int n) {
    std::fill(p, p + std::max(n, 0), 0.0);
    if (!m_pDaq || n <= 0) return;
    const CString strFull = WithWaveSign(strName);
    m_pDaq->GetTotalDlfs(strFull, p, n);
    // One band that is not positive makes it ask again for the whole spectrum under the mirrored
    // name, unlike GetMeasuredEr, which merges single bands.
    if (!AllPositive(p, n)) m_pDaq->GetTotalDlfs(Mirrored(strFull), p, n);
}

int CGClfGenerator::CalcExpClfByEr(LPCTSTR lpszNeighbour, LPCTSTR lpszTarget, double* pClf, int n) {
    std::vector<double> er(static_cast<std::size_t>(std::max(n, 0)), 0.0), tdlf(er.size(), 0.0);
    if (m_pDaq && n > 0) {
        m_pDaq->GetEnergyRatio(lpszNeighbour, lpszTarget, er.data(), n, FALSE, 0);
        // The mirrored pair is read into the same buffer for the whole spectrum, not merged band
        // by band.
        if (!AllPositive(er.data(), n)) {
            CString strNeighbour(lpszNeighbour), strTarget(lpszTarget);
            CGfxUtil::MirrorNamePairNoCross(strNeighbour, strTarget);
            m_pDaq->GetEnergyRatio(strNeighbour, strTarget, er.data(), n, FALSE, 0);
        }
        GetMeasuredTdlf(lpszTarget, tdlf.data(), n);
    }
    // Treats the neighbour as the sole source of the target's energy: what flows in, CLF times
    // neighbour energy, equals what the target loses. A ratio of 0.5 and a total loss factor of
    // 0.02 give a CLF of 0.01. Without measured data both factors are 0.
    for (int i = 0; i < n; i++) pClf[i] = er[static_cast<std::size_t>(i)] * tdlf[static_cast<std::size_t>(i)];
    // The file belongs to CalcEquationA, which opens it around its loop over the neighbours; with
    // the file closed the table is skipped.
    if (m_pEquationAFile->IsOpen()) {
        CDbgFile::Write(m_pEquationAFile, "[freq]\t[exp er by cd(SSt/SSn)]\t[exp tdlf(SSt)]\t[clf(er*tdlf)]\n");
        for (int i = 0; i < n; i++)
            CDbgFile::Write(m_pEquationAFile, "%g\t%e\t%e\t%e\n", BandCentre(i), er[static_cast<std::size_t>(i)],
                            tdlf[static_cast<std::size_t>(i)], pClf[i]);
    }
    return AllPositive(pClf, n);
}

// =============================================================================================
// Equation a and the IDC method

int CGClfGenerator::CalcEquationA(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pCalcEr, double* pModelPathEr,
                                  double* pMeasuredPathEr, int n) {
    // Comes first because it sets m_pResult, which is used without further checks below.
    if (!FindSourceResult(lpszSource)) return 0;
    OpenDebugFile(*m_pEquationAFile, "eq_a_", lpszSource, lpszTarget);
    const CString strSource = WithWaveSign(lpszSource);
    const CString strTarget = WithWaveSign(lpszTarget);
    CHSEASubsystemTable neighbours;
    GetSystemContext().GetConnectedSubsystems(lpszTarget, neighbours);
    // Returns without touching the output arrays, so the caller has to initialise them.
    if (neighbours.GetCount() == 0 || n <= 0) {
        m_pEquationAFile->Close();
        return 0;
    }
    CDbgFile* f = m_pEquationAFile;
    CDbgFile::Write(f, "[neighbors of target]:\n[index]\t[subsystem]\n");
    for (int i = 0; i < neighbours.GetCount(); i++) CDbgFile::Write(f, "%d\t%s\n", i, neighbours.GetName(i).GetString());
    CDbgFile::Write(f, "\n");

    const std::size_t nBands = static_cast<std::size_t>(n);
    // sx sums the inflow for which both factors are measured, sa the inflow for which at least one
    // comes from the model.
    std::vector<double> tdlf(nBands, 0.0), sx(nBands, 0.0), sa(nBands, 0.0);
    m_pResult->GetTotalDlfs(strTarget, tdlf.data(), n);
    CDbgFile::Write(f, "[freq]\t[model tdlf (SSt)]\n");
    for (int i = 0; i < n; i++) CDbgFile::Write(f, "%g\t%e\n", BandCentre(i), tdlf[static_cast<std::size_t>(i)]);
    CDbgFile::Write(f, "\n");

    std::vector<double> c(nBands), m(nBands), e(nBands), r(nBands);
    for (int j = 0; j < neighbours.GetCount(); j++) {
        const CString& strListed = neighbours.GetName(j);
        const CString strNeighbour = WithWaveSign(strListed);
        CDbgFile::Write(f, "[neighbor]:\t%s\n", strListed.GetString());
        // The model's spectra are cleared for each neighbour so that nothing is carried over from
        // the previous one; c and e are filled by methods that overwrite every band.
        std::fill(m.begin(), m.end(), 0.0);
        std::fill(r.begin(), r.end(), 0.0);
        CalcExpClfByEr(strNeighbour, strTarget, c.data(), n);
        m_pResult->GetDirectClfs(strNeighbour, strTarget, m.data(), n);
        GetMeasuredEr(strSource, strNeighbour, e.data(), n, FALSE);
        m_pResult->GetEnergyRatios(strSource, strNeighbour, r.data(), n, FALSE);
        CDbgFile::Write(f, "[freq]\t[exp clf(SSn->SSt)]\t[model clf(SSn->SSt)]\t[exp er(SSn/SSs)]\t[calc er(SSn/SSs)]\n");
        for (std::size_t i = 0; i < nBands; i++) {
            CDbgFile::Write(f, "%g\t%e\t%e\t%e\t%e\n", BandCentre(static_cast<int>(i)), c[i], m[i], e[i], r[i]);
            // A neighbour's share of the inflow is its CLF into the target times its energy
            // relative to the source. Measured 0.01 and 0.5 add 0.005 to sx. With the CLF missing
            // and a model value of 0.02, 0.02 * 0.5 = 0.01 goes to sa, although the energy ratio
            // is measured.
            if (c[i] > 0 && e[i] > 0)
                sx[i] += c[i] * e[i];
            else
                sa[i] += (c[i] > 0 ? c[i] : m[i]) * (e[i] > 0 ? e[i] : r[i]);
        }
        CDbgFile::Write(f, "\n");
    }
    CDbgFile::Write(f, "[freq]\t[exp sum]\t[calc sum]\n");
    for (std::size_t i = 0; i < nBands; i++)
        CDbgFile::Write(f, "%g\t%e\t%e\n", BandCentre(static_cast<int>(i)), sx[i], sa[i]);
    CDbgFile::Write(f, "\n[freq]\t[exp er]\t[calc er]\t[target er]\n");
    for (std::size_t i = 0; i < nBands; i++) {
        // Inflow over total loss gives the target's energy ratio: sums of 0.005 and 0.01 with a
        // loss factor of 0.03 give 0.5. The loss factor is the model's. If it is 0 the division
        // yields infinity or NaN rather than stopping the run.
        pMeasuredPathEr[i] = sx[i] / tdlf[i];
        pModelPathEr[i] = sa[i] / tdlf[i];
        pCalcEr[i] = (sx[i] + sa[i]) / tdlf[i];
        CDbgFile::Write(f, "%g\t%e\t%e\t%e\n", BandCentre(static_cast<int>(i)), pMeasuredPathEr[i], pModelPathEr[i],
                        pCalcEr[i]);
    }
    f->Close();
    return 1;
}

int CGClfGenerator::CalcIdcGclf(LPCTSTR lpszSource, LPCTSTR lpszTarget, int n, double* pGclf, double* pMeasuredEr,
                                double* pCalcEr) {
    // Searched here as well as in CalcEquationA, so that no debug file is opened for a source
    // without a result.
    if (n <= 0 || !FindSourceResult(lpszSource)) return 0;
    OpenDebugFile(*m_pIdcFile, "idc_", lpszSource, lpszTarget);
    const std::size_t nBands = static_cast<std::size_t>(n);
    std::vector<double> calc(nBands, 0.0), model(nBands, 0.0), measured(nBands, 0.0);
    const int nResult = CalcEquationA(lpszSource, lpszTarget, calc.data(), model.data(), measured.data(), n);
    CDbgFile* f = m_pIdcFile;
    CDbgFile::Write(f, "[equation a]\n[freq]\t[calc er]\t[ana er]\t[exp er]\n");
    for (std::size_t i = 0; i < nBands; i++)
        CDbgFile::Write(f, "%g\t%e\t%e\t%e\n", BandCentre(static_cast<int>(i)), calc[i], model[i], measured[i]);
    CDbgFile::Write(f, "\n");
    // pGclf is not written on this path; UpdateIdcMarkers puts in zeros itself.
    if (!nResult) {
        f->Close();
        return 0;
    }
    // alpha starts as missing, so bands that the text pad does not supply keep that value.
    std::vector<double> alpha(nBands, CGfxCalc::NoValue), tdlf(nBands, 0.0), er(nBands, 0.0), vr(nBands, 0.0);
    if (m_pDaq) m_pDaq->ReadTextPadValues(alpha.data(), n);
    GetMeasuredTdlf(lpszTarget, tdlf.data(), n);
    // The return value is not used, because each band is judged on its own below.
    GetMeasuredErVr(lpszSource, lpszTarget, er.data(), vr.data(), n);
    CDbgFile::Write(f, "\n[IDC GCLF Criterion]:\t%e\n", s_dIdc);
    CDbgFile::Write(f, "[freq]\t[alpha]\t[exp tdlf(SSt)]\t[exp er(SSt/SSs)]\t[exp vr(SSt/SSs)]\t[er ratio(calc/exp)]\t[gclf]\n");
    for (std::size_t i = 0; i < nBands; i++) {
        if (pMeasuredEr) pMeasuredEr[i] = er[i];
        if (pCalcEr) pCalcEr[i] = calc[i];
        // Calculated over measured: a small ratio means the known paths explain too little of the
        // measured energy. With calc 0.02 and er 0.1 it is 0.2; if that is below the criterion and
        // alpha is 0.8 with a loss factor of 0.03, the global CLF is 0.8 * 0.03 * 0.1 = 0.0024.
        // Where alpha is not positive the marker is set instead.
        const double dRatio = calc[i] / er[i];
        // Zero stands for no global CLF and holds unless the test below succeeds.
        pGclf[i] = 0.0;
        // A ratio that is no number fails the comparison, so such a band gets no global CLF.
        if (er[i] != 0 && dRatio < s_dIdc) pGclf[i] = alpha[i] > 0 ? alpha[i] * tdlf[i] * er[i] : kMarker;
        CDbgFile::Write(f, "%g\t%e\t%e\t%e\t%e\t%e\t%e\n", BandCentre(static_cast<int>(i)), alpha[i], tdlf[i], er[i],
                        vr[i], dRatio, pGclf[i]);
    }
    f->Close();
    return 1;
}

// =============================================================================================
// DC markers

int CGClfGenerator::CalcDcMarkers(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nLength, double* pMarkers,
                                  double* pOptional1, double* pOptional2) {
    // Returns 1 with pMarkers untouched, so callers pass an array already filled with zeros. The
    // same holds for bands beyond the measured band count.
    if (!m_pDaq) return 1;
    const int n = std::min(nLength, m_pDaq->GetBandCount());
    if (n <= 0) return 1;
    const std::size_t nBands = static_cast<std::size_t>(n);
    std::fill(pMarkers, pMarkers + n, 0.0);
    if (pOptional1) std::fill(pOptional1, pOptional1 + n, 0.0);
    if (pOptional2) std::fill(pOptional2, pOptional2 + n, 0.0);
    std::vector<double> ts(nBands), tt(nBands), er(nBands);
    GetMeasuredTdlf(lpszSource, ts.data(), n);
    GetMeasuredTdlf(lpszTarget, tt.data(), n);
    GetMeasuredEr(WithWaveSign(lpszSource), WithWaveSign(lpszTarget), er.data(), n, TRUE);
    for (std::size_t i = 0; i < nBands; i++) {
        // Energy ratio times the target's total loss factor is the CLF that the measurement
        // implies from source to target, as in CalcExpClfByEr.
        const double x = er[i] * tt[i];
        // A coupling larger than the source's whole measured loss sets the marker. With er 0.5 and
        // a target loss of 0.04 the implied CLF is 0.02, so a source loss of 0.01 gives a marker
        // and one of 0.03 does not. Missing data on either side gives none.
        pMarkers[i] = x > 0 && ts[i] > 0 && x > ts[i] ? kMarker : 0.0;
    }
    return 1;
}

void CGClfGenerator::CollectSubsystems(CHSEASubsystemTable& table, int nKindClass, BOOL bMirror) {
    CHSEASubsystemTable* pProject = GetSystemContext().GetProjectSubsystems();
    if (!pProject) return;
    for (int i = 0; i < pProject->GetCount(); i++) {
        const CString strName = pProject->GetName(i);
        CString strTyped(strName);
        const int nType = GetSystemContext().GetSubsystemType(strTyped, FALSE);
        // Class 9 admits every subsystem, the unknown types included; classes 5 and 8 need a known
        // type.
        const BOOL bAdmit = nKindClass == 9 || (nKindClass == 5 && nType >= 0 && nType < 5) || (nKindClass == 8 && nType >= 5);
        if (!bAdmit) continue;
        // The table is not emptied here, so callers can gather class 5 and then class 8 in it; the
        // search keeps names from appearing twice.
        if (table.Find(strName) < 0) table.Add(strName);
        if (!bMirror) continue;
        const CString strMirror = Mirrored(strName);
        if (strMirror != strName && table.Find(strMirror) < 0) table.Add(strMirror);
    }
}

void CGClfGenerator::CollectInputSubsystems(CHSEASubsystemTable& table, BOOL bMirror) {
    // Starts from an empty table, in contrast to CollectSubsystems.
    table.RemoveAll();
    GetSystemContext().GetInputSubsystemList(&table, FALSE);
    if (!bMirror) return;
    // The count is taken before the loop appends, so added mirrors are not visited themselves.
    const int nOwn = table.GetCount();
    for (int i = 0; i < nOwn; i++) {
        const CString strMirror = Mirrored(table.GetName(i));
        if (strMirror != table.GetName(i) && table.Find(strMirror) < 0) table.Add(strMirror);
    }
}

// =============================================================================================
// Marker regeneration

void CGClfGenerator::AddMarkerUpdates(CUpdateLog& log, const CString& strSource, const CString& strTarget,
                                      const std::vector<double>& proposed, const int* pFlags, int nCount) {
    const int nBands = m_pModel->GetBandCount();
    std::vector<double> current(static_cast<std::size_t>(nBands), 0.0);
    // The current values are needed because MarkerValue decides by what the band holds now.
    m_pModel->GetGlobalClfs(strSource, strTarget, current.data(), nBands, -1, nullptr);
    for (int k = 0; k < nBands && k < nCount; k++) {
        // Only bands flagged 1 may change, and bands past nCount count as not flagged.
        if (pFlags[k] != 1) continue;
        const double cur = current[static_cast<std::size_t>(k)];
        const double v = MarkerValue(cur, proposed[static_cast<std::size_t>(k)]);
        // Unchanged bands are left out, so a model whose markers are up to date yields an empty
        // log and no recalculation.
        if (v != cur) log.AddUpdate(strSource, strTarget, UPDATE_GLOBAL_CLF, k, v);
    }
}

void CGClfGenerator::UpdateDcMarkers(CUpdateLog& log, const int* pFlags, int nCount) {
    CHSEASubsystemTable a;
    CollectSubsystems(a, 5, TRUE);
    CollectSubsystems(a, 8, TRUE);
    const int nBands = m_pModel->GetBandCount();
    for (int s = 0; s < a.GetCount(); s++) {
        const CString& strS = a.GetName(s);
        const int nClass = GetKindClass(strS);
        for (int t = 0; t < a.GetCount(); t++) {
            const CString& strT = a.GetName(t);
            // Takes connected pairs of one class in both orders; UpdateIdcMarkers takes the
            // unconnected ones, so a pair is judged by one method only.
            if (t == s || GetKindClass(strT) != nClass || !GetSystemContext().IsConnected(strS, strT)) continue;
            // In class 8 a centre subsystem can be a source but not a target.
            if (nClass == 8 && CGfxUtil::IsCentreName(strT)) continue;
            // New zeros for each pair: CalcDcMarkers may leave bands unwritten, and a zero is what
            // withdraws an old marker.
            std::vector<double> proposed(static_cast<std::size_t>(nBands), 0.0);
            CalcDcMarkers(strS, strT, nBands, proposed.data());
            AddMarkerUpdates(log, WithWaveSign(strS), WithWaveSign(strT), proposed, pFlags, nCount);
        }
    }
}

void CGClfGenerator::UpdateIdcMarkers(CUpdateLog& log, const int* pFlags, int nCount) {
    CHSEASubsystemTable a, b;
    // Sources are limited to the input subsystems, without mirrors, because the method needs a
    // solved result driven by the source.
    CollectInputSubsystems(a, FALSE);
    CollectSubsystems(b, 5, TRUE);
    CollectSubsystems(b, 8, TRUE);
    const int nBands = m_pModel->GetBandCount();
    for (int s = 0; s < a.GetCount(); s++) {
        const CString& strS = a.GetName(s);
        const int nClass = GetKindClass(strS);
        for (int t = 0; t < b.GetCount(); t++) {
            const CString& strT = b.GetName(t);
            // The two tables are separate, so a subsystem is recognised as itself by name, not by
            // index.
            if (strT == strS || GetKindClass(strT) != nClass || GetSystemContext().IsConnected(strS, strT)) continue;
            if (nClass == 8 && CGfxUtil::IsCentreName(strT)) continue;
            std::vector<double> proposed(static_cast<std::size_t>(nBands), 0.0);
            // A pair that cannot be calculated proposes zeros, which removes a marker it still
            // carries.
            if (!CalcIdcGclf(strS, strT, nBands, proposed.data())) std::fill(proposed.begin(), proposed.end(), 0.0);
            // Where alpha led to an ordinary value instead of a marker, MarkerValue keeps the
            // current one, so what reaches the log is a marker or its removal.
            AddMarkerUpdates(log, WithWaveSign(strS), WithWaveSign(strT), proposed, pFlags, nCount);
        }
    }
}

int CGClfGenerator::RegenerateMarkers(const int* pFlags, int nCount) {
    if (!m_pModel || !pFlags || nCount <= 0) return 0;
    // Allocated on the heap because an accepted log passes to the project.
    auto* pLog = new CUpdateLog(m_pModel);
    // Both methods write to one log, so the model is updated and recalculated once. Neither sees
    // the other's changes, as nothing is applied yet.
    UpdateDcMarkers(*pLog, pFlags, nCount);
    UpdateIdcMarkers(*pLog, pFlags, nCount);
    // The project applies the log with its checks, writes it to the command log and
    // recalculates the model's results; a log it refuses (it says so) stays ours to delete.
    if (pLog->GetUpdateCount() == 0 || !GetSystemContext().UpdateModel(m_pModel, pLog, TRUE, TRUE)) {
        pLog->InternalRelease();
        return 0;
    }
    return pLog->GetUpdateCount();
}

// =============================================================================================
// Marker data sets

void CGClfGenerator::AddDcMarkers(LPCTSTR lpszSource, LPCTSTR lpszTarget, CHSEAGeneralData* pData) {
    if (CGfxUtil::IsCentreName(lpszTarget) || !m_pDaq) return;
    const CString strSource = WithWaveSign(lpszSource);
    const CString strTarget = WithWaveSign(lpszTarget);
    const int n = std::min(m_pDaq->GetBandCount(), pData->GetBandCount());
    if (n <= 0) return;
    std::vector<double> markers(static_cast<std::size_t>(n), 0.0);
    CalcDcMarkers(lpszSource, lpszTarget, n, markers.data());
    // Leaves before the lookup, so a pair without markers does not create an empty function in the
    // data set.
    if (!std::any_of(markers.begin(), markers.end(), [](double d) { return d > 0; })) return;
    CString strFirst(strSource), strSecond(strTarget);
    // Looks for an existing function first, since the opposite direction of the pair may already
    // have created it.
    CHSEAClfFunction* pFunction = pData->FindClfFunction(strFirst, strSecond, FALSE);
    if (!pFunction) pFunction = pData->FindOrAddClfFunction(strSource, strTarget, nullptr, TRUE);
    if (!pFunction) return;
    // The function may list the pair in the other order; if the source is its second name, the
    // index is 1 and the values go to that direction.
    const int nDirection = pFunction->GetSubsystemIndex(strSource);
    if (nDirection < 0) return;
    // Writes the zeros between the markers as well, and leaves the opposite direction untouched.
    for (int i = 0; i < n && static_cast<UINT>(i) < pFunction->GetFrequencyCount(); i++)
        *pFunction->GetClfValuePtr(i, nDirection) = markers[static_cast<std::size_t>(i)];
}

CHSEAGeneralData* CGClfGenerator::CreateDcMarkerData() {
    if (!m_pDaq) return nullptr;
    // The caller takes over the data set; it comes back empty when no pair has a marker.
    auto* pData = new CHSEAGeneralData("", nullptr, kKindGeneralMarkers, m_pDaq->GetOctaveManager());
    CHSEASubsystemTable a;
    CollectSubsystems(a, 5, TRUE);
    CollectSubsystems(a, 8, TRUE);
    for (int s = 0; s < a.GetCount(); s++)
        for (int t = 0; t < a.GetCount(); t++) {
            if (t == s || GetKindClass(a.GetName(s)) != GetKindClass(a.GetName(t))) continue;
            // The order matters: the pair is passed as source and target, and the swapped pair has
            // its own turn in the loops.
            if (GetSystemContext().IsConnected(a.GetName(s), a.GetName(t))) AddDcMarkers(a.GetName(s), a.GetName(t), pData);
        }
    return pData;
}

void CGClfGenerator::ApplyDirectModifierMarkers() {
    if (!m_pModel || !m_pModel->GetModClfList()) return;
    CHSEAGeneralData markers("", nullptr, kKindGeneralMarkers, m_pModel->GetOctaveManager());
    markers.InternalAddRef();  // a stack element: its list references must never delete it
    CModClfList* pList = m_pModel->GetModClfList();
    for (int i = 0; i < pList->GetCount(); i++) {
        CModClf* pRecord = pList->GetAt(i);
        // Records whose second key is not 0 are passed over.
        if (!pRecord || pRecord->m_nKey2 != 0) continue;
        const CString& strS = pRecord->m_strNames[0];
        const CString& strT = pRecord->m_strNames[1];
        // Connection is not tested here; being listed in the modifiers is what selects the pair.
        if (GetKindClass(strS) == GetKindClass(strT)) AddDcMarkers(strS, strT, &markers);
    }
    // The model's global CLF of each pair becomes the spectrum, through one update log.
    auto* pLog = new CUpdateLog(m_pModel);
    for (int c = 0; c < markers.GetChildCount(); c++) {
        auto* f = dynamic_cast<CHSEAClfFunction*>(markers.GetChild(c));
        if (!f) continue;
        // Both directions are logged with all their bands, zeros included, and without the
        // comparison that AddMarkerUpdates makes. Pairs without a marker have no function here and
        // keep their values.
        for (int d = 0; d < 2; d++)
            for (UINT k = 0; k < f->GetFrequencyCount(); k++)
                pLog->AddUpdate(f->GetPairSubsystemName(d), f->GetPairSubsystemName(1 - d), UPDATE_GLOBAL_CLF,
                                static_cast<int>(k), *f->GetClfValuePtr(static_cast<int>(k), d));
    }
    // An empty or refused log is still owned here and must be released; an accepted one is not.
    if (pLog->GetUpdateCount() == 0 || !m_pModel->ApplyUpdateLog(pLog)) pLog->InternalRelease();
}

int CGClfGenerator::GetDcGclfInflowFlags(LPCTSTR lpszName, int* pFlags, int nCount) {
    CHSEASubsystemTable neighbours;
    GetSystemContext().GetConnectedSubsystems(lpszName, neighbours);
    // Returns 0 before pFlags is cleared, so the array holds valid flags only when the result is
    // 1.
    if (neighbours.GetCount() == 0) return 0;
    std::fill(pFlags, pFlags + std::max(nCount, 0), 0);
    if (!m_pModel) return 1;
    const CString strName = WithWaveSign(lpszName);
    for (int j = 0; j < neighbours.GetCount(); j++) {
        const CString strNeighbour = WithWaveSign(neighbours.GetName(j));
        // The link is checked in the direction towards the named subsystem, because inflow is what
        // counts.
        if (!GetSystemContext().IsConnected(strNeighbour, strName)) continue;
        CHSEAClfFunction* f = m_pModel->FindGlobalClf(strNeighbour, strName, kGClfKindConnected, nullptr);
        // Picks the direction that starts at the neighbour, whichever way round the function lists
        // the pair.
        const int d = f ? f->GetSubsystemIndex(strNeighbour) : -1;
        if (d < 0) continue;
        // Flags add up over the neighbours: one inflow is enough to set a band, and a later
        // neighbour does not clear it. Larger values than the marker count too, so a real global
        // CLF also sets the flag.
        for (int k = 0; k < nCount && static_cast<UINT>(k) < f->GetFrequencyCount(); k++)
            if (*f->GetClfValuePtr(k, d) >= kMarker) pFlags[k] = 1;
    }
    return 1;
}
