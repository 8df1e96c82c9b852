// The module's entry point: the readers of documents/ behind one table.
#include "documents/DocumentReaders.h"

extern "C" __attribute__((visibility("default"))) const vk::documents::DocumentReaders*
VokarionDocumentReaders() {
    static const vk::documents::DocumentReaders readers{&vk::documents::DetectDocumentFile,
                                                        &vk::documents::ReadDocument};
    return &readers;
}
