// The calculation options of one measurement experiment (CDAQOptions) and the switches of its
// local-point pairs (CCalcLPOption), with their automation interfaces IDAQOptions and
// ICalcLPOptions.
//
// A new options object starts from built-in defaults that the user's "DAQ_" values of the
// application's option key override. The switches are a matrix of bytes indexed
// [source subsystem][source point][response subsystem][response point]; 1 means the pair takes
// part in the calculation.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

class CArchive;

inline constexpr IID IID_ICalcLPOptions = MakeGuid("{6B1E4C52-93D7-4F0A-8E21-5C0F7A3B9D14}");
inline constexpr IID IID_IDAQOptions = MakeGuid("{3F8A2D61-0C4B-4E97-B5A3-7D12E9C46F08}");

class ICalcLPOptions : public IDispatch {
public:
    STDMETHOD(get_ClassName)(BSTR* pName) PURE;
    STDMETHOD(get_SubsystemCount)(LONG* pCount) PURE;
    STDMETHOD(get_LocalPointCount)(LONG* pCount) PURE;
    STDMETHOD(get_CalcLP)(LONG srcSub, LONG srcPoint, LONG rspSub, LONG rspPoint, VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_CalcLP)(LONG srcSub, LONG srcPoint, LONG rspSub, LONG rspPoint, VARIANT_BOOL value) PURE;
    STDMETHOD(Reset)(VARIANT_BOOL value) PURE;
    STDMETHOD(Resize)(LONG subsystems, LONG points) PURE;

protected:
    ~ICalcLPOptions() = default;
};

class IDAQOptions : public IDispatch {
public:
    STDMETHOD(get_ClassName)(BSTR* pName) PURE;
    STDMETHOD(get_IPMI)(LONG index, VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_IPMI)(LONG index, VARIANT_BOOL value) PURE;
    STDMETHOD(get_CalcEnergyAuto)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_CalcEnergyAuto)(VARIANT_BOOL value) PURE;
    STDMETHOD(get_DlfCalcMethod)(LONG* pValue) PURE;
    STDMETHOD(put_DlfCalcMethod)(LONG value) PURE;
    STDMETHOD(get_CalcAnaImpedance)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_CalcAnaImpedance)(VARIANT_BOOL value) PURE;
    STDMETHOD(get_CalcLPOptions)(ICalcLPOptions** ppOptions) PURE;
    STDMETHOD(get_BumpUpTDlfs)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_BumpUpTDlfs)(VARIANT_BOOL value) PURE;
    STDMETHOD(get_MovingAveFreq)(LONG index, LONG* pValue) PURE;
    STDMETHOD(put_MovingAveFreq)(LONG index, LONG value) PURE;
    STDMETHOD(get_CalcImpedance)(VARIANT_BOOL* pValue) PURE;
    STDMETHOD(put_CalcImpedance)(VARIANT_BOOL value) PURE;
    STDMETHOD(get_DataWindow)(LONG* pValue) PURE;
    STDMETHOD(put_DataWindow)(LONG value) PURE;
    STDMETHOD(get_HighPassFreq)(double* pValue) PURE;
    STDMETHOD(put_HighPassFreq)(double value) PURE;
    STDMETHOD(get_StartFreqIndex)(LONG* pValue) PURE;
    STDMETHOD(put_StartFreqIndex)(LONG value) PURE;
    STDMETHOD(get_EndFreqIndex)(LONG* pValue) PURE;
    STDMETHOD(put_EndFreqIndex)(LONG value) PURE;
    STDMETHOD(get_FreqBandType)(LONG* pValue) PURE;
    STDMETHOD(put_FreqBandType)(LONG value) PURE;
    STDMETHOD(get_ConstBandWidth)(double* pValue) PURE;
    STDMETHOD(put_ConstBandWidth)(double value) PURE;
    STDMETHOD(get_BandAveMethod)(LONG* pValue) PURE;
    STDMETHOD(put_BandAveMethod)(LONG value) PURE;
    STDMETHOD(get_LPAveMethod)(LONG index, LONG* pValue) PURE;
    STDMETHOD(put_LPAveMethod)(LONG index, LONG value) PURE;
    STDMETHOD(ResizeCalcLP)(LONG subsystems, LONG points) PURE;

protected:
    ~IDAQOptions() = default;
};

class CCalcLPOption : public CCmdTarget {
    DECLARE_SERIAL(CCalcLPOption)
public:
    // Stored matrices are bounded: more subsystems or points than these are refused on loading.
    enum { kMaxSubsystems = 4, kMaxLocalPoints = 256 };

    CCalcLPOption();
    ~CCalcLPOption() override;

    int GetSubsystemCount() const { return m_nSubsystems; }
    int GetLocalPointCount() const { return m_nPoints; }
    // Discards the switches; with both counts positive, every new cell is 1; else empty.
    void Allocate(int nSubsystems, int nPoints);
    // As Allocate, keeping every cell whose indices lie within the old and the new counts.
    void Resize(int nSubsystems, int nPoints);
    void Reset(int nValue);
    // The indices are not checked: callers keep them below the counts.
    BYTE GetCalcLP(int s, int p, int r, int q) const { return m_cells[Index(s, p, r, q)]; }
    void SetCalcLP(int s, int p, int r, int q, int nValue) { m_cells[Index(s, p, r, q)] = static_cast<BYTE>(nValue); }
    void CopyFrom(const CCalcLPOption& other);

    // (Schema 0) int32 subsystems, int32 points, one byte per cell, response point innermost.
    void Serialize(CArchive& ar) override;

protected:
    std::size_t Index(int s, int p, int r, int q) const {
        return ((static_cast<std::size_t>(s) * m_nPoints + p) * m_nSubsystems + r) * m_nPoints + q;
    }

    // ---- automation ---------------------------------------------------------------------------
    CString AutoGetClassName();
    LONG AutoGetSubsystemCount();
    LONG AutoGetLocalPointCount();
    BOOL AutoGetCalcLP(LONG s, LONG p, LONG r, LONG q);
    void AutoSetCalcLP(LONG s, LONG p, LONG r, LONG q, BOOL bValue);
    void AutoReset(BOOL bValue);
    void AutoResize(LONG nSubsystems, LONG nPoints);
    void CheckCalcLPIndices(LONG s, LONG p, LONG r, LONG q) const;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualCalcLPOptions, ICalcLPOptions)
        STDMETHOD(get_ClassName)(BSTR* pName) override;
        STDMETHOD(get_SubsystemCount)(LONG* pCount) override;
        STDMETHOD(get_LocalPointCount)(LONG* pCount) override;
        STDMETHOD(get_CalcLP)(LONG s, LONG p, LONG r, LONG q, VARIANT_BOOL* pValue) override;
        STDMETHOD(put_CalcLP)(LONG s, LONG p, LONG r, LONG q, VARIANT_BOOL value) override;
        STDMETHOD(Reset)(VARIANT_BOOL value) override;
        STDMETHOD(Resize)(LONG subsystems, LONG points) override;
    END_DUAL_INTERFACE_PART(DualCalcLPOptions)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ICalcLPOptions)

private:
    int m_nSubsystems = 0;
    int m_nPoints = 0;
    std::vector<BYTE> m_cells;
};

class CDAQOptions : public CCmdTarget {
    DECLARE_SERIAL(CDAQOptions)
public:
    // Defaults, then the user's "DAQ_" values.
    CDAQOptions();
    ~CDAQOptions() override;

    void LoadFromRegistry();
    // Each writes its values in order and stops at the first failed write; TRUE when the key
    // opened and every write succeeded.
    BOOL SaveCalcMethodSettings();
    BOOL SaveDecayRateSettings();
    BOOL SaveWindowingSetting();
    BOOL SaveHighPassSetting();
    BOOL SaveBandAveMethodSetting();
    BOOL SaveLPAveMethodSettings();

    CString GetCalcMethodName() const;
    CString GetMeanMethodName() const;
    CString GetWindowingName() const;
    CString GetBandAveMethodName() const;
    CString GetLPAveMethodName(int nSlot) const;

    // A new equal object through the archive; the caller owns it (one reference).
    CDAQOptions* Clone() const;
    void ResizeCalcLP(int nSubsystems, int nPoints) { CalcLPOptions.Resize(nSubsystems, nPoints); }

    // Schema 19; older schemas by their own layouts.
    void Serialize(CArchive& ar) override;

    int IPMI[4] = {0, 0, 0, 0};
    int CalcEnergyAuto = 0;
    int DlfCalcMethod = 0;
    int MakeCalcLog = 1;
    int MeanMethod = 0;
    int CalcAnaImpedance = 0;
    int BumpUpTDlfs = 0;
    int MovingAveFreq[4] = {100, 100, 100, 100};
    int CalcImpedance = 1;
    int DataWindow = 0;
    double HighPassFreq = 0.0;
    int StartFreqIndex = 0;
    int EndFreqIndex = 0;
    double ConstBandWidth = 0.0;
    int FreqBandType = 0;
    int BandAveMethod = 1;
    int LPAveMethod[4] = {0, 0, 0, 0};
    CCalcLPOption CalcLPOptions;

protected:
    void SerializeOlder(CArchive& ar, UINT nSchema);

    // ---- automation ---------------------------------------------------------------------------
    CString AutoGetClassName();
    BOOL AutoGetIPMI(LONG nIndex);
    void AutoSetIPMI(LONG nIndex, BOOL bValue);
    BOOL AutoGetCalcEnergyAuto();
    void AutoSetCalcEnergyAuto(BOOL bValue);
    LONG AutoGetDlfCalcMethod();
    void AutoSetDlfCalcMethod(LONG nValue);
    BOOL AutoGetCalcAnaImpedance();
    void AutoSetCalcAnaImpedance(BOOL bValue);
    IDispatch* AutoGetCalcLPOptions();
    BOOL AutoGetBumpUpTDlfs();
    void AutoSetBumpUpTDlfs(BOOL bValue);
    LONG AutoGetMovingAveFreq(LONG nIndex);
    void AutoSetMovingAveFreq(LONG nIndex, LONG nValue);
    BOOL AutoGetCalcImpedance();
    void AutoSetCalcImpedance(BOOL bValue);
    LONG AutoGetDataWindow();
    void AutoSetDataWindow(LONG nValue);
    double AutoGetHighPassFreq();
    void AutoSetHighPassFreq(double dValue);
    LONG AutoGetStartFreqIndex();
    void AutoSetStartFreqIndex(LONG nValue);
    LONG AutoGetEndFreqIndex();
    void AutoSetEndFreqIndex(LONG nValue);
    LONG AutoGetFreqBandType();
    void AutoSetFreqBandType(LONG nValue);
    double AutoGetConstBandWidth();
    void AutoSetConstBandWidth(double dValue);
    LONG AutoGetBandAveMethod();
    void AutoSetBandAveMethod(LONG nValue);
    LONG AutoGetLPAveMethod(LONG nIndex);
    void AutoSetLPAveMethod(LONG nIndex, LONG nValue);
    void AutoResizeCalcLP(LONG nSubsystems, LONG nPoints);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualDAQOptions, IDAQOptions)
        STDMETHOD(get_ClassName)(BSTR* pName) override;
        STDMETHOD(get_IPMI)(LONG index, VARIANT_BOOL* pValue) override;
        STDMETHOD(put_IPMI)(LONG index, VARIANT_BOOL value) override;
        STDMETHOD(get_CalcEnergyAuto)(VARIANT_BOOL* pValue) override;
        STDMETHOD(put_CalcEnergyAuto)(VARIANT_BOOL value) override;
        STDMETHOD(get_DlfCalcMethod)(LONG* pValue) override;
        STDMETHOD(put_DlfCalcMethod)(LONG value) override;
        STDMETHOD(get_CalcAnaImpedance)(VARIANT_BOOL* pValue) override;
        STDMETHOD(put_CalcAnaImpedance)(VARIANT_BOOL value) override;
        STDMETHOD(get_CalcLPOptions)(ICalcLPOptions** ppOptions) override;
        STDMETHOD(get_BumpUpTDlfs)(VARIANT_BOOL* pValue) override;
        STDMETHOD(put_BumpUpTDlfs)(VARIANT_BOOL value) override;
        STDMETHOD(get_MovingAveFreq)(LONG index, LONG* pValue) override;
        STDMETHOD(put_MovingAveFreq)(LONG index, LONG value) override;
        STDMETHOD(get_CalcImpedance)(VARIANT_BOOL* pValue) override;
        STDMETHOD(put_CalcImpedance)(VARIANT_BOOL value) override;
        STDMETHOD(get_DataWindow)(LONG* pValue) override;
        STDMETHOD(put_DataWindow)(LONG value) override;
        STDMETHOD(get_HighPassFreq)(double* pValue) override;
        STDMETHOD(put_HighPassFreq)(double value) override;
        STDMETHOD(get_StartFreqIndex)(LONG* pValue) override;
        STDMETHOD(put_StartFreqIndex)(LONG value) override;
        STDMETHOD(get_EndFreqIndex)(LONG* pValue) override;
        STDMETHOD(put_EndFreqIndex)(LONG value) override;
        STDMETHOD(get_FreqBandType)(LONG* pValue) override;
        STDMETHOD(put_FreqBandType)(LONG value) override;
        STDMETHOD(get_ConstBandWidth)(double* pValue) override;
        STDMETHOD(put_ConstBandWidth)(double value) override;
        STDMETHOD(get_BandAveMethod)(LONG* pValue) override;
        STDMETHOD(put_BandAveMethod)(LONG value) override;
        STDMETHOD(get_LPAveMethod)(LONG index, LONG* pValue) override;
        STDMETHOD(put_LPAveMethod)(LONG index, LONG value) override;
        STDMETHOD(ResizeCalcLP)(LONG subsystems, LONG points) override;
    END_DUAL_INTERFACE_PART(DualDAQOptions)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IDAQOptions)

private:
    CCalcLPOption* m_pReadSwitches = nullptr;  // the last switch object loaded, emptied
};

// The "DAQ_HighPass" string value converted by the C library's decimal conversion; 0.0 and
// FALSE when the option key does not open or the value is missing.
BOOL ReadDAQHighPassSetting(double& dValue);
// The application's option key by value name: each DWORD value read into its int (a missing
// value or a stored -1 keeps the int); FALSE when the key does not open.
BOOL ReadDAQRegistryInts(std::initializer_list<std::pair<LPCTSTR, int*>> values);
// Each int written as a DWORD value; FALSE when the key does not open or at the first failed
// write (the later values are not written).
BOOL WriteDAQRegistryInts(std::initializer_list<std::pair<LPCTSTR, int>> values);
