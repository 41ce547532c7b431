// CTvDataImporter: reads a data text file that holds a Hybrid SEA model written as text and
// makes a new CHSEAModelData of it, reads the multi-experiment CLF and energy-ratio blocks the
// file may carry, and checks that an imported model fits the project's model. It only builds
// elements; adding them to the project is the caller's work.
//
// File layout: an optional version line "#@<version>" followed by two more lines, then the kind
// line "#<kind>", then the element's own text.
#pragma once

#include "platform/base/String.h"

class CArchive;
class CHSEAData;
class CMElement;
class CMElementList;

// What to import: the file and the mode (only mode 0 imports).
struct CTvDataImportOptions {
    CString m_strPath;
    int m_nMode = 0;
};

class CTvDataImporter {
public:
    CTvDataImporter() = default;
    virtual ~CTvDataImporter() = default;
    CTvDataImporter(const CTvDataImporter&) = delete;
    CTvDataImporter& operator=(const CTvDataImporter&) = delete;

    // The record stays the caller's.
    void SetOptions(CTvDataImportOptions* pOptions) { m_pOptions = pOptions; }
    // The element made by the last successful import (the caller's from then on).
    CMElement* GetResult() const { return m_pResult; }

    // 1 when the path names an existing file; otherwise message 8099 (0 also without options).
    int CheckFile();
    // 1 with the new element as the result; 0 with message 8042 when the file cannot be read
    // or holds no Hybrid SEA model.
    int Import();
    // The element for a kind text (exact, case counts): a Hybrid SEA model for
    // "Hybrid SEA Model", null for every other kind.
    static CMElement* CreateForKind(const CString& strKind);
    // Whether the source model (the result when null) fits the project's model: the same bands
    // (message 7550 otherwise) and, in both matrices, the rows and columns of the source's
    // (message 7551 otherwise); with bEqualCount also the same number of subsystems.
    int CheckCompatibility(CHSEAData* pProjectModel, BOOL bEqualCount, CHSEAData* pSource = nullptr);
    // The multi-experiment CLF blocks (kind 95) and energy-ratio blocks (kind 93) of the file,
    // appended to the list in file order (each with the one reference of its creation); 0 when
    // the result is no Hybrid SEA model.
    int ReadClfDataBlocks(CMElementList& list);
    int ReadErDataBlocks(CMElementList& list);
    // One data set read from a loading archive, merge order 0; null (message 8042 on a damaged
    // archive) otherwise.
    static CHSEAData* LoadDataSet(CArchive& ar);

private:
    int ReadDataBlocks(CMElementList& list, UINT nMarkerID, int nID);

    CTvDataImportOptions* m_pOptions = nullptr;
    CMElement* m_pResult = nullptr;
};
