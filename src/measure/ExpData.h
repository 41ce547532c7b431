// CExpData: one measured channel of one data set: the samples in physical units, a copy of the
// sensor that measured them and, once processed, its complex spectrum.
#pragma once

#include <complex>
#include <vector>

#include "core/MElement.h"
#include "daq/BaseDAQInterface.h"
#include "platform/base/Archive.h"

class CSensor;
class CExpDataSet;

// A measurement file that cannot be read: the archive's exception with the file and what is
// wrong in it. A damaged file has the cause badIndex, a file of a newer program badSchema.
class CDaqFileException : public CArchiveException {
public:
    CDaqFileException(LPCTSTR lpszFileName, LPCTSTR lpszWhat, int nCause = badIndex)
        : CArchiveException(nCause, lpszFileName), m_strWhat(lpszWhat) {}
    std::string ErrorText() const override;
    CString m_strWhat;
};
[[noreturn]] void ThrowDamagedDaqFile(CArchive& ar, LPCTSTR lpszWhat);
// Refuses an object stored by a newer program: nStored is its stored schema, nNewest the
// newest this program reads.
[[noreturn]] void ThrowNewerDaqFile(CArchive& ar, LPCTSTR lpszObject, UINT nStored, UINT nNewest);
// Refuses, as damaged, a count of bytes beyond the end of the file.
void EnsureDaqBytes(CArchive& ar, ULONGLONG nBytes, LPCTSTR lpszWhat);

// Reads nCount children of older files stored inline (string name, int32 kind, then the
// child's own body without a class tag) and adds them to the parent.
template <class T>
void ReadInlineChildren(CArchive& ar, CMElement& parent, DWORD nCount) {
    // Each child takes at least its name's length byte, its kind and its own element header.
    EnsureDaqBytes(ar, static_cast<ULONGLONG>(nCount) * 14u, "a child count exceeds the file");
    for (DWORD i = 0; i < nCount; i++) {
        CString strName;
        int nKind = 0;
        ar >> strName >> nKind;
        T* pChild = new T(strName, &parent, nKind);
        try {
            ar.GetObjectSchema();  // the body has no stored schema
            pChild->Serialize(ar);
        } catch (...) {
            pChild->InternalRelease();
            throw;
        }
        pChild->SetParent(&parent);
        parent.AddChild(pChild);
    }
}

inline constexpr IID IID_IExpData = MakeGuid("{0E77E4DA-E358-4BA7-9760-EDB63DA2E0EE}");

// The automation interface of a channel record; the dispatch members of the same names.
class IExpData : public IDispatch {
public:
    STDMETHOD(get_RawDataSize)(LONG* pSize) PURE;
    STDMETHOD(get_RawDataValue)(LONG i, float* pValue) PURE;
    STDMETHOD(get_IsFFTFinished)(LONG* pValue) PURE;
    STDMETHOD(get_FFTDataSize)(LONG* pSize) PURE;
    STDMETHOD(get_FFTDataRealValue)(LONG i, float* pValue) PURE;
    STDMETHOD(get_FFTDataImagValue)(LONG i, float* pValue) PURE;
    STDMETHOD(ConvertToVelocity)(VARIANT_BOOL* pResult) PURE;
    STDMETHOD(GetRawDataArray)(VARIANT* pResult) PURE;
    STDMETHOD(GetFFTDataRealArray)(VARIANT* pResult) PURE;
    STDMETHOD(GetFFTDataImagArray)(VARIANT* pResult) PURE;

protected:
    ~IExpData() = default;
};

class CExpData : public CMElement {
    DECLARE_SERIAL(CExpData)
public:
    // Kinds of records.
    enum { kKindForce = 4, kKindAccResponse = 11, kKindMicResponse = 12, kKindDrivingPoint = 13, kKindSpeaker = 23 };
    static constexpr float kNoValue = -3.4028235e38f;

    CExpData();
    CExpData(LPCTSTR lpszName, CMElement* pParent, int nKind);
    ~CExpData() override;

    // ---- samples ---------------------------------------------------------------------------------
    // Discards the old samples; rows x samples per row zeroed samples. FALSE for negative sizes.
    BOOL Allocate(int nRows, int nPerRow);
    BOOL SetRow(const float* pValues, int nRow);
    // sample = volts x 1000 / input range / sensitivity; FALSE (nothing stored) for a row out of
    // range, or a zero input range or sensitivity of the sensor copy.
    BOOL SetVoltageRow(const float* pValues, int nRow);
    // Copies the channel record into the sensor copy; samples are rescaled by old / new
    // sensitivity when that changes (and both are non-zero).
    void SetSensorInfo(const CHANNELINFO& info);
    const CHANNELINFO& GetSensorInfo() const;
    CSensor* GetSensor() const { return m_pSensor; }
    // The sensor copy of records of the oldest files, made from sensitivity, unit selector
    // (0 acceleration in g, 1 acceleration, 2 force, 3 pressure, 4 velocity, 5 displacement) and
    // input range.
    void SetLegacySensor(float fSensitivity, int nUnitSelector, float fRange);

    int GetRawDataSize() const { return static_cast<int>(m_samples.size()); }
    const float* GetSamples() const { return m_samples.data(); }
    float* GetSamples() { return m_samples.data(); }
    int GetRowCount() const { return m_nRows; }
    int GetSamplesPerRow() const { return m_nPerRow; }
    float GetSamplingRate() const { return m_fSamplingRate; }
    void SetSamplingRate(float f) { m_fSamplingRate = f; }

    // ---- spectrum --------------------------------------------------------------------------------
    // The spectrum of the samples (see the .cpp); returns the line count L. Does nothing but
    // return L when the spectrum is current.
    int Process(float fCorner, int nWindow, BOOL bImpact, BOOL bFirstGeneration);
    // Process of nRecords records (at most kSideBySide), their line counts in pLines: the records
    // whose filter passes have the same length and sampling rate are filtered side by side, with
    // the results each would have alone.
    static constexpr int kSideBySide = 8;
    static void ProcessSideBySide(CExpData* const* ppRecords, int nRecords, float fCorner, int nWindow, BOOL bImpact,
                                  BOOL bFirstGeneration, int* pLines);
    // Divides lines 1..L-1 of an acceleration spectrum (not in g) by j omega. FALSE otherwise,
    // and without a spectrum.
    BOOL ConvertToVelocity();
    void ClearSpectrum();
    BOOL IsFFTFinished() const { return m_bFFTFinished; }
    void InvalidateSpectrum() { m_bFFTFinished = FALSE; }
    int GetFFTDataSize() const { return m_nLines; }
    // The transform size N; the spectrum holds lines 0 .. N/2 (the samples are real, so line
    // N - k is the conjugate of line k).
    int GetFFTSize() const { return m_nFFTSize; }
    float GetResolution() const { return m_fResolution; }
    // Lines 0 .. N/2.
    const std::vector<float>& GetRealPart() const { return m_re; }
    const std::vector<float>& GetImagPart() const { return m_im; }
    // Line k of the whole spectrum, 0 <= k < N.
    std::complex<float> GetLine(int k) const {
        const int nHalf = m_nFFTSize / 2;
        if (k <= nHalf) return {m_re[static_cast<size_t>(k)], m_im[static_cast<size_t>(k)]};
        return {m_re[static_cast<size_t>(m_nFFTSize - k)], -m_im[static_cast<size_t>(m_nFFTSize - k)]};
    }
    float GetRawMean() const { return m_fRawMean; }
    float GetFilteredMean() const { return m_fFilteredMean; }

    double LineMagnitude(int k) const;
    // Inline: the averages over data sets call them for every line.
    double LinePower(int k) const {
        if (k < 0 || k >= 2 * m_nLines || k >= GetFFTSize()) return kNoValue;
        const std::complex<float> x = GetLine(k);
        const double re = x.real(), im = x.imag();
        return re * re + im * im;
    }
    double LineFrequency(int k) const { return k * static_cast<double>(m_fResolution); }
    // X_ref(k) x conj(X_this(k)). Without a reference the data set's force record serves for an
    // acceleration record, its driving-point record otherwise.
    std::complex<float> CrossSpectrumLine(int k, const CExpData* pReference) const;
    // The same with the reference given.
    std::complex<float> CrossSpectrumLine(int k, const CExpData& reference) const {
        if (k < 0 || k >= 2 * m_nLines || k >= GetFFTSize() || k >= reference.GetFFTSize()) return {kNoValue, 0.0f};
        return reference.GetLine(k) * std::conj(GetLine(k));
    }
    double GetBandMagnitude(int nStart, int nCount, int nMode) const;

    // ---- scalar checks ---------------------------------------------------------------------------
    double GetMaxSample() const;
    double GetMinSample() const;
    double GetPeakAbs() const;
    double GetMaxLevel(BOOL bWithRange) const;
    double GetMinLevel(BOOL bWithRange) const;
    BOOL IsOverLimit(double dFraction) const;
    BOOL IsDoubleHit() const;
    double GetSquareIntegral() const;
    double GetDuration() const;
    CString GetSubsystemPart() const;

    CExpDataSet* GetDataSet() const;

    void Serialize(CArchive& ar) override;

    // The FFT size of n samples at the rate: the largest power of two not above n, or the
    // first-generation rule for impact (bImpact) or continuous records. 0 without samples, for
    // a rate that is not a positive number and for a size above kMaxFFTSize (no spectrum).
    static int FFTSize(int n, float fRate, BOOL bFirstGeneration, BOOL bImpact);
    // The largest transform: 2^24 points take about 320 MB of work and spectrum arrays.
    static constexpr int kMaxFFTSize = 1 << 24;
    // The highest sampling rate a measurement file may hold (the acquisition box takes at
    // most 102.4 kHz); the first-generation transform of a record grows with its rate.
    static constexpr float kMaxSamplingRate = 1.0e6f;

    // ---- automation (ExpProjectAutomation.cpp) ------------------------------------------------------
    LONG AutoGetRawDataSize();
    float AutoGetRawDataValue(LONG i);
    LONG AutoGetIsFFTFinished();
    LONG AutoGetFFTDataSize();
    float AutoGetFFTDataRealValue(LONG i);
    float AutoGetFFTDataImagValue(LONG i);
    BOOL AutoConvertToVelocity();
    VARIANT AutoGetRawDataArray();
    VARIANT AutoGetFFTDataRealArray();
    VARIANT AutoGetFFTDataImagArray();

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualExpData, IExpData)
        STDMETHOD(get_RawDataSize)(LONG* pSize) override;
        STDMETHOD(get_RawDataValue)(LONG i, float* pValue) override;
        STDMETHOD(get_IsFFTFinished)(LONG* pValue) override;
        STDMETHOD(get_FFTDataSize)(LONG* pSize) override;
        STDMETHOD(get_FFTDataRealValue)(LONG i, float* pValue) override;
        STDMETHOD(get_FFTDataImagValue)(LONG i, float* pValue) override;
        STDMETHOD(ConvertToVelocity)(VARIANT_BOOL* pResult) override;
        STDMETHOD(GetRawDataArray)(VARIANT* pResult) override;
        STDMETHOD(GetFFTDataRealArray)(VARIANT* pResult) override;
        STDMETHOD(GetFFTDataImagArray)(VARIANT* pResult) override;
    END_DUAL_INTERFACE_PART(DualExpData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IExpData)

private:
    void Transform(std::vector<float>& buffer, int nSize, float fScale);
    void ReadBody(CArchive& ar, UINT nSchema);
    void ReadLegacyBody(CArchive& ar, UINT nSchema);

    CSensor* m_pSensor = nullptr;
    BOOL m_bFFTFinished = FALSE;
    float m_fSamplingRate = 0.0f;
    std::vector<float> m_samples;
    int m_nPerRow = 0;
    int m_nRows = 0;
    int m_nLines = 0;
    int m_nFFTSize = 0;
    float m_fResolution = 0.0f;
    float m_fRawMean = 0.0f;
    float m_fFilteredMean = 0.0f;
    std::vector<float> m_im;
    std::vector<float> m_re;
};
