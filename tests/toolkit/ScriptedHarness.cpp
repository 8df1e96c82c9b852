/*
 * Drives a ScriptedToolkit for the toolkit tests: what a user would do becomes calls on it, and
 * what the tests look at is read back from its containers. One toolkit object holds the whole
 * state, so the effects of each call carry over to the next. Answers to popups and file dialogs
 * are queued before the call that opens them. Events pile up in the toolkit until drain() takes
 * them.
 */
#include <algorithm>

#include "platform/text/Utf8Text.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/toolkit/ToolkitHarness.h"

namespace vk::toolkit::test {
namespace {

class ScriptedHarness final : public Harness {
  public:
    Toolkit& toolkit() override { return tk_; }

    // Events from raised come first, then those from script, whatever order they arose in between
    // the two. Both are emptied, so the next call returns just what has come since.
    std::vector<Event> drain() override {
        std::vector<Event> events(tk_.raised.begin(), tk_.raised.end());
        events.insert(events.end(), tk_.script.begin(), tk_.script.end());
        tk_.raised.clear();
        tk_.script.clear();
        return events;
    }

    void requestClose(int window) override { tk_.userClose(window); }
    void resizeByUser(int window, Size clientBelowMenu) override {
        tk_.resizeWindow(window, clientBelowMenu);
    }
    void pressKey(int window, ShortcutKey key) override { tk_.userPress(window, key); }
    void chooseMenuItem(int window, const std::string& itemText) override {
        tk_.userChoose(window, itemText);
    }
    void click(int control) override { tk_.userClick(control); }
    void pick(int control, int position) override { tk_.userPick(control, position); }
    Point requestContextMenu(int control, bool fromKeyboard) override {
        if (fromKeyboard)
            tk_.sendKeyboardContextMenu(control, {0, 0});
        else
            tk_.sendContextMenu(control);
        return tk_.cursor;
    }

    void drop(int window, int control, const std::vector<std::filesystem::path>& files,
              const std::optional<std::string>& text) override {
        tk_.userDrop(window, control, files, text);
    }
    // The choice must be queued before the menu is shown; an empty itemText queues none. Clearing
    // afterwards keeps an unused choice from answering a later popup.
    void choosePopupItem(int menu, int window, const std::string& itemText) override {
        if (!itemText.empty()) tk_.popupChoices.push_back(itemText);
        tk_.showPopupMenu(menu, window, {100, 100});
        tk_.popupChoices.clear();
    }

    ShownBox showBox(int owner, const std::string& caption, const std::string& text,
                     MessageIcon icon) override {
        std::size_t before = tk_.boxes.size();
        tk_.messageBox(owner, caption, text, icon);
        // Without this count check, back() would return an earlier box, or be undefined on an
        // empty list.
        if (tk_.boxes.size() == before) return {-1, "(no box)", {}, icon};
        const ScriptedToolkit::Box& box = tk_.boxes.back();
        return {box.owner, box.caption, box.text, box.icon};
    }

    std::filesystem::path chooseFile(bool save, int owner, const FileDialogSetup& setup,
                                     const std::filesystem::path& answer) override {
        if (!answer.empty()) tk_.fileDialogAnswers.push_back(answer);
        return save ? tk_.saveFileDialog(owner, setup) : tk_.openFileDialog(owner, setup);
    }

    // Edits the control's text directly and does nothing for an unknown control or one that is not
    // an InputField.
    void typeText(int control, const std::string& utf8) override {
        auto it = tk_.controls.find(control);
        if (it == tk_.controls.end() || it->second.layout.kind != ControlKind::InputField) return;
        ScriptedToolkit::Control& c = it->second;
        // As the Qt field hands it out: the code page's stand-ins.
        const std::string typed = text::utf8TextToWin1252(utf8);
        // The selection may run backwards, and replace() needs the lower offset first. With
        // "abcd", a selection from 3 to 1 and "X" typed, "bc" goes, leaving "aXd" and the cursor
        // at 2.
        const int start = std::min(c.selectionStart, c.selectionEnd);
        const int end = std::max(c.selectionStart, c.selectionEnd);
        c.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start),
                       typed);
        // Counts converted bytes, not those of the UTF-8 input: "ä" moves the cursor by one, not
        // two.
        c.selectionStart = c.selectionEnd = start + static_cast<int>(typed.size());
        c.markedWord = c.markedSentence = {};
    }
    void slide(int control, int value) override { tk_.userSlide(control, value); }
    std::pair<TextSpan, TextSpan> marks(int control) override {
        auto it = tk_.controls.find(control);
        if (it == tk_.controls.end()) return {};
        return {it->second.markedWord, it->second.markedSentence};
    }
    void waitForPosted(std::size_t count) override { tk_.waitPosted(count); }

    std::vector<int> statusWidths(int bar) override {
        auto it = tk_.statusBars.find(bar);
        return it == tk_.statusBars.end() ? std::vector<int>{} : it->second.widths;
    }
    // An unknown bar and a field without text both give an empty string.
    std::string statusText(int bar, int field) override {
        auto it = tk_.statusBars.find(bar);
        if (it == tk_.statusBars.end()) return {};
        auto text = it->second.texts.find(field);
        return text == it->second.texts.end() ? std::string() : text->second;
    }

    bool statusShowsPicture(int bar, int field) override {
        return tk_.statusShowsPicture(bar, field);
    }

    // The picture check comes first because at() throws for a missing bar or field. A picture with
    // no registered name also gives an empty string.
    std::string statusPictureName(int bar, int field) override {
        if (!statusShowsPicture(bar, field)) return {};
        auto name = tk_.imageNames.find(tk_.statusBars.at(bar).icons.at(field));
        return name == tk_.imageNames.end() ? std::string() : name->second;
    }

  private:
    ScriptedToolkit tk_;
};

}  // namespace

std::unique_ptr<Harness> makeScriptedHarness() { return std::make_unique<ScriptedHarness>(); }

}  // namespace vk::toolkit::test
