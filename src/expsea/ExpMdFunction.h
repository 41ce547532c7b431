// CExpMdFunction: the experimental modal density of the experimental SEA data (kind 4), one value
// per band and subsystem of the data set's table, with a property tree that records the version
// of the bending-coefficient file applied to it.
//
// The bending coefficients (one per band) come from a text file beside the sibling data-management
// application: "#@" lines give the file's version, '#' lines and empty lines are comments, the
// first other line the number of coefficient lines, then one "frequency<TAB>coefficient" line per
// band. The table read last is kept for the whole class with its length; bands beyond it and
// coefficients that are missing or not positive count as 1.0.
#pragma once

#include <vector>

#include "core/HSEAVectorFunction.h"
#include "core/TreeNode.h"

class CExpMdFunction : public CHSEAVectorFunction, public ITreeNodeAccessor {
    DECLARE_SERIAL(CExpMdFunction)
public:
    static constexpr int kID = 4;

    CExpMdFunction();
    CExpMdFunction(LPCTSTR lpszName, CHSEASubsystemTable* pTable, UINT nBands, CMElement* pParent);
    // Frees the class-wide coefficient table as well.
    ~CExpMdFunction() override;
    CExpMdFunction(const CExpMdFunction&) = delete;
    CExpMdFunction& operator=(const CExpMdFunction&) = delete;

    CTreeNode* GetTreeNode() override { return m_pTreeRoot; }

    // Frees the coefficient table and reads the coefficient file found through the sibling
    // application's registration; failures leave no table, silently.
    void ReadBendCoefficients();
    // Reads the coefficient file at the path into the class-wide table (no table when the file
    // cannot be opened or gives no positive count); its versions go into the property tree.
    void ReadBendCoefficientsFrom(LPCTSTR lpszPath);
    // The coefficient of the band: 1.0 without a table or beyond its end.
    static double GetBendCoefficient(int nBand);
    static bool HasBendCoefficients();
    static void FreeBendCoefficients();

    // Schema 2 writes the property tree; schema 1 carried an attribute list, which is converted.
    void Serialize(CArchive& ar) override;

private:
    CTreeNode* m_pTreeRoot = nullptr;
};

// The executable path of the application registered for the document ProgID: the default value
// of the user's "Software\Classes\<ProgID>\DefaultIcon" cut after its ".exe" (found without
// regard to case, the path keeping its case), or, without ".exe", up to its icon index. FALSE when
// there is no registration or the value is empty.
BOOL GetRegisteredExePath(LPCTSTR lpszProgID, CString& strPath);

// The path of the bending-coefficient file beside the sibling application; FALSE when it is not
// registered.
BOOL GetBendCoefficientFilePath(CString& strPath);
