#include <gtest/gtest.h>

#include "files/ini_file.h"

namespace rivel {
namespace {

// Sections and keys are found through an index; these cases pin what the
// index must keep: first of two equal keys wins, spellings of a name are one,
// order is kept, and erasing and deleting leave the index right.
TEST(IniIndex, LookupsAfterEveryKindOfChange) {
    IniFile ini;
    ini.setText("top=1\n[Options]\na=1\nA=2\n\n[other]\nx=1\n[options]\nb=3\n");
    EXPECT_EQ(ini.readString("OPTIONS", "a"), "1");  // the first of two equal keys
    EXPECT_EQ(ini.readString("options", "B"), "3");  // joined from the second header
    EXPECT_FALSE(ini.find("", "top"));               // lines before any header belong to no section

    ini.writeString("Options", "c", "4");
    ini.writeString("new", "k", "v");
    ini.deleteKey("options", "A");
    EXPECT_FALSE(ini.find("options", "a"));
    EXPECT_EQ(ini.readString("options", "c"), "4");
    ini.eraseSection("OTHER");
    EXPECT_FALSE(ini.sectionExists("other"));
    EXPECT_EQ(ini.readString("new", "k"), "v");
    ini.writeString("new", "k2", "w");
    EXPECT_EQ(ini.text(), "top=1\n[Options]\n\nb=3\nc=4\n[new]\nk=v\nk2=w\n");
}

// Many sections and many keys in one section read and write back unchanged.
TEST(IniIndex, ManySectionsAndKeys) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    text += "[colwidth]\n";
    for (int i = 0; i < 20000; ++i)
        text += "width" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    IniFile ini;
    ini.setText(text);
    EXPECT_EQ(ini.readInteger("S19999", "K", 0), 19999);
    EXPECT_EQ(ini.readInteger("colwidth", "WIDTH12345", 0), 12345);
    for (int i = 0; i < 20000; ++i)
        ini.writeInteger("colwidth", "width" + std::to_string(i), i);
    EXPECT_EQ(ini.text(), text);
}

}  // namespace
}  // namespace rivel
