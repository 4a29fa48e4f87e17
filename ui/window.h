#pragma once

#include "ui/fonts.h"

#include <QChar>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace ui {

enum class Border {
    SingleNoButtons, // a title bar without any buttons: the child cannot close the window
    Single,          // a title bar with the usual buttons
    None,
};

struct WindowLayout {
    QString name;
    QString caption;
    int left = 0; // outer frame position on the screen
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    Border border = Border::SingleNoButtons;
    QColor colour = clGreen;
    FontSpec font{msPGothic, 12, clWindowText};
    bool keyPreview = false;
    bool inputMethodOff = false;
    bool fixedSize = true;
};

// A top-level window of the program. Its handlers run behind the event boundary of guard().
class Window : public QWidget {
    Q_OBJECT

public:
    using Handler = std::function<void()>;
    using KeyHandler = std::function<void(QChar)>;

    explicit Window(const WindowLayout& layout);

    const QString& name() const { return name_; }

    void setBorder(Border border);
    Border border() const { return border_; }

    // Maximized; also covers the screen where no window manager maximises it.
    void showCoveringScreen();
    // Raise over the other windows and make active.
    void bringToFront();
    // Shows a hidden window in front and active; a window already showing stays as it is.
    void showInFront();
    // Grows with every bringToFront of any window: the later, the further in front.
    std::uint64_t frontSerial() const { return frontSerial_; }

    // Grows with every window made: the order of creation.
    std::uint64_t creationSerial() const { return creationSerial_; }

    // Closing the main window ends the program; closing any other only hides it.
    void setMainWindow(bool isMain) { isMain_ = isMain; }

    // The creation handler runs once, after the window's layout exists and its program-wide
    // reference is set.
    void onCreate(const QString& handler, Handler fn);
    void runCreate();

    void onActivate(const QString& handler, Handler fn);
    void onPaint(const QString& handler, Handler fn);
    void onKeyPress(const QString& handler, KeyHandler fn);

    bool keyPreview() const { return keyPreview_; }
    // Runs the key handler for each typed character; the event boundary guards each run.
    void deliverKeyText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void coverScreen();

    QString name_;
    Border border_;
    bool keyPreview_;
    bool isMain_ = false;
    bool covering_ = false;
    std::uint64_t frontSerial_ = 0;
    std::uint64_t creationSerial_;
    QString createName_, activateName_, paintName_, keyName_;
    Handler create_, activate_, paint_;
    KeyHandler key_;
};

// Ends the event loop and with it the program.
void endProgram();

} // namespace ui
