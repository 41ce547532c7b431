#include "platform/resources/RcTokenizer.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/PathCheck.h"

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxMacroDepth = 32;

bool IsNameStart_RcTokenizer(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar_RcTokenizer(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Place(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

std::string Describe(const RcToken& t) {
    switch (t.kind) {
    case RcToken::End: return "end of file";
    case RcToken::String: return "string \"" + t.text + "\"";
    default: return "'" + t.text + "'";
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Upper(c);
    return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}

// Reads tokens from a list, for #if lines and macro bodies.
struct ListStream {
    const std::vector<RcToken>& tokens;
    std::size_t pos = 0;
    RcToken end;
    const RcToken& Peek() { return pos < tokens.size() ? tokens[pos] : end; }
    RcToken Next() { return pos < tokens.size() ? tokens[pos++] : end; }
};

} // namespace

bool RcToken::IsKeyword(const char* keyword) const {
    if (kind != Name) return false;
    std::size_t i = 0;
    for (; keyword[i]; ++i)
        if (i >= text.size() || Upper(text[i]) != Upper(keyword[i])) return false;
    return i == text.size();
}

struct CRcTokenizer::Source {
    std::string text;
    std::string path;
    std::string relDir; // the source's folder inside the script's folder ("" or "sub/")
    std::size_t pos = 0;
    int line = 1;
    bool atLineStart = true;
    std::size_t condBase = 0; // conditionals open when this source began
    bool directives = true;   // false for macro bodies and #if lines
};

// ---- expressions --------------------------------------------------------------------------------

namespace {

template <class S> class Evaluator {
public:
    Evaluator(S& s, CRcTokenizer& tok, bool condition, int depth)
        : m_s(s), m_tok(tok), m_condition(condition), m_depth(depth) {}

    long long Expr() { return Binary(0); }

private:
    // Operators by rising precedence.
    static int Level(const RcToken& t) {
        if (t.kind != RcToken::Punct) return -1;
        static const char* const levels[][4] = {
            {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"},
        };
        for (int i = 0; i < 10; ++i)
            for (const char* op : levels[i])
                if (op && t.text == op) return i;
        return -1;
    }

    long long Binary(int level) {
        if (level >= 10) return Unary();
        long long v = Binary(level + 1);
        while (Level(m_s.Peek()) == level) {
            RcToken op = m_s.Next();
            long long r = Binary(level + 1);
            const std::string& o = op.text;
            if ((o == "/" || o == "%") && r == 0) m_tok.Fail(op, "division by zero");
            if (o == "||") v = v || r;
            else if (o == "&&") v = v && r;
            else if (o == "|") v |= r;
            else if (o == "^") v ^= r;
            else if (o == "&") v &= r;
            else if (o == "==") v = v == r;
            else if (o == "!=") v = v != r;
            else if (o == "<") v = v < r;
            else if (o == ">") v = v > r;
            else if (o == "<=") v = v <= r;
            else if (o == ">=") v = v >= r;
            else if (o == "<<") v = static_cast<long long>(static_cast<unsigned long long>(v) << (r & 63));
            else if (o == ">>") v >>= (r & 63);
            else if (o == "+") v = static_cast<long long>(static_cast<unsigned long long>(v) + static_cast<unsigned long long>(r));
            else if (o == "-") v = static_cast<long long>(static_cast<unsigned long long>(v) - static_cast<unsigned long long>(r));
            else if (o == "*") v = static_cast<long long>(static_cast<unsigned long long>(v) * static_cast<unsigned long long>(r));
            else if (o == "/") v = (v == INT64_MIN && r == -1) ? v : v / r;
            else if (o == "%") v = (r == -1) ? 0 : v % r;
        }
        return v;
    }

    long long Unary() {
        const RcToken& t = m_s.Peek();
        if (++m_nesting > 256) m_tok.Fail(t, "expression nests too deep");
        struct Leave {
            int& n;
            ~Leave() { --n; }
        } leave{m_nesting};
        if (t.kind != RcToken::Punct || t.text.size() != 1 || !std::strchr("-+~!", t.text[0])) return Primary();
        const char op = t.text[0];
        m_s.Next();
        const long long v = Unary();
        switch (op) {
        case '-': return static_cast<long long>(0ULL - static_cast<unsigned long long>(v));
        case '~': return ~v;
        case '!': return !v;
        default: return v;
        }
    }

    long long Primary() {
        RcToken t = m_s.Next();
        if (t.kind == RcToken::Number) return t.value;
        if (t.IsPunct('(')) {
            long long v = Expr();
            RcToken close = m_s.Next();
            if (!close.IsPunct(')')) m_tok.Fail(close, "')' expected");
            return v;
        }
        if (t.kind == RcToken::Name) {
            if (m_condition && t.text == "defined") {
                bool paren = m_s.Peek().IsPunct('(');
                if (paren) m_s.Next();
                RcToken name = m_s.Next();
                if (name.kind != RcToken::Name) m_tok.Fail(name, "name expected after defined");
                if (paren) {
                    RcToken close = m_s.Next();
                    if (!close.IsPunct(')')) m_tok.Fail(close, "')' expected");
                }
                return m_tok.IsDefined(name.text) ? 1 : 0;
            }
            if (m_tok.IsDefined(t.text)) return MacroValue(t);
            if (m_condition) return 0; // an undefined name counts 0 in #if
            m_tok.Fail(t, "undefined symbol '" + t.text + "'");
        }
        m_tok.Fail(t, "number expected, found " + Describe(t));
    }

    long long MacroValue(const RcToken& t);

    S& m_s;
    CRcTokenizer& m_tok;
    bool m_condition;
    int m_depth;
    int m_nesting = 0;
};

} // namespace

// ---- the tokenizer ------------------------------------------------------------------------------

CRcTokenizer::CRcTokenizer(std::string text, std::string path) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3); // UTF-8 byte order mark
    auto s = std::make_unique<Source>();
    s->text = std::move(text);
    s->path = std::move(path);
    m_sources.push_back(std::move(s));
    Define("RC_INVOKED", "1");
}

CRcTokenizer::~CRcTokenizer() = default;

void CRcTokenizer::Fail(const RcToken& at, const std::string& message) const {
    throw CRcError(Place(at.file, at.line) + message);
}

bool CRcTokenizer::Active() const { return m_conds.empty() || m_conds.back().active; }

void CRcTokenizer::Define(const std::string& name, const std::string& body) {
    Source s;
    s.text = body;
    s.path = m_sources.empty() ? std::string() : m_sources.back()->path;
    s.directives = false;
    std::vector<RcToken> tokens;
    for (RcToken t = LexIn(s); t.kind != RcToken::End; t = LexIn(s)) tokens.push_back(std::move(t));
    m_macros[name] = std::move(tokens);
}

std::vector<std::string> CRcTokenizer::DefinedNames() const {
    std::vector<std::string> names;
    for (const auto& [name, body] : m_macros) names.push_back(name);
    return names;
}

namespace {
template <class S> long long Evaluator<S>::MacroValue(const RcToken& t) {
    if (m_depth > kMaxMacroDepth) m_tok.Fail(t, "macro '" + t.text + "' nests too deep");
    long long v = 0;
    if (!m_tok.SymbolValue(t.text, v)) m_tok.Fail(t, "'" + t.text + "' is not a number");
    return v;
}
} // namespace

bool CRcTokenizer::SymbolValue(const std::string& name, long long& value) {
    static thread_local int depth = 0;
    auto it = m_macros.find(name);
    if (it == m_macros.end() || it->second.empty() || depth > kMaxMacroDepth) return false;
    ++depth;
    try {
        ListStream ls{it->second, 0, {}};
        Evaluator<ListStream> ev(ls, *this, false, depth);
        value = ev.Expr();
        bool whole = ls.pos == it->second.size();
        --depth;
        return whole;
    } catch (const CRcError&) {
        --depth;
        return false;
    }
}

RcToken CRcTokenizer::LexIn(Source& s) {
    const std::string& x = s.text;
    for (;;) {
        RcToken t;
        t.file = s.path;
        t.line = s.line;
        if (s.pos >= x.size()) return t;
        char c = x[s.pos];
        char n = s.pos + 1 < x.size() ? x[s.pos + 1] : '\0';
        if (c == '\n') {
            ++s.line;
            ++s.pos;
            s.atLineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++s.pos;
            continue;
        }
        if (s.directives && s.atLineStart && c == '#') {
            // The directive runs to the end of the line; a backslash at the end continues it.
            int lineNo = s.line;
            std::string line;
            while (s.pos < x.size() && x[s.pos] != '\n') {
                if (x[s.pos] == '\\' && s.pos + 1 < x.size() &&
                    (x[s.pos + 1] == '\n' || (x[s.pos + 1] == '\r' && s.pos + 2 < x.size() && x[s.pos + 2] == '\n'))) {
                    s.pos += x[s.pos + 1] == '\r' ? 3 : 2;
                    ++s.line;
                    continue;
                }
                line += x[s.pos++];
            }
            Directive(s, line, lineNo);
            if (m_includeStarted) return t; // the caller reads on in the included file
            continue;
        }
        if (s.directives && !Active()) { // skipped by a conditional: the rest of the line
            while (s.pos < x.size() && x[s.pos] != '\n') ++s.pos;
            continue;
        }
        if (c == '/' && n == '/') {
            while (s.pos < x.size() && x[s.pos] != '\n') ++s.pos;
            continue;
        }
        if (c == '/' && n == '*') {
            std::size_t close = x.find("*/", s.pos + 2);
            if (close == std::string::npos) Fail(t, "comment not closed");
            for (std::size_t i = s.pos; i < close; ++i)
                if (x[i] == '\n') ++s.line;
            s.pos = close + 2;
            continue;
        }
        s.atLineStart = false;
        if (c == '"' || ((c == 'L' || c == 'l') && n == '"')) {
            if (c != '"') ++s.pos;
            ++s.pos;
            t.kind = RcToken::String;
            for (;;) {
                if (s.pos >= x.size() || x[s.pos] == '\n') Fail(t, "string not closed");
                char ch = x[s.pos++];
                if (ch == '"') {
                    if (s.pos < x.size() && x[s.pos] == '"') { // "" stands for one quote
                        t.text += '"';
                        ++s.pos;
                        continue;
                    }
                    break;
                }
                if (ch != '\\') {
                    t.text += ch;
                    continue;
                }
                if (s.pos >= x.size()) Fail(t, "string not closed");
                char e = x[s.pos++];
                switch (e) {
                case 'n': t.text += '\n'; break;
                case 't': t.text += '\t'; break;
                case 'r': t.text += '\r'; break;
                case 'a': t.text += '\a'; break;
                case 'b': t.text += '\b'; break;
                case 'f': t.text += '\f'; break;
                case 'v': t.text += '\v'; break;
                case '\\': t.text += '\\'; break;
                case '"': t.text += '"'; break;
                case '\'': t.text += '\''; break;
                case 'x': case 'X': {
                    int v = 0, digits = 0;
                    while (digits < 2 && s.pos < x.size() && HexValue(x[s.pos]) >= 0) v = v * 16 + HexValue(x[s.pos++]), ++digits;
                    if (!digits) Fail(t, "hex digits expected after \\x");
                    t.text += static_cast<char>(v);
                    break;
                }
                case '\n': Fail(t, "string not closed");
                default:
                    if (e >= '0' && e <= '7') {
                        int v = e - '0', digits = 1;
                        while (digits < 3 && s.pos < x.size() && x[s.pos] >= '0' && x[s.pos] <= '7') v = v * 8 + (x[s.pos++] - '0'), ++digits;
                        t.text += static_cast<char>(v & 0xFF);
                    } else { // not an escape: kept as written
                        t.text += '\\';
                        t.text += e;
                    }
                }
            }
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = RcToken::Number;
            std::size_t start = s.pos;
            unsigned long long v = 0;
            if (c == '0' && (n == 'x' || n == 'X')) {
                s.pos += 2;
                if (s.pos >= x.size() || HexValue(x[s.pos]) < 0) Fail(t, "hex digits expected");
                while (s.pos < x.size() && HexValue(x[s.pos]) >= 0) v = v * 16 + static_cast<unsigned>(HexValue(x[s.pos++]));
            } else {
                while (s.pos < x.size() && std::isdigit(static_cast<unsigned char>(x[s.pos]))) v = v * 10 + static_cast<unsigned>(x[s.pos++] - '0');
            }
            while (s.pos < x.size() && (Upper(x[s.pos]) == 'L' || Upper(x[s.pos]) == 'U')) ++s.pos;
            if (s.pos < x.size() && IsNameChar_RcTokenizer(x[s.pos])) Fail(t, "bad number '" + x.substr(start, s.pos - start + 1) + "'");
            t.text = x.substr(start, s.pos - start);
            t.value = static_cast<long long>(v);
            return t;
        }
        if (IsNameStart_RcTokenizer(c)) {
            t.kind = RcToken::Name;
            std::size_t start = s.pos;
            while (s.pos < x.size() && IsNameChar_RcTokenizer(x[s.pos])) ++s.pos;
            t.text = x.substr(start, s.pos - start);
            return t;
        }
        t.kind = RcToken::Punct;
        static const char* const pairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
        for (const char* p : pairs)
            if (c == p[0] && n == p[1]) {
                t.text = p;
                s.pos += 2;
                return t;
            }
        t.text = std::string(1, c);
        ++s.pos;
        return t;
    }
}

void CRcTokenizer::Directive(Source& s, const std::string& line, int lineNo) {
    RcToken at;
    at.file = s.path;
    at.line = lineNo;
    std::size_t p = 1;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    std::size_t start = p;
    while (p < line.size() && IsNameChar_RcTokenizer(line[p])) ++p;
    const std::string name = line.substr(start, p - start);
    std::string rest = line.substr(p);

    // The rest of the line as tokens (comments dropped).
    auto tokens = [&](const std::string& text) {
        Source r;
        r.text = text;
        r.path = s.path;
        r.line = lineNo;
        r.directives = false;
        std::vector<RcToken> out;
        for (RcToken t = LexIn(r); t.kind != RcToken::End; t = LexIn(r)) out.push_back(std::move(t));
        return out;
    };
    auto condition = [&]() {
        std::vector<RcToken> list = tokens(rest);
        ListStream ls{list, 0, {}};
        ls.end.file = s.path;
        ls.end.line = lineNo;
        Evaluator<ListStream> ev(ls, *this, true, 0);
        long long v = ev.Expr();
        if (ls.pos != list.size()) Fail(list[ls.pos], "unexpected " + Describe(list[ls.pos]) + " in #" + name);
        return v != 0;
    };
    auto singleName = [&]() {
        std::vector<RcToken> list = tokens(rest);
        if (list.size() != 1 || list[0].kind != RcToken::Name) Fail(at, "#" + name + " needs one name");
        return list[0].text;
    };

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool outer = Active();
        bool v = false;
        if (outer) v = name == "if" ? condition() : (IsDefined(singleName()) == (name == "ifdef"));
        m_conds.push_back({outer && v, v, outer});
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (m_conds.size() <= s.condBase) Fail(at, "#" + name + " without #if");
        Cond& c = m_conds.back();
        if (name == "endif") {
            m_conds.pop_back();
        } else if (name == "else") {
            c.active = c.outerActive && !c.taken;
            c.taken = true;
        } else {
            bool v = c.outerActive && !c.taken && condition();
            c.active = v;
            c.taken = c.taken || v;
        }
        return;
    }
    if (!Active()) return;
    if (name == "define") {
        std::size_t q = 0;
        while (q < rest.size() && (rest[q] == ' ' || rest[q] == '\t')) ++q;
        std::size_t ns = q;
        while (q < rest.size() && IsNameChar_RcTokenizer(rest[q])) ++q;
        if (q == ns || !IsNameStart_RcTokenizer(rest[ns])) Fail(at, "#define needs a name");
        if (q < rest.size() && rest[q] == '(') return; // function-like macros are not used in scripts
        Define(rest.substr(ns, q - ns), rest.substr(q));
    } else if (name == "undef") {
        m_macros.erase(singleName());
    } else if (name == "include") {
        std::size_t open = rest.find_first_not_of(" \t");
        if (open != std::string::npos && rest[open] == '<') return; // system headers are not read
        std::vector<RcToken> list = tokens(rest);
        if (list.size() != 1 || list[0].kind != RcToken::String) Fail(at, "#include needs a quoted file name");
        if (static_cast<int>(m_sources.size()) > kMaxIncludeDepth) Fail(at, "#include nests too deep");
        std::string file = list[0].text;
        for (char& ch : file)
            if (ch == '\\') ch = '/';
        // Included files lie in the folder of the script (or below it), relative to the file
        // that includes them: an absolute path or one that climbs out is refused.
        const std::string& root = m_sources.front()->path;
        const std::size_t rootSlash = root.rfind('/');
        const std::string folder = rootSlash == std::string::npos ? std::string(".") : root.substr(0, rootSlash == 0 ? 1 : rootSlash);
        CString resolved;
        if (file.empty() || !ResolveInsideFolder(folder.c_str(), (s.relDir + file).c_str(), resolved))
            Fail(at, "include file '" + list[0].text + "' lies outside the resource folder");
        std::string path = resolved.GetString();
        if (rootSlash == std::string::npos && path.rfind("./", 0) == 0) path.erase(0, 2);
        std::ifstream in(path, std::ios::binary);
        if (!in) Fail(at, "cannot open include file '" + list[0].text + "'");
        std::stringstream buf;
        buf << in.rdbuf();
        auto inc = std::make_unique<Source>();
        inc->text = buf.str();
        if (inc->text.rfind("\xEF\xBB\xBF", 0) == 0) inc->text.erase(0, 3);
        // A file that holds NUL bytes is no script; nothing of it is shown.
        if (inc->text.find('\0') != std::string::npos) Fail(at, "include file '" + list[0].text + "' is no resource script");
        inc->path = path;
        const std::size_t relStart = folder.size() + (folder == "/" ? 0 : 1);
        const std::size_t relSlash = path.rfind('/');
        inc->relDir = rootSlash == std::string::npos
                          ? (relSlash == std::string::npos ? std::string() : path.substr(0, relSlash + 1))
                          : (relSlash + 1 > relStart ? path.substr(relStart, relSlash + 1 - relStart) : std::string());
        inc->condBase = m_conds.size();
        m_sources.push_back(std::move(inc));
        m_includeStarted = true;
    } else if (name == "error") {
        Fail(at, "#error" + rest);
    }
    // #pragma, #line and the like change nothing here.
}

RcToken CRcTokenizer::Lex() {
    for (;;) {
        Source& s = *m_sources.back();
        RcToken t = LexIn(s);
        if (m_includeStarted) {
            m_includeStarted = false;
            continue;
        }
        if (t.kind != RcToken::End) return t;
        if (m_conds.size() > s.condBase) Fail(t, "#if without #endif");
        if (m_sources.size() == 1) return t;
        m_sources.pop_back(); // end of an included file
    }
}

std::vector<RcToken> CRcTokenizer::Expand(const RcToken& use, int depth) {
    if (depth > kMaxMacroDepth) Fail(use, "macro '" + use.text + "' nests too deep");
    std::vector<RcToken> out;
    for (const RcToken& b : m_macros[use.text]) {
        if (b.kind == RcToken::Name && IsDefined(b.text)) {
            RcToken inner = b;
            inner.line = use.line;
            inner.file = use.file;
            for (RcToken& e : Expand(inner, depth + 1)) out.push_back(std::move(e));
        } else {
            RcToken e = b;
            e.line = use.line;
            e.file = use.file;
            out.push_back(std::move(e));
        }
    }
    return out;
}

RcToken CRcTokenizer::Next() {
    if (!m_pending.empty()) {
        RcToken t = std::move(m_pending.front());
        m_pending.pop_front();
        return t;
    }
    for (;;) {
        RcToken t = Lex();
        if (t.kind != RcToken::Name || !IsDefined(t.text)) return t;
        std::vector<RcToken> e = Expand(t, 0);
        if (e.empty()) continue; // defined as nothing
        m_pending.insert(m_pending.begin(), e.begin() + 1, e.end());
        return e.front();
    }
}

const RcToken& CRcTokenizer::Peek() {
    if (m_pending.empty()) {
        RcToken t = Next(); // may queue the rest of a macro's tokens
        m_pending.push_front(std::move(t));
    }
    return m_pending.front();
}

void CRcTokenizer::PushBack(RcToken t) { m_pending.push_front(std::move(t)); }

// ---- reading helpers ----------------------------------------------------------------------------

long long CRcTokenizer::ReadNumber() {
    Evaluator<CRcTokenizer> ev(*this, *this, false, 0);
    return ev.Expr();
}

std::string CRcTokenizer::ReadString() {
    RcToken t = Next();
    if (t.kind != RcToken::String) Fail(t, "string expected, found " + Describe(t));
    std::string text = std::move(t.text);
    while (Peek().kind == RcToken::String) text += Next().text;
    return text;
}

void CRcTokenizer::Expect(char c) {
    RcToken t = Next();
    if (!t.IsPunct(c)) Fail(t, std::string("'") + c + "' expected, found " + Describe(t));
}

bool CRcTokenizer::Accept(char c) {
    if (!Peek().IsPunct(c)) return false;
    Next();
    return true;
}

void CRcTokenizer::ExpectBegin() {
    RcToken t = Next();
    if (!t.IsBegin()) Fail(t, "BEGIN expected, found " + Describe(t));
}

void CRcTokenizer::SkipBlock() {
    ExpectBegin();
    for (int depth = 1; depth > 0;) {
        RcToken t = Next();
        if (t.kind == RcToken::End) Fail(t, "END missing");
        if (t.IsBegin()) ++depth;
        else if (t.IsEnd()) --depth;
    }
}
