/*
 * Turns the information window's links into addresses to open and into descriptions for a screen
 * reader. Each table entry carries a web address from the build; AddressOf prefers it and
 * otherwise joins the page found by HelpPage with the entry's section through FileAddress.
 * Description makes the same choice, so the two must be changed together.
 */
#include "ui/Links.h"

#include "ids/Ids.h"
#include "ui/LinksBuild.h"

namespace vk::ui::links {

namespace {

// The sections' ids and headings are those of help/hilfe.html.
const Link kLinks[] = {
    {ids::kInfoLinkHomepage, "Deutsche Tavrano-Homepage", "programm",
     "\xDC"
     "ber Vokarion",
     build::kHomepage},
    {ids::kInfoLinkVoicePackage, "Deutsches Sprachen-Paket zum Herunterladen", "stimmen",
     "Deutsche Stimmen installieren", build::kVoices},
    {ids::kInfoLinkSupport, "Deutscher Support-Thread", "hilfe", "Hilfe und Fehler melden",
     build::kSupport},
};

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::span<const Link> All() { return kLinks; }

std::filesystem::path HelpPage(const std::filesystem::path& programFolder) {
    if (programFolder.empty()) return {};
    return (programFolder / build::kHelpPage).lexically_normal();
}

std::string AddressOf(const Link& link, const std::filesystem::path& helpPage) {
    // The first byte is read here, so webAddress must never be null.
    if (*link.webAddress) return link.webAddress;
    // Also catches the empty path that HelpPage gives for an unknown folder.
    if (!helpPage.is_absolute()) return {};
    return FileAddress(helpPage, link.section);
}

std::string FileAddress(const std::filesystem::path& path, std::string_view fragment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    // Unsigned, so that the shift below gives 0 to 15: the byte C3 becomes %C3.
    for (const unsigned char c : path.native()) {
        if (Unreserved(c) || c == '/') {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 0xF];
        }
    }
    // Appended without encoding, so it must already be fit for an address.
    if (!fragment.empty()) address.append("#").append(fragment);
    return address;
}

std::string Description(const Link& link) {
    const std::string opens =
        "\xD6"
        "ffnet ";
    if (*link.webAddress) return opens + link.webAddress + " im Webbrowser";
    return opens + "die Hilfeseite im Webbrowser, Abschnitt: " + link.title;
}

}  // namespace vk::ui::links
