// The transition table of the first-layer acoustic correction flow chart: one row per place where
// the driver runs a box or one of its own steps, with the row each result leads to.
#pragma once



// Successors that are not rows.
inline constexpr const char kAc1End[] = "end";                  // the driver returns 1
inline constexpr const char kAc1ReturnMinus1[] = "return -1";   // box 30-9 YES
inline constexpr const char kAc1ReturnCorrection[] = "return AC_Correction";  // box 31-2 YES

struct CAc1Special {
    int nResult = 0;
    const char* pszNext = nullptr;
};

struct CAc1Row {
    const char* pszPlace;   // the place, e.g. "3 (after 2)" or "step C-3b"
    const char* pszBox;     // the box or step run there, e.g. "AC1_BOX_3"
    const char* pszYes;     // successor of 1 (null: end)
    const char* pszNo;      // successor of 0 (null: end)
    CAc1Special special[2]; // further results with a successor
    const char* pszOther;   // successor of every other result but -1 and -2 (null: end)
};

// The rows in table order; the first row is the initialisation.
const CAc1Row* Ac1Rows(int& nCount);
// The row index of a place, -1 when no row has that name.
int Ac1RowIndex(const char* pszPlace);


