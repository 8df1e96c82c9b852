// The template box with a template file of a million templates beside an
// empty one, side by side in one run: the real start-up steps of the window
// (toolkit, main window with its default templates, LoadTemplates) until the
// window answers, as it must for a screen reader (events handled, its
// accessible tree read: the box's name, entry and list), then the box opened
// and its list drawn, and the memory the process holds, on Qt's offscreen
// platform with accessibility on as with a screen reader running.
//
// Each figure comes from a process of its own (this program started again
// with --cell), so that one file's memory does not count in the other's and
// a start that takes too long is stopped.
#include <unistd.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ids/Ids.h"
#include "platform/toolkit/QtToolkit.h"
#include "templates/Templates.h"
#include "ui/MainWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double statusMebibytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtod(line.c_str() + std::strlen(key), nullptr) / 1024.0;
    return 0;
}

// German-looking templates of about 100 bytes, CR LF ended, each one distinct.
void writeTemplateFile(const std::filesystem::path& path, int lines) {
    static const std::string words =
        "Guten Tag, hier spricht die Sprachausgabe; sch\xF6ne Gr\xFC\xDF"
        "e aus K\xF6ln und M\xFCnchen, der Preis betr\xE4gt 12 \x80. ";
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int i = 0; i < lines; ++i) {
        line.assign("Vorlage ").append(std::to_string(i)).append(": ");
        while (line.size() < 98) line += words[(line.size() + i) % words.size()];
        out << line << "\r\n";
    }
}

// Reads what a screen reader reads first: the window's children with their
// roles and names, the box's name and entry, and how many entries its list has.
int readAccessibleWindow(QWidget* window, QWidget* box) {
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    if (!top) return -1;
    int seen = 0;
    for (int i = 0; i < top->childCount(); ++i)
        if (QAccessibleInterface* child = top->child(i)) {
            seen += child->text(QAccessible::Name).size() + static_cast<int>(child->role());
            for (int j = 0; j < child->childCount(); ++j)
                if (QAccessibleInterface* inner = child->child(j))
                    seen += inner->text(QAccessible::Name).size();
        }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box);
    if (!list) return -1;
    seen += list->text(QAccessible::Name).size() + list->text(QAccessible::Value).size();
    if (list->childCount() > 0) seen += list->child(0)->childCount();
    return seen;
}

// One cell: prints "start-to-answer box-open resident peak" (ms, ms, MiB, MiB).
int runCell(const char* home) {
    const auto start = Clock::now();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HOME", home, 1);
    int argc = 1;
    char name[] = "bench_templates";
    char* argv[] = {name, nullptr};
    vk::toolkit::QtToolkit toolkit(argc, argv);
    if (!toolkit.init()) return 1;
    QAccessible::setActive(true);  // as when a screen reader runs
    vk::templates::TemplateState state;
    vk::ui::CreateContextMenu(toolkit);
    vk::ui::CreateMainWindow(toolkit, state);
    vk::templates::LoadTemplates(toolkit);
    QCoreApplication::processEvents();
    QWidget* window = toolkit.windowWidget(vk::ids::kMainWindow);
    auto* box = qobject_cast<QComboBox*>(toolkit.controlWidget(vk::ids::kTemplateBox));
    if (!window || !box || readAccessibleWindow(window, box) < 0) return 1;
    const double answers = msSince(start);
    const double resident = statusMebibytes("VmRSS:");

    const auto open = Clock::now();
    box->showPopup();
    QCoreApplication::processEvents();
    box->view()->viewport()->repaint();
    const double opened = msSince(open);
    if (!box->view()->isVisible()) return 1;
    box->hidePopup();
    std::printf("%.0f %.1f %.0f %.0f\n", answers, opened, resident, statusMebibytes("VmHWM:"));
    return 0;
}

QString runCellProcess(const QString& home, int limit) {
    QProcess cell;
    // Qt's offscreen notes on standard error only where a cell fails.
    cell.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cell"), home});
    if (!cell.waitForFinished(limit * 1000)) {
        cell.kill();
        cell.waitForFinished();
        return QStringLiteral("> %1 s, stopped").arg(limit);
    }
    const QString line = QString::fromUtf8(cell.readAllStandardOutput()).trimmed();
    if (cell.exitCode() == 0) return line;
    return QStringLiteral("failed: ") + line + QString::fromUtf8(cell.readAllStandardError());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--cell") == 0) return runCell(argv[2]);
    // bench_templates [seconds]: how long one cell may take (default 120).
    const int limit = argc > 1 ? std::atoi(argv[1]) : 120;
    QCoreApplication app(argc, argv);
    std::printf(
        "Template box: start-up to a window that answers (events and its accessible tree), "
        "then the box opened and drawn; offscreen, accessibility on\n"
        "times in ms, memory in MiB (resident after start-up, peak); the file's size in MiB "
        "and three times it\n\n");
    std::printf("%-16s %9s %9s %9s %9s %9s %9s\n", "template file", "size", "3x size", "answers",
                "box open", "resident", "peak");
    for (int lines : {0, 1000000}) {
        QTemporaryDir home;
        const std::filesystem::path file =
            std::filesystem::path(home.path().toStdString()) / "VokarionVorlagen.txt";
        writeTemplateFile(file, lines);
        const double size =
            static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
        const QString line = runCellProcess(home.path(), limit);
        const QStringList f = line.split(u' ');
        const std::string label = lines == 0 ? "empty" : std::to_string(lines) + " lines";
        if (f.size() == 4)
            std::printf("%-16s %9.1f %9.1f %9s %9s %9s %9s\n", label.c_str(), size, 3 * size,
                        qPrintable(f[0]), qPrintable(f[1]), qPrintable(f[2]), qPrintable(f[3]));
        else
            std::printf("%-16s %9.1f %9.1f %s\n", label.c_str(), size, 3 * size, qPrintable(line));
        std::fflush(stdout);
    }
    return 0;
}
