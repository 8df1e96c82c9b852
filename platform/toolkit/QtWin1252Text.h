#pragma once
// The program's copy of an input field's text: Windows-1252 with CR LF line
// breaks, as the toolkit hands it out. Converted once per change, so that
// reading it again costs nothing; while every character is one byte of it (a
// line break two), an edit is made in the bytes too, so a typed key in a book
// converts only the key.
#include <QObject>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/QtTextDocument.h"

namespace vk::toolkit::qt {

class Win1252Text : public QObject {
    Q_OBJECT
  public:
    // The copy kept with a document, made on first use; it goes with the document.
    static Win1252Text& of(TextDocument& document);

    explicit Win1252Text(TextDocument& document);
    const std::string& text() const;

    // Where a position of the document stands in text(), and back: the
    // place at or before a byte (inside a line break or a character of
    // several bytes: before it; past the end: the end), or at or after it.
    // While each character is one byte, found from the line table alone.
    std::size_t byteOf(qsizetype position) const;
    qsizetype positionOf(std::size_t byte) const;
    qsizetype positionAfter(std::size_t byte) const;

  private:
    void follow(const TextChange& change);
    qsizetype lineAtByte(std::size_t byte) const;
    // Not one byte each: a walk from the nearest of the places kept.
    void keepPlaces() const;
    qsizetype walkTo(std::size_t byte, bool after) const;

    const TextDocument& document_;
    mutable std::string bytes_;
    mutable bool valid_ = false;
    // Each character is one byte of bytes_ (a break two), so edits are made
    // in it too instead of converting the whole text again on the next read.
    mutable bool exact_ = false;
    // For a text that is not: (position, byte) every so many characters,
    // made on first use after a change.
    mutable std::vector<std::pair<qsizetype, std::size_t>> places_;
};

}  // namespace vk::toolkit::qt
