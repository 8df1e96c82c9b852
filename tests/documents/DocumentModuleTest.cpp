// The program reaches the readers through their module: found beside the
// program (this test's run path holds the module's folder, or not), and when
// it is not there, files are text and a document's reading says why.
#include <gtest/gtest.h>

#include "documents/DocumentReaders.h"

namespace vk {
namespace {

const std::filesystem::path kPdf =
    std::filesystem::path(VOKARION_DOCUMENT_FIXTURES) / "bericht.pdf";

TEST(DocumentModuleTest, TheReadersComeFromTheModuleOrSayWhyNot) {
    std::string failure;
    const bool found = documents::OpenDocumentReaders(&failure) != nullptr;
    EXPECT_EQ(found, VOKARION_MODULE_FOUND) << failure;
    const documents::DocumentText read =
        documents::ReadDocumentThroughModule(documents::DocumentKind::Pdf, kPdf, nullptr, {});
    if (found) {
        EXPECT_EQ(documents::DetectDocumentFileThroughModule(kPdf), documents::DocumentKind::Pdf);
        EXPECT_TRUE(read.ok) << read.error;
        EXPECT_NE(read.text.find("Silbentrennung"), std::string::npos);
    } else {
        EXPECT_EQ(documents::DetectDocumentFileThroughModule(kPdf), documents::DocumentKind::Text);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error.rfind("Die Dokumentbibliothek libVokarionDocuments.so konnte nicht "
                                   "geladen werden: ",
                                   0),
                  0u)
            << read.error;
    }
}

}  // namespace
}  // namespace vk
