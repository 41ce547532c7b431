// A resource script (.rc) read into memory: the string table, the #define symbols, and the data
// that section parsers store for the other resource types.
//
// The script is a list of statements. Those that start with their keyword (STRINGTABLE,
// LANGUAGE) go to the parser registered for the keyword; a resource ("<id> <TYPE> ...") goes to
// the parser registered for its type (DIALOGEX, MENU, ...). A resource of a type nobody
// registered is skipped whole: a one-line resource that names its file in quotes on the line of
// its type, or else everything up to and including its balanced BEGIN ... END block.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/base/String.h"
#include "platform/resources/RcTokenizer.h"

struct RcResourceHeader {
    std::string type; // the type keyword in upper case ("DIALOGEX"), or "#<n>" for a numbered type
    UINT nID = 0;     // the numeric id
    std::string name; // the name of a resource named by text (an undefined name or a string)
    RcToken at;       // the type keyword, for messages
};

class CResourceScript;

// Reads a resource after its type keyword and stores what it read in the script.
using RcResourceParser = std::function<void(CRcTokenizer&, CResourceScript&, const RcResourceHeader&)>;
// Reads a statement after its keyword.
using RcStatementParser = std::function<void(CRcTokenizer&, CResourceScript&, const RcToken& keyword)>;

// Registration by keyword (case is ignored); a later registration replaces an earlier one.
// Parsers of the platform's libraries register from static initialisers.
void RegisterRcResourceType(const char* type, RcResourceParser parser);
void RegisterRcStatement(const char* keyword, RcStatementParser parser);

class CResourceScript {
public:
    // Reads the script file; false with a message "file:line: what" on any error (the script is
    // then left empty).
    bool Load(const char* pszPath, CString* pError = nullptr);
    // Reads script text; pszPath names it in messages and is the base of #include names.
    bool Parse(const std::string& text, const char* pszPath, CString* pError = nullptr);

    // The folder of the script file (files named by resources are relative to it).
    const CString& GetFolder() const { return m_folder; }

    const std::string* FindString(UINT nID) const;
    const std::map<UINT, std::string>& GetStringTable() const { return m_strings; }
    // Adds a string; an id given twice is an error at "at".
    void AddString(UINT nID, std::string text, const RcToken& at);

    // Values of the #define names of the script and its headers.
    bool LookupSymbol(const char* pszName, long long& value) const;

    // Data of other resource types, stored by their parsers (keyed by type and id or name).
    void SetResource(const RcResourceHeader& header, std::any data);
    const std::any* FindResource(const char* pszType, UINT nID) const;
    const std::any* FindResource(const char* pszType, const char* pszName) const;

private:
    void Clear();

    CString m_folder;
    std::map<UINT, std::string> m_strings;
    std::map<std::string, long long> m_symbols;
    std::map<std::pair<std::string, std::string>, std::any> m_resources;
};
