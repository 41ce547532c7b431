#include "update/VDC.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/ParamFileReader.h"
#include "core/SystemContext.h"
#include "platform/base/Path.h"

namespace VDC_cpp {

constexpr UINT IDS_VDC_PARAMETER_FILE = 7604;
constexpr double kFltMax = static_cast<double>(FLT_MAX);

using Spectrum = std::vector<double>;
using Side = std::vector<Spectrum>;

double At(const Spectrum& s, std::size_t h) {
    return h < s.size() ? s[h] : 0.0;
}

double Level(double v) {
    return 20.0 * std::log10(v);
}

// The sum of the levels of the non-zero bands over the band count.
double MeanLevel(const Spectrum& s, std::size_t nBands) {
    double dSum = 0.0;
    for (std::size_t h = 0; h < nBands; h++)
        if (At(s, h) != 0.0) dSum += Level(At(s, h));
    return dSum / static_cast<double>(nBands);
}

// The sum of f over the bands where both spectra are non-zero, over the band count.
template <class F> double MeanOver(const Spectrum& p, const Spectrum& q, std::size_t nBands, F f) {
    double dSum = 0.0;
    for (std::size_t h = 0; h < nBands; h++) {
        const double a = At(p, h), b = At(q, h);
        if (a != 0.0 && b != 0.0) dSum += f(a, b);
    }
    return dSum / static_cast<double>(nBands);
}

double MeanAbsLevelDiff(const Spectrum& p, const Spectrum& q, std::size_t nBands) {
    return MeanOver(p, q, nBands, [](double a, double b) { return std::fabs(Level(a / b)); });
}

// The smallest mean level difference between the candidate and another point (skipping nSkip);
// the largest single-precision value when there is none.
double NearestDiff(const Side& side, int nCandidate, int nSkip, std::size_t nBands) {
    double a = kFltMax;
    for (int j = 0; j < static_cast<int>(side.size()); j++) {
        if (j == nCandidate || j == nSkip) continue;
        const double v = MeanAbsLevelDiff(side[static_cast<std::size_t>(nCandidate)],
                                          side[static_cast<std::size_t>(j)], nBands);
        if (v < a) a = v;
    }
    return a;
}

// The point with the highest mean level (the lowest index on ties), skipping nSkip; -1 when
// none (also when every mean is NaN).
int LoudestPoint(const Side& side, std::size_t nBands, int nSkip) {
    int nBest = -1;
    double dBest = -kFltMax;
    for (int k = 0; k < static_cast<int>(side.size()); k++) {
        if (k == nSkip) continue;
        const double m = MeanLevel(side[static_cast<std::size_t>(k)], nBands);
        if (m > dBest) {
            dBest = m;
            nBest = k;
        }
    }
    return nBest;
}

// The number of bands where the candidate exceeds the largest other point (skipping the
// candidate and nSkip; the largest starts at 0) by more than the ratio.
int CountDominantBands(const Side& side, int nCandidate, int nSkip, std::size_t nBands, double dRatio) {
    const Spectrum& c = side[static_cast<std::size_t>(nCandidate)];
    int n = 0;
    for (std::size_t h = 0; h < nBands; h++) {
        double m = 0.0;
        for (int k = 0; k < static_cast<int>(side.size()); k++)
            if (k != nCandidate && k != nSkip && At(side[static_cast<std::size_t>(k)], h) > m)
                m = At(side[static_cast<std::size_t>(k)], h);
        if (At(c, h) / m > dRatio) n++;
    }
    return n;
}

} // namespace VDC_cpp

CString CVDC::s_strVersion;

CVDC::CVDC() = default;
CVDC::~CVDC() = default;

int CVDC::SetData(const VDSpectra& spectra) {
    m_input = spectra;
    return 1;
}

int CVDC::Check() {
    if (m_input.empty()) return 0;
    ReadParameters();
    m_flags.assign(m_input.size(), {});
    for (std::size_t i = 0; i < m_input.size(); i++) {
        m_flags[i].resize(m_input[i].size());
        for (std::size_t d = 0; d < m_input[i].size(); d++) {
            m_flags[i][d].resize(m_input[i][d].size());
            for (std::size_t x = 0; x < m_input[i][d].size(); x++)
                m_flags[i][d][x].assign(m_input[i][d][x].size(), 1);
        }
    }
    for (int i = 0; i < static_cast<int>(m_input.size()); i++)
        for (int d = 0; d < static_cast<int>(m_input[static_cast<std::size_t>(i)].size()); d++) {
            CheckSourceSide(i, d);
            CheckResponseSide(i, d);
        }
    return 1;
}

int CVDC::GetResult(VDFlags& flags) const {
    flags = m_flags;
    return 1;
}

BYTE CVDC::GetFlag(int i, int d, int x, int k) const {
    if (i < 0 || d < 0 || x < 0 || k < 0) return 1;
    const auto ui = static_cast<std::size_t>(i), ud = static_cast<std::size_t>(d),
               ux = static_cast<std::size_t>(x), uk = static_cast<std::size_t>(k);
    if (ui >= m_flags.size() || ud >= m_flags[ui].size() || ux >= m_flags[ui][ud].size() ||
        uk >= m_flags[ui][ud][ux].size())
        return 1;
    return m_flags[ui][ud][ux][uk];
}

void CVDC::CheckSourceSide(int i, int d) {
    using namespace VDC_cpp;
    const auto ui = static_cast<std::size_t>(i), ud = static_cast<std::size_t>(d);
    const auto& excitation = m_input[ui][ud];
    if (ui >= excitation.size()) return;
    const Side& r = excitation[ui];
    if (ud >= r.size()) return;
    const Spectrum& drive = r[ud];
    const std::size_t nBands = drive.size();
    // 1. The loudest point other than the driving one.
    const int k = LoudestPoint(r, nBands, d);
    if (k < 0) return;
    const Spectrum& c = r[static_cast<std::size_t>(k)];
    BYTE& flag = m_flags[ui][ud][ui][static_cast<std::size_t>(k)];
    // 2. Its closest neighbour.
    const double a = NearestDiff(r, k, d, nBands);
    // 3. A close neighbour makes it consistent.
    if (a < m_dS4) {
        flag = 1;
        return;
    }
    // 4. Its excess over the driving point.
    const double b =
        MeanOver(c, drive, nBands, [](double p, double q) { return std::max(0.0, Level(p / q)); });
    if (b > m_dS5) {
        flag = 0;
        return;
    }
    // 5. Its mean level against the driving point.
    const double dMean = MeanOver(c, drive, nBands, [](double p, double q) { return Level(p / q); });
    if (dMean > m_dS6) {
        flag = 0;
        return;
    }
    // 6. The bands where it stands out from every other point.
    flag = CountDominantBands(r, k, d, nBands, m_dS7v) < m_nS7n ? 1 : 0;
}

void CVDC::CheckResponseSide(int i, int d) {
    using namespace VDC_cpp;
    const auto ui = static_cast<std::size_t>(i), ud = static_cast<std::size_t>(d), ux = ui ^ 1U;
    const auto& excitation = m_input[ui][ud];
    if (ui >= excitation.size() || ux >= excitation.size()) return;
    const Side& r = excitation[ui];
    const Side& s = excitation[ux];
    if (ud >= r.size()) return;
    const Spectrum& drive = r[ud];
    const std::size_t nBands = drive.size();
    // 1. The loudest point of the response subsystem.
    const int k = LoudestPoint(s, nBands, -1);
    if (k < 0) return;
    const Spectrum& c = s[static_cast<std::size_t>(k)];
    BYTE& flag = m_flags[ui][ud][ux][static_cast<std::size_t>(k)];
    // 2. Its closest neighbour.
    const double a = NearestDiff(s, k, -1, nBands);
    if (a < m_dR4) {
        flag = 1;
        return;
    }
    // 4. Its excess over the driving point.
    const double b =
        MeanOver(c, drive, nBands, [](double p, double q) { return std::max(0.0, Level(p / q)); });
    if (b > m_dR5) {
        flag = 0;
        return;
    }
    // 5. Its excess over the loudest source point other than the driving one.
    double dSum = 0.0;
    for (std::size_t h = 0; h < nBands; h++) {
        double m = 0.0;
        for (int j = 0; j < static_cast<int>(r.size()); j++)
            if (j != d && At(r[static_cast<std::size_t>(j)], h) > m)
                m = At(r[static_cast<std::size_t>(j)], h);
        if (At(c, h) == 0.0 || m <= 0.0) continue;
        dSum += std::max(0.0, Level(At(c, h) / m));
    }
    if (dSum / static_cast<double>(nBands) > m_dR6) {
        flag = 0;
        return;
    }
    // 6. The bands where it stands out from every other response point.
    flag = CountDominantBands(s, k, -1, nBands, m_dR7v) < m_nR7n ? 1 : 0;
}

void CVDC::ReadParameters() {
    s_strVersion.Empty();
    const CString strFolder = PathWithoutTrailingSeparator(GetSystemContext().GetTempFilesFolder());
    CString strName;
    strName.LoadString(VDC_cpp::IDS_VDC_PARAMETER_FILE);
    if (strFolder.IsEmpty() || strName.IsEmpty()) return;
    CParamFileReader reader(16, TRUE);
    CString strVersion;
    if (!reader.Read(PathJoin(strFolder, strName), strVersion)) return;
    s_strVersion = strVersion;
    for (LPCTSTR lpszKey : {"S4", "S5", "S6", "S7v", "S7n", "R4", "R5", "R6", "R7v", "R7n"})
        if (reader.HasKey(lpszKey)) SetParameter(lpszKey, reader.GetDouble(lpszKey));
}

void CVDC::SetParameter(LPCTSTR lpszKey, double dValue) {
    const CString strKey(lpszKey ? lpszKey : "");
    // The counts take the value truncated toward zero; a value outside int's range is kept
    // at the nearest end rather than made undefined.
    const auto toInt = [](double v) {
        if (std::isnan(v)) return 0;
        return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
    };
    if (strKey == "S4")
        m_dS4 = dValue;
    else if (strKey == "S5")
        m_dS5 = dValue;
    else if (strKey == "S6")
        m_dS6 = dValue;
    else if (strKey == "S7v")
        m_dS7v = dValue;
    else if (strKey == "S7n")
        m_nS7n = toInt(dValue);
    else if (strKey == "R4")
        m_dR4 = dValue;
    else if (strKey == "R5")
        m_dR5 = dValue;
    else if (strKey == "R6")
        m_dR6 = dValue;
    else if (strKey == "R7v")
        m_dR7v = dValue;
    else if (strKey == "R7n")
        m_nR7n = toInt(dValue);
}
