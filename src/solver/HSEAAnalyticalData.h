// CHSEAAnalyticalData: the analytical data set of older projects ("Analytical SEA Data", role 1):
// the loss-factor matrix (kind 2), modal densities (kind 4) and wave numbers (kind 35; older
// files stored them as kind 63) read from the outside SEA program's result files, the record of
// those files and, as its kind-21 child, the imported model (or a legacy Model Information
// document). Current projects hold a CASEAModelData instead: loading a project that holds one of
// these converts it (CASEAModelData::ConvertFromAnalyticalData) and deletes it.
#pragma once

#include <memory>

#include "core/HSEAData.h"

class CHSEAAnalyticalDataFiles;
class CModelData;

class CHSEAAnalyticalData : public CHSEAData {
    DECLARE_SERIAL(CHSEAAnalyticalData)
public:
    CHSEAAnalyticalData();  // for loading: no parent
    // No bands (domain -1), an empty subsystem table, no result files.
    explicit CHSEAAnalyticalData(CMElement* pParent);
    ~CHSEAAnalyticalData() override;

    CHSEAAnalyticalDataFiles* GetAnalyticalDataFiles() const { return m_pDataFiles.get(); }
    void SetAnalyticalDataFiles(std::unique_ptr<CHSEAAnalyticalDataFiles> pFiles);

    // The first element of kind 21 among the data set and its direct children when it is an
    // imported model. A legacy Model Information document there gives message 7368 (whatever
    // bReport says) and null; no imported model gives null, with message 7520 when reporting.
    CModelData* GetModelData(BOOL bReport);

    // Fills the connection flags from the loss-factor matrix: the pair (i, j) of the connection
    // table is connected in band b when the matrix value at (b, k(i), k(j)) is not 0, k(s) being
    // the position of "s-F" in the own subsystem table, else of "s-"; a name found in neither
    // form is connected to nothing. 0 (after message 8068) without a loss-factor matrix.
    BOOL Recompute() override;

    // Loading (schemas up to 10): the data-set part in the layout of the stored schema, the
    // result-files record (or null), for schema 1 nine ignored 32-bit words, then the children;
    // matrices take the own subsystem table for their rows and columns, vectors for their
    // subsystems, and a vector of kind 63 becomes kind 35. Storing writes the schema-10 layout,
    // which loading reads back.
    void Serialize(CArchive& ar) override;

private:
    std::unique_ptr<CHSEAAnalyticalDataFiles> m_pDataFiles;
};
