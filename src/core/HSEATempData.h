// CHSEATempData: a scratch data set (kind 61) in which users and tools collect spectra of their
// own. Its children are vector functions over one of two row tables: the data set's own
// subsystem table, or, for graph sheets (kind 62), a fixed table of the rows "Data 1",
// "Data 2" and "Calculation" that the data set keeps for them.
#pragma once

#include "core/HSEAData.h"

class CHSEATempData : public CHSEAData {
    DECLARE_SERIAL(CHSEATempData)
public:
    // For loading: empty name, no parent, no band set.
    CHSEATempData();
    // Named by the data-set name pattern with the given name and the serial number; the user
    // may rename it.
    CHSEATempData(LPCTSTR lpszName, CMElement* pParent, COctaveManager* pBands);
    ~CHSEATempData() override;

    // The rows of graph sheets; not stored.
    CHSEASubsystemTable* GetSheetRowTable() const { return m_pSheetRows; }

    // A new graph sheet "Graph Sheet #n" (n = child count + 1) with one zeroed value per band and
    // row, added as a child.
    CHSEAVectorFunction* AddGraphSheet();
    // A new vector function of the kind over the own subsystem table, added as a child.
    CHSEAVectorFunction* AddVectorFunction(LPCTSTR lpszName, int nID);

    // The data-set part, then every child as an object; loaded vector functions are bound to
    // their row table again.
    void Serialize(CArchive& ar) override;

private:
    void Construct();
    // Sets the frequencies of a new spectrum to the band centres.
    void SetBandFrequencies(CHSEAVectorFunction* pFunction);

    CHSEASubsystemTable* m_pSheetRows = nullptr; // owned (one reference)
};
