// Reading a 1 MB EPUB (about 3.8 MB of XHTML in 225 chapters, made by
// tests/documents/make-zip-fixtures.py) beside two anchors in the same run:
// unzip -p inflating every entry (the floor), and python3's zipfile with
// ElementTree taking the text of each chapter in spine order (a trivial
// reader). Best of three runs each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/TimedCommand.h"
#include "bench/documents/BestOf.h"
#include "documents/Document.h"

namespace {

namespace fs = std::filesystem;

// The text of every spine document, in order, through ElementTree.
constexpr const char* kPythonReader = R"(
import sys, zipfile, posixpath, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
c = ET.fromstring(z.read("META-INF/container.xml"))
opf = c.find(".//{urn:oasis:names:tc:opendocument:xmlns:container}rootfile").get("full-path")
p = ET.fromstring(z.read(opf))
ns = "{http://www.idpf.org/2007/opf}"
items = {i.get("id"): i.get("href") for i in p.iter(ns + "item")}
base = posixpath.dirname(opf)
out = []
for ref in p.iter(ns + "itemref"):
    doc = ET.fromstring(z.read(posixpath.join(base, items[ref.get("idref")])))
    out.append(" ".join("".join(doc.itertext()).split()))
sys.stdout.write("\n".join(out))
)";

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("vokarion-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path book = dir / "buch.epub";
    const std::string script =
        std::string(VOKARION_SOURCE_DIR) + "/tests/documents/make-zip-fixtures.py";
    if (vk::bench::timeCommand({"python3", "-c",
                                "import runpy, sys; runpy.run_path(sys.argv[1])"
                                "['bench_book'](sys.argv[2])",
                                script, book.string()}) < 0) {
        std::fprintf(stderr, "the book could not be made\n");
        return 1;
    }

    const double unzip = vk::bench::BestOf([&] {
        return vk::bench::timeCommand({"unzip", "-p", book.string()});
    });
    const double python = vk::bench::BestOf([&] {
        return vk::bench::timeCommand({"python3", "-c", kPythonReader, book.string()});
    });
    const vk::bench::OurRead read = vk::bench::TimeOurRead(book);
    const double ours = read.ms;
    const std::size_t size = read.size;
    const bool ok = read.ok;
    const double megabytes = static_cast<double>(fs::file_size(book)) / 1e6;
    fs::remove_all(dir);

    std::printf("reading a %.2f MB EPUB into text, best of %d runs\n", megabytes,
                vk::bench::kDocumentRuns);
    vk::bench::PrintRow("unzip -p, every entry inflated (floor)", unzip, unzip, "unzip -p");
    vk::bench::PrintRow("python3 zipfile + ElementTree, spine order", python, unzip, "unzip -p");
    vk::bench::PrintRow("Vokarion: detected and read (ReadDocument)", ours, unzip, "unzip -p");
    std::printf("%zu bytes of text; %s\n", size,
                !ok            ? "the read FAILED"
                : ours <= 1000 ? "within 1 s"
                               : "SLOWER than 1 s");
    return ok ? 0 : 1;
}
