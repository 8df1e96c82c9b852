#pragma once
// The program's copy of an input field's text: Windows-1252 with CR LF line
// breaks, as the toolkit hands it out. Converted once per change, so that
// reading it again costs nothing; while every character is one byte of it (a
// line break two), an edit is made in the bytes too, so a typed key in a book
// converts only the key.
#include <QObject>
#include <string>

#include "platform/toolkit/QtTextDocument.h"

namespace vk::toolkit::qt {

class Win1252Text : public QObject {
    Q_OBJECT
  public:
    // The copy kept with a document, made on first use; it goes with the document.
    static Win1252Text& of(TextDocument& document);

    explicit Win1252Text(TextDocument& document);
    const std::string& text() const;

  private:
    void follow(const TextChange& change);

    const TextDocument& document_;
    mutable std::string bytes_;
    mutable bool valid_ = false;
    // Each character is one byte of bytes_ (a break two), so edits are made
    // in it too instead of converting the whole text again on the next read.
    mutable bool exact_ = false;
};

}  // namespace vk::toolkit::qt
