// The transition table of the second-layer acoustic correction flow chart: one row per place where
// the driver runs a box or one of its own steps, with the row each result leads to.
#pragma once

struct CAc2Special {
    int nResult = 0;
    const char* pszNext = nullptr;
};

struct CAc2Row {
    const char* pszPlace;    // the place, e.g. "3 (second entry)" or "step 54"
    const char* pszBox;      // the box or step run there, e.g. "AC2_BOX_3"
    const char* pszYes;      // successor of 1 (null: the chart ends with 1)
    const char* pszNo;       // successor of 0 (null: the chart ends with 1)
    CAc2Special special;     // one further result with a successor
    const char* pszOther;    // successor of every other result but -1 and -2 (null: the end)
};

// The rows in table order; the first row is the initialisation.
const CAc2Row* Ac2Rows(int& nCount);
// The row index of a place, -1 when no row has that name.
int Ac2RowIndex(const char* pszPlace);
