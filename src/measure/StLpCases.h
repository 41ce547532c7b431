// The arithmetic of the loading-point selection, apart from any project: the source rows and the
// cases built from them (subsets of a source's local points), their count, their order and their
// names, the time estimate of a run, and the user layout of the target local points with its
// default and the reading of its cells.
#pragma once

#include <vector>

#include "platform/base/String.h"

// One source row of the selection dialog, or one case of the selection engine. In a row a flag
// 1 means the local point must be in every case; in a case it means the point is used. In a case
// only the LP count and the flags carry meaning.
struct TAG_OPT_SRC_LP {
    enum { kMaxLocalPoints = 60 };
    CString name;
    int group = 0;
    int checked = 0;
    int nLPCount = 0;
    int nMinLPCount = 0;
    int flags[kMaxLocalPoints] = {};
};

// The cases of a row: for each size from the row's minimum (at least 1) up to its LP count, every
// combination of that many local points in lexicographic order, kept when it holds every flagged
// point. The count comes from binomials before anything is enumerated; the cases come one at a
// time.
class CStLpCaseEnumerator {
public:
    // The most cases a row may have; a row with more is refused before any case is made.
    static constexpr unsigned long long kMaxCases = 10000;

    explicit CStLpCaseEnumerator(const TAG_OPT_SRC_LP& row);

    // Whether the row's LP count lies within the record's 60 points (a count below 0 is none).
    static BOOL IsLPCountValid(int nLPCount) { return nLPCount >= 0 && nLPCount <= TAG_OPT_SRC_LP::kMaxLocalPoints; }
    // The number of cases of the row: the sum over the sizes of the binomial counts of its free
    // points; saturates at kMaxCases + 1. 0 for a row without cases, a minimum above its LP
    // count, or an LP count outside 0..60.
    static unsigned long long CountCases(const TAG_OPT_SRC_LP& row);
    // Whether the row may be enumerated: its LP count within 0..60 and at most kMaxCases cases.
    static BOOL IsWithinCap(const TAG_OPT_SRC_LP& row) {
        return IsLPCountValid(row.nLPCount) && CountCases(row) <= kMaxCases;
    }

    // The next case (LP count of the row, flags 1 at its points); FALSE after the last one. A
    // row outside the limits of IsWithinCap gives no case.
    BOOL Next(TAG_OPT_SRC_LP& oneCase);

private:
    BOOL Advance();
    void StartSize();

    int m_nLPCount = 0;
    std::vector<int> m_required;  // the flagged points, ascending
    std::vector<int> m_free;      // the other points, ascending
    int m_nSize = 0;              // the number of free points of the current size
    int m_nLastSize = -1;
    std::vector<int> m_positions; // indexes into m_free of the current combination
    BOOL m_bStarted = FALSE;
    BOOL m_bDone = FALSE;
};

// The name of a case's spectrum: the source, " LP:", then "*" for every used and "-" for every
// unused point of the case.
CString MakeStLpCaseName(const CString& strSource, const TAG_OPT_SRC_LP& oneCase);
// The case a spectrum name holds: FALSE when the name has no " LP:"; otherwise the LP count is
// the number of characters after it (at most 60 are read) and flag i is 1 exactly at a "*".
BOOL ParseStLpCaseName(const CString& strName, TAG_OPT_SRC_LP& oneCase);
// The number of used points of a case.
int CountUsedLocalPoints(const TAG_OPT_SRC_LP& oneCase);

// The progress text's six numbers: position, upper bound, remaining hours and minutes, elapsed
// hours (modulo 24) and minutes (modulo 60). FALSE (nothing to show) while the position equals
// the lower bound.
struct CStLpTimeEstimate {
    int nPosition = 0;
    int nUpper = 0;
    int nRemainHours = 0;
    int nRemainMinutes = 0;
    int nElapsedHours = 0;
    int nElapsedMinutes = 0;
};
BOOL EstimateStLpTime(int nLower, int nUpper, int nPosition, long long nElapsedSeconds, CStLpTimeEstimate& estimate);

// The user layout of the first target subsystem's local points: three rows (left side, right
// side, centre) of one length, each entry a 0-based point or -1 for an empty place.
struct CTargetLpLayout {
    std::vector<int> rows[3];

    // The default layout for n points: rows of length n filled with -1; the points in groups of
    // four give the pairs (4g, 4g+3) and (4g+1, 4g+2); a pair inside n goes to the left and the
    // right row at their next common place, a pair with one point inside n puts it in the centre
    // row.
    static CTargetLpLayout MakeDefault(int nPoints);
    // The entry a cell's text gives: blanks trimmed; empty is -1; a text that starts with a
    // decimal number v, 1 <= v <= nPoints, gives v - 1 (what follows the number is ignored).
    // FALSE for any other text.
    static BOOL ParseCell(const CString& strText, int nPoints, int& nEntry);
    // The 60 flags of the layout: 1 exactly at its entries. FALSE when a point stands twice or
    // an entry lies outside 0..59 (the flags are then left alone).
    BOOL ToFlags(int* pFlags, int nFlags) const;
};
