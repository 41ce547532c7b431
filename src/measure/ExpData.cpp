/*
 * Holds the samples of a measured record in rows, with the sensor they came from, and turns them
 * into a spectrum and figures. Samples enter through Allocate and the row setters or from an
 * archive, and code that changes them clears m_bFFTFinished. ProcessSideBySide works on up to
 * kSideBySide records at once: it copies the samples to per-thread buffers, high-pass filters
 * them, and lets Transform fill m_re and m_im and set the flag again. ConvertToVelocity rewrites
 * that spectrum in place, while the line and band functions only read it. Serialize writes one
 * layout and reads several, and inconsistent counts in a file end in a CDaqFileException.
 */
#include "measure/ExpData.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/GfxCalc.h"
#include "daq/Sensor.h"
#include "measure/DaqDataCheck.h"
#include "measure/ExpDataSet.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/numeric/Fft.h"

// Schema 3 is the layout Serialize writes. VERSIONABLE_SCHEMA lets objects stored with another
// schema reach Serialize, which picks the reader by number, so a change of layout needs a new
// number here and a branch there.
IMPLEMENT_SERIAL(CExpData, CMElement, VERSIONABLE_SCHEMA | 3)

namespace ExpData_cpp {

constexpr double kTwoPi = 6.28318530717959;
// The m_nQuantity value that ConvertToVelocity accepts and that CrossSpectrumLine pairs with a
// force record.
constexpr int kUnitAcceleration = 7;

// Adds a half and truncates, which rounds correctly only for x >= 0. FFTSize keeps to that, as it
// passes logarithms of values of at least 1: 10.97 gives 11.
int Round(double x) {
    return static_cast<int>(x + 0.5);
}
double Log2(double x) {
    return std::log10(x) / std::log10(2.0);
}
// Largest power of two not above n: 1000 gives 512. Comparing with n / 2 keeps p from overflowing
// near the top of int; n below 2 gives 1.
int FloorPow2(int n) {
    int p = 1;
    while (p <= n / 2) p *= 2;
    return p;
}
// Sums in double, so that a long record does not lose the small float samples against a large sum;
// an empty record has mean 0.
float Mean(const float* p, int n) {
    if (n <= 0) return 0.0f;
    double s = 0.0;
    for (int i = 0; i < n; i++) s += p[i];
    return static_cast<float>(s / n);
}
// Mean of each of nRecords records of n samples, each summed in its own order as Mean sums it:
// four sums side by side, so that each addition does not wait on the one before it.
void MeansSideBySide(const float* const* pp, int nRecords, int n, float* pOut) {
    int r = 0;
    // Six records take one turn here and leave the last two to Mean. The test n > 0 sends empty
    // records there as well, where they get 0 instead of a division by zero.
    for (; r + 4 <= nRecords && n > 0; r += 4) {
        const float *a = pp[r], *b = pp[r + 1], *c = pp[r + 2], *d = pp[r + 3];
        double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
        for (int i = 0; i < n; i++) {
            sa += a[i];
            sb += b[i];
            sc += c[i];
            sd += d[i];
        }
        pOut[r] = static_cast<float>(sa / n);
        pOut[r + 1] = static_cast<float>(sb / n);
        pOut[r + 2] = static_cast<float>(sc / n);
        pOut[r + 3] = static_cast<float>(sd / n);
    }
    for (; r < nRecords; r++) pOut[r] = Mean(pp[r], n);
}
// The transform's work array, kept between records of a thread (as the pre-treated samples
// are): allocating and clearing it for every record costs as much as the transform.
std::vector<float>& TransformScratch() {
    // The size and contents of the last use stay in place, so a caller must resize the array and
    // write each element it later reads.
    thread_local std::vector<float> s_work;
    return s_work;
}
float Window(int nWindow, int i, int m) {
    // x runs from -1 at i = 0 to 0 at i = m. With m = 4 and i = 2, x is -0.5, so the triangle (1)
    // gives 0.5 and the parabola (2) gives 0.75; other numbers leave the samples unweighted.
    const float x = static_cast<float>(i - m) / static_cast<float>(m);
    switch (nWindow) {
        case 1: return 1.0f - std::fabs(x);
        case 2: return 1.0f - x * x;
        default: return 1.0f;
    }
}

}  // namespace ExpData_cpp

std::string CDaqFileException::ErrorText() const {
    const std::string strFile = m_strFileName.IsEmpty() ? std::string("(unnamed)") : m_strFileName.str();
    if (m_cause == badSchema)
        return "The file " + strFile + " was written by a newer version of the program: " + m_strWhat.str() + ".";
    return "The measurement file " + strFile + " is damaged: " + m_strWhat.str() + ".";
}

void ThrowDamagedDaqFile(CArchive& ar, LPCTSTR lpszWhat) {
    throw CDaqFileException(ar.m_strFileName, lpszWhat);
}

void ThrowNewerDaqFile(CArchive& ar, LPCTSTR lpszObject, UINT nStored, UINT nNewest) {
    CString strWhat;
    strWhat.Format("its %s has version %u, this program reads up to version %u", lpszObject, nStored, nNewest);
    throw CDaqFileException(ar.m_strFileName, strWhat, CArchiveException::badSchema);
}

void EnsureDaqBytes(CArchive& ar, ULONGLONG nBytes, LPCTSTR lpszWhat) {
    try {
        ar.EnsureAvailable(nBytes);
    } catch (CArchiveException& e) {
        // Running out of bytes here means that a count in the file is larger than its data, so it
        // is reported as damage in the caller's words. Other archive errors pass through
        // unchanged.
        if (e.m_cause == CArchiveException::endOfFile) ThrowDamagedDaqFile(ar, lpszWhat);
        throw;
    }
}

// Both constructors create a sensor because GetSensorInfo dereferences m_pSensor without a test.
CExpData::CExpData() : m_pSensor(new CSensor()) {}

CExpData::CExpData(LPCTSTR lpszName, CMElement* pParent, int nKind)
    : CMElement(lpszName, pParent, nKind), m_pSensor(new CSensor()) {}

CExpData::~CExpData() {
    if (m_pSensor) m_pSensor->InternalRelease();
}

// Sets the shape and zeroes the samples. The product is formed in 64 bits and must fit an int:
// 65536 rows of 32768 samples are 2^31 and are refused. A refusal leaves the old shape and samples
// as they were; zero rows or samples are accepted.
BOOL CExpData::Allocate(int nRows, int nPerRow) {
    if (nRows < 0 || nPerRow < 0) return FALSE;
    const long long n = static_cast<long long>(nRows) * nPerRow;
    if (n > 0x7fffffffLL) return FALSE;
    m_samples.assign(static_cast<size_t>(n), 0.0f);
    m_nRows = nRows;
    m_nPerRow = nPerRow;
    m_bFFTFinished = FALSE;
    return TRUE;
}

BOOL CExpData::SetRow(const float* pValues, int nRow) {
    if (!pValues || nRow < 0 || nRow >= m_nRows) return FALSE;
    // pValues must hold m_nPerRow values, as the row is copied without a length to check against.
    std::copy(pValues, pValues + m_nPerRow, m_samples.begin() + static_cast<long>(nRow) * m_nPerRow);
    m_bFFTFinished = FALSE;
    return TRUE;
}

BOOL CExpData::SetVoltageRow(const float* pValues, int nRow) {
    const CHANNELINFO& info = GetSensorInfo();
    if (!pValues || nRow < 0 || nRow >= m_nRows || info.m_fRange == 0.0f || info.m_fSensitivity == 0.0f)
        return FALSE;
    float* pRow = m_samples.data() + static_cast<long>(nRow) * m_nPerRow;
    // With range 1 and sensitivity 10, an input of 0.5 is stored as 50. GetMaxLevel and
    // GetMinLevel multiply by the same two factors, which leads back to 500, the input times 1000.
    for (int i = 0; i < m_nPerRow; i++) pRow[i] = pValues[i] * 1000.0f / info.m_fRange / info.m_fSensitivity;
    m_bFFTFinished = FALSE;
    return TRUE;
}

const CHANNELINFO& CExpData::GetSensorInfo() const {
    return m_pSensor->m_info;
}

void CExpData::SetSensorInfo(const CHANNELINFO& info) {
    const float fOld = m_pSensor->m_info.m_fSensitivity;
    const float fNew = info.m_fSensitivity;
    m_pSensor->m_info = info;
    // Stored samples are already divided by the old sensitivity, so they are rescaled to the new
    // one: 50 at sensitivity 10 becomes 25 at 20, and sample times sensitivity stays 500. A zero
    // on either side gives no usable factor and leaves the samples alone, as does a change of
    // range.
    if (!m_samples.empty() && fOld != fNew && fOld != 0.0f && fNew != 0.0f) {
        const float fFactor = fOld / fNew;
        for (float& v : m_samples) v *= fFactor;
        m_bFFTFinished = FALSE;
    }
}

// Transform size for n samples, or 0 when there is nothing to transform or the size would exceed
// kMaxFFTSize. The current rule cuts to a power of two within the record, 512 for n = 1000; the
// first-generation rule for impacts may go beyond the record, and ProcessSideBySide then pads it.
int CExpData::FFTSize(int n, float fRate, BOOL bFirstGeneration, BOOL bImpact) {
    using namespace ExpData_cpp;
    if (n <= 0 || !(fRate > 0.0f) || !std::isfinite(fRate)) return 0;
    long long nSize = FloorPow2(n);
    if (bFirstGeneration) {
        // The exponents are bounded before they are shifted: a hostile rate must not overflow.
        auto pow2 = [](double x) { return 1LL << std::min(Round(Log2(x)), 40); };
        // The exponent is rounded, not cut: n = 1000 at a rate of 2000 gives log2 = 10.97 and thus
        // 2048. For an impact, 2n = 2000 gives 2048 too, so N is 2048.
        const long long n0 = pow2(std::max(static_cast<double>(n), static_cast<double>(fRate)));
        if (bImpact)
            nSize = std::max(n0, pow2(2.0 * n));
        else if (n0 <= n)
            nSize = n0;
    }
    return nSize <= kMaxFFTSize ? static_cast<int>(nSize) : 0;
}

// The first nSize values of buffer must be set. The result is divided by fScale, which carries the
// normalisation the caller wants.
void CExpData::Transform(std::vector<float>& buffer, int nSize, float fScale) {
    std::vector<float>& work = ExpData_cpp::TransformScratch();
    work.resize(2 * static_cast<size_t>(nSize) + 1);
    const float* pIn = buffer.data();
    // four1 counts its data from 1, so element 0 of the work array stays unused and the complex
    // values, real and imaginary part in turn, begin at element 1.
    float* pWork = work.data() + 1;
    int i = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= nSize; i += 4) {
        const __m128 x = _mm_loadu_ps(pIn + i);
        // Interleaves four samples with zeros to x0, 0, x1, 0 and x2, 0, x3, 0, the same layout
        // the scalar loop writes for the remainder.
        _mm_storeu_ps(pWork + 2 * i, _mm_unpacklo_ps(x, zero));
        _mm_storeu_ps(pWork + 2 * i + 4, _mm_unpackhi_ps(x, zero));
    }
#endif
    for (; i < nSize; i++) {
        pWork[2 * i] = pIn[i];
        pWork[2 * i + 1] = 0.0f;
    }
    four1(work.data(), static_cast<size_t>(nSize), 1);
    // The samples are real: lines 0 .. N/2 hold the spectrum, the others are their conjugates.
    const int nKept = nSize / 2 + 1;
    m_re.resize(static_cast<size_t>(nKept));
    m_im.resize(static_cast<size_t>(nKept));
    float* pRe = m_re.data();
    float* pIm = m_im.data();
    int k = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(fScale);
    for (; k + 4 <= nKept; k += 4) {
        const __m128 a = _mm_loadu_ps(pWork + 2 * k), b = _mm_loadu_ps(pWork + 2 * k + 4);
        // Picks the even places of the two loaded vectors as real parts; the next line picks the
        // odd ones as imaginary parts.
        _mm_storeu_ps(pRe + k, _mm_div_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), scale));
        _mm_storeu_ps(pIm + k, _mm_div_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)), scale));
    }
#endif
    for (; k < nKept; k++) {
        pRe[k] = pWork[2 * k] / fScale;
        pIm[k] = pWork[2 * k + 1] / fScale;
    }
    m_bFFTFinished = TRUE;
    m_nFFTSize = nSize;
    // One less than the lines stored: line N/2 is kept in m_re and m_im but lies outside m_nLines.
    m_nLines = nSize / 2;
}

int CExpData::Process(float fCorner, int nWindow, BOOL bImpact, BOOL bFirstGeneration) {
    CExpData* pThis = this;
    int nLines = 0;
    ProcessSideBySide(&pThis, 1, fCorner, nWindow, bImpact, bFirstGeneration, &nLines);
    return nLines;
}

void CExpData::ProcessSideBySide(CExpData* const* ppRecords, int nRecords, float fCorner, int nWindow, BOOL bImpact,
                                 BOOL bFirstGeneration, int* pLines) {
    using namespace ExpData_cpp;
    // Records beyond kSideBySide are not processed and their entries in pLines are not written, so
    // a caller with more must split them into groups.
    nRecords = std::clamp(nRecords, 0, kSideBySide);
    // What each record needs: its path (impact response, force or continuous), its transform
    // size N and the length of its filter passes.
    enum { kNone, kResponse, kForce, kContinuous };
    struct CPlan {
        CExpData* p = nullptr;
        int nPath = kNone, n = 0, N = 0, nLen = 0, nPass = 0;
        float dt = 0.0f;
        float* pBuffer = nullptr;
    } plans[kSideBySide];
    // The pre-treated samples of each record, kept between records of a thread.
    thread_local std::vector<float> s_buffers[kSideBySide];
    for (int r = 0; r < nRecords; r++) {
        CExpData* p = ppRecords[r];
        CPlan& plan = plans[r];
        plan.p = p;
        pLines[r] = p->m_nLines;
        // A finished record is skipped whatever corner, window or generation is asked for now. To
        // process it again with other settings, its flag must be cleared first, for instance by
        // ClearSpectrum.
        if (p->m_bFFTFinished) continue;
        const int n = p->GetRawDataSize();
        if (n <= 0 || p->m_fSamplingRate <= 0.0f) continue;  // only records with samples are processed
        const BOOL bForce = bImpact && p->GetID() == kKindForce;
        const int N = FFTSize(n, p->m_fSamplingRate, bFirstGeneration, bImpact);
        // The record keeps its earlier spectrum and pLines its earlier line count.
        if (N <= 0) continue;  // a transform beyond the largest is not made
        plan.nPath = bImpact ? (bForce ? kForce : kResponse) : kContinuous;
        plan.n = n;
        plan.N = N;
        plan.dt = 1.0f / p->m_fSamplingRate;
        // Spacing of the spectrum lines: a rate of 2048 with N = 1024 gives 2. ConvertToVelocity
        // builds its angular frequencies from it.
        p->m_fResolution = p->m_fSamplingRate / static_cast<float>(N);
        // Buffer length: the samples (current), or N padded with the last sample (first generation).
        plan.nLen = bFirstGeneration && bImpact ? std::max(N, n) : n;
        const int nUse = bFirstGeneration && bImpact ? plan.nLen : n;
        // Continuous: the first-generation rule filters only the N samples transformed.
        plan.nPass = plan.nPath == kContinuous ? (bFirstGeneration ? N : n) : nUse;
        // Every path writes all nLen samples before reading them.
        std::vector<float>& buffer = s_buffers[r];
        // nLen is never below N: under the current rule N is cut to fit n, and a padded impact
        // takes the larger of the two. Transform can therefore read N values.
        buffer.resize(static_cast<size_t>(plan.nLen));
        plan.pBuffer = buffer.data();
        const std::vector<float>& samples = p->m_samples;
        if (plan.nPath == kResponse || plan.nPath == kForce) {
            // An impact response holds its first sample after the pre-trigger part (the first
            // 5 %) over that part; both are padded with their last sample.
            const int m = plan.nPath == kResponse ? static_cast<int>(0.05 * n) : 0;
            const int nCopied = std::min(plan.nLen, n);
            // For an impact response with n = 1000, m is 50 and the first 50 places take
            // samples[50]. If N is 2048, the places from 1000 on take samples[999], so that the
            // filter meets no step at either end. For a force record m is 0 and this fill does
            // nothing.
            std::fill(buffer.begin(), buffer.begin() + std::min(m, nCopied), samples[static_cast<size_t>(m)]);
            if (m < nCopied) std::copy(samples.begin() + m, samples.begin() + nCopied, buffer.begin() + m);
            std::fill(buffer.begin() + nCopied, buffer.end(), samples[static_cast<size_t>(n - 1)]);
        } else {
            std::copy(samples.begin(), samples.end(), buffer.begin());
        }
    }
    // The means of the impact responses, of their samples before and of their buffers after
    // the filter: those of one length side by side.
    auto responseMeans = [&](bool bFiltered) {
        bool bDone[kSideBySide] = {};
        for (int r = 0; r < nRecords; r++) {
            if (bDone[r] || plans[r].nPath != kResponse) continue;
            const float* group[kSideBySide];
            int members[kSideBySide];
            int nGroup = 0;
            for (int q = r; q < nRecords; q++)
                if (!bDone[q] && plans[q].nPath == kResponse && plans[q].n == plans[r].n) {
                    bDone[q] = true;
                    members[nGroup] = q;
                    // Both means cover n values, so the padding of a first-generation buffer does
                    // not enter the filtered mean.
                    group[nGroup++] = bFiltered ? plans[q].pBuffer : plans[q].p->m_samples.data();
                }
            float means[kSideBySide];
            MeansSideBySide(group, nGroup, plans[r].n, means);
            for (int g = 0; g < nGroup; g++)
                (bFiltered ? plans[members[g]].p->m_fFilteredMean : plans[members[g]].p->m_fRawMean) = means[g];
        }
    };
    responseMeans(false);
    // One filter pass over the records of the paths asked for: those of the same pass length
    // and sampling interval go side by side.
    auto filterPass = [&](bool bResponsesOnly) {
        bool bDone[kSideBySide] = {};
        for (int r = 0; r < nRecords; r++) {
            const CPlan& a = plans[r];
            if (bDone[r] || a.nPath == kNone || (bResponsesOnly && a.nPath != kResponse)) continue;
            float* group[kSideBySide];
            int nGroup = 0;
            for (int q = r; q < nRecords; q++) {
                const CPlan& b = plans[q];
                if (bDone[q] || b.nPath == kNone || (bResponsesOnly && b.nPath != kResponse)) continue;
                // The filter call takes a single interval and a single length for the whole group,
                // so a record that differs in either waits for a later group.
                if (b.nPass != a.nPass || b.dt != a.dt) continue;
                bDone[q] = true;
                group[nGroup++] = b.pBuffer;
            }
            CGfxCalc::HighPassFilterSideBySide(fCorner, a.dt, group, nGroup, a.nPass);
        }
    };
    // First pass, for all planned records. Force and continuous records get only this one.
    filterPass(false);
    // An impact response's pre-trigger part holds its first sample after it, before and after
    // the first pass.
    bool bResponses = false;
    for (int r = 0; r < nRecords; r++)
        if (plans[r].nPath == kResponse) {
            const int m = static_cast<int>(0.05 * plans[r].n);
            float* pBuffer = plans[r].pBuffer;
            // The first pass has changed the held part, so it is set level again with the filtered
            // value at m before the second pass runs over it.
            for (int i = 0; i < m && i < plans[r].nLen; i++) pBuffer[i] = pBuffer[m];
            bResponses = true;
        }
    if (bResponses) {
        // The second pass must follow the refill above, and the filtered means must follow both
        // passes.
        filterPass(true);
        responseMeans(true);
    }
    for (int r = 0; r < nRecords; r++) {
        const CPlan& plan = plans[r];
        if (plan.nPath == kNone) continue;
        CExpData* p = plan.p;
        std::vector<float>& buffer = s_buffers[r];
        const int N = plan.N;
        if (plan.nPath == kResponse || plan.nPath == kForce) {
            p->Transform(buffer, N, static_cast<float>(N));
        } else {
            const int M = N / 2;
            // Sum of the squared weights, needed for the scale below. The window goes on after the
            // filter and covers just the N samples transformed.
            float fSum = 0.0f;
            for (int i = 0; i < N; i++) {
                const float w = Window(nWindow, i, M);
                buffer[static_cast<size_t>(i)] *= w;
                fSum += w * w;
            }
            // Dividing by sqrt(N * sum of w^2) makes up for the power the window removes. Without
            // a window the sum is N and the scale becomes N, the same as for the impact paths.
            p->Transform(buffer, N, std::sqrt(static_cast<float>(N) * fSum));
        }
        pLines[r] = p->m_nLines;
    }
}

// Integrates the spectrum by dividing each line by i * w: (re + i im) / (i w) = (im - i re) / w.
// With w = 6.283, the line (6.283, 0) becomes (0, -1). The sensor's quantity is not changed, so a
// second call without processing in between would divide again.
BOOL CExpData::ConvertToVelocity() {
    using namespace ExpData_cpp;
    const CHANNELINFO& info = GetSensorInfo();
    if (info.m_nQuantity != kUnitAcceleration || info.m_nUnitVariant != 0) return FALSE;
    // Without a spectrum (never processed, or cleared after a run) there is nothing to convert.
    if (m_re.empty()) return FALSE;
    // Lines N/2 + 1 .. N - 1 are the conjugates of the lines converted here; line N/2 keeps its value.
    const int nEnd = std::min(m_nLines, static_cast<int>(m_re.size()));
    const double dRes = static_cast<double>(m_fResolution);
    float* pRe = m_re.data();
    float* pIm = m_im.data();
    int k = 1;
#if defined(__SSE2__)
    // Two lines at a time: the same double operations in each lane.
    const __m128d twoPi = _mm_set1_pd(kTwoPi), res = _mm_set1_pd(dRes);
    const __m128d signBit = _mm_set1_pd(-0.0);
    for (; k + 2 <= nEnd; k += 2) {
        // _mm_set_pd takes the high lane first, so line k sits in the low lane, matching the order
        // in which the two floats are loaded and stored.
        const __m128d kk = _mm_set_pd(static_cast<double>(k + 1), static_cast<double>(k));
        const __m128d w = _mm_mul_pd(_mm_mul_pd(twoPi, kk), res);
        const __m128d re = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pRe + k))));
        const __m128d im = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pIm + k))));
        _mm_storel_pi(reinterpret_cast<__m64*>(pRe + k), _mm_cvtpd_ps(_mm_div_pd(im, w)));
        _mm_storel_pi(reinterpret_cast<__m64*>(pIm + k), _mm_cvtpd_ps(_mm_div_pd(_mm_xor_pd(re, signBit), w)));
    }
#endif
    for (; k < nEnd; k++) {
        const double w = kTwoPi * k * dRes;
        const float re = pRe[k], im = pIm[k];
        pRe[k] = static_cast<float>(im / w);
        pIm[k] = static_cast<float>(-re / w);
    }
    // The lines no longer match the samples' own transform; with the flag cleared, the next
    // processing rebuilds them from the samples.
    m_bFFTFinished = FALSE;
    return TRUE;
}

// Frees the memory of the spectrum but keeps the samples, so it can be computed again. m_nLines
// keeps its value too, hence a line count alone does not show that a spectrum exists.
void CExpData::ClearSpectrum() {
    m_re.clear();
    m_re.shrink_to_fit();
    m_im.clear();
    m_im.shrink_to_fit();
    m_nFFTSize = 0;
    m_bFFTFinished = FALSE;
}

double CExpData::LineMagnitude(int k) const {
    if (k < 0 || k >= m_nLines || k >= GetFFTSize()) return kNoValue;
    const std::complex<float> x = GetLine(k);
    return std::hypot(static_cast<double>(x.real()), static_cast<double>(x.imag()));
}

std::complex<float> CExpData::CrossSpectrumLine(int k, const CExpData* pReference) const {
    if (!pReference) {
        const CExpDataSet* pSet = GetDataSet();
        // Without a given reference, an acceleration record is paired with the force record of its
        // data set and any other quantity with the driving-point record. If there is no data set
        // or no such record, the result is kNoValue.
        const int nKind = GetSensorInfo().m_nQuantity == ExpData_cpp::kUnitAcceleration ? kKindForce : kKindDrivingPoint;
        pReference = pSet ? pSet->FindRecordOfKind(nKind) : nullptr;
    }
    if (!pReference) return {kNoValue, 0.0f};
    return CrossSpectrumLine(k, *pReference);
}

double CExpData::GetBandMagnitude(int nStart, int nCount, int nMode) const {
    if (nStart <= 0 || nStart >= m_nLines || nCount <= 0 || nCount >= m_nLines) return kNoValue;
    const int nEnd = std::min(nStart + nCount, GetFFTSize());
    double s = 0.0;
    if (nMode == 0) {
        for (int k = nStart; k < nEnd; k++) s += std::sqrt(LinePower(k));
        // Mode 0 is the mean magnitude: LinePower values of 4 and 9 give (2 + 3) / 2 = 2.5.
        return s / nCount;
    }
    if (nMode == 1) {
        for (int k = nStart; k < nEnd; k++) s += LinePower(k);
        // Mode 1 is the root of the summed power, doubled for the equal share of the conjugate
        // lines: 4 and 9 give sqrt(26), about 5.1.
        return std::sqrt(2.0 * s);
    }
    return kNoValue;
}

double CExpData::GetMaxSample() const {
    return m_samples.empty() ? 0.0 : *std::max_element(m_samples.begin(), m_samples.end());
}
double CExpData::GetMinSample() const {
    return m_samples.empty() ? 0.0 : *std::min_element(m_samples.begin(), m_samples.end());
}
double CExpData::GetPeakAbs() const {
    double d = 0.0;
    for (float v : m_samples) d = std::max(d, static_cast<double>(std::fabs(v)));
    return d;
}
// Turns the largest sample back into a signal level by undoing the division by sensitivity and, if
// asked, by range.
double CExpData::GetMaxLevel(BOOL bWithRange) const {
    const CHANNELINFO& info = GetSensorInfo();
    return GetMaxSample() * info.m_fSensitivity * (bWithRange ? info.m_fRange : 1.0f);
}
double CExpData::GetMinLevel(BOOL bWithRange) const {
    const CHANNELINFO& info = GetSensorInfo();
    return GetMinSample() * info.m_fSensitivity * (bWithRange ? info.m_fRange : 1.0f);
}
// A limit or fraction of zero switches the check off. With limit 50 and fraction 0.9, a peak of 45
// in either direction already counts as over.
BOOL CExpData::IsOverLimit(double dFraction) const {
    const float fLimit = GetSensorInfo().m_fLimit;
    return fLimit != 0.0f && dFraction != 0.0 && GetPeakAbs() >= fLimit * dFraction;
}

BOOL CExpData::IsDoubleHit() const {
    if (GetID() != kKindForce) return FALSE;
    return IsDoubleHitSamples(m_samples.data(), GetRawDataSize(), m_fSamplingRate);
}

// Sum of squares times the sampling interval: samples 3 and 4 at a rate of 100 give 25 / 100 =
// 0.25.
double CExpData::GetSquareIntegral() const {
    if (m_fSamplingRate == 0.0f) return 0.0;
    double s = 0.0;
    for (float v : m_samples) s += static_cast<double>(v) * v;
    return s / m_fSamplingRate;
}

double CExpData::GetDuration() const {
    return m_fSamplingRate == 0.0f ? 0.0 : GetRawDataSize() / static_cast<double>(m_fSamplingRate);
}

// "Wall - LP3" gives "Wall". A name without the mark, or one that begins with it, gives an empty
// string.
CString CExpData::GetSubsystemPart() const {
    const int nAt = GetName().Find(" - LP");
    return nAt > 0 ? GetName().Left(nAt) : CString();
}

// Null when the record has no parent or its parent is not a data set, so callers must test the
// result.
CExpDataSet* CExpData::GetDataSet() const {
    return dynamic_cast<CExpDataSet*>(GetParent());
}

void CExpData::ReadBody(CArchive& ar, UINT nSchema) {
    using namespace ExpData_cpp;
    ar >> m_fSamplingRate;
    // Schema 2 has one more integer here, which must be consumed for the following fields to line
    // up.
    if (nSchema == 2) {
        int nSkipped = 0;
        ar >> nSkipped;
    }
    int nPerRow = 0, nRows = 0, n = 0;
    ar >> nPerRow >> nRows >> n;
    if (nPerRow < 0 || nRows < 0 || n < 0) ThrowDamagedDaqFile(ar, "a record has a negative sample count");
    // The count is stored beside its two factors; the product is taken in 64 bits, so that large
    // factors cannot wrap round to a matching value.
    if (static_cast<long long>(nPerRow) * nRows != n) ThrowDamagedDaqFile(ar, "a record's rows times samples per row differ from its sample count");
    CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CSensor));
    if (!pOb) ThrowDamagedDaqFile(ar, "a record has no sensor");
    // The old sensor is released only once the new one has been read, so an exception during that
    // read leaves the record with a sensor.
    if (m_pSensor) m_pSensor->InternalRelease();
    m_pSensor = static_cast<CSensor*>(pOb);
    // Four bytes per sample must be there before memory is claimed, so a false count fails here
    // and not in a huge allocation.
    EnsureDaqBytes(ar, static_cast<ULONGLONG>(n) * 4u, "a record claims more samples than the file holds");
    m_samples.assign(static_cast<size_t>(n), 0.0f);
    for (float& v : m_samples) ar >> v;
    m_nPerRow = nPerRow;
    m_nRows = nRows;
    m_bFFTFinished = FALSE;
}

void CExpData::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        // ReadBody takes the fields in this same order: rate, samples per row, rows, count,
        // sensor, samples. The two must change together.
        ar << m_fSamplingRate << m_nPerRow << m_nRows << GetRawDataSize();
        ar.WriteObject(m_pSensor);
        for (float v : m_samples) ar << v;
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    // Schemas 0 and 1 hold sensor values in place of a sensor object; 2, 3 and an unknown schema
    // (-1) hold the object. Any other number is refused.
    if (nSchema == 0 || nSchema == 1)
        ReadLegacyBody(ar, nSchema);
    else if (nSchema == 2 || nSchema == 3 || nSchema == static_cast<UINT>(-1))
        ReadBody(ar, nSchema);
    else
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

// Builds sensor data from the few values an old record holds and passes it to SetSensorInfo, which
// rescales any samples present at that moment.
void CExpData::SetLegacySensor(float fSensitivity, int nUnitSelector, float fRange) {
    CSensor* pCopy = GetSensor();
    pCopy->m_strID = pCopy->m_strManufacturer = pCopy->m_strModel = pCopy->m_strSerial = "Unknown";
    CHANNELINFO info;
    info.m_nIndex = -1;
    info.m_strName = "";
    info.m_strLabel = "This is an old property before Ver.2.1.0";
    // Selectors 0 and 1 both mean quantity 7, but 0 gets unit variant 1, so ConvertToVelocity
    // accepts records of selector 1 and refuses those of 0. A selector outside the table gives
    // quantity 0.
    static const int units[] = {7, 7, 8, 15, 6, 4};
    const bool bKnown = nUnitSelector >= 0 && nUnitSelector < 6;
    info.m_nQuantity = bKnown ? units[nUnitSelector] : 0;
    info.m_nUnitVariant = nUnitSelector == 0 ? 1 : 0;
    info.m_fSensitivity = fSensitivity;
    info.m_fRange = fRange;
    info.m_fLimit = 0.0f;
    info.m_fChannelLevel = 0.0f;
    info.m_bAssigned = 0;
    info.m_nMode = 0;
    SetSensorInfo(info);
}

void CExpData::ReadLegacyBody(CArchive& ar, UINT nSchema) {
    float fSensitivity = 0.0f, fRange = 0.0f, fScale = 0.0f;
    int nSkipped = 0, nUnit = 0, nPerRow = 0, nRows = 0, n = 0;
    ar >> m_fSamplingRate >> nSkipped >> fSensitivity >> nUnit >> fRange >> fScale >> nPerRow >> nRows >> n;
    if (nPerRow < 0 || nRows < 0 || n < 0) ThrowDamagedDaqFile(ar, "a record has a negative sample count");
    if (static_cast<long long>(nPerRow) * nRows != n) ThrowDamagedDaqFile(ar, "a record's rows times samples per row differ from its sample count");
    // The oldest records hold raw values scaled by m / r / s; a zero factor would scale them to
    // infinities.
    if (nSchema == 0 && (fSensitivity == 0.0f || fRange == 0.0f || fScale == 0.0f))
        ThrowDamagedDaqFile(ar, "a record has a zero range, sensitivity or scale");
    EnsureDaqBytes(ar, static_cast<ULONGLONG>(n) * 4u, "a record claims more samples than the file holds");
    // Must come before SetLegacySensor: samples left from earlier would otherwise be rescaled to
    // the new sensitivity for nothing.
    m_samples.clear();
    SetLegacySensor(fSensitivity, nUnit, fRange);
    m_samples.assign(static_cast<size_t>(n), 0.0f);
    for (float& v : m_samples) ar >> v;
    // Only schema 0 needs conversion: a stored 100 with scale 2, range 1 and sensitivity 10
    // becomes 20. Schema 1 samples are taken as stored, which is why zero factors are tolerated
    // there.
    if (nSchema == 0)
        for (float& v : m_samples) v = v * fScale / fRange / fSensitivity;
    m_nPerRow = nPerRow;
    m_nRows = nRows;
    m_bFFTFinished = FALSE;
}
