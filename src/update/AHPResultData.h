// What the hybrid processes ask of one solved result and its model at one band.
//
// CSSMgr maps each subsystem name of the project to the form the model knows it by (the name
// with its wave sign). CAHPMER gives the calculated and measured modal-energy ratios of a target
// to the result's source, in dB, and their difference. CAHPResultData binds one result: direct
// and global CLFs, DLFs, connections, the largest global CLFs, selections of subsystems by global
// CLF, by maximum CLF and by dominant-path share, the dominant path into a subsystem, and the
// layers of subsystems around the source with their stored errors. Every name goes through the
// name map before it reaches the model; a missing value is CGfxCalc::NoValue.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/File.h"
#include "platform/base/String.h"

class CHSEADominantPathData;
class CHSEAResultData;
class CMElement;
class CSEAModelData;
class IHSEAExperimentalData;

class CSSMgr {
public:
    virtual ~CSSMgr() = default;
    // map[name] = name with its wave sign, for every name of the project's subsystem table.
    void Build();
    // The canonical form; null when the name is not a key.
    LPCTSTR Lookup(LPCTSTR lpszName) const;
    int GetCount() const { return static_cast<int>(m_Map.size()); }

private:
    std::map<std::string, CString> m_Map;
};

class CAHPMER {
public:
    virtual ~CAHPMER() = default;
    void SetResultData(CHSEAResultData* pResult);
    CHSEAResultData* GetResultData() const { return m_pResultData; }
    void SetFreqIndex(int nBand) { m_nBand = nBand; }
    int GetFreqIndex() const { return m_nBand; }
    const CString& GetSourceName() const { return m_strSource; }
    // A copy of the source subsystem name of the bound result.
    CString GetSourceSubsystem() const { return m_strSource; }

    // 0 when an output is null or no result is bound; else 1 with the three values in dB.
    int CalcMERValues(LPCTSTR lpszTarget, double* pCalc, double* pExp, double* pErr);
    double GetCalcMER(LPCTSTR lpszTarget);
    double GetExpMER(LPCTSTR lpszTarget);
    double GetMERError(LPCTSTR lpszTarget);

private:
    int m_nBand = -1;
    CHSEAResultData* m_pResultData = nullptr;
    CString m_strSource;
};

class CAHPResultData {
public:
    // The arguments of SelectByPathShare.
    struct PathShareSelection {
        CString Subsystem;
        double Fraction = 0.0;
        CHSEASubsystemTable* Output = nullptr;
        int AtLeast = 1;
        int StripSuffix = 1;
    };

    CAHPResultData();
    virtual ~CAHPResultData();
    CAHPResultData(const CAHPResultData&) = delete;
    CAHPResultData& operator=(const CAHPResultData&) = delete;

    void SetResultData(CHSEAResultData* pResult);
    CHSEAResultData* GetResultData() const { return m_pResultData; }
    CSEAModelData* GetModelData() const { return m_pModel; }
    void SetFreqIndex(int nBand) { m_nBand = nBand; }
    int GetFreqIndex() const { return m_nBand; }
    void SetSSMgr(CSSMgr* pMap) { m_pMap = pMap; }
    void SetLayerFilter(int nFilter) { m_nLayerFilter = nFilter; }
    const CString& GetSourceName() const { return m_strSource; }

    double GetDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo);
    double GetGClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) { return GetGClfOfKind(lpszFrom, lpszTo, -1); }
    double GetDcGClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) { return GetGClfOfKind(lpszFrom, lpszTo, 82); }
    double GetIdcGClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) { return GetGClfOfKind(lpszFrom, lpszTo, 83); }
    double GetIntrinsicDlf(LPCTSTR lpszSubsystem);
    double GetTotalDlf(LPCTSTR lpszSubsystem);
    double GetExpTotalDlf(LPCTSTR lpszSubsystem);
    int IsConnected(LPCTSTR lpszFrom, LPCTSTR lpszTo);

    int SelectByGClf(LPCTSTR lpszSubsystem, CHSEASubsystemTable& candidates, CHSEASubsystemTable& output,
                     int nPresent, int nKind);
    int SelectByDcGClf(LPCTSTR lpszSubsystem, CHSEASubsystemTable& candidates, CHSEASubsystemTable& output,
                       int nPresent) {
        return SelectByGClf(lpszSubsystem, candidates, output, nPresent, 82);
    }
    int SelectByIdcGClf(LPCTSTR lpszSubsystem, CHSEASubsystemTable& candidates, CHSEASubsystemTable& output,
                        int nPresent) {
        return SelectByGClf(lpszSubsystem, candidates, output, nPresent, 83);
    }
    int GetMaxGClfFrom(LPCTSTR lpszSubsystem, CString& strName, double& dValue, int nKind);
    int GetMaxGClf(CString& strFrom, CString& strTo, double& dValue, int nKind);
    int SelectByMaxClf(LPCTSTR lpszSubsystem, CHSEASubsystemTable& candidates, CHSEASubsystemTable& output,
                       int nPositive);

    int ListDominantPaths(LPCTSTR lpszSubsystem, CString& strName);
    int IsInputPath(LPCTSTR lpszSubsystem, int nRank, CString& strName);
    int SelectByPathShare(const PathShareSelection& selection);
    int IsMutualDominantPair(LPCTSTR lpszFirst, LPCTSTR lpszSecond);

    int GetLayerSubsystems(LPCTSTR lpszSubsystem, int nLayer, CHSEASubsystemTable& output);
    int BuildLayers(CHSEASubsystemTable* pFilter);
    CSSTbl1D* GetLayer(int nIndex) const;
    int GetLayerCount() const { return static_cast<int>(m_Layers.size()); }

    // Sets the result's multiple-input-power flag (1 for 1, else 0) and updates the result.
    BOOL RecalcResult(int nMip);

    // ---- the names other callers know these by ---------------------------------------------------
    BOOL SetMultiInputPowerCalc(int nMip) { return RecalcResult(nMip); }
    int FindMaxGClfFrom(LPCTSTR lpszSubsystem, CString& strName, double& dValue, int nKind) {
        return GetMaxGClfFrom(lpszSubsystem, strName, dValue, nKind);
    }
    int FindMaxGClf(CString& strFrom, CString& strTo, double& dValue, int nKind) {
        return GetMaxGClf(strFrom, strTo, dValue, nKind);
    }
    int SafeUpdateClf(LPCTSTR lpszSubsystem, CHSEASubsystemTable& candidates, CHSEASubsystemTable& output,
                      int nPositive) {
        return SelectByMaxClf(lpszSubsystem, candidates, output, nPositive);
    }
    int DumpPowerContributions(const PathShareSelection& selection) { return SelectByPathShare(selection); }
    int MakeLayerTables(CHSEASubsystemTable* pFilter) { return BuildLayers(pFilter); }

private:
    LPCTSTR Map(LPCTSTR lpszName) const;
    double GetGClfOfKind(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nKind);
    // The dominant paths into the subsystem at the band (the caller releases them) and the
    // number of real paths; null when the map does not hold the name or nothing can be built.
    CHSEADominantPathData* CalcPaths(LPCTSTR lpszSubsystem, int& nReal);

    CMElement* m_pProject = nullptr;
    IHSEAExperimentalData* m_pExpData = nullptr;
    int m_nBand = -1;
    CString m_strSource;
    CHSEAResultData* m_pResultData = nullptr;
    CSEAModelData* m_pModel = nullptr;
    CSSMgr* m_pMap = nullptr;
    std::vector<std::unique_ptr<CSSTbl1D>> m_Layers;
    int m_nLayerFilter = 0;
    CStdioFile m_File;
};
