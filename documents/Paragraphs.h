#pragma once
// Paragraphs built from the lines a page shows: lines of one paragraph join
// with a space, a word hyphenated at a line end joins whole again.
#include <string>
#include <string_view>

namespace vk::documents {

class Paragraphs {
  public:
    // Adds a line (UTF-8) to the paragraph being built.
    void AddLine(std::string_view line);
    // Ends the paragraph being built; the next line begins a new one.
    void EndParagraph();
    // The paragraphs so far, one to a line.
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    bool open_ = false;  // a paragraph is being built
};

// How the end of `before` and the start of `after` join when `before` is
// the end of a line: "Silben-" + "trennung" is "Silbentrennung", "Baden-" +
// "W\u00fcrttemberg" keeps its hyphen, as does "Ein-" + "und Ausgang".
std::string JoinLines(std::string_view before, std::string_view after);

}  // namespace vk::documents
