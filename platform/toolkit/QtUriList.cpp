#include "platform/toolkit/QtUriList.h"

#include <QList>
#include <QString>
#include <QSysInfo>

namespace vk::toolkit::qt {
namespace {

bool isThisMachine(const QByteArray& host) {
    return host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName().toUtf8(), Qt::CaseInsensitive) == 0;
}

// The path bytes of one file url; empty when it names no local file.
QByteArray localPathOf(QByteArray url) {
    if (!url.left(5).toLower().startsWith("file:")) return {};
    url.remove(0, 5);
    // Query and fragment are no part of a file's name; a '?' or '#' in the
    // name itself comes percent-encoded.
    if (qsizetype end = url.indexOf('?'); end >= 0) url.truncate(end);
    if (qsizetype end = url.indexOf('#'); end >= 0) url.truncate(end);
    if (url.startsWith("//")) {
        const qsizetype slash = url.indexOf('/', 2);
        if (slash < 0 || !isThisMachine(url.mid(2, slash - 2))) return {};
        url.remove(0, slash);
    }
    if (!url.startsWith('/')) return {};
    QByteArray path = QByteArray::fromPercentEncoding(url);
    if (path.contains('\0')) return {};  // no file name holds one
    return path;
}

}  // namespace

std::vector<std::filesystem::path> localFilesOfUriList(const QByteArray& list) {
    std::vector<std::filesystem::path> files;
    for (QByteArray line : list.split('\n')) {
        // Lines end in CR LF; some senders end them in LF alone, or the list
        // in a NUL.
        while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\0')) line.chop(1);
        if (line.isEmpty() || line.front() == '#') continue;
        if (QByteArray path = localPathOf(std::move(line)); !path.isEmpty())
            files.emplace_back(path.toStdString());
    }
    return files;
}

}  // namespace vk::toolkit::qt
