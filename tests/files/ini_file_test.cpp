#include "files/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace rivel {
namespace {

TEST(IniFile, ReadsByTheProfileRules) {
    IniFile ini;
    ini.setText(
        "; a comment\n"
        "[Options]\r\n"
        "zGroot=0\r\n"
        "  Width = 900  \n"
        "flag=5\n"
        "bad=12x\n"
        "empty=\n"
        "quoted=\" padded \"\n"
        "colour=$00C1FFFF\n"
        "[Window]\n"
        "State=2\n");
    struct Case {
        std::string_view section, key;
        int def, integer;
        bool boolean;
        std::string_view string;
    };
    const Case cases[] = {
        {"options", "zgroot", 1, 0, false, "0"},          // names ignore case
        {"OPTIONS", "width", 0, 900, true, "900"},        // spaces around names and values go
        {"Options", "flag", 0, 5, true, "5"},             // any integer but 0 is true
        {"Options", "bad", 7, 7, true, "12x"},            // not a number: the default
        {"Options", "empty", 3, 3, true, ""},             // present but empty: not the default string
        {"Options", "quoted", 0, 0, false, " padded "},  // one pair of quotes comes off
        {"Options", "colour", 0, 0x00C1FFFF, true, "$00C1FFFF"},
        {"Options", "missing", 4, 4, true, "def"},
        {"Window", "State", 1, 2, true, "2"},
        {"Nowhere", "State", 1, 1, true, "def"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.readInteger(c.section, c.key, c.def), c.integer) << c.key;
        EXPECT_EQ(ini.readBool(c.section, c.key, c.def != 0), c.boolean) << c.key;
        EXPECT_EQ(ini.readString(c.section, c.key, "def"), c.string) << c.key;
    }
}

// "Options" and "options" are one section, whether the file spells it twice or the
// program writes under the other spelling.
TEST(IniFile, OneSectionWhateverTheSpelling) {
    IniFile ini;
    ini.setText("[Options]\nzGroot=0\n[Window]\nState=1\n[options]\nsep=;\n");
    EXPECT_EQ(ini.readString("Options", "sep"), ";");
    EXPECT_FALSE(ini.readBool("OPTIONS", "zGroot", true));
    ini.writeBool("options", "zGroot", true);
    ini.writeString("oPtIoNs", "trim", "1");
    EXPECT_EQ(ini.text(), "[Options]\nzGroot=1\nsep=;\ntrim=1\n[Window]\nState=1\n");
    ini.eraseSection("OPTIONS");
    EXPECT_FALSE(ini.sectionExists("options"));
    EXPECT_TRUE(ini.sectionExists("window"));
}

TEST(IniFile, WritesKeepTheRestOfTheFile) {
    IniFile ini;
    ini.setText("; kept\n[a]\nx=1\n\n[b]\ny=2\n");
    ini.writeInteger("a", "z", -3);
    ini.writeBool("b", "y", false);
    ini.writeString("c", "w", "v");
    ini.deleteKey("a", "X");
    EXPECT_EQ(ini.text(), "; kept\n[a]\nz=-3\n\n[b]\ny=0\n[c]\nw=v\n");
    EXPECT_EQ(ini.keys("A"), std::vector<std::string>{"z"});
}

// What the reader would strip is protected on writing, so every value reads back as written.
TEST(IniFile, ValuesReadBackAsWritten) {
    const std::string_view values[] = {"plain", " lead", "trail ", "\"quoted\"", "'single'", "\"", "a=b", "",
                                       "[not a section]", "$00E1FFFE", "\xC3\xA9t\xC3\xA9"};
    IniFile ini;
    for (std::size_t i = 0; i < std::size(values); ++i)
        ini.writeString("s", "k" + std::to_string(i), values[i]);
    IniFile again;
    again.setText(ini.text());
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again.readString("s", "k" + std::to_string(i), "?"), values[i]) << values[i];
}

// A line break in a value must not start a key or a section of its own.
TEST(IniFile, LineBreakInAValueAddsNoKey) {
    IniFile ini;
    ini.writeString("options", "LastUsedFile", "/tmp/a\n[options]\nsep=;\r\nx");
    IniFile again;
    again.setText(ini.text());
    EXPECT_EQ(again.readString("options", "sep", ","), ",");
    EXPECT_EQ(again.keys("options"), std::vector<std::string>{"LastUsedFile"});
    EXPECT_EQ(again.readString("options", "LastUsedFile"), "/tmp/a [options] sep=;  x");
}

TEST(IniFile, FileOnDisk) {
    test::TempDir dir;
    IniFile missing(dir.file("none.ini"));
    EXPECT_FALSE(missing.load());
    EXPECT_EQ(missing.readInteger("options", "colwidth", 150), 150);

    IniFile ini(dir.file("rivel.ini"));
    ini.writeString("options", "sep", "_TAB_");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(test::readFile(dir.file("rivel.ini")), "[options]\nsep=_TAB_\n");
    EXPECT_EQ(IniFile(dir.file("rivel.ini")).readString("Options", "SEP"), "_TAB_");

    EXPECT_FALSE(ini.saveAs(dir.file("no/such/folder/rivel.ini")));

    // A settings file that is a link to another file stays a link; the file it names changes.
    std::filesystem::create_directory(dir.file("dotfiles"));
    dir.write("dotfiles/rivel.ini", "[a]\nb=1\n");
    std::filesystem::create_symlink(dir.file("dotfiles/rivel.ini"), dir.file("linked.ini"));
    IniFile linked(dir.file("linked.ini"));
    linked.writeString("a", "b", "2");
    ASSERT_TRUE(linked.save());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("linked.ini")));
    EXPECT_EQ(test::readFile(dir.file("dotfiles/rivel.ini")), "[a]\nb=2\n");
    EXPECT_FALSE(IniFile().save());  // no name, no file
}

}  // namespace
}  // namespace rivel
