// The multi-experiment calculation of the experimental SEA data: for one subsystem s at a time,
// the direct energy ratios from each subsystem of a list to s are solved band by band from the
// measured ERs between all of them (M x = t, M[i][i] = 1, M[i][j] = ER i->j, t[c] = ER c->s),
// reducing the measured ERs until every direct ER is non-negative and stable to within 1 dB.
// The results become CLFs to s (multi-CLF) or stay energy ratios (multi-ER) in a general data set.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/EnergyRatioFunction.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/ExpMdFunction.h"
#include "expsea/HSEADaqData.h"
#include "expsea/ReportedModel.h"
#include "solver/CGMSolver.h"
#include "solver/HSEAGeneralData.h"

namespace HSEADaqDataMulti_cpp {
constexpr double kNoValue = -3.4028234663852886e38;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kReduction = 0.97;
constexpr double kMaxErProduct = 0.9;
constexpr double kUnconnected = 1e-20;
constexpr int kNegativeFixesPerSubsystem = 500;
constexpr int kMaxNegativeFixes = 500;

// Negative-fix passes, counted over the calculations of the process.
int& NegativeFixes() {
    static int n = 0;
    return n;
}

bool AllPositive(const double* p, int n) {
    for (int i = 0; i < n; i++)
        if (!(p[i] > 0.0)) return false;
    return true;
}

CString WithSign(const CString& s) { return GetSystemContext().GetNameWithWaveSign(s); }

template <class T> struct CReleased {
    T* p;
    explicit CReleased(T* q) : p(q) {}
    ~CReleased() {
        if (p) p->InternalRelease();
    }
    CReleased(const CReleased&) = delete;
    CReleased& operator=(const CReleased&) = delete;
    T* operator->() const { return p; }
};

// The working objects of one calculation over the list and the data set's bands.
class CMultiWork {
public:
    CMultiWork(CHSEADaqData& data, CHSEASubsystemTable* pList)
        : m_data(data), m_pList(pList), m_nBands(data.GetBandCount()), m_n(pList->GetCount()),
          m_x(new CHSEAVectorFunction("x", pList, static_cast<UINT>(m_nBands), nullptr, 0)),
          m_t(new CHSEAVectorFunction("t", pList, static_cast<UINT>(m_nBands), nullptr, 0)),
          m_M(new CHSEAMatrixFunction("M", pList, pList, static_cast<UINT>(m_nBands), nullptr, 0)),
          m_M0(new CHSEAMatrixFunction("M0", pList, pList, static_cast<UINT>(m_nBands), nullptr, 0)) {
        COctaveManager* pBands = data.GetOctaveManager();
        for (int b = 0; b < m_nBands; b++) {
            const double f = pBands ? pBands->GetFrequency(b) : 0.0;
            for (CHSEAFunctionElement* p : {static_cast<CHSEAFunctionElement*>(m_x.p), static_cast<CHSEAFunctionElement*>(m_t.p),
                                            static_cast<CHSEAFunctionElement*>(m_M.p), static_cast<CHSEAFunctionElement*>(m_M0.p)})
                *p->GetFrequencyPtr(static_cast<UINT>(b)) = f;
        }
    }

    int Bands() const { return m_nBands; }
    int Count() const { return m_n; }
    const CString& Name(int i) const { return m_pList->GetName(i); }
    double Frequency(int b) { return *m_M->GetFrequencyPtr(static_cast<UINT>(b)); }
    double& X(int b, int i) { return *m_x->GetValuePtr(b, i); }
    double& M(int b, int i, int j) { return *m_M->GetValuePtr(b, i, j); }
    CHSEAVectorFunction* XFunction() { return m_x.p; }

    // t[b][c] = the measured ER from c to s; a failed read and s itself give 0.
    void FillTargets(const CString& s) {
        std::vector<double> work(static_cast<std::size_t>(std::max(m_nBands, 1)));
        for (int c = 0; c < m_n; c++) {
            std::fill(work.begin(), work.end(), 0.0);
            if (!m_data.GetErForMultiCalc(Name(c), s, work.data(), m_nBands)) std::fill(work.begin(), work.end(), 0.0);
            for (int b = 0; b < m_nBands; b++) *m_t->GetValuePtr(b, c) = work[static_cast<std::size_t>(b)];
        }
    }

    void SetUpMatrix(BOOL bConnectedOnly) {
        std::vector<double> ij(static_cast<std::size_t>(std::max(m_nBands, 1))), ji(ij.size());
        for (int i = 0; i < m_n; i++) {
            for (int b = 0; b < m_nBands; b++) M(b, i, i) = 1.0;
            for (int j = i + 1; j < m_n; j++) {
                if (bConnectedOnly && !GetSystemContext().IsConnected(Name(i), Name(j))) {
                    for (int b = 0; b < m_nBands; b++) M(b, i, j) = M(b, j, i) = kUnconnected;
                    continue;
                }
                std::fill(ij.begin(), ij.end(), 0.0);
                std::fill(ji.begin(), ji.end(), 0.0);
                if (!m_data.GetErForMultiCalc(Name(i), Name(j), ij.data(), m_nBands)) std::fill(ij.begin(), ij.end(), 0.0);
                if (!m_data.GetErForMultiCalc(Name(j), Name(i), ji.data(), m_nBands)) std::fill(ji.begin(), ji.end(), 0.0);
                for (int b = 0; b < m_nBands; b++) {
                    double a = ij[static_cast<std::size_t>(b)], d = ji[static_cast<std::size_t>(b)];
                    CHSEADaqData::LimitErProduct(a, d);
                    M(b, i, j) = a;
                    M(b, j, i) = d;
                }
            }
        }
        for (int b = 0; b < m_nBands; b++)
            for (int i = 0; i < m_n; i++)
                for (int j = 0; j < m_n; j++) *m_M0->GetValuePtr(b, i, j) = M(b, i, j);
    }

    // Solves band b into the vector (the solver's energies times 2 pi f).
    void Solve(int b, CHSEAVectorFunction* pOut) {
        CCGMSolver solver(m_M.p, m_t.p, pOut, TRUE);
        solver.SetTolerance(GetMatrixSolverTolerance());
        std::vector<int> mask(static_cast<std::size_t>(m_nBands), 0);
        mask[static_cast<std::size_t>(b)] = 1;
        solver.SetBandMask(mask.data(), m_nBands);
        solver.SetProgressOptions(0, 0, nullptr);
        solver.Solve();
        WriteSolverErrorLog(&solver, "%s", "MULTI CLF CALC");
        const double w = kTwoPi * Frequency(b);
        for (int c = 0; c < m_n; c++) *pOut->GetValuePtr(b, c) *= w;
    }

    void ReduceRowAndColumn(int b, int i) {
        for (int j = 0; j < m_n; j++) {
            if (j == i) continue;
            M(b, i, j) *= kReduction;
            M(b, j, i) *= kReduction;
        }
    }

    void ReduceBand(int b) {
        for (int i = 0; i < m_n; i++)
            for (int j = 0; j < m_n; j++)
                if (i != j) M(b, i, j) *= kReduction;
    }

    // Solves band b until no direct ER is negative (each pass reduces the first negative one's row
    // and column), or until the process-wide count of such passes is spent.
    void SolveUntilNonNegative(int b) {
        for (;;) {
            Solve(b, m_x.p);
            int k = -1;
            for (int i = 0; i < m_n && k < 0; i++)
                if (X(b, i) < 0.0) k = i;
            if (k < 0) return;
            ReduceRowAndColumn(b, k);
            if (NegativeFixes()++ > kNegativeFixesPerSubsystem * m_n) return;
        }
    }

    // Solves band b again with the current matrix: fails at a negative direct ER (x unchanged);
    // a direct ER that moved by 1 dB or more gets its row and column reduced and the band is
    // checked again, at most nMaxPasses times in all (0 then).
    int CheckBand(int b, int nMaxPasses) {
        CReleased<CHSEAVectorFunction> y(new CHSEAVectorFunction("y", m_pList, static_cast<UINT>(m_nBands), nullptr, 0));
        for (int b2 = 0; b2 < m_nBands; b2++) *y->GetFrequencyPtr(static_cast<UINT>(b2)) = Frequency(b2);
        for (int nPass = 0; nPass < nMaxPasses; nPass++) {
            Solve(b, y.p);
            bool bChanged = false;
            for (int i = 0; i < m_n; i++) {
                const double yi = *y->GetValuePtr(b, i), xi = X(b, i);
                if (yi < 0.0) return 0;
                if (xi > 0.0 && yi > 0.0 && std::fabs(10.0 * std::log10(yi) - 10.0 * std::log10(xi)) >= 1.0) {
                    ReduceRowAndColumn(b, i);
                    bChanged = true;
                }
            }
            for (int i = 0; i < m_n; i++) X(b, i) = *y->GetValuePtr(b, i);
            if (!bChanged) return 1;
        }
        return 0;
    }

    // The ERs the calculation reduced by more than 3 dB.
    void LogReducedErs() {
        ISystemContext& context = GetSystemContext();
        CString strLine;
        strLine.Format("Er(org) - Er(new) >= %gdB\r\n", 3.0);
        context.Output(strLine);
        for (int b = 0; b < m_nBands; b++)
            for (int i = 0; i < m_n; i++)
                for (int j = 0; j < m_n; j++) {
                    const double a = *m_M0->GetValuePtr(b, i, j), m = M(b, i, j);
                    if (!(a > 0.0) || !(m > 0.0)) continue;
                    const double d = 10.0 * std::log10(a) - 10.0 * std::log10(m);
                    if (d <= 3.0) continue;
                    strLine.Format("[%gHz]\t%s -> %s\t%4.1f\r\n", Frequency(b), Name(i).GetString(), Name(j).GetString(), d);
                    context.Output(strLine);
                }
    }

private:
    CHSEADaqData& m_data;
    CHSEASubsystemTable* m_pList;
    int m_nBands;
    int m_n;
    CReleased<CHSEAVectorFunction> m_x;
    CReleased<CHSEAVectorFunction> m_t;
    CReleased<CHSEAMatrixFunction> m_M;
    CReleased<CHSEAMatrixFunction> m_M0;
};

// The modal density of the name (its wave sign appended) from the experimental modal density
// (or its side-swapped name) when positive in every band, else the analytical model's; FALSE
// when neither answers.
BOOL GetModalDensityForClfs(CHSEADaqData& data, const CString& strBareName, double* pOut, int n) {
    const CString strName = WithSign(strBareName);
    CExpMdFunction* pMd = nullptr;
    for (int i = 0; i < data.GetChildCount() && !pMd; i++) pMd = dynamic_cast<CExpMdFunction*>(data.GetChild(i));
    if (pMd && static_cast<int>(pMd->GetFrequencyCount()) >= n) {
        CString strSwapped = strName;
        const bool bSwapped = CGfxUtil::SwapSideSuffix(strSwapped) != 0;
        for (const CString& s : {strName, strSwapped}) {
            if (&s == &strSwapped && !bSwapped) break;
            const int k = pMd->GetSubsystemIndex(s);
            if (k < 0) continue;
            for (int b = 0; b < n; b++) pOut[b] = *pMd->GetValuePtr(b, k);
            if (AllPositive(pOut, n)) return TRUE;
        }
    }
    CHSEAData* pModel = GetSystemContext().GetAnalyticalModel();
    return pModel && pModel->GetModalDensities(strName, pOut, n);
}
}  // namespace HSEADaqDataMulti_cpp

int& CHSEADaqData::MaxBandChecks() {
    static int n = 500;
    return n;
}

void CHSEADaqData::LimitErProduct(double& dForward, double& dBackward) {
    const double p = dForward * dBackward;
    if (!(p > 0.0) || !(HSEADaqDataMulti_cpp::kMaxErProduct / p < 1.0)) return;
    const double r = std::sqrt(HSEADaqDataMulti_cpp::kMaxErProduct / p);
    dForward *= r;
    dBackward *= r;
}

int CHSEADaqData::GetErForMultiCalc(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pOut, int n) {
    using HSEADaqDataMulti_cpp::AllPositive;
    const CString s(lpszSource ? lpszSource : ""), r(lpszReceiver ? lpszReceiver : "");
    if (s == r || !pOut || n <= 0) return 0;
    if (GetExpEnergyRatio(s, r, pOut, n, 2, TRUE) && AllPositive(pOut, n)) return 1;
    CString s2 = s, r2 = r;
    if ((CGfxUtil::SwapSideSuffix(s2) | CGfxUtil::SwapSideSuffix(r2)) && GetExpEnergyRatio(s2, r2, pOut, n, 2, TRUE) &&
        AllPositive(pOut, n))
        return 1;
    if (GetEnergyRatio(s, r, pOut, n, TRUE, 1) && AllPositive(pOut, n)) return 1;
    CString strLine;
    strLine.Format("Experimental ER is not available [%s/%s].\r\n", r.GetString(), s.GetString());
    GetSystemContext().Output(strLine);
    return 0;
}

void CHSEADaqData::GetClfEstimate(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pOut, int n) {
    if (!pOut || n <= 0) return;
    std::fill(pOut, pOut + n, HSEADaqDataMulti_cpp::kNoValue);
    if (n > GetBandCount()) return;
    CString s(lpszSource ? lpszSource : ""), c(lpszReceiver ? lpszReceiver : "");
    CString sm = s, cm = c;
    CGfxUtil::MirrorNamePairNoCross(sm, cm);
    std::vector<double> eta(static_cast<std::size_t>(n)), etaMirror(eta.size()), E(eta.size(), 0.0), EMirror(eta.size(), 0.0);
    GetTotalDlfs(c, eta.data(), n);
    GetTotalDlfs(cm, etaMirror.data(), n);
    GetEnergyRatio(s, c, E.data(), n, FALSE, 0);
    GetEnergyRatio(sm, cm, EMirror.data(), n, FALSE, 0);
    for (int b = 0; b < n; b++) {
        const std::size_t k = static_cast<std::size_t>(b);
        pOut[b] = eta[k] > 0.0 && E[k] > 0.0 ? eta[k] * E[k] : etaMirror[k] * EMirror[k];
    }
}

int CHSEADaqData::CalcMultiClfs(LPCTSTR lpszSource, CHSEASubsystemTable* pList, CHSEAData* pGeneral, BOOL bReverse,
                                BOOL bConnectedOnly) {
    using namespace HSEADaqDataMulti_cpp;
    auto* pData = dynamic_cast<CHSEAGeneralData*>(pGeneral);
    if (!pData || !pList || !lpszSource) return 0;
    const CString s(lpszSource);
    CMultiWork work(*this, pList);
    const int nBands = work.Bands(), n = work.Count();
    work.FillTargets(s);
    work.SetUpMatrix(bConnectedOnly);
    for (int b = 0; b < nBands; b++) {
        for (int nPass = 0;; nPass++) {
            NegativeFixes() = 0;
            work.SolveUntilNonNegative(b);
            work.ReduceBand(b);
            if (work.CheckBand(b, MaxBandChecks()) || NegativeFixes() > kMaxNegativeFixes) break;
            if (nPass >= MaxBandChecks()) {
                CString strLine;
                strLine.Format("Multi-CLF band [%gHz] of %s left after %d passes.\r\n", work.Frequency(b), s.GetString(),
                               nPass + 1);
                GetSystemContext().Output(strLine);
                break;
            }
        }
    }
    work.LogReducedErs();

    // The direct ERs as CLFs to s (and back, with reverse), stored under the names with their
    // wave signs, which the models and the updating tools look the spectra up by.
    if (!GetReportedAnalyticalModel()) return 0;
    const std::size_t nb = static_cast<std::size_t>(std::max(nBands, 1));
    std::vector<double> etaS(nb), nS(nb), nC(nb), K(nb);
    const CString strS = WithSign(s);
    if (!GetTotalDlfs(strS, etaS.data(), nBands) || !AllPositive(etaS.data(), nBands)) {
        CString strSwapped = strS;
        if (!CGfxUtil::SwapSideSuffix(strSwapped) || !GetTotalDlfs(strSwapped, etaS.data(), nBands) ||
            !AllPositive(etaS.data(), nBands))
            return 0;
    }
    if (bReverse && !GetModalDensityForClfs(*this, strS, nS.data(), nBands)) return 0;
    for (int c = 0; c < n; c++) {
        const CString strC = WithSign(work.Name(c));
        if (bReverse) {
            if (!GetModalDensityForClfs(*this, strC, nC.data(), nBands)) return 0;
            GetClfEstimate(strS, strC, K.data(), nBands);
        }
        CHSEAClfFunction* pClf = pData->FindOrAddClfFunction(strC, strS, nullptr, TRUE);
        if (!pClf) continue;
        const int dTo = pClf->GetSubsystemIndex(strC) == 1 ? 1 : 0;
        const int nPoints = std::min(nBands, static_cast<int>(pClf->GetFrequencyCount()));
        for (int b = 0; b < nPoints; b++) {
            const std::size_t k = static_cast<std::size_t>(b);
            const double C = work.X(b, c) * etaS[k];
            *pClf->GetClfValuePtr(b, dTo) = C > 0.0 ? C : 0.0;
            if (!bReverse) continue;
            double P = nS[k] > 0.0 ? C * nC[k] / nS[k] : 0.0;
            if (K[k] > 0.0 && P >= K[k]) P = K[k];
            *pClf->GetClfValuePtr(b, 1 - dTo) = P > 0.0 ? P : 0.0;
        }
    }
    pData->Recompute();
    return 1;
}

int CHSEADaqData::CalcMultiErs(CHSEASubsystemTable* pList, CHSEAData* pGeneral, CHSEASubsystemTable* pExclude) {
    using namespace HSEADaqDataMulti_cpp;
    ISystemContext& context = GetSystemContext();
    CMultiMatrixFunction* pEr = GetErMatrix();
    const int nColumns = pEr ? static_cast<int>(pEr->GetColCount()) : 0;
    context.SetMainProgressRange(0, nColumns);
    context.BeginMainProgress();
    auto* pData = dynamic_cast<CHSEAGeneralData*>(pGeneral);
    const int nBands = GetBandCount();
    std::vector<double> work(static_cast<std::size_t>(std::max(nBands, 1)));
    for (int col = 0; col < nColumns && pList; col++) {
        const CString s = pEr->GetColSubsystem(col);
        CString strText;
        strText.Format("Calc Multi Ers [%s]...", s.GetString());
        context.SetMainProgressText(strText);
        context.StepMainProgress();
        if (pExclude && pExclude->Find(s) >= 0) continue;
        CHSEASubsystemTable workList;
        for (int c = 0; c < pList->GetCount(); c++)
            if (GetErForMultiCalc(pList->GetName(c), s, work.data(), nBands)) workList.Add(pList->GetName(c));
        if (!pData || workList.GetCount() < 2) continue;

        CMultiWork calc(*this, &workList);
        const int n = calc.Count();
        calc.FillTargets(s);
        calc.SetUpMatrix(FALSE);
        for (int b = 0; b < nBands; b++) {
            int nPass = 0;
            for (;; nPass++) {
                calc.SolveUntilNonNegative(b);
                calc.ReduceBand(b);
                if (calc.CheckBand(b, MaxBandChecks())) break;
                if (nPass + 1 >= MaxBandChecks()) {
                    CString strLine;
                    strLine.Format("Multi-ER band [%gHz] of %s did not settle after %d passes.\r\n", calc.Frequency(b),
                                   s.GetString(), nPass + 1);
                    context.Output(strLine);
                    break;
                }
            }
        }
        calc.LogReducedErs();
        for (int c = 0; c < n; c++) {
            CEnergyRatioFunction* pRatio = pData->FindOrAddEnergyRatioFunction(calc.Name(c), s);
            if (!pRatio) continue;
            const int nPoints = std::min(nBands, static_cast<int>(pRatio->GetFrequencyCount()));
            for (int b = 0; b < nPoints; b++) *pRatio->GetValuePtr(b) = calc.X(b, c);
        }
        CString strLine = "\r\nMulti-ERs Matrix Data\r\nSrc\tRes";
        for (int b = 0; b < nBands; b++) {
            CString strValue;
            strValue.Format("\t%g", calc.Frequency(b));
            strLine += strValue;
        }
        strLine += "\r\n";
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                if (i == j) continue;
                bool bAny = false;
                for (int b = 0; b < nBands && !bAny; b++) bAny = calc.M(b, i, j) != 0.0;
                if (!bAny) continue;
                CString strRow;
                strRow.Format("%s\t%s", calc.Name(i).GetString(), calc.Name(j).GetString());
                for (int b = 0; b < nBands; b++) {
                    CString strValue;
                    strValue.Format("\t%g", calc.M(b, i, j));
                    strRow += strValue;
                }
                strLine += strRow + "\r\n";
            }
        context.Output(strLine);
    }
    context.EndMainProgress();
    return 1;
}
