/*
 * Builds the main window and its context menu, fits the controls to the window's size, and opens
 * the menu over the input field. The order in CreateMainWindow matters: the template box takes its
 * width from the created input field, the shortcuts depend on the menu bar, and the minimum height
 * is measured from finished controls. ResizeMainWindow later works from the bottom edge upwards
 * and leaves the input field what remains. InputFieldHook shows the menu that CreateContextMenu
 * built, so that must have run before a menu is asked for.
 */
#include "ui/MainWindow.h"

#include <vector>

#include "ids/Ids.h"
#include "ids/Version.h"
#include "resources/Resources.h"
#include "templates/Templates.h"
#include "ui/Layout.h"

namespace vk::ui {

using toolkit::ControlKind;
using toolkit::DropKind;
using toolkit::MenuItem;
using toolkit::MenuTitle;
using toolkit::Rect;

namespace {

// An entry with this id and an empty text divides groups of entries, so no command can have the id
// 0.
constexpr int kSeparator = 0;

// Windows-1252 bytes; literals are split where a hex escape would swallow the
// next letter.
const std::vector<MenuItem> kContextMenuItems = {
    {ids::kCtxClearInput, "&Eingabefeld leeren"},
    {ids::kCtxSpeak, "&Aktuelle Eingabe vorlesen"},
    {ids::kCtxAddTemplate, "Als Vorlage &speichern"},
    {kSeparator, ""},
    {ids::kCtxCut, "&Ausschneiden"},
    {ids::kCtxCopy, "&Kopieren"},
    {ids::kCtxPaste,
     "&Einf\xFC"
     "gen"},
    {kSeparator, ""},
    {ids::kCtxSelectAll, "Alles &markieren"},
};

// The ampersand marks the letter that picks an entry from the keyboard. In this table no letter
// occurs twice within one menu; a new entry needs one that is still free there.
const std::vector<MenuTitle> kMenuBarTitles = {
    {"&Lesen",
     {{ids::kCmdOpenTextFile, "&Datei vorlesen..."},
      {ids::kCmdSpeak, "&Aktuelle Eingabe vorlesen"},
      {kSeparator, ""},
      {ids::kCmdClearInput, "Eingabefeld &leeren"},
      {ids::kCmdSaveInput, "Eingabe &speichern..."},
      {kSeparator, ""},
      {ids::kCmdQuit, "&Beenden"}}},
    {"&Vorlagen",
     {{ids::kCmdAddTemplate,
       "Als &Vorlage \xFC"
       "bernehmen"},
      {kSeparator, ""},
      {ids::kCmdDeleteTemplate,
       "Aktuelle Vorlage &l\xF6"
       "schen"},
      {ids::kCmdDeleteAllTemplates,
       "&Alle Vorlagen l\xF6"
       "schen"}}},
    {"&Sprache",
     {{ids::kCmdPauseResume, "&Pause"},
      {ids::kCmdSpeakFromCursor, "Ab &Cursor vorlesen"},
      {ids::kCmdSpeakClipboard, "&Zwischenablage vorlesen"},
      {ids::kCmdStopSpeech, "Sprachausgabe s&toppen"},
      {kSeparator, ""},
      {ids::kCmdSaveAudio, "Als &Audiodatei speichern..."},
      {kSeparator, ""},
      {ids::kCmdVoiceSettings, "&Stimme und Tempo..."}}},
    {"&?",
     {{ids::kCmdInformation, "&Information"},
      {ids::kCmdKeywords,
       "&Schl\xFC"
       "sselw\xF6"
       "rter"}}},
};

}  // namespace

void CreateContextMenu(toolkit::Toolkit& toolkit) {
    toolkit.createPopupMenu(ids::kContextMenu, kContextMenuItems);
}

void CreateMainWindow(toolkit::Toolkit& toolkit, templates::TemplateState& templateBox) {
    // The window; without it there is nothing to build on.
    const bool opened = toolkit.openWindow({ids::kMainWindow, ids::kProductTitle,
                                            layout::kClientSize, -1, toolkit::WindowStyle::Main});
    // If the window did not open, nothing below runs and templateBox stays as the caller passed
    // it.
    if (opened) {
        toolkit.setWindowIcon(ids::kMainWindow, resources::programIcon());

        // Input field.
        toolkit.createControl(ids::kMainWindow,
                              {ids::kInputField, ControlKind::InputField, layout::kInputField, ""});
        toolkit.setAccessibleText(ids::kInputField, "Eingabefeld", "Text zum Vorlesen");

        // Template box, as wide as the input field measures now.
        const int inputWidth = toolkit.geometry(ids::kInputField).width;
        toolkit.createControl(ids::kMainWindow, {ids::kTemplateBox,
                                                 ControlKind::DropDownList,
                                                 {layout::kLeft, layout::kTemplateBoxTop,
                                                  inputWidth, layout::kTemplateBoxHeight},
                                                 ""});
        toolkit.setComboDropDownHeight(ids::kTemplateBox, layout::kTemplateDropDownHeight);
        // Only after the box exists, since the entries go into it.
        templates::AddDefaultTemplates(toolkit, templateBox);
        toolkit.setTooltip(ids::kTemplateBox, "Liste der Vorlagen");
        toolkit.setAccessibleText(ids::kTemplateBox, "Vorlagen", "Liste der Vorlagen");

        // Speak and stop buttons.
        toolkit.createControl(ids::kMainWindow, {ids::kSpeakButton, ControlKind::ImageButton,
                                                 layout::kSpeakButton, ""});
        toolkit.setImage(ids::kSpeakButton, ids::kImageSpeak);
        toolkit.setTooltip(ids::kSpeakButton, "Sprachausgabe starten");
        toolkit.setAccessibleText(ids::kSpeakButton, "Text sprechen", "Sprachausgabe starten");
        toolkit.createControl(ids::kMainWindow, {ids::kStopButton, ControlKind::ImageButton,
                                                 layout::kStopButton, ""});
        toolkit.setImage(ids::kStopButton, ids::kImageStop);
        toolkit.setTooltip(ids::kStopButton, "Sprachausgabe stoppen");
        toolkit.setAccessibleText(ids::kStopButton, "Sprache stoppen", "Sprachausgabe stoppen");
        // Greyed at first, as there is no speech to stop yet.
        toolkit.setEnabled(ids::kStopButton, false);

        // Menu bar and, only with it, the shortcuts.
        if (toolkit.createMenuBar(ids::kMainWindow, ids::kMenuBar, kMenuBarTitles)) {
            toolkit.addShortcut(ids::kMainWindow, toolkit::ShortcutKey::F5, ids::kCmdSpeak);
            // Enter has a command id of its own, so that the code taking the command can tell it
            // from F5 and the menu entry.
            toolkit.addShortcut(ids::kMainWindow, toolkit::ShortcutKey::Enter, ids::kCmdSpeakEnter);
            // The desktop's keys beside them: Escape stops as the stop button
            // does (also while it is still greyed), Ctrl+Q quits.
            toolkit.addControlShortcut(ids::kMainWindow, toolkit::ShortcutKey::Escape,
                                       ids::kStopButton);
            toolkit.addShortcut(ids::kMainWindow, toolkit::ShortcutKey::CtrlQ, ids::kCmdQuit);
            // The speech menu's keys.
            toolkit.addShortcut(ids::kMainWindow, toolkit::ShortcutKey::F6, ids::kCmdPauseResume);
            toolkit.addShortcut(ids::kMainWindow, toolkit::ShortcutKey::ShiftF5,
                                ids::kCmdSpeakFromCursor);
            toolkit.addShortcut(ids::kMainWindow, toolkit::ShortcutKey::CtrlShiftS,
                                ids::kCmdSaveAudio);
            toolkit.addShortcut(ids::kMainWindow, toolkit::ShortcutKey::F8, ids::kCmdVoiceSettings);
        }

        // Status bar: icon field and message field. A screen reader tells the
        // two kinds of message apart by the icon's name.
        toolkit.setImageAccessibleName(ids::kImageWarning, "Warnung");
        toolkit.setImageAccessibleName(ids::kImageReport, "Meldung");
        if (toolkit.createStatusBar(ids::kMainWindow, ids::kStatusBar)) {
            toolkit.setAccessibleText(ids::kStatusBar, "Statusleiste", "");
            const int clientWidth = toolkit.clientSize(ids::kMainWindow).width;
            // Together the fields span the client area: at a width of 425, the icon field gets 20
            // and the message field 405.
            toolkit.setStatusFields(ids::kStatusBar, {layout::kStatusIconWidth,
                                                      clientWidth - layout::kStatusIconWidth});
            // Fields count from 0, so 1 is the message field beside the icon.
            toolkit.setStatusText(ids::kStatusBar, 1,
                                  std::string("Willkommen in ") + ids::kProductTitle);
        }

        // Minimum size of the client area below the menu bar.
        const int minimumHeight = toolkit.geometry(ids::kTemplateBox).height +
                                  toolkit.geometry(ids::kSpeakButton).height +
                                  toolkit.geometry(ids::kStatusBar).height +
                                  toolkit.menuBarHeight() + layout::kMinimumHeightExtra;
        // Only one button's height is in the sum, because the two stand side by side. With heights
        // of 20 for the box, 53 for the button, 22 for the status bar and 25 for the menu bar, the
        // minimum is 120 + 135 = 255. The width may not go below the one the window is created
        // with.
        toolkit.setMinimumClientSize(ids::kMainWindow, {layout::kClientSize.width, minimumHeight});

        // Drop targets.
        toolkit.acceptWindowDrops(ids::kMainWindow, DropKind::Files);
        // The input field is registered beside the window, and for both kinds, so that a drop is
        // taken over either of them.
        toolkit.acceptControlDrops(ids::kInputField, DropKind::Files);
        toolkit.acceptWindowDrops(ids::kMainWindow, DropKind::Text);
        toolkit.acceptControlDrops(ids::kInputField, DropKind::Text);
    }
}

// Goes from bottom to top, since each place is derived from the one below: the buttons from the
// status bar, the template box from the speak button, and last the input field, which gets the
// height left over. The box and the field follow the window's width; the buttons keep their size
// and their horizontal place.
void ResizeMainWindow(toolkit::Toolkit& toolkit) {
    const toolkit::Size client = toolkit.clientSize(ids::kMainWindow);
    const int W = client.width;
    // The menu bar's height is added, so the places below are all reckoned from this larger
    // height. A client height of 460 and a menu bar of 25 give 485.
    const int H = client.height + toolkit.menuBarHeight();
    const int S = toolkit.geometry(ids::kStatusBar).height;

    Rect speak = toolkit.geometry(ids::kSpeakButton);
    // With H at 485, a button of 53 and a status bar of 22, this is 485 - 53 - 22 - 30 = 380.
    speak.y = H - speak.height - S - layout::kButtonsToStatusBar;
    toolkit.setGeometry(ids::kSpeakButton, speak);

    Rect stop = toolkit.geometry(ids::kStopButton);
    // The same sum as for the speak button; equal heights keep both on one line.
    stop.y = H - stop.height - S - layout::kButtonsToStatusBar;
    toolkit.setGeometry(ids::kStopButton, stop);

    Rect box = toolkit.geometry(ids::kTemplateBox);
    // Uses the new place of the speak button, not its old one: 380 - 20 - 5 = 355.
    box.y = speak.y - box.height - layout::kBoxToButtons;
    box.width = W - layout::kWidthMargin;
    toolkit.setGeometry(ids::kTemplateBox, box);

    Rect input = toolkit.geometry(ids::kInputField);
    // The margin covers both sides: at a width of 425 the field is 413 wide and reaches from 5 to
    // 418.
    input.width = W - layout::kWidthMargin;
    // The field's top stays where the layout puts it, so only the height changes: 355 - 10 - 5 =
    // 340. The minimum size set in CreateMainWindow keeps this above zero.
    input.height = box.y - layout::kInputField.y - layout::kInputToBox;
    toolkit.setGeometry(ids::kInputField, input);
}

// The handler holds this object's address, so the hook must be neither moved nor destroyed while
// the input field can still ask for its menu. The toolkit is kept by pointer, is not owned, and
// must live as long.
void InputFieldHook::install(toolkit::Toolkit& toolkit) {
    toolkit_ = &toolkit;
    toolkit.setContextMenuHandler(ids::kInputField, [this](toolkit::Point at, bool fromKeyboard) {
        (*this)(at, fromKeyboard);
    });
}

// May run only after install, as toolkit_ is null until then.
void InputFieldHook::operator()(toolkit::Point screenPosition, bool fromKeyboard) {
    // From the keyboard: at the text cursor, not where the mouse may be. From
    // the mouse: with the pointer just inside the menu's corner.
    toolkit::Point at = screenPosition;
    // A click at 200, 150 opens the menu at 199, 149.
    if (!fromKeyboard) at = {at.x - 1, at.y - 1};
    toolkit_->showPopupMenu(ids::kContextMenu, ids::kMainWindow, at);
}

}  // namespace vk::ui
