/*
 * Cuts a line from tab to tab; the rest after the last tab is always a field, so a closing tab
 * adds an empty one.
 */
#include "core/TextFields.h"

#include <string>

void SplitTabs(const CString& strLine, std::vector<CString>& fields) {
    fields.clear();
    const std::string& s = strLine.str();
    std::size_t nStart = 0;
    for (;;) {
        const std::size_t nTab = s.find('\t', nStart);
        if (nTab == std::string::npos) {
            fields.emplace_back(s.substr(nStart));
            break;
        }
        fields.emplace_back(s.substr(nStart, nTab - nStart));
        nStart = nTab + 1;
    }
}
