#pragma once
// The files a drag names, as the desktop sends them: a text/uri-list of
// percent-encoded file urls. The bytes of a name are kept exactly; Qt's own
// QUrl::toLocalFile would decode them as UTF-8 and turn a Latin-1 name from an
// old archive into another name.
#include <QByteArray>
#include <filesystem>
#include <vector>

namespace vk::toolkit::qt {

// The local files of a text/uri-list (one url a line, "#" lines are
// comments), in their order: file urls without a host, with "localhost" or
// this machine's name, their path percent-decoded byte for byte. Other urls,
// files on other hosts and paths that cannot be a file name are left out.
std::vector<std::filesystem::path> localFilesOfUriList(const QByteArray& list);

}  // namespace vk::toolkit::qt
