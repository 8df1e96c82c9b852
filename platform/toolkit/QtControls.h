#pragma once
// The Qt widgets behind the toolkit's windows and controls. Each one only
// translates: Qt's events in, signals out; what an event means is decided by
// the program.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <vector>

#include "platform/toolkit/QtListEntries.h"
#include "platform/toolkit/QtTextArea.h"
#include "platform/toolkit/Toolkit.h"

class QMimeData;
class QDropEvent;

namespace vk::toolkit::qt {

// The height of a menu bar in a window, where none is yet to measure.
int plainMenuBarHeight();

// Drop kinds as bits, so that a target can take several.
unsigned dropBit(DropKind kind);
// What a drag carries, among the kinds accepted: files (the local files of
// its text/uri-list, each name's bytes kept) before text. Kind None when
// nothing fits.
DropData dropDataOf(const QMimeData* mime, unsigned accepted);

// Top-level window. A close request (close box, system menu, Alt+F4) never
// closes it: it is handed on, and the program decides.
class TopWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit TopWindow(QWidget* owner);

    // Centres the window with its frame on the whole screen.
    void centreOnScreen(QSize client);
    unsigned acceptedDrops = 0;
    // Pressed by Return and Enter that no widget of the window took.
    QPointer<QPushButton> defaultButton;

  signals:
    void closeRequested();
    void dropped(const DropData& data);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The client area below the menu bar. Controls sit on it at absolute
// positions; a status bar lies over its bottom edge across the full width.
class ClientArea : public QWidget {
    Q_OBJECT
  public:
    ClientArea();

    void setStatusBar(QStatusBar* bar);
    QStatusBar* statusBar() const { return statusBar_; }
    void placeStatusBar();

  signals:
    void resized();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QPointer<QStatusBar> statusBar_;
};

// A field of a status bar. To a screen reader a field that has held a message
// is a notification, and each new message raises it as shown again: the event
// Orca speaks for a notification, where a renamed label that does not have the
// focus goes unspoken. A field showing a picture is an image named by it.
class StatusField : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
    // `spoken` is the message for a screen reader; `kind` its description
    // (what the picture beside it says). An announced one is spoken at once.
    void showMessage(const QString& shown, const QString& spoken, const QString& kind,
                     bool announce);
    bool holdsMessages() const { return holdsMessages_; }

  private:
    bool holdsMessages_ = false;
};

// Status bar whose fields lie side by side from the left edge at exactly their
// widths, as the parts of a Windows status bar (QStatusBar's own layout would
// add margins and spacing between them).
class StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent);

    // New, empty fields of these widths in place of the ones it had.
    void setFields(const std::vector<int>& widths);
    std::vector<StatusField*> fields() const;
    // A message in one of its fields, of the kind that the pictures of the
    // others say (their accessible names).
    void showMessage(StatusField* field, const QString& text, bool announce);
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeFields();
    std::vector<QPointer<StatusField>> fields_;
};

// Multi-line plain-text edit. Tab types a tab, Shift+Tab moves the focus back;
// a context-menu request is reported and shows no menu of Qt's own; a drop
// never inserts text by itself.
class InputField : public TextArea {
    Q_OBJECT
  public:
    explicit InputField(QWidget* parent);

    // The Menu key or Shift+F10 (fromKey), or the platform's own keyboard
    // request: reported at the text cursor.
    void requestKeyboardContextMenu(bool fromKey);
    unsigned acceptedDrops = 0;

  signals:
    // At the mouse pointer or, from the keyboard, below the text cursor.
    void contextMenuRequested(QPoint globalPos, bool fromKeyboard);
    void dropped(const DropData& data);

  protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QElapsedTimer keyboardMenuClosed_;
    bool keyboardMenuFromKey_ = false;
};

// Drop-down list. Reports what a Windows drop-down list reports: a choice,
// focus in and out, the list opening and closing. Its entries are the
// program's texts (ListEntries), and its list opens below the box, as on
// Windows, with rows of one height: so opening it looks at the rows shown
// only, however many there are.
class DropDownList : public QComboBox {
    Q_OBJECT
  public:
    explicit DropDownList(QWidget* parent);

    ListEntries& entries() { return *entries_; }

    void setPopupHeight(int height);

    void showPopup() override;
    void hidePopup() override;

  signals:
    void activity();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Lays out the hidden list's rows once the program is idle after a
    // change, so that opening it does not wait for them.
    void layOutWhenIdle();

    ListEntries* entries_ = nullptr;
    QTimer idleLayout_;
    int popupHeight_ = 0;
};

// Push button showing a picture centred; the picture moves one pixel right and
// down while the button is down and is greyed while it is disabled.
class ImageButton : public QPushButton {
    Q_OBJECT
  public:
    explicit ImageButton(QWidget* parent);

    void setPixmap(const QPixmap& pixmap) { setPixmaps(pixmap, {}); }
    // With the same picture at twice the size (device pixel ratio 2), drawn
    // instead on a screen that scales.
    void setPixmaps(const QPixmap& pixmap, const QPixmap& doubleSize);
    const QPixmap& pixmap() const { return pixmap_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap pixmap_;
    QPixmap doubleSize_;
};

// Underlined text that reports a click: black, blue with a pointing hand while
// the mouse is over it. A click is complete when the left button is released
// over the label. From the keyboard it is reached with Tab and clicked with
// Space; a screen reader sees a link with a press action.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(QWidget* parent);

    void click();

  signals:
    void clicked();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setColour(const QColor& colour);
};

}  // namespace vk::toolkit::qt
