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
#include <utility>
#include <vector>

#include "model/NeutralFileTokens.h"
#include "platform/base/String.h"

// ---- values -------------------------------------------------------------------------------------
// Each gives TRUE and stores the token's leading number when the token begins with a number of
// the type that fits it; otherwise the value is left as it was. A negative text is no unsigned
// number.
bool NeutralFileReadUnsigned(const CString& strToken, UINT& nValue);
bool NeutralFileReadSigned(const CString& strToken, int& nValue);
bool NeutralFileReadReal(const CString& strToken, double& dValue);
// "%g", or the shortest text that reads back to the value when "%g" does not; FALSE for a value
// that is not finite.
bool NeutralFileFormatReal(double dValue, CString& strText);
// The text between quotes as a reader takes it back; FALSE (with the cause) when no quoting can
// carry it.
bool NeutralFileQuoteText(const CString& strText, CString& strQuoted, CString& strCause);

// ---- the grammar ----------------------------------------------------------------------------------
template <class T>
class TNeutralBlockGrammar {
public:
    // Reads a record of a list kept by the block (after its "{"): creates it, reads it and
    // appends it; FALSE when the record failed (the record is then not kept).
    using RecordReader = std::function<bool(CNeutralFileTokenStream& stream, T& block)>;
    // Writes every record of the block; FALSE with the cause when one cannot be written.
    using RecordWriter = std::function<bool(std::string& out, const T& block, CString& strCause)>;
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
        return AddValue(pszKeyword, [pMember](T& t, const CString& s) { NeutralFileReadUnsigned(s, t.*pMember); },
                        [pMember](const T& t, CString& out, CString&) {
                            out = CString(std::to_string(t.*pMember));
                            return true;
                        });
    }
    TNeutralBlockGrammar& Field(const char* pszKeyword, int T::* pMember) {
        return AddValue(pszKeyword, [pMember](T& t, const CString& s) { NeutralFileReadSigned(s, t.*pMember); },
                        [pMember](const T& t, CString& out, CString&) {
                            out = CString(std::to_string(t.*pMember));
                            return true;
                        });
    }
    TNeutralBlockGrammar& Field(const char* pszKeyword, double T::* pMember) {
        return AddValue(pszKeyword, [pMember](T& t, const CString& s) { NeutralFileReadReal(s, t.*pMember); },
                        [pMember](const T& t, CString& out, CString& cause) {
                            if (NeutralFileFormatReal(t.*pMember, out)) return true;
                            cause = "a value that is not finite";
                            return false;
                        });
    }
    TNeutralBlockGrammar& Field(const char* pszKeyword, CString T::* pMember) {
        return AddValue(pszKeyword, [pMember](T& t, const CString& s) { t.*pMember = s; },
                        [pMember](const T& t, CString& out, CString& cause) {
                            return NeutralFileQuoteText(t.*pMember, out, cause);
                        });
    }
    // A keyword and reals in parentheses, separated by commas: KEYWORD ( a , b , c ).
    TNeutralBlockGrammar& Tuple(const char* pszKeyword, std::initializer_list<double T::*> members) {
        Item& item = AddItem(itemTuple, pszKeyword);
        for (double T::* p : members) item.reals.push_back([p](T& t) -> double& { return t.*p; });
        return *this;
    }
    template <std::size_t N>
    TNeutralBlockGrammar& Tuple(const char* pszKeyword, std::array<double, N> T::* pMember) {
        Item& item = AddItem(itemTuple, pszKeyword);
        for (std::size_t i = 0; i < N; ++i) item.reals.push_back([pMember, i](T& t) -> double& { return (t.*pMember)[i]; });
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
    // The token beginning with "}" that closes the block.
    TNeutralBlockGrammar& End() { return Add(itemEnd, "}"); }

    // Reads the block's items from the token after its "{" up to and including its "}".
    bool Read(CNeutralFileTokenStream& stream, T& block) const {
        CWalk walk{stream, false, {}};
        if (!ReadItems(walk, block)) return false;
        // A token handed back by a last optional keyword belongs to no item.
        return !walk.bPending || walk.Mismatch("the end of the block");
    }
    // Appends the block's lines (without the block's heading line); FALSE with the cause.
    bool Write(std::string& out, const T& block, CString& strCause) const { return WriteItems(out, block, strCause, ""); }

    struct Alternative {
        const char* pszKeyword;
        int nValue;
        std::shared_ptr<const TNeutralBlockGrammar> items;  // may be null: the keyword alone
    };

private:
    enum EItem { itemKeyword, itemOptional, itemValue, itemTuple, itemList, itemBranch, itemGroup, itemRecords, itemEnd };
    struct Item {
        EItem kind;
        CString strKeyword;
        std::function<void(T&, const CString&)> read;
        std::function<bool(const T&, CString&, CString&)> format;
        std::function<bool(const T&)> test;
        std::vector<std::function<double&(T&)>> reals;  // the values of a tuple
        std::vector<double> T::* list = nullptr;
        int T::* selector = nullptr;
        std::vector<Alternative> alternatives;
        std::shared_ptr<const TNeutralBlockGrammar> group;
        RecordReader readRecord;
        RecordWriter writeRecords;
    };
    // A walk through the stream: one token may be handed back (an optional keyword not found).
    struct CWalk {
        CNeutralFileTokenStream& stream;
        bool bPending = false;
        CString strToken;
        // The next token; FALSE (recorded) at the end of the stream or at the file's end marker.
        bool Next(const CString& strExpected) {
            if (bPending) {
                bPending = false;
                return true;
            }
            if (!stream.NextToken()) return stream.Fail("the text ends inside a block; expected " + strExpected);
            strToken = stream.GetToken();
            if (CNeutralFileTokenStream::IsEndOfFileMarker(strToken))
                return stream.Fail("END_OF_FILE inside a block; expected " + strExpected);
            return true;
        }
        bool Mismatch(const CString& strExpected) {
            return stream.Fail("expected " + strExpected + ", found '" + strToken + "'");
        }
        bool Keyword(const CString& strKeyword) {
            return Next(strKeyword) && (strToken.Find(strKeyword.GetString()) >= 0 || Mismatch(strKeyword));
        }
        bool Punctuation(char c) {
            const CString strExpected = CString("'") + c + "'";
            return Next(strExpected) && ((!strToken.IsEmpty() && strToken[0] == c) || Mismatch(strExpected));
        }
    };

    TNeutralBlockGrammar& Add(EItem kind, const char* pszKeyword) {
        AddItem(kind, pszKeyword);
        return *this;
    }
    Item& AddItem(EItem kind, const char* pszKeyword) {
        m_items.push_back(Item{kind, pszKeyword, {}, {}, {}, {}, nullptr, nullptr, {}, {}, {}, {}});
        return m_items.back();
    }
    TNeutralBlockGrammar& AddValue(const char* pszKeyword, std::function<void(T&, const CString&)> read,
                                   std::function<bool(const T&, CString&, CString&)> format) {
        Item& item = AddItem(itemValue, pszKeyword);
        item.read = std::move(read);
        item.format = std::move(format);
        return *this;
    }

    bool ReadItems(CWalk& walk, T& block) const {
        for (const Item& item : m_items)
            if (!ReadItem(walk, block, item)) return false;
        return true;
    }

    bool ReadItem(CWalk& walk, T& block, const Item& item) const {
        switch (item.kind) {
        case itemKeyword: return walk.Keyword(item.strKeyword);
        case itemOptional:
            if (!walk.Next(item.strKeyword)) return false;
            walk.bPending = walk.strToken.Find(item.strKeyword.GetString()) < 0;
            return true;
        case itemValue:
            if (!walk.Keyword(item.strKeyword) || !walk.Next("the value of " + item.strKeyword)) return false;
            item.read(block, walk.strToken);
            return true;
        case itemTuple:
            if (!walk.Keyword(item.strKeyword) || !walk.Punctuation('(')) return false;
            for (std::size_t i = 0; i < item.reals.size(); ++i) {
                if (i > 0 && !walk.Punctuation(',')) return false;
                if (!walk.Next("a value of " + item.strKeyword)) return false;
                NeutralFileReadReal(walk.strToken, item.reals[i](block));
            }
            return walk.Punctuation(')');
        case itemList: {
            if (!walk.Keyword(item.strKeyword)) return false;
            std::vector<double>& values = block.*item.list;
            values.clear();
            for (;;) {
                if (!walk.Next("a value of " + item.strKeyword + " or '}'")) return false;
                if (!walk.strToken.IsEmpty() && walk.strToken[0] == '}') return true;
                double d = 0.0;
                if (NeutralFileReadReal(walk.strToken, d)) values.push_back(d);
            }
        }
        case itemBranch: {
            CString strExpected;
            for (const Alternative& a : item.alternatives)
                strExpected += (strExpected.IsEmpty() ? "" : " or ") + CString(a.pszKeyword);
            if (!walk.Next(strExpected)) return false;
            for (const Alternative& a : item.alternatives) {
                if (walk.strToken.Find(a.pszKeyword) < 0) continue;
                block.*item.selector = a.nValue;
                return !a.items || a.items->ReadItems(walk, block);
            }
            return walk.Mismatch(strExpected);
        }
        case itemGroup:
            return walk.Keyword(item.strKeyword) && walk.Punctuation('{') && item.group->ReadItems(walk, block);
        case itemRecords:
            for (;;) {
                const CString strExpected = item.strKeyword + " or '}'";
                if (!walk.Next(strExpected)) return false;
                if (!walk.strToken.IsEmpty() && walk.strToken[0] == '}') return true;
                if (walk.strToken.Find(item.strKeyword.GetString()) < 0) return walk.Mismatch(strExpected);
                do {
                    if (!walk.Next("'{' of " + item.strKeyword)) return false;
                } while (walk.strToken.IsEmpty() || walk.strToken[0] != '{');
                if (!item.readRecord(walk.stream, block))
                    return walk.stream.Fail("a record of " + item.strKeyword + " cannot be read");
            }
        case itemEnd: return walk.Punctuation('}');
        }
        return false;
    }

    bool WriteItems(std::string& out, const T& block, CString& strCause, const std::string& outer) const {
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
                std::string line = indent + keyword + "\t(";
                for (std::size_t i = 0; i < item.reals.size(); ++i) {
                    CString strValue;
                    if (!NeutralFileFormatReal(item.reals[i](const_cast<T&>(block)), strValue))
                        return Unwritable(strCause = "a value that is not finite", item);
                    line += (i > 0 ? "," : "") + std::string(strValue.GetString());
                }
                out += line + ")\n";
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
                out += indent + pChosen->pszKeyword + "\n";
                if (pChosen->items && !pChosen->items->WriteItems(out, block, strCause, outer)) return false;
                break;
            }
            case itemGroup:
                out += indent + keyword + "\t{\n";
                if (!item.group->WriteItems(out, block, strCause, indent)) return false;
                break;
            case itemRecords:
                if (!item.writeRecords(out, block, strCause)) return false;
                out += outer + "}\n";
                break;
            case itemEnd: out += outer + "}\n"; break;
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
