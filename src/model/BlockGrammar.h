// The block grammar of the legacy model's neutral-file text: each element class describes its
// block once, as a table of items in the order the block holds them, and the same table reads
// the block from a token stream and writes it back, so that what the writer writes the reader
// takes back.
//
// Reading follows the common rules of every block: an item's keyword is found in its token by
// case-sensitive substring search ("NODE" accepts NODE_ID); a value is the next token (a number
// is its longest numeric prefix, "12abc" reads 12; a token that does not begin with a number
// leaves the field as it was; a text is the whole token); a punctuation item tests the token's
// first character; a block ends at a token beginning with "}". Any other token, the end of the
// stream and the END_OF_FILE marker inside a block fail the block: the stream records the line
// and what was expected.
//
// Writing: one line per item, "<indent>KEYWORD\t<value>"; reals as "%g" unless that reads back
// to another value, then in the shortest form that does; texts between double quotes (single
// quotes when the text holds a double quote). A value that no reader could take back (a text
// with a comma, a line end or both quotes, a real that is not finite) fails the writing with
// its cause.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/NeutralFileTokens.h"
#include "platform/base/String.h"

// ---- values -------------------------------------------------------------------------------------
// Each gives TRUE and stores the token's leading number when the token begins with a number of
// the type that fits it; otherwise the value is left as it was. A negative text is no unsigned
// number.
bool NeutralFileReadUnsigned(std::string_view token, UINT& nValue);
bool NeutralFileReadSigned(std::string_view token, int& nValue);
bool NeutralFileReadReal(std::string_view token, double& dValue);
// Whether the token begins with a number (a sign, then a digit or a point and a digit). A value
// read FALSE from such a token is a number that does not fit its field (past the range of its
// type, or negative for an unsigned one): the readers below refuse it. A real too small for a
// double reads as a zero of its sign.
bool NeutralFileBeginsNumber(std::string_view token);
inline bool NeutralFileReadUnsigned(const CString& strToken, UINT& nValue) {
    return NeutralFileReadUnsigned(std::string_view(strToken.str()), nValue);
}
inline bool NeutralFileReadSigned(const CString& strToken, int& nValue) {
    return NeutralFileReadSigned(std::string_view(strToken.str()), nValue);
}
inline bool NeutralFileReadReal(const CString& strToken, double& dValue) {
    return NeutralFileReadReal(std::string_view(strToken.str()), dValue);
}
inline bool NeutralFileReadUnsigned(const char* pszToken, UINT& nValue) {
    return NeutralFileReadUnsigned(std::string_view(pszToken ? pszToken : ""), nValue);
}
inline bool NeutralFileReadSigned(const char* pszToken, int& nValue) {
    return NeutralFileReadSigned(std::string_view(pszToken ? pszToken : ""), nValue);
}
inline bool NeutralFileReadReal(const char* pszToken, double& dValue) {
    return NeutralFileReadReal(std::string_view(pszToken ? pszToken : ""), dValue);
}
// "%g", or the shortest text that reads back to the value when "%g" does not; FALSE for a value
// that is not finite.
bool NeutralFileFormatReal(double dValue, CString& strText);
// The text between quotes as a reader takes it back; FALSE (with the cause) when no quoting can
// carry it.
bool NeutralFileQuoteText(const CString& strText, CString& strQuoted, CString& strCause);

// ---- a walk through a block's tokens -------------------------------------------------------------
// One token may be handed back (an optional item that did not find its keyword); the element
// classes' own item readers use the same steps, so that a failure is recorded the same way.
class CNeutralBlockWalk {
public:
    explicit CNeutralBlockWalk(CNeutralFileTokenStream& s) : stream(s) {}

    CNeutralFileTokenStream& stream;
    bool bPending = false;
    // The token just read: a view into the stream's text.
    CNeutralToken strToken;

    // The next token; FALSE (recorded) at the end of the stream or at the file's end marker.
    bool Next(const CString& strExpected) { return Next("", std::string_view(strExpected.str()), ""); }
    // The same with what was expected as a text of the program's own (no CString is made: the
    // text is joined only when the step fails).
    [[gnu::always_inline]] bool Next(const char* pszExpected) { return Next(pszExpected, "", ""); }
    // The same, with what was expected told in three parts (joined only when the step fails).
    [[gnu::always_inline]] bool Next(const char* pszBefore, const char* pszWhat, const char* pszAfter) {
        const EStep step = Step();
        return step == stepToken || Failed(step, pszBefore, pszWhat, pszAfter);
    }
    // The same with the middle part a view (a keyword whose length is known).
    [[gnu::always_inline]] bool Next(const char* pszBefore, std::string_view what, const char* pszAfter) {
        const EStep step = Step();
        return step == stepToken || Failed(step, pszBefore, what, pszAfter);
    }
    // The token just read is read again by the next step.
    void HandBack() { bPending = true; }
    bool Mismatch(const CString& strExpected) { return Mismatch(std::string_view(strExpected.str())); }
    [[gnu::noinline]] bool Mismatch(std::string_view expected) {
        std::string cause = "expected ";
        cause.append(expected).append(", found '").append(strToken).append("'");
        return stream.Fail(CString(std::move(cause)));
    }
    bool Mismatch(const char* pszExpected) { return Mismatch(std::string_view(pszExpected)); }
    [[gnu::always_inline]] bool Holds(std::string_view keyword) const { return strToken.Holds(keyword); }
    [[gnu::always_inline]] bool Holds(const char* pszKeyword) const { return Holds(std::string_view(pszKeyword)); }
    bool Begins(char c) const { return !strToken.empty() && strToken.front() == c; }
    // Whether the token is the word itself (a longer token holding it is not).
    bool Is(std::string_view word) const { return static_cast<std::string_view>(strToken) == word; }
    bool Keyword(const CString& strKeyword) { return Keyword(std::string_view(strKeyword.str())); }
    // A keyword whose length is known (a grammar's keyword, a keyword written in the call).
    [[gnu::always_inline]] bool Keyword(std::string_view keyword) {
        return Next("", keyword, "") && (Holds(keyword) || Mismatch(keyword));
    }
    // Inlined, so that a keyword written in the call is measured when the program is built.
    [[gnu::always_inline]] bool Keyword(const char* pszKeyword) { return Keyword(std::string_view(pszKeyword)); }
    // A keyword that the token must be whole.
    bool WholeKeyword(std::string_view keyword) { return Next("", keyword, "") && (Is(keyword) || Mismatch(keyword)); }
    [[gnu::always_inline]] bool Punctuation(char c) {
        const EStep step = Step();
        if (step != stepToken) return PunctuationFailed(step, c);
        return Begins(c) || PunctuationMismatch(c);
    }
    // The token after a keyword, as a real (left as it was when it is no number; a number past
    // the range of a double fails the step).
    bool Real(const CString& strKeyword, double& dValue) { return Real(std::string_view(strKeyword.str()), dValue); }
    [[gnu::always_inline]] bool Real(std::string_view keyword, double& dValue) {
        if (!Next("the value of ", keyword, "")) return false;
        return NeutralFileReadReal(strToken, dValue) || !NeutralFileBeginsNumber(strToken) || OutOfRange(keyword);
    }
    // Records that the token, a number, does not fit the value of the keyword; FALSE.
    [[gnu::noinline, gnu::cold]] bool OutOfRange(std::string_view keyword) {
        std::string cause = "the value '";
        cause.append(strToken).append("' of ").append(keyword).append(" is out of its range");
        return stream.Fail(CString(std::move(cause)));
    }
    [[gnu::always_inline]] bool Real(const char* pszKeyword, double& dValue) {
        return Real(std::string_view(pszKeyword), dValue);
    }
    // The token just read as the value of a field: left as it was when it is no number; a number
    // that does not fit the field (past the range of its type, or negative for an unsigned one)
    // fails the step.
    bool Signed(std::string_view field, int& nValue) {
        return NeutralFileReadSigned(strToken, nValue) || !NeutralFileBeginsNumber(strToken) || OutOfRange(field);
    }
    bool Unsigned(std::string_view field, UINT& nValue) {
        return NeutralFileReadUnsigned(strToken, nValue) || !NeutralFileBeginsNumber(strToken) || OutOfRange(field);
    }
    // A keyword and the token after it as a text.
    [[gnu::always_inline]] bool Text(std::string_view keyword, CString& strText) {
        if (!Keyword(keyword) || !Next("the value of ", keyword, "")) return false;
        strText = strToken;
        return true;
    }
    // The same with a keyword that the token must be whole.
    bool WholeText(std::string_view keyword, CString& strText) {
        if (!WholeKeyword(keyword) || !Next("the value of ", keyword, "")) return false;
        strText = strToken;
        return true;
    }

private:
    enum EStep : unsigned char { stepToken, stepEndOfStream, stepEndOfFile };
    // The next token (or the one handed back), without recording a failure.
    [[gnu::always_inline]] EStep Step() {
        if (bPending) {
            bPending = false;
            return stepToken;
        }
        if (!stream.NextToken()) return stepEndOfStream;
        strToken = stream.Token();
        return CNeutralFileTokenStream::IsEndOfFileMarker(strToken) ? stepEndOfFile : stepToken;
    }
    // Records the failure of a step (kept out of line: the steps are read once per token).
    [[gnu::noinline, gnu::cold]] bool Failed(EStep step, std::string_view before, std::string_view what,
                                             std::string_view after) {
        std::string cause = step == stepEndOfStream ? "the text ends inside a block; expected "
                                                    : "END_OF_FILE inside a block; expected ";
        cause.append(before).append(what).append(after);
        return stream.Fail(CString(std::move(cause)));
    }
    // What a punctuation step expected: the mark between single quotes (a NUL ends the text).
    static std::string_view Quoted(const char (&expected)[3]) {
        return std::string_view(expected, expected[1] == '\0' ? 1 : sizeof expected);
    }
    [[gnu::noinline, gnu::cold]] bool PunctuationFailed(EStep step, char c) {
        const char expected[] = {'\'', c, '\''};
        return Failed(step, "", Quoted(expected), "");
    }
    [[gnu::noinline, gnu::cold]] bool PunctuationMismatch(char c) {
        const char expected[] = {'\'', c, '\''};
        return Mismatch(Quoted(expected));
    }
};

// Integers up to a token beginning with "}", which is read too: a token that is no number
// repeats the integer before it (0 before any). They are appended to values, those read before
// a failure too; what is expected of each token is told in three parts. The list is gathered
// before values grows, so that an empty list is given exactly its length in one allocation.
bool NeutralFileReadIntegers(CNeutralBlockWalk& walk, std::vector<int>& values, const char* pszBefore,
                             const char* pszWhat, const char* pszAfter);
// BASIS (a,b,c),(d,e,f),(g,h,i), from its keyword: the triple i gives row i of the basis.
bool NeutralFileReadBasis(CNeutralBlockWalk& walk, std::array<std::array<double, 3>, 3>& basis);
// Appends the line "<indent>BASIS\t(a,b,c),(d,e,f),(g,h,i)"; FALSE (the cause) for a value
// that is not finite.
bool NeutralFileAppendBasis(std::string& out, const std::array<std::array<double, 3>, 3>& basis,
                            CString& strCause, const std::string& indent);

// ---- the grammar ----------------------------------------------------------------------------------
template <class T>
class TNeutralBlockGrammar {
public:
    // Reads a record of a list kept by the block (after its "{"): creates it, reads it and
    // appends it; FALSE when the record failed (the record is then not kept).
    using RecordReader = std::function<bool(CNeutralFileTokenStream& stream, T& block)>;
    // Writes every record of the block; FALSE with the cause when one cannot be written.
    using RecordWriter = std::function<bool(std::string& out, const T& block, CString& strCause)>;
    // An item read by the element's own steps, and its lines (each begun with the indent).
    using ItemReader = std::function<bool(CNeutralBlockWalk& walk, T& block)>;
    using ItemWriter = std::function<bool(std::string& out, const T& block, CString& strCause,
                                          const std::string& indent, int nVariant)>;
    // Whether the lines of a part are written, by the element and the format variant written.
    using WriteTest = std::function<bool(const T& block, int nVariant)>;
    struct Alternative;

    // Lines are written with this indent; the closing "}" without one.
    explicit TNeutralBlockGrammar(const char* pszIndent = "\t") : m_strIndent(pszIndent) {}

    // A keyword alone (written on a line of its own).
    TNeutralBlockGrammar& Keyword(const char* pszKeyword) { return Add(itemKeyword, pszKeyword); }
    // A keyword that may be left out: read when the token holds it, else the token goes to the
    // next item. Written only when wanted (a null test writes it always).
    TNeutralBlockGrammar& Optional(const char* pszKeyword, std::function<bool(const T&)> write = nullptr) {
        Item& item = AddItem(itemOptional, pszKeyword);
        item.test = std::move(write);
        return *this;
    }
    // A keyword and its value.
    TNeutralBlockGrammar& Field(const char* pszKeyword, UINT T::* pMember) {
        return AddValue(pszKeyword,
                        [pMember](T& t, std::string_view s) {
                            return NeutralFileReadUnsigned(s, t.*pMember) || !NeutralFileBeginsNumber(s);
                        },
                        [pMember](const T& t, CString& out, CString&) {
                            out = CString(std::to_string(t.*pMember));
                            return true;
                        });
    }
    TNeutralBlockGrammar& Field(const char* pszKeyword, int T::* pMember) {
        return AddValue(pszKeyword,
                        [pMember](T& t, std::string_view s) {
                            return NeutralFileReadSigned(s, t.*pMember) || !NeutralFileBeginsNumber(s);
                        },
                        [pMember](const T& t, CString& out, CString&) {
                            out = CString(std::to_string(t.*pMember));
                            return true;
                        });
    }
    TNeutralBlockGrammar& Field(const char* pszKeyword, double T::* pMember) {
        return AddValue(pszKeyword,
                        [pMember](T& t, std::string_view s) {
                            return NeutralFileReadReal(s, t.*pMember) || !NeutralFileBeginsNumber(s);
                        },
                        [pMember](const T& t, CString& out, CString& cause) {
                            if (NeutralFileFormatReal(t.*pMember, out)) return true;
                            cause = "a value that is not finite";
                            return false;
                        });
    }
    TNeutralBlockGrammar& Field(const char* pszKeyword, CString T::* pMember) {
        return AddValue(pszKeyword,
                        [pMember](T& t, std::string_view s) {
                            t.*pMember = CString(s);
                            return true;
                        },
                        [pMember](const T& t, CString& out, CString& cause) {
                            return NeutralFileQuoteText(t.*pMember, out, cause);
                        });
    }
    // A keyword and reals in parentheses, separated by commas: KEYWORD ( a , b , c ).
    TNeutralBlockGrammar& Tuple(const char* pszKeyword, std::initializer_list<double T::*> members,
                                bool bSpaced = false) {
        Item& item = AddItem(itemTuple, pszKeyword);
        item.bSpaced = bSpaced;
        for (double T::* p : members) item.reals.push_back([p](T& t) -> double& { return t.*p; });
        return *this;
    }
    template <std::size_t N>
    TNeutralBlockGrammar& Tuple(const char* pszKeyword, std::array<double, N> T::* pMember) {
        Item& item = AddItem(itemTuple, pszKeyword);
        for (std::size_t i = 0; i < N; ++i) item.reals.push_back([pMember, i](T& t) -> double& { return (t.*pMember)[i]; });
        return *this;
    }
    // The same over some components of an array, in the order given.
    template <std::size_t N>
    TNeutralBlockGrammar& Tuple(const char* pszKeyword, std::array<double, N> T::* pMember,
                                std::initializer_list<std::size_t> components, bool bSpaced = false) {
        Item& item = AddItem(itemTuple, pszKeyword);
        item.bSpaced = bSpaced;
        for (std::size_t i : components) item.reals.push_back([pMember, i](T& t) -> double& { return (t.*pMember).at(i); });
        return *this;
    }
    // A keyword and a fixed number of reals: KEYWORD a b.
    TNeutralBlockGrammar& Reals(const char* pszKeyword, std::initializer_list<double T::*> members) {
        Item& item = AddItem(itemReals, pszKeyword);
        for (double T::* p : members) item.reals.push_back([p](T& t) -> double& { return t.*p; });
        return *this;
    }
    // A keyword and one of the names: the name at index i gives i (whole, case-sensitive); any
    // other text leaves the value as it was. A value that names nothing cannot be written.
    TNeutralBlockGrammar& Named(const char* pszKeyword, int T::* pMember, std::vector<const char*> names) {
        return AddValue(
            pszKeyword,
            [pMember, names](T& t, std::string_view s) {
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (s == names[i]) t.*pMember = static_cast<int>(i);
                return true;
            },
            [pMember, names](const T& t, CString& out, CString& cause) {
                const int n = t.*pMember;
                if (n < 0 || static_cast<std::size_t>(n) >= names.size()) {
                    cause = CString("no keyword for the value ") + CString(std::to_string(n));
                    return false;
                }
                out = names[static_cast<std::size_t>(n)];
                return true;
            });
    }
    // A keyword and a flag: a token holding "ktrue" is true, one holding "kfalse" false; any
    // other token fails the block, or with bLenient leaves the flag as it was.
    TNeutralBlockGrammar& Flag(const char* pszKeyword, bool T::* pMember, bool bLenient = false) {
        Item& item = AddItem(itemFlag, pszKeyword);
        item.flag = pMember;
        item.bLenient = bLenient;
        return *this;
    }
    // A keyword and a flag whose value must be the word ktrue or kfalse itself; any other token
    // fails the block.
    TNeutralBlockGrammar& WholeFlag(const char* pszKeyword, bool T::* pMember) {
        Flag(pszKeyword, pMember);
        m_items.back().bWhole = true;
        return *this;
    }
    // The flag just added looks for "kfalse" before "ktrue", so that a token holding both is
    // false (the blocks whose readers test in that order).
    TNeutralBlockGrammar& FalseFirst() {
        m_items.back().bFalseFirst = true;
        return *this;
    }
    // A keyword and integers in braces: KEYWORD { 1 2 3 }. A token that is no number repeats
    // the integer before it (0 before any). Written one a line.
    TNeutralBlockGrammar& Integers(const char* pszKeyword, std::vector<int> T::* pMember) {
        Item& item = AddItem(itemIntegers, pszKeyword);
        item.integers = pMember;
        return *this;
    }
    // A keyword and texts in braces: KEYWORD { a "b c" }. Written in quotes on one line.
    TNeutralBlockGrammar& Texts(const char* pszKeyword, std::vector<CString> T::* pMember) {
        Item& item = AddItem(itemTexts, pszKeyword);
        item.texts = pMember;
        return *this;
    }
    // A part that may be left out, begun by a token holding the keyword: read (from that token
    // on) when the next token holds it, else the token goes to the next item. Written when the
    // test allows it.
    TNeutralBlockGrammar& When(const char* pszKeyword, std::shared_ptr<const TNeutralBlockGrammar> part,
                               WriteTest write) {
        Item& item = AddItem(itemWhen, pszKeyword);
        item.group = std::move(part);
        item.writeTest = std::move(write);
        return *this;
    }
    // The same, begun only by a token that is the keyword whole.
    TNeutralBlockGrammar& WhenWhole(const char* pszKeyword, std::shared_ptr<const TNeutralBlockGrammar> part,
                                    WriteTest write) {
        When(pszKeyword, std::move(part), std::move(write));
        m_items.back().bWhole = true;
        return *this;
    }
    // An item the element reads and writes by its own steps.
    TNeutralBlockGrammar& Custom(ItemReader read, ItemWriter write) {
        Item& item = AddItem(itemCustom, "");
        item.readCustom = std::move(read);
        item.writeCustom = std::move(write);
        return *this;
    }
    // A keyword and reals up to a token beginning with "}".
    TNeutralBlockGrammar& List(const char* pszKeyword, std::vector<double> T::* pMember) {
        Item& item = AddItem(itemList, pszKeyword);
        item.list = pMember;
        return *this;
    }
    // One of several keywords, each followed by the items of its own grammar (whose end, if it
    // has one, is read too); the selector field records which was read, and the writer writes
    // the alternative of its value.
    TNeutralBlockGrammar& Branch(int T::* pSelector, std::vector<Alternative> alternatives) {
        Item& item = AddItem(itemBranch, "");
        item.selector = pSelector;
        item.alternatives = std::move(alternatives);
        return *this;
    }
    // A nested group: KEYWORD { items } of the same element.
    TNeutralBlockGrammar& Group(const char* pszKeyword, std::shared_ptr<const TNeutralBlockGrammar> group) {
        Item& item = AddItem(itemGroup, pszKeyword);
        item.group = std::move(group);
        return *this;
    }
    // Records up to the block's "}": each begins with a token holding the keyword, tokens up
    // to one beginning with "{" are passed over, and the reader reads the record. Ends the block.
    TNeutralBlockGrammar& Records(const char* pszKeyword, RecordReader read, RecordWriter write) {
        Item& item = AddItem(itemRecords, pszKeyword);
        item.readRecord = std::move(read);
        item.writeRecords = std::move(write);
        return *this;
    }
    // A punctuation token of its own ("{", "(", ...), tested by its first character; written on
    // a line of its own.
    TNeutralBlockGrammar& Punctuation(const char* pszPunctuation) { return Add(itemPunctuation, pszPunctuation); }
    // The token beginning with "}" that closes the block; written as the given text.
    TNeutralBlockGrammar& End(const char* pszWritten = "}") { return Add(itemEnd, pszWritten); }

    // Reads the block's items from the token after its "{" up to and including its "}".
    bool Read(CNeutralFileTokenStream& stream, T& block) const {
        CNeutralBlockWalk walk(stream);
        if (!ReadItems(walk, block)) return false;
        // A token handed back by a last optional keyword belongs to no item.
        return !walk.bPending || walk.Mismatch("the end of the block");
    }
    // Reads the items within a walk that has begun (the items of a part, or a record's).
    bool ReadFrom(CNeutralBlockWalk& walk, T& block) const { return ReadItems(walk, block); }
    // Appends the block's lines (without the block's heading line) for the format variant;
    // FALSE with the cause.
    bool Write(std::string& out, const T& block, CString& strCause, int nVariant = -1) const {
        return WriteItems(out, block, strCause, "", nVariant);
    }
    // Appends the items' lines within lines indented by outer.
    bool WriteTo(std::string& out, const T& block, CString& strCause, const std::string& outer, int nVariant) const {
        return WriteItems(out, block, strCause, outer, nVariant);
    }

    struct Alternative {
        const char* pszKeyword;
        int nValue;
        std::shared_ptr<const TNeutralBlockGrammar> items;  // may be null: the keyword alone
        // When set, a "{" follows the keyword, written as this text after it (" {").
        const char* pszOpen = nullptr;
    };

private:
    enum EItem {
        itemKeyword, itemOptional, itemValue, itemTuple, itemReals, itemList, itemBranch, itemGroup, itemRecords,
        itemWhen, itemCustom, itemFlag, itemIntegers, itemTexts, itemPunctuation, itemEnd
    };
    struct Item {
        EItem kind;
        CString strKeyword;
        std::function<bool(T&, std::string_view)> read;  // FALSE: a number that does not fit
        std::function<bool(const T&, CString&, CString&)> format;
        std::function<bool(const T&)> test;
        std::vector<std::function<double&(T&)>> reals;  // the values of a tuple
        std::vector<double> T::* list = nullptr;
        int T::* selector = nullptr;
        std::vector<Alternative> alternatives;
        std::shared_ptr<const TNeutralBlockGrammar> group;
        RecordReader readRecord;
        RecordWriter writeRecords;
        WriteTest writeTest;
        ItemReader readCustom;
        ItemWriter writeCustom;
        bool bSpaced = false;
        bool T::* flag = nullptr;
        bool bLenient = false;
        bool bWhole = false;  // keyword or flag value compared whole, not searched for
        bool bFalseFirst = false;  // "kfalse" looked for before "ktrue"
        std::vector<int> T::* integers = nullptr;
        std::vector<CString> T::* texts = nullptr;
    };
    TNeutralBlockGrammar& Add(EItem kind, const char* pszKeyword) {
        AddItem(kind, pszKeyword);
        return *this;
    }
    Item& AddItem(EItem kind, const char* pszKeyword) {
        m_items.push_back(Item{kind, pszKeyword, {}, {}, {}, {}, nullptr, nullptr, {}, {}, {}, {}, {}, {}, {}, false, nullptr, false, false, false, nullptr, nullptr});
        return m_items.back();
    }
    TNeutralBlockGrammar& AddValue(const char* pszKeyword, std::function<bool(T&, std::string_view)> read,
                                   std::function<bool(const T&, CString&, CString&)> format) {
        Item& item = AddItem(itemValue, pszKeyword);
        item.read = std::move(read);
        item.format = std::move(format);
        return *this;
    }

    bool ReadItems(CNeutralBlockWalk& walk, T& block) const {
        for (const Item& item : m_items)
            if (!ReadItem(walk, block, item)) return false;
        return true;
    }

    bool ReadItem(CNeutralBlockWalk& walk, T& block, const Item& item) const {
        switch (item.kind) {
        case itemKeyword: return walk.Keyword(item.strKeyword);
        case itemOptional:
            if (!walk.Next(item.strKeyword)) return false;
            walk.bPending = !walk.Holds(std::string_view(item.strKeyword.str()));
            return true;
        case itemValue:
            if (!walk.Keyword(item.strKeyword) || !walk.Next("the value of ", item.strKeyword, "")) return false;
            return item.read(block, walk.strToken) || walk.OutOfRange(std::string_view(item.strKeyword.str()));
        case itemTuple:
            if (!walk.Keyword(item.strKeyword) || !walk.Punctuation('(')) return false;
            for (std::size_t i = 0; i < item.reals.size(); ++i) {
                if (i > 0 && !walk.Punctuation(',')) return false;
                if (!walk.Next("a value of ", item.strKeyword, "")) return false;
                if (!NeutralFileReadReal(walk.strToken, item.reals[i](block)) && NeutralFileBeginsNumber(walk.strToken))
                    return walk.OutOfRange(std::string_view(item.strKeyword.str()));
            }
            return walk.Punctuation(')');
        case itemReals:
            if (!walk.Keyword(item.strKeyword)) return false;
            for (std::size_t i = 0; i < item.reals.size(); ++i)
                if (!walk.Real(item.strKeyword, item.reals[i](block))) return false;
            return true;
        case itemWhen:
            if (!walk.Next(item.strKeyword)) return false;
            walk.HandBack();
            if (item.bWhole ? !walk.Is(std::string_view(item.strKeyword.str()))
                            : !walk.Holds(std::string_view(item.strKeyword.str())))
                return true;
            return item.group->ReadItems(walk, block);
        case itemCustom: return item.readCustom(walk, block);
        case itemFlag: {
            if (!walk.Keyword(item.strKeyword) || !walk.Next("the value of ", item.strKeyword, "")) return false;
            const auto holds = [&](const char* pszWord) { return item.bWhole ? walk.Is(pszWord) : walk.Holds(pszWord); };
            const bool bFirst = !item.bFalseFirst;  // the value of the word looked for first
            if (holds(bFirst ? "ktrue" : "kfalse"))
                block.*item.flag = bFirst;
            else if (holds(bFirst ? "kfalse" : "ktrue"))
                block.*item.flag = !bFirst;
            else if (!item.bLenient)
                return walk.Mismatch("ktrue or kfalse");
            return true;
        }
        case itemIntegers: {
            if (!walk.Keyword(item.strKeyword) || !walk.Punctuation('{')) return false;
            return NeutralFileReadIntegers(walk, block.*item.integers, "a value of ", item.strKeyword.GetString(), " or '}'");
        }
        case itemTexts:
            if (!walk.Keyword(item.strKeyword) || !walk.Punctuation('{')) return false;
            for (;;) {
                if (!walk.Next("a name of ", item.strKeyword, " or '}'")) return false;
                if (walk.Begins('}')) return true;
                (block.*item.texts).push_back(walk.strToken);
            }
        case itemList: {
            if (!walk.Keyword(item.strKeyword)) return false;
            std::vector<double>& values = block.*item.list;
            values.clear();
            for (;;) {
                if (!walk.Next("a value of ", item.strKeyword, " or '}'")) return false;
                if (!walk.strToken.IsEmpty() && walk.strToken[0] == '}') return true;
                double d = 0.0;
                if (NeutralFileReadReal(walk.strToken, d))
                    values.push_back(d);
                else if (NeutralFileBeginsNumber(walk.strToken))
                    return walk.OutOfRange(std::string_view(item.strKeyword.str()));
            }
        }
        case itemBranch: {
            CString strExpected;
            for (const Alternative& a : item.alternatives)
                strExpected += (strExpected.IsEmpty() ? "" : " or ") + CString(a.pszKeyword);
            if (!walk.Next(strExpected)) return false;
            for (const Alternative& a : item.alternatives) {
                if (!walk.Holds(a.pszKeyword)) continue;
                block.*item.selector = a.nValue;
                if (a.pszOpen && !walk.Punctuation('{')) return false;
                return !a.items || a.items->ReadItems(walk, block);
            }
            return walk.Mismatch(strExpected);
        }
        case itemGroup:
            return walk.Keyword(item.strKeyword) && walk.Punctuation('{') && item.group->ReadItems(walk, block);
        case itemRecords:
            for (;;) {
                if (!walk.Next("", item.strKeyword, " or '}'")) return false;
                if (!walk.strToken.IsEmpty() && walk.strToken[0] == '}') return true;
                if (!walk.Holds(std::string_view(item.strKeyword.str()))) return walk.Mismatch(item.strKeyword + " or '}'");
                do {
                    if (!walk.Next("'{' of ", item.strKeyword, "")) return false;
                } while (walk.strToken.IsEmpty() || walk.strToken[0] != '{');
                if (!item.readRecord(walk.stream, block))
                    return walk.stream.Fail("a record of " + item.strKeyword + " cannot be read");
            }
        case itemPunctuation: return walk.Punctuation(item.strKeyword[0]);
        case itemEnd: return walk.Punctuation('}');
        }
        return false;
    }

    bool WriteItems(std::string& out, const T& block, CString& strCause, const std::string& outer, int nVariant) const {
        const std::string indent = outer + m_strIndent.GetString();
        for (const Item& item : m_items) {
            const std::string keyword = item.strKeyword.GetString();
            switch (item.kind) {
            case itemKeyword: out += indent + keyword + "\n"; break;
            case itemOptional:
                if (!item.test || item.test(block)) out += indent + keyword + "\n";
                break;
            case itemValue: {
                CString strValue;
                if (!item.format(block, strValue, strCause)) return Unwritable(strCause, item);
                out += indent + keyword + "\t" + strValue.GetString() + "\n";
                break;
            }
            case itemTuple: {
                std::string line = indent + keyword + (item.bSpaced ? "\t( " : "\t(");
                for (std::size_t i = 0; i < item.reals.size(); ++i) {
                    CString strValue;
                    if (!NeutralFileFormatReal(item.reals[i](const_cast<T&>(block)), strValue))
                        return Unwritable(strCause = "a value that is not finite", item);
                    line += (i > 0 ? "," : "") + std::string(strValue.GetString());
                }
                out += line + (item.bSpaced ? " )\n" : ")\n");
                break;
            }
            case itemReals: {
                std::string line = indent + keyword + "\t";
                for (std::size_t i = 0; i < item.reals.size(); ++i) {
                    CString strValue;
                    if (!NeutralFileFormatReal(item.reals[i](const_cast<T&>(block)), strValue))
                        return Unwritable(strCause = "a value that is not finite", item);
                    line += (i > 0 ? " " : "") + std::string(strValue.GetString());
                }
                out += line + "\n";
                break;
            }
            case itemWhen:
                if (item.writeTest(block, nVariant) && !item.group->WriteItems(out, block, strCause, outer, nVariant))
                    return false;
                break;
            case itemCustom:
                if (!item.writeCustom(out, block, strCause, indent, nVariant)) return false;
                break;
            case itemFlag: out += indent + keyword + (block.*item.flag ? "\tktrue\n" : "\tkfalse\n"); break;
            case itemIntegers:
                out += indent + keyword + "\t{\n";
                for (int n : block.*item.integers) out += indent + std::to_string(n) + "\n";
                out += indent + "}\n";
                break;
            case itemTexts: {
                std::string line = indent;
                for (const CString& s : block.*item.texts) {
                    CString strQuoted;
                    if (!NeutralFileQuoteText(s, strQuoted, strCause)) return Unwritable(strCause, item);
                    line += std::string(strQuoted.GetString()) + " ";
                }
                out += indent + keyword + "\t{\n" + line + "\n" + indent + "}\n";
                break;
            }
            case itemList: {
                std::string line = indent + keyword + "\t";
                for (double d : block.*item.list) {
                    CString strValue;
                    if (!NeutralFileFormatReal(d, strValue))
                        return Unwritable(strCause = "a value that is not finite", item);
                    line += std::string(strValue.GetString()) + " ";
                }
                out += line + "}\n";
                break;
            }
            case itemBranch: {
                const Alternative* pChosen = nullptr;
                for (const Alternative& a : item.alternatives)
                    if (a.nValue == block.*item.selector) {
                        pChosen = &a;
                        break;
                    }
                if (!pChosen) {
                    strCause = CString("no keyword for the value ") + CString(std::to_string(block.*item.selector));
                    return false;
                }
                out += indent + pChosen->pszKeyword + (pChosen->pszOpen ? pChosen->pszOpen : "") + "\n";
                if (pChosen->items && !pChosen->items->WriteItems(out, block, strCause, outer, nVariant)) return false;
                break;
            }
            case itemGroup:
                out += indent + keyword + "\t{\n";
                if (!item.group->WriteItems(out, block, strCause, indent, nVariant)) return false;
                break;
            case itemRecords:
                if (!item.writeRecords(out, block, strCause)) return false;
                out += outer + "}\n";
                break;
            case itemPunctuation: out += indent + keyword + "\n"; break;
            case itemEnd: out += outer + keyword + "\n"; break;
            }
        }
        return true;
    }

    static bool Unwritable(CString& strCause, const Item& item) {
        strCause = item.strKeyword + ": " + strCause;
        return false;
    }

    CString m_strIndent;
    std::vector<Item> m_items;
};
