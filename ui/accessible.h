#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QWidget;

// What a screen reader hears of the program beyond the controls' own names.
namespace ui {

// A widget whose children a screen reader meets without those left out (see leaveOut).
class PresentingAccessible : public QAccessibleWidget {
public:
    PresentingAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QObjectList presented() const;
};

// Says a text once, wherever the keyboard is: an announcement of the window's where Qt has
// them (6.8), else a notification of the window's, which nobody sees. Saying the same text
// again says it again.
void announce(QWidget* window, const QString& text);

// The control is not presented to a screen reader at all: a picture that only decorates, one
// that lies wholly under other controls, a button that is never shown.
void leaveOut(QWidget* control);
bool leftOut(const QWidget* control);

// The window is named after the captions of these labels as it shows, so that a screen
// reader says what it shows as it comes to the front. Until then it keeps its name.
void nameAfterLabels(QWidget* window, std::initializer_list<QLabel*> labels);

// Writes a box's text. The same text again leaves the box as it is, so that a screen reader
// hears no change where none is, but drops a selection and puts the caret at the end as a
// rewrite would.
void rewrite(QLineEdit* box, const QString& text);

} // namespace ui
