// The input field's edit against Qt's QPlainTextEdit (no wrap, as the field
// had it), side by side in one run: setting a text of 1, 10 and 100 MB as one
// line and as short lines, the first paint after it, a key press, a cursor
// move to the end and back, and a scroll step in the middle of it, reading it
// back as the toolkit does for a speak command, the memory the set text took
// above the idle window, and pasting the same text into the emptied control
// (with its first paint). A second table gives the memory a paste takes, step
// by step: the text comes from a clipboard of another program, as on a
// desktop, so the copy handed over is the field's alone.
//
// Each figure comes from a process of its own (this program started again
// with --cell), so that one run's memory does not count in the next and a
// control that takes too long is stopped.
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtTextArea.h"
#include "platform/toolkit/QtWin1252Text.h"

namespace {

using Clock = std::chrono::steady_clock;
using vk::toolkit::qt::TextArea;

constexpr int kRepeats = 15;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// German-looking Windows-1252 text: one line, or lines of about 80 bytes.
std::string makeText(std::size_t bytes, bool shortLines) {
    static const std::string words =
        "Es ist ein sch\xF6ner Tag, und die Sprachausgabe liest diesen Text vor. "
        "Gr\xFC\xDF"
        "e an alle, die \xE4\xF6\xFC und \x80 kennen; dann geht es weiter im Buch. ";
    std::string text;
    text.reserve(bytes + 2);
    std::size_t column = 0;
    while (text.size() < bytes) {
        char c = words[text.size() % words.size()];
        if (shortLines && column >= 78 && c == ' ') {
            text += "\r\n";
            column = 0;
            continue;
        }
        text += c;
        ++column;
    }
    return text;
}

double residentMebibytes() { return residentMegabytes() * 1e6 / (1024.0 * 1024.0); }

// The largest resident size since the last resetPeak() (VmHWM), in MiB.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peakMebibytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The steps measured on either control.
struct Control {
    virtual ~Control() = default;
    virtual QAbstractScrollArea* widget() = 0;
    virtual void setText(const QString& text) = 0;
    virtual void toMiddle() = 0;
    // Empties the control and pastes the clipboard's text into it.
    virtual void pasteIntoEmpty() = 0;
    // The text in Windows-1252 as the toolkit reads it; gives its length.
    virtual std::size_t read() = 0;
};

struct Plain : Control {
    QPlainTextEdit edit;
    Plain() {
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    QAbstractScrollArea* widget() override { return &edit; }
    void setText(const QString& text) override { edit.setPlainText(text); }
    void pasteIntoEmpty() override {
        edit.clear();
        edit.paste();
    }
    void toMiddle() override {
        QTextCursor c = edit.textCursor();
        c.setPosition(edit.document()->characterCount() / 2);
        edit.setTextCursor(c);
    }
    std::size_t read() override {
        return vk::toolkit::qt::toWin1252Lines(edit.document()->toRawText()).size();
    }
};

struct Area : Control {
    TextArea area;
    QAbstractScrollArea* widget() override { return &area; }
    void setText(const QString& text) override { area.setPlainText(text); }
    void pasteIntoEmpty() override {
        area.setPlainText(QString());
        area.paste();
    }
    void toMiddle() override { area.setCursorPosition(area.toPlainText().size() / 2); }
    std::size_t read() override {
        return vk::toolkit::qt::Win1252Text::of(area.document()).text().size();
    }
};

// The edit a cell measures, shown, focused and drawn once.
std::unique_ptr<Control> showControl(const char* which) {
    std::unique_ptr<Control> control;
    if (std::strcmp(which, "area") == 0)
        control = std::make_unique<Area>();
    else
        control = std::make_unique<Plain>();
    QAbstractScrollArea* w = control->widget();
    w->resize(413, 315);
    w->show();
    w->setFocus();
    QCoreApplication::processEvents();
    w->viewport()->repaint();
    return control;
}

// One cell: prints "set paint key move scroll read memory paste".
int runCell(const char* which, bool shortLines, std::size_t megabytes) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_inputfield";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    std::unique_ptr<Control> control = showControl(which);
    QAbstractScrollArea* w = control->widget();

    const std::string source = makeText(megabytes * 1000 * 1000, shortLines);
    const double idle = residentMegabytes();
    auto start = Clock::now();
    {
        // As the toolkit sets it: converted, handed over, the copy let go.
        QString text = vk::toolkit::qt::fromWin1252Lines(source);
        control->setText(text);
    }
    const double set = msSince(start);
    start = Clock::now();
    w->viewport()->repaint();
    const double paint = msSince(start);
    const double memory = residentMegabytes() - idle;

    control->toMiddle();
    QCoreApplication::processEvents();
    std::vector<double> keys, scrolls;
    // Fewer repeats where one takes seconds: the median of what fits in 5 s.
    auto more = [](const std::vector<double>& v) {
        double sum = 0;
        for (double t : v) sum += t;
        return v.size() < static_cast<std::size_t>(kRepeats) && (v.empty() || sum < 5000);
    };
    while (more(keys)) {
        start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(w, &release);
        w->viewport()->repaint();
        keys.push_back(msSince(start));
    }
    // The cursor to the end of the text and back to its start, drawn each time.
    std::vector<double> moves;
    for (int i = 0; more(moves); ++i) {
        start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, i % 2 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
        w->viewport()->repaint();
        moves.push_back(msSince(start));
    }
    QScrollBar* bar = shortLines ? w->verticalScrollBar() : w->horizontalScrollBar();
    for (int i = 0; more(scrolls); ++i) {
        start = Clock::now();
        bar->triggerAction(i % 2 ? QAbstractSlider::SliderPageStepSub
                                 : QAbstractSlider::SliderPageStepAdd);
        w->viewport()->repaint();
        scrolls.push_back(msSince(start));
    }
    control->read();  // the first read after a change may convert
    std::vector<double> reads;
    while (reads.size() < 5) {
        start = Clock::now();
        const std::size_t size = control->read();
        reads.push_back(msSince(start));
        if (size < source.size()) return 1;
    }
    QGuiApplication::clipboard()->setText(vk::toolkit::qt::fromWin1252Lines(source));
    start = Clock::now();
    control->pasteIntoEmpty();
    w->viewport()->repaint();
    const double paste = msSince(start);
    std::printf("%.1f %.1f %.2f %.2f %.2f %.2f %.0f %.1f\n", set, paint, median(keys),
                median(moves), median(scrolls), median(reads), memory, paste);
    return 0;
}

// A clipboard that another program owns: each read hands over a fresh copy
// of its text, shared with nothing in this process.
class ForeignText : public QMimeData {
  public:
    explicit ForeignText(const std::string& win1252) : win1252_(win1252) {}
    bool hasFormat(const QString& mimeType) const override { return mimeType == u"text/plain"_qs; }
    QStringList formats() const override { return {u"text/plain"_qs}; }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        if (mimeType != u"text/plain"_qs) return {};
        return vk::toolkit::qt::fromWin1252Lines(win1252_);
    }

  private:
    const std::string& win1252_;
};

// One memory cell: prints the MiB above the idle window after the paste (and
// its paint), after the first read for a speak command, and after a key typed
// in the middle and the next read; then the largest resident size on the way.
int runPasteMemory(const char* which, bool shortLines, std::size_t megabytes) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_inputfield";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    std::unique_ptr<Control> control = showControl(which);
    QAbstractScrollArea* w = control->widget();

    const std::string source = makeText(megabytes * 1000 * 1000, shortLines);
    // A few words of the text shown once before, so that drawing its glyphs
    // for the first time does not count as the paste's memory.
    control->setText(vk::toolkit::qt::fromWin1252Lines(source.substr(0, 400)));
    w->viewport()->repaint();
    control->setText(QString());
    w->viewport()->repaint();
    QGuiApplication::clipboard()->setMimeData(new ForeignText(source));
    const double idle = residentMebibytes();
    resetPeak();
    control->pasteIntoEmpty();
    w->viewport()->repaint();
    const double pasted = residentMebibytes() - idle;
    if (control->read() < source.size()) return 1;
    const double read = residentMebibytes() - idle;
    control->toMiddle();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(w, &press);
    w->viewport()->repaint();
    if (control->read() < source.size()) return 1;
    const double typed = residentMebibytes() - idle;
    const double peak = peakMebibytes() - idle;
    std::printf("%.1f %.1f %.1f %.1f\n", pasted, read, typed, peak);
    return 0;
}

// Runs one cell in a process of its own; its line of figures, or why there is none.
QString runCellProcess(const QStringList& args, int limit) {
    QProcess cell;
    cell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cell.start(QCoreApplication::applicationFilePath(), args);
    if (!cell.waitForFinished(limit * 1000)) {
        cell.kill();
        cell.waitForFinished();
        return QStringLiteral("> %1 s, stopped").arg(limit);
    }
    const QString line = QString::fromUtf8(cell.readAllStandardOutput()).trimmed();
    return cell.exitCode() != 0 ? QStringLiteral("failed: ") + line : line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--paste-memory") == 0)
        return runPasteMemory(argv[2], std::strcmp(argv[3], "short") == 0,
                              std::strtoul(argv[4], nullptr, 10));
    if (argc == 5 && std::strcmp(argv[1], "--cell") == 0)
        return runCell(argv[2], std::strcmp(argv[3], "short") == 0,
                       std::strtoul(argv[4], nullptr, 10));
    // bench_inputfield [seconds]: how long one cell may take (default 120).
    const int limit = argc > 1 ? std::atoi(argv[1]) : 120;
    QCoreApplication app(argc, argv);
    std::printf(
        "Input field: QPlainTextEdit (Qt) against TextArea (ours), offscreen, 413 x 315 "
        "px\n");
    std::printf(
        "times in ms (key, move (Ctrl+End, Ctrl+Home), scroll: median of up to %d within 5 s; "
        "read: median of 5), "
        "memory in MB above the idle window after setting the text\n\n",
        kRepeats);
    std::printf("%-12s %6s %-8s %10s %9s %8s %8s %8s %8s %8s %9s\n", "text", "MB", "edit",
                "set text", "1st paint", "key", "move", "scroll", "read", "memory", "paste");
    for (const char* shape : {"one", "short"}) {
        for (int mb : {1, 10, 100}) {
            for (const char* which : {"plain", "area"}) {
                const QString line =
                    runCellProcess({"--cell", which, shape, QString::number(mb)}, limit);
                QStringList f = line.split(u' ');
                const char* label = std::strcmp(which, "area") == 0 ? "TextArea" : "Qt";
                const char* text = std::strcmp(shape, "one") == 0 ? "one line" : "80-byte lines";
                if (f.size() == 8)
                    std::printf("%-12s %6d %-8s %10s %9s %8s %8s %8s %8s %8s %9s\n", text, mb,
                                label, qPrintable(f[0]), qPrintable(f[1]), qPrintable(f[2]),
                                qPrintable(f[3]), qPrintable(f[4]), qPrintable(f[5]),
                                qPrintable(f[6]), qPrintable(f[7]));
                else
                    std::printf("%-12s %6d %-8s %s\n", text, mb, label, qPrintable(line));
                std::fflush(stdout);
            }
        }
    }
    std::printf(
        "\nmemory of a paste from another program's clipboard into the empty control, in MiB "
        "above the idle window: after the paste, after the first read, after a key and the "
        "next read; the peak on the way\n\n");
    std::printf("%-12s %6s %-8s %9s %9s %9s %9s\n", "text", "MB", "edit", "pasted", "read",
                "key+read", "peak");
    for (const char* shape : {"one", "short"}) {
        for (int mb : {10, 100}) {
            for (const char* which : {"plain", "area"}) {
                const QString line =
                    runCellProcess({"--paste-memory", which, shape, QString::number(mb)}, limit);
                const QStringList f = line.split(u' ');
                const char* label = std::strcmp(which, "area") == 0 ? "TextArea" : "Qt";
                const char* text = std::strcmp(shape, "one") == 0 ? "one line" : "80-byte lines";
                if (f.size() == 4)
                    std::printf("%-12s %6d %-8s %9s %9s %9s %9s\n", text, mb, label,
                                qPrintable(f[0]), qPrintable(f[1]), qPrintable(f[2]),
                                qPrintable(f[3]));
                else
                    std::printf("%-12s %6d %-8s %s\n", text, mb, label, qPrintable(line));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
