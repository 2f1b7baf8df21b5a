#pragma once
// The main window's settings: every key it reads at start-up and writes at exit,
// named as in the settings file, with its default. One table of the keys drives
// both reading and writing.
#include <string>
#include <vector>

#include "core/quoting.h"
#include "files/ini_file.h"
#include "files/option_lists.h"

namespace rivel {

// Every key of the main window, named as in the settings file, with its default.
struct MainSettings {
    // section "options"
    std::string cRunExtension = ".csv"; std::string sep = ","; bool lDetectSep = false; bool ULUSF = false;
    std::string LastUsedFile; bool lFilenameVisTaskbar = false, lFilenameVisTaskbarFP = false;
    int iNumberOfBackUps = 1; bool trim = true, DQ = false, DQAN = true, DQA = false, lDQEmptyCells = false;
    bool firstrow = false, firstrowKV = false; int firstrowValue = 1; int Colstart = 1;
    std::string cColNameIndex = "Column"; int colwidth = 150; bool lRegShowErrors = false;
    bool hintnormal = false, showhint = true; int tabpos = 1; int TStyle = 0; bool tlabel = false; int pcact = 0;
    bool GL = true; std::string OColor = "$00C1FFFF", EColor = "$00E1FFFE", BGColor = "$00E1FFFF";
    bool evenodd = true; std::string fontLV = "Arial"; int fontLVH = -11; bool lCharSet = true; int charset = 0;
    bool lCellEdit = false; bool sKol = false, sLC = true, lCaseSens = true; int filerop = 0;
    bool lKolFilter = false; bool cbSaveDups = false, cbSameName = false; std::string EllipsisLabel3;
    std::string nls = "10", edLineNumber = "1", edColNumber = "1"; int iPosJumpWindow = 0;
    int spCountFieldWidth = 1, cbSelColAddZeros = 1, cbSelColDelChars = 1, spDelCharCount = 1;
    int seNumberSpaces = 0; bool RBFront2Back = true, RBBack2Front = false; std::string EditPrefix = "_?_";
    int rgSplitNumeric = 0; bool cbIncludeSigns = false; bool lRowNumbers = false;
    std::string EditColumnName = "nr"; bool cbSetColWidth = true; int PegtopIntEdit3 = 0;
    bool cbTranslateChars = false; int maxfiles = 20; int erows = 1; bool AAuto = false;
    std::string cDialFilter{kDefaultDialogFilter}; bool zGroot = true; int iPage = 0, detop = 5, deleft = 5;
    // the action log kept for recovery and scripts; the folder "Save Actions as Script" starts in (empty: the document's)
    bool lActionLog = true; std::string cScriptFolder;
    // section "Window"
    int State = 1, Width = 860, Height = 430, Top = 10, Left = 10, splitter001 = 120, splitter002 = 160;
    // section "colwidth"
    bool lcolwidth = false, lsetcolwidth = false; int iCW = 100; std::vector<int> widths;  // width0.. (count)
};

// Reads every key (missing or unconvertible -> default). Width under 860 is raised to 860.
MainSettings ReadSettings(const IniFile& ini);
// Writes every key back (booleans 1/0), "options" section; Window keys by the State rule
// (a normal window writes Width, Height, Top, Left and State 1; minimised only State 2;
// maximised only State 3); the colwidth section only when `writeColumnWidths` and lcolwidth.
void WriteSettings(IniFile& ini, const MainSettings& s, bool writeColumnWidths);
// Erases the "colwidth" section and writes it again: lcolwidth, count, width0.., lsetcolwidth, iCW.
void WriteColumnWidths(IniFile& ini, const MainSettings& s);
QuoteSettings quoteSettings(const MainSettings& s);
std::string separatorFromSetting(const std::string& sep);  // "_TAB_" -> "\t"
std::string separatorForSetting(const std::string& sep);   // "\t" -> "_TAB_"

}  // namespace rivel
