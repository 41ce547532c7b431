// CExpSetIO: experiment-set files (".dat"). Experiment sets with their SEA experiments and runs
// are written with the project they come from and a comment, read back as free-standing
// elements, and merged into the current project's experimental SEA data. The measured .daq
// files of the runs stay where they are.
//
// File layout (the project file's archive conventions, little-endian): a marker byte 0, the
// source project and the comment as counted strings, a 32-bit object count, then the sets as
// tagged objects.
#pragma once

#include "core/MElement.h"

class CHSEADaqData;
class CHSEAExpSet;

class CExpSetIO {
public:
    // What the application adds to an import: whether the project has its model data (asked
    // with its messages) and the recalculation of the experimental data afterwards (with the
    // update against the analytical model when bUpdate). Without them the model is reached
    // through the system context and nothing is recalculated.
    struct CHooks {
        BOOL (*pHasModelData)() = nullptr;
        void (*pAfterImport)(CHSEADaqData* pExpData, BOOL bUpdate) = nullptr;
    };
    static CHooks& Hooks();

    CExpSetIO() = default;
    virtual ~CExpSetIO() = default;
    CExpSetIO(const CExpSetIO&) = delete;
    CExpSetIO& operator=(const CExpSetIO&) = delete;

    CString m_strPath;
    // Export: the project file the sets come from; import: the value read.
    CString m_strSourceProject;
    CString m_strComment;
    // Export: the sets to write; import: the elements read. Not owning: the caller releases
    // what it read and did not import (ReleaseSets).
    CMElementList m_sets;
    int m_bShowMessages = 1;

    // Export (1): a path, an existing source project file and at least one set, all of them
    // experiment sets. Import (0): a path naming an existing file.
    BOOL Validate(int nExport) const;
    // 1 when the file was written.
    int Export();
    // 1 when the file was read; the elements read before a failure stay in the list.
    int Import();
    // Merges the sets read into the experimental data of the current project: sets whose
    // subsystem the model lacks and experiments on such subsystems are dropped (and reported),
    // the properties and IDs renewed, and each set merged (bReplace: a set of the same name is
    // replaced; otherwise only its experiments of new names are copied in). The list is empty
    // afterwards. 1 when imported.
    int ImportIntoProject(BOOL bReplace, BOOL bUpdate);
    // Releases every element of the list and empties it.
    void ReleaseSets();

    // Steps of the import.
    BOOL CheckAgainstModel();
    void ApplyProperties();
    void RenewIDs();
    void MergeSet(CHSEADaqData* pExpData, CHSEAExpSet* pSet, BOOL bReplace);

protected:
    BOOL WriteSets(CArchive& ar);
    BOOL ReadSets(CArchive& ar);
    void Message(const CString& strText) const;
};
