/*
 * Keys of the settings file are mapped to members of MainSettings through one table of section,
 * key name and member pointer. ReadSettings and WriteSettings walk that table, and std::visit
 * picks string, bool or integer access from the member's type. The column widths are a counted run
 * of keys in "colwidth". ReadSettings reads them after the table, and WriteColumnWidths writes
 * them; the table loop of WriteSettings skips that section. The window's State decides which
 * window keys are written. Two helpers turn the settings into quote settings and convert the tab
 * separator to and from its stored word.
 */
#include "files/settings.h"

#include <algorithm>
#include <variant>

namespace rivel {

namespace {

constexpr const char* kOptions = "options";
constexpr const char* kWindow = "Window";
constexpr const char* kColWidth = "colwidth";

// A key of the table: where it lives and which member holds it.
struct Key {
    const char* section;
    const char* name;
    // The type of member pointer held decides whether the key is read and written as a string, a
    // bool or an integer.
    std::variant<std::string MainSettings::*, bool MainSettings::*, int MainSettings::*> member;
};

// #name turns the member's name into the key's name, so a key and its member always share one
// spelling.
#define RIVEL_KEY(section, name) Key{section, #name, &MainSettings::name}

// Keys are read and written in this order. The "colwidth" entries here are read by ReadSettings
// but skipped by the loop in WriteSettings.
const Key kKeys[] = {
    RIVEL_KEY(kOptions, cRunExtension), RIVEL_KEY(kOptions, sep), RIVEL_KEY(kOptions, lDetectSep),
    RIVEL_KEY(kOptions, ULUSF), RIVEL_KEY(kOptions, LastUsedFile), RIVEL_KEY(kOptions, lFilenameVisTaskbar),
    RIVEL_KEY(kOptions, lFilenameVisTaskbarFP), RIVEL_KEY(kOptions, iNumberOfBackUps), RIVEL_KEY(kOptions, trim),
    RIVEL_KEY(kOptions, DQ), RIVEL_KEY(kOptions, DQAN), RIVEL_KEY(kOptions, DQA), RIVEL_KEY(kOptions, lDQEmptyCells),
    RIVEL_KEY(kOptions, firstrow), RIVEL_KEY(kOptions, firstrowKV), RIVEL_KEY(kOptions, firstrowValue),
    RIVEL_KEY(kOptions, Colstart), RIVEL_KEY(kOptions, cColNameIndex), RIVEL_KEY(kOptions, colwidth),
    RIVEL_KEY(kOptions, lRegShowErrors), RIVEL_KEY(kOptions, hintnormal), RIVEL_KEY(kOptions, showhint),
    RIVEL_KEY(kOptions, tabpos), RIVEL_KEY(kOptions, TStyle), RIVEL_KEY(kOptions, tlabel),
    RIVEL_KEY(kOptions, pcact), RIVEL_KEY(kOptions, GL), RIVEL_KEY(kOptions, OColor), RIVEL_KEY(kOptions, EColor),
    RIVEL_KEY(kOptions, BGColor), RIVEL_KEY(kOptions, evenodd), RIVEL_KEY(kOptions, fontLV),
    RIVEL_KEY(kOptions, fontLVH), RIVEL_KEY(kOptions, lCharSet), RIVEL_KEY(kOptions, charset),
    RIVEL_KEY(kOptions, lCellEdit), RIVEL_KEY(kOptions, sKol), RIVEL_KEY(kOptions, sLC),
    RIVEL_KEY(kOptions, lCaseSens), RIVEL_KEY(kOptions, filerop), RIVEL_KEY(kOptions, lKolFilter),
    RIVEL_KEY(kOptions, cbSaveDups), RIVEL_KEY(kOptions, cbSameName), RIVEL_KEY(kOptions, EllipsisLabel3),
    RIVEL_KEY(kOptions, nls), RIVEL_KEY(kOptions, edLineNumber), RIVEL_KEY(kOptions, edColNumber),
    RIVEL_KEY(kOptions, iPosJumpWindow), RIVEL_KEY(kOptions, spCountFieldWidth),
    RIVEL_KEY(kOptions, cbSelColAddZeros), RIVEL_KEY(kOptions, cbSelColDelChars),
    RIVEL_KEY(kOptions, spDelCharCount), RIVEL_KEY(kOptions, seNumberSpaces), RIVEL_KEY(kOptions, RBFront2Back),
    RIVEL_KEY(kOptions, RBBack2Front), RIVEL_KEY(kOptions, EditPrefix), RIVEL_KEY(kOptions, rgSplitNumeric),
    RIVEL_KEY(kOptions, cbIncludeSigns), RIVEL_KEY(kOptions, lRowNumbers), RIVEL_KEY(kOptions, EditColumnName),
    RIVEL_KEY(kOptions, cbSetColWidth), RIVEL_KEY(kOptions, PegtopIntEdit3),
    RIVEL_KEY(kOptions, cbTranslateChars), RIVEL_KEY(kOptions, maxfiles), RIVEL_KEY(kOptions, erows),
    RIVEL_KEY(kOptions, AAuto), RIVEL_KEY(kOptions, cDialFilter),
    RIVEL_KEY(kOptions, zGroot), RIVEL_KEY(kOptions, iPage), RIVEL_KEY(kOptions, detop),
    RIVEL_KEY(kOptions, deleft), RIVEL_KEY(kOptions, lActionLog), RIVEL_KEY(kOptions, cScriptFolder),
    RIVEL_KEY(kWindow, State), RIVEL_KEY(kWindow, Width), RIVEL_KEY(kWindow, Height), RIVEL_KEY(kWindow, Top),
    RIVEL_KEY(kWindow, Left), RIVEL_KEY(kWindow, splitter001), RIVEL_KEY(kWindow, splitter002),
    RIVEL_KEY(kColWidth, lcolwidth), RIVEL_KEY(kColWidth, lsetcolwidth), RIVEL_KEY(kColWidth, iCW),
};

#undef RIVEL_KEY

constexpr int kMinWidth = 860;
// A damaged "count" must not make the program allocate without bound.
constexpr int kMaxSavedWidths = 1 << 20;

void readKey(const IniFile& ini, const Key& key, MainSettings& s) {
    std::visit(
        [&](auto member) {
            // Dereferencing the member pointer on s gives a reference to the field, so the
            // assignment below changes s itself.
            auto& field = s.*member;
            using T = std::decay_t<decltype(field)>;
            // if constexpr compiles only the branch for the field's type, so each field meets just
            // the reader of its own type.
            if constexpr (std::is_same_v<T, std::string>)
                field = ini.readString(key.section, key.name, field);
            else if constexpr (std::is_same_v<T, bool>)
                field = ini.readBool(key.section, key.name, field);
            else
                field = ini.readInteger(key.section, key.name, field);
        },
        key.member);
}

void writeKey(IniFile& ini, const Key& key, const MainSettings& s) {
    std::visit(
        [&](auto member) {
            const auto& field = s.*member;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::string>)
                ini.writeString(key.section, key.name, field);
            else if constexpr (std::is_same_v<T, bool>)
                ini.writeBool(key.section, key.name, field);
            else
                ini.writeInteger(key.section, key.name, field);
        },
        key.member);
}

template <class T>
bool is(const Key& key, T MainSettings::*member) {
    // get_if yields null when the key holds a pointer of another type, so only a same-typed, equal
    // pointer matches.
    const auto* m = std::get_if<T MainSettings::*>(&key.member);
    return m && *m == member;
}

}  // namespace

MainSettings ReadSettings(const IniFile& ini) {
    MainSettings s;
    for (const Key& key : kKeys)
        readKey(ini, key, s);
    // A saved width of 600, for example, comes back as 860.
    s.Width = std::max(s.Width, kMinWidth);
    // The count is clamped: a negative count reads no widths and a huge one stops at 1 << 20; each
    // missing widthN key falls back to 150.
    const int count = std::clamp(ini.readInteger(kColWidth, "count", 0), 0, kMaxSavedWidths);
    s.widths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        s.widths.push_back(ini.readInteger(kColWidth, "width" + std::to_string(i), 150));
    return s;
}

void WriteSettings(IniFile& ini, const MainSettings& s, bool writeColumnWidths) {
    // Only a normal window has a size and place worth keeping; a minimised or maximised
    // one keeps those of its last normal state.
    const int state = (s.State == 2 || s.State == 3) ? s.State : 1;
    for (const Key& key : kKeys) {
        // Keys of "colwidth" are left to WriteColumnWidths.
        if (std::string_view(key.section) == kColWidth)
            continue;
        // With State 2 or 3, Width, Height, Top and Left are not written at all.
        if (state != 1 && (is(key, &MainSettings::Width) || is(key, &MainSettings::Height) ||
                           is(key, &MainSettings::Top) || is(key, &MainSettings::Left)))
            continue;
        if (is(key, &MainSettings::State))
            ini.writeInteger(kWindow, "State", state);
        else
            writeKey(ini, key, s);
    }
    // Both the caller's request and the lcolwidth setting are needed for the widths to be written.
    if (writeColumnWidths && s.lcolwidth)
        WriteColumnWidths(ini, s);
}

void WriteColumnWidths(IniFile& ini, const MainSettings& s) {
    // Erasing first removes widthN keys beyond the new count; going from 10 widths to 4 would
    // otherwise leave width4 to width9 in the file.
    ini.eraseSection(kColWidth);
    ini.writeBool(kColWidth, "lcolwidth", s.lcolwidth);
    // The count is written so ReadSettings knows how many widthN keys to read, from width0 to
    // width(count − 1).
    ini.writeInteger(kColWidth, "count", static_cast<int>(s.widths.size()));
    for (std::size_t i = 0; i < s.widths.size(); ++i)
        ini.writeInteger(kColWidth, "width" + std::to_string(i), s.widths[i]);
    ini.writeBool(kColWidth, "lsetcolwidth", s.lsetcolwidth);
    ini.writeInteger(kColWidth, "iCW", s.iCW);
}

// Only trim, DQ, DQAN and lDQEmptyCells feed the quote settings; DQA is not used here.
QuoteSettings quoteSettings(const MainSettings& s) {
    QuoteSettings q;
    q.trim = s.trim;
    q.dq = s.DQ;
    q.dqan = s.DQAN;
    q.dqEmptyCells = s.lDQEmptyCells;
    return q;
}

// A tab is stored in the file as the word _TAB_; any other separator is stored and read back
// unchanged.
std::string separatorFromSetting(const std::string& sep) { return sep == "_TAB_" ? "\t" : sep; }

std::string separatorForSetting(const std::string& sep) { return sep == "\t" ? "_TAB_" : sep; }

}  // namespace rivel
