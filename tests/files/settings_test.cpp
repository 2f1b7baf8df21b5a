/*
 * Tests how the main settings are written to and read from an INI file, how dialogs remember
 * folders, file names and filter indexes, how the settings file's place is chosen, and how base
 * folders follow the XDG variables. The settings cases compare whole MainSettings values through
 * `written`, which renders every member as INI text. Because of this, a new member is checked
 * without a new assertion. The LocateSettings cases share a fixture that maps the four base
 * folders into a temporary directory and creates only the program folder, so each case decides
 * which other folders exist.
 */
#include "files/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "files/dialog_memory.h"
#include "files/locate_settings.h"
#include "support/test_support.h"

namespace rivel {
namespace {

namespace fs = std::filesystem;

// Every member, compared by the text a write gives.
std::string written(const MainSettings& s) {
    IniFile ini;
    // true is the Browse case, in which the colwidth section may be rewritten as well.
    WriteSettings(ini, s, true);
    return ini.text();
}

TEST(Settings, MissingFileGivesEveryDefault) {
    test::TempDir dir;
    // The file is never created, so every member must keep its default.
    const MainSettings s = ReadSettings(IniFile(dir.file("rivel.ini")));
    // Comparing against a default-built MainSettings covers every member at once, not only the few
    // checked below.
    EXPECT_EQ(written(s), written(MainSettings{}));
    EXPECT_EQ(s.sep, ",");
    EXPECT_EQ(s.OColor, "$00C1FFFF");
    EXPECT_EQ(s.Width, 860);
    EXPECT_TRUE(s.widths.empty());
}

TEST(Settings, WriteThenReadGivesTheSame) {
    MainSettings s;
    s.cRunExtension = ".txt";
    // "_TAB_" is the setting form of a tab separator (see separatorFromSetting below).
    s.sep = "_TAB_";
    s.lDetectSep = true;
    s.LastUsedFile = "/home/u/data/list.csv";
    s.iNumberOfBackUps = 3;
    s.trim = false;
    s.DQ = true;
    s.DQAN = false;
    s.DQA = true;
    s.firstrowValue = 4;
    s.cColNameIndex = "Col ";
    s.fontLVH = -13;
    s.EColor = "clWindow";
    s.EditPrefix = " _?_ ";
    s.zGroot = false;
    s.deleft = -200;
    s.lActionLog = false;
    s.cScriptFolder = "/home/u/scripts";
    s.Width = 1200;
    s.Height = 700;
    s.Top = -5;
    s.splitter002 = 99;
    s.lcolwidth = true;
    s.lsetcolwidth = true;
    s.iCW = 40;
    s.widths = {10, 200, 150};

    IniFile ini;
    WriteSettings(ini, s, true);
    IniFile again;
    // The text is parsed again so the read goes through parsing, not the in-memory state of the
    // written file.
    again.setText(ini.text());
    const MainSettings back = ReadSettings(again);
    EXPECT_EQ(written(back), written(s));
    EXPECT_EQ(back.widths, s.widths);
    // The trailing space survives the write and the read, so values are not trimmed.
    EXPECT_EQ(back.cColNameIndex, "Col ");
    EXPECT_EQ(again.readString("options", "DQ"), "1");  // booleans are 1 and 0
    EXPECT_EQ(again.readString("options", "trim"), "0");
}

TEST(Settings, ReadingKeepsDefaultsForBadValues) {
    IniFile ini;
    // Two sections differ only in letter case, values are non-numeric or empty, and count asks for
    // more widths than are listed.
    ini.setText(
        "[Options]\nzGroot=0\ncolwidth=wide\nmaxfiles=\nsep=;\n"
        "[options]\nGL=7\n"
        "[Window]\nState=1\nWidth=500\nHeight=x\n"
        "[colwidth]\ncount=2\nwidth0=33\n");
    const MainSettings s = ReadSettings(ini);
    EXPECT_FALSE(s.zGroot);  // found under "Options"
    EXPECT_TRUE(s.GL);       // any integer but 0 is true
    // "wide" is not a number, so the default 150 stays; the empty maxfiles likewise keeps 20.
    EXPECT_EQ(s.colwidth, 150);
    EXPECT_EQ(s.maxfiles, 20);
    EXPECT_EQ(s.sep, ";");
    EXPECT_EQ(s.Width, 860);  // raised to the least width
    EXPECT_EQ(s.Height, 430);
    // count=2 with only width0 given: width0 reads 33 and the missing width1 takes 150.
    EXPECT_EQ(s.widths, (std::vector<int>{33, 150}));
}

TEST(Settings, DamagedColumnCountIsBounded) {
    IniFile ini;
    ini.setText("[colwidth]\ncount=2000000000\n");
    // A count near the int maximum must not yield that many entries; the bound checked is 1 << 20,
    // that is 1048576.
    EXPECT_LE(ReadSettings(ini).widths.size(), std::size_t(1) << 20);
    ini.setText("[colwidth]\ncount=-4\n");
    // A negative count gives no widths rather than failing.
    EXPECT_TRUE(ReadSettings(ini).widths.empty());
}

TEST(Settings, WindowStateRule) {
    struct Case {
        int state;
        std::vector<std::string> windowKeys;
        int writtenState;
    };
    // Only state 1 writes size and position; states 2 and 3 keep just State and the splitters, and
    // every state is saved as given.
    const Case cases[] = {
        {1, {"State", "Width", "Height", "Top", "Left", "splitter001", "splitter002"}, 1},
        {2, {"State", "splitter001", "splitter002"}, 2},
        {3, {"State", "splitter001", "splitter002"}, 3},
    };
    for (const Case& c : cases) {
        MainSettings s;
        s.State = c.state;
        IniFile ini;
        WriteSettings(ini, s, false);
        auto keys = ini.keys("Window");
        // Both lists are sorted because only which keys exist is under test, not their order.
        std::sort(keys.begin(), keys.end());
        auto want = c.windowKeys;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(keys, want) << c.state;
        EXPECT_EQ(ini.readInteger("Window", "State", 0), c.writtenState);
    }

    // A maximised window leaves the size of the last normal window in place.
    IniFile ini;
    // A Width written earlier must survive a write made while the state is 3.
    ini.setText("[Window]\nWidth=1000\n");
    MainSettings s;
    s.State = 3;
    s.Width = 2000;
    WriteSettings(ini, s, false);
    EXPECT_EQ(ini.readInteger("Window", "Width", 0), 1000);
}

TEST(Settings, ColumnWidthsRewrite) {
    IniFile ini;
    ini.setText("[colwidth]\nlcolwidth=1\ncount=4\nwidth0=1\nwidth1=2\nwidth2=3\nwidth3=4\nstray=x\n");
    MainSettings s;
    s.lcolwidth = true;
    s.iCW = 60;
    s.widths = {70, 80};

    WriteSettings(ini, s, false);  // not in Browse: the section stays as it was
    EXPECT_EQ(ini.readInteger("colwidth", "count", 0), 4);

    WriteSettings(ini, s, true);
    // The Browse write rebuilds the section in this order: count drops to 2, width2, width3 and
    // the stray key go, and lsetcolwidth and iCW follow the widths.
    EXPECT_EQ(ini.keys("colwidth"),
              (std::vector<std::string>{"lcolwidth", "count", "width0", "width1", "lsetcolwidth", "iCW"}));
    EXPECT_EQ(ini.readInteger("colwidth", "width1", 0), 80);
    EXPECT_EQ(ini.readInteger("colwidth", "iCW", 0), 60);

    s.lcolwidth = false;  // saved widths not in use: the section is left alone
    s.widths = {1};
    WriteSettings(ini, s, true);
    // count is still 2 from the previous write, not 1 from the new widths.
    EXPECT_EQ(ini.readInteger("colwidth", "count", 0), 2);
}

TEST(Settings, QuotingAndSeparator) {
    MainSettings s;
    s.trim = false;
    s.DQ = true;
    s.DQAN = false;
    s.lDQEmptyCells = true;
    // quoteSettings copies trim, DQ, DQAN and lDQEmptyCells into their QuoteSettings counterparts.
    const QuoteSettings q = quoteSettings(s);
    EXPECT_FALSE(q.trim);
    EXPECT_TRUE(q.dq);
    EXPECT_FALSE(q.dqan);
    EXPECT_TRUE(q.dqEmptyCells);

    // Only "_TAB_" is translated, to a tab and back; any other text, even two characters such as
    // "ab", passes unchanged both ways.
    const std::pair<std::string, std::string> seps[] = {{"_TAB_", "\t"}, {",", ","}, {";", ";"}, {"ab", "ab"}};
    for (const auto& [setting, separator] : seps) {
        EXPECT_EQ(separatorFromSetting(setting), separator);
        EXPECT_EQ(separatorForSetting(separator), setting);
    }
}

TEST(DialogMemory, RemembersUnderItsKeys) {
    IniFile ini;
    // The folder is kept with its trailing slash: "/home/u/data/list.csv" is stored as
    // "/home/u/data/".
    RememberFolder(ini, "/home/u/data/list.csv", "LOPnew");
    RememberFileName(ini, "/home/u/data/list.csv", "LFNnew");
    RememberFilterIndex(ini, 2, "FInew");
    // A filter index of -1, an empty folder and an empty file name store nothing, as the key list
    // below shows.
    RememberFilterIndex(ini, -1, "SFInew");
    RememberFolder(ini, "", "SLOPnew");
    RememberFileName(ini, "", "SLFNnew");
    // Keys and sections are found regardless of letter case: "lopnew" finds "LOPnew", and "files"
    // finds "Files".
    EXPECT_EQ(ReadRemembered(ini, "lopnew"), "/home/u/data/");
    EXPECT_EQ(ini.readString("Files", "LFNnew"), "list.csv");
    EXPECT_EQ(ReadRememberedFilterIndex(ini, "FInew"), 2);
    EXPECT_EQ(ini.keys("files"), (std::vector<std::string>{"LOPnew", "LFNnew", "FInew"}));
    EXPECT_EQ(ReadRemembered(ini, "SLOPnew"), "");
    // A key that was never stored reads as 0, and so does a non-numeric value.
    EXPECT_EQ(ReadRememberedFilterIndex(ini, "SFInew"), 0);
    ini.writeString("Files", "SFInew", "two");
    EXPECT_EQ(ReadRememberedFilterIndex(ini, "SFInew"), 0);
}

class LocateSettingsTest : public ::testing::Test {
protected:
    // Each base folder ends in "/", so callers can append names directly; only the program folder
    // is created here.
    SettingsPaths paths() const {
        SettingsPaths p;
        p.programFolder = dir.file("bin") + "/";
        p.localAppData = dir.file("config") + "/";
        p.roamingAppData = dir.file("share") + "/";
        p.commonAppData = dir.file("etc") + "/";
        fs::create_directories(p.programFolder);
        return p;
    }
    // Lives as long as the test, so repeated calls to paths() give the same folders.
    test::TempDir dir;
};

TEST_F(LocateSettingsTest, FirstStartCreatesTheFolder) {
    const SettingsLocation where = LocateSettings(false, paths());
    // On a first start the folder is made under the local base, but the settings file is not
    // created yet.
    EXPECT_EQ(where.folder, dir.file("config") + "/Rivelworks/Rivel/");
    EXPECT_EQ(where.file, where.folder + "rivel.ini");
    EXPECT_EQ(where.historyFile, where.folder + "rivel.dat");
    EXPECT_FALSE(where.portable);
    EXPECT_FALSE(where.portableRefused);
    EXPECT_EQ(where.statusText, "not portable");
    EXPECT_TRUE(fs::is_directory(where.folder));
    EXPECT_FALSE(fs::exists(where.file));
}

TEST_F(LocateSettingsTest, OldSettingsMoveOnce) {
    const SettingsPaths p = paths();
    // A settings file in the roaming base folder plays the part of settings from an earlier place.
    fs::create_directories(p.roamingAppData + "Rivelworks/Rivel");
    const std::string oldFile = p.roamingAppData + "Rivelworks/Rivel/rivel.ini";
    {
        IniFile old(oldFile);
        old.writeString("options", "sep", ";");
        ASSERT_TRUE(old.save());
    }
    const SettingsLocation where = LocateSettings(false, p);
    EXPECT_EQ(IniFile(where.file).readString("options", "sep"), ";");
    EXPECT_FALSE(fs::exists(oldFile));
    // After the move both the old file and its now empty folder are gone.
    EXPECT_FALSE(fs::exists(p.roamingAppData + "Rivelworks/Rivel"));

    // Later starts find nothing to move and keep the file.
    EXPECT_EQ(IniFile(LocateSettings(false, p).file).readString("options", "sep"), ";");
}

// When the old and the new place are one folder, nothing may be deleted.
TEST_F(LocateSettingsTest, OldAndNewTheSameFileKeepsIt) {
    SettingsPaths p = paths();
    // Old and new place coincide, so moving the file and deleting the old one would remove the
    // only copy.
    p.roamingAppData = p.localAppData;
    const SettingsLocation first = LocateSettings(false, p);
    {
        IniFile ini(first.file);
        ini.writeString("options", "sep", "|");
        ASSERT_TRUE(ini.save());
    }
    const SettingsLocation where = LocateSettings(false, p);
    EXPECT_EQ(IniFile(where.file).readString("options", "sep"), "|");
}

TEST_F(LocateSettingsTest, PortableInTheProgramFolder) {
    const SettingsPaths p = paths();
    {
        IniFile ini(p.programFolder + "rivel.ini");
        ini.writeString("Options", "zGroot", "0");
        ASSERT_TRUE(ini.save());
    }
    // With the settings file present in the program folder and portable asked for, that file is
    // used in place.
    const SettingsLocation where = LocateSettings(true, p);
    EXPECT_TRUE(where.portable);
    EXPECT_FALSE(where.portableRefused);
    EXPECT_EQ(where.statusText, "portable");
    EXPECT_EQ(where.file, p.programFolder + "rivel.ini");
    const IniFile ini(where.file);
    // Portable mode writes the key "test" into the file to prove the folder is writable, and keeps
    // the other keys.
    EXPECT_EQ(ini.readString("options", "test"), "het wil!");
    EXPECT_EQ(ini.readString("options", "zGroot"), "0");  // the test write keeps the other keys
}

// A program folder that cannot be written (here one that cannot exist, which holds even
// for root): portable mode is refused and the settings go to the local folder.
TEST_F(LocateSettingsTest, PortableRefusedWhenTheFolderIsNotWritable) {
    SettingsPaths p = paths();
    const std::string blocker = dir.write("file", "x");
    // A folder below a regular file can never be created, so the write check must fail.
    p.programFolder = blocker + "/bin/";
    const SettingsLocation where = LocateSettings(true, p);
    EXPECT_TRUE(where.portableRefused);
    EXPECT_FALSE(where.portable);
    EXPECT_EQ(where.statusText, "not portable");
    EXPECT_EQ(where.folder, dir.file("config") + "/Rivelworks/Rivel/");

    p.programFolder.clear();  // unknown program folder: refused too, never the working folder
    EXPECT_TRUE(LocateSettings(true, p).portableRefused);
}

TEST_F(LocateSettingsTest, PortableMarker) {
    const SettingsPaths p = paths();
    EXPECT_FALSE(ReadPortableMarker(p.programFolder));
    WritePortableMarker(p.programFolder, true);
    EXPECT_TRUE(ReadPortableMarker(p.programFolder));
    // The marker is an INI file named "_pini.dat" with Portable=1 under Options.
    EXPECT_EQ(IniFile(p.programFolder + "_pini.dat").readString("Options", "Portable"), "1");
    WritePortableMarker(p.programFolder, false);
    EXPECT_FALSE(ReadPortableMarker(p.programFolder));
    WritePortableMarker(dir.file("file-not-folder/x"), true);  // a failure is ignored
}

TEST(SettingsPaths, FollowTheXdgVariables) {
    test::TempDir dir;
    // Saves a variable's value, or nullopt when it is unset, so it can be put back exactly.
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return std::pair<const char*, std::optional<std::string>>(name, v ? std::optional<std::string>(v)
                                                                          : std::nullopt);
    };
    const std::pair<const char*, std::optional<std::string>> saved[] = {
        keep("XDG_CONFIG_HOME"), keep("XDG_DATA_HOME"), keep("XDG_CONFIG_DIRS"), keep("HOME")};

    setenv("HOME", dir.path().c_str(), 1);
    // The doubled trailing slash must come back as a single "/".
    setenv("XDG_CONFIG_HOME", (dir.file("cfg") + "//").c_str(), 1);
    // A relative XDG_DATA_HOME is ignored, so the roaming folder falls back to HOME plus
    // ".local/share".
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // Only the first entry of XDG_CONFIG_DIRS is used for the common folder.
    setenv("XDG_CONFIG_DIRS", "/opt/xdg:/etc/xdg", 1);
    SettingsPaths p = SettingsPaths::fromEnvironment();
    EXPECT_EQ(p.localAppData, dir.file("cfg") + "/");
    EXPECT_EQ(p.roamingAppData, dir.file(".local/share") + "/");
    EXPECT_EQ(p.commonAppData, "/opt/xdg/");
    EXPECT_FALSE(p.programFolder.empty());
    EXPECT_EQ(p.programFolder.back(), '/');

    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CONFIG_DIRS");
    p = SettingsPaths::fromEnvironment();
    // With the variables unset, the defaults are HOME plus ".config" and "/etc/xdg".
    EXPECT_EQ(p.localAppData, dir.file(".config") + "/");
    EXPECT_EQ(p.commonAppData, "/etc/xdg/");

    // Restores the environment so later tests in the same process see the original values.
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
}

}  // namespace
}  // namespace rivel
