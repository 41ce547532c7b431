// CErrTableData: the values of a model's error table. The sources are the model's results, one
// per source subsystem (the first result of each name; results without one are left out); for
// every source, band and subsystem of the project it keeps the calculated and the measured
// energy ratio and the error in dB between them (the no-value marker where none is known), and
// it answers the table's flags: a conflict between sources at a target (their errors differ by
// the band's range or more), a directly connected pair with a large error, and the inverse
// power that reaches the source's subsystem along a dominant path into the target.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEADominantPathData;
class CHSEAModelData;
class CHSEAResultData;
class CHSEASubsystemTable;

class CErrTableData {
public:
    explicit CErrTableData(CHSEAModelData* pModel);

    // The sources of the model's results; FALSE when there is none.
    BOOL CollectSources();
    // Every source, band and subsystem; FALSE when a count is 0 or memory runs out (the values
    // are then empty).
    BOOL CalcErrors();
    // The calculated ratios and errors of one band again; the measured ratios stay.
    void RecalcBand(int nBand);

    CHSEAModelData* GetModel() const { return m_pModel; }
    // The project's subsystems (the rows); null without a project.
    CHSEASubsystemTable* GetSubsystems() const { return m_pSubsystems; }
    int GetBandCount() const;
    int GetSourceCount() const { return static_cast<int>(m_Sources.size()); }
    CHSEAResultData* GetSource(int nSource) const;
    CString GetSourceName(int nSource) const;
    // The source's name with its type sign.
    CString GetSignedName(int nSource) const;
    int FindSource(const CString& strName) const;

    // The no-value marker outside the computed values.
    double GetError(int nSource, int nBand, int nSubsystem) const { return m_Err.At(nSource, nBand, nSubsystem); }
    double GetCalculated(int nSource, int nBand, int nSubsystem) const { return m_Calc.At(nSource, nBand, nSubsystem); }
    double GetMeasured(int nSource, int nBand, int nSubsystem) const { return m_Exp.At(nSource, nBand, nSubsystem); }

    // The pair flag of the source's subsystem and the subsystem at the band (0x01 connected,
    // 0x10 connected through a transmission path).
    BYTE GetPairFlag(int nSource, int nSubsystem, int nBand) const;
    // Any other source (shown or not) with an error whose difference reaches the band's range;
    // the first such source decides.
    BOOL IsConflict(int nSource, int nSubsystem, int nBand) const;
    // The names of the sources that conflict with the source at the subsystem.
    std::vector<CString> GetConflictingSources(int nSource, int nSubsystem, int nBand) const;
    BOOL IsDirectConnection(int nSource, int nSubsystem, int nBand, double dLimit) const;
    // The dominant paths into the source's subsystem at the band (all bands for -1), owned by
    // the caller; null when there are none.
    CHSEADominantPathData* CalcPaths(int nSource, int nBand) const;
    // The inflow that the subsystem brings along a dominant path above 1 % of the total; the
    // no-value marker when none (or without paths).
    double GetInversePower(CHSEADominantPathData* pPaths, int nSubsystem, int nBand) const;
    // The same over the paths of all bands without the 1 % floor; 0 when none.
    double GetInversePowerAt(int nSource, int nBand, int nSubsystem) const;

private:
    // Source x band x subsystem values.
    struct CCube {
        int nSources = 0, nBands = 0, nSubsystems = 0;
        std::vector<double> values;
        BOOL Allocate(int s, int b, int n);
        void Free() { *this = CCube(); }
        double At(int s, int b, int i) const;
        double* Row(int s, int b) { return values.data() + (static_cast<size_t>(s) * nBands + b) * nSubsystems; }
    };

    CHSEAModelData* m_pModel;  // not owned
    CHSEASubsystemTable* m_pSubsystems = nullptr;  // the project's (not owned)
    std::vector<CHSEAResultData*> m_Sources;       // not owned
    CCube m_Calc, m_Exp, m_Err;
};
