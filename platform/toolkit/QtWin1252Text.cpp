#include "platform/toolkit/QtWin1252Text.h"

#include "platform/text/TextBuffer.h"
#include "platform/toolkit/QtText.h"

namespace vk::toolkit::qt {

Win1252Text& Win1252Text::of(TextDocument& document) {
    if (auto* kept = document.findChild<Win1252Text*>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    return *new Win1252Text(document);
}

Win1252Text::Win1252Text(TextDocument& document) : QObject(&document), document_(document) {
    connect(&document, &TextDocument::changed, this, &Win1252Text::follow);
}

const std::string& Win1252Text::text() const {
    if (!valid_) {
        const QString& text = document_.text();
        vk::text::clearForReuse(bytes_,
                                static_cast<std::size_t>(text.size() + document_.lineCount()));
        exact_ = appendWin1252Exactly(text, bytes_);
        if (!exact_) bytes_ = toWin1252Lines(text);
        valid_ = true;
    }
    return bytes_;
}

void Win1252Text::follow(const TextChange& change) {
    if (change.whole || !valid_ || !exact_) {
        valid_ = false;
        return;
    }
    // A position on line k stands k bytes further on: each break before it
    // is two bytes there.
    const auto from = static_cast<std::size_t>(change.pos + change.firstLine);
    const auto to =
        static_cast<std::size_t>(change.pos + change.removedLength + change.oldLastLine);
    std::string bytes;
    if (appendWin1252Exactly(QStringView(document_.text()).mid(change.pos, change.insertedLength),
                             bytes))
        bytes_.replace(from, to - from, bytes);
    else
        valid_ = false;
}

}  // namespace vk::toolkit::qt
