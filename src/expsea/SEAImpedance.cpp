/*
 * Turns the drive-point spectra of the structural slots into an impedance per local point and
 * band, then condenses these into the element's value table. The measured pass fills a complex and
 * a magnitude table. The optional analytical pass rewrites the complex one from the measured
 * magnitudes and the lowest band's real part, so it has to come second. The averaging pass reads
 * whatever complex values stand there at the end. Reads outside the tables give zero and writes
 * outside them are dropped.
 */
#include "expsea/SEAImpedance.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "core/GfxCalc.h"
#include "core/LogFile.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/StringTable.h"

IMPLEMENT_SERIAL(CSEAImpedance, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

namespace SEAImpedance_cpp {
constexpr UINT kIdNoPositiveImpedance = 7304;
constexpr double kTwoPi = 6.28318530717959;
constexpr double kPi = 3.14159265358979;
}  // namespace SEAImpedance_cpp

CSEAImpedance::CSEAImpedance() = default;

CSEAImpedance::CSEAImpedance(CMElement* pParent) : CSEAParamElement("Impedance", pParent, kKindSEAImpedance) {
    CopyRunSetup();
    const CDAQExperiment* p = GetExperiment();
    // A negative count would become a huge size in the conversion below, so it is raised to 0; the
    // tables are then empty and InTables refuses every index.
    m_nPoints = p ? std::max(0, p->GetMaxLocalPointCount()) : 0;
    const std::size_t n = static_cast<std::size_t>(kSlots) * static_cast<std::size_t>(m_nPoints) * kBands;
    m_impedance.assign(n, std::complex<double>());
    m_absImpedance.assign(n, 0.0);
    m_reversed.assign(static_cast<std::size_t>(kSlots) * static_cast<std::size_t>(m_nPoints), false);
}

CSEAImpedance::~CSEAImpedance() = default;

bool CSEAImpedance::InTables(int i, int k, int b) const {
    return static_cast<unsigned>(i) < kSlots && k >= 0 && k < m_nPoints && static_cast<unsigned>(b) < kBands;
}

std::size_t CSEAImpedance::Index(int i, int k, int b) const {
    // Bands vary fastest, then points, then slots. With 10 points and 50 bands, slot 1, point 2,
    // band 3 lies at (1 x 10 + 2) x 50 + 3 = 603.
    return (static_cast<std::size_t>(i) * static_cast<std::size_t>(m_nPoints) + static_cast<std::size_t>(k)) * kBands +
           static_cast<std::size_t>(b);
}

std::complex<double> CSEAImpedance::GetLPImpedance(int i, int k, int b) const {
    return InTables(i, k, b) ? m_impedance[Index(i, k, b)] : std::complex<double>();
}
double CSEAImpedance::GetLPAbsImpedance(int i, int k, int b) const {
    return InTables(i, k, b) ? m_absImpedance[Index(i, k, b)] : 0.0;
}
void CSEAImpedance::SetLPImpedance(int i, int k, int b, std::complex<double> z) {
    if (InTables(i, k, b)) m_impedance[Index(i, k, b)] = z;
}
void CSEAImpedance::SetLPAbsImpedance(int i, int k, int b, double d) {
    if (InTables(i, k, b)) m_absImpedance[Index(i, k, b)] = d;
}

BOOL CSEAImpedance::IsDrivePointReversed(int i, int k) const {
    return InTables(i, k, 0) && m_reversed[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_nPoints) +
                                           static_cast<std::size_t>(k)];
}

int CSEAImpedance::GetStructuralSlotCount() const {
    const CDAQExperiment* p = GetExperiment();
    return p ? std::clamp(p->GetStructureSubsystemCount(), 0, static_cast<int>(kSlots)) : 0;
}

int CSEAImpedance::Calculate() {
    if (m_pLog) m_pLog->WriteString("\n#BEGIN CALC_IMPEDANCE\n");
    CalcMeasured();
    const CDAQOptions* pOptions = GetOptions();
    if (pOptions && pOptions->CalcAnaImpedance) CalcAnalytical();
    AverageOverLPs();
    if (m_pLog) {
        LogImpedances();
        m_pLog->WriteString("#END CALC_IMPEDANCE\n");
    }
    return 1;
}

void CSEAImpedance::ReportNoPositiveImpedance(int i, int k, int b) {
    if (!m_pLog) return;
    const CExpProject* p = GetExpProject();
    CString s;
    s.Format(LoadText(SEAImpedance_cpp::kIdNoPositiveImpedance,
                         "No positive real impedance: subsystem %s, LP#%d, %g Hz"),
             p ? p->GetSubsystemName(i).GetString() : "", k + 1, m_dCentre[b]);
    m_pLog->WriteString(s + "\n");
}

void CSEAImpedance::CalcMeasured() {
    const int n = m_nLineCount;
    if (n <= 0 || !HasBandRange()) return;
    // The lines the bands read: each line's impedance is its own.
    int nLo = 0, nHi = 1;
    if (const CExpProject* pProject = GetExpProject()) pProject->GetBandLineSpan(m_nFirstBand, m_nLastBand, n, nLo, nHi);
    // The line impedances of the drive points side by side; their band values and reports
    // follow here in the points' order.
    struct CPoint {
        int i, k;
        const CExcitation* pExc;
        BOOL bDone = FALSE;
        std::vector<std::complex<double>> z;
    };
    std::vector<CPoint> points;
    for (int i = 0; i < GetStructuralSlotCount(); i++) {
        const int nPoints = std::min(m_nPoints, GetSlotLPCount(i));
        for (int k = 0; k < nPoints; k++)
            if (const CExcitation* pExc = FindExcitation(i, k)) points.push_back({i, k, pExc});
    }
    // Points may be worked on at the same time, so each call writes only to its own CPoint and its
    // own buffers. The shared tables, the log and m_reversed, whose vector<bool> packs several
    // flags into one word, are written in the serial loop afterwards.
    CExpProject::ForEachSideBySide(points.size(), [&points, n, nLo, nHi](std::size_t nPoint) {
        CPoint& point = points[nPoint];
        std::vector<double> gss(static_cast<std::size_t>(n));
        std::vector<std::complex<double>> gsr(static_cast<std::size_t>(n));
        // The spectra are stored at offset nLo, so index m below is still the absolute line
        // number. If either spectrum is unavailable, bDone stays FALSE and the point's table
        // entries are left as they were.
        if (!point.pExc->AverageAutoSpectrum(-1, -1, gss.data() + nLo, nLo, nHi - nLo, 0) ||
            !point.pExc->AverageCrossSpectrum(point.i, point.k, gsr.data() + nLo, nLo, nHi - nLo, 0))
            return;
        // A line without cross power has no impedance; it counts as zero.
        point.z.assign(static_cast<std::size_t>(n), std::complex<double>());
        // For Gss = 4 and Gsr = 1 + i the quotient is 2 - 2i and the impedance 2 + 2i.
        for (int m = nLo; m < nHi; m++) point.z[m] = gsr[m] != 0.0 ? std::conj(gss[m] / gsr[m]) : std::complex<double>();
        point.bDone = TRUE;
    });
    for (const CPoint& point : points) {
        if (!point.bDone) continue;
        const int i = point.i, k = point.k;
        int nNegative = 0, nPositive = 0;
        for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
            int f = 0, c = 0;
            GetBandLines(b, f, c);
            c = std::min(c, n - f);
            SetLPImpedance(i, k, b, AverageComplexLines(point.z.data(), f, c, TRUE));
            const std::complex<double> mean = AverageComplexLines(point.z.data(), f, c, FALSE);
            SetLPAbsImpedance(i, k, b, CGfxCalc::Hypot(mean.real(), mean.imag()));
            if (!(GetLPImpedance(i, k, b).real() > 0.0)) ReportNoPositiveImpedance(i, k, b);
            // A mean of exactly 0 votes for neither side, and a tie leaves the point unreversed.
            if (mean.real() < 0.0) nNegative++;
            else if (mean.real() > 0.0) nPositive++;
        }
        m_reversed[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_nPoints) + static_cast<std::size_t>(k)] =
            nNegative > nPositive;
    }
}

void CSEAImpedance::CalcAnalytical() {
    using namespace SEAImpedance_cpp;
    if (!HasBandRange()) return;
    const double pi2 = kPi * kPi;
    for (int i = 0; i < GetStructuralSlotCount(); i++) {
        const int nPoints = std::min(m_nPoints, GetSlotLPCount(i));
        for (int k = 0; k < nPoints; k++) {
            // The recursion starts from this measured real part. Without a positive one the
            // point's lowest band is cleared and its other bands keep their measured values.
            double u = GetLPImpedance(i, k, m_nFirstBand).real();
            if (u <= 0.0) {
                SetLPImpedance(i, k, m_nFirstBand, {});
                continue;
            }
            // Each step derives band m from band m - 1. The real part w solves ((w + u) / 2)^2 +
            // (pi wc (w - u) / (2 dw))^2 = (A1^2 + A2^2) / 2: the mean real part and an imaginary
            // part proportional to its slope must give the mean squared magnitude of the two
            // bands.
            for (int m = m_nFirstBand + 1; m <= m_nLastBand; m++) {
                const double f1 = m_dCentre[m - 1], f2 = m_dCentre[m];
                const double A1 = GetLPAbsImpedance(i, k, m - 1), A2 = GetLPAbsImpedance(i, k, m);
                const double wc = kTwoPi * (f1 + f2) * 0.5;
                const double dw = kTwoPi * f2 - kTwoPi * f1;
                const double T = pi2 * wc * wc + dw * dw;
                const double Q = pi2 * wc * wc - dw * dw;
                const double V = T * (A2 * A2 + A1 * A1) * 0.5 - pi2 * wc * wc * u * u;
                double w = Q * u / T;
                // For rising centres this is the larger of the two roots; when V is not positive,
                // w stays at Q u / T. A flat magnitude keeps its value: with A1 = A2 = u = 5, V is
                // 25 dw^2, so w = (Q + 2 dw^2) x 5 / T = 5.
                if (V > 0.0) w += 2.0 * dw * std::sqrt(V) / T;
                // Two bands of one centre give no frequency step; the imaginary part is then 0.
                const double im = dw != 0.0 ? -0.5 * kPi * wc * (w - u) / dw : 0.0;
                SetLPImpedance(i, k, m, {w, im});
                u = w;
            }
            // The lowest band has no lower neighbour to take a slope from, so it borrows the
            // imaginary part of the band above; a range of one band keeps its measured value.
            if (m_nFirstBand + 1 <= m_nLastBand)
                SetLPImpedance(i, k, m_nFirstBand,
                               {GetLPImpedance(i, k, m_nFirstBand).real(), GetLPImpedance(i, k, m_nFirstBand + 1).imag()});
        }
    }
}

void CSEAImpedance::AverageOverLPs() {
    if (!HasBandRange()) return;
    for (int i = 0; i < GetStructuralSlotCount(); i++) {
        const int nPoints = std::min(m_nPoints, GetSlotLPCount(i));
        for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
            std::complex<double> sum;
            int n = 0;
            double dAbs = 0.0;
            for (int k = 0; k < nPoints; k++) {
                const std::complex<double> z = GetLPImpedance(i, k, b);
                // Only points with a positive real part enter the complex mean, while the
                // magnitude takes all points. Real parts 2, -1 and 4 give 3; magnitudes 5, 1 and 6
                // give 12 / 3 = 4.
                if (z.real() > 0.0) {
                    sum += z;
                    n++;
                }
                dAbs += GetLPAbsImpedance(i, k, b);
            }
            if (n > 0) {
                m_dValue[i][i][b] = (sum / static_cast<double>(n)).real();
                m_nCalcFlag[i][i] = 1;
            } else {
                m_dValue[i][i][b] = 0.0;
            }
            // i ^ 1 swaps 0 with 1 and 2 with 3, which places the magnitude in an off-diagonal
            // cell of the slot's own row.
            m_dValue[i][i ^ 1][b] = nPoints > 0 ? dAbs / nPoints : 0.0;
            m_nCalcFlag[i][i ^ 1] = 1;
        }
    }
}

void CSEAImpedance::LogImpedances() {
    if (!m_pLog || !HasBandRange()) return;
    const CDAQOptions* pOptions = GetOptions();
    const CExpProject* pProject = GetExpProject();
    CString s;
    s.Format("\nCalc Method (%d:Analytically, %d:Experimentally):%d\n", 1, 0, pOptions ? pOptions->CalcAnaImpedance : 0);
    m_pLog->WriteString(s);
    auto cell = [](LPCTSTR lpszCell, double a, double b = 0.0) {
        CString c;
        c.Format(lpszCell, a, b);
        return c;
    };
    for (int i = 0; i < GetStructuralSlotCount(); i++) {
        const int nPoints = std::min(m_nPoints, GetSlotLPCount(i));
        CString t;
        t.Format("\nLocal Point Impedances : %s\n", pProject ? pProject->GetSubsystemName(i).GetString() : "");
        LogPointTable(t, nPoints, "\tLP#%d(real)\tLP#%d(imag)", "\t%13.5e\t%13.5e", [&](LPCTSTR f, int k, int b) {
            return cell(f, GetLPImpedance(i, k, b).real(), GetLPImpedance(i, k, b).imag());
        });
        LogPointTable("\n(Absolute Impedance |Z|)\n", nPoints, "\tLP#%d", "\t%13.5e",
                      [&](LPCTSTR f, int k, int b) { return cell(f, GetLPAbsImpedance(i, k, b)); });
        LogPointTable("\n((Xcalc^2 + Ycalc^2)/|Z|^2)\n", nPoints, "\tLP#%d", "\t%13.5e", [&](LPCTSTR f, int k, int b) {
            // The magnitude table still holds the measured values here, so a ratio of 1 means that
            // the complex value reproduces them; a zero magnitude logs 0 instead of dividing.
            const double A = GetLPAbsImpedance(i, k, b);
            return cell(f, A != 0.0 ? std::norm(GetLPImpedance(i, k, b)) / (A * A) : 0.0);
        });
    }
}
