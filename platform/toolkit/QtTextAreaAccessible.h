#pragma once
// What a screen reader sees of a TextArea: an editable text with the full
// text and editable-text interfaces, as of Qt's own edits, so that it reads it
// by character, word and line. Long lines are only read where asked.

namespace vk::toolkit::qt {

// Registers the interface with Qt's accessibility; once per process.
void installTextAreaAccessibility();

}  // namespace vk::toolkit::qt
