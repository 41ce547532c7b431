// Internal to ui/: the item list that combo boxes and list boxes share (text, item data,
// selection and check per item), with the Windows search rules.
#pragma once

#include <vector>

#include "platform/base/String.h"

namespace kv_ui {

struct ListItem {
    CString text;
    DWORD_PTR data = 0;
    bool selected = false;  // multiple-selection list boxes
    int check = 0;          // check list boxes
    bool enabled = true;    // check list boxes
};

struct ListItems {
    std::vector<ListItem> items;

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    // Index where a sorted list takes text (after equal texts, case ignored).
    int SortedPos(const CString& text) const {
        int i = 0;
        while (i < Count() && items[static_cast<std::size_t>(i)].text.CompareNoCase(text) <= 0) ++i;
        return i;
    }

    int Insert(int pos, const CString& text) {
        if (pos < 0 || pos > Count()) pos = Count();
        items.insert(items.begin() + pos, ListItem{text});
        return pos;
    }

    // The first item after nStartAfter (wrapping round; -1 searches from the top) whose text
    // begins with text (exact: equals it); case is ignored. -1 when none.
    int Find(int nStartAfter, const CString& text, bool bExact) const {
        int n = Count();
        if (n == 0) return -1;
        int start = (nStartAfter < 0 || nStartAfter >= n) ? 0 : nStartAfter + 1;
        for (int k = 0; k < n; ++k) {
            const CString& t = items[static_cast<std::size_t>((start + k) % n)].text;
            bool hit = bExact ? t.CompareNoCase(text) == 0
                              : t.GetLength() >= text.GetLength() && t.Left(text.GetLength()).CompareNoCase(text) == 0;
            if (hit) return (start + k) % n;
        }
        return -1;
    }
};

} // namespace kv_ui
