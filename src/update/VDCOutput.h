// CVDCOutput: the VDC result table. It runs the first velocity-data consistency check (CVDC) on
// every two-structure impact experiment of the experimental SEA data and builds one text table:
// a row per excitation, a column per local point of both subsystems, "o" for a consistent and
// "x" for a suspect point. Experiments without usable velocity data are listed apart, and the
// version of the VDC parameter file is recorded in the experimental data's property tree.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "update/VDC.h"

class CDAQExperiment;
class CHSEADaqData;
class CHSEAExp;
class CMultiMatrixFunction;

class CVDCOutput {
public:
    explicit CVDCOutput(CHSEADaqData* pExpData) : m_pExpData(pExpData) {}
    virtual ~CVDCOutput();
    CVDCOutput(const CVDCOutput&) = delete;
    CVDCOutput& operator=(const CVDCOutput&) = delete;

    // Builds the table and the list of unread experiments.
    void Run();
    void Append(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void ClearText() { m_strText.Empty(); }

    const CString& GetText() const { return m_strText; }
    // "<SEA experiment> (<DAQ experiment>)" for each experiment without usable velocity data.
    const std::vector<CString>& GetUnreadList() const { return m_unread; }

    // A: the largest excitation count of any source; B: the largest point count of any slot.
    static void GetMaxCounts(const std::vector<CHSEAExp*>& list, int& nMaxExcitations, int& nMaxPoints);
    static int ReadFromVelocityMatrix(CDAQExperiment* pExperiment, CMultiMatrixFunction* pMatrix,
                                      VDSpectra& spectra);
    // Reads the experiment's .daq file and takes the band responses of its measured data; 0
    // when there is no file or it does not load.
    static int ReadFromDAQFile(CDAQExperiment*& pExperiment, VDSpectra& spectra);
    void WriteRows(const CDAQExperiment* pExperiment, const CVDC& check, int nMaxExcitations, int nMaxPoints);

private:
    CHSEADaqData* m_pExpData;
    CString m_strText;
    std::vector<CString> m_unread;
};
