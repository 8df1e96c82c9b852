// The file names of a drop, from the text/uri-list the desktop sends.
#include <gtest/gtest.h>

#include <QString>
#include <QSysInfo>

#include "platform/toolkit/QtUriList.h"

namespace vk::toolkit::qt {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(UriList, FileUrlsGiveTheirPathsByteForByte) {
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    struct Case {
        QByteArray list;
        Paths files;
    } cases[] = {
        {"file:///media/stick/Gr%FC%DFe.txt\r\n",
         {"/media/stick/Gr\xFC\xDF"
          "e.txt"}},
        {"file:///media/stick/Gr%c3%bc%C3%9Fe.txt\r\n",
         {"/media/stick/Gr\xC3\xBC\xC3\x9F"
          "e.txt"}},
        // Raw bytes a sender failed to encode stay as they are.
        {"file:///media/stick/Gr\xFC\xDF"
         "e.txt\r\n",
         {"/media/stick/Gr\xFC\xDF"
          "e.txt"}},
        {"file:///a%20b/%2541%23%3F%0A.txt", {"/a b/%41#?\n.txt"}},
        // Hosts: none, localhost, this machine; the scheme in any case.
        {"file://localhost/a\r\nFILE://LocalHost/b\r\nfile://" + host + "/c\r\nfile:/d\r\n",
         {"/a", "/b", "/c", "/d"}},
        // Comments, LF alone, a NUL at the end, empty lines; the order kept.
        {"# von der Arbeitsfl\xC3\xA4"
         "che\r\nfile:///z\n\r\nfile:///a\r\n" +
             QByteArray(1, '\0'),
         {"/z", "/a"}},
        // Query and fragment are no part of the name.
        {"file:///a.txt?x=1\r\nfile:///b.txt#seite\r\n", {"/a.txt", "/b.txt"}},
        // Nothing that is not a local file name.
        {"http://example.org/a.txt\r\nfile://anderer-rechner/a.txt\r\nfile:a.txt\r\n"
         "file:///a%00b\r\nfile://\r\nfile:\r\nfil\r\n\r\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(localFilesOfUriList(c.list), c.files);
    }
}

}  // namespace
}  // namespace vk::toolkit::qt
