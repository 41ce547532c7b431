// CSafeUpdate: the guarded check of a CLF change of a subsystem pair at one band of an SEA
// model. GetMaxClf gives the largest CLF the pair may take: the model's maximum CLF, or the
// bound that a transmission CLF between two cavities puts on the structure between them,
// whichever is smaller. UpdateClf checks a proposed change and records it, with what it implies,
// as pending values: a direct CLF from a structure into a cavity is routed through the cavity
// behind the structure (the cavity-to-cavity CLF takes up the rest of the transmission CLF); a
// change over the maximum, or one that would drive an internal DLF to zero or below, is refused.
// MakeUpdates turns the pending values into UPDATE records for the caller to apply. The object
// never leaves a change in the model.
//
// Transmission CLFs are CLF spectra (CHSEAClfFunction) under the general data sets of data type
// 95 directly under the model's project; what the object asks of the project (subsystem types,
// wave signs, connections) it asks the system context. The nested objects read the model of the
// CSafeUpdate that owns them, so objects on different models may be used at once, also on
// different threads (each object on one thread).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CHSEAClfFunction;
class CHSEAResultData;
class CMElement;
class CSEAModelData;
struct UPDATE;

class CSafeUpdate : public CObject {
public:
    // Message ids of the refusals.
    enum : UINT {
        IDS_CAVITY_PAIR_HAS_TRANSMISSION_CLF = 7668,  // %s, %s: the two cavities
        IDS_IDLF_NOT_POSITIVE = 8057,                 // %s: base name, %g: frequency
        IDS_ROUTED_CLF_NOT_POSITIVE = 8139,           // %s, %s: full names, %g: frequency
        IDS_CLF_OVER_MAXIMUM = 8140,                  // %s, %s: base names, %g: frequency
    };
    // The data type of the general data sets that hold transmission CLFs.
    static constexpr int kTransmissionClfDataType = 95;

    // One working subsystem: its base name (without wave suffix) and full name (with the wave
    // sign), each derived from the other when missing, and what the project says of it.
    class CSubsystem : public CObject {
    public:
        explicit CSubsystem(CSafeUpdate* pOwner, LPCTSTR lpszName = "");
        // A name with a wave suffix is the full name, else the base name; the other stays.
        void SetName(LPCTSTR lpszName);
        const CString& GetBaseName();
        const CString& GetFullName();
        // 0 structural, 1 acoustic, -1 neither.
        int GetKind();
        // 0 "-L", 1 "-R", 2 neither; -1 for an empty name.
        int GetSide();
        CString GetMirrorBaseName();
        CString GetMirrorFullName();
        // The owner model's modal density at the band (read again while not positive).
        double GetModalDensity(int nBand);
        void Reset();

    private:
        CSafeUpdate* m_pOwner;
        CString m_strBaseName;
        CString m_strFullName;
        double m_dModalDensity = 0.0;
        int m_nKind = -1;
        int m_nSide = -1;
    };

    // Owns its members; names are base names compared case-sensitively.
    class CSubsystemList : public CObject {
    public:
        explicit CSubsystemList(CSafeUpdate* pOwner) : m_pOwner(pOwner) {}
        int GetCount() const { return static_cast<int>(m_Members.size()); }
        CSubsystem* GetAt(int nIndex) const;
        // A new member with the name; null (nothing added) when one of that base name exists.
        CSubsystem* Add(LPCTSTR lpszName);
        int IndexOf(const CSubsystem* pMember) const;
        int IndexOfName(LPCTSTR lpszBaseName) const;
        CSubsystem* FindByName(LPCTSTR lpszName) const;
        BOOL RemoveByName(LPCTSTR lpszName);
        void RemoveAt(int nIndex, int nCount = 1);
        void RemoveAll() { m_Members.clear(); }

    private:
        CSafeUpdate* m_pOwner;
        std::vector<std::unique_ptr<CSubsystem>> m_Members;
    };

    // One pending value: the pair (not owned), the UPDATE kind, the band and the value.
    class CPairVal : public CObject {
    public:
        CSubsystem* m_pSource = nullptr;
        CSubsystem* m_pReceiver = nullptr;
        int m_nKind = -1;
        int m_nBand = -1;
        double m_dValue = 0.0;
        bool operator==(const CPairVal& other) const {
            return m_pSource == other.m_pSource && m_pReceiver == other.m_pReceiver && m_nKind == other.m_nKind &&
                   m_nBand == other.m_nBand && m_dValue == other.m_dValue;
        }
    };

    // Owns its entries, keyed by (source, receiver, kind, band); the pair is matched by the
    // identity of the subsystem objects or by their base names.
    class CPairValList : public CObject {
    public:
        int GetCount() const { return static_cast<int>(m_Entries.size()); }
        CPairVal* GetAt(int nIndex) const;
        int Find(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand) const;
        int FindByName(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, int nBand) const;
        void SetValue(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand, double dValue);
        // 0 when no entry matches.
        double GetValue(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand) const;
        double GetValueByName(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, int nBand) const;
        void RemoveAt(int nIndex, int nCount = 1);
        void RemoveAll() { m_Entries.clear(); }

    private:
        std::vector<std::unique_ptr<CPairVal>> m_Entries;
    };

    // The transmission CLF spectra of the owner's project, gathered on the first lookup.
    class CTrClfMgr : public CObject {
    public:
        explicit CTrClfMgr(CSafeUpdate* pOwner) : m_pOwner(pOwner) {}
        void LoadTrClfs();
        // The CLF from name1 to name2 at the band (names with wave sign; one without gets the
        // project's): the first spectrum stored for (name1, name2), or with bExact 0 also one
        // stored for (name2, name1) read backwards; 0 when none.
        double GetTrClf(LPCTSTR lpszName1, LPCTSTR lpszName2, int nBand, BOOL bExact);
        int GetCount() const { return static_cast<int>(m_Functions.size()); }

    private:
        CSafeUpdate* m_pOwner;
        BOOL m_bLoaded = FALSE;
        std::vector<CHSEAClfFunction*> m_Functions;  // not owned
    };

    // The UPDATE records made by MakeUpdates. The list owns them until the caller takes them
    // (Take, TakeAll); records nobody took are deleted with the list or by the next MakeUpdates.
    class CUpdateList : public CObject {
    public:
        int GetCount() const { return static_cast<int>(m_Records.size()); }
        UPDATE* GetAt(int nIndex) const;
        int Add(std::unique_ptr<UPDATE> pRecord);
        std::unique_ptr<UPDATE> Take(int nIndex);
        std::vector<std::unique_ptr<UPDATE>> TakeAll();
        void RemoveAt(int nIndex, int nCount = 1);
        void RemoveAll();
        void DeleteAll() { RemoveAll(); }
        ~CUpdateList() override;

    private:
        std::vector<std::unique_ptr<UPDATE>> m_Records;
    };

    CSafeUpdate();
    ~CSafeUpdate() override;
    CSafeUpdate(const CSafeUpdate&) = delete;
    CSafeUpdate& operator=(const CSafeUpdate&) = delete;

    void SetShowMessages(int nShow) { m_nShowMessages = nShow; }
    void SetFreqIndex(int nBand) { m_nBand = nBand; }
    void SetResultData(CHSEAResultData* pResult) { m_pResultData = pResult; }
    void SetModelData(CSEAModelData* pModel) { m_pModel = pModel; }
    int GetShowMessages() const { return m_nShowMessages; }
    int GetFreqIndex() const { return m_nBand; }
    CHSEAResultData* GetResultData() const { return m_pResultData; }
    CSEAModelData* GetModelData() const { return m_pModel; }
    // The model's project: the top of its element tree.
    CMElement* GetProject() const;
    CSubsystemList& GetPathList() { return m_PathList; }
    CSubsystemList& GetPlainList() { return m_PlainList; }
    CPairValList& GetPairValues() { return m_PairValues; }
    CTrClfMgr& GetTrClfMgr() { return m_TrClfs; }
    CUpdateList& GetUpdateList() { return m_Updates; }

    void ResetSubsystems();
    void ResetPairValues() { m_PairValues.RemoveAll(); }
    // 0 the source side, 2 the receiver side, 1 the first member of the path list (an empty one
    // added when the list is empty); null otherwise.
    CSubsystem* GetSubsystem(int i);

    // The cap of the CLF from source to receiver at the band; 0 when none applies.
    double GetMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    // 1 when the change is accepted (the pending values hold it and what it implies), 0 when
    // refused. Kind: the UPDATE kind (0 direct CLF, 1 global CLF, 2 total DLF with an empty
    // receiver, ...).
    int UpdateClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nKind, double dValue);
    // One UPDATE per pending value (comment as third name) in the update list, which is emptied
    // first; the number of records.
    int MakeUpdates(LPCTSTR lpszComment);

    // ---- the steps (public for the tools that build on them) -----------------------------------
    // The cavity's name; empty when there is none.
    CString FindCavityBehindSource(CSubsystem& source, CSubsystem& receiver);
    CString FindCavityBeyondReceiver(CSubsystem& source, CSubsystem& receiver);
    void CollectSharedStructures(CSubsystem& first, CSubsystem& second, CSubsystemList& list);
    double GetRemainingTrClf(CSubsystem& cavity, CSubsystemList& structures, CSubsystem& receiver,
                             BOOL bWithPending);
    double GetClfOverTdlf(LPCTSTR lpszFrom, LPCTSTR lpszTo);
    double GetPathMaxClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    int LimitPairAt(int nIndex, BOOL bAdjust);
    int LimitPair(CSubsystem* pSource, CSubsystem* pReceiver, int nKind, int nBand, BOOL bAdjust);
    int AnyPairOverMax();
    // Tries the pending values of the kinds that change an internal DLF on the model and puts
    // the model back: 1 when an internal DLF of a source would not stay positive.
    int TrialApply();

private:
    // The first cavity, other than the given one, joined to the structure with a positive
    // transmission CLF into the given cavity (bIntoCavity) or out of it; empty when none.
    CString FindCavityAcross(CSubsystem& structure, CSubsystem& cavity, BOOL bIntoCavity);
    int RouteThroughCavity(CSubsystem* pSource, CSubsystem* pReceiver, CSubsystem* pCavity);
    int CheckCavityToStructure(CSubsystem* pSource, CSubsystem* pReceiver);
    BOOL IsConnected(CSubsystem& a, CSubsystem& b);
    std::vector<CString> GetConnected(CSubsystem& s);
    double GetDirectClf(LPCTSTR lpszFrom, LPCTSTR lpszTo);
    double GetBandFrequency() const;
    double GetResultGlobalClf(LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    BOOL IsSymmetricModel() const;
    void Message(UINT nID, ...);

    int m_nShowMessages = 0;
    int m_nBand = -1;
    CHSEAResultData* m_pResultData = nullptr;
    CSEAModelData* m_pModel = nullptr;
    CSubsystem m_Source;
    CSubsystem m_Receiver;
    CSubsystemList m_PathList;
    CSubsystemList m_PlainList;
    CPairValList m_PairValues;
    CTrClfMgr m_TrClfs;
    CUpdateList m_Updates;
};
