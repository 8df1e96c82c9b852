#pragma once
// Text files and the input field: opening (the open-file dialog or a dropped
// file), dropped text, and saving the input field. Documents (PDF, EPUB, ODT,
// DOCX, HTML, told by their content) open the same ways, their paragraphs
// one to a line.
#include <filesystem>

#include "platform/toolkit/Toolkit.h"
#include "textfiles/DocumentLoad.h"
#include "textfiles/Places.h"

namespace vk::textfiles {

// kCmdOpenTextFile: loads the text file chosen in the open-file dialog into
// the input field. A file that does not exist is created empty; one that
// cannot be opened for reading and writing, or a cancelled dialog, changes
// nothing and reports nothing. One larger than os::LoadBound(), or one that
// runs the program out of memory, keeps the input field's text and warns.
// With `places`, the file is the current one, and one opened again as it was
// comes back with the text cursor where its speech last stopped.
// A document is read on `load`'s thread, its end taken by TakeDocumentEvent
// (without `load`, at once); one that cannot be read keeps the input field's
// text and warns with the reason. While one loads, no other starts.
void OpenTextFileFromDialog(toolkit::Toolkit& toolkit, Places* places = nullptr,
                            DocumentLoad* load = nullptr);

// Loads a file dropped on the window into the input field, as the dialog's,
// except that a dropped name that names no file is not created.
void OpenDroppedTextFile(toolkit::Toolkit& toolkit, const std::filesystem::path& path,
                         Places* places = nullptr, DocumentLoad* load = nullptr);

// A posted kPostDocumentProgress or kPostDocumentDone: the status line tells
// the progress; at the end the document's text goes into the input field as
// a text file's does, or the reason it could not be read is warned of.
void TakeDocumentEvent(toolkit::Toolkit& toolkit, DocumentLoad& load, const toolkit::Event& event,
                       Places* places = nullptr);

// Writes the input field's text to the name chosen in the save-file dialog
// with ".txt" appended. A save that worked is not reported; one that failed
// is, as a warning with the reason.
void SaveInput(toolkit::Toolkit& toolkit);

// A drop onto the main window or the input field: one file opens
// (OpenDroppedTextFile), several change nothing; text replaces the input field's whole text.
// A dropped text is no file: `places` has no current one afterwards.
void HandleDrop(toolkit::Toolkit& toolkit, const toolkit::DropData& drop, Places* places = nullptr,
                DocumentLoad* load = nullptr);

}  // namespace vk::textfiles
