// Rivel's desktop entries written into a private XDG tree and taken away again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "files/desktop_integration.h"
#include "support/test_support.h"

namespace rivel {
namespace {

namespace fs = std::filesystem;
using test::readFile;

// Builds a private XDG tree in a temporary folder: a data home, a config home, a desktop folder
// and a second data folder standing for the system one. The functions under test get these paths
// instead of reading the environment.
class DesktopIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        paths.dataHome = dir.file("data");
        paths.configHome = dir.file("config");
        paths.desktopFolder = dir.file("Desktop");
        paths.dataDirs = {paths.dataHome, dir.file("system")};
        // The "system" knows text/csv for *.csv.
        fs::create_directories(dir.file("system/mime"));
        fs::create_directories(dir.file("config"));
        // globs2 lines are weight:type:pattern, and the leading comment line has to be passed over
        // by the lookup.
        dir.write("system/mime/globs2", "# comment\n50:text/csv:*.csv\n50:text/plain:*.txt\n");
    }
    std::string entry(const char* name) const { return readFile(paths.dataHome + "/applications/" + name); }
    std::string mimeapps() const { return readFile(paths.configHome + "/mimeapps.list"); }

    // desktop-file-validate's verdict on a written entry ("" when it is happy).
    static std::string validate(const std::string& path) {
        // Without the validator the check returns the empty verdict and passes. Otherwise its
        // output goes to a file beside the entry and is read back.
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
            return {};
        const std::string out = path + ".validate";
        std::system(("desktop-file-validate '" + path + "' >'" + out + "' 2>&1").c_str());
        return readFile(out);
    }

    test::TempDir dir;
    DesktopPaths paths;
    const std::string program = "/opt/My Tools/rivel";
};

TEST_F(DesktopIntegration, MimeTypesComeFromTheGlobsOfTheDataFolders) {
    // Lookup ignores case and accepts an extension without its dot; an extension no glob names
    // gives the empty string.
    EXPECT_EQ(MimeTypeForExtension(paths, ".csv"), "text/csv");
    EXPECT_EQ(MimeTypeForExtension(paths, ".CSV"), "text/csv");
    EXPECT_EQ(MimeTypeForExtension(paths, "txt"), "text/plain");
    EXPECT_EQ(MimeTypeForExtension(paths, ".rvx"), "");
}

TEST_F(DesktopIntegration, AssociatingAKnownTypeAddsRivelFirstAndRemovingRestoresEveryByte) {
    // The first line ends in CRLF, so byte-for-byte equality after removal shows untouched lines
    // and their line ends are kept.
    const std::string before = "[Default Applications]\r\n"
                               "text/plain=editor.desktop;\n"
                               "text/csv=calc.desktop;other.desktop;\n"
                               "\n[Added Associations]\ntext/csv=calc.desktop;\n";
    dir.write("config/mimeapps.list", before);

    // For a type the globs know, the entry lists that type and rivel.desktop goes in front of the
    // existing default list. Lines for other types stay as they were.
    ASSERT_TRUE(AssociateExtension(paths, program, {".csv", "CSV-file", "CSV-file"}).ok);
    EXPECT_NE(entry("rivel.desktop").find("MimeType=text/csv;\n"), std::string::npos);
    EXPECT_EQ(validate(paths.dataHome + "/applications/rivel.desktop"), "");
    EXPECT_NE(mimeapps().find("text/csv=rivel.desktop;calc.desktop;other.desktop;\n"), std::string::npos);
    EXPECT_NE(mimeapps().find("text/plain=editor.desktop;\n"), std::string::npos);

    // A second time changes nothing.
    ASSERT_TRUE(AssociateExtension(paths, program, {".csv", "CSV-file", "CSV-file"}).ok);
    // A second association must not put rivel.desktop in the list twice.
    EXPECT_EQ(mimeapps().find("rivel.desktop;rivel.desktop"), std::string::npos);

    ASSERT_TRUE(RemoveAssociation(paths, ".csv").ok);
    // Removal takes rivel.desktop out again and the entry file goes, leaving mimeapps.list as it
    // was.
    EXPECT_EQ(mimeapps(), before);
    EXPECT_FALSE(fs::exists(paths.dataHome + "/applications/rivel.desktop"));
}

TEST_F(DesktopIntegration, AnUnknownExtensionGetsAPackageOfItsOwnWhichRemovalTakesAway) {
    // For an unknown extension, a package rivel-rvx.xml defines a new type, here
    // application/x-rivel-rivel-data from "Rivel data". The third field is XML-escaped into the
    // comment. With no mimeapps.list yet, a fresh [Default Applications] section names Rivel for
    // that type.
    ASSERT_TRUE(AssociateExtension(paths, program, {".rvx", "Rivel data", "Rivel <data> & more"}).ok);
    const std::string package = readFile(paths.dataHome + "/mime/packages/rivel-rvx.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-rivel-rivel-data\">"), std::string::npos);
    EXPECT_NE(package.find("<comment>Rivel &lt;data&gt; &amp; more</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.rvx\"/>"), std::string::npos);
    EXPECT_NE(mimeapps().find("[Default Applications]\napplication/x-rivel-rivel-data=rivel.desktop;\n"),
              std::string::npos);

    ASSERT_TRUE(AssociateExtension(paths, program, {".csv", "CSV-file", "CSV-file"}).ok);
    // The later type is added to the same entry after the first.
    EXPECT_NE(entry("rivel.desktop").find("MimeType=application/x-rivel-rivel-data;text/csv;\n"), std::string::npos);

    // Removing .rvx deletes its package and drops only its type, leaving the csv type in the entry
    // and in mimeapps.list.
    ASSERT_TRUE(RemoveAssociation(paths, ".rvx").ok);
    EXPECT_FALSE(fs::exists(paths.dataHome + "/mime/packages/rivel-rvx.xml"));
    EXPECT_NE(entry("rivel.desktop").find("MimeType=text/csv;\n"), std::string::npos);
    EXPECT_EQ(mimeapps(), "[Default Applications]\ntext/csv=rivel.desktop;\n");
}

TEST_F(DesktopIntegration, AProgramPathWithQuotesAndPercentStaysOneArgument) {
    // The path is wrapped in double quotes. Inside, a quote and a dollar get a backslash, which
    // the entry's string escaping doubles. A percent is doubled so it is not read as a field code.
    EXPECT_EQ(DesktopExecArgument("/opt/My Tools/rivel"), "\"/opt/My Tools/rivel\"");
    EXPECT_EQ(DesktopExecArgument("/a\"b/$x%/r"), "\"/a\\\\\"b/\\\\$x%%/r\"");
    ASSERT_TRUE(AddOpenWithEntry(paths, "/a\"b/$x%/rivel").ok);
    EXPECT_EQ(validate(paths.dataHome + "/applications/rivel-open-with.desktop"), "");
}

TEST_F(DesktopIntegration, OpenWithEntryIsHiddenForEveryFileAndGoesAgain) {
    // The open-with entry is hidden from menus and offered for octet-stream and plain text, which
    // together cover every file.
    ASSERT_TRUE(AddOpenWithEntry(paths, program).ok);
    const std::string text = entry("rivel-open-with.desktop");
    EXPECT_NE(text.find("Name=Open with Rivel\n"), std::string::npos);
    EXPECT_NE(text.find("NoDisplay=true\n"), std::string::npos);
    EXPECT_NE(text.find("MimeType=application/octet-stream;text/plain;\n"), std::string::npos);
    EXPECT_EQ(validate(paths.dataHome + "/applications/rivel-open-with.desktop"), "");
    ASSERT_TRUE(RemoveOpenWithEntry(paths).ok);
    EXPECT_FALSE(fs::exists(paths.dataHome + "/applications/rivel-open-with.desktop"));
    EXPECT_TRUE(RemoveOpenWithEntry(paths).ok);  // nothing left to remove is no error
}

TEST_F(DesktopIntegration, TheShortcutIsAnExecutableLauncherInTheDesktopFolder) {
    std::string written;
    // The shortcut is written as "<text>.desktop" in the desktop folder and its path is reported
    // back. Its Path is the program's folder, and its owner may execute it.
    ASSERT_TRUE(CreateShortcut(paths, program, "shortcut to Rivel", &written).ok);
    EXPECT_EQ(written, paths.desktopFolder + "/shortcut to Rivel.desktop");
    const std::string text = readFile(written);
    EXPECT_NE(text.find("Name=shortcut to Rivel\n"), std::string::npos);
    EXPECT_NE(text.find("Path=/opt/My Tools\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(written.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(validate(written), "");

    // A slash in the text cannot lead the file out of the desktop folder.
    ASSERT_TRUE(CreateShortcut(paths, program, "../../evil", &written).ok);
    // Each slash becomes "_", so "../../evil" stays a dotted name inside the folder.
    EXPECT_EQ(written, paths.desktopFolder + "/.._.._evil.desktop");
}

TEST_F(DesktopIntegration, TheDesktopFolderComesFromUserDirs) {
    const std::string home = dir.file("home");
    dir.write("config/user-dirs.dirs", "# xdg\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // HOME and XDG_CONFIG_HOME are changed only around fromEnvironment and put back after. The
    // $HOME in user-dirs.dirs is expanded with the home set here.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", paths.configHome.c_str(), 1);
    const DesktopPaths found = DesktopPaths::fromEnvironment();
    ::setenv("HOME", oldHome.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(found.desktopFolder, home + "/Schreibtisch");
    EXPECT_EQ(found.configHome, paths.configHome);
}

TEST(OperatingSystemName, PrettyNameElseNameAndVersion) {
    // PRETTY_NAME is taken with its quotes removed. Without it, NAME and VERSION are joined by a
    // space, and empty text gives an empty name.
    EXPECT_EQ(OperatingSystemName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(OperatingSystemName("NAME=Fedora\nVERSION=\"40 (Workstation)\"\n"), "Fedora 40 (Workstation)");
    EXPECT_EQ(OperatingSystemName(""), "");
}

}  // namespace
}  // namespace rivel
