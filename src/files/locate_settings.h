#pragma once
// Where the settings file lives: beside the program in portable mode, else in the
// user's configuration folder under "Rivelworks/Rivel/". The portable switch itself
// is kept in the marker file "_pini.dat" beside the program.
#include <string>

namespace rivel {

// The special folders the settings are looked for in, each with a trailing "/"
// (empty when it cannot be determined).
struct SettingsPaths {
    std::string programFolder;   // the folder of the running program
    std::string localAppData;    // $XDG_CONFIG_HOME, else ~/.config
    std::string roamingAppData;  // $XDG_DATA_HOME, else ~/.local/share: where earlier settings may lie
    std::string commonAppData;   // the first of $XDG_CONFIG_DIRS, else /etc/xdg
    static SettingsPaths fromEnvironment();
};

struct SettingsLocation {
    std::string folder;       // with a trailing "/"
    std::string file;         // folder + "rivel.ini"
    std::string historyFile;  // the settings file with the extension ".dat"
    bool portable = false;
    std::string statusText;   // "portable" / "not portable"
    // Portable mode was asked for but the program's folder could not be written: the
    // caller shows "You don't have rights to set Rivel in Portable Mode"; the location is
    // the non-portable one.
    bool portableRefused = false;
};

// Chooses the settings folder and file. Portable: the program's folder, if the key
// "test" can be written into its settings file. Not portable: the local folder, created
// when missing; a settings file left in the roaming folder by an earlier installation is
// moved there once.
SettingsLocation LocateSettings(bool portable, const SettingsPaths& paths);

// The "Portable" key of the marker file in `programFolder`; false when absent.
bool ReadPortableMarker(const std::string& programFolder);
// Writes the marker; a failure is ignored.
void WritePortableMarker(const std::string& programFolder, bool portable);

}  // namespace rivel
