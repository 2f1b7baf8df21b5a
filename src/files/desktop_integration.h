#pragma once
// Rivel's entries in a freedesktop desktop: the file-type association, the "Open
// with Rivel" entry offered for every file, and a launcher on the desktop.
//
// Each entry is a file of Rivel's own (a .desktop file, a shared-mime-info package)
// written atomically, plus Rivel's name in front of the default list of a type in
// mimeapps.list. Removing an entry takes exactly these away again: every other line
// of mimeapps.list, and every other program's name on a changed line, is kept byte
// for byte. update-desktop-database and update-mime-database run when present.
#include <string>
#include <vector>

namespace rivel {

struct DesktopPaths {
    std::string dataHome;       // $XDG_DATA_HOME, else ~/.local/share
    std::string configHome;     // $XDG_CONFIG_HOME, else ~/.config
    std::string desktopFolder;  // XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop
    // Where installed MIME types are looked up ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
    std::vector<std::string> dataDirs;
    static DesktopPaths fromEnvironment();
};

// What went wrong, or nothing.
struct DesktopResult {
    bool ok = true;
    std::string path;  // the file that could not be written or removed
    int error = 0;     // its errno
};

struct Association {
    std::string extension;    // ".csv"
    std::string fileType;     // "CSV-file": the name of a MIME type made for the extension
    std::string description;  // "CSV-file": its comment
};

// The MIME type a desktop knows for "*.ext" (from the globs2 files of the data
// folders), or "" when none knows it.
std::string MimeTypeForExtension(const DesktopPaths& paths, const std::string& extension);

// rivel.desktop gains the extension's MIME type (a package of Rivel's own defines one
// when the desktop has none) and becomes that type's default application.
DesktopResult AssociateExtension(const DesktopPaths& paths, const std::string& program, const Association& a);
DesktopResult RemoveAssociation(const DesktopPaths& paths, const std::string& extension);

// "Open with Rivel" for all files (a hidden .desktop entry of Rivel's own).
DesktopResult AddOpenWithEntry(const DesktopPaths& paths, const std::string& program);
DesktopResult RemoveOpenWithEntry(const DesktopPaths& paths);

// A launcher `text`.desktop in the desktop folder, starting the program in its
// folder; marked executable and, where gio exists, trusted. A "/" in the text becomes "_".
DesktopResult CreateShortcut(const DesktopPaths& paths, const std::string& program, const std::string& text,
                             std::string* written = nullptr);

// The desktop file names Rivel writes into applications/.
inline constexpr const char* kDesktopFileName = "rivel.desktop";
inline constexpr const char* kOpenWithFileName = "rivel-open-with.desktop";

// `program` quoted for an Exec= line: inside double quotes, with the double quote,
// backquote, dollar and backslash escaped and % doubled, so that a path with spaces
// or quotes stays one argument.
std::string DesktopExecArgument(const std::string& program);

// One line of /etc/os-release style text: PRETTY_NAME (else NAME and VERSION), or "".
std::string OperatingSystemName(const std::string& osReleaseText);

}  // namespace rivel
