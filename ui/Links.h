#pragma once
// Where the information window's three links lead: each to its section of the
// program's own help page, which is installed with it, unless the build names
// a web page for it (VOKARION_HOMEPAGE_URL, VOKARION_VOICES_URL,
// VOKARION_SUPPORT_URL). Every address is made from the build's settings and
// the program's own folder, never from anything the user enters.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vk::ui::links {

struct Link {
    int id;                  // the control
    const char* text;        // as the window shows it, Windows-1252
    const char* section;     // the id of its section on the help page
    const char* title;       // that section's heading, Windows-1252
    const char* webAddress;  // from the build; empty: the help page's section
};

// In creation order, which is also the order of the Tab key.
std::span<const Link> All();

// The help page, by the same step from the program's folder in the build tree
// as installed; an empty path when the folder is unknown.
std::filesystem::path HelpPage(const std::filesystem::path& programFolder);

// What a link opens: its web address when the build names one, else its
// section of the help page; empty when there is neither.
std::string AddressOf(const Link& link, const std::filesystem::path& helpPage);

// The file address of an absolute path, with a fragment. Every byte of the
// path but letters, digits, "-._~" and "/" is percent-encoded, so that a space,
// "#" or "%" in a folder's name stays part of the path.
std::string FileAddress(const std::filesystem::path& path, std::string_view fragment);

// Where the link leads, for a screen reader; Windows-1252.
std::string Description(const Link& link);

}  // namespace vk::ui::links
