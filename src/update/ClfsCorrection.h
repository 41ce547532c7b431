// CClfsCorrection keeps the coupling of every pair of the model's CLF modifier list within the
// pair's maximum CLF: where direct plus global CLF of a directed pair exceeds the maximum at a
// band, both are scaled down in proportion to 0.99 times the maximum. The changes gather in one
// update log that the model applies in one step; a debug report collects every section written
// during the object's life when a report path is set.
#pragma once

#include <memory>

#include "platform/base/Object.h"
#include "update/UpdateTrace.h"

class CGClfData;
class CHSEASubsystemTable;
class CMElement;
class CSEAModelData;
class CUpdateLog;

class CClfsCorrection : public CObject {
public:
    // The debug report: opened on the first write (created anew), written printf-style, nothing
    // written while it is not open.
    class CDbgFile : public CUpdateTraceFile {};

    explicit CClfsCorrection(CSEAModelData* pModel);
    ~CClfsCorrection() override;
    CClfsCorrection(const CClfsCorrection&) = delete;
    CClfsCorrection& operator=(const CClfsCorrection&) = delete;

    void SetDebugFileName(LPCTSTR lpszPath) { m_pDbgFile->SetFilePath(lpszPath); }
    // Collects the corrections of band nBand (-1 all bands); the number of records in the update
    // log, 0 when the log cannot be created. nFlag is not used by the correction.
    int CorrectClfs(int nBand, int nFlag = 0);
    // 1 when the model applied the log, 0 when there was nothing to apply or it was refused.
    int ApplyUpdates();
    // Records that keep the transmission CLFs of the project's transmission-CLF data at band n
    // (-1 all bands); the number of records, 0 without such data.
    int KeepTrClfs(int nBand);
    // Solves the model's results again (their input powers from the multiple-input-power
    // creator), listed in the report.
    void UpdateResults();

    // ---- queries (names without wave sign get the project's) ------------------------------------
    double GetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    double GetDClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    double GetGClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    double FindPendingValue(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind);
    double GetCurrentClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand, int nKind);
    double GetExpEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    double GetModalDensity(LPCTSTR lpszName, int nBand);
    // The structures connected to both, in the first one's order.
    int CollectSharedStructures(LPCTSTR lpszFirst, LPCTSTR lpszSecond, CHSEASubsystemTable& table);

    CSEAModelData* GetModel() const { return m_pModel; }
    CMElement* GetProject() const;
    CUpdateLog* GetUpdateLog() const { return m_pUpdateLog; }
    CDbgFile& GetDebugFile() { return *m_pDbgFile; }

    // ---- steps ----------------------------------------------------------------------------------
    void AddUpdate(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, int nKind, double dValue);
    int CorrectPair(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand);
    int KeepTrClf(class CHSEAClfFunction* pSpectrum, int nBand);
    void WriteSectionHeader(const char* pszTitle);

private:
    BOOL MakeUpdateLog();
    double BandFrequency(int nBand) const;

    CSEAModelData* m_pModel = nullptr;
    CGClfData* m_pGClfData = nullptr;
    CUpdateLog* m_pUpdateLog = nullptr;
    int m_nOwnsUpdateLog = 0;
    std::unique_ptr<CDbgFile> m_pDbgFile;
};

// The model's correction: corrects band nBand (-1 all) with the report at the trace path (none
// when null or empty); 1 when nothing needed a change, else the result of ApplyUpdates.
int CorrectClfsOfModel(CSEAModelData* pModel, int nBand, LPCTSTR lpszTracePath);
