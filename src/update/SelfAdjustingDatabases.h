// The self-adjusting CLF-ratio and DLF-alpha databases: measured loss-factor information kept in
// a form that carries over to other subsystem pairs (subsystems) of the same kind.
//
// CHSEAClfRatioDatabase (kind 37, one per project) holds CLF ratio groups, one per hand-picked
// set of measured pairs of one junction kind (point, line, area). A group stores per band and
// per pair the measured CLF ratio of the pair's experiment, and their geometric mean in the last
// column "Ave."; for any pair the user adds it derives CLF spectra, mean ratio x the analytical
// CLF of that pair in both directions.
//
// CHSEADlfAlphaDatabase (kind 44) holds DLF alpha groups of one subsystem kind (beam, shell,
// cavity): per band and subsystem the measured absorption coefficient alpha, their geometric
// mean "Ave.", and DLF spectra of added subsystems: mean alpha x the subsystem's DLF per alpha
// (CGfxSelfAdjusting) + the largest CLF out of the subsystem.
//
// The group's columns and "Ave." never change after creation; its spectra are refilled on every
// update. A group owns its column table and the table of the subsystems its spectra use, and
// stores both. The group classes count the groups made in the process (the number in a new
// group's name); a loaded group sets the counter to its stored value.
#pragma once

#include <vector>

#include "core/HSEAData.h"
#include "core/HSEAVectorFunction.h"
#include "solver/ClfRatioData.h"
#include "solver/DlfAlphaData.h"

class CHSEAClfFunction;
class CHSEADlfFunction;
class CHSEASubsystemTable;

// ---- the groups ------------------------------------------------------------------------------------

// What the two group classes share: the owned column table and subsystem table, the band
// frequencies taken from the database and the geometric mean of the measured columns.
class CHSEASelfAdjustingGroup : public CHSEAVectorFunction {
    DECLARE_DYNAMIC(CHSEASelfAdjustingGroup)
public:
    // The column of the means.
    static constexpr const char* kAverageColumn = "Ave.";

    ~CHSEASelfAdjustingGroup() override;

    // The subsystems (with wave signs) the group's spectra use; owned, never null once made or
    // loaded.
    CHSEASubsystemTable* GetOwnSubsystems() const { return m_pOwnSubsystems; }
    // The "Ave." value of the band; 0 outside.
    double GetAverage(int nBand);
    // Per band the geometric mean of the measured columns, exp(sum ln v / count), into "Ave.";
    // a value that is not positive makes the band's mean 0.
    void CalcAverage();

    // The vector part, the subsystem table, the column table, the group counter, the children.
    void Serialize(CArchive& ar) override;

protected:
    CHSEASelfAdjustingGroup() = default;
    // The column table is taken over (one reference); an empty subsystem table is made.
    CHSEASelfAdjustingGroup(LPCTSTR lpszName, CHSEASubsystemTable* pColumns, UINT nBands, CMElement* pParent, int nID);
    // The counter of the group's class.
    virtual DWORD& Counter() = 0;

    CHSEASubsystemTable* m_pColumns = nullptr;        // one reference
    CHSEASubsystemTable* m_pOwnSubsystems = nullptr;  // one reference
};

class CHSEAClfRatioGroup : public CHSEASelfAdjustingGroup {
    DECLARE_SERIAL(CHSEAClfRatioGroup)
public:
    static constexpr int kPointJunctionID = 32;
    static constexpr int kLineJunctionID = 33;
    static constexpr int kAreaJunctionID = 34;

    CHSEAClfRatioGroup();  // for loading
    CHSEAClfRatioGroup(LPCTSTR lpszName, CHSEASubsystemTable* pColumns, UINT nBands, CMElement* pParent, int nID);

    CHSEASubsystemTable* GetClfSubsystems() const { return GetOwnSubsystems(); }
    // The class-wide group counter.
    static DWORD GetGroupCounter() { return s_nCounter; }
    static void SetGroupCounter(DWORD n) { s_nCounter = n; }

    // The pair's CLF spectrum (names without wave signs), found by name or added, and refilled
    // from the analytical model; null without an analytical model or for a pair the group's
    // junction kind does not take (message 8055 for line and area junctions).
    CHSEAClfFunction* AddClfFunction(CMElement* pProject, LPCTSTR lpszSource, LPCTSTR lpszReceiver);
    // Ave x the analytical CLF in both directions of the spectrum's pair; 0 (spectrum unchanged)
    // when the analytical model lacks either direction.
    int FillClfFunction(CHSEAClfFunction* pSpectrum, CHSEAData* pAnalytical);
    // Refills every child spectrum; 0 at the first failure (message 1102 with its name).
    int Update(CMElement* pProject);

protected:
    DWORD& Counter() override { return s_nCounter; }

private:
    static DWORD s_nCounter;
};

class CHSEADlfAlphaGroup : public CHSEASelfAdjustingGroup {
    DECLARE_SERIAL(CHSEADlfAlphaGroup)
public:
    static constexpr int kBeamID = 12;
    static constexpr int kShellID = 13;
    static constexpr int kCavityID = 18;

    CHSEADlfAlphaGroup();  // for loading
    CHSEADlfAlphaGroup(LPCTSTR lpszName, CHSEASubsystemTable* pColumns, UINT nBands, CMElement* pParent, int nID);

    CHSEASubsystemTable* GetDlfSubsystems() const { return GetOwnSubsystems(); }
    static DWORD GetGroupCounter() { return s_nCounter; }
    static void SetGroupCounter(DWORD n) { s_nCounter = n; }

    // The subsystem's DLF spectrum (name without wave sign; shell and cavity groups only), found
    // by name or added, and filled; null when the fill fails (a new spectrum then stays).
    CHSEADlfFunction* AddDlfFunction(CMElement* pProject, LPCTSTR lpszName);
    // Ave x DLF per alpha + the largest CLF out of the subsystem; 0 without the imported model
    // or the subsystem's factor.
    int FillDlfFunction(CMElement* pProject, CHSEADlfFunction* pSpectrum);
    int Update(CMElement* pProject);
    // The n values start at 0 and become the band-wise largest measured CLF out of the subsystem
    // and the largest CLF of the project's CLF-ratio database out of it.
    static void GetMaxClfOut(CMElement* pProject, LPCTSTR lpszName, double* pOut, int n);

protected:
    DWORD& Counter() override { return s_nCounter; }

private:
    static DWORD s_nCounter;
};

// ---- the databases ---------------------------------------------------------------------------------

// What the two databases share: the band set copied from the project, merge order 0, the
// groups as children.
class CHSEASelfAdjustingDatabase : public CHSEAData {
    DECLARE_DYNAMIC(CHSEASelfAdjustingDatabase)
public:
    // The data-set part, then the children; a child count larger than the bytes left throws
    // before any child is read.
    void Serialize(CArchive& ar) override;

protected:
    CHSEASelfAdjustingDatabase() = default;
    CHSEASelfAdjustingDatabase(LPCTSTR lpszName, int nID, CMElement* pParent, COctaveManager* pBands);
    // The group made from the columns (one reference taken over), added as a child, its band
    // frequencies the database's centres; null for a kind outside 0..2 (the columns released).
    template <class TGroup>
    TGroup* MakeGroup(const char* lpszPrefix, const char* const* ppKindTexts, const int* pKinds, int nKind,
                      CHSEASubsystemTable* pColumns);
};

class CHSEAClfRatioDatabase : public CHSEASelfAdjustingDatabase, public IHSEAClfRatioDatabase {
    DECLARE_SERIAL(CHSEAClfRatioDatabase)
public:
    static constexpr int kID = 37;

    CHSEAClfRatioDatabase();  // for loading
    CHSEAClfRatioDatabase(CMElement* pParent, COctaveManager* pBands);

    // The project's database (its child of kind 37 of this class); null when it has none.
    static CHSEAClfRatioDatabase* FindIn(CMElement* pProject);

    // A new group of the junction kind (0 point, 1 line, 2 area) over the pairs 0..a, its
    // columns filled from the measured CLF ratios; null for another kind.
    CHSEAClfRatioGroup* AddGroup(int nKind, const std::vector<CString>& sources, const std::vector<CString>& receivers,
                                 int a);
    // Every group refilled in order; the first failure ends with 0. Then the connection flags.
    int UpdateAll(CMElement* pProject);
    int UpdateGroups(CMElement* pProject) { return UpdateAll(pProject); }
    // The band-wise largest CLF of the groups' spectra out of A (B empty: to any subsystem) or
    // from A to B, over spectra of n bands; with bClear the outputs start at 0.
    void GetMaxClf(LPCTSTR lpszA, LPCTSTR lpszB, double* pOut, int n, BOOL bClear);
    // Sets the connection flags of the pairs the groups' spectra couple (1 where the imported
    // model connects them, else 16); flags are only set. 1.
    BOOL Recompute() override;

    // ---- IHSEAClfRatioDatabase ------------------------------------------------------------------
    int GetClfRatioGroupCount() override;
    CMElement* GetClfRatioGroup(int nIndex) override;
    CHSEASubsystemTable* GetClfRatioGroupTable(int nIndex) override;

private:
    void FillGroup(CHSEAClfRatioGroup* pGroup, const std::vector<CString>& sources,
                   const std::vector<CString>& receivers, int a);
    std::vector<CHSEAClfRatioGroup*> Groups();
};

class CHSEADlfAlphaDatabase : public CHSEASelfAdjustingDatabase, public IHSEADlfAlphaDatabase {
    DECLARE_SERIAL(CHSEADlfAlphaDatabase)
public:
    static constexpr int kID = 44;

    CHSEADlfAlphaDatabase();  // for loading
    CHSEADlfAlphaDatabase(CMElement* pParent, COctaveManager* pBands);

    static CHSEADlfAlphaDatabase* FindIn(CMElement* pProject);

    // A new group of the subsystem kind (0 beam, 1 shell, 2 cavity) over the names 0..a, its
    // columns the measured alphas averaged over the experiments; null for another kind.
    CHSEADlfAlphaGroup* AddGroup(int nKind, const std::vector<CString>& names, int a);
    int UpdateAll(CMElement* pProject);
    int UpdateGroups(CMElement* pProject) { return UpdateAll(pProject); }

    // ---- IHSEADlfAlphaDatabase ------------------------------------------------------------------
    int GetDlfAlphaGroupCount() override;
    CMElement* GetDlfAlphaGroup(int nIndex) override;

private:
    std::vector<CHSEADlfAlphaGroup*> Groups();
};
