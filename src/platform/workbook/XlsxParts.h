// What the .xlsx reader and writer share: names of border lines, the built-in number formats
// and the escapes of characters that XML cannot carry.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/workbook/Workbook.h"

inline constexpr std::pair<EBorderLine, const char*> kXlsxBorderNames[] = {
    {EBorderLine::Thin, "thin"},           {EBorderLine::Medium, "medium"},
    {EBorderLine::Dashed, "dashed"},       {EBorderLine::Dotted, "dotted"},
    {EBorderLine::Thick, "thick"},         {EBorderLine::Double, "double"},
    {EBorderLine::Hair, "hair"},           {EBorderLine::MediumDashed, "mediumDashed"},
    {EBorderLine::DashDot, "dashDot"},     {EBorderLine::MediumDashDot, "mediumDashDot"},
    {EBorderLine::DashDotDot, "dashDotDot"}, {EBorderLine::MediumDashDotDot, "mediumDashDotDot"},
    {EBorderLine::SlantDashDot, "slantDashDot"},
};

// The code of built-in number format id, or null for ids without one.
const char* XlsxBuiltinFormat(int nId);
// The built-in id of a format code, or -1.
int XlsxBuiltinFormatId(std::string_view code);

// The length of the UTF-8 character at s[i] when it is one that XML allows, else 0 (broken or
// overlong sequences, surrogates, U+FFFE and U+FFFF).
std::size_t XmlCharLength(std::string_view s, std::size_t i);

// Texts carry characters that XML cannot hold as "_xHHHH_"; a literal "_x" that would read as
// such an escape is written "_x005F_x".
std::string DecodeXlsxEscapes(std::string_view text);
std::string EncodeXlsxEscapes(std::string_view text);

// Packs the parts (name, bytes), in that order, into a zip archive in memory, deflated, with a
// fixed time stamp. Throws CWorkbookException.
std::string PackXlsxParts(const std::vector<std::pair<std::string, std::string>>& parts);

// A chart part: ReadXlsxChartPart takes the title and series of a chart from it and keeps the
// text; WriteXlsxChartPart gives the part of a chart, its kept part with the model's title and
// series. Both throw CWorkbookException for a part that is no chart.
void ReadXlsxChartPart(const std::string& text, CWorkbookChart& chart);
std::string WriteXlsxChartPart(const CWorkbookChart& chart);
