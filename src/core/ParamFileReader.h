// CParamFileReader: the KEY=value parameter files of the updating tools. A line "#@..." gives
// the file's title (the last one wins), other lines starting with '#' are comments, and a line
// with an '=' that is neither its first nor its last character is a key line: the key is the
// text before the first '=', the value the text after it, both trimmed of white space. Keys are
// stored and looked up upper-cased, or as written in the case-sensitive mode; a later key
// replaces an earlier one.
#pragma once

#include <unordered_map>

#include "platform/base/String.h"

class CParamFileReader {
public:
    // nHashSize above 0 sizes the table for that many keys. With bCaseSensitive keys keep their
    // case, so "s4" and "S4" are different keys.
    explicit CParamFileReader(int nHashSize = 0, BOOL bCaseSensitive = FALSE);
    virtual ~CParamFileReader();

    // Empties the table and reads the file; FALSE for a null path or a file that cannot be
    // opened (the title is then unchanged). Otherwise the title starts as the default title
    // (string 7602) and TRUE is returned at the end of the file; a read error before the end
    // gives FALSE with no keys.
    BOOL Read(LPCTSTR lpszPath, CString& strTitle);

    int GetCount() const { return static_cast<int>(m_values.size()); }
    // Empty text, 0 or 0.0 when the key is absent; atoi and atof conversions otherwise.
    CString GetString(LPCTSTR lpszKey) const;
    int GetInt(LPCTSTR lpszKey) const;
    double GetDouble(LPCTSTR lpszKey) const;
    BOOL HasKey(LPCTSTR lpszKey) const;

private:
    CString MakeKey(LPCTSTR lpszKey) const;

    std::unordered_map<CString, CString> m_values;
    BOOL m_bCaseSensitive = FALSE;
};
