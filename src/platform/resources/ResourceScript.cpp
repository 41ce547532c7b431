/*
 * Reads a resource script into lookup tables by handing its statements and resources to parsers
 * registered by keyword or type. Parse picks a parser and passes it the tokenizer; the parser must
 * consume exactly its own text, since the loop goes on from there. Parsers store results through
 * AddString and SetResource and report errors by throwing CRcError, which Parse turns into a
 * message and empty tables. The registry is shared by all scripts and guarded by a mutex; a
 * script's own tables have no lock.
 */
#include "platform/resources/ResourceScript.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/base/Path.h"

namespace {

// Changes ASCII letters only, whatever the locale, so a key comes out the same when it is
// registered, stored and looked up.
std::string UpperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

struct Registry_ResourceScript {
    std::mutex mutex;
    std::map<std::string, RcResourceParser> types;
    std::map<std::string, RcStatementParser> statements;
};

// Created by the first call, so registration works from a static initialiser of another file that
// runs before those here.
Registry_ResourceScript& Parsers() {
    static Registry_ResourceScript* r = new Registry_ResourceScript; // never destroyed: parsers may register from any static
    return *r;
}

// Id 101 gives "#101", the form Parse also uses for a numbered type.
std::string IdKey(UINT id) { return "#" + std::to_string(id); }

// ---- built-in statements ------------------------------------------------------------------------

void SkipLanguage(CRcTokenizer& tok) {
    tok.ReadNumber();
    tok.Expect(',');
    tok.ReadNumber();
}

void ReadStringTable(CRcTokenizer& tok, CResourceScript& script, const RcToken& keyword) {
    // Options before the block: memory flags, LANGUAGE, CHARACTERISTICS, VERSION.
    static const char* const flags[] = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "PURE", "IMPURE", "SHARED", "NONSHARED"};
    // Only peeks at BEGIN, because ExpectBegin below has to consume it.
    while (!tok.Peek().IsBegin()) {
        RcToken t = tok.Next();
        if (t.IsKeyword("LANGUAGE")) {
            SkipLanguage(tok);
            continue;
        }
        if (t.IsKeyword("CHARACTERISTICS") || t.IsKeyword("VERSION")) {
            tok.ReadNumber();
            continue;
        }
        bool flag = false;
        for (const char* f : flags) flag = flag || t.IsKeyword(f);
        if (!flag) tok.Fail(t, "BEGIN expected after STRINGTABLE");
    }
    tok.ExpectBegin();
    for (;;) {
        if (tok.Peek().IsEnd()) {
            tok.Next();
            return;
        }
        if (tok.Peek().kind == RcToken::End) tok.Fail(tok.Peek(), "END missing in STRINGTABLE");
        RcToken at = tok.Peek();
        long long id = tok.ReadNumber();
        // Ids must fit 16 bits: 65535 is accepted, 65536 fails at the token where the expression
        // began.
        if (id < 0 || id > 0xFFFF) tok.Fail(at, "string id " + std::to_string(id) + " out of range");
        tok.Accept(',');
        script.AddString(static_cast<UINT>(id), tok.ReadString(), at);
    }
}

// Skips a resource of a type without a parser.
void SkipResource(CRcTokenizer& tok, const RcToken& type) {
    // Set once a string was seen on the type's line. For 1 ICON "a.ico" the first token on a later
    // line then ends the resource and stays unread for Parse; without the flag the loop runs on to
    // a block.
    bool fileOnTypeLine = false;
    for (;;) {
        const RcToken& t = tok.Peek();
        if (t.kind == RcToken::End) return;
        if (t.IsBegin()) {
            tok.SkipBlock();
            return;
        }
        // The file is compared too, since a token from an #include can carry the same line number.
        if (fileOnTypeLine && (t.line != type.line || t.file != type.file)) return;
        if (t.IsEnd()) tok.Fail(t, "END without BEGIN");
        if (t.kind == RcToken::String && t.line == type.line && t.file == type.file) fileOnTypeLine = true;
        tok.Next();
    }
}

const bool s_builtins = [] {
    RegisterRcStatement("STRINGTABLE", ReadStringTable);
    RegisterRcStatement("LANGUAGE", [](CRcTokenizer& tok, CResourceScript&, const RcToken&) { SkipLanguage(tok); });
    return true;
}();

} // namespace

void RegisterRcResourceType(const char* type, RcResourceParser parser) {
    Registry_ResourceScript& r = Parsers();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.types[UpperCase(type)] = std::move(parser);
}

void RegisterRcStatement(const char* keyword, RcStatementParser parser) {
    Registry_ResourceScript& r = Parsers();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.statements[UpperCase(keyword)] = std::move(parser);
}

void CResourceScript::Clear() {
    m_strings.clear();
    m_symbols.clear();
    m_resources.clear();
}

bool CResourceScript::Load(const char* pszPath, CString* pError) {
    std::ifstream in(pszPath ? pszPath : "", std::ios::binary);
    if (!in) {
        Clear();
        if (pError) *pError = CString(pszPath) + ": cannot open the resource script";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Parse(buf.str(), pszPath, pError);
}

bool CResourceScript::Parse(const std::string& text, const char* pszPath, CString* pError) {
    Clear();
    std::string path = pszPath ? pszPath : "";
    m_folder = GetFolderOf(path.c_str());
    try {
        CRcTokenizer tok(text, path);
        Registry_ResourceScript& reg = Parsers();
        for (;;) {
            RcToken t = tok.Next();
            if (t.kind == RcToken::End) break;
            if (t.kind == RcToken::Name) {
                // The parser is copied under the lock and called after its release; a parser that
                // registers another one would otherwise block on the same mutex.
                RcStatementParser statement;
                {
                    std::lock_guard<std::mutex> lock(reg.mutex);
                    auto it = reg.statements.find(UpperCase(t.text));
                    if (it != reg.statements.end()) statement = it->second;
                }
                if (statement) {
                    statement(tok, *this, t);
                    continue;
                }
            }
            // A resource: its id (a number, an expression, or a name), then its type.
            RcResourceHeader header;
            if (t.kind == RcToken::Name || t.kind == RcToken::String) {
                header.name = t.text;
            } else if (t.kind == RcToken::Number || t.IsPunct('(') || t.IsPunct('-')) {
                // The token may only begin an expression: for (100 + 1) MENU the bracket goes back
                // and ReadNumber gives 101.
                tok.PushBack(t);
                header.nID = static_cast<UINT>(tok.ReadNumber());
            } else {
                tok.Fail(t, "unexpected " + (t.text.empty() ? std::string("token") : "'" + t.text + "'"));
            }
            RcToken type = tok.Next();
            if (type.kind == RcToken::Name) header.type = UpperCase(type.text);
            else if (type.kind == RcToken::Number) header.type = "#" + std::to_string(type.value);
            else tok.Fail(type, "resource type expected after '" + t.text + "'");
            header.at = type;
            RcResourceParser parser;
            {
                std::lock_guard<std::mutex> lock(reg.mutex);
                auto it = reg.types.find(header.type);
                if (it != reg.types.end()) parser = it->second;
            }
            if (parser) parser(tok, *this, header);
            else SkipResource(tok, type);
        }
        // Runs after the last token, so a symbol gets the value it has at the end of the script;
        // names for which SymbolValue finds no number are left out.
        for (const std::string& name : tok.DefinedNames()) {
            long long v;
            if (tok.SymbolValue(name, v)) m_symbols[name] = v;
        }
    } catch (const CRcError& e) {
        // Drops what was stored before the error, so that a half-read script is not used.
        Clear();
        if (pError) *pError = e.what();
        return false;
    }
    return true;
}

// The pointer leads into the table and is valid until the next Load or Parse of this script.
const std::string* CResourceScript::FindString(UINT nID) const {
    auto it = m_strings.find(nID);
    return it == m_strings.end() ? nullptr : &it->second;
}

void CResourceScript::AddString(UINT nID, std::string text, const RcToken& at) {
    // emplace leaves an existing entry alone and reports false, so the first string is not
    // overwritten.
    if (!m_strings.emplace(nID, std::move(text)).second)
        throw CRcError(at.file + ":" + std::to_string(at.line) + ": string id " + std::to_string(nID) + " given twice");
}

// Symbol names are matched with their case, unlike types and resource names.
bool CResourceScript::LookupSymbol(const char* pszName, long long& value) const {
    auto it = m_symbols.find(pszName ? pszName : "");
    if (it == m_symbols.end()) return false;
    value = it->second;
    return true;
}

void CResourceScript::SetResource(const RcResourceHeader& header, std::any data) {
    std::string key = header.name.empty() ? IdKey(header.nID) : UpperCase(header.name);
    // A second resource with the same type and key replaces the first without an error, unlike a
    // string.
    m_resources[{header.type, key}] = std::move(data);
}

const std::any* CResourceScript::FindResource(const char* pszType, UINT nID) const {
    auto it = m_resources.find({UpperCase(pszType ? pszType : ""), IdKey(nID)});
    return it == m_resources.end() ? nullptr : &it->second;
}

const std::any* CResourceScript::FindResource(const char* pszType, const char* pszName) const {
    auto it = m_resources.find({UpperCase(pszType ? pszType : ""), UpperCase(pszName ? pszName : "")});
    return it == m_resources.end() ? nullptr : &it->second;
}
