// CCD2ERConverter: derives energy-ratio (ER) experiments from a measured experiment that holds
// its measured project. A measurement of two subsystems together (a CD run) gives, for each of
// the two subsystems as source, an ER run under the SEA experiment of that source/response
// pair, with a copy of the measured data restricted to the source's excitations, its own .daq
// file and its SEA parameters. An ER run measured on its own (no CD run of the same pair and
// time) becomes a one-subsystem CD run that keeps only the data of its source subsystem.
//
// Built for one experiment and used at once by the batch recalculation and by the measurement
// document; it runs on the user-interface thread. Every element it replaces or deletes is
// announced to the views (hint 2003) and then released by the converter itself.
#pragma once

#include "platform/base/String.h"

class CDAQExperiment;
class CExpProject;
class CHSEADaqData;
class CMElement;

class CCD2ERConverter {
public:
    // The current project's experimental data (message 7257 when there are none).
    explicit CCD2ERConverter(CDAQExperiment* pExperiment);
    virtual ~CCD2ERConverter();
    CCD2ERConverter(const CCD2ERConverter&) = delete;
    CCD2ERConverter& operator=(const CCD2ERConverter&) = delete;

    // 1 when at least one experiment was built; 0 unless the experiment has exactly two
    // subsystems and is a CD run, or an ER run without CD partner.
    int Convert(BOOL bOptionsChanged);

    // 0: create missing targets, replace existing ones only when the options changed; 1: create
    // and replace nothing; 2: create missing targets and always replace existing ones.
    int m_nPairMode = 0;

    // The ER experiment's ID from the measured ID: "ER", the code of the source, the code of
    // the response, then the tail after position 8.
    static CString MakeERExpID(const CString& strMeasuredID, int nSourceSlot);
    // Removes and releases the channel records whose name contains the name from every data set
    // of every excitation of the project.
    static void RemoveResponseChannels(CExpProject* pProject, LPCTSTR lpszName);

protected:
    int ConvertPairToER(BOOL bOptionsChanged);
    int ConvertToSingle(BOOL bOptionsChanged);
    // A duplicate of the measured experiment under the SEA experiment, added and announced.
    CDAQExperiment* CreateERExperiment(CMElement* pSEAExp);
    void AssignSerialNumber(CDAQExperiment* pNew, CMElement* pSEAExp, int nRemembered);
    void CopySettings(CDAQExperiment* pNew, int i, int j, const CString& strSource, const CString& strResponse);
    // The measured data, through a temporary file, into the new experiment, restricted to the
    // excitations of slot 0; FALSE (temporary file removed) when it could not be copied.
    BOOL BuildERData(CDAQExperiment* pNew);
    void Recalculate(CDAQExperiment* pNew);
    // Hint 2003, then the element leaves its parent and is released.
    static void Remove(CMElement* pElement);
    // The new experiment is deleted again after a failed copy; the output pane says why.
    void Discard(CDAQExperiment* pNew, CMElement* pSEAExp, UINT nMessage, const CString& strFile);
    // Whether the file at the new experiment's path stands in its way: a run of the project
    // other than the new one names it (its data-file name or search pattern matches the file's
    // name). A file that no run names was left by runs the project did not keep (measured, then
    // dropped when the project was closed without saving) and is replaced by the new run's.
    BOOL IsFileOfAnotherRun(const CString& strPath, const CDAQExperiment* pNew) const;
    // The output pane's line for a file left by a dropped run that the new experiment replaced.
    static void ReportReplaced(CDAQExperiment* pNew, CMElement* pSEAExp, const CString& strFile);

private:
    CHSEADaqData* m_pExpData = nullptr;
    CDAQExperiment* m_pExperiment = nullptr;
};
