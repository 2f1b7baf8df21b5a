#pragma once
// Reading a cell's text as a value of a field type, and writing a value back as
// text with the export's fixed settings: dates day-month-year with "-" and four-
// digit years, times with ":", "," before the decimals, "." between thousands,
// "€" after money, and True / False.
#include <optional>
#include <string>
#include <string_view>

#include "convert/export_types.h"

namespace rivel {

// Reads `text` (UTF-8, surrounding spaces ignored) as a value of `type` into
// `cell`. An empty text gives an Empty cell. False when the text is no value of
// the type; the cell is then left as a Text cell. String and Memo give Text.
//   Boolean: True/False, Yes/No, T/F, Y/N, 1/0 in any letter case.
//   Integer: an optional sign and digits (64 bits).
//   Float, Currency: digits (and an exponent) with "." or "," before the decimals; when both
//     occur the last one is the decimal mark and the other groups thousands.
//   Date: d-m-yyyy, d.m.yyyy, d/m/yyyy or yyyy-mm-dd.  Time: h:mm[:ss].
//   DateTime: a date, a space or "T", a time.
bool ReadTypedValue(std::string_view text, FieldType type, Cell& cell);

// The text of a cell with the fixed settings ("1.234,50 €", "05-01-2024", "True").
std::string DisplayText(const Cell& cell);
void AppendDisplayText(const Cell& cell, std::string& out);

// Days since 1899-12-30 plus the fraction of the day: the serial number of
// spreadsheets (1900-03-01 is 61, as spreadsheets count the missing 1900-02-29).
double SerialDate(const DateTimeValue& when);

bool ValidDate(int year, int month, int day);

}  // namespace rivel
