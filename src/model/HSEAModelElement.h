// CHSEAModelElement: the base of every element of the legacy model, the model that older
// projects hold as the contents of one neutral file (a "Model Information" document with one set
// per family of blocks). Each element reads its own block from the reading's token stream and
// answers the table protocol through which the data views show it: one unnamed page of two rows
// and two columns of empty cells unless the class shows its properties.
#pragma once

#include "core/HSEATableData.h"

class CNeutralFileTokenStream;

// Element kinds of the legacy model.
inline constexpr int kKindLegacyElement = 63;  // plain elements, node sets, subsystems, faces
inline constexpr int kKindLegacyFamily = 102;  // the other families and their sets

class CHSEAModelElement : public CHSEATableData {
    DECLARE_SERIAL(CHSEAModelElement)
public:
    CHSEAModelElement();  // for loading: empty name, no parent, kind 63
    CHSEAModelElement(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CHSEAModelElement() override;

    // The table part only: name, kind and child count.
    void Serialize(CArchive& ar) override;

    // ---- table protocol ---------------------------------------------------------------------
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // Reads the element's block: called after the block's keyword, name and "{" were read, it
    // reads up to and including the block's "}". FALSE when the block does not follow its
    // grammar; the stream then holds the line and cause. The base reads nothing.
    virtual BOOL ReadBlock(CNeutralFileTokenStream& stream);
};
