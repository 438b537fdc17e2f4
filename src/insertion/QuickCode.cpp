// The Quick Code catalogue as one table: fragments, block lines and caret offsets of every item.
#include "QuickCode.h"

#include <array>

namespace tagsmith {

namespace {

using K = QuickCodeKind;
using Lines = std::string_view;

// Block lines carry no line breaks of their own: if they go through blockText into a document that
// is empty or ends with CR LF, each line gets CR LF after it, otherwise CR LF before it. The
// leading spaces are the indentation the block keeps.
constexpr Lines TableLines[] = {
    R"(<TABLE WIDTH="100%" HEIGHT="150" BORDER="2" CELLPADDING="2">)",
    "  <TR>",
    R"(    <TD VALIGN="top">A1</TD><TD>A2</TD><TD>A3</TD>)",
    "  </TR>",
    "  <TR>",
    "    <TD>B1</TD><TD>B2</TD><TD>B3</TD>",
    "  </TR>",
    "</TABLE>",
};
// The empty middle line leaves a blank line between the opening and closing tag: into an empty
// document blockText makes the opening line, CR LF, CR LF, the closing line, CR LF. insertBlock
// leaves the caret after the whole block, not on the empty line.
constexpr Lines FormLines[] = {R"(<FORM ACTION="target.php" METHOD="GET">)", "", "</FORM>"};
// Same shape as the form: an opening and a closing line with an empty line between them.
constexpr Lines AspBlockLines[] = {"<%", "", "%>"};
// Raw strings keep the double quotes inside the lines without escapes.
constexpr Lines AspIfElseLines[] = {
    "If tm < 6 Then",
    R"(  Response.Write "zzz... I'm sleeping<BR>")",
    "Else",
    R"(  Response.Write "I'm sleepy!<BR>")",
    "End If",
};
// The & joins strings in VBScript; the raw string keeps every quote as it reads, so the line goes
// in exactly as written.
constexpr Lines AspForLines[] = {
    "For fsize = 1 To 6",
    R"(  Response.Write("<H" & fsize & ">Hello World</H" & fsize & "><BR>"))",
    "Next",
};
// The PHP block mirrors the ASP one, with "<?php" and "?>" around an empty line.
constexpr Lines PhpBlockLines[] = {"<?php", "", "?>"};
// Body lines use four spaces of indentation; blockText copies each line verbatim and adds only the
// CR LF.
constexpr Lines PhpIfElseLines[] = {
    "if ($a > $b) {",
    R"(    echo "a is bigger than b";)",
    "} else {",
    R"(    echo "a is NOT bigger than b";)",
    "}",
};
// The body line is indented three spaces, unlike the four of the for loop below; the bytes go in
// as written.
constexpr Lines PhpWhileLines[] = {"while ($i <= 10) {", "   echo $i++;", "}"};
constexpr Lines PhpForLines[] = {"for ($i = 1; $i <= 10; $i++) {", "    echo $i;", "}"};

// Entries sit under the Submenu entry whose name equals their menu field; those Submenu entries
// sit under QuickCode1, and INPUT1 is nested in BODYTags1. Without fromEnd an offset matches the
// length of the fragment's opening part, e.g. 6 for "<HEAD>" and 16 for "document.write('"; with
// fromEnd it matches the length of the closing part, e.g. 7 for "</BODY>" and 13 for "Hello
// World")", and it is 0 on the image tag, which has no closing part.
constexpr QuickCodeItem Catalogue[] = {
    {.menu = "QuickCode1", .name = "HEADTags1", .caption = "HEAD Tags", .kind = K::Submenu},
    {.menu = "HEADTags1", .name = "HEAD1", .caption = "<HEAD>", .fragment = "<HEAD></HEAD>", .offset = 6},
    {.menu = "HEADTags1", .name = "N15", .caption = "-", .kind = K::Separator},
    {.menu = "HEADTags1", .name = "CreateMETATag1", .caption = "<META>", .kind = K::Wizard},
    {.menu = "HEADTags1", .name = "ITLE1", .caption = "<TITLE>", .fragment = "<TITLE></TITLE>", .offset = 7},

    {.menu = "QuickCode1", .name = "BODYTags1", .caption = "BODY Tags", .kind = K::Submenu},
    {.menu = "BODYTags1",
        .name = "BODY1",
        .caption = "<BODY>",
        .fragment
        = R"(<BODY BGCOLOR="white" TEXT="black" LINK="blue" VLINK="purple" LEFTMARGIN=0 TOPMARGIN=0></BODY>)",
        .offset = 7,
        .fromEnd = true},
    {.menu = "BODYTags1", .name = "N7", .caption = "-", .kind = K::Separator},
    {.menu = "BODYTags1",
        .name = "A1",
        .caption = "<A> Link",
        .fragment = R"(<A HREF="https://www.example.com/" target="_BLANK"></A>)",
        .offset = 4,
        .fromEnd = true},
    {.menu = "BODYTags1", .name = "BBold1", .caption = "<B> Bold", .fragment = "<B></B>", .offset = 3},
    {.menu = "BODYTags1", .name = "N5", .caption = "<BR> Line Break", .fragment = "<BR>", .offset = 4},
    {.menu = "BODYTags1",
        .name = "CenterCENTER1",
        .caption = "<CENTER>",
        .fragment = "<CENTER></CENTER>",
        .offset = 8},
    {.menu = "BODYTags1",
        .name = "DIV1",
        .caption = "<DIV>",
        .fragment = "<DIV ALIGN=left></DIV>",
        .offset = 6,
        .fromEnd = true},
    {.menu = "BODYTags1",
        .name = "FontFONT1",
        .caption = "<FONT>",
        .fragment = R"(<FONT FACE="Arial" SIZE="2" COLOR="black"></FONT>)",
        .offset = 7,
        .fromEnd = true},
    {.menu = "BODYTags1", .name = "FORM1", .caption = "<FORM>", .kind = K::Block, .lines = FormLines},
    {.menu = "BODYTags1",
        .name = "HorizontalBarHR1",
        .caption = "<HR> Horizontal Bar",
        .fragment = "<HR>",
        .offset = 4},
    {.menu = "BODYTags1", .name = "IItalic1", .caption = "<I> Italic", .fragment = "<I></I>", .offset = 3},
    {.menu = "BODYTags1", .name = "INPUT1", .caption = "<INPUT>", .kind = K::Submenu},
    {.menu = "INPUT1",
        .name = "EXT1",
        .caption = "TEXT",
        .fragment = R"(<INPUT TYPE="text" NAME="text1">)",
        .offset = 7,
        .fromEnd = true},
    {.menu = "INPUT1",
        .name = "SUBMIT1",
        .caption = "SUBMIT",
        .fragment = R"(<INPUT TYPE="submit" VALUE="Send" NAME="submit1">)",
        .offset = 9,
        .fromEnd = true},
    {.menu = "INPUT1",
        .name = "RESET1",
        .caption = "RESET",
        .fragment = R"(<INPUT TYPE="reset" VALUE="Clear" NAME="reset1">)",
        .offset = 8,
        .fromEnd = true},
    {.menu = "BODYTags1",
        .name = "IMGImage1",
        .caption = "<IMG> Image",
        .fragment = R"(<IMG SRC="myimage.jpg" ALT="My Image" BORDER="0">)",
        .offset = 0,
        .fromEnd = true},
    {.menu = "BODYTags1",
        .name = "P1",
        .caption = "<P> Paragraph",
        .fragment = "<P ALIGN=left></P>",
        .offset = 4,
        .fromEnd = true},
    {.menu = "BODYTags1",
        .name = "PRETextAsIs1",
        .caption = "<PRE> Text As Is",
        .fragment = "<PRE></PRE>",
        .offset = 5},
    {.menu = "BODYTags1",
        .name = "CreateTABLE1",
        .caption = "<TABLE>",
        .kind = K::Block,
        .lines = TableLines},
    {.menu = "BODYTags1",
        .name = "UUnderlined1",
        .caption = "<U> Underlined",
        .fragment = "<U></U>",
        .offset = 3},

    {.menu = "QuickCode1", .name = "JAVASCRIPT1", .caption = "JAVASCRIPT", .kind = K::Submenu},
    {.menu = "JAVASCRIPT1",
        .name = "SCRIPT1",
        .caption = "<SCRIPT>",
        .fragment = R"(<SCRIPT LANGUAGE="JavaScript"></SCRIPT>)",
        .offset = 9,
        .fromEnd = true},
    {.menu = "JAVASCRIPT1",
        .name = "Comment2",
        .caption = "Comment",
        .fragment = "// Comment here",
        .offset = 3},
    {.menu = "JAVASCRIPT1", .name = "N23", .caption = "-", .kind = K::Separator},
    {.menu = "JAVASCRIPT1",
        .name = "DocumentWrite1",
        .caption = "Document.Write",
        .fragment = "document.write('hello');",
        .offset = 16},

    {.menu = "QuickCode1", .name = "ASP1", .caption = "ASP", .kind = K::Submenu},
    {.menu = "ASP1",
        .name = "N16",
        .caption = R"(<%@ LANGUAGE="VBScript" %>)",
        .fragment = R"(<%@ LANGUAGE="VBScript" %>)",
        .offset = 12,
        .fromEnd = true},
    {.menu = "ASP1", .name = "N21", .caption = "<%           %>", .kind = K::Block, .lines = AspBlockLines},
    {.menu = "ASP1", .name = "N20", .caption = "-", .kind = K::Separator},
    {.menu = "ASP1",
        .name = "ResponseWrite1",
        .caption = "Response.Write",
        .fragment = R"(Response.Write("Hello World"))",
        .offset = 13,
        .fromEnd = true},
    {.menu = "ASP1", .name = "N22", .caption = "-", .kind = K::Separator},
    {.menu = "ASP1",
        .name = "Ifelsestatement2",
        .caption = "If Else Statement",
        .kind = K::Block,
        .lines = AspIfElseLines},
    {.menu = "ASP1",
        .name = "ForStatement2",
        .caption = "For Statement",
        .kind = K::Block,
        .lines = AspForLines},

    {.menu = "QuickCode1", .name = "PHP1", .caption = "PHP", .kind = K::Submenu},
    {.menu = "PHP1", .name = "N17", .caption = "<?php>", .kind = K::Block, .lines = PhpBlockLines},
    {.menu = "PHP1", .name = "comment1", .caption = "Comment", .fragment = "// Comment here", .offset = 3},
    {.menu = "PHP1", .name = "N18", .caption = "-", .kind = K::Separator},
    {.menu = "PHP1", .name = "echo1", .caption = "Echo", .fragment = "echo '';", .offset = 6},
    {.menu = "PHP1", .name = "phpinfo1", .caption = "Phpinfo", .fragment = "phpinfo();", .offset = 10},
    {.menu = "PHP1", .name = "GETname1", .caption = "$_GET['']", .fragment = "$_GET['']", .offset = 7},
    {.menu = "PHP1", .name = "POST1", .caption = "$_POST['']", .fragment = "$_POST['']", .offset = 8},
    {.menu = "PHP1", .name = "N19", .caption = "-", .kind = K::Separator},
    {.menu = "PHP1",
        .name = "ifelsestatement1",
        .caption = "If Else Statement",
        .kind = K::Block,
        .lines = PhpIfElseLines},
    {.menu = "PHP1",
        .name = "whilestatement1",
        .caption = "While Statement",
        .kind = K::Block,
        .lines = PhpWhileLines},
    {.menu = "PHP1",
        .name = "forstatement1",
        .caption = "For Statement",
        .kind = K::Block,
        .lines = PhpForLines},

    {.menu = "QuickCode1", .name = "Symbols1", .caption = "Symbols", .kind = K::Submenu},
    {.menu = "Symbols1",
        .name = "N153TradeMark1",
        .caption = "&&#153; &TradeMark",
        .fragment = "&#153;",
        .offset = 6},
    {.menu = "Symbols1",
        .name = "Copyright1",
        .caption = "&&#169; &Copyright",
        .fragment = "&#169;",
        .offset = 6},
    {.menu = "Symbols1",
        .name = "N174Registered1",
        .caption = "&&#174; &Registered",
        .fragment = "&#174;",
        .offset = 6},
    {.menu = "Symbols1",
        .name = "nbspSpace1",
        .caption = "&&nbsp; &Space",
        .fragment = "&nbsp;",
        .offset = 6},
};

} // namespace

// The span covers the whole static table in its written order, so each Submenu entry comes before
// the entries it holds; it stays valid for the life of the program.
std::span<const QuickCodeItem> quickCodeCatalogue()
{
    return Catalogue;
}

// A linear scan that compares names exactly and case-sensitively, so "ifelsestatement1" and
// "Ifelsestatement2" stay distinct; the first matching entry wins, and the pointer points into the
// static table.
const QuickCodeItem *findQuickCodeItem(std::string_view name)
{
    for (const QuickCodeItem &item : Catalogue) {
        // Captions are not searched: "<B> Bold" finds nothing, only the name "BBold1" does.
        if (item.name == name)
            return &item;
    }
    // No entry of that name: callers get null and must check it before reading the item.
    return nullptr;
}

} // namespace tagsmith
