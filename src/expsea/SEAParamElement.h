// CSEAParamElement: the common base of the SEA quantities derived from one measured experiment
// (the "SEA Results" container and its parameter elements). It holds one double per (excited
// slot, response slot, band) for four subsystem slots and fifty bands, one calc flag per slot
// pair (0 not calculated, 1 calculated, -1 calculated by IPMR), the band range with its centres,
// the line count of the measured spectra and the log of the run that made it.
#pragma once

#include <complex>
#include <functional>
#include <vector>

#include "core/MElement.h"
#include "measure/ExpSEAResults.h"

class CDAQExperiment;
class CDAQOptions;
class CExcitation;
class CExpProject;
class CLogFile;
class CMOctaveManager;
class CSEAProject;

// Kind codes of the elements below a measured project's SEA results.
inline constexpr int kKindSEAResults = 5;
inline constexpr int kKindSEAInputPower = 6;
inline constexpr int kKindSEAEnergy = 7;
inline constexpr int kKindSEALossFactor = 8;
inline constexpr int kKindSEACoherence = 10;
inline constexpr int kKindSEAModalDensity = 15;
inline constexpr int kKindSEAImpedance = 16;
inline constexpr int kKindSEANarrowEnergy = 19;
inline constexpr int kKindSEABandAveEnergy = 20;
inline constexpr int kKindSEATensileMod = 21;
inline constexpr int kKindSEAResponse = 22;
inline constexpr int kKindExpPv2Check = 24;

class CSEAParamElement : public CMElement, public IExpSEAParam {
    DECLARE_SERIAL(CSEAParamElement)
public:
    enum { kSlots = 4, kBands = 50, kMaxPoints = 60 };
    // The value of a pair that was not calculated (-FLT_MAX).
    static constexpr double kMissing = -3.4028234663852886e38;

    CSEAParamElement();  // for loading: empty name, no parent, kind -1
    CSEAParamElement(LPCTSTR lpszName, CMElement* pParent, int nKind);
    ~CSEAParamElement() override;

    // ---- reading -------------------------------------------------------------------------------
    int GetLastBand() override { return m_nLastBand; }
    int GetFirstBand() override { return m_nFirstBand; }
    // Band centre[b] in Hz; 0 for a band outside the range or outside 0..49.
    double GetBandCentre(int b) override;
    // value[i][j][b] when i, j < 4 and b < 50 (negative indexes are outside) and the pair's calc
    // flag is not 0; kMissing otherwise.
    double GetValue(int i, int j, int b) override;
    // 0 when i or j lies outside 0..3.
    int GetCalcFlag(int i, int j) override;
    int GetLineCount() const { return m_nLineCount; }
    CMOctaveManager* GetBands() const { return m_pBands; }
    CLogFile* GetLog() const { return m_pLog; }
    // TRUE when the band range lies within 0..49 and is not empty.
    BOOL HasBandRange() const;

    // ---- set-up by the run -----------------------------------------------------------------------
    // Keeps the band set (not owned) and the range and copies the centres of first..last from the
    // band set. A range outside 0..49 or with first above last is refused with message 1099: the
    // range becomes empty, so the element stays uncalculated; FALSE then.
    BOOL SetBands(CMOctaveManager* pBands, int nFirst, int nLast);
    void SetLineCount(int n) { m_nLineCount = n; }
    void SetLog(CLogFile* pLog) { m_pLog = pLog; }
    // Direct writes of the value table, as the calculations make them; indexes outside the table
    // are ignored.
    void SetValue(int i, int j, int b, double d);
    void SetCalcFlag(int i, int j, int nFlag);

    // ---- the chain element -> SEA results -> measured project -> experiment -------------------
    // The parent when it is the SEA results; null otherwise.
    CSEAProject* GetProject() const;
    // The measured project above the SEA results, its experiment and options; null when the
    // element does not hang below them.
    CExpProject* GetExpProject() const;
    CDAQExperiment* GetExperiment() const;
    CDAQOptions* GetOptions() const;
    // The experiment option BandAveMethod, and LPAveMethod of slot i; the options' defaults (1
    // and 0) when the element hangs below no experiment.
    int GetBandAveMethod() const;
    int GetLPAveMethod(int i) const;

    // ---- what the calculations read of the measured experiment (0 or null without it) ----------
    // The number of subsystem slots (at most 4) and the type of slot i (5 structural, 8
    // acoustic).
    int GetSlotCount() const;
    int GetSlotType(int i) const;
    // The local points of slot i (its sensor group) and the excitations of source slot i.
    int GetSlotLPCount(int i) const;
    int GetSlotExcitationCount(int i) const;
    double GetSlotMassVolume(int i) const;
    // The excitation at local point e of source slot i, or null.
    CExcitation* FindExcitation(int i, int e) const;
    // The first spectral line and the line count of band b from the measured project's band line
    // tables; FALSE (both 0) when the tables are missing or b lies outside them.
    BOOL GetBandLines(int b, int& nFirstLine, int& nLineCount) const;
    // TRUE when no slot has more excitations or local points than the tables hold; otherwise
    // FALSE after message 1097.
    BOOL CheckPointCounts() const;
    // The standard centres of the band set's domain between the centres of the first and the
    // last band (empty without a band set).
    void GetStandardCentresOfRange(std::vector<double>& centres) const;
    // Line count N of band b for BandAveMethod 0 (standard: GetStandardCentresOfRange): its own
    // when its centre is standard (or no band holds its nominal centre), else that of the band of
    // its nominal centre. The energies and the input power scale by the same N.
    int BandLineFactor(int b, const std::vector<double>& standard) const;
    // K of response slot j: its mass (type 5) or its volume over 1.21 x 343^2 (type 8).
    double GetSlotFactor(int j, int nType) const;
    // The arithmetic mean of the positive values fValue(excitation, l) over every existing
    // excitation e of slot i and every local point l of slot j whose switch is on (l != e with
    // bIPMR); 0 when there is none.
    double MeanOverPoints(int i, int j, BOOL bIPMR, const std::function<double(CExcitation*, int)>& fValue) const;
    // Mean non-driving response and mean ratio of non-driving to driving-point response of
    // structural slot i in band b, over the local points whose excitation exists.
    void GetTransferStatistics(int i, int b, double& dNonDrivingMean, double& dVelocityRatio) const;
    // The band magnitudes (mode nMode) of the response channels of slot j in band b over every
    // data set of every existing excitation of slot i and every local point with its switch on
    // (l != e with bIPMR); a channel without a value in that band gives none. Their number.
    int CollectBandMagnitudes(BOOL bIPMR, int i, int j, int b, int nMode, std::vector<double>& values) const;

    // ---- spectra ---------------------------------------------------------------------------------
    // The mean over lines start..start+count-1 (with bPositiveOnly: of the lines with a positive
    // real part only); 0 when start <= 0, start >= the line count, count <= 0 or no line counts.
    // The caller keeps start + count within the spectrum.
    std::complex<double> AverageComplexLines(const std::complex<double>* pSpectrum, int nStart, int nCount,
                                             BOOL bPositiveOnly) const;
    double AverageLines(const double* pValues, int nStart, int nCount) const;
    // Pair (i, j) in every band whose centre is no standard centre of the experiment's domain
    // takes the value of the band whose centre is that band's nominal centre, when the band set
    // has one. The calc flag does not change.
    void FillUnmeasuredBands(int i, int j);

    // Base record: marker -1, version 2, first and last band, line count, the centres of the
    // range, the 16 flags, the values of the range and two reserved blocks of zeros. Loading also
    // takes the version-1 form (2 x 2 pairs) and refuses a band range outside 0..49.
    void Serialize(CArchive& ar) override;

protected:
    // Copies line count, band set with range and log from the SEA results that is the parent
    // (the construction rule of every parameter element); nothing without one.
    void CopyRunSetup();
    // A table of the log (only while there is one): the title, the line "Freq(Hz)" with a column
    // lpszColumn (formatted with the point number from 1, twice) per point, then per band of the
    // range the centre "%g" and per point lpszCell formatted with fCell(point, band).
    void LogPointTable(const CString& strTitle, int nPoints, LPCTSTR lpszColumn, LPCTSTR lpszCell,
                       const std::function<CString(LPCTSTR lpszCell, int k, int b)>& fCell);
    // Message 1099: the band range lies outside the fifty band slots.
    static void ReportBadRange();
    // Message 1097: a slot has more excitations or local points than the tables hold.
    static void ReportTooManyPoints(int nSlot, int nCount);

    int m_nFirstBand = 0;
    int m_nLastBand = -1;
    int m_nLineCount = 0;
    CMOctaveManager* m_pBands = nullptr;  // owned by the SEA results
    CLogFile* m_pLog = nullptr;           // owned by the SEA results, during a run only
    double m_dCentre[kBands] = {};
    double m_dValue[kSlots][kSlots][kBands] = {};
    int m_nCalcFlag[kSlots][kSlots] = {};
};
