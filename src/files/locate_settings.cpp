#include "files/locate_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/text_utils.h"
#include "files/ini_file.h"

namespace rivel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSubFolder = "Rivelworks/Rivel/";
constexpr const char* kSettingsName = "rivel.ini";
constexpr const char* kMarkerName = "_pini.dat";
// A name that never exists, for an old location that cannot be determined.
constexpr const char* kNowhere = "[leeg]";

// The value of an environment variable when it names an absolute path (the XDG rules
// ignore relative ones), else empty.
std::string absoluteFromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string homeFolder() {
    if (std::string home = absoluteFromEnv("HOME"); !home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

std::string userFolder(const char* variable, const char* underHome) {
    std::string folder = absoluteFromEnv(variable);
    if (folder.empty()) {
        const std::string home = homeFolder();
        if (home.empty())
            return {};
        folder = WithTrailingBackslash(home) + underHome;
    }
    return WithTrailingBackslash(folder);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) || fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

SettingsLocation locationIn(const std::string& folder, bool portable) {
    SettingsLocation where;
    where.folder = folder;
    where.file = folder + kSettingsName;
    where.historyFile = ChangeExt(where.file, ".dat");
    where.portable = portable;
    where.statusText = portable ? "portable" : "not portable";
    return where;
}

}  // namespace

SettingsPaths SettingsPaths::fromEnvironment() {
    SettingsPaths paths;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        paths.programFolder = WithTrailingBackslash(exe.parent_path().string());
    paths.localAppData = userFolder("XDG_CONFIG_HOME", ".config");
    paths.roamingAppData = userFolder("XDG_DATA_HOME", ".local/share");
    std::string common;
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS")) {
        const std::string_view list(dirs);
        const std::string_view first = list.substr(0, list.find(':'));
        if (!first.empty() && first[0] == '/')
            common = first;
    }
    paths.commonAppData = WithTrailingBackslash(common.empty() ? "/etc/xdg" : common);
    return paths;
}

SettingsLocation LocateSettings(bool portable, const SettingsPaths& paths) {
    if (portable) {
        // The program's folder must take a write; "test" is the key the check leaves behind.
        const std::string folder = WithTrailingBackslash(paths.programFolder);
        SettingsLocation where = locationIn(folder, true);
        bool writable = !folder.empty();
        if (writable) {
            IniFile ini(where.file);
            ini.writeString("options", "test", "het wil!");
            writable = ini.save();
        }
        if (writable)
            return where;
        where = LocateSettings(false, paths);
        where.portableRefused = true;
        return where;
    }

    const std::string oldFolder =
        paths.roamingAppData.empty() ? kNowhere : WithTrailingBackslash(paths.roamingAppData) + kSubFolder;
    const std::string oldFile = paths.roamingAppData.empty() ? kNowhere : oldFolder + kSettingsName;

    SettingsLocation where = locationIn(WithTrailingBackslash(paths.localAppData) + kSubFolder, false);
    std::error_code ec;
    fs::create_directories(where.folder, ec);

    // Settings of an earlier installation move to the new place once. The old file is
    // deleted only when the copy succeeded, and never when both names are one file.
    if (fs::is_regular_file(oldFile, ec) && !sameFile(oldFile, where.file) && CopyFileTo(oldFile, where.file)) {
        fs::remove(oldFile, ec);
        fs::remove(fs::path(oldFolder).parent_path(), ec);  // only when empty; errors ignored
    }
    return where;
}

bool ReadPortableMarker(const std::string& programFolder) {
    if (programFolder.empty())
        return false;
    return IniFile(WithTrailingBackslash(programFolder) + kMarkerName).readBool("Options", "Portable", false);
}

void WritePortableMarker(const std::string& programFolder, bool portable) {
    if (programFolder.empty())
        return;
    IniFile ini(WithTrailingBackslash(programFolder) + kMarkerName);
    ini.writeBool("Options", "Portable", portable);
    ini.save();
}

}  // namespace rivel
