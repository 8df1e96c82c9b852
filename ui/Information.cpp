#include "ui/Information.h"

#include "ids/Ids.h"
#include "ids/Version.h"
#include "platform/os/Environment.h"
#include "status/Status.h"
#include "ui/Layout.h"
#include "ui/Links.h"

namespace vk::ui {

using toolkit::ControlKind;
using toolkit::EventKind;

namespace {

// Lines end in a bare CR, which the label shows as a line break.
const std::string kNotice = "Vorlesen mit F5 oder der Eingabetaste.";
const std::string kThanks = "Entwickelt mit Tavrano, danke an alle Tester und Benutzer.";

const char kKeywordHelp[] =
    "Schl\xFCsselw\xF6rter, die verwendet werden k\xF6nnen:\r\r"
    "%DATUM% ; %UHRZEIT% ; %USER% ; %USERDIR% ; %VERSION% ; %PROGRAMMSPRACHE% ; %PROGRAMM%";

// The link's address, or nothing when the control is no link or there is no
// address to open.
std::string AddressOf(int control, const std::filesystem::path& helpPage) {
    for (const links::Link& link : links::All())
        if (link.id == control) return links::AddressOf(link, helpPage);
    return {};
}

void CreateInformationControls(toolkit::Toolkit& tk) {
    const std::string text = std::string(ids::kProductTitle) + "\r" + kNotice + "\r" + kThanks;
    tk.createControl(ids::kInformationWindow,
                     {ids::kInfoText, ControlKind::Label, layout::kInfoText, text});
    int top = layout::kInfoFirstLinkTop;
    for (const links::Link& link : links::All()) {
        tk.createControl(ids::kInformationWindow,
                         {link.id,
                          ControlKind::LinkLabel,
                          {layout::kLeft, top, layout::kInfoWidth, layout::kInfoLinkHeight},
                          link.text});
        top += layout::kInfoLinkSpacing;
        // A screen reader tells where the link leads.
        tk.setAccessibleText(link.id, link.text, links::Description(link));
    }
    tk.createControl(ids::kInformationWindow,
                     {ids::kInfoOkButton, ControlKind::PushButton, layout::kInfoOkButton, "OK"});
}

}  // namespace

OpenAddress DefaultOpenAddress() { return os::openWebAddress; }

void InformationCommand(toolkit::Toolkit& toolkit, const OpenAddress& open,
                        const std::filesystem::path& programFolder, const PostedHandler& onPosted) {
    status::ReportStatus(toolkit,
                         "Information ge\xF6"
                         "ffnet");
    // The report went out first, so that it shows while the window is open;
    // if there is no window after all, the status line must not keep saying so.
    if (ShowInformation(toolkit, open, programFolder, onPosted) != 0)
        status::WarnStatus(toolkit,
                           "Information konnte nicht ge\xF6"
                           "ffnet werden");
}

int ShowInformation(toolkit::Toolkit& toolkit, const OpenAddress& open,
                    const std::filesystem::path& programFolder, const PostedHandler& onPosted) {
    if (!toolkit.openWindow({ids::kInformationWindow, "Information", layout::kInfoClientSize,
                             ids::kMainWindow, toolkit::WindowStyle::Dialog}))
        return -1;
    CreateInformationControls(toolkit);
    const std::filesystem::path helpPage = links::HelpPage(programFolder);

    // Every event of the program comes here while the window is open; all but
    // the window's own are dropped for good, the main window's included.
    for (;;) {
        const toolkit::Event event = toolkit.waitEvent();
        if (event.kind == EventKind::Close) break;  // of either window
        if (event.kind == EventKind::Posted || event.kind == EventKind::Remote) {
            if (onPosted) onPosted(event);
            continue;
        }
        if (event.kind != EventKind::Control) continue;
        if (event.id == ids::kInfoOkButton) break;
        // Not waited for; a link that cannot be opened leaves the window as it is.
        if (const std::string address = AddressOf(event.id, helpPage); !address.empty() && open)
            open(address);
    }

    toolkit.closeWindow(ids::kInformationWindow);
    return 0;
}

void ShowKeywordHelp(toolkit::Toolkit& toolkit) {
    toolkit.messageBox(ids::kMainWindow, ids::kProductTitle, kKeywordHelp,
                       toolkit::MessageIcon::Information);
}

}  // namespace vk::ui
