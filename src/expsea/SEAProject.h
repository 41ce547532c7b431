// CSEAProject: the "SEA Results" element of one measured experiment (kind 5), the child of the
// measured project under which the SEA parameter elements of that measurement hang. It owns the
// band set and, during a run, the calculation log that its children share. The experiment's
// result spectra read it through IExpSEAResults (GetResultsAccess). The measured project's own
// archive leaves it out; its archive serves when it is written as an object on its own (copies
// of subtrees).
#pragma once

#include <memory>

#include "expsea/SEAParamElement.h"

class CSEABandAveEnergy;
class CSEACoherence;
class CSEAImpedance;
class CSEALossFactor;
class CSEAModalDensity;
class CSEATensileMod;
class CSEAEnergy;
class CSEAInputPower;
class CSEANarrowEnergy;
class CSEAResponse;
class CExpPv2Check;

class CSEAProject : public CSEAParamElement {
    DECLARE_SERIAL(CSEAProject)
public:
    enum { kKind = kKindSEAResults, kSchema = 2 };
    struct CHooks {
        // Runs the SEA parameter calculation into pResults; FALSE on failure. The run below
        // (RunCalculation) is installed from the start.
        BOOL (*pCalculate)(CSEAProject* pResults, BOOL bMakeLog, LPCTSTR lpszLogPath) = nullptr;
        // Makes the check curves of (excited slot i, response slot j) in place of the run's own
        // (a CExpPv2Check when the current project's experimental SEA data asks for checks);
        // null adds none. The run adds the element as its child.
        CMElement* (*pMakePv2Check)(CSEAProject* pResults, int i, int j) = nullptr;
    };
    static CHooks& Hooks();

    CSEAProject();  // for loading
    // "SEA Results", kind 5, below the measured project; the integer is not used.
    CSEAProject(CMElement* pParent, int nIgnored);
    ~CSEAProject() override;
    CSEAProject(const CSEAProject&) = delete;
    CSEAProject& operator=(const CSEAProject&) = delete;

    // Takes the band set (owned from now on, deleted with the project) with the band range;
    // FALSE (message, empty range) for a range outside 0..49 or with first above last.
    BOOL TakeBands(std::unique_ptr<CMOctaveManager> pBands, int nFirst, int nLast);
    // The log of the current run, owned from now on; null closes and deletes the old one.
    void SetRunLog(std::unique_ptr<CLogFile> pLog);
    // Runs the calculation installed in Hooks(); FALSE (no results) when none is installed.
    BOOL Calculate(BOOL bMakeLog, LPCTSTR lpszLogPath);

    // ---- the calculation run (SEAProjectCalc.cpp) ----------------------------------------------
    // Opens the log when asked (FALSE at once when it cannot be opened), computes the spectra of
    // the measured project, creates and fills the parameter elements by the experiment's kind
    // and options, writes the log's frame, closes the log and frees the spectra. TRUE when the
    // calculation of the experiment's kind succeeded.
    BOOL RunCalculation(BOOL bMakeLog, LPCTSTR lpszLogPath);
    // Appends to the file (created when missing); FALSE after message 1095 when it cannot be
    // opened.
    BOOL OpenCalcLog(LPCTSTR lpszPath);
    void WriteCalcLogHeader();
    void WriteCalcLogFooter();
    void BeginCalcProgress();
    // Computes the band values that the energies and input powers read (every used pair of
    // excitation and local point in every band of the run) into the excitations' band-value
    // memory, the excitations side by side on the processing threads. The values are those the
    // elements would compute one by one.
    void PrecomputeBandValues();
    BOOL CalcCDByDecayRate();
    // FALSE, with the reason in GetRunError, when a drive point's polarity looks reversed
    // (CSEAImpedance::IsDrivePointReversed): its input power and every loss factor would be 0.
    BOOL CalcCDByPowerInjection();
    BOOL CalcERExperiment();
    BOOL CalcIEExperiment();
    void AddPv2Check(int i, int j);
    BOOL AddNarrowBandEnergy();
    BOOL AddBandAveragedEnergy();

    // ---- the parameter elements, null when there is none --------------------------------------
    // The first parameter element of the kind in the subtree (the project itself left out).
    CSEAParamElement* FindParam(int nKind);
    // The first element of kind 6 in the subtree.
    CSEAInputPower* GetInputPower();
    // The first element of the class's kind in the subtree, depth first, when it is of the class.
    CSEAEnergy* GetEnergy();
    CSEALossFactor* GetLossFactor();
    CSEACoherence* GetCoherence();
    CSEAModalDensity* GetModalDensity();
    CSEAImpedance* GetImpedance();
    CSEATensileMod* GetTensileMod();
    CSEAResponse* GetResponse();
    CSEANarrowEnergy* GetNarrowEnergy();
    CSEABandAveEnergy* GetBandAveEnergy();
    // The first element of the subtree named like subsystem slot i of the measured project
    // (case-insensitive), when it is an energy element.
    CSEAEnergy* GetEnergyOfSubsystem(int i);
    // The first direct child of kind 24 whose excited subsystem is named (byte for byte) like
    // subsystem slot i of the measured project; null when there is none.
    CExpPv2Check* FindPv2Check(int i);

    // The CMElement part and the children as objects. Loading reads the children only for
    // schema 2; each gets the project as its parent.
    void Serialize(CArchive& ar) override;

    // Why the last run failed, when it gave a reason; empty otherwise (also after a success).
    const CString& GetRunError() const { return m_strRunError; }
    // Keeps the reason of a failing run and writes it into the run's log.
    void SetRunError(const CString& strError);

    // What the experiment's result spectra read of these results; lives as long as the project.
    IExpSEAResults* GetResultsAccess();

private:
    // The first element of the kind in the subtree cast to T, null when it is none.
    template <class T> T* Find(int nKind);

    std::unique_ptr<CMOctaveManager> m_pOwnedBands;
    std::unique_ptr<CLogFile> m_pOwnedLog;
    std::unique_ptr<IExpSEAResults> m_pAccess;
    CString m_strRunError;
};
