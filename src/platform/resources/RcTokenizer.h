// Tokens of a resource script, after the preprocessor: comments removed, #define names replaced
// by their values, #include "file" read in place, #if/#ifdef/#ifndef/#elif/#else/#endif applied
// (#include <...> and #pragma are ignored). The reading helpers at the end are what section
// parsers use (ids, numbers, strings, BEGIN/END blocks). Errors throw CRcError with the place.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Types.h"

// A syntax or file error: "file:line: message".
class CRcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RcToken {
    enum Kind { End, Name, Number, String, Punct };
    Kind kind = End;
    std::string text;  // the name, the punctuation, or the text of a string (escapes resolved)
    long long value = 0; // the value of a number
    int line = 0;
    std::string file;

    bool Is(Kind k, const char* t) const { return kind == k && text == t; }
    bool IsPunct(char c) const { return kind == Punct && text.size() == 1 && text[0] == c; }
    // The keyword, ignoring case as the resource compiler does.
    bool IsKeyword(const char* keyword) const;
    bool IsBegin() const { return IsKeyword("BEGIN") || IsPunct('{'); }
    bool IsEnd() const { return IsKeyword("END") || IsPunct('}'); }
};

class CRcTokenizer {
public:
    // Reads text as the script at path (path names the file in messages and is the base of
    // relative #include names).
    CRcTokenizer(std::string text, std::string path);
    ~CRcTokenizer();

    RcToken Next();
    const RcToken& Peek();
    // Puts a token back; the next Next() gives it again.
    void PushBack(RcToken t);

    // Object-like macros defined so far (#define NAME tokens), and their values as numbers.
    bool IsDefined(const std::string& name) const { return m_macros.count(name) != 0; }
    bool SymbolValue(const std::string& name, long long& value);
    void Define(const std::string& name, const std::string& body);
    std::vector<std::string> DefinedNames() const;

    // ---- reading helpers for section parsers -------------------------------------------------
    [[noreturn]] void Fail(const RcToken& at, const std::string& message) const;
    // A numeric expression: numbers, defined names, ( ), unary - ~ !, and + - * / | & between.
    long long ReadNumber();
    // A resource or control id: a numeric expression.
    UINT ReadId() { return static_cast<UINT>(ReadNumber()); }
    // One or more adjacent string literals, joined.
    std::string ReadString();
    // Consumes the punctuation c, or fails.
    void Expect(char c);
    // Consumes the punctuation c when it comes next.
    bool Accept(char c);
    void ExpectBegin();
    // Skips a balanced BEGIN ... END (or { ... }) block whose BEGIN comes next.
    void SkipBlock();

private:
    struct Source;
    RcToken Lex();          // the next raw token of the current source, directives handled
    RcToken LexIn(Source& s); // a raw token of s, no directives
    void Directive(Source& s, const std::string& line, int lineNo);
    bool Active() const;
    long long EvalCondition(const std::string& expr, const Source& s, int lineNo);
    std::vector<RcToken> Expand(const RcToken& t, int depth);

    std::vector<std::unique_ptr<Source>> m_sources; // include stack; back() is read
    std::map<std::string, std::vector<RcToken>> m_macros;
    struct Cond {
        bool active;    // this branch is read
        bool taken;     // some branch of this #if was read
        bool outerActive;
    };
    std::vector<Cond> m_conds;
    std::deque<RcToken> m_pending; // macro expansions and peeked tokens
    bool m_includeStarted = false; // an #include just pushed a source
};
