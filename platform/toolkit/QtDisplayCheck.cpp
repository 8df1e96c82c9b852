/*
 * Starts the process's QApplication after testing whether a platform Qt may pick can come up.
 * startApplication asks displayProblem, which walks the entries of QT_QPA_PLATFORM and stops at
 * the first for which platformProblem finds nothing wrong; that test looks for the plugin and
 * tries the X11 or Wayland display. Throughout, an empty string means no problem, and anything
 * else is the German text for stderr. A successful X11 test leaves its connection in x11Probe,
 * which is closed only after the QApplication has been built.
 */
#include "platform/toolkit/QtDisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vk::toolkit::qt {
namespace {

// Each folder from the two variables is tried both as it stands and with "/platforms" added, then
// Qt's built-in plugin folder. The name "xcb" is looked for as libqxcb.so, and being readable is
// enough: the plugin is not loaded.
bool pluginExists(const std::string& name) {
    std::vector<std::string> folders;
    for (const char* variable : {"QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        std::string list = value;
        // For "/a:/b" the starts are 0 and 3, then 6 ends the loop. An empty value still makes one
        // pass, whose empty folder is skipped.
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string folder = list.substr(start, end - start);
            if (!folder.empty()) {
                folders.push_back(folder);
                folders.push_back(folder + "/platforms");
            }
            start = end + 1;
        }
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    for (const std::string& folder : folders) {
        if (::access((folder + "/libq" + name + ".so").c_str(), R_OK) == 0) return true;
    }
    return false;
}

// Open until closeDisplayProbe().
xcb_connection_t* x11Probe = nullptr;

// xcb_connect returns an object even when it fails, so the error state decides, and a failed
// connection must be disconnected as well. The first good one stays open because an X server may
// reset itself when its last client leaves, just as Qt is about to connect.
bool x11Answers(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (ok && !x11Probe) {
        x11Probe = connection;
    } else if (connection) {
        xcb_disconnect(connection);
    }
    return ok;
}

// A null or empty name falls back to wayland-0. A relative name is placed under XDG_RUNTIME_DIR,
// so "wayland-1" with /run/user/1000 gives /run/user/1000/wayland-1; an absolute one is used as it
// is.
bool waylandAnswers(const char* display) {
    std::string path = display && *display ? display : "wayland-0";
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    // The path must leave room for its closing zero, which the memcpy below copies along.
    if (path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

std::string platformProblem(const std::string& name) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 && *x11;
    const bool hasWayland = wayland && *wayland;
    // With no platform named, one working display is enough. When both fail, the message speaks of
    // the X11 display.
    if (name.empty()) {
        if (!hasX11 && !hasWayland) return "keine Anzeige (DISPLAY und WAYLAND_DISPLAY sind leer)";
        if (hasX11 && x11Answers(x11)) return "";
        if (hasWayland && waylandAnswers(wayland) && pluginExists("wayland")) return "";
        return hasX11 ? "die Anzeige " + std::string(x11) + " antwortet nicht"
                      : "die Wayland-Anzeige " + std::string(wayland) + " antwortet nicht";
    }
    // Only "xcb" and names beginning with "wayland" have a display to try; another platform passes
    // once its plugin is found.
    if (!pluginExists(name)) return "die Qt-Plattform \"" + name + "\" gibt es nicht";
    if (name == "xcb") {
        if (!hasX11) return "keine Anzeige (DISPLAY ist leer)";
        if (!x11Answers(x11)) return "die Anzeige " + std::string(x11) + " antwortet nicht";
    }
    if (name.rfind("wayland", 0) == 0 && !waylandAnswers(wayland))
        return "die Wayland-Anzeige antwortet nicht";
    return "";
}

// QT_QPA_PLATFORM may list several platforms ("wayland;xcb"), each with
// options after a colon; Qt takes the first that starts.
std::string displayProblem() {
    const char* value = std::getenv("QT_QPA_PLATFORM");
    const std::string list = value ? value : "";
    std::string first;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        // Options are cut off at the colon, so "xcb:name=value" is tested as "xcb".
        entry = entry.substr(0, entry.find(':'));
        start = end + 1;
        // Empty entries between separators are skipped, but an unset or empty variable goes on as
        // the empty name, which stands for Qt's own choice.
        if (entry.empty() && !list.empty()) continue;
        std::string problem = platformProblem(entry);
        if (problem.empty()) return problem;
        // When every entry fails, the problem of the first one is reported.
        if (first.empty()) first = problem;
    }
    return first;
}

// Once Qt has connected to the display.
void closeDisplayProbe() {
    if (!x11Probe) return;
    xcb_disconnect(x11Probe);
    x11Probe = nullptr;
}

}  // namespace

// QApplication keeps references to argc and argv for its whole life, which is
// the rest of the process, so it gets copies of its own.
QApplication* startApplication(int argc, char** argv) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    // A process can hold only one application object, so beside one without widgets none can be
    // made.
    if (QCoreApplication::instance()) return nullptr;
    if (const std::string problem = displayProblem(); !problem.empty()) {
        std::fprintf(stderr, "vokarion: %s\n", problem.c_str());
        return nullptr;
    }
    static int s_argc = 0;
    static std::vector<std::string> s_args;
    static std::vector<char*> s_argv;
    for (int i = 0; i < argc && argv && argv[i]; ++i) s_args.emplace_back(argv[i]);
    if (s_args.empty()) s_args.emplace_back("vokarion");
    // The pointers are taken only once s_args is complete, since a growing vector may move its
    // strings. The closing null is not counted in s_argc.
    for (auto& arg : s_args) s_argv.push_back(arg.data());
    s_argv.push_back(nullptr);
    s_argc = static_cast<int>(s_args.size());
    // Never deleted: later toolkits in the same process use it again.
    auto* app = new QApplication(s_argc, s_argv.data());
    closeDisplayProbe();
    // The program speaks German only: Qt's own texts too (dialog buttons and
    // labels), whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* german = new QTranslator(app);
    if (german->load(QStringLiteral("qtbase_de"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(german);
    return app;
}

}  // namespace vk::toolkit::qt
