/*
 * Feeds resource scripts, from text in memory and from files in a temporary folder, to the parser
 * and checks the string tables, symbols, registered resources and error messages that result.
 * Other tests go through the process-wide current script, which LoadString, Format and the
 * AfxFormatString functions read, and through the environment variable that overrides the resource
 * folder. Tests that replace either one put the old value back, because later tests in the same
 * process share them. The rest cover hostile or damaged input: cut and altered scripts, deep
 * nesting, paths that leave the folder and bad bitmap headers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/base/Path.h"
#include "platform/resources/RcImage.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"

namespace {

// Uses EXPECT because googletest's ASSERT macros need a function returning void. After a failed
// parse the caller still gets a table, an empty one, and its own comparison fails too.
std::map<UINT, std::string> Strings(const char* text) {
    CResourceScript script;
    CString error;
    EXPECT_TRUE(script.Parse(text, "test.rc", &error)) << error.GetString();
    return script.GetStringTable();
}

// Runs first: a string asked for before any script was loaded comes from the English script.
TEST(LanguageResources, EnglishIsLoadedOnFirstUse) {
    // Other tests of this suite load scripts explicitly; if one of them ran earlier in the
    // process, the loading on first use would go untested.
    CString title;
    EXPECT_TRUE(title.LoadString(0xE000));
    EXPECT_EQ(CString("KELVOR2"), title);
}

TEST(ResourceScript, StringTableSyntax) {
    // In a raw string the backslashes reach the parser as typed, so it is the parser that decodes
    // them: \x41 and octal \101 are both 65, the letter A. The comma after an id is optional, and
    // 0x10 must arrive as id 16.
    const auto strings = Strings(R"(// a comment
/* a block
   comment */
STRINGTABLE DISCARDABLE
BEGIN
    1,     "plain"
    2      "quote "" and \"escaped\" quote"
    0x10   "tab\there\nnext line \\ back \x41\101"
    17     "joined " "from two"
    18     L"wide"
    19     ""
END
STRINGTABLE { 20 "braces" }
)");
    // These are ordinary literals, decoded by the C++ compiler. Id 19 shows that an empty text is
    // still an entry and not a missing one.
    const std::map<UINT, std::string> expected = {
        {1, "plain"},
        {2, "quote \" and \"escaped\" quote"},
        {16, "tab\there\nnext line \\ back AA"},
        {17, "joined from two"},
        {18, "wide"},
        {19, ""},
        {20, "braces"},
    };
    EXPECT_EQ(expected, strings);
}

TEST(ResourceScript, DefinesIncludesAndConditionals) {
    const CString folder = PathJoin(GetPrivateTempFolder(), "rc");
    ASSERT_TRUE(CreateFolderTree(folder));
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the script is loaded. The line ends are CR LF on purpose of the test, while main.rc uses
    // plain LF.
    std::ofstream(PathJoin(folder, "resource.h").GetString()) << "#define IDS_BASE 1000\r\n"
                                                                  "#define IDS_NEXT (IDS_BASE + 1)\r\n"
                                                                  "#define IDS_MASKED 0x7000|0x0042L\r\n";
    // The unbalanced quote lies in a skipped branch and must not count as an open string. afxres.h
    // is not written to the folder, yet its include must not fail the load. In the inner
    // conditional 1000 > 999 && 0 gives 0, so the #elif branch is read and the #else branch is
    // not.
    std::ofstream(PathJoin(folder, "main.rc").GetString()) << R"(#include "resource.h"
#include <afxres.h>
#define APP_NAME "KELVOR2"
#ifdef APSTUDIO_INVOKED
    this part is never read: "unbalanced
#endif
#if !defined(AFX_RESOURCE_DLL) || defined(AFX_TARG_ENU)
STRINGTABLE
BEGIN
    IDS_BASE   APP_NAME " base"
    IDS_NEXT   "next"
    IDS_MASKED "masked"
  #if IDS_BASE > 999 && 0
    5 "not read"
  #elif defined IDS_NEXT
    6 "elif"
  #else
    7 "not read either"
  #endif
END
#endif
)";
    CResourceScript script;
    CString error;
    ASSERT_TRUE(script.Load(PathJoin(folder, "main.rc"), &error)) << error.GetString();
    // Ids may be expressions: IDS_NEXT is 1000 + 1, and IDS_MASKED is 0x7000 | 0x0042 = 0x7042,
    // with the L suffix accepted.
    const std::map<UINT, std::string> expected = {{6, "elif"}, {1000, "KELVOR2 base"}, {1001, "next"}, {0x7042, "masked"}};
    EXPECT_EQ(expected, script.GetStringTable());
    long long value = 0;
    EXPECT_TRUE(script.LookupSymbol("IDS_NEXT", value));
    EXPECT_EQ(1001, value);
    EXPECT_FALSE(script.LookupSymbol("APP_NAME", value)); // a text, not a number
    EXPECT_EQ(folder, script.GetFolder());
}

TEST(ResourceScript, OtherSectionsAreSkippedWhole) {
    // Skipping has to follow nesting, with braces inside BEGIN and END, and has to stop after the
    // file name for BITMAP and ICON, which have no block. Going too far or stopping too early
    // would lose string 7 or misread what follows.
    const auto strings = Strings(R"(
#define IDD_ABOUT 100
IDD_ABOUT DIALOGEX 0, 0, 235, 55
STYLE DS_SETFONT | WS_POPUP
CAPTION "About"
FONT 9, "MS Shell Dlg", 0, 0, 0x1
BEGIN
    LTEXT "Version", 1, 40, 10, 119, 8
END
IDR_MAIN MENU
BEGIN
    POPUP "&File"
    {
        MENUITEM "E&xit", 57665
    }
END
608 BITMAP "toolbar.png"
6085 ICON DISCARDABLE "app.ico"
1 VERSIONINFO
 FILEVERSION 2,0,0,1
BEGIN
    BLOCK "StringFileInfo" BEGIN VALUE "ProductName", "KELVOR2" END
END
STRINGTABLE BEGIN 7 "after the others" END
)");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::map<UINT, std::string>{{7, "after the others"}}), strings);
}

TEST(ResourceScript, RegisteredSectionParsersReceiveTheirResources) {
    // The registration is not taken back here, so the type stays known to scripts parsed later in
    // the process. It is registered in lower case and must match TESTDATA as well.
    RegisterRcResourceType("testdata", [](CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& header) {
        std::vector<long long> numbers;
        tok.ExpectBegin();
        // The same loop serves both block forms, since IsEnd holds for END and for a closing
        // brace. ReadNumber evaluates whole expressions, so ID_A * 2 yields 84, and the commas are
        // optional because the result of Accept is ignored.
        while (!tok.Peek().IsEnd()) {
            numbers.push_back(tok.ReadNumber());
            tok.Accept(',');
        }
        // A section parser must consume its own closing token; left in place, it would be read as
        // the start of the next resource.
        tok.Next();
        script.SetResource(header, numbers);
    });
    CResourceScript script;
    CString error;
    ASSERT_TRUE(script.Parse(R"(#define ID_A 42
ID_A TESTDATA BEGIN 1, 2, ID_A * 2 END
NamedOne testdata { -3 }
STRINGTABLE BEGIN 1 "x" END
)",
                             "t.rc", &error))
        << error.GetString();
    const std::any* a = script.FindResource("TESTDATA", 42);
    ASSERT_NE(nullptr, a);
    // any_cast needs the exact type the section parser stored and throws std::bad_any_cast for a
    // different one.
    EXPECT_EQ((std::vector<long long>{1, 2, 84}), std::any_cast<std::vector<long long>>(*a));
    const std::any* named = script.FindResource("TestData", "NAMEDONE");
    ASSERT_NE(nullptr, named);
    EXPECT_EQ((std::vector<long long>{-3}), std::any_cast<std::vector<long long>>(*named));
    EXPECT_EQ(nullptr, script.FindResource("TESTDATA", 43));
}

TEST(ResourceScript, ErrorsNameThePlace) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "e.rc:3: string not closed"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n", "END missing"},
        {"STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND", "e.rc:3: string id 1 given twice"},
        {"STRINGTABLE BEGIN\n IDS_NOWHERE \"a\" END", "e.rc:2: undefined symbol 'IDS_NOWHERE'"},
        {"STRINGTABLE BEGIN 70000 \"a\" END", "out of range"},
        {"STRINGTABLE BEGIN 12ab \"a\" END", "bad number"},
        {"STRINGTABLE BEGIN 1 2 END", "string expected"},
        {"#endif\n", "e.rc:1: #endif without #if"},
        {"#ifdef X\n", "#if without #endif"},
        {"#include \"missing.h\"\n", "cannot open include file 'missing.h'"},
        {"/* never closed", "comment not closed"},
        {"#define A B\n#define B A\nSTRINGTABLE BEGIN A \"x\" END", "nests too deep"},
        {"#if 1/0\n#endif\n", "division by zero"},
        {"#error stop here\n", "e.rc:1: #error stop here"},
        {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n", "END missing"},
        {"END\n", "resource type expected"},
        {"STRINGTABLE\n\"x\"", "BEGIN expected"},
    };
    for (const auto& c : cases) {
        CResourceScript script;
        CString error;
        EXPECT_FALSE(script.Parse(c.text, "e.rc", &error)) << c.text;
        EXPECT_NE(-1, error.Find(c.message)) << c.text << " gave: " << error.GetString();
        // Some cases fail after a valid entry was read, such as the table without END, and even
        // then nothing of it may remain.
        EXPECT_TRUE(script.GetStringTable().empty());
    }
}

TEST(ResourceScript, DamagedScriptsNeverCrash) {
    const std::string text = R"(#define IDS_A 10
#if defined(IDS_A) && (IDS_A > 5)
STRINGTABLE { IDS_A, "a ""b"" \x41" 11 L"c" }
#endif
5 DIALOGEX 0,0,1,1 CAPTION "d" BEGIN CONTROL "e",1,"Button",0,1,2,3,4 END
)";
    // The results are ignored, as the point is only that each call returns. The last round, with
    // cut equal to the size, parses the full text.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        CResourceScript script;
        script.Parse(text.substr(0, cut), "cut.rc");
        std::string changed = text;
        // XOR with a non-zero value changes the byte every time, for example '#' (0x23) into 'v'
        // (0x76). The check on cut keeps the write off the position after the last character.
        if (cut < text.size()) changed[cut] = static_cast<char>(changed[cut] ^ 0x55);
        script.Parse(changed, "changed.rc");
    }
    CResourceScript script;
    // The undamaged text must parse, with ids 10 and 11, or the rounds above would only have
    // varied a script that was already rejected.
    EXPECT_TRUE(script.Parse(text, "whole.rc"));
    EXPECT_EQ(2u, script.GetStringTable().size());
}

TEST(LanguageResources, LoadsTheScriptsOfTheResourceFolder) {
    CString error;
    // English is loaded last and is therefore the current script for the checks that follow.
    ASSERT_TRUE(AfxLoadLanguageResources("Orvane_jpn.rc", &error)) << error.GetString();
    ASSERT_TRUE(AfxLoadLanguageResources("Orvane_eng.rc", &error)) << error.GetString();
    CString key;
    key.Format(1065, "Tarvelle and Associates");
    EXPECT_EQ(CString("Software\\Tarvelle and Associates\\KELVOR2\\Settings"), key);

    // A failed load keeps the current script.
    EXPECT_FALSE(AfxLoadLanguageResources("Orvane_xyz.rc", &error));
    EXPECT_NE(-1, error.Find("Orvane_xyz.rc"));
    EXPECT_FALSE(AfxLoadLanguageResources("../Orvane_eng.rc", &error));
    CString title;
    EXPECT_TRUE(title.LoadString(0xE000));
    // The title still holds the text from the successful load, so the emptiness check shows that a
    // missing id clears the string.
    EXPECT_FALSE(title.LoadString(1));
    EXPECT_TRUE(title.IsEmpty());
}

TEST(LanguageResources, DataStringsAreTheSameInEveryLanguage) {
    // Strings used as names: registry keys and values, folders, elements, formats.
    const UINT dataIds[] = {1065, 7428};
    const CString folder = AfxGetResourceFolder();
    CResourceScript eng, jpn;
    CString error;
    ASSERT_TRUE(eng.Load(PathJoin(folder, "Orvane_eng.rc"), &error)) << error.GetString();
    ASSERT_TRUE(jpn.Load(PathJoin(folder, "Orvane_jpn.rc"), &error)) << error.GetString();
    for (UINT id : dataIds) {
        // A null result must stop the test here, because the comparison dereferences both
        // pointers.
        ASSERT_NE(nullptr, eng.FindString(id)) << id;
        ASSERT_NE(nullptr, jpn.FindString(id)) << id;
        EXPECT_EQ(*eng.FindString(id), *jpn.FindString(id)) << id;
    }
    // Checked in one direction only: each Japanese id needs an English text, while an id found
    // only in the English script is not reported.
    for (const auto& [id, text] : jpn.GetStringTable()) EXPECT_NE(nullptr, eng.FindString(id)) << id;
}

TEST(LanguageResources, FormatStrings) {
    auto script = std::make_shared<CResourceScript>();
    ASSERT_TRUE(script->Parse("STRINGTABLE BEGIN 100 \"Cannot open %1.\" 101 \"%2 of %1 (%3%%)\" END", "f.rc"));
    auto previous = AfxGetResourceScript();
    // The script is shared by the whole process. The checks up to the restore use EXPECT, so a
    // failed one does not leave this small table installed.
    AfxSetResourceScript(script);
    CString s;
    AfxFormatString1(s, 100, "plate.orv");
    EXPECT_EQ(CString("Cannot open plate.orv."), s);
    AfxFormatString2(s, 101, "10", "3");
    // %1 is 10 and %2 is 3, whatever their order in the text. %3 has no argument and becomes a
    // question mark, and %% stays as two signs.
    EXPECT_EQ(CString("3 of 10 (?%%)"), s);
    AfxFormatString1(s, 999, "x");
    EXPECT_EQ(CString(""), s);
    AfxSetResourceScript(previous);
}

TEST(LanguageResources, ResourceFolder) {
    const char* old = std::getenv("KV_RESOURCE_DIR");
    // Copied at once, because changing the variable may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set; if it was not, the unsetenv
    // below already restores that state.
    const std::string saved = old ? old : "";
    setenv("KV_RESOURCE_DIR", "/opt/res/", 1);
    EXPECT_EQ(CString("/opt/res"), AfxGetResourceFolder());
    // Without the override the build tree is laid out as an installation: the scripts lie in
    // share/kelvor2/resources beside the program's folder.
    unsetenv("KV_RESOURCE_DIR");
    const CString folder = AfxGetResourceFolder();
    EXPECT_EQ(PathJoin(GetProgramFolder(), "../share/kelvor2/resources"), folder);
    EXPECT_TRUE(FileExists(PathJoin(folder, "Orvane_eng.rc")));
    EXPECT_TRUE(FileExists(PathJoin(folder, "Orvane_jpn.rc")));
    if (old) setenv("KV_RESOURCE_DIR", saved.c_str(), 1);
}

} // namespace

namespace {
TEST(ResourceScript, DeepNestingIsAnError) {
    // A parser that recursed once per parenthesis without a limit would exhaust the stack at this
    // depth.
    const std::string deep = "STRINGTABLE BEGIN " + std::string(100000, '(') + "1" + std::string(100000, ')') + " \"x\" END";
    CResourceScript script;
    CString error;
    EXPECT_FALSE(script.Parse(deep, "deep.rc", &error));
    EXPECT_NE(-1, error.Find("nests too deep"));
}
} // namespace

// Included files and pictures lie in the script's folder or below it: a path that climbs out or
// is absolute is refused, and the message names only what the script itself wrote.
TEST(ResourceScript, IncludesAndImagesStayInTheResourceFolder) {
    const CString root = PathJoin(GetPrivateTempFolder(), "rcfolder");
    const CString folder = PathJoin(root, "res");
    ASSERT_TRUE(CreateFolderTree(PathJoin(folder, "sub")));
    // The text is a marker: finding it in an error message would mean that content of a file
    // outside the folder was shown.
    std::ofstream(PathJoin(root, "outside.h").GetString()) << "secret-token\n";
    // The path counts from the folder of the including file, so sub/../ids.h is res/ids.h and
    // stays inside.
    std::ofstream(PathJoin(folder, "sub/inner.rc").GetString()) << "#include \"../ids.h\"\n";
    std::ofstream(PathJoin(folder, "ids.h").GetString()) << "#define IDS_X 7\n";
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"#include \"sub/inner.rc\"\nSTRINGTABLE BEGIN IDS_X \"x\" END\n", true},  // ".." inside the folder
        {"#include \"../outside.h\"\n", false},
        {"#include \"sub/../../outside.h\"\n", false},
        {"#include \"/etc/passwd\"\n", false},
        {"#include \"..\\\\outside.h\"\n", false},
        {"1 BITMAP \"pictures/a.bmp\"\n", true},
        {"1 BITMAP \"../outside.h\"\n", false},
        {"1 ICON \"/etc/hostname\"\n", false},
    };
    for (const auto& c : cases) {
        // The same main.rc is rewritten for each case. No pictures/a.bmp is created, so the
        // accepted BITMAP case also shows that loading does not need the picture to exist.
        std::ofstream(PathJoin(folder, "main.rc").GetString(), std::ios::trunc) << c.text;
        CResourceScript script;
        CString error;
        EXPECT_EQ(c.ok, script.Load(PathJoin(folder, "main.rc"), &error)) << c.text << error.GetString();
        if (!c.ok) {
            EXPECT_NE(-1, error.Find("outside the resource folder")) << error.GetString();
            EXPECT_EQ(-1, error.Find("secret-token")) << error.GetString();
        }
    }
    // A link inside the folder that leads out of it is refused too.
    const std::string link = PathJoin(folder, "link.h").GetString();
    // Clears a link left by an earlier run, since symlink fails if the name exists. Usually there
    // is none, so the result is ignored.
    std::remove(link.c_str());
    // The name link.h looks harmless in the script; only following the link shows that its target
    // lies outside.
    ASSERT_EQ(0, symlink(PathJoin(root, "outside.h").GetString(), link.c_str()));
    std::ofstream(PathJoin(folder, "main.rc").GetString(), std::ios::trunc) << "#include \"link.h\"\n";
    CResourceScript script;
    EXPECT_FALSE(script.Load(PathJoin(folder, "main.rc")));
}

// Picture sizes from damaged headers: a BMP height of INT32_MIN has no magnitude.
TEST(ResourceImages, DamagedBitmapHeaders) {
    const CString path = PathJoin(GetPrivateTempFolder(), "h.bmp");
    // A negative height marks a bitmap stored from the top row down, so -3 means 3 rows. INT32_MIN
    // cannot be negated in 32 bits and must be refused, as are a negative width and a zero height.
    const struct {
        std::int32_t width, height;
        bool ok;
        int cy;
    } cases[] = {{4, -3, true, 3}, {4, 3, true, 3}, {4, INT32_MIN, false, 0}, {-4, 3, false, 0}, {4, 0, false, 0}};
    for (const auto& c : cases) {
        // Width and height sit at bytes 18 and 22 of a BMP file. They are copied with memcpy
        // because offset 18 is not aligned for a 32-bit integer; the rest of the header stays
        // zero.
        unsigned char h[32] = {'B', 'M'};
        std::memcpy(h + 18, &c.width, 4);
        std::memcpy(h + 22, &c.height, 4);
        std::ofstream(path.GetString(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(h), sizeof h);
        int cx = 0, cy = 0;
        EXPECT_EQ(c.ok, AfxReadImageSize(path, cx, cy)) << c.height;
        if (c.ok) EXPECT_EQ(c.cy, cy);
    }
}
