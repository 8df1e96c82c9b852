#pragma once
// What a screen reader sees of a TextArea: an editable text with the full
// text and editable-text interfaces, as of Qt's own edits, so that it reads it
// by character, word and line. Long lines are only read where asked.
class QAccessibleInterface;
class QObject;

namespace vk::toolkit::qt {

// The accessible interface of an edit (a widget that is an EditableText, as
// TextArea is); nullptr for any other object. For a QAccessible factory.
QAccessibleInterface* textAreaAccessible(QObject* object);

}  // namespace vk::toolkit::qt
