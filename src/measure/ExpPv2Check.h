// CExpPv2Check: the squared-response check of one source/response subsystem pair of a measured
// experiment. Per frequency band it holds the measured ratio of the squared responses
// ("Current", scaled by the masses or volumes of the two slots) and the smallest and largest
// ratio the experimental-data checker reports from its database ("Min(Database)",
// "Max(Database)"). The SEA results of the measured project make it and keep it as a child.
#pragma once

#include <vector>

#include "core/MultiMatrixFunction.h"

class CSEAProject;

// The element kind of the check a measured experiment keeps as its own child (the SEA results
// hold theirs under kind 24).
inline constexpr int kKindExpDataCheck = 101;

class CExpPv2Check : public CMultiVectorFunction {
    DECLARE_SERIAL(CExpPv2Check)
public:
    enum { kSchema = 1 };
    enum Column { kCurrent = 0, kMinDatabase = 1, kMaxDatabase = 2, kColumns = 3 };

    struct CHooks {
        // The database columns: for the pair of subsystem names and every frequency, the
        // checker's smallest and largest ratio. FALSE when the experimental data do not know both
        // names, name no checker file, or the checker fails. Installed by the application.
        BOOL (*pReadDatabase)(LPCTSTR lpszSource, LPCTSTR lpszResponse, const std::vector<double>& frequencies,
                              std::vector<double>& minimums, std::vector<double>& maximums) = nullptr;
    };
    static CHooks& Hooks();

    CExpPv2Check();  // for loading
    // The three columns; with nBands > 0, that many frequencies and values, all 0.
    CExpPv2Check(LPCTSTR lpszName, int nBands, CMElement* pParent, int nKind);

    // Names the element after slots a (source) and b (response) of the results' measured project
    // and fills the bands, the "Current" column and the database columns. 0 when the results do
    // not hang below a measured project or any step fails; the caller adds the element as a child.
    int Build(CSEAProject* pResults, int a, int b);
    // The other's name, band count, frequencies and values; the kind and the parent stay.
    void Copy(CExpPv2Check* pOther);

    // The bands of the results' energy element: its band centres, all values 0. 0 without one.
    int InitBands(CSEAProject* pResults);
    // "Current" = factor x energy(a, b, band) where that is positive, else 0. The factor is the
    // mass or volume of slot a over that of slot b; when exactly one slot is structural the
    // acoustic slot's volume is divided by CSEAEnergy::kRhoC2 (air density times the squared
    // speed of sound). A zero mass or volume of the response slot leaves the column at 0.
    // 0 without the energy element or the experiment.
    int CalcCurrent(CSEAProject* pResults, int a, int b);
    // "Min(Database)" and "Max(Database)" from the checker (Hooks); 0 when it cannot answer.
    int ReadDatabase();

    // The scaling of CalcCurrent for masses or volumes f (source) and e (response) and the slot
    // types (5 structural); 0 when e is 0.
    static double CurrentFactor(double f, int nSourceType, double e, int nResponseType);

    const CString& GetSourceName() const { return m_strSource; }
    const CString& GetResponseName() const { return m_strResponse; }
    int GetBandCount() { return static_cast<int>(GetFrequencyCount()); }
    double GetFrequency(int p) { return *GetFrequencyPtr(static_cast<UINT>(p)); }
    // The value of column c at point p; 0 out of range.
    double GetColumnValue(int p, int c);
    void SetColumnValue(int p, int c, double d);
    CString GetColumnName(int c) { return GetSubsystemName(c); }

    // The two names as strings, then the vector part.
    void Serialize(CArchive& ar) override;

private:
    CString m_strSource;
    CString m_strResponse;
};
