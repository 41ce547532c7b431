// CMultiMatrixFunction and CMultiVectorFunction: a matrix (vector) function that owns its
// subsystem tables and stores them with itself, so it stands alone outside any data set.
#pragma once

#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"

class CMultiMatrixFunction : public CHSEAMatrixFunction {
    DECLARE_SERIAL(CMultiMatrixFunction)
public:
    CMultiMatrixFunction();
    // The tables become owned (one table may serve as both).
    CMultiMatrixFunction(LPCTSTR lpszName, CHSEASubsystemTable* pColTable, CHSEASubsystemTable* pRowTable,
                         UINT nBands, CMElement* pParent, int nID);
    // Gives the tables back.
    ~CMultiMatrixFunction() override;

    // Becomes a stand-alone copy of the other: kind, name, parent, flags, table data type,
    // band frequencies, names (in tables of its own) and values.
    CMultiMatrixFunction* CopyFrom(CHSEAMatrixFunction* pOther);

    // Kind 89 (velocities between loading points) without a range: one line per pair.
    void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange) override;
    // Nothing is pasted into kind 89.
    void ReadTableText(CArchive& ar, int nPage, const POINT& ptStart) override;

    // The matrix part, then the column table and the row table as objects.
    void Serialize(CArchive& ar) override;

private:
    void ReleaseTables();
};

class CMultiVectorFunction : public CHSEAVectorFunction {
    DECLARE_SERIAL(CMultiVectorFunction)
public:
    CMultiVectorFunction();
    // The table becomes owned.
    CMultiVectorFunction(LPCTSTR lpszName, CHSEASubsystemTable* pTable, UINT nBands, CMElement* pParent, int nID);
    ~CMultiVectorFunction() override;

    CMultiVectorFunction* CopyFrom(CHSEAVectorFunction* pOther);

    // The vector part, then the table as an object.
    void Serialize(CArchive& ar) override;

private:
    void ReleaseTable();
};
