// CGClfGenerator: global CLFs and global-CLF markers of a Hybrid SEA model from the measurement
// and the model's solved results. The IDC method gives a pair that the imported model does not
// connect the global CLF alpha x TDLF(target) x ER(target/source) in the bands where the energy
// ratio that the power balance of the target predicts (equation a) stays below IDC times the
// measured one; the DC marker flags the bands of a connected pair whose measured
// ER(target/source) x TDLF(target) exceeds the source's TDLF. A marker is the global CLF 1e-20
// (present, carrying no energy); the marker passes set and remove only values inside
// (9e-21, 1.1e-20), so real global CLFs are never touched by them.
//
// The project, its experimental data, subsystem types, connections and process methods come from
// the system context. A generator lives for one operation; construction reads the parameter file
// (keys DC and IDC) of the temporary-files folder into the class-wide parameters.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CDbgFile;
class CHSEADaqData;
class CHSEAGeneralData;
class CHSEAModelData;
class CHSEAResultData;
class CHSEASubsystemTable;
class CMElement;

class CGClfGenerator {
public:
    // A global CLF of exactly this value marks a path that is present but carries no energy.
    static constexpr double kMarker = 1e-20;
    // The DC and IDC values when the parameter file or one of its keys is missing.
    static constexpr double kDefaultCriterion = 2.0;

    // Reads the parameter file; with a model, records the file's version in its tree under
    // "IMPORTED FILE\GCLF PARAMETERS" (only when the file was read).
    explicit CGClfGenerator(CHSEAModelData* pModel);
    virtual ~CGClfGenerator();
    CGClfGenerator(const CGClfGenerator&) = delete;
    CGClfGenerator& operator=(const CGClfGenerator&) = delete;

    static double GetDc() { return s_dDc; }
    static double GetIdc() { return s_dIdc; }
    // The parameter file's path: the temporary-files folder and string 7603.
    static CString GetParameterFilePath();

    // The IDC method over n bands: 1 with the global CLFs (0 where the criterion fails, alpha x
    // TDLF x ER where it holds, the marker where alpha is missing) and, when given, the measured
    // and the calculated ERs; 0, outputs untouched, when the source has no result of the model
    // or equation a fails.
    int CalcIdcGclf(LPCTSTR lpszSource, LPCTSTR lpszTarget, int n, double* pGclf, double* pMeasuredEr = nullptr,
                    double* pCalcEr = nullptr);
    // Equation a: TDLF(T) E(T) = sum over T's neighbours N of CLF(N->T) E(N), with the measured
    // CLF and ER of a neighbour where both are positive (measured-path ER) and the model's
    // elsewhere (model-path ER); calc ER is their sum. 0 without a result of the source or
    // without neighbours of the target.
    int CalcEquationA(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pCalcEr, double* pModelPathEr,
                      double* pMeasuredPathEr, int n);
    // DC markers of the pair over the experimental data's bands (at most nLength): 1e-20 where
    // ER(T/S) x TDLF(T) > TDLF(S) > 0, else 0. The optional outputs are set to 0. Always 1.
    int CalcDcMarkers(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nLength, double* pMarkers,
                      double* pOptional1 = nullptr, double* pOptional2 = nullptr);
    // The name by which the global-CLF table asks for the DC markers.
    int CalcDcGclf(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nLength, double* pMarkers,
                   double* pOptional1 = nullptr, double* pOptional2 = nullptr) {
        return CalcDcMarkers(lpszSource, lpszTarget, nLength, pMarkers, pOptional1, pOptional2);
    }
    // Sets and removes the DC and IDC markers of the model in the flagged bands (flags[k] == 1,
    // k < nCount) as one update log that the project applies (command log, results
    // recalculated); no log is kept when nothing changes. Returns the number of records
    // applied (0 also when the project refused the log).
    int RegenerateMarkers(const int* pFlags, int nCount);
    // The DC markers of every connected pair of the same kind class as CLF spectra of a new
    // general data set (kind 58, the experimental data's bands), owned by the caller; null when
    // it cannot be made (no experimental data).
    CHSEAGeneralData* CreateDcMarkerData();
    // The DC markers of the Direct records of the model's CLF modifier list written into the
    // model's global CLFs.
    void ApplyDirectModifierMarkers();
    // Flags of the bands in which a kind-82 global CLF from a connected neighbour into the
    // subsystem is at least 1e-20; 0, flags untouched, when it has no neighbour.
    int GetDcGclfInflowFlags(LPCTSTR lpszName, int* pFlags, int nCount);

    // ---- steps ------------------------------------------------------------------------------------
    // The first result of the model whose first input subsystem is the source; the current result.
    CHSEAResultData* FindSourceResult(LPCTSTR lpszSource);
    void GetMeasuredEr(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pEr, int n, BOOL bIgnoreFlags);
    int GetMeasuredErVr(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pEr, double* pVr, int n);
    int GetPairErVr(LPCTSTR lpszSource, LPCTSTR lpszTarget, double* pEr, double* pVr, int n);
    int CalcExpClfByEr(LPCTSTR lpszNeighbour, LPCTSTR lpszTarget, double* pClf, int n);
    // The project's subsystems of the kind class (5 structures, 8 cavities, 9 all), added when
    // missing, with the mirrored names when bMirror.
    void CollectSubsystems(CHSEASubsystemTable& table, int nKindClass, BOOL bMirror);
    void CollectInputSubsystems(CHSEASubsystemTable& table, BOOL bMirror);
    static int GetKindClass(LPCTSTR lpszName);
    static int IsBandProcessed(int nBand);
    static BOOL AllPositive(const double* p, int n);
    // Whether the value lies in the marker window (9e-21, 1.1e-20).
    static BOOL IsMarker(double d) { return d > 9e-21 && d < 1.1e-20; }
    // The marker rule: the value a band takes when the model holds cur and the pass proposes v.
    static double MarkerValue(double dCurrent, double dNew);

    CHSEAModelData* GetModel() const { return m_pModel; }
    CHSEADaqData* GetExperimentalData() const { return m_pDaq; }

private:
    void UpdateDcMarkers(class CUpdateLog& log, const int* pFlags, int nCount);
    void UpdateIdcMarkers(class CUpdateLog& log, const int* pFlags, int nCount);
    void AddMarkerUpdates(class CUpdateLog& log, const CString& strSource, const CString& strTarget,
                          const std::vector<double>& proposed, const int* pFlags, int nCount);
    void AddDcMarkers(LPCTSTR lpszSource, LPCTSTR lpszTarget, CHSEAGeneralData* pData);
    // The measured TDLF of the subsystem (wave sign added), read again for its mirrored name
    // when not all positive.
    void GetMeasuredTdlf(const CString& strName, double* p, int n);
    double BandCentre(int nBand) const;
    BOOL OpenDebugFile(CDbgFile& file, LPCTSTR lpszPrefix, LPCTSTR lpszSource, LPCTSTR lpszTarget);
    static CString WithWaveSign(LPCTSTR lpszName);
    static CString Mirrored(const CString& strName);

    CMElement* m_pProject = nullptr;
    CHSEADaqData* m_pDaq = nullptr;
    CHSEAModelData* m_pModel = nullptr;
    CHSEAResultData* m_pResult = nullptr;
    CDbgFile* m_pEquationAFile = nullptr;
    CDbgFile* m_pIdcFile = nullptr;

    static double s_dDc;
    static double s_dIdc;
};
