// CMultiExpClfsUpdater brings a Hybrid SEA model in line with the project's transmission-CLF
// data (general data of kind 95: CLF spectra from source cavities into one receiving cavity,
// both directions) after the experimental SEA data changed. It reads the transmission CLFs as
// they are ("OLD"), recomputes the experimental data and makes each transmission-CLF set anew
// ("NEW"), and for every cavity pair SS1 -> SS3 and band whose value moved it changes the
// model's direct CLFs so that the model's transmission, the direct CLF SS1 -> SS3 plus the
// resonant paths (the measured energy ratio SS1 -> K times the CLF K -> SS3 over the structures
// K joined to both), equals the new value:
// - a raise (NEW > OLD) gives the direct CLF what the resonant paths leave of NEW;
// - a lowering (NEW < OLD) scales the changeable part (the direct CLF and the paths the CLF
//   modifier list marks) so that with the fixed paths it meets NEW.
// The reverse CLFs follow by reciprocity (n1 CLF13 = n3 CLF31). All changes of a run go into
// one update log that the model applies.
//
// The new transmission-CLF sets stand beside the old ones until the model takes the run's
// changes: only then do the old sets of kinds 95 and 93 leave the project (after a run of one
// band the new sets keep the old values in the other bands). A run that stops (the
// user declines to go on, nothing changed, the model refuses the log) removes the new sets again,
// so that the project keeps the data the model was made for and a later run sees the change.
//
// A debug trace is written when a path is set; its "[NO.]" counter runs through the program run.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "solver/ModClf.h"
#include "solver/SubsystemSet.h"
#include "update/UpdateTrace.h"

class CGClfData;
class CHSEADaqData;
class CHSEASubsystemTable;
class CMElement;
class CSEAModelData;
class CUpdateLog;

class CMultiExpClfsUpdater : public CObject {
public:
    enum : UINT {
        IDS_TIME_FORMAT = 8144,
        IDS_CHANGEABLE_NOT_POSITIVE = 8145,
    };
    static constexpr int kTrClfKind = 95;
    static constexpr int kMultiErKind = 93;

    // The debug trace: opened on the first write (created anew), written printf-style, nothing
    // written while it is not open or without a path.
    class CDbgFile : public CUpdateTraceFile {};

    // One direction of one transmission CLF: from the first to the second name, one value per
    // band, and the position of its set among the transmission-CLF sets.
    class CData : public CObject {
    public:
        CData(int nSetIndex, LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBands)
            : m_nSetIndex(nSetIndex), m_strFirst(lpszFirst), m_strSecond(lpszSecond),
              m_Values(static_cast<std::size_t>(nBands > 0 ? nBands : 0), 0.0) {}
        int m_nSetIndex;
        CString m_strFirst;
        CString m_strSecond;
        std::vector<double> m_Values;
        int GetCount() const { return static_cast<int>(m_Values.size()); }
    };

    // Each CLF spectrum gives two entries: direction 0 at an even position, direction 1 next.
    class CDataList {
    public:
        int GetCount() const { return static_cast<int>(m_Entries.size()); }
        CData* GetAt(int i) const {
            return i >= 0 && i < GetCount() ? m_Entries[static_cast<std::size_t>(i)].get() : nullptr;
        }
        CData* Add(std::unique_ptr<CData> pEntry);
        void RemoveAll() { m_Entries.clear(); }
        // The entry of the set with these names (byte for byte); null when none.
        CData* Find(int nSetIndex, LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
        // The largest set index; -1 when empty.
        int GetMaxSetIndex() const;
        // The first names of the set's direction-0 entries, in order.
        void GetSetSubsystems(int nSetIndex, CHSEASubsystemTable& table) const;
        // The first direction-0 entry of the set; null when the set has none.
        CData* GetSetFirst(int nSetIndex) const;

    private:
        std::vector<std::unique_ptr<CData>> m_Entries;
    };

    explicit CMultiExpClfsUpdater(CSEAModelData* pModel);
    ~CMultiExpClfsUpdater() override;
    CMultiExpClfsUpdater(const CMultiExpClfsUpdater&) = delete;
    CMultiExpClfsUpdater& operator=(const CMultiExpClfsUpdater&) = delete;

    void SetDebugFileName(LPCTSTR lpszPath) { m_pDbgFile->SetFilePath(lpszPath); }
    CSEAModelData* GetModel() const { return m_pModel; }
    CMElement* GetProject() const;
    CHSEADaqData* GetDaqData() const;
    CGClfData* GetGClfData() const { return m_pGClfData; }
    CModClfList* GetModClfList() const { return m_pModClfList.get(); }
    CDataList* GetOldData() const { return m_pOldData.get(); }
    CDataList* GetNewData() const { return m_pNewData.get(); }
    CUpdateLog* GetUpdateLog() const { return m_pUpdateLog; }
    CDbgFile& GetDebugFile() { return *m_pDbgFile; }

    // Reads OLD; when it holds anything, recomputes the experimental data, makes the new
    // transmission-CLF sets beside the old ones and reads NEW from them.
    void Begin();
    // Compares OLD with NEW at band nBand (-1 all bands) and fills the update log: the number
    // of records, 0 when there is nothing to do or the user stopped the run.
    int CollectChanges(int nBand);
    // Lets the model apply the log; on success the new transmission-CLF sets replace the old
    // ones. 1 when the model took the log, 0 when it was missing, empty or refused.
    int ApplyUpdates();
    // Recalculates the model's results (with multiple input powers).
    void UpdateResults();
    // Removes the new transmission-CLF sets again (the run did not change the model); nothing
    // once ApplyUpdates succeeded.
    void DiscardNewClfData();

    // ---- steps ----------------------------------------------------------------------------------
    // Reads the kind-95 spectra of the elements into the list ("OLD" or "NEW" in the trace); the
    // set index of element i is pSetIndexes[i] when given, else its position among the kind-95
    // elements. Gives the number of entries.
    int ReadClfData(CDataList& list, const std::vector<CMElement*>& elements, const std::vector<int>* pSetIndexes,
                    LPCTSTR lpszLabel);
    // The project's general data of kinds 95 and 93 in tree order.
    void CollectClfData(std::vector<CMElement*>& elements) const;
    // A new transmission-CLF set for each set of OLD, added under the project.
    void RecreateTrClfData();
    // 1 to go on, 0 when the user stopped the run.
    int RaiseStep(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszThird, double dOld, double dNew);
    int LowerStep(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszThird, double dOld, double dNew);

    // ---- building blocks (names without a wave suffix get the project's wave sign) -----------
    double GetModalDensity(LPCTSTR lpszName, int nBand) const;
    // The model's direct CLF when above 0, else 0.
    double GetDirectClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const;
    // The new value of the log's direct-CLF record of the pair and band; 0 when none.
    double GetPendingClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const;
    // The pending value when above 0, else the model's.
    double GetLogClf(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const;
    // The measured energy ratio (the side-swapped pair when the pair has none); a ratio that is
    // missing counts 0.
    double GetExpEnergyRatio(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand) const;
    // The structures the imported model joins both to the first and to the third subsystem, in
    // the first one's order.
    int CollectPathSubsystems(LPCTSTR lpszFirst, LPCTSTR lpszThird, CHSEASubsystemTable& table) const;
    // The resonant part: the sum over the path subsystems K of ER(first, K) x CLF(K, third), the
    // CLFs from the log (bFromLog) or from the model; each product also as a term (K, third,
    // names without wave suffix) when a list is given.
    double CalcResonantPart(int nBand, LPCTSTR lpszFirst, LPCTSTR lpszThird, BOOL bFromLog,
                            CDataSet3List<2>* pTerms) const;
    // Whether the modifier list marks the direct CLF of the term's pair as changeable.
    BOOL IsChangeable(const CDataSet3<2>& term) const;
    // Appends a direct-CLF record (names with wave signs) of the band.
    void AddChange(LPCTSTR lpszFirst, LPCTSTR lpszSecond, int nBand, double dValue);

private:
    BOOL MakeUpdateLog();
    double BandFrequency(int nBand) const;
    void RemoveClfData(std::vector<CMElement*>& elements);
    // After a run of one band: the new sets take the old values back in the other bands, which
    // the model was not brought in line with.
    void KeepUncomparedBands();
    static void ReleaseElements(std::vector<CMElement*>& elements);

    CSEAModelData* m_pModel;
    CGClfData* m_pGClfData = nullptr;
    std::unique_ptr<CDataList> m_pOldData;
    std::unique_ptr<CDataList> m_pNewData;
    std::unique_ptr<CModClfList> m_pModClfList;
    CUpdateLog* m_pUpdateLog = nullptr;
    int m_nOwnsUpdateLog = 0;
    std::unique_ptr<CDbgFile> m_pDbgFile;
    // The sets read as OLD (kinds 95 and 93) and the sets made anew, each with a reference of
    // ours; the set index each new set was made for.
    std::vector<CMElement*> m_OldElements;
    std::vector<CMElement*> m_NewElements;
    std::vector<int> m_NewSetIndexes;
    bool m_bCommitted = false;
    int m_nComparedBand = -1;
};

// The model's run: the updater with the trace at the path (none when null or empty), the
// model's modifier list, Begin, CollectChanges and ApplyUpdates, then UpdateResults when asked.
// 1 when the model took the changes, 0 otherwise.
int UpdateMultiExpClfsOfModel(CSEAModelData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTracePath);
